// Edits while a flowchart runs on a real microcontroller part: a BASIC
// viewer bound to the flowchart is refreshed by every property edit, and
// that refresh must not set a held element going again; and which edits
// stop a flowchart's run for a check (a flowchart part selected alone, a
// flowchart part dragged, a flowchart wire drawn), which leave it alone.
#include "flow_vars_support.h"
#include "flowchart/flow_basic_viewer.h"
#include "flowchart/flow_decision.h"
#include "flowchart/flow_errors.h"
#include "flowchart/flow_output.h"
#include "tests/model/quiet_host.h"
#include "model/components/wire.h"

#include <gtest/gtest.h>

namespace {

// start -> decision "a_Input0 > level" (a variable never given a value:
// 64 at run time; the export has nothing against it) -> Yes: output ->
// stop, No: stop.
struct HeldRig {
    ChipFlowBench b;
    CChip* chip;
    CFlowStart* start;
    CFlowDecision* decision;
    CFlowOutput* output;
    CFlowStop* yes;
    CFlowStop* no;
    HeldRig()
    {
        chip = b.AddChip(600, 40, 4, 2, 0, 4);
        start = b.AddFlow<CFlowStart>(100, 40);
        decision = b.AddFlow<CFlowDecision>(60, 120);
        output = b.AddFlow<CFlowOutput>(400, 260);
        yes = b.AddFlow<CFlowStop>(400, 400);
        no = b.AddFlow<CFlowStop>(60, 400);
        decision->OnPropertyCommand(36053, "a_Input0");
        decision->OnPropertyCommand(36059, " > ");
        decision->OnPropertyCommand(36065, "level");
        b.Join(start->GetOutputTerminal(), decision->GetTerminal(0));
        b.Join(decision->GetTerminal(1), output->GetTerminal(0));
        b.Join(output->GetOutputTerminal(), yes->GetTerminal(0));
        b.Join(decision->GetTerminal(2), no->GetTerminal(0));
    }
};

CPBasicViewer* AddViewer(CCircuit& d)
{
    auto* v = new CPBasicViewer;
    v->m_rect.OffsetRect(700, 300);
    v->m_pCircuit = &d;
    v->Initialise();
    d.AddChild(v);
    return v;
}

} // namespace

TEST(FlowRunEdit, AViewerRefreshLeavesAHeldElementHeld)
{
    HeldRig r;
    CPBasicViewer* viewer = AddViewer(r.b.d);
    EXPECT_EQ(r.b.RunToStop(r.start, r.no, 30), -1);
    ASSERT_EQ(r.decision->m_nErrorCode, FLOW_ERR_NO_VALUE);
    ASSERT_EQ(r.start->GetCurrentElement(), r.decision);
    // The teacher switches the output element off while the flowchart is
    // held: the viewer shows the edited program, the decision stays held.
    EXPECT_EQ(r.output->OnPropertyCommand(36053, "Switch off "), 17);
    EXPECT_NE(viewer->GetShownText().find("low Output0"), CString::npos) << viewer->GetShownText();
    EXPECT_EQ(r.decision->m_nErrorCode, FLOW_ERR_NO_VALUE);
    EXPECT_EQ(r.decision->m_pFlowStart, r.start);
    for (int i = 0; i < 40; ++i) r.b.Run();
    EXPECT_FALSE(r.yes->m_bStopped);
    EXPECT_FALSE(r.no->m_bStopped);
    EXPECT_EQ(r.start->GetCurrentElement(), r.decision);
}

namespace {

using CEditHost = CQuietHost;

} // namespace

TEST(FlowRunEdit, OnlyAnEditOfTheFlowchartStopsItsRun)
{
    struct Case {
        const char* what;
        bool selectDecision, selectChip;
        int dragged; // 0 nothing, 1 the chip, 2 the decision, 3 a flowchart wire, 4 an electric wire
        bool edit;
    };
    const Case cases[] = {
        {"nothing selected", false, false, 0, false},
        {"the decision selected alone", true, false, 0, true},
        {"the chip dragged", false, true, 1, false},
        {"the decision dragged among others", true, true, 2, true},
        {"the chip dragged with the decision selected too", true, true, 1, false},
        {"a flowchart wire drawn", false, false, 3, true},
        {"an electric wire drawn", false, false, 4, false},
    };
    for (const Case& c : cases) {
        HeldRig r;
        CEditHost host;
        r.b.d.SetHost(&host);
        r.b.RunToStop(r.start, r.no, 30);
        ASSERT_EQ(r.decision->m_nErrorCode, FLOW_ERR_NO_VALUE) << c.what;
        if (c.selectDecision) r.decision->Select(0);
        if (c.selectChip) r.chip->Select(0);
        CWire flowWire(CPoint(0, 0), CPoint(0, 40), WIRE_SHORT_STUB);
        CWire electricWire(CPoint(0, 0), CPoint(0, 40), WIRE_ELECTRIC);
        CPart* const dragged[] = {nullptr, r.chip, r.decision, &flowWire, &electricWire};
        SharedPressState().pendingOp = dragged[c.dragged];
        r.decision->OnSimulationStopped();
        SharedPressState().pendingOp = nullptr;
        EXPECT_EQ(r.decision->m_bNeedsCheck, c.edit ? 1 : 0) << c.what;
        EXPECT_EQ(r.decision->m_pFlowStart, c.edit ? nullptr : r.start) << c.what;
        EXPECT_EQ(r.decision->m_nErrorCode, c.edit ? kFlowNoError : FLOW_ERR_NO_VALUE) << c.what;
        r.b.d.SetHost(nullptr);
    }
}
