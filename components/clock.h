// CClock: a square-ish clock from the simulation steps.  Its output is an
// ideal source at 0 V for three and at the logic supply for two of every
// five accepted steps, so its frequency is the update rate / 5.  The step
// counter is not kept in the file: a clock read from its file starts its
// cycle at 0, and so does every clock at a reset of the run.
#pragma once

#include "model/components/component.h"

class CClock : public CComponent {
    WB_DECLARE_SERIAL(CClock)
public:
    CClock();

    void CreateChildren() override;
    // Starts the cycle again (the counter to 0).  Kept through the reset, a
    // clock added to a running design counted out of step with the clocks
    // already there, and two of them wired together drove their ideal
    // sources against each other (1e30 A) where the same design reopened,
    // its clocks in step, ran on.
    void OnSimulationReset() override;
    void Stamp(CMatrix* matrix) override;
    int AfterStep() override;
    int GetKindCode() override { return 5; }

    static constexpr int kPeriodSteps = 5;
    static constexpr int kLowSteps = 3;
    int GetCounter() const { return m_wCounter; }

private:
    WORD m_wCounter = 0;
};
