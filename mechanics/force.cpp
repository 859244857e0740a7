/*
 * Turns the value label and the direction key's code into a constant force on terminal 0's node,
 * with a diode-model travel limit stamped beside it on the same side. Stamp puts the force and the
 * limit into the matrix, LimitStep lets the limit cut the step by the signed displacement, and
 * AfterStep commits the limit's state. The limit is not saved in the record, so construction,
 * loading, reset and ResetState each set its knee again.
 */
#include "mechanics/force.h"

#include "components/component_kit.h"
#include "components/directionkey.h"
#include "model/circuit/circuit.h"
#include "model/display/display.h"
#include "model/display/gdi.h"
#include "model/display/visual.h"
#include "platform/archive.h"

WB_IMPLEMENT_SERIAL(CForce, "CMechComp", 4)

namespace {

// An arrow pushing on the terminal at its right end.
CVisual& ForceVisual()
{
    static CVisual visual(0, 0, 1341, 1, 0, 0, 32, 16);
    // The function-local static runs SetOrientationMask once, on the first call only.
    static const bool ready = (visual.SetOrientationMask(1), true);
    (void)ready;
    return visual;
}

CDirectionKey* KeyOf(CPart* part)
{
    // The first direction key among the children, so CreateChildren does not add a second key to a
    // part read back with one.
    for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* k = dynamic_cast<CDirectionKey*>(c)) return k;
    return nullptr;
}

} // namespace

CForce::CForce()
{
    m_pVisual = &ForceVisual();
    m_nOrientationMask = 1;
    m_limit.SetKnee(kLimitKnee);
}

CMechPin CForce::DescribePin(int side, CPoint pin)
{
    CMechPin p = CMechComp::DescribePin(side, pin);
    p.kind = WIRE_LINEAR;
    return p;
}

void CForce::CreateChildren()
{
    if (m_terminals.empty()) CreateTerminals(0);
    if (!ValueLabelOf(this)) AddChild(new CValue(1.0, 1.0, ' ', "N", 2, m_rect, 5));
    if (!KeyOf(this)) {
        auto* key = new CDirectionKey(m_rect.left - 44, m_rect.top - 11, this);
        key->m_wState = m_wDirection;
        AddChild(key);
    }
}

void CForce::Serialize(CArchive& ar)
{
    CMechComp::Serialize(ar);
    if (ar.IsStoring())
        ar << m_wDirection;
    else
        ar >> m_wDirection;
}

void CForce::AfterLoad(CPartTree* design, DWORD flags, WORD version)
{
    CMechComp::AfterLoad(design, flags, version);
    // The limit is absent from the record, so after loading it gets its knee again here.
    m_limit.SetKnee(kLimitKnee);
}

int CForce::SetInputValue(CPartTree*, int value)
{
    // Any code is stored, but only 1 and 3 act; every other code stamps nothing.
    m_wDirection = static_cast<WORD>(value);
    if (CCircuit* d = GetDesign()) d->ControlSimulation(SIM_SWITCH_CHANGED);
    return 0;
}

double CForce::GetAppliedForce()
{
    const double f = LabelValue(this);
    // For example, a label of 2 N gives 2 for code 1, -2 for code 3 and 0 for codes 0 and 2.
    return m_wDirection == 1 ? f : m_wDirection == 3 ? -f : 0.0;
}

void CForce::Stamp(CMatrix* m)
{
    CTerminal* t = GetTerminal(0);
    if (!t) return;
    const double f = LabelValue(this);
    // Code 1: the force enters the node (its displacement rises) and the
    // limit acts on +x; code 3 the mirror image.
    if (m_wDirection == 1) {
        m->StampTransfer(0.0, -f, nullptr, nullptr, t, nullptr);
        m->StampTransfer(m_limit.GetSlope(), m_limit.GetIntercept(), t, nullptr, t, nullptr);
    } else if (m_wDirection == 3) {
        m->StampTransfer(0.0, f, nullptr, nullptr, t, nullptr);
        // The mirror of code 1: the terminal goes in the other slots, matching the negated
        // displacement that LimitStep feeds the limit.
        m->StampTransfer(m_limit.GetSlope(), m_limit.GetIntercept(), nullptr, t, nullptr, t);
    }
}

void CForce::LimitStep(CState** out, double* fraction, const double* nodeValues)
{
    CTerminal* t = GetTerminal(0);
    if (!t || (m_wDirection != 1 && m_wDirection != 3)) return;
    const double x = nodeValues[t->GetNode()];
    // The limit sees travel along the force's sense, so one knee guards either direction.
    m_limit.LimitStep(out, fraction, m_wDirection == 1 ? x : -x);
}

int CForce::AfterStep()
{
    const int broken = CMechComp::AfterStep();
    // The limit commits even when the base reports a break.
    m_limit.Commit();
    if (broken) return broken;
    if (CCircuit* d = GetDesign()) {
        if (CDisplay::GetCurrentDC()) Draw(d->GetRedrawFlags());
        d->SetChanged();
    }
    return 0;
}

void CForce::ResetSimulation()
{
    CMechComp::ResetSimulation();
    m_limit.SetKnee(kLimitKnee);
}

void CForce::ResetState()
{
    // A fresh model drops every state left from the last run before the knee is set.
    m_limit = CDiodeModel();
    m_limit.SetKnee(kLimitKnee);
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) m->Rebase();
}

int CForce::Draw(DWORD flags)
{
    if (!CDisplay::GetCurrentDC()) return 0;
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) m->SetAuxValue(m_bSelected);
    // SRCAND draws the arrow's dark pixels over what is already on the canvas.
    ForceVisual().DrawBitmap(m_rect.left, m_rect.top, 0, GetDrawVariant(), {0, 0}, ForceVisual().GetSize(), 0,
                             SRCAND);
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) m->DrawMarks(flags);
    if (!m_bSelected) return 0;
    CPartDrawing* d = CPartDrawing::Current();
    return d ? d->FrameSelection(m_rect) : 0;
}
