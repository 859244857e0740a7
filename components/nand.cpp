#include "components/nand.h"

#include "components/logic_pins.h"
#include "components/logic_visual.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"

#include <bit>
#include <cstdint>

WB_IMPLEMENT_SERIAL(CNAND, "CComponent", 2)

CNAND::CNAND() : CNAND(&LogicVisual(295, 2, 24, 24), 2, 15, false) {}

CNAND::CNAND(CVisual* visual, int inputs, unsigned wantedHigh, bool direct) : m_nInputs(inputs)
{
    m_pVisual = visual;
    m_nOrientationMask = 15;
    m_model.SetInputs(0, inputs, 15, wantedHigh, direct);
    LoadRatings(IDS_LOGIC_RATINGS);
    m_bKeepsRatingTest = true;
    DeclarePlainRatingTest(RUNTIME_CLASS(CNAND));
}

void CNAND::CreateChildren()
{
    if (m_terminals.empty()) CreateTerminals(0);
}

int CNAND::SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor)
{
    return TurnKeepingPinOrder(this, newCode, oldCode, flag, anchor);
}

void CNAND::AfterLoad(CPartTree* design, DWORD flags, WORD version)
{
    CComponent::AfterLoad(design, flags, version);
    // A part read from a file has not been through Initialise: its ramp
    // comes from the design's logic family here.
    ResetSimulation();
}

void CNAND::ResetSimulation()
{
    if (CCircuit* design = GetDesign()) m_model.SetFromCircuit(*design);
}

int CNAND::Draw(DWORD flags) { return DrawSymbolFor(*this, flags, kPlainLogicSymbols); }

// The output: the gate's current controlled by the model's present pin
// (StampGateCurrent) and the logic conductance to ground (StampLogicLoad).
template <class S>
void CNAND::StampInto(S& s, const CCircuit& design)
{
    if (GetTerminalCount() <= m_nInputs) return;
    CTerminal* out = GetTerminal(m_nInputs);
    const GateTransfer t = GateTransferOf(m_model, design);
    s.Transfer(t.g, t.i0, GetTerminal(m_model.GetPresentPin()), nullptr, out, nullptr);
    s.Conductance(design.GetLogicConductance(), out, nullptr);
}

void CNAND::Stamp(CMatrix* matrix)
{
    CCircuit* design = GetDesign();
    if (!design) return;
    CMatrixStamps s(*matrix);
    StampInto(s, *design);
}

// Stamped by the part in every round, the ten gates of bench_parts' 200
// catalogue parts took 8.4k instructions a pass (the design's cast and
// levels, the model's transfer and three terminal look-ups a round each).
bool CNAND::RecordPassStamps(CPassStamps& out)
{
    const CCircuit* design = GetDesign();
    if (design) StampInto(out, *design);
    m_pRecordedDesign = design;
    m_recorded.Take(ModelInputs(design));
    return true;
}

CRecordInputs<6>::Values CNAND::ModelInputs(const CCircuit* design) const
{
    return {m_model.GetSlope(),
            m_model.GetIntercept(),
            double(m_model.GetPresentPin()),
            double(m_model.GetPresentSense()),
            design ? design->GetLogicHighCurrent() : 0.0,
            design ? design->GetLogicConductance() : 0.0};
}

bool CNAND::ModelStampsHold()
{
    const CCircuit* design = GetDesign();
    return design == m_pRecordedDesign && m_recorded.Same(ModelInputs(design));
}

void CNAND::LimitStep(CState** out, double* fraction, const double* nodeValues)
{
    uint16_t nodes[kLimitNodes];
    LimitStepNoting(out, fraction, nodeValues, nodes);
}

int CNAND::LimitStepNoting(CState** out, double* fraction, const double* nodeValues, uint16_t* nodes)
{
    CCircuit* design = GetDesign();
    if (!design || GetTerminalCount() <= m_nInputs) return -1;
    // The model reads the inputs alone: their pointers here, not the 24 of
    // a chip's LogicPinArray (made every solve, that cost 0.7k of the 4.4k
    // instructions a pass of the ten gates' limit search on bench_parts).
    if (m_nInputs > kLimitNodes) {
        m_model.LimitStep(out, fraction, nodeValues, LogicPinArray(*this).Get(), *design);
        return -1;
    }
    // Their nodes, each terminal's own (no terminal class overrides
    // GetNode): with the in-segment test inline it saved 1.2k of the ten
    // gates' 3.4k instructions a pass.  The threshold is the design's and
    // stands through a pass.
    CTerminal* const* terminals = GetTerminals();
    for (int i = 0; i < m_nInputs; ++i) nodes[i] = terminals[i]->CTerminal::GetNode();
    return m_model.LimitStepAtNodes(out, fraction, nodeValues, nodes, *design) == 0 ? m_nInputs : -1 - m_nInputs;
}

int CNAND::AfterStep()
{
    const int broken = CComponent::AfterStep();
    m_model.Commit();
    return broken;
}

// Flattened: the shared read-back test inline, not called, saved 10
// instructions a part and pass (1.6k a pass over the catalogue boards).
[[gnu::flatten]] bool CNAND::SitsOutSettledStep(const CSettledPass& pass)
{
    // CState::Commit takes the tried value as committed and clears the
    // change mark and the switch count: with these as it leaves them it
    // changes nothing.
    if (m_model.HasChanged() || m_model.GetUpdateCount() != 0 ||
        std::bit_cast<uint64_t>(m_model.GetTried()) != std::bit_cast<uint64_t>(m_model.GetCommitted()) ||
        !ReadBackAndRatingSettled(pass))
        return false;
    TakeUnchangedSolution();
    return true;
}
