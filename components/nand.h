// CNAND and the two-input gate family built on it (CAND, COR, CNOR,
// CInverter, CNAND3, CNAND4).  One CLogic model follows the least satisfied
// input; the output is a Norton source whose current follows that input
// through the model's ramp (see logic_pins.h).  Inputs come first in the
// terminal array, the output last.
#pragma once

#include "model/components/component.h"
#include "model/components/pass_stamps.h"

class CCircuit;
class CVisual;

class CNAND : public CComponent {
    WB_DECLARE_SERIAL(CNAND)
public:
    CNAND();

    void CreateChildren() override;
    int SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor) override;
    void AfterLoad(CPartTree* design, DWORD flags, WORD version) override;
    void ResetSimulation() override;
    // The plain symbol with IEC logic symbols off, else the IEC one.
    int Draw(DWORD flags) override;
    void Stamp(CMatrix* matrix) override;
    bool DeclaresLinks() override { return false; }
    // The output's stamps for the model's present segment and pin, kept by
    // the design until the model switches (or a node or the design's logic
    // levels change).
    bool RecordPassStamps(CPassStamps& out) override;
    bool KeepsPassStamps() override { return true; }
    bool StampsFollowModels() override { return true; }
    bool ModelStampsHold() override;
    void LimitStep(CState** out, double* fraction, const double* nodeValues) override;
    int LimitStepNoting(CState** out, double* fraction, const double* nodeValues, uint16_t* nodes) override;
    int AfterStep() override;
    // Sits out a pass that would read back the same values (rated against
    // the logic supply's rails) while its model stands committed: no switch
    // and no change of segment since the commit, the tried value the
    // committed one.  Between the timer's edges the boards' ten gates did
    // their whole read-back and after-step every pass, 560 instructions each.
    bool SitsOutSettledStep(const CSettledPass& pass) override;
    // The gate's limit search writes its tried value only while it watches
    // its present input (CLogic::Limit): an earlier solve of a pass with
    // re-solves may leave another value standing.
    QuietKind GetQuietKind() const override { return kQuietUnresolved; }
    int GetKindCode() override { return 7; }

    int GetInputCount() const { return m_nInputs; }
    const CLogic& GetModel() const { return m_model; }

protected:
    // A gate of the family: its picture, input count, wanted-high mask and
    // whether the output follows the model directly or complemented.
    CNAND(CVisual* visual, int inputs, unsigned wantedHigh, bool direct);

    CLogic m_model;
    int m_nInputs = 2;

private:
    // The stamps of Stamp and of RecordPassStamps, written once.
    template <class S>
    void StampInto(S& s, const CCircuit& design);
    // What the stamps read of the model and of the design.
    CRecordInputs<6>::Values ModelInputs(const CCircuit* design) const;
    CRecordInputs<6> m_recorded;
    const CCircuit* m_pRecordedDesign = nullptr;
};
