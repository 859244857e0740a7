/*
 * Drives the clock's one pin from an ideal source whose level follows a step counter: Stamp reads
 * the counter, AfterStep advances it, and a reset of the run sets it back to 0.
 */
#include "components/clock.h"

#include "components/logic_visual.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"

WB_IMPLEMENT_SERIAL(CClock, "CComponent", 3)

CClock::CClock()
{
    m_pVisual = &LogicVisual(327, 1, 24, 8);
    m_nOrientationMask = 15;
}

void CClock::CreateChildren()
{
    if (m_terminals.empty()) CreateTerminals(0);
}

void CClock::OnSimulationReset()
{
    CComponent::OnSimulationReset();
    m_wCounter = 0;
}

void CClock::Stamp(CMatrix* matrix)
{
    CCircuit* design = GetDesign();
    if (!design || m_terminals.empty()) return;
    const double level = m_wCounter < kLowSteps ? 0.0 : design->GetLogicSupplyVoltage();
    matrix->AddVoltageSource(level, GetTerminal(0), nullptr);
}

int CClock::AfterStep()
{
    const int broken = CComponent::AfterStep();
    // The counter runs 0 to 4: steps 0 to 2 are low, steps 3 and 4 are at the logic supply.
    m_wCounter = static_cast<WORD>(m_wCounter + 1 >= kPeriodSteps ? 0 : m_wCounter + 1);
    if (CCircuit* design = GetDesign()) design->SetChanged();
    return broken;
}
