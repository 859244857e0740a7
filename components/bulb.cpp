/*
 * Models the lamp as a 0.01 S conductance between its two terminals. After each step it turns the
 * voltage across into a clamped light figure, which the light-dependent parts read, and into a
 * picture level. The lamp redraws only when that level changes.
 */
#include "components/bulb.h"

#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "model/display/visual.h"

#include <cmath>

WB_IMPLEMENT_SERIAL(CBulb, "CComponent", 2)

// Ratings text of the bulb: 9 V.
constexpr UINT IDS_BULB_RATINGS = 29;

namespace {

// Picture 111: eleven 24 x 24 frames (brightness 0-10), drawn upright.
CVisual& BulbVisual()
{
    static CVisual visual(0, 0, 111, 11, 0, 0, 24, 24);
    // The shared picture is set up once, on the first call, and then used by every bulb.
    static const bool ready = (visual.SetOrientationMask(3), visual.SetOffsetRow(19), true);
    (void)ready;
    return visual;
}

} // namespace

double ClampLampLight(double raw)
{
    if (!(raw >= 1.0)) return 0.0;  // also NaN
    return raw > 1000.0 ? 1000.0 : raw;
}

int LampLevelOf(double raw)
{
    // Truncated first: 9.5 is level 9, 10.01 is 10.
    if (!(raw >= 1.0)) return 0;  // also NaN
    if (raw >= 10.0) return 10;
    return static_cast<int>(raw);
}

CBulb::CBulb()
{
    m_pVisual = &BulbVisual();
    m_nOrientationMask = 3;
    LoadRatings(IDS_BULB_RATINGS);
}

void CBulb::InitVariant(const CRuntimeClass* variant)
{
    m_nOrientation = 1;
    m_rcPicture.SetRect(-12, 0, 12, 24);
    CComponent::InitVariant(variant);
}

void CBulb::CreateChildren()
{
    if (m_terminals.empty()) CreateTerminals(0);
}

void CBulb::ResetSimulation()
{
    m_dLight = 0.0;
    ResetState();
}

void CBulb::ResetState()
{
    m_dLight = 0.0;
    m_wStateWord = 0;
}

void CBulb::Stamp(CMatrix* matrix)
{
    if (m_terminals.size() < 2) return;
    matrix->StampConductance(kConductance, m_terminals[0], m_terminals[1]);
}

// At 9 V: (81 - 3) * 30 = 2340, clamped to 1000. At 1.5 V: (2.25 - 3) * 30 is negative, so the
// lamp is dark.
double CBulb::LightAt(double volts) { return ClampLampLight((volts * volts - 3.0) * 30.0); }

// Polarity does not count. At 5 V: (5 - 0.995) * 2 = 8.01, which gives level 8.
int CBulb::LevelAt(double volts) { return LampLevelOf((std::fabs(volts) - 0.995) * 2.0); }

void CBulb::ShowLevel(int level)
{
    // An unchanged level skips the redraw.
    if (level == m_wStateWord) return;
    m_wStateWord = static_cast<WORD>(level);
    CCircuit* design = GetDesign();
    Draw(design ? design->GetOptions() : 0);
}

int CBulb::AfterStep()
{
    // A broken lamp, or one with too few terminals, keeps its last light and level.
    if (CComponent::AfterStep() || m_terminals.size() < 2) return IsBroken();
    const double d = m_terminals[0]->GetVoltage() - m_terminals[1]->GetVoltage();
    m_dLight = LightAt(d);
    ShowLevel(LevelAt(d));
    return 0;
}

int CBulb::BuildInfo(CString& text, UINT, CPoint point) { return CComponent::BuildInfo(text, 1, point); }
