// CXOR: the exclusive OR as the difference of two gate currents into one
// output: NAND minus NOR of the two inputs is the logic-high current exactly
// when the inputs differ, and 0 when they agree.
#pragma once

#include "model/components/component.h"
#include "model/components/pass_stamps.h"

class CCircuit;

class CXOR : public CComponent {
    WB_DECLARE_SERIAL(CXOR)
public:
    CXOR();

    void CreateChildren() override;
    int SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor) override;
    void AfterLoad(CPartTree* design, DWORD flags, WORD version) override;
    void ResetSimulation() override;
    // The plain symbol with IEC logic symbols off, else the IEC one.
    int Draw(DWORD flags) override;
    void Stamp(CMatrix* matrix) override;
    bool DeclaresLinks() override { return false; }
    // The output's stamps for both models' present segments and pins, kept
    // by the design until one of them switches (or a node or the design's
    // logic levels change).
    bool RecordPassStamps(CPassStamps& out) override;
    bool KeepsPassStamps() override { return true; }
    bool StampsFollowModels() override { return true; }
    bool ModelStampsHold() override;
    void LimitStep(CState** out, double* fraction, const double* nodeValues) override;
    int AfterStep() override;
    int GetKindCode() override { return 7; }

private:
    // The stamps of Stamp and of RecordPassStamps, written once.
    template <class S>
    void StampInto(S& s, const CCircuit& design);
    // What the stamps read of the two models and of the design.
    CRecordInputs<10>::Values ModelInputs(const CCircuit* design) const;

    CLogic m_nand;
    CLogic m_nor;
    CRecordInputs<10> m_recorded;
    const CCircuit* m_pRecordedDesign = nullptr;
};
