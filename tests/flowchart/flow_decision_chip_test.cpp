// The decision element run on a real microcontroller part whose input sits
// on a divider of the component library (9 V rail -> R1 -> pin -> R2 ->
// earth; the pin draws nothing, so it sits at 9 R2 / (R1 + R2)): digital
// tests against the design's logic threshold, comparisons against the
// analogue reading trunc(V / 5 V x 255), and the codes that hold the
// flowchart when the test does not suit the pin.
#include "chip_divider_support.h"
#include "flowchart/flow_decision.h"
#include "flowchart/flow_errors.h"

#include <gtest/gtest.h>

namespace {

// The divider on one port; start -> decision -> a stop on each exit.
struct DecisionRig : ChipDividerRig {
    CFlowDecision* decision;
    CFlowStop* yes;
    CFlowStop* no;
    DecisionRig(int port, double r1, double r2) : ChipDividerRig(port, r1, r2)
    {
        decision = b.AddFlow<CFlowDecision>(60, 120);
        yes = b.AddFlow<CFlowStop>(400, 300);
        no = b.AddFlow<CFlowStop>(60, 400);
        b.Join(start->GetOutputTerminal(), decision->GetTerminal(0));
        b.Join(decision->GetTerminal(1), yes->GetTerminal(0));
        b.Join(decision->GetTerminal(2), no->GetTerminal(0));
    }
};

} // namespace

TEST(FlowDecisionOnAChip, TestsTheDividersPin)
{
    enum Reached { kYes, kNo, kHeld };
    struct Case {
        int port;
        double r1, r2;
        const char* input;
        const char* test;
        const char* value;
        Reached reached;
        int code;
    };
    // 1000 / 1000: 4.5 V, above the threshold; 8000 / 1000: 1 V, below it.
    // 1000 / 500: 3 V, which reads trunc(3 / 5 x 255) = 153.
    const Case cases[] = {
        {0, 1000, 1000, "Input0", "On", nullptr, kYes, kFlowNoError},
        {0, 8000, 1000, "Input0", "On", nullptr, kNo, kFlowNoError},
        {1, 8000, 1000, "Input1", "Off", nullptr, kYes, kFlowNoError},
        {1, 1000, 1000, "Input1", "Off", nullptr, kNo, kFlowNoError},
        {2, 1000, 500, "a_Input0", " >= ", "153", kYes, kFlowNoError},
        {2, 1000, 500, "a_Input0", " > ", "153", kNo, kFlowNoError},
        {3, 1000, 500, "a_Input1", " = ", "153", kYes, kFlowNoError},
        {3, 1000, 500, "a_Input1", " < ", "100", kNo, kFlowNoError},
        // The test does not suit the pin: held with the code.
        {2, 1000, 500, "a_Input0", "On", nullptr, kHeld, FLOW_ERR_PORT_ANALOG},
        {0, 1000, 1000, "Input0", " > ", "10", kHeld, FLOW_ERR_PORT_DIGITAL},
        {0, 1000, 1000, "Output0", "On", nullptr, kHeld, FLOW_ERR_NO_INPUT},
        {0, 1000, 1000, "Nowhere", "On", nullptr, kHeld, FLOW_ERR_NO_INPUT},
    };
    for (const Case& c : cases) {
        DecisionRig r(c.port, c.r1, c.r2);
        EXPECT_EQ(r.decision->OnPropertyCommand(36053, c.input), 65);
        EXPECT_EQ(r.decision->OnPropertyCommand(36059, c.test), 65);
        if (c.value) {
            EXPECT_EQ(r.decision->OnPropertyCommand(36065, c.value), 65);
        }
        const int toYes = r.b.RunToStop(r.start, r.yes, 60);
        const Reached reached = toYes > 0 ? kYes : r.no->m_bStopped ? kNo : kHeld;
        EXPECT_EQ(reached, c.reached) << c.input << c.test << (c.value ? c.value : "");
        EXPECT_EQ(r.decision->m_nErrorCode, c.code) << c.input << c.test;
    }
}
