// The pass of the catalogue boards with a part of the pass left out of the
// read-back (the still parts, model/circuit/README.md "One pass") gives the
// plain pass's node values, parts and terminals to the last bit when the
// link merge moves under a kept plan.
#include "bench/catalogue_boards.h"
#include "components/toggle.h"
#include "platform/random15.h"
#include "tests/measure/catalogue_pass_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace catalogue_pass;

// Every node value of every pass, every part's power, alarm and broken mark
// and every terminal's read-back, and the current into the first resistor
// after each stretch of passes.
struct SwitchedRun {
    std::vector<double> values;
    std::vector<double> parts;
    std::vector<double> loadAmps;
    long leftOut = 0;
};

// A switch between the cell's pole and two resistors in series to its other
// pole, closed and opened again with the plan kept.  Open, the resistors
// carry nothing, settle and are left out of the read-back with no sum to
// make (their nodes merged into no tree); closed, the switch's link merges
// the first resistor's node into the cell's tree, and that resistor, left
// out again once it settles, must make its stamps' sum for the link fold
// (the switch's and the cell's currents).  Its sums found under the first
// merge and kept after the second leave the switch's current short.
TEST(CataloguePass, AMergeMovedUnderTheKeptPlanReachesTheLeftOutPartsSums)
{
    auto run = [](bool passCaches) {
        SeedRand15(1);
        auto d = std::make_unique<CCircuit>();
        d->SetPageRect(0, 0, 8000, 6000);
        BoardBuilder b(*d);
        b.Board(1);
        CComponent* cell = NextOfClass(*d, "CBattery", nullptr);
        EXPECT_NE(cell, nullptr);
        CComponent* sw = b.Add("CSPST", 4400, 100);
        CComponent* first = b.Add("CResistor", 4600, 100);
        CComponent* second = b.Add("CResistor", 4800, 100);
        EXPECT_TRUE(cell && sw && first && second);
        SwitchedRun out;
        if (!cell || !sw || !first || !second) return out;
        BoardBuilder::Label(first, 1000.0);
        BoardBuilder::Label(second, 2200.0);
        b.Wire(cell->GetTerminal(0), sw->GetTerminal(0));
        b.Wire(sw->GetTerminal(1), first->GetTerminal(0));
        b.Wire(first->GetTerminal(1), second->GetTerminal(0));
        b.Wire(second->GetTerminal(1), cell->GetTerminal(1));
        d->ResetRun(0);
        d->SetUpdateRate(44100.0);
        d->SetPassCaches(passCaches);
        auto passes = [&](int n) {
            for (int i = 0; i < n; ++i) {
                d->RunSolverPass();
                const double* v = d->GetMatrix().GetSolution();
                out.values.insert(out.values.end(), v, v + d->GetNodeCount());
                AppendPartState(*d, out.parts);
                out.leftOut += d->GetLastPassLeftOutParts();
            }
            out.loadAmps.push_back(first->GetTerminal(0)->GetCurrent());
        };
        auto clickLever = [&]() {
            CToggle* lever = nullptr;
            for (CPart* c = sw->GetFirstChild(); c && !lever; c = c->GetNextSibling()) lever = dynamic_cast<CToggle*>(c);
            ASSERT_NE(lever, nullptr);
            const CPoint p = lever->m_rect.CenterPoint();
            CPart* part = d->FindPartAt(p, 64, 1, 0);
            ASSERT_EQ(part, lever);
            part->OnMouseDown(d.get(), p.x, p.y, 0);
            EXPECT_EQ(part->OnRelease(d.get(), p.x, p.y), 1);
        };
        passes(100);
        const long plans = d->GetPlanBuilds();
        clickLever();
        passes(100);
        clickLever();
        passes(100);
        EXPECT_EQ(d->GetPlanBuilds(), plans);
        return out;
    };
    const SwitchedRun fast = run(true);
    const SwitchedRun plain = run(false);
    ASSERT_EQ(fast.loadAmps.size(), 3u);
    EXPECT_DOUBLE_EQ(fast.loadAmps[0], 0.0);
    EXPECT_NEAR(fast.loadAmps[1], 9.0 / 3200.0, 1e-9);
    EXPECT_DOUBLE_EQ(fast.loadAmps[2], 0.0);
    EXPECT_TRUE(SameBits(fast.values, plain.values));
    EXPECT_TRUE(SameBits(fast.parts, plain.parts));
    EXPECT_GT(fast.leftOut, 0);
    EXPECT_EQ(plain.leftOut, 0);
}

} // namespace
