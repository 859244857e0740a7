// CResistor: a fixed resistance R (the value label, ohms) between its two
// terminals: i = (V0 - V1) / R.
#pragma once

#include "components/pass_value.h"
#include "model/components/component.h"

class CResistor : public CComponent {
    WB_DECLARE_SERIAL(CResistor)
public:
    CResistor();
    void CreateChildren() override;
    void InitVariant(const CRuntimeClass* variant) override;
    DWORD GetProbeQuantities(int x, int y) override { return 0x403; }
    void PrepareStep() override;
    void Stamp(CMatrix* matrix) override;
    // A label of 0 ohms is a link; any other value one conductance.
    bool DeclaresLinks() override;
    bool RecordPassStamps(CPassStamps& out) override;
    // Its conductance stands until the label's number changes.
    bool KeepsPassStamps() override { return true; }
    void ReadSolution(const double* nodeValues) override;
    // The base read-back and rating test, and nothing of its own after the
    // step: it sits out a pass that would read back the same values.
    bool SitsOutSettledStep(const CSettledPass& pass) override;
    // No model: the answer stands on the terminals' values (the class
    // itself; a derived one is asked).
    QuietKind GetQuietKind() const override;
    // The bubble: voltage across, current and power (mode 1).
    int BuildInfo(CString& text, UINT messageId, CPoint point) override;
    double GetResistance();

private:
    // The label's value kept from PrepareStep to the read of the solution:
    // a pass stamps four rounds or more, and the label search and its value
    // were a tenth of the pass of 200 catalogue parts.  No label changes
    // inside a pass (a text edit resets the run, which drops a pass left
    // waiting for input).
    CPassValue m_passResistance;
};
