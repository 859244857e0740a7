/*
 * Builds the ammeter part: every instance shares one static picture, the solver sees a plain link
 * between its two terminals, and after each step the first terminal's current goes into the meter
 * ring that updates the readout drawn with upright letters.
 */
#include "components/ammeter.h"

#include "model/components/terminal.h"
#include "model/display/visual.h"

WB_IMPLEMENT_SERIAL(CAmmeter, "CComponent", 2)

namespace {

// Picture 159: three 24 x 24 frames (A, mA, uA), drawn upright with the
// positive pin on top.
CVisual& AmmeterVisual()
{
    static CVisual visual(2, 1, 159, 3, 0, 0, 24, 24, 336);
    // The comma expression sets the shared picture's orientation mask once, on the first call
    // only.
    static const bool ready = (visual.SetOrientationMask(75), true);
    (void)ready;
    return visual;
}

constexpr int kAmmeterStrip = 336;

} // namespace

CAmmeter::CAmmeter()
{
    m_pVisual = &AmmeterVisual();
    m_nOrientationMask = 75;
    m_nOrientation = 3;
}

void CAmmeter::CreateChildren()
{
    // Terminals are made only when none exist, so a repeated call keeps the existing ones.
    if (m_terminals.empty()) CreateTerminals(0);
    CreateMeterText(this);
}

void CAmmeter::InitVariant(const CRuntimeClass* variant)
{
    ApplyOrientation(3);
    m_rcPicture.SetRect(-12, 0, 12, 24);
    CComponent::InitVariant(variant);
}

int CAmmeter::GetPropertyBitmap(std::vector<int>& ids, CBitmap* bitmap)
{
    return ListMeterOrientationCommands(ids, &AmmeterVisual(), bitmap);
}

int CAmmeter::GetPropertyBitmap(int) { return kAmmeterStrip; }

void CAmmeter::Stamp(CMatrix* matrix)
{
    // With fewer than two terminals nothing is stamped.
    if (m_terminals.size() >= 2) matrix->AddLink(m_terminals[0], m_terminals[1]);
}

int CAmmeter::AfterStep()
{
    // A nonzero result from the base step returns before the reading is updated.
    if (CComponent::AfterStep()) return 1;
    UpdateMeterReading(this, m_ring, m_terminals.empty() ? 0.0 : m_terminals[0]->GetCurrent());
    return 0;
}

int CAmmeter::Draw(DWORD flags)
{
    const int result = CComponent::Draw(flags);
    DrawMeterLettersUpright(*this, AmmeterVisual(), flags);
    return result;
}
