#include "components/c555.h"

#include "components/logic_pins.h"
#include "components/logic_visual.h"
#include "model/circuit/circuit.h"
#include "model/components/pass_stamps.h"
#include "model/components/terminal.h"

WB_IMPLEMENT_SERIAL(C555, "CComponent", 2)

// Ratings of the 555: 0.6 W, 16 V supply, 1 V beyond the rails.
constexpr UINT IDS_555_RATINGS = 27;

C555::C555()
{
    m_pVisual = &LogicVisual(155, 1, 32, 40);
    m_nOrientationMask = 15;
    LoadRatings(IDS_555_RATINGS);
    // Rated against its own rails (GetSupplyRails).
    DeclarePlainRatingTest(RUNTIME_CLASS(C555), true);
    DeclareStepAfterRatings();
}

void C555::CreateChildren()
{
    if (m_terminals.empty()) CreateTerminals(0);
}

int C555::SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor)
{
    return TurnKeepingPinOrder(this, newCode, oldCode, flag, anchor);
}

void C555::Stamp(CMatrix* matrix)
{
    CMatrixStamps s(*matrix);
    StampInto(s);
}

// Recorded in every pass, the ten timers of bench_parts' catalogue boards
// took 3k instructions a pass; their latches change a few times a second.
bool C555::RecordPassStamps(CPassStamps& out)
{
    StampInto(out);
    m_nRecordedLatch = m_bLatch;
    m_nRecordedPowered = m_bPowered;
    return true;
}

bool C555::ModelStampsHold() { return m_bLatch == m_nRecordedLatch && m_bPowered == m_nRecordedPowered; }

template <class Stamps>
void C555::StampInto(Stamps& matrix)
{
    if (GetTerminalCount() < kPins) return;
    CTerminal* supply = GetTerminal(kSupply);
    CTerminal* ground = GetTerminal(kGround);
    CTerminal* output = GetTerminal(kOutput);
    matrix.Conductance(kDividerTop, supply, GetTerminal(kControl));
    matrix.Conductance(kDividerBottom, GetTerminal(kControl), ground);
    matrix.Conductance(kQuiescent, supply, ground);
    if (!m_bPowered) return;
    if (m_bLatch) {
        matrix.Conductance(kOutputOn, output, supply);
    } else {
        matrix.Conductance(kOutputOn, output, ground);
        matrix.Conductance(kDischargeOn, GetTerminal(kDischarge), ground);
    }
}

int C555::AfterStep()
{
    const int broken = CComponent::AfterStep();
    C555::StepAfterRatings();
    return broken;
}

void C555::StepAfterRatings()
{
    if (GetTerminalCount() < kPins) return;
    // The pins read straight from the array: its count is checked above.
    CTerminal* const* pins = GetTerminals();
    auto v = [pins](int pin) { return pins[pin]->GetVoltage(); };
    m_bPowered = v(kSupply) - v(kGround) > kPoweredAbove;
    const double level = (v(kGround) + v(kControl)) / 2;
    if (v(kReset) < level)
        m_bLatch = 0;
    else if (v(kTrigger) < level)
        m_bLatch = 1;
    else if (v(kThreshold) > v(kControl))
        m_bLatch = 0;
    if (CCircuit* design = GetDesign()) design->SetChanged();
}

// Asked by the rating test of every after-step.  The two pins read straight
// from the array once its size is known, and the ground's join asked once:
// through GetTerminal and its bounds tests the answer took 34 instructions.
int C555::GetSupplyRails(double* high, double* low)
{
    if (m_terminals.size() < kPins) return 0;
    const CTerminal* supply = m_terminals[kSupply];
    const CTerminal* ground = m_terminals[kGround];
    const bool groundJoined = ground->IsJoined();
    if (!groundJoined && !supply->IsJoined()) return 0;
    const double vs = supply->GetVoltage(), vg = ground->GetVoltage();
    *high = vs;
    *low = vg;
    if (groundJoined) {
        if (vs < vg + m_dMaxV) *high = vg + m_dMaxV;
    } else {
        *low = vs - m_dMaxV;
    }
    return 1;
}
