// What one matrix keeps from pass to pass (the learnt structure, the stamp
// tape with the sums of stamps on merged nodes, the last link merge) must
// never show in a result: pass after pass of a changing network on one
// matrix equals the same pass on a fresh matrix, bit for bit, in every
// node value, fault and read-back current.  Between passes a link's offset
// or ratio, a stamp's value or node, or the set of links changes, or
// nothing does; within a pass a second solve changes one stamp, as a
// switching model does.
#include "model/solver/matrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

enum Kind { kLink, kConductance, kTransfer };

struct Element {
    Kind kind;
    uint16_t a, b, c, d;
    double x, y;  // ratio and offset of a link, g and I0 of a stamp
};

struct Net {
    uint16_t nodes = 0;
    std::vector<Element> elements;
};

const double kRatios[] = {1.0, 1.0, 1.0, 2.0, 0.5, -1.0};
const double kValues[] = {1e-3, 0.5, 2.0, 1.0 / 3.0, 10.0, 0.0};

uint16_t AnyNode(std::mt19937& rng, const Net& net) { return static_cast<uint16_t>(rng() % net.nodes); }

Element RandomElement(std::mt19937& rng, const Net& net)
{
    Element e{};
    e.kind = static_cast<Kind>(rng() % 3);
    e.a = AnyNode(rng, net);
    e.b = AnyNode(rng, net);
    e.c = rng() % 2 ? e.a : AnyNode(rng, net);
    e.d = rng() % 2 ? e.b : AnyNode(rng, net);
    if (e.kind == kLink) {
        e.x = kRatios[rng() % 6];
        e.y = 0.25 * static_cast<int>(rng() % 41) - 5.0;
    } else {
        e.x = kValues[rng() % 6];
        e.y = e.kind == kTransfer ? 1e-3 * static_cast<int>(rng() % 21) - 1e-2 : 0.0;
    }
    return e;
}

Net RandomNet(std::mt19937& rng)
{
    Net net;
    net.nodes = static_cast<uint16_t>(2 + rng() % 30);
    const int count = static_cast<int>(1 + rng() % (4 * net.nodes));
    for (int i = 0; i < count; ++i) net.elements.push_back(RandomElement(rng, net));
    // Every node held to ground, so most passes solve.
    for (uint16_t i = 1; i < net.nodes; ++i) net.elements.push_back({kConductance, i, 0, i, 0, 1e-2 * i, 0.0});
    return net;
}

// One change between passes, or none.
void Change(std::mt19937& rng, Net& net)
{
    Element& e = net.elements[rng() % net.elements.size()];
    switch (rng() % 7) {
    case 0: e.y += 0.5; break;                              // an offset or I0
    case 1: e.x = e.kind == kLink ? 2.0 : e.x * 3.0; break;  // a ratio or g
    case 2: e.a = AnyNode(rng, net); break;
    case 3: net.elements.push_back(RandomElement(rng, net)); break;
    case 4:
        if (net.elements.size() > 1) net.elements.erase(net.elements.begin());
        break;
    default: break;  // the same network again
    }
}

// How a round of a pass stamps the network: as it stands, with the first
// stamp's g doubled (a coefficient changes, as when a model switches
// segment), with the first transfer's I0 moved (right-hand sides alone
// change, as when a source moves), or with that I0 so large that a
// right-hand side overflows; or with the g of the stamp halfway down the
// list or of the last one doubled (a coefficient further down the matrix
// changes, as when a model on a later node switches).
// A round may also leave its last stamp out (it ends short of the round
// before it) or make one more at its end (it goes on past it).
enum Round { kAsIs, kDoubledG, kMovedI0, kHugeI0, kHalfwayG, kLastG, kLastLeftOut, kOneMore };

struct Outcome {
    std::vector<bool> solved;
    std::vector<CMatrix::Fault> fault;
    std::vector<std::vector<double>> solution;
    // The right-hand side of every node after the round's solve (node 0,
    // never solved for, among them).
    std::vector<std::vector<double>> rhs;
    bool readBack = false;
    int mismatches = 0;
    std::vector<double> currents;
};

// A pass as the design runs it: links, merge, a solve for every round,
// and the read-back of the last round when it solved.
Outcome RunPass(CMatrix& m, const Net& net, const std::vector<Round>& rounds = {kAsIs, kDoubledG})
{
    std::vector<std::unique_ptr<CNodeTerminal>> t;
    for (const Element& e : net.elements)
        for (uint16_t n : {e.a, e.b, e.c, e.d}) t.push_back(std::make_unique<CNodeTerminal>(n));
    CNodeTerminal one(1);
    Round round = kAsIs;
    size_t lastStamp = net.elements.size();
    for (size_t i = 0; i < net.elements.size(); ++i)
        if (net.elements[i].kind != kLink) lastStamp = i;
    auto declare = [&] {
        bool firstStamp = true, firstTransfer = true;
        const size_t halfway = net.elements.size() / 2;
        for (size_t i = 0; i < net.elements.size(); ++i) {
            const Element& e = net.elements[i];
            if (round == kLastLeftOut && i == lastStamp) continue;
            CNodeTerminal *a = t[4 * i].get(), *b = t[4 * i + 1].get(), *c = t[4 * i + 2].get(),
                          *d = t[4 * i + 3].get();
            double g = e.x, i0 = e.y;
            if (e.kind != kLink && firstStamp) {
                firstStamp = false;
                if (round == kDoubledG) g *= 2.0;
            }
            if ((round == kHalfwayG && i == halfway) || (round == kLastG && i + 1 == net.elements.size())) g *= 2.0;
            if (e.kind == kTransfer && firstTransfer) {
                firstTransfer = false;
                if (round == kMovedI0) i0 += 0.25;
                if (round == kHugeI0) i0 = 1.5e308;
            }
            if (e.kind == kLink) m.AddIdealLink(e.x, e.y, a, b);
            else if (e.kind == kConductance) m.StampConductance(g, a, b);
            else m.StampTransfer(g, i0, a, b, c, d);
        }
        if (round == kOneMore) m.StampConductance(0.25, &one, nullptr);
    };
    Outcome o;
    EXPECT_TRUE(m.Resize(net.nodes));
    declare();
    m.MergeLinks();
    for (Round r : rounds) {
        round = r;
        m.Clear();
        declare();
        o.solved.push_back(m.Solve());
        o.fault.push_back(m.GetFault());
        o.solution.emplace_back(m.GetSolution(), m.GetSolution() + net.nodes);
    }
    if (o.solved.back()) {
        m.BeginBranchReadBack();
        declare();
        m.BeginLinkReadBack();
        declare();
        o.readBack = m.EndLinkReadBack();
        o.mismatches = m.GetReadBackMismatches();
        for (const auto& term : t) o.currents.push_back(term->GetCurrent());
    }
    return o;
}

bool SameBits(const std::vector<double>& x, const std::vector<double>& y)
{
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0);
}

// Each round of a pass on a kept matrix against the same round solved
// alone on a fresh matrix, bit for bit, and the read-back after the last.
void ExpectRoundsAsFresh(const Outcome& a, const Net& n, const std::vector<Round>& plan)
{
    for (size_t r = 0; r < plan.size(); ++r) {
        SCOPED_TRACE(testing::Message() << "round " << r);
        CMatrix fresh;
        const Outcome b = RunPass(fresh, n, {plan[r]});
        EXPECT_EQ(a.solved[r], b.solved[0]);
        EXPECT_EQ(a.fault[r], b.fault[0]);
        EXPECT_TRUE(SameBits(a.solution[r], b.solution[0]));
        if (r + 1 == plan.size()) {
            EXPECT_EQ(a.readBack, b.readBack);
            EXPECT_EQ(a.mismatches, b.mismatches);
            EXPECT_TRUE(SameBits(a.currents, b.currents));
        }
    }
}

}  // namespace

TEST(SolverKept, PassesOnOneMatrixEqualFreshMatricesBitForBit)
{
    std::mt19937 rng(2024);
    int solved = 0, merged = 0;
    for (int net = 0; net < 120; ++net) {
        Net n = RandomNet(rng);
        CMatrix kept;
        for (int pass = 0; pass < 12; ++pass) {
            SCOPED_TRACE(testing::Message() << "network " << net << " pass " << pass);
            if (pass > 0) Change(rng, n);
            const Outcome a = RunPass(kept, n);
            CMatrix fresh;
            const Outcome b = RunPass(fresh, n);
            for (size_t r = 0; r < 2; ++r) {
                EXPECT_EQ(a.solved[r], b.solved[r]);
                EXPECT_EQ(a.fault[r], b.fault[r]);
                EXPECT_TRUE(SameBits(a.solution[r], b.solution[r]));
            }
            EXPECT_EQ(a.readBack, b.readBack);
            EXPECT_EQ(a.mismatches, b.mismatches);
            EXPECT_TRUE(SameBits(a.currents, b.currents));
            solved += a.solved[1] ? 1 : 0;
            for (uint16_t i = 0; i < n.nodes; ++i)
                if (kept.GetDepth(i) > 0) {
                    ++merged;
                    break;
                }
        }
    }
    // The cases reach what they are for: solved passes, and merged nodes.
    EXPECT_GT(solved, 600);
    EXPECT_GT(merged, 600);
}

// The factors one matrix keeps: rounds whose coefficients equal the last
// elimination's bit for bit substitute on its factors, within a pass and
// from pass to pass (a link's offset or a stamp's I0 moves right-hand sides
// only).  Every round must equal the same round solved alone on a fresh
// matrix, bit for bit, failures (an overflowing right-hand side) included;
// and the read-back after it too.
TEST(SolverKept, RoundsOnKeptFactorsEqualFreshSolvesBitForBit)
{
    std::mt19937 rng(77);
    const Round kinds[] = {kAsIs, kAsIs, kMovedI0, kMovedI0, kDoubledG, kHugeI0};
    long rounds = 0, solved = 0, failed = 0;
    long factorisations = 0;
    for (int net = 0; net < 100; ++net) {
        Net n = RandomNet(rng);
        CMatrix kept;
        for (int pass = 0; pass < 10; ++pass) {
            SCOPED_TRACE(testing::Message() << "network " << net << " pass " << pass);
            if (pass > 0) {
                // Most changes between passes move sources only.
                Element& e = n.elements[rng() % n.elements.size()];
                if (rng() % 4 == 0) Change(rng, n);
                else e.y += 0.125;
            }
            std::vector<Round> plan;
            for (int i = 0, count = 1 + static_cast<int>(rng() % 4); i < count; ++i) plan.push_back(kinds[rng() % 6]);
            const long before = kept.GetFactorisations();
            const Outcome a = RunPass(kept, n, plan);
            factorisations += kept.GetFactorisations() >= before ? kept.GetFactorisations() - before : 0;
            ExpectRoundsAsFresh(a, n, plan);
            for (size_t r = 0; r < plan.size(); ++r) {
                ++rounds;
                solved += a.solved[r] ? 1 : 0;
                failed += a.fault[r] == CMatrix::Fault::kNotFinite ? 1 : 0;
            }
        }
    }
    // The cases reach what they are for: rounds that solve and rounds that
    // overflow, and most rounds on kept factors.
    EXPECT_GT(solved, rounds / 2);
    EXPECT_GT(failed, 20);
    EXPECT_LT(factorisations, rounds / 2);
}

// A pass that changes no coefficient eliminates nothing; a changed
// coefficient, and only that, eliminates again.
TEST(SolverKept, OnlyAChangedCoefficientEliminatesAgain)
{
    CMatrix m;
    std::vector<std::unique_ptr<CNodeTerminal>> t;
    for (uint16_t i = 0; i < 4; ++i) t.push_back(std::make_unique<CNodeTerminal>(i));
    struct Case {
        double g, i0;
        long eliminations;  // made by this round
    };
    const Case cases[] = {
        {1.0, 0.5, 1},   // the first round
        {1.0, 0.5, 0},   // the same again
        {1.0, -2.0, 0},  // a source moved
        {2.0, -2.0, 1},  // a conductance changed
        {2.0, 3.0, 0},
        {1.0, 3.0, 1},   // back to the first conductance: eliminated anew
    };
    ASSERT_TRUE(m.Resize(4));
    m.MergeLinks();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "g " << c.g << " I0 " << c.i0);
        const long before = m.GetFactorisations();
        m.Clear();
        m.StampConductance(c.g, t[1].get(), t[2].get());
        m.StampConductance(0.5, t[2].get(), t[3].get());
        m.StampConductance(0.25, t[3].get(), t[0].get());
        m.StampConductance(0.125, t[1].get(), t[0].get());
        m.StampTransfer(0.0, c.i0, t[0].get(), t[0].get(), t[0].get(), t[2].get());
        ASSERT_TRUE(m.Solve());
        EXPECT_EQ(m.GetFactorisations() - before, c.eliminations);
    }
}

// Chains (a ladder: each node joined to the next and to ground) take their
// own loops in the elimination and the substitution; a ladder with a
// side branch and sources along it, its sources moved round after round,
// on kept factors against fresh solves.
TEST(SolverKept, LaddersOnKeptFactorsEqualFreshSolvesBitForBit)
{
    for (const int count : {3, 12, 60}) {
        const auto nodes = static_cast<uint16_t>(count);
        SCOPED_TRACE(testing::Message() << nodes << " nodes");
        Net n;
        n.nodes = nodes;
        for (uint16_t i = 2; i < nodes; ++i) {
            const auto up = static_cast<uint16_t>(i - 1);
            n.elements.push_back({kConductance, up, i, up, i, 1e-3, 0.0});
        }
        for (uint16_t i = 1; i < nodes; ++i) n.elements.push_back({kTransfer, i, 0, i, 0, 1e-3 * i, -1e-4 * i});
        if (nodes > 6) {
            const auto far = static_cast<uint16_t>(nodes - 2);
            n.elements.push_back({kConductance, 2, far, 2, far, 0.5, 0.0});
        }
        CMatrix kept;
        for (int pass = 0; pass < 6; ++pass) {
            SCOPED_TRACE(testing::Message() << "pass " << pass);
            n.elements[(7 * pass) % n.elements.size()].y += 0.125;
            const std::vector<Round> plan = {kAsIs, kMovedI0, kAsIs};
            const long before = kept.GetFactorisations();
            const Outcome a = RunPass(kept, n, plan);
            EXPECT_EQ(kept.GetFactorisations() - before, pass == 0 ? 1 : 0);
            for (size_t r = 0; r < plan.size(); ++r) {
                CMatrix fresh;
                const Outcome b = RunPass(fresh, n, {plan[r]});
                EXPECT_TRUE(a.solved[r]);
                EXPECT_TRUE(SameBits(a.solution[r], b.solution[0]));
            }
        }
    }
}

// A changed coefficient eliminates again only the rows from the first one
// it changes: the rows above keep their factors.  Rounds that change a
// coefficient at the top, halfway down or at the foot of the matrix, a
// model flipping between two of them, sources moved and overflowing, on
// random networks and ladders, each against the same round solved alone
// on a fresh matrix, bit for bit.
TEST(SolverKept, RoundsEliminatedFromTheFirstChangedRowEqualFreshSolvesBitForBit)
{
    struct Case {
        const char* name;
        std::vector<Round> plan;
    };
    const Case cases[] = {
        {"halfway", {kAsIs, kHalfwayG, kAsIs, kHalfwayG}},
        {"foot", {kLastG, kAsIs, kLastG, kMovedI0}},
        {"top, then halfway", {kDoubledG, kHalfwayG, kLastG, kDoubledG}},
        {"overflowing", {kHalfwayG, kHugeI0, kLastG, kHugeI0}},
    };
    std::mt19937 rng(4242);
    std::vector<Net> nets;
    for (int i = 0; i < 60; ++i) nets.push_back(RandomNet(rng));
    for (const int count : {12, 60}) {
        Net n;
        n.nodes = static_cast<uint16_t>(count);
        for (uint16_t i = 1; i < n.nodes; ++i) n.elements.push_back({kTransfer, i, 0, i, 0, 1e-3 * i, -1e-4 * i});
        for (uint16_t i = 2; i < n.nodes; ++i) {
            const auto up = static_cast<uint16_t>(i - 1);
            n.elements.push_back({kConductance, up, i, up, i, 1e-3, 0.0});
        }
        nets.push_back(n);
    }
    long rounds = 0, partial = 0, solved = 0;
    for (const Case& c : cases) {
        for (size_t k = 0; k < nets.size(); ++k) {
            SCOPED_TRACE(testing::Message() << c.name << ", network " << k);
            Net n = nets[k];
            CMatrix kept;
            for (int pass = 0; pass < 4; ++pass) {
                if (pass > 0) n.elements[rng() % n.elements.size()].y += 0.125;
                const long before = kept.GetPartialFactorisations();
                const Outcome a = RunPass(kept, n, c.plan);
                partial += kept.GetPartialFactorisations() - before;
                for (size_t r = 0; r < c.plan.size(); ++r) {
                    CMatrix fresh;
                    const Outcome b = RunPass(fresh, n, {c.plan[r]});
                    EXPECT_EQ(a.solved[r], b.solved[0]) << "round " << r;
                    EXPECT_EQ(a.fault[r], b.fault[0]) << "round " << r;
                    EXPECT_TRUE(SameBits(a.solution[r], b.solution[0])) << "round " << r;
                    if (r + 1 == c.plan.size()) {
                        EXPECT_TRUE(SameBits(a.currents, b.currents));
                    }
                    ++rounds;
                    solved += a.solved[r] ? 1 : 0;
                }
            }
        }
    }
    // Most rounds solve, and a good share of them eliminate from a row
    // below the first.
    EXPECT_GT(solved, rounds / 2);
    EXPECT_GT(partial, rounds / 5);
}

// The coefficients one matrix keeps from round to round: a round that makes
// the last round's stamps with the same coefficients adds none of them
// again.  Rounds that repeat, move only sources (a stamp on a merged node
// included), change a coefficient at the top, halfway or at the foot, end
// short of the round before (its last stamp left out) or go on past it
// (one stamp more), in every order, on random networks and ladders: each
// against the same round solved alone on a fresh matrix, bit for bit, and
// the read-back after the last.  Rounds that change no coefficient make no
// elimination.
TEST(SolverKept, RoundsOnKeptCoefficientsEqualFreshSolvesBitForBit)
{
    const Round kinds[] = {kAsIs, kAsIs, kMovedI0, kLastLeftOut, kOneMore, kDoubledG, kHalfwayG, kLastG};
    std::mt19937 rng(1301);
    std::vector<Net> nets;
    for (int i = 0; i < 80; ++i) nets.push_back(RandomNet(rng));
    for (const int count : {12, 60}) {
        Net n;
        n.nodes = static_cast<uint16_t>(count);
        n.elements.push_back({kLink, 1, 0, 1, 0, 1.0, 5.0});
        for (uint16_t i = 2; i < n.nodes; ++i) {
            const auto up = static_cast<uint16_t>(i - 1);
            n.elements.push_back({kConductance, up, i, up, i, 1e-3, 0.0});
            n.elements.push_back({kTransfer, i, 0, i, 0, 1e-3, -1e-4 * i});
        }
        nets.push_back(n);
    }
    long rounds = 0, solved = 0, repeats = 0, repeatFactorisations = 0;
    for (size_t k = 0; k < nets.size(); ++k) {
        Net n = nets[k];
        CMatrix kept;
        for (int pass = 0; pass < 6; ++pass) {
            SCOPED_TRACE(testing::Message() << "network " << k << " pass " << pass);
            if (pass > 0) n.elements[rng() % n.elements.size()].y += 0.125;
            std::vector<Round> plan;
            for (int i = 0, count = 2 + static_cast<int>(rng() % 5); i < count; ++i) plan.push_back(kinds[rng() % 8]);
            const Outcome a = RunPass(kept, n, plan);
            ExpectRoundsAsFresh(a, n, plan);
            for (size_t r = 0; r < plan.size(); ++r) {
                ++rounds;
                solved += a.solved[r] ? 1 : 0;
            }
            // The same pass again, every round as the last: nothing to
            // eliminate.
            if (a.solved.back()) {
                const long before = kept.GetFactorisations();
                const Outcome again = RunPass(kept, n, {plan.back(), plan.back()});
                EXPECT_TRUE(SameBits(again.solution[1], a.solution.back()));
                repeatFactorisations += kept.GetFactorisations() - before;
                ++repeats;
            }
        }
    }
    EXPECT_GT(solved, rounds / 2);
    EXPECT_GT(repeats, 100);
    EXPECT_EQ(repeatFactorisations, 0);
}

namespace {

// Runs of recorded stamps (CMatrix::StampRun) as a design makes them: the
// stamps of a network cut into runs, each noting the stamps changed since
// the matrix last took it, and between runs a stamp made alone by some rounds and not
// by others (a part that stamps itself, so that the runs after it stand
// elsewhere on the tape).
struct RunNet {
    Net net;
    std::vector<std::vector<CPassStamp>> runs;
    std::vector<std::pair<size_t, size_t>> changed;
    std::vector<std::unique_ptr<CNodeTerminal>> terminals;
    // A stamp given a g that is not a number, made whole again at the next
    // change: (run, stamp, its g).
    struct Bad {
        size_t run = 0, stamp = 0;
        double g = 0.0;
    };
    std::vector<Bad> bad;
};

RunNet CutIntoRuns(std::mt19937& rng, const Net& net)
{
    RunNet r;
    r.net = net;
    for (const Element& e : net.elements) {
        if (e.kind == kLink) continue;
        if (r.runs.empty() || rng() % 4 == 0) {
            r.runs.emplace_back();
            r.changed.emplace_back(0, 0);
        }
        r.terminals.push_back(std::make_unique<CNodeTerminal>(e.c));
        CNodeTerminal* first = r.terminals.back().get();
        r.terminals.push_back(std::make_unique<CNodeTerminal>(e.d));
        r.runs.back().push_back({e.x, e.y, e.a, e.b, e.c, e.d, first, r.terminals.back().get()});
    }
    return r;
}

void NoteChanged(RunNet& r, size_t k, size_t i, bool wide)
{
    auto& [lo, hi] = r.changed[k];
    if (lo >= hi) lo = hi = i;
    lo = std::min(lo, wide ? 0 : i);
    hi = std::max(hi, i + 1);
}

// What changes in a run between rounds: nothing, a source, a conductance,
// a node or, now and then, a g that is not a number (bad input, for one
// change) of one of its stamps, noted as changed; `wide` notes the run's
// stamps from its first to the changed one.
void MendBad(RunNet& r)
{
    for (const RunNet::Bad& b : r.bad) {
        r.runs[b.run][b.stamp].g = b.g;
        NoteChanged(r, b.run, b.stamp, false);
    }
    r.bad.clear();
}

// Bad input fails every later round of its pass too, so within a pass
// (allowBad false) none is given.
void ChangeRun(std::mt19937& rng, RunNet& r, bool wide = false, bool allowBad = true)
{
    MendBad(r);
    if (r.runs.empty()) return;
    const size_t k = rng() % r.runs.size();
    const size_t i = rng() % r.runs[k].size();
    CPassStamp& s = r.runs[k][i];
    switch (rng() % 17) {
    case 0: case 1: case 2: case 3: s.i0 += 0.125; break;
    case 4: case 5: case 6: case 7: s.g *= 1.5; break;
    case 8: case 9: case 10: case 11: s.a = static_cast<uint16_t>(rng() % r.net.nodes); break;
    case 12:
        if (!allowBad) return;
        r.bad.push_back({k, i, s.g});
        s.g = std::numeric_limits<double>::quiet_NaN();
        break;
    case 13:
        // Bad input in a run that the round before took whole.
        if (!allowBad || !wide) return;
        r.bad.push_back({k, i, s.g});
        s.g = std::numeric_limits<double>::infinity();
        break;
    default: return;
    }
    NoteChanged(r, k, i, wide);
}

// One pass: links, merge, the rounds (each a bit string of the stamps
// made alone between runs), the read-back.
// With lastOneByOne the last round makes the runs' stamps one by one (as a
// design does once its plan is dropped within a pass); the read-back takes
// the runs as runs all the same.
Outcome RunRuns(CMatrix& m, RunNet& r, std::vector<CStampRun>& kept, const std::vector<uint32_t>& rounds,
                const std::function<void()>& between = {}, std::vector<RunNet>* made = nullptr,
                bool lastOneByOne = false)
{
    Outcome o;
    CNodeTerminal one(1 % r.net.nodes), zero(0);
    auto links = [&] {
        for (const Element& e : r.net.elements)
            if (e.kind == kLink) {
                CNodeTerminal a(e.a), b(e.b);
                m.AddIdealLink(e.x, e.y, &a, &b);
            }
    };
    auto stamps = [&](uint32_t alone, bool asRuns) {
        for (size_t k = 0; k < r.runs.size(); ++k) {
            if (alone >> (k % 32) & 1) m.StampConductance(0.25, &one, &zero);
            if (asRuns && m.GetPhase() == CMatrix::kBranchReadBack) {
                m.ReadBackRun(r.runs[k].data(), r.runs[k].size(), kept[k]);
            } else if (asRuns) {
                m.StampRun(r.runs[k].data(), r.runs[k].size(), kept[k], r.changed[k].first, r.changed[k].second);
                r.changed[k] = {0, 0};
            } else
                for (const CPassStamp& s : r.runs[k]) m.Stamp(s.g, s.i0, s.a, s.b, s.c, s.d, s.first, s.second);
        }
    };
    kept.resize(r.runs.size());
    for (auto& t : r.terminals) t->ClearCurrent();
    EXPECT_TRUE(m.Resize(r.net.nodes));
    links();
    m.MergeLinks();
    for (const uint32_t& alone : rounds) {
        if (between && &alone != &rounds.front()) between();
        if (made) {
            made->push_back({r.net, r.runs, r.changed, {}, {}});
        }
        m.Clear();
        stamps(alone, !(lastOneByOne && &alone == &rounds.back()));
        o.solved.push_back(m.Solve());
        o.fault.push_back(m.GetFault());
        o.solution.emplace_back(m.GetSolution(), m.GetSolution() + r.net.nodes);
        o.rhs.emplace_back();
        for (uint16_t k = 0; k < r.net.nodes; ++k) o.rhs.back().push_back(m.GetRhs(k));
    }
    // Read back whether solved or not, as the design does.
    m.BeginBranchReadBack();
    stamps(rounds.back(), true);
    m.BeginLinkReadBack();
    links();
    o.readBack = m.EndLinkReadBack();
    for (const auto& t : r.terminals) o.currents.push_back(t->GetCurrent());
    return o;
}

}  // namespace

// Kept runs: a run whose stamps are those of the last round passes their
// entries over, and makes only the stamps it names as changed; while the
// round keeps the last round's sums it adds nothing to the right-hand side
// but the additions that moved, whose rows are summed again.  Rounds in which runs stay as they were,
// change a source, a conductance or a node (named narrowly or from the
// run's first stamp; between passes and within one), and stand elsewhere on
// the tape (a stamp made alone before them comes and goes), on random
// networks with merged nodes: each round against the same stamps made one
// by one on a fresh matrix, and against runs not kept, bit for bit: the
// solution, the read-back and the right-hand side of every node.
TEST(SolverKept, KeptRunsEqualStampsMadeOneByOneBitForBit)
{
    struct Case {
        const char* name;
        uint32_t aloneEvery;  // 0: no stamp alone; else one before every such run in some rounds
        int changesBetweenRounds;
        bool lastOneByOne;
    };
    const Case cases[] = {
        {"same runs", 0, 0, false},
        {"runs that change", 0, 1, false},
        {"runs elsewhere on the tape", 3, 0, false},
        {"both", 2, 2, false},
        {"runs that change, the last round made one by one", 0, 2, true},
    };
    long rounds = 0, solved = 0;
    for (const Case& c : cases) {
        std::mt19937 rng(515);
        for (int k = 0; k < 60; ++k) {
            SCOPED_TRACE(testing::Message() << c.name << ", network " << k);
            RunNet r = CutIntoRuns(rng, RandomNet(rng));
            CMatrix kept, plain;
            plain.SetRunsKept(false);
            std::vector<CStampRun> keptRuns, plainRuns;
            for (int pass = 0; pass < 5; ++pass) {
                std::vector<uint32_t> plan;
                for (int i = 0, count = 1 + static_cast<int>(rng() % 4); i < count; ++i)
                    plan.push_back(c.aloneEvery && rng() % 2 ? static_cast<uint32_t>(rng()) : 0u);
                // The changes fall between passes and, as a model switches,
                // between the rounds of one: each round is checked alone.
                for (size_t i = 0; i < plan.size(); ++i) {
                    SCOPED_TRACE(testing::Message() << "pass " << pass << " round " << i);
                    for (int j = 0; j < c.changesBetweenRounds; ++j) ChangeRun(rng, r, j == 1);
                    // A round made one by one follows one made as runs, so
                    // that the read-back finds runs kept in an older round.
                    std::vector<uint32_t> pass1(c.lastOneByOne ? 2 : 1, plan[i]);
                    if (c.lastOneByOne) MendBad(r);
                    const Outcome a = RunRuns(
                        kept, r, keptRuns, pass1, [&] { ChangeRun(rng, r, true); }, nullptr, c.lastOneByOne);
                    const Outcome p = RunRuns(plain, r, plainRuns, pass1);
                    CMatrix fresh;
                    std::vector<CStampRun> freshRuns;
                    const Outcome f = RunRuns(fresh, r, freshRuns, pass1);
                    for (const Outcome* b : {&p, &f}) {
                        EXPECT_EQ(a.solved.back(), b->solved.back());
                        EXPECT_EQ(a.fault.back(), b->fault.back());
                        EXPECT_TRUE(SameBits(a.solution.back(), b->solution.back()));
                        EXPECT_TRUE(SameBits(a.rhs.back(), b->rhs.back()));
                        EXPECT_TRUE(SameBits(a.currents, b->currents));
                    }
                    ++rounds;
                    solved += a.solved.back() ? 1 : 0;
                }
                // Rounds of one pass on the kept matrix with the changes
                // between them, each against its stamps made one by one on
                // a fresh matrix.
                std::vector<RunNet> made;
                MendBad(r);
                const Outcome a = RunRuns(
                    kept, r, keptRuns, plan,
                    [&] {
                        for (int j = 0; j < c.changesBetweenRounds; ++j) ChangeRun(rng, r, j == 1, false);
                    },
                    &made, c.lastOneByOne);
                for (size_t i = 0; i < plan.size(); ++i) {
                    CMatrix fresh;
                    std::vector<CStampRun> freshRuns;
                    // The same terminals: the read-back of the last round
                    // is compared too.
                    made[i].terminals.swap(r.terminals);
                    const Outcome f = RunRuns(fresh, made[i], freshRuns, {plan[i]});
                    made[i].terminals.swap(r.terminals);
                    EXPECT_EQ(a.fault[i], f.fault[0]) << "round " << i;
                    EXPECT_TRUE(SameBits(a.solution[i], f.solution[0])) << "round " << i;
                    EXPECT_TRUE(SameBits(a.rhs[i], f.rhs[0])) << "round " << i;
                    if (i + 1 == plan.size()) {
                        EXPECT_TRUE(SameBits(a.currents, f.currents));
                    }
                }
            }
        }
    }
    EXPECT_GT(solved, rounds / 2);
}
