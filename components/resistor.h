// CResistor: a fixed resistance R (the value label, ohms) between its two
// terminals: i = (V0 - V1) / R.
#pragma once

#include "model/components/component.h"

class CResistor : public CComponent {
    WB_DECLARE_SERIAL(CResistor)
public:
    CResistor();
    void CreateChildren() override;
    void InitVariant(const CRuntimeClass* variant) override;
    DWORD GetProbeQuantities(int x, int y) override { return 0x403; }
    void Stamp(CMatrix* matrix) override;
    // The bubble: voltage across, current and power (mode 1).
    int BuildInfo(CString& text, UINT messageId, CPoint point) override;
    double GetResistance();
};
