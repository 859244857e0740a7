/*
 * A constant torque source on a shaft. The value label gives the torque's size and m_wDirection
 * its sign. Beside it a diode model with a far knee is stamped as a travel limit. Initialise lays
 * the part out and makes its terminal and label. Stamp and LimitStep feed the solver on each step,
 * the limit mirrored for direction 0, and AfterStep commits the limit and redraws. Construction,
 * loading, a restart and a state reset each set the limit's knee again.
 */
#include "mechanics/torque.h"

#include "components/component_kit.h"
#include "model/circuit/circuit.h"
#include "model/display/bitmap256.h"
#include "model/display/display.h"
#include "model/display/gdi.h"
#include "model/display/visual.h"
#include "platform/archive.h"

WB_IMPLEMENT_SERIAL(CTorque, "CMechComp", 4)

namespace {

// The two direction buttons, one 32 x 32 cell each.
constexpr int kDirectionButtons = 349;
const char kUnit[] = "N m";

// Frame 0 stopped, frames 1 and 2 the two directions while running.
CVisual& TorqueVisual()
{
    static CVisual visual(0, 0, 1340, 3, 0, 0, 24, 24);
    // The comma expression sets the mask on the first call only, because a function-local static
    // is initialised once; every later call gets the same shared picture.
    static const bool ready = (visual.SetOrientationMask(1), true);
    (void)ready;
    return visual;
}

} // namespace

CTorque::CTorque()
{
    m_pVisual = &TorqueVisual();
    m_nOrientationMask = 1;
    // AfterLoad, ResetSimulation and ResetState set this knee again, so the limit's knee is the
    // same whichever way the part was made.
    m_limit.SetKnee(kLimitKnee);
}

int CTorque::Initialise()
{
    CMechComp::Initialise();
    m_wDirection = 0;
    // Makes a 24 x 24 box centred on the old top-left. A part placed at (100, 50) gets (88,
    // 38)-(112, 62).
    m_rect.SetRect(m_rect.left - 12, m_rect.top - 12, m_rect.left + 12, m_rect.top + 12);
    // The terminal is made only when none exists, so a second call adds no duplicate shaft.
    if (m_terminals.empty()) CreateTerminals(0);
    if (!ValueLabelOf(this)) AddChild(new CValue(0.1, 1.0, ' ', kUnit, 3, m_rect, 5));
    return 1;
}

void CTorque::Serialize(CArchive& ar)
{
    CMechComp::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_wDirection;
        return;
    }
    ar >> m_wDirection;
    // Any value read other than 1 becomes 0, so Stamp, LimitStep and Draw only ever see direction
    // 0 or 1.
    m_wDirection = m_wDirection == 1 ? 1 : 0;
}

void CTorque::AfterLoad(CPartTree* design, DWORD flags, WORD version)
{
    CMechComp::AfterLoad(design, flags, version);
    m_limit.SetKnee(kLimitKnee);
}

double CTorque::GetAppliedTorque()
{
    const double t = LabelValue(this);
    // With the default label of 0.1, direction 0 gives -0.1 and direction 1 gives +0.1.
    return m_wDirection == 1 ? t : -t;
}

void CTorque::Stamp(CMatrix* m)
{
    CTerminal* t = GetTerminal(0);
    if (!t) return;
    const double torque = LabelValue(this);
    // Direction 0: the torque leaves the shaft's node (its angle falls) and
    // the limit acts on -angle; direction 1 the mirror image.
    if (m_wDirection == 0) {
        m->StampTransfer(0.0, torque, nullptr, nullptr, t, nullptr);
        m->StampTransfer(m_limit.GetSlope(), m_limit.GetIntercept(), nullptr, t, nullptr, t);
    } else {
        m->StampTransfer(0.0, -torque, nullptr, nullptr, t, nullptr);
        m->StampTransfer(m_limit.GetSlope(), m_limit.GetIntercept(), t, nullptr, t, nullptr);
    }
}

void CTorque::LimitStep(CState** out, double* fraction, const double* nodeValues)
{
    CTerminal* t = GetTerminal(0);
    if (!t) return;
    const double x = nodeValues[t->GetNode()];
    // This negates the node value for direction 0, which matches Stamp's swapped terminal order,
    // so the limit judges the same signed angle that it stamps.
    m_limit.LimitStep(out, fraction, m_wDirection == 0 ? -x : x);
}

int CTorque::AfterStep()
{
    const int broken = CMechComp::AfterStep();
    // The limit is committed before the broken check, so it keeps this step's state even when the
    // base reports a break.
    m_limit.Commit();
    if (broken) return broken;
    if (CCircuit* d = GetDesign()) {
        if (CDisplay::GetCurrentDC()) Draw(d->GetRedrawFlags());
        d->SetChanged();
    }
    return 0;
}

void CTorque::ResetSimulation()
{
    CMechComp::ResetSimulation();
    m_limit.SetKnee(kLimitKnee);
}

void CTorque::ResetState()
{
    // A default-constructed model drops all state from the last run; the knee then has to be set
    // on the fresh model.
    m_limit = CDiodeModel();
    m_limit.SetKnee(kLimitKnee);
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) m->Rebase();
}

int CTorque::Draw(DWORD flags)
{
    if (!CDisplay::GetCurrentDC()) return 0;
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) m->SetAuxValue(m_bSelected);
    const bool running = (flags & OPT_SIMULATE) != 0;
    // Frame 0 is drawn while not simulating; while running, frame 1 or 2 is drawn for direction 0
    // or 1.
    TorqueVisual().DrawBitmap(m_rect.left, m_rect.top, running ? m_wDirection + 1 : 0, GetDrawVariant(), {0, 0},
                              TorqueVisual().GetSize(), 0, SRCAND);
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) m->DrawMarks(flags);
    if (!m_bSelected) return 0;
    CPartDrawing* d = CPartDrawing::Current();
    return d ? d->FrameSelection(m_rect) : 0;
}

int CTorque::GetPropertyBitmap(std::vector<int>& ids, CBitmap* bitmap)
{
    ids = {kDirection0, kDirection1};
    if (!bitmap) return 2;
    // The ids are filled even without a bitmap. The result is the button count, 2, or -1 when the
    // picture cannot be attached.
    return AttachPicture(bitmap, kDirectionButtons) ? 2 : -1;
}

int CTorque::IsPropertyChecked(int commandId, int& flag)
{
    if (commandId == kDirection0 || commandId == kDirection1) {
        flag = 1;
        // The two ids are consecutive, so kDirection0 + m_wDirection is the button of the current
        // direction.
        return commandId == kDirection0 + m_wDirection ? 1 : 0;
    }
    return CMechComp::IsPropertyChecked(commandId, flag);
}

int CTorque::OnPropertyCommand(int commandId, const CString& text)
{
    if (commandId == kDirection0 || commandId == kDirection1) {
        const WORD d = commandId == kDirection1 ? 1 : 0;
        // Choosing the direction already set reports no change.
        if (d == m_wDirection) return 0;
        m_wDirection = d;
        return 1;
    }
    return CMechComp::OnPropertyCommand(commandId, text);
}
