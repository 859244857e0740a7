// The run's recording and pace: the probes' samples a pass, the update
// rate the parts ask for, pausing, and the sound parts' playing and looping.
#include "model/circuit/circuit.h"

#include "model/components/component.h"
#include "platform/strings.h"

#include <algorithm>
#include <vector>

void CCircuit::SampleProbes()
{
    CSimulationGraph* graph = m_pHost ? m_pHost->GetGraph() : nullptr;
    if (m_nRecordedCount >= kProbeRingSize) {
        m_nRecordedCount = kProbeRingSize - 1;
        m_nRingStart = m_nRingStart + 1 >= kProbeRingSize ? 0 : m_nRingStart + 1;
        if (graph) graph->SetStartSample(graph->GetStartSample() + 1);
    }
    bool hasProbes = false;
    if (m_pProbes)
        for (CPart* p = m_pProbes->GetFirstChild(); p; p = p->GetNextSibling())
            if (auto* r = dynamic_cast<CProbeRecorder*>(p)) {
                if (p->IsBroken()) continue;
                r->RecordSample(m_nRecordedCount);
                hasProbes = true;
            }
    ++m_nRecordedCount;
    ++m_nSampleCounter;
    if (graph) {
        if (graph->DrawNewSamples(1)) {
            if (graph->WouldOverflow(1) && graph->StopsAtEnd()) SetPaused(1);
        } else if (graph->StopsAtEnd()) {
            SetPaused(1);
        } else if (!(m_bPaused && m_bRecordingHeld)) {
            RestartRecordingCore(1, 0, 1);
        }
    }
    if (hasProbes || (graph && graph->WantsRedraw())) m_bChangeFlag = 1;
}

double CCircuit::RequestedUpdateRate()
{
    double rate = 0.0;
    bool final = false;
    std::vector<CPart*> stack;
    if (m_pComponents)
        for (CPart* p = m_pComponents->GetFirstChild(); p; p = p->GetNextSibling()) stack.push_back(p);
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty() && !final) {
        CPart* p = stack.back();
        stack.pop_back();
        std::vector<CPart*> children;
        for (CPart* c = p->GetFirstChild(); c; c = c->GetNextSibling()) children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
        auto* c = dynamic_cast<CComponent*>(p);
        if (!c) continue;
        double r = 0.0;
        int code = c->GetRateRequest(&r);
        if (code == 4) {
            rate = r;
            final = true;
        } else if (r > rate) {
            rate = r;
        }
    }
    if (!final) {
        double display = ScaleByThousands(m_dDisplayRate, m_nDisplayRateExponent, true);
        if (display > rate) rate = display;
    }
    return rate > 0.0 ? rate : m_dUpdateRate;
}

int CCircuit::RecalcStepLimit()
{
    const double rate = RequestedUpdateRate();
    int changed = rate != m_dUpdateRate;
    if (changed) {
        m_dUpdateRate = rate;
        if (m_pHost) m_pHost->StopSound(true, true);
        BroadcastToComponents(2);
        BroadcastToComponents(3);
        RestartRecording(0);
    }
    if (ActiveCircuit() == this) {
        ControlSimulation(SIM_DEACTIVATE);
        ControlSimulation(SIM_ACTIVATE);
    }
    return changed;
}

int CCircuit::SetPaused(int paused)
{
    int old = m_bPaused;
    m_bPaused = paused ? 1 : 0;
    if (old != m_bPaused) {
        if (m_pHost) m_pHost->SetStatusText(LoadResString(m_bPaused ? 36548 : 36549));
        // What was playing stops (the output is reset, not closed).  The
        // recording is kept: a pause, and every dialog that pauses, leaves
        // the probes' samples to be read, copied and saved, and the run goes
        // on from them.  Only a graph that paused itself when full starts a
        // new page as the run goes on, its full page having been read.
        if (m_pHost) m_pHost->StopSound(false, true);
        CSimulationGraph* graph = m_pHost ? m_pHost->GetGraph() : nullptr;
        if (!m_bPaused && graph && graph->StopsAtEnd() && m_nRecordedCount > 0 && graph->WouldOverflow(1))
            RestartRecording(1);
        else if (graph)
            graph->Invalidate();
        if (m_pHost) m_pHost->Repaint();
    }
    return old;
}

void CCircuit::RestartRecordingCore(int redraw, int restart, int keepOne)
{
    CSimulationGraph* graph = m_pHost ? m_pHost->GetGraph() : nullptr;
    if (restart || (graph && m_nRecordedCount > graph->GetCapacity())) {
        m_nRecordedCount = m_nRingStart = m_nSampleCounter = 0;
        BroadcastToComponents(2);
    }
    if (graph) {
        int back = m_nRecordedCount;
        if (keepOne && m_nRecordedCount >= 2) back -= 1;
        graph->SetStartSample(graph->GetStartSample() - back);
        if (redraw) graph->Invalidate();
    }
}

void CCircuit::RestartRecording(int redraw)
{
    RestartRecordingCore(redraw, 1, 0);
    m_nRecordingFlags = 0;
}

void CCircuit::SetSoundPlaying(int on)
{
    if (on && !m_bSoundPlaying) {
        if (m_pHost) m_pHost->StopSound(false, true);
        RestartRecording(1);
    }
    m_bSoundPlaying = on;
}

void CCircuit::SetLoopPlayback(int on)
{
    if (!on && m_pHost && !m_pHost->IsSoundQueued()) m_pHost->StopSound(true, true);
    // Switching auto-play off also ends the piece it is playing (a sound
    // that plays once): the sound parts stop their output unless it loops.
    if (!on) FlushComponentsOutput();
    if (!m_bLoopPlayback && on) BroadcastToComponents(5);
    m_bLoopPlayback = on;
}

CSimulationPause::CSimulationPause(CCircuit* design) : m_pDesign(design), m_bWasPaused(design ? design->IsPaused() : 0)
{
    if (m_pDesign && !m_bWasPaused) m_pDesign->SetPaused(1);
}

CSimulationPause::~CSimulationPause()
{
    if (m_pDesign && !m_bWasPaused) m_pDesign->SetPaused(0);
}
