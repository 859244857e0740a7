/*
 * Models an exclusive OR as two logic-gate models, a NAND and a NOR over the same inputs, both
 * driving output terminal 2. Stamping adds the NAND's transfer, subtracts the NOR's, then loads
 * the output with the design's logic conductance to ground. Each recorded pass also stores the ten
 * values the stamps read and the design they came from. ModelStampsHold compares these with the
 * present ones to decide whether the recorded stamps still apply. LimitStep lets both models cut a
 * solver step, and AfterStep commits both after the base step.
 */
#include "components/xor_gate.h"

#include "components/logic_pins.h"
#include "components/logic_visual.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"

WB_IMPLEMENT_SERIAL(CXOR, "CComponent", 2)

CXOR::CXOR()
{
    m_pVisual = &LogicVisual(299, 2, 24, 24);
    m_nOrientationMask = 15;
    m_nand.SetInputs(0, 2, 15, 15, false);
    m_nor.SetInputs(0, 2, 15, 0, true);
    LoadRatings(IDS_LOGIC_RATINGS);
}

void CXOR::CreateChildren()
{
    if (m_terminals.empty()) CreateTerminals(0);
}

int CXOR::SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor)
{
    return TurnKeepingPinOrder(this, newCode, oldCode, flag, anchor);
}

void CXOR::AfterLoad(CPartTree* design, DWORD flags, WORD version)
{
    CComponent::AfterLoad(design, flags, version);
    // The models read their parameters from the circuit, so they are set again once a load has
    // attached the part to its design.
    ResetSimulation();
}

void CXOR::ResetSimulation()
{
    if (CCircuit* design = GetDesign()) {
        m_nand.SetFromCircuit(*design);
        m_nor.SetFromCircuit(*design);
    }
}

int CXOR::Draw(DWORD flags) { return DrawSymbolFor(*this, flags, kPlainLogicSymbols); }

// The NAND's current less the NOR's (StampGateCurrent with the sign -1),
// then the logic conductance to ground (StampLogicLoad).
template <class S>
void CXOR::StampInto(S& s, const CCircuit& design)
{
    // With fewer than three terminals there is no output pin 2, and nothing is stamped.
    if (GetTerminalCount() < 3) return;
    CTerminal* out = GetTerminal(2);
    const GateTransfer nand = GateTransferOf(m_nand, design);
    const GateTransfer nor = GateTransferOf(m_nor, design);
    s.Transfer(nand.g, nand.i0, GetTerminal(m_nand.GetPresentPin()), nullptr, out, nullptr);
    // Negating both the NOR's slope and its source term subtracts its whole current, so the output
    // carries NAND minus NOR.
    s.Transfer(-1.0 * nor.g, -1.0 * nor.i0, GetTerminal(m_nor.GetPresentPin()), nullptr, out, nullptr);
    s.Conductance(design.GetLogicConductance(), out, nullptr);
}

void CXOR::Stamp(CMatrix* matrix)
{
    CCircuit* design = GetDesign();
    if (!design) return;
    CMatrixStamps s(*matrix);
    StampInto(s, *design);
}

bool CXOR::RecordPassStamps(CPassStamps& out)
{
    const CCircuit* design = GetDesign();
    if (design) StampInto(out, *design);
    // The design pointer and inputs are stored even when the design is null; the inputs then
    // record 0 for both logic levels, so a later call with no design still matches.
    m_pRecordedDesign = design;
    m_recorded.Take(ModelInputs(design));
    return true;
}

CRecordInputs<10>::Values CXOR::ModelInputs(const CCircuit* design) const
{
    return {m_nand.GetSlope(),
            m_nand.GetIntercept(),
            double(m_nand.GetPresentPin()),
            double(m_nand.GetPresentSense()),
            m_nor.GetSlope(),
            m_nor.GetIntercept(),
            double(m_nor.GetPresentPin()),
            double(m_nor.GetPresentSense()),
            design ? design->GetLogicHighCurrent() : 0.0,
            design ? design->GetLogicConductance() : 0.0};
}

bool CXOR::ModelStampsHold()
{
    const CCircuit* design = GetDesign();
    // The stamps hold only while the same design is attached and all ten inputs equal the recorded
    // ones.
    return design == m_pRecordedDesign && m_recorded.Same(ModelInputs(design));
}

void CXOR::LimitStep(CState** out, double* fraction, const double* nodeValues)
{
    CCircuit* design = GetDesign();
    if (!design || GetTerminalCount() < 3) return;
    const LogicPinArray pins(*this);
    m_nand.LimitStep(out, fraction, nodeValues, pins.Get(), *design);
    m_nor.LimitStep(out, fraction, nodeValues, pins.Get(), *design);
}

int CXOR::AfterStep()
{
    // The base step's result is kept and returned only after both models have committed.
    const int broken = CComponent::AfterStep();
    m_nand.Commit();
    m_nor.Commit();
    return broken;
}
