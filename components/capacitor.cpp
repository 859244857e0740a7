/*
 * Builds the capacitor's per-step companion model from its stored charge. PrepareStep takes the
 * capacitance (a kept copy while the pass caches are on, else the label) into m_passCapacitance
 * and derives m_dConductance and m_dSource. Stamp and RecordPassStamps write these through
 * StampInto. After the solve, StepAfterRatings turns the solved voltage into the current, the new
 * charge and the energy. PrepareStep must therefore run before the stamps, and AfterStep after the
 * solve of the same pass.
 */
#include "components/capacitor.h"

#include "components/component_kit.h"
#include "model/circuit/circuit.h"
#include "model/components/pass_stamps.h"
#include "model/components/terminal.h"
#include "model/parts/edit_generation.h"
#include "model/display/visual.h"
#include "platform/archive.h"

#include <cmath>
#include <cstdlib>

WB_IMPLEMENT_SERIAL(CCapacitor, "CComponent", 2)

namespace {
CVisual& CapacitorPicture()
{
    static CVisual picture(0, 0, 133, 3, 0, 0, 24, 24);
    return picture;
}
// The leak to ground (siemens).
constexpr double kLeak = 5e-10;
} // namespace

CCapacitor::CCapacitor()
{
    m_pVisual = &CapacitorPicture();
    SetOrientationMask(3);
    m_pVisual->SetOrientationMask(3);
    m_pVisual->SetOffsetRow(1);
    LoadRatings(31);
    DeclarePlainRatingTest(RUNTIME_CLASS(CCapacitor));
    DeclareStepAfterRatings();
}

void CCapacitor::Serialize(CArchive& ar)
{
    CComponent::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dCharge;
    } else {
        ar >> m_dCharge;
        m_wStateWord = 0;
    }
}

void CCapacitor::CreateChildren()
{
    CreateTerminals(0);
    // This is the value label that GetCapacitance reads back through LabelValue; a new capacitor
    // starts at 1e-6.
    AddChild(new CValue(1e-6, 1.0, PrefixLetter(2), "F", 3, m_rect, 5));
}

void CCapacitor::InitVariant(const CRuntimeClass*)
{
    SetOrientation(1, m_nOrientation, 0, nullptr);
    m_rcPicture.SetRect(-12, 0, 12, 24);
}

double CCapacitor::GetCapacitance() { return LabelValue(this); }

double CCapacitor::GetVoltage()
{
    // A capacitor without both terminals reads 0 V, so StepAfterRatings leaves it no charge.
    if (m_terminals.size() < 2) return 0.0;
    return m_terminals[0]->GetVoltage() - m_terminals[1]->GetVoltage();
}

double CCapacitor::GetQuantity(int x, int y, int code)
{
    switch (code) {
    case 1:
        return GetVoltage();
    case 2:
        return m_dLastCurrent;
    case 0x100:
        // The codes match the 0x303 of GetProbeQuantities; code 0x100 is the stored energy, half
        // of V times Q.
        return 0.5 * GetVoltage() * m_dCharge;
    case 0x200:
        return m_dCharge;
    default:
        return 0.0;
    }
}

double CCapacitor::KeptCapacitance()
{
    const unsigned classes = CRuntimeClass::RegistryGeneration();
    // The label is read again only when nothing is kept yet, or when the edit count or the class
    // registry has moved since the last read.
    if (!m_bCapacitanceKept || m_nKeptCapacitanceEdits != CEditGeneration::count ||
        m_nKeptCapacitanceClasses != classes) {
        m_dKeptCapacitance = GetCapacitance();
        m_nKeptCapacitanceEdits = CEditGeneration::count;
        m_nKeptCapacitanceClasses = classes;
        m_bCapacitanceKept = true;
    }
    return m_dKeptCapacitance;
}

void CCapacitor::PrepareStep()
{
    // With the caches off the label is read here and again in AfterStep:
    // the reference.
    m_passCapacitance.Take(this, [this] { return KeptCapacitance(); });
    const double c = m_passCapacitance.Get([this] { return GetCapacitance(); });
    CCircuit* design = GetDesign();
    const double r = design ? design->GetUpdateRate() : 5.0;
    // For example, backward Euler with C = 1e-6, r = 1000 and Q = 2e-6 gives g = 1e-3 and I0 =
    // -2e-3. At the same 2 V the current 2e-3 - 2e-3 is 0, so the charge holds.
    if (m_bTrapezoid) {
        m_dConductance = 2.0 * c * r;
        m_dSource = -2.0 * r * m_dCharge - m_dLastCurrent;
    } else {
        m_dConductance = c * r;
        m_dSource = -r * m_dCharge;
    }
}

// Recorded in every pass: the terminals are asked once (five bounded
// look-ups took 20 instructions a capacitor and pass).
template <class Stamps>
void CCapacitor::StampInto(Stamps& s)
{
    CTerminal* a = GetTerminal(0);
    CTerminal* b = GetTerminal(1);
    s.Transfer(m_dConductance, m_dSource, a, b, a, b);
    s.Conductance(kLeak, b, nullptr);
}

void CCapacitor::Stamp(CMatrix* m)
{
    CMatrixStamps s(*m);
    StampInto(s);
}

bool CCapacitor::RecordPassStamps(CPassStamps& out)
{
    StampInto(out);
    return true;
}

bool CCapacitor::RecordPassValues(CPassStamps& out)
{
    // The companion as StampInto writes it, then the leak as it stands.
    return out.PutValues(m_dConductance, m_dSource) && out.KeepStanding(1);
}

int CCapacitor::AfterStep()
{
    // The base's answer is IsBroken after its test: not asked twice.
    if (CComponent::AfterStep()) return 1;
    // The qualified call runs this class's StepAfterRatings even where a subclass overrides it.
    CCapacitor::StepAfterRatings();
    return 0;
}

void CCapacitor::StepAfterRatings()
{
    const double v = GetVoltage();
    // This is the current from the same g and I0 the solve used; the next trapezoid step reads it
    // as I_prev.
    m_dLastCurrent = v * m_dConductance + m_dSource;
    m_dCharge = v * m_passCapacitance.Get([this] { return GetCapacitance(); });
    // Dropped so that the next PrepareStep takes the capacitance afresh.
    m_passCapacitance.Drop();
    CCircuit* design = GetDesign();
    // A ring of ten energies indexed by the step index modulo 10 (slot 0 without a design), which
    // GetEnergy reads.
    m_energy[design ? design->GetStepIndex() % 10 : 0] = 0.5 * v * m_dCharge;
    // The trapezoid rule lasts one step and must be asked for again.
    m_bTrapezoid = 0;
    if (!ChargeBarsStand()) DrawChargeBars();
}

void CCapacitor::ResetSimulation()
{
    m_dCharge = m_dConductance = m_dSource = m_dLastCurrent = 0.0;
    m_bTrapezoid = 0;
    m_wBarSign = m_wBar0 = m_wBar1 = 0;
    for (double& e : m_energy) e = 0.0;
    ResetState();
}
