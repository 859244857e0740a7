// The four elements that join a flowchart's variables with the world
// around it, in one design: x = a_Input0 (a divider's 3 V reads 153),
// bit 0 of x on? -> display x -> read y -> stop, with a display box and
// an input box.  The design is saved, loaded and run; a number typed into
// the loaded input box reaches y.  The same design saved mid-read is a
// seed of the flowchart part-tree fuzz target: write it with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/flowchart_read.
#include "flow_read_seed.h"

#include <gtest/gtest.h>

using namespace flow_read_seed;


TEST(FlowReadCorpus, SeedLoadsWithItsElements)
{
    EnsureGuiApp();
    std::ifstream f(SeedPath(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 2u) << "write the seed (see the top of this file)";
    CCircuit d;
    CArchive ar(bytes.data() + 2, bytes.size() - 2);
    ar.SetVersion(static_cast<WORD>(bytes[0] | (bytes[1] << 8)));
    d.SerializeTree(ar);
    d.AfterLoad(&d, 0, ar.GetVersion());
    EXPECT_EQ(d.CollectFlowObjects().size(), 7u);
    auto* read = Find<CFlowRead>(d.CollectFlowObjects());
    ASSERT_NE(read, nullptr);
    // Saved while it waited for a number.
    EXPECT_EQ(read->m_bWaiting, 1);
    EXPECT_EQ(read->m_strName, "y");
}

TEST(FlowReadCorpus, ADesignSavedAndLoadedRuns)
{
    Design g;
    auto loaded = LoadDesign(SaveDesign(g.b.d));
    ASSERT_TRUE(loaded);
    CCircuit& d = *loaded;
    auto* start = dynamic_cast<CFlowStart*>(d.FindFlowStart("Flowchart 1"));
    ASSERT_NE(start, nullptr);
    auto* read = Find<CFlowRead>(d.CollectFlowObjects());
    auto* box = Find<CInputBox>(d.CollectInputBoxes());
    auto* shown = Find<CWriteBox>(d.CollectFlowViewers());
    ASSERT_NE(read, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(shown, nullptr);
    d.ResetRun(0);
    ASSERT_EQ(start->m_nCheckResult, 0);
    d.SetUpdateRate(20.0);
    Press(start, d);
    for (int i = 0; i < 60; ++i) d.RunSolverPass();
    // 153 = %10011001: bit 0 is on, so the display printed x.
    EXPECT_EQ(start->GetVariable("x"), 153);
    EXPECT_EQ(shown->m_strPanelText, shown->Title() + "153");
    ASSERT_EQ(read->m_bWaiting, 1);
    ASSERT_TRUE(box->IsArmed());
    box->CText::SetText("17");
    box->SetInputValue(&d, 0);
    for (int i = 0; i < 2; ++i) d.RunSolverPass();
    EXPECT_EQ(start->GetVariable("y"), 17);
    // The stop after the read (numbered nets once the design has run).
    CFlowStop* stop = nullptr;
    for (CPart* p : d.CollectFlowObjects())
        if (auto* s = dynamic_cast<CFlowStop*>(p); s && s->GetTerminal(0)->GetNode() == read->GetTerminal(1)->GetNode())
            stop = s;
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->m_bStopped);
}
