/*
 * A signal generator that stamps an ideal voltage source and refreshes its value after every step.
 * The wave, its phase and the output are the part's state, and the CSineValue child supplies
 * frequency, amplitude, offset and starting phase. A reset or a settings change restarts the phase
 * from the label. AfterStep advances the phase and recomputes the output. The state word mirrors
 * the waveform, and Draw uses it as the picture frame.
 */
#include "components/vpulse.h"

#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "model/display/visual.h"
#include "model/text/sinevalue.h"
#include "platform/archive.h"

#include <cmath>
#include <cstring>
#include <numbers>

WB_IMPLEMENT_SERIAL(CVPulse, "CComponent", 2)

namespace {
constexpr UINT IDS_VPULSE_RATINGS = 41;

CVisual& PulseVisual()
{
    // The frames start two rows down the bitmap.
    static CVisual visual(0, 0, 326, 3, 0, 2, 24, 24);
    static const bool ready = (visual.SetOrientationMask(195), visual.SetOffsetRow(0), true);
    (void)ready;
    return visual;
}
} // namespace

CVPulse::CVPulse()
{
    m_pVisual = &PulseVisual();
    m_nOrientationMask = 195;
    LoadRatings(IDS_VPULSE_RATINGS);
}

void CVPulse::Serialize(CArchive& ar)
{
    CComponent::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(m_nWaveform);
        return;
    }
    WORD w = kSquare;
    // Older files carry no waveform and load as square.
    if (ar.GetVersion() >= 4) ar >> w;
    // A stored waveform above triangle is also read as square.
    m_nWaveform = w <= kTriangle ? static_cast<int>(w) : static_cast<int>(kSquare);
    m_wStateWord = static_cast<WORD>(m_nWaveform);
}

void CVPulse::CreateChildren()
{
    if (m_terminals.empty()) CreateTerminals(0);
    AddChild(new CSineValue(1, m_rect, 6));
}

void CVPulse::InitVariant(const CRuntimeClass* variant)
{
    CComponent::InitVariant(variant);
    const char* name = variant ? variant->m_lpszClassName : "";
    // Other variant names keep the present waveform (sine unless set before).
    if (std::strcmp(name, "CVSine") == 0) m_nWaveform = kSine;
    else if (std::strcmp(name, "CVTriangle") == 0) m_nWaveform = kTriangle;
    m_wStateWord = static_cast<WORD>(m_nWaveform);
    m_rcPicture.SetRect(-12, 0, 12, 24);
}

void CVPulse::ResetSimulation()
{
    m_dPhase = 0.0;
    m_dOutput = 0.0;
    ResetState();
}

void CVPulse::OnSimulationReset()
{
    CComponent::OnSimulationReset();
    ResetSimulation();
    StartWave();
}

void CVPulse::StartWave()
{
    // The label's phase is in degrees: 90 gives 0.25 of a cycle.
    if (CSineValue* label = GetSineLabel()) m_dPhase = label->phase / 360.0;
    ComputeOutput();
}

void CVPulse::OnSettingsChanged(int value)
{
    CComponent::OnSettingsChanged(value);
    StartWave();
}

void CVPulse::OnWaveformChanged(CPart* source)
{
    auto* other = dynamic_cast<CVPulse*>(source);
    // A part that is not a generator, or this one itself, is ignored.
    if (!other || other == this) return;
    m_nWaveform = other->m_nWaveform;
    m_wStateWord = other->m_wStateWord;
}

bool CVPulse::SetWaveform(int waveform)
{
    // Out of range or unchanged returns false and leaves the state word untouched.
    if (waveform < kSine || waveform > kTriangle || waveform == m_nWaveform) return false;
    m_nWaveform = waveform;
    m_wStateWord = static_cast<WORD>(waveform);
    return true;
}

CSineValue* CVPulse::GetSineLabel() const
{
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* s = dynamic_cast<CSineValue*>(c)) return s;
    return nullptr;
}

double CVPulse::GetFrequency() const
{
    const CSineValue* s = GetSineLabel();
    return s ? s->GetValue() : 0.0;
}

double CVPulse::GetAmplitude() const
{
    const CSineValue* s = GetSineLabel();
    return s ? s->amplitude.value : 0.0;
}

double CVPulse::GetOffset() const
{
    const CSineValue* s = GetSineLabel();
    return s ? s->dcOffset : 0.0;
}

void CVPulse::Stamp(CMatrix* m)
{
    if (m_terminals.size() < 2) return;
    m->AddVoltageSource(m_dOutput, GetTerminal(0), GetTerminal(1));
    // A whisper to ground, so a source that floats in its own loop still
    // has its voltage fixed.
    m->StampConductance(1e-18, GetTerminal(1), nullptr);
}

int CVPulse::AfterStep()
{
    const int broken = CComponent::AfterStep();
    CCircuit* design = GetDesign();
    // Without a design the phase advances at 5 steps a second.
    AdvancePhase(design ? design->GetUpdateRate() : 5.0);
    ComputeOutput();
    if (design) design->SetChanged();
    return broken;
}

void CVPulse::AdvancePhase(double updateRate)
{
    // Example: 1 Hz at 20 steps a second gives r = 0.05, so phase 0.95 becomes 1.0 and wraps to
    // 0.0. A zero or negative update rate gives r = 0 and the phase stands still.
    const double r = updateRate > 0.0 ? GetFrequency() / updateRate : 0.0;
    if (r > 0.5) {
        // For a sine, 0.25 gives o + a and 0.75 gives o - a.
        m_dPhase = m_dPhase > 0.5 ? 0.25 : 0.75;
        return;
    }
    const double p = m_dPhase + r;
    m_dPhase = p - std::floor(p);
}

double CVPulse::WaveAt(int waveform, double p, double a, double o)
{
    switch (waveform) {
    case kSine: return o + a * std::sin(2.0 * std::numbers::pi * p);
    // High (o + a) up to and including p = 0.5, then at the offset.
    case kSquare: return p > 0.5 ? o : o + a;
    // Rises from o at p = 0 to o + a at p = 0.5 and falls back. For example, a = 2, o = 1, p =
    // 0.25 gives 2.
    case kTriangle: return p <= 0.5 ? o + 2.0 * a * p : o + 2.0 * a * (1.0 - p);
    // Any other code gives NaN, which ComputeOutput ignores, so the last output stays.
    default: return std::nan("");
    }
}

void CVPulse::ComputeOutput()
{
    const double v = WaveAt(m_nWaveform, m_dPhase, GetAmplitude(), GetOffset());
    if (!std::isnan(v)) m_dOutput = v;
}

int CVPulse::GetRateRequest(double* rate)
{
    *rate = GetFrequency() * 20.0;
    return 3;
}

int CVPulse::Draw(DWORD flags)
{
    if (m_pVisual) {
        // A state word beyond the picture's frames draws frame 0.
        const int frame = m_wStateWord < m_pVisual->GetFrameCount() ? m_wStateWord : 0;
        m_pVisual->DrawWhole(m_rect.left, m_rect.top, frame, GetDrawVariant(), m_nOrientation);
    }
    // The picture is drawn here directly; CPartCircuit::Draw then handles the rest, such as the
    // label.
    return CPartCircuit::Draw(flags);
}
