// CDiode: the rectifier diode, a two-pin component around one CDiodeModel.
// The first terminal is the anode, the second the cathode; the model is
// stamped as a conductance g in parallel with a current source I0, so that
// g * (V(anode) - V(cathode)) + I0 flows from anode to cathode.  The LEDs
// build on it (led.h).
#pragma once

#include "model/components/component.h"
#include "model/components/pass_stamps.h"
#include "model/solver/diode_model.h"

class CDiode : public CComponent {
    WB_DECLARE_SERIAL(CDiode)
public:
    CDiode();

    void CreateChildren() override;
    // The old direction classes choose the orientation: CDiodeD 0 (pointing
    // down), CDiodeR 3, CDiodeU 2, anything else 1.
    void InitVariant(const CRuntimeClass* variant) override;
    void Stamp(CMatrix* matrix) override;
    bool DeclaresLinks() override { return false; }
    // The stamp of the model's present segment, kept by the design until
    // the model switches (or a node changes).
    bool RecordPassStamps(CPassStamps& out) override;
    bool KeepsPassStamps() override { return true; }
    bool StampsFollowModels() override { return true; }
    bool ModelStampsHold() override;
    void LimitStep(CState** out, double* fraction, const double* nodeValues) override;
    int LimitStepNoting(CState** out, double* fraction, const double* nodeValues, uint16_t* nodes) override;
    // Rating tests, then the model's commit.
    int AfterStep() override;
    void RestartModels() override { m_model.Restart(); }
    // The bubble: voltage across, current and power (mode 1), as a
    // resistor's.
    int BuildInfo(CString& text, UINT messageId, CPoint point) override;
    // Sits out a pass that would read back the same values while its model
    // stands committed (no switch since the commit, the tried value the
    // committed one), so that the commit would change nothing.
    bool SitsOutSettledStep(const CSettledPass& pass) override;
    // The model's tried value is written by every limit search (CState::
    // LimitStep); an LED's brightness follows the model's current.
    QuietKind GetQuietKind() const override { return kQuietFollowing; }

    CDiodeModel& Model() { return m_model; }
    const CDiodeModel& Model() const { return m_model; }
    // V(anode) - V(cathode) as last solved.
    double GetForwardVoltage() const;
    // The model's current for the solved voltage, anode to cathode.
    double GetModelCurrent() const;
    // The orientation code a catalogue variant stands for.
    static int OrientationOfVariant(const CRuntimeClass* variant);

protected:
    // Takes the orientation code and orders the terminals by it.
    void TurnTo(int code);

    CDiodeModel m_model;

private:
    // The stamps of Stamp and of RecordPassStamps, written once.
    template <class S>
    void StampInto(S& s);
    CRecordInputs<2>::Values ModelInputs() const { return {m_model.GetSlope(), m_model.GetIntercept()}; }
    CRecordInputs<2> m_recorded;
};
