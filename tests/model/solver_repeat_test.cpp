// A pass whose links are left undeclared under a token (CMatrix::RepeatLinks,
// a design's kept plan) ends as the same pass with its links declared, bit
// for bit: every node value, fault, terminal current and link read-back.
// So does a pass after a branch read-back that was left before its links.
#include "model/solver/matrix.h"
#include "tests/model/solver_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Everything a pass leaves: node values, fault, terminal currents, and
// whether the link read-back found its list.
std::vector<double> Outcome(TestNet& n, bool solved)
{
    std::vector<double> out{double(solved), double(static_cast<int>(n.m.GetFault())), double(n.readBackComplete)};
    for (uint16_t i = 0; i < n.nodeCount; ++i) out.push_back(n.V(i));
    for (const auto& t : n.terms) out.push_back(t->GetCurrent());
    return out;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// One pass as TestNet::Run makes it, with phase 0 left to RepeatLinks
// under `token`; `repeated` tells whether the links went undeclared.
bool RunRepeating(TestNet& n, uint64_t token, bool& repeated)
{
    for (auto& t : n.terms) t->ClearCurrent();
    if (!n.m.Resize(n.nodeCount)) return false;
    repeated = n.m.RepeatLinks(token);
    if (!repeated) n.StampAll();
    n.m.MergeLinks();
    n.m.Clear();
    n.StampAll();
    n.readBackComplete = false;
    if (!n.m.Solve()) return false;
    n.m.BeginBranchReadBack();
    n.StampAll();
    n.m.BeginLinkReadBack();
    n.StampAll();
    n.readBackComplete = n.m.EndLinkReadBack();
    return true;
}

struct RepeatCase {
    const char* name;
    std::function<void(TestNet&)> build;
    bool solves;
};

const RepeatCase kRepeatCases[] = {
    {"divider on a cell",
     [](TestNet& n) {
         n.Cell(1, 0, 9.0);
         n.Resistor(1, 2, 1000.0);
         n.Resistor(2, 0, 2200.0);
     },
     true},
    {"cells in series, a wire and a gear",
     [](TestNet& n) {
         n.Cell(1, 0, 1.5);
         n.Cell(2, 1, 1.5);
         n.Wire(2, 3);
         n.Gear(3, 4, 0.5);
         n.Resistor(4, 0, 100.0);
         n.Resistor(3, 0, 47.0);
         n.CurrentSource(0, 4, 0.01);
     },
     true},
    {"a link of ratio 0 (rejected: bad input)",
     [](TestNet& n) {
         n.Cell(1, 0, 5.0);
         n.Gear(1, 2, 0.0);
         n.Resistor(2, 0, 10.0);
     },
     false},
};

TEST(SolverKept, LinksRepeatedUnderTheirTokenEndAsDeclaredBitForBit)
{
    for (const RepeatCase& c : kRepeatCases) {
        SCOPED_TRACE(c.name);
        TestNet kept(5), plain(5);
        c.build(kept);
        c.build(plain);
        // First under one token, then under another (a new plan: the same
        // links declared again, then kept under the new token).
        const uint64_t tokens[] = {7, 7, 7, 8, 8};
        const bool expectRepeated[] = {false, true, true, false, true};
        for (size_t pass = 0; pass < std::size(tokens); ++pass) {
            SCOPED_TRACE(pass);
            bool repeated = false;
            const bool keptSolved = RunRepeating(kept, tokens[pass], repeated);
            const bool plainSolved = plain.Run();
            EXPECT_EQ(repeated, expectRepeated[pass]);
            EXPECT_EQ(keptSolved, c.solves);
            EXPECT_EQ(plainSolved, c.solves);
            EXPECT_TRUE(SameBits(Outcome(kept, keptSolved), Outcome(plain, plainSolved)));
        }
        // Token 0 never repeats; a merge of other links is not taken under
        // a token it was not made under.
        bool repeated = true;
        RunRepeating(kept, 0, repeated);
        EXPECT_FALSE(repeated);
        RunRepeating(kept, 8, repeated);
        EXPECT_FALSE(repeated);
    }
}

// A branch read-back left before its link read-back (the node sums not
// folded into the links and cleared): the next pass's link currents and
// every terminal's current are those of a fresh matrix.
TEST(SolverKept, ReadBackLeftBeforeItsLinksLeavesNothingForTheNextPass)
{
    auto build = [](TestNet& n) {
        n.Cell(1, 0, 9.0);
        n.Resistor(1, 2, 1000.0);
        n.Wire(2, 3);
        n.Resistor(3, 0, 470.0);
    };
    TestNet cut(4), fresh(4);
    build(cut);
    build(fresh);
    ASSERT_TRUE(cut.Run());
    for (auto& t : cut.terms) t->ClearCurrent();
    ASSERT_TRUE(cut.m.Resize(cut.nodeCount));
    cut.StampAll();
    cut.m.MergeLinks();
    cut.m.Clear();
    cut.StampAll();
    ASSERT_TRUE(cut.m.Solve());
    cut.m.BeginBranchReadBack();
    cut.StampAll();
    EXPECT_NE(cut.m.GetRhs(1), 0.0);
    ASSERT_TRUE(cut.Run());
    ASSERT_TRUE(fresh.Run());
    EXPECT_TRUE(SameBits(Outcome(cut, true), Outcome(fresh, true)));
    EXPECT_NE(cut.terms[0]->GetCurrent(), 0.0);
}

} // namespace
