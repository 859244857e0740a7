// CBattery: an ideal voltage source V (the value label, volts) from
// terminal 1 (negative) to terminal 0 (positive); with the design option
// Internal Resistance a 1 ohm source instead.  A 5e-10 S leak from the
// negative pole to ground keeps a floating battery solvable.
#pragma once

#include "components/pass_value.h"
#include "model/components/component.h"

// Options/Internal Resistance: every battery has 1 ohm in series.
constexpr DWORD OPT_INTERNAL_RESISTANCE = 0x800000;

class CBattery : public CComponent {
    WB_DECLARE_SERIAL(CBattery)
public:
    CBattery();
    void CreateChildren() override;
    // CBatteryR: rectangle 2 pixels taller each way, label 2 up, orientation
    // 1; CBatteryD: code 6 stored as it is; CBatteryL: taller, orientation 7;
    // any other: orientation 0.
    void InitVariant(const CRuntimeClass* variant) override;
    int SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor) override;
    void Stamp(CMatrix* matrix) override;
    // The stamps of the matrix rounds (the leak, and the 1 ohm source with
    // the design's internal resistance) and the link of the link rounds
    // (the ideal source, without it), recorded after PrepareStep.
    bool RecordPassStamps(CPassStamps& out) override;
    bool RecordPassLinks(CPassLinks& out) override;
    // Kept while the label's number and the poles' nodes stand, when the
    // option it reads is that of the design that runs it: the design keeps
    // its plan only while its options are those the plan was made with.
    bool KeepsPassStamps() override;
    int GetKindCode() override { return 4; }
    // With the design's pass caches, the label is read here and its value
    // stamped until ReadSolution (as the resistor does).
    void PrepareStep() override;
    void ReadSolution(const double* nodeValues) override;
    double GetEmf();
    // The bubble: the voltage between the poles, the current the cell
    // drives out of its positive pole and the power it gives, so that a
    // cell's power is the sum of what its circuit takes.
    int BuildInfo(CString& text, UINT messageId, CPoint point) override;

protected:
    // The terminal of the positive pole (the other one is the negative):
    // 0 in the cell, 1 in the 9 V battery.
    virtual int PositivePole() const { return 0; }

private:
    // The source from the negative to the positive pole: into the matrix
    // (CMatrix) or into a record of its stamps (CPassStamps, where the
    // ideal source, a link, leaves nothing).
    void StampSource(CMatrix& m, CTerminal* positive, CTerminal* negative, double v, bool internal);
    void StampSource(CPassStamps& out, CTerminal* positive, CTerminal* negative, double v, bool internal);
    void StampSource(CPassLinks& out, CTerminal* positive, CTerminal* negative, double v, bool internal);
    template <class S>
    void StampInto(S& s);

    CPassValue m_passEmf;
};
