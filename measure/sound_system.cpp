/*
 * CSoundSystem drives one CSoundDevice and owns every buffer it writes to it in m_buffers until
 * the device hands the buffer back through the done handler to OnWaveDone. PlaySample copies a
 * sample's chosen frames into a new buffer, opens the device in that format if it is closed, and
 * queues the buffer. m_nQueued counts queued buffers; Stop lowers it and records a close request
 * that OnWaveDone carries out. Report shows a failure message only while m_bUsable is set, then
 * clears it. CheckSampleRate and the buzzer's Retry answer set the flag again.
 */
#include "measure/sound_system.h"

#include "measure/sound_sample.h"
#include "model/circuit/circuit.h"
#include "model/circuit/simhost.h"
#include "platform/messagebox.h"

#include <algorithm>
#include <new>

namespace {
// String ids of the messages that Report, CheckSampleRate and SetBuzzer show.
constexpr unsigned kStrNoMemory = 36507;
constexpr unsigned kStrNoDevice = 36514;
constexpr unsigned kStrRateCannot = 36550;
constexpr unsigned kStrRateCan = 36551;
constexpr unsigned kStrBuzzerRetry = 36619;
} // namespace

// Null when there is no design, no host, or a graph that is not a CSoundGraph.
CSoundGraph* CSoundGraph::Of(const CCircuit* design)
{
    CSimulationHost* host = design ? design->GetHost() : nullptr;
    return host ? dynamic_cast<CSoundGraph*>(host->GetGraph()) : nullptr;
}

CSoundSystem::CSoundSystem(std::unique_ptr<CSoundDevice> device) : m_device(std::move(device))
{
    m_bSynchronous = m_device->IsSynchronous();
    m_device->SetDoneHandler([this](CSoundBuffer* b) { OnWaveDone(b); });
}

CSoundSystem::~CSoundSystem()
{
    if (m_device->IsOpen()) {
        m_device->Reset();
        m_device->Close();
    }
    // The handler captures this, so it is cleared before DeliverDone; a done notice delivered
    // there no longer reaches OnWaveDone.
    m_device->SetDoneHandler(nullptr);
    m_device->DeliverDone();
}

void CSoundSystem::Beep()
{
    if (m_beep) m_beep();
}

bool CSoundSystem::IsRatePlayable(int rate)
{
    uint32_t formats = 0;
    // False when the device cannot report its formats.
    return m_device->GetFormats(&formats) && (formats & RateFormatFlag(rate)) != 0;
}

int CSoundSystem::Stop(bool close, bool reset)
{
    if (!m_device->IsOpen()) return 0;
    bool ok;
    if (close || reset) {
        ok = m_device->Reset();
        if (ok) m_nQueued = 0;
    } else {
        ok = m_device->BreakLoop();
        // BreakLoop ends only the playing buffer, so the count drops by one and never below zero:
        // two queued become one.
        if (ok) m_nQueued = std::max(0, m_nQueued - 1);
    }
    // Set even when the device call failed; OnWaveDone closes the device when the next buffer
    // returns.
    m_bCloseRequest = close;
    return ok ? 1 : 0;
}

void CSoundSystem::Free(CSoundBuffer* buffer)
{
    if (!buffer) return;
    // A buffer not in the list, such as one freed already, is ignored.
    auto it = std::find_if(m_buffers.begin(), m_buffers.end(), [buffer](const auto& p) { return p.get() == buffer; });
    if (it != m_buffers.end()) m_buffers.erase(it);
}

void CSoundSystem::Report(unsigned stringId, CSoundBuffer* buffer)
{
    if (m_bUsable) WbMessageBox(stringId, MB_ICONEXCLAMATION);
    Free(buffer);
    Stop(false, true);
    m_bUsable = false;
}

int CSoundSystem::PlaySample(CSoundSample* sample)
{
    CCircuit* design = CCircuit::ActiveCircuit();
    // Nothing to play counts as success and returns 1.
    if ((design && (design->m_dwOptions & OPT_MUTED)) || m_bBuzzing || !sample) return 1;
    int first = 0, count = 0;
    if (!sample->ChooseSegment(&first, &count)) return 1;
    const CWaveFormat& format = sample->GetFormat();
    CSoundBuffer* buffer = nullptr;
    try {
        // If push_back throws, buffer is still null; if resize throws, the buffer is already
        // listed, and Report frees it.
        m_buffers.push_back(std::make_unique<CSoundBuffer>());
        buffer = m_buffers.back().get();
        buffer->format = format;
        // For example, 1000 frames at a blockAlign of 2 need 2000 bytes.
        buffer->bytes.resize(size_t(count) * format.blockAlign);
    } catch (const std::bad_alloc&) {
        Report(kStrNoMemory, buffer);
        return 0;
    }
    for (int i = 0; i < count; ++i) sample->ReadFrame(buffer->bytes.data() + size_t(i) * format.blockAlign, first + i);
    // A device already open plays on in its format.
    if (!m_device->IsOpen() && (!IsRatePlayable(static_cast<int>(format.samplesPerSecond)) || !m_device->Open(format))) {
        Report(kStrNoDevice, buffer);
        return 0;
    }
    // Only an asynchronous device with a sound queued is chained. Otherwise every queued buffer is
    // reset before the write.
    const bool seamless = !m_bSynchronous && m_nQueued > 0;
    if (!seamless) Stop(false, true);
    if (!m_device->Write(buffer)) {
        Report(kStrNoDevice, buffer);
        return 0;
    }
    ++m_nQueued;
    // The new buffer waits behind the playing one, whose loop now ends
    // after its pass.
    if (seamless) Stop(false, false);
    // A recording's own design holds the graph that draws it, whichever
    // design window is active; a sample of no design (the buzzer) goes to
    // the active design's graph.
    const CCircuit* shown = sample->GetDesign() ? sample->GetDesign() : design;
    if (CSoundGraph* graph = CSoundGraph::Of(shown)) {
        // The range is inclusive: first 100 and count 50 show frames 100..149.
        if (sample->GetProbe()) graph->ShowPlayedRange(first, first + count - 1);
        else graph->ResetTraceRange(true);
    }
    return 1;
}

int CSoundSystem::CheckSampleRate(int rate)
{
    const bool playable = IsRatePlayable(rate);
    int result = m_bUsable ? 1 : 0;
    // Playable after a failure shows 36551. Unplayable shows 36550. Playable while already usable
    // shows nothing and returns 1.
    if (playable && !m_bUsable) result = WbMessageBox(kStrRateCan, MB_ICONINFORMATION);
    else if (!playable) result = WbMessageBox(kStrRateCannot, MB_ICONEXCLAMATION);
    m_bUsable = playable;
    return result;
}

void CSoundSystem::OnWaveDone(CSoundBuffer* buffer)
{
    // A buffer is freed even when the device has been closed meanwhile (a
    // reset hands back every queued buffer, the first of which closes).
    Free(buffer);
    // Buffers come back without closing the device unless Stop asked for a close.
    if (!m_device->IsOpen() || !m_bCloseRequest) return;
    m_device->Close();
    m_nQueued = 0;
    m_bCloseRequest = false;
}

int CSoundSystem::SetBuzzer(bool on)
{
    if (!on) {
        if (m_bBuzzing) Stop(true, true);
        // An untested result of 0 is cleared so the next switch-on tests the rate again.
        if (m_nBuzzerCapability == 0) m_nBuzzerCapability = -1;
        m_bBuzzing = false;
        return 1;
    }
    if (m_nBuzzerCapability < 0) m_nBuzzerCapability = IsRatePlayable(11025) ? 1 : 0;
    if (m_nBuzzerCapability == 0 || !m_bUsable) {
        Beep();
        return 1;
    }
    if (!m_pBuzzer) {
        m_pBuzzer = std::make_unique<CSoundSample>();
        // An empty or unloadable buzzer is dropped and loaded again on the next call.
        if (!m_pBuzzer->LoadFromResource(CSoundSample::kBuzzerResource) || m_pBuzzer->Length() == 0) m_pBuzzer.reset();
        // Played whole, looping until switched off.
        if (m_pBuzzer) m_pBuzzer->SetExactRange(true);
    }
    if (!m_pBuzzer) {
        Beep();
        return 1;
    }
    if (m_bBuzzing) return 1;
    if (IsSoundQueued()) Stop(false, true);
    // Read before Play, because a failing Play may clear m_bUsable. The question is then asked
    // only for the first failure in a row.
    const bool wasUsable = m_bUsable;
    if (m_pBuzzer->Play(this, 0, 0, false)) {
        // A muted design plays nothing and is no failure.
        m_bBuzzing = m_nQueued > 0;
        return 1;
    }
    if (wasUsable) {
        // Retry makes sound usable again. Cancel marks the buzzer unplayable, so later calls only
        // beep.
        if (WbMessageBox(kStrBuzzerRetry, MB_RETRYCANCEL | MB_ICONQUESTION) == IDRETRY) m_bUsable = true;
        else m_nBuzzerCapability = 0;
    }
    return 1;
}
