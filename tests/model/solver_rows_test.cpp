// A solve remakes only the rows whose inputs changed: the forward and back
// substitutions pass over rows none of whose inputs moved bit for bit, and
// a changed coefficient makes again only the factor rows that take an
// update from it.  Every round must equal, bit for bit, the same round on
// a matrix that substitutes over every row (the reference) with the same
// history, and the round solved alone on a fresh matrix; faults included.
#include "model/solver/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// A conductance g between a and b with a current I0 out of a into b; or,
// as a cell, value(a) = value(b) + I0 (a node held by a link).
struct Element {
    uint16_t a, b;
    double g, i0;
    bool cell = false;
};

// Blocks of nodes that do not couple (the boards of a design side by
// side), or one block.
struct Net {
    uint16_t nodes = 1;
    std::vector<Element> elements;
    std::vector<size_t> blockFirst;  // the first element of every block
};

const double kValues[] = {1e-3, 0.5, 2.0, 1.0 / 3.0, 10.0, 0.0};

// A block's cell holds its first node to node 0, or with `floating` to
// its last node, whose value the solves move (the root of the held node).
void AddBlock(std::mt19937& rng, Net& net, uint16_t size, bool withCell, bool floating = false)
{
    const auto base = net.nodes;
    net.nodes = static_cast<uint16_t>(net.nodes + size);
    net.blockFirst.push_back(net.elements.size());
    auto any = [&] { return static_cast<uint16_t>(base + rng() % size); };
    for (uint16_t i = 0; i < size; ++i)
        net.elements.push_back({static_cast<uint16_t>(base + i), 0, 1e-2 * (i + 1), 1e-3 * static_cast<int>(rng() % 9)});
    const int count = static_cast<int>(1 + rng() % (3 * size));
    for (int i = 0; i < count; ++i) {
        const uint16_t a = any();
        net.elements.push_back({a, rng() % 4 ? any() : uint16_t{0}, kValues[rng() % 6], 1e-3 * static_cast<int>(rng() % 21) - 1e-2});
    }
    if (withCell) net.elements.push_back({base, floating ? static_cast<uint16_t>(base + size - 1) : uint16_t{0}, 0.0, 9.0, true});
}

Net Boards(std::mt19937& rng)
{
    Net net;
    const int blocks = 2 + static_cast<int>(rng() % 5);
    for (int i = 0; i < blocks; ++i) AddBlock(rng, net, static_cast<uint16_t>(2 + rng() % 10), rng() % 3 == 0);
    return net;
}

// Boards whose cells float: the nodes they hold stand on nodes that the
// solves move, some boards with two cells on one root.
Net FloatingBoards(std::mt19937& rng)
{
    Net net;
    const int blocks = 2 + static_cast<int>(rng() % 4);
    for (int i = 0; i < blocks; ++i) {
        AddBlock(rng, net, static_cast<uint16_t>(3 + rng() % 8), true, rng() % 4 != 0);
        if (rng() % 2) net.elements.push_back({static_cast<uint16_t>(net.nodes - 2), static_cast<uint16_t>(net.nodes - 1), 0.0, 1.5, true});
    }
    return net;
}

Net Ladder(uint16_t count)
{
    Net net;
    net.nodes = count;
    net.blockFirst.push_back(0);
    for (uint16_t i = 1; i < count; ++i) net.elements.push_back({i, 0, 1e-3 * i, -1e-4 * i});
    for (uint16_t i = 2; i < count; ++i) net.elements.push_back({static_cast<uint16_t>(i - 1), i, 1e-3, 0.0});
    return net;
}

// What a round changes against the network as it stands: nothing, one
// source, a coefficient in the first block, a middle one or the last one
// (at the top, halfway or at the foot of the matrix), a source so large
// that a right-hand side overflows, or a source moved whose right-hand
// side is looked at before the solve (GetRhs sums the moved rows there,
// not the solve).
enum Round { kAsIs, kSource, kTop, kMiddle, kFoot, kHuge, kLooked };

struct Stamped {
    bool solved;
    CMatrix::Fault fault;
    std::vector<double> solution;
    std::vector<bool> moved;  // the nodes the solve marked moved
};

class Pass {
public:
    Pass(CMatrix& m, const Net& net) : m_(m), net_(net)
    {
        for (const Element& e : net.elements) {
            terms_.push_back(std::make_unique<CNodeTerminal>(e.a));
            terms_.push_back(std::make_unique<CNodeTerminal>(e.b));
        }
        EXPECT_TRUE(m_.Resize(net.nodes));
        Declare(kAsIs, true);
        m_.MergeLinks();
    }
    Stamped Solve(Round r)
    {
        m_.Clear();
        Declare(r, false);
        if (r == kLooked) {
            const uint16_t node = net_.elements[net_.blockFirst[net_.blockFirst.size() / 2]].a;
            EXPECT_TRUE(std::isfinite(m_.GetRhs(node)));
        }
        Stamped s;
        s.solved = m_.Solve();
        s.fault = m_.GetFault();
        s.solution.assign(m_.GetSolution(), m_.GetSolution() + net_.nodes);
        const uint64_t* moved = m_.GetMovedNodes();
        for (uint16_t n = 0; n < net_.nodes; ++n) s.moved.push_back((moved[n >> 6] >> (n & 63)) & 1);
        return s;
    }

private:
    void Declare(Round r, bool links)
    {
        const size_t n = net_.elements.size();
        const size_t middle = net_.blockFirst[net_.blockFirst.size() / 2];
        size_t foot = 0;
        for (size_t i = 0; i < n; ++i)
            if (!net_.elements[i].cell) foot = i;
        for (size_t i = 0; i < n; ++i) {
            const Element& e = net_.elements[i];
            CNodeTerminal *a = terms_[2 * i].get(), *b = terms_[2 * i + 1].get();
            if (e.cell) {
                if (links) m_.AddVoltageSource(e.i0, a, b);
                continue;
            }
            double g = e.g, i0 = e.i0;
            if ((r == kTop && i == 0) || (r == kMiddle && i == middle) || (r == kFoot && i == foot)) g = 2.0 * g + 0.25;
            if ((r == kSource || r == kLooked) && i == middle) i0 += 0.125;
            if (r == kHuge && i == middle) i0 = 1.5e308;
            m_.StampTransfer(g, i0, a, b, a, b);
        }
    }
    CMatrix& m_;
    const Net& net_;
    std::vector<std::unique_ptr<CNodeTerminal>> terms_;
};

bool SameBits(const std::vector<double>& x, const std::vector<double>& y)
{
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

struct Reach {
    long rounds = 0, solved = 0, failed = 0;
    long unmarked = 0;  // node values a solve marked as standing
};

// Passes of the given rounds on one matrix that remakes only what changed
// and one that remakes every row; each round against the other and
// against a fresh matrix, bit for bit.  Between passes a source moves in a
// random element.  The values stand from one solve to the next, across
// passes too, and a node the fast matrix does not mark moved holds the
// value the reference's last solve gave it (0 before any).
void ExpectAsReference(Net net, const std::vector<std::vector<Round>>& passes, Reach& reach, std::mt19937& rng)
{
    CMatrix fast, reference;
    reference.SetSolveChangesOnly(false);
    std::vector<double> before(net.nodes, 0.0);
    for (size_t p = 0; p < passes.size(); ++p) {
        if (p > 0) net.elements[rng() % net.elements.size()].i0 += 0.0625;
        Pass f(fast, net), r(reference, net);
        for (size_t k = 0; k < passes[p].size(); ++k) {
            SCOPED_TRACE(testing::Message() << "pass " << p << " round " << k);
            const Round round = passes[p][k];
            const Stamped a = f.Solve(round), b = r.Solve(round);
            CMatrix alone;
            const Stamped c = Pass(alone, net).Solve(round);
            EXPECT_EQ(a.solved, b.solved);
            EXPECT_EQ(a.solved, c.solved);
            EXPECT_EQ(a.fault, b.fault);
            EXPECT_EQ(a.fault, c.fault);
            EXPECT_TRUE(SameBits(a.solution, b.solution));
            EXPECT_TRUE(SameBits(a.solution, c.solution));
            for (uint16_t n = 0; n < net.nodes; ++n) {
                if (a.moved[n]) continue;
                ++reach.unmarked;
                EXPECT_TRUE(SameBits({a.solution[n]}, {before[n]})) << "node " << n << " changed unmarked";
            }
            before = b.solution;
            ++reach.rounds;
            reach.solved += a.solved ? 1 : 0;
            reach.failed += a.fault == CMatrix::Fault::kNotFinite ? 1 : 0;
        }
    }
}

}  // namespace

// Round plans: sources alone, a coefficient at the top, halfway or at the
// foot and back, flipping between two of them, repeated solves of one
// round, overflowing right-hand sides and the rounds after them.
TEST(SolverRows, RoundsRemakingOnlyWhatChangedEqualTheReferenceBitForBit)
{
    struct Case {
        const char* name;
        std::vector<Round> plan;
    };
    const Case cases[] = {
        {"sources", {kAsIs, kSource, kSource, kAsIs}},
        {"looked", {kAsIs, kLooked, kAsIs, kLooked, kSource}},
        {"repeated", {kAsIs, kAsIs, kAsIs}},
        {"top", {kAsIs, kTop, kAsIs, kTop, kTop}},
        {"middle", {kMiddle, kAsIs, kSource, kMiddle}},
        {"foot", {kFoot, kAsIs, kFoot, kSource}},
        {"flipping", {kTop, kFoot, kMiddle, kTop, kMiddle, kFoot}},
        {"overflowing", {kMiddle, kHuge, kMiddle, kHuge, kAsIs, kAsIs}},
    };
    std::mt19937 rng(9001);
    std::vector<Net> nets;
    for (int i = 0; i < 50; ++i) nets.push_back(Boards(rng));
    for (const uint16_t count : {3, 12, 60}) nets.push_back(Ladder(count));
    std::mt19937 floating(4242);
    for (int i = 0; i < 20; ++i) nets.push_back(FloatingBoards(floating));
    Reach reach;
    for (const Case& c : cases)
        for (size_t k = 0; k < nets.size(); ++k) {
            SCOPED_TRACE(testing::Message() << c.name << ", network " << k);
            ExpectAsReference(nets[k], {c.plan, c.plan, c.plan}, reach, rng);
        }
    // The cases reach what they are for: most rounds solve, some overflow.
    EXPECT_GT(reach.solved, reach.rounds * 3 / 4);
    EXPECT_GT(reach.failed, 50);
    EXPECT_GT(reach.unmarked, reach.rounds);
}

// Plans drawn at random, on boards and ladders.
TEST(SolverRows, RandomRoundsEqualTheReferenceBitForBit)
{
    const Round kinds[] = {kAsIs, kAsIs, kSource, kSource, kTop, kMiddle, kFoot, kHuge, kLooked};
    std::mt19937 rng(31337);
    Reach reach;
    for (int k = 0; k < 120; ++k) {
        SCOPED_TRACE(testing::Message() << "network " << k);
        const Net net = k % 10 == 9 ? Ladder(static_cast<uint16_t>(4 + rng() % 40)) : Boards(rng);
        std::vector<std::vector<Round>> passes(4);
        for (auto& plan : passes)
            for (int i = 0, count = 1 + static_cast<int>(rng() % 6); i < count; ++i) plan.push_back(kinds[rng() % 9]);
        ExpectAsReference(net, passes, reach, rng);
    }
    EXPECT_GT(reach.solved, reach.rounds * 3 / 4);
}
