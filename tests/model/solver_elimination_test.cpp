// The fast elimination against the plain dense one, bit for bit, on random
// networks with merged nodes, floating nodes, unsymmetric transfers and
// stamps that appear only in later rounds, on sparse networks of up to a
// thousand nodes with long strings of parts, and on RC ladders.
#include "solver_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace {

struct StampRecord {
    double g, i0;
    uint16_t a, b, c, d;
    int round;  // first round in which the stamp is made
};

struct RandomNet {
    uint16_t n = 0;
    std::vector<StampRecord> stamps;
    std::vector<std::unique_ptr<CNodeTerminal>> terms;
    struct LinkRecord {
        double ratio, offset;
        CNodeTerminal *a, *b;
    };
    std::vector<LinkRecord> links;
};

RandomNet MakeNet(uint32_t seed)
{
    std::mt19937 rng(seed);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    RandomNet net;
    net.n = static_cast<uint16_t>(2 + rng() % 60);
    auto node = [&] { return static_cast<uint16_t>(rng() % net.n); };
    const int elements = 1 + static_cast<int>(rng() % (3u * net.n));
    for (int e = 0; e < elements; ++e) {
        StampRecord s{};
        s.round = rng() % 5 == 0 ? 1 : 0;
        switch (rng() % 4) {
        case 0:
        case 1:  // conductance, sometimes 0, sometimes huge
            s.a = s.c = node();
            s.b = s.d = node();
            s.g = rng() % 10 == 0 ? 0.0 : std::pow(10.0, uni(-6, 6));
            break;
        case 2:  // transfer (unsymmetric)
            s.a = node(), s.b = node(), s.c = node(), s.d = node();
            s.g = uni(-1, 1);
            s.i0 = uni(-1, 1);
            break;
        default:  // current source
            s.a = s.b = 0;
            s.c = node(), s.d = node();
            s.i0 = uni(-0.1, 0.1);
            break;
        }
        net.stamps.push_back(s);
    }
    const int links = static_cast<int>(rng() % (net.n / 2 + 1));
    for (int l = 0; l < links; ++l) {
        net.terms.push_back(std::make_unique<CNodeTerminal>(node()));
        CNodeTerminal* a = net.terms.back().get();
        net.terms.push_back(std::make_unique<CNodeTerminal>(node()));
        CNodeTerminal* b = net.terms.back().get();
        double ratio = rng() % 3 == 0 ? uni(0.2, 3.0) : 1.0;
        double offset = rng() % 2 ? uni(-5, 5) : 0.0;
        net.links.push_back({ratio, offset, a, b});
    }
    return net;
}

void StampRound(CMatrix& m, const RandomNet& net, int round)
{
    for (const auto& s : net.stamps)
        if (s.round <= round) m.Stamp(s.g, s.i0, s.a, s.b, s.c, s.d, nullptr, nullptr);
}

void ExpectSameBits(const CMatrix& m, const std::vector<double>& reference, uint32_t seed, int round)
{
    ASSERT_EQ(reference.size(), m.GetSize());
    EXPECT_EQ(std::memcmp(reference.data(), m.GetSolution(), reference.size() * sizeof(double)), 0)
        << "seed " << seed << " round " << round;
}

}  // namespace

TEST(SolverElimination, FastPathMatchesDenseBitForBit)
{
    int compared = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        RandomNet net = MakeNet(seed);
        CMatrix m;
        ASSERT_TRUE(m.Resize(net.n));
        for (const auto& l : net.links) m.AddIdealLink(l.ratio, l.offset, l.a, l.b);
        m.MergeLinks();
        for (int round = 0; round < 3; ++round) {
            // Odd seeds solve the fast way first, so that new positions reach
            // the fast path through its queue rather than a finished structure.
            const bool fastFirst = seed % 2 == 1;
            bool firstOk, secondOk;
            m.Clear();
            StampRound(m, net, round);
            firstOk = fastFirst ? m.Solve() : m.SolveReference();
            std::vector<double> first(m.GetSolution(), m.GetSolution() + net.n);
            m.Clear();
            StampRound(m, net, round);
            secondOk = fastFirst ? m.SolveReference() : m.Solve();
            ASSERT_EQ(firstOk, secondOk) << "seed " << seed;
            if (!secondOk) continue;
            ExpectSameBits(m, first, seed, round);
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST(SolverElimination, StructureIsLearntOnceAndReused)
{
    // A ladder: after the first round no stamp misses its slot and the store
    // holds the tridiagonal band only.
    const uint16_t n = 200;
    CMatrix m;
    ASSERT_TRUE(m.Resize(n));
    m.MergeLinks();
    for (int round = 0; round < 3; ++round) {
        m.Clear();
        for (uint16_t i = 1; i < n; ++i) {
            m.StampConductanceNodes(1.0, i, static_cast<uint16_t>(i - 1));
            m.StampConductanceNodes(0.5, i, 0);
        }
        m.StampTransferToNodes(0.0, 1.0, nullptr, nullptr, 0, 1);
        ASSERT_TRUE(m.Solve());
    }
    EXPECT_EQ(m.GetStoredCount(), static_cast<size_t>(3 * (n - 1) - 2));
}

namespace {

// Solves the present stamps both ways (fast first on odd rounds, so that new
// positions reach the fast path through its queue) and compares the bits.
// Returns false when the network could not be solved (both must agree).
bool SolveBothWays(CMatrix& m, const std::function<void()>& stamp, int round, const std::string& what)
{
    SCOPED_TRACE(what);
    m.Clear();
    stamp();
    const bool fastFirst = round % 2 == 1;
    const bool firstOk = fastFirst ? m.Solve() : m.SolveReference();
    std::vector<double> first(m.GetSolution(), m.GetSolution() + m.GetSize());
    m.Clear();
    stamp();
    const bool secondOk = fastFirst ? m.SolveReference() : m.Solve();
    EXPECT_EQ(firstOk, secondOk) << what;
    if (firstOk && secondOk) ExpectSameBits(m, first, 0, round);
    return firstOk && secondOk;
}

// A sparse network as parts make it: strings of resistors in series (the
// elimination walks them as chains), rungs to ground, a few cross links,
// unsymmetric transfers, sources, and clusters where many parts meet.
struct SparseNet {
    uint16_t n = 0;
    std::vector<StampRecord> stamps;
    std::vector<std::array<uint16_t, 2>> links;  // ideal links: pairs of nodes
};

SparseNet MakeSparseNet(uint32_t seed)
{
    std::mt19937 rng(seed);
    auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    SparseNet net;
    net.n = static_cast<uint16_t>(50 + rng() % 900);
    auto node = [&] { return static_cast<uint16_t>(rng() % net.n); };
    auto conductance = [&](uint16_t a, uint16_t b) {
        StampRecord s{};
        s.a = s.c = a;
        s.b = s.d = b;
        // Sometimes 0 (a switch that is open), sometimes negative (a
        // companion of a negative resistance), so that pivots change sign.
        const int kind = static_cast<int>(rng() % 20);
        s.g = kind == 0 ? 0.0 : kind == 1 ? -uni(1e-4, 1e-2) : std::pow(10.0, uni(-6, 3));
        s.round = rng() % 10 == 0 ? 1 : 0;
        net.stamps.push_back(s);
    };
    for (uint16_t i = 1; i < net.n; ++i) {
        if (rng() % 8 != 0) conductance(static_cast<uint16_t>(i - 1), i);  // the string goes on
        if (rng() % 3 == 0) conductance(i, 0);
        if (rng() % 25 == 0) conductance(i, node());
        if (rng() % 30 == 0) {
            StampRecord s{};
            s.a = node(), s.b = node(), s.c = i, s.d = node();
            s.g = uni(-1, 1);
            s.i0 = uni(-1e-3, 1e-3);
            net.stamps.push_back(s);
        }
        if (rng() % 4 == 0) {
            StampRecord s{};
            s.c = i;
            s.d = rng() % 2 ? uint16_t{0} : node();
            // A current of exactly 0 leaves right-hand sides at 0, which a
            // negative pivot turns into -0.
            s.i0 = rng() % 3 == 0 ? 0.0 : uni(-0.1, 0.1);
            net.stamps.push_back(s);
        }
    }
    for (int cluster = static_cast<int>(rng() % 3); cluster > 0; --cluster) {
        const uint16_t hub = node();
        for (int k = 0; k < 12; ++k) conductance(hub, node());
    }
    for (int l = static_cast<int>(rng() % 6); l > 0; --l) net.links.push_back({node(), node()});
    return net;
}

}  // namespace

TEST(SolverElimination, SparseNetworksMatchDenseBitForBit)
{
    int solved = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SparseNet net = MakeSparseNet(seed);
        std::vector<std::unique_ptr<CNodeTerminal>> terms;
        for (const auto& l : net.links) {
            terms.push_back(std::make_unique<CNodeTerminal>(l[0]));
            terms.push_back(std::make_unique<CNodeTerminal>(l[1]));
        }
        CMatrix m;
        // Two passes: the same links with other offsets keep the set of
        // unmerged nodes, so the second pass stamps through what the first
        // one learnt.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(m.Resize(net.n));
            for (size_t l = 0; l < net.links.size(); ++l)
                m.AddIdealLink(1.0, 0.5 * static_cast<double>(l + 1) * (pass + 1), terms[2 * l].get(),
                               terms[2 * l + 1].get());
            m.MergeLinks();
            for (int round = 0; round < 2; ++round) {
                auto stamp = [&] {
                    for (const auto& s : net.stamps)
                        if (s.round <= round) m.Stamp(s.g * (1 + pass), s.i0, s.a, s.b, s.c, s.d, nullptr, nullptr);
                };
                const std::string what = "seed " + std::to_string(seed) + " pass " + std::to_string(pass) +
                                         " round " + std::to_string(round);
                if (SolveBothWays(m, stamp, round, what)) ++solved;
            }
        }
    }
    EXPECT_GT(solved, 120);
}

TEST(SolverElimination, LaddersOfAThousandNodesMatchDenseBitForBit)
{
    // The RC ladder of the benchmark (a cell on node 1, 1 kOhm links, 1 uF
    // companions to ground) and the same ladder with a broken rung, a rung
    // merged by a wire and a floating end.
    struct Case {
        const char* name;
        uint16_t n;
        uint16_t openLink;     // link i-1..i left out (0: none)
        uint16_t wiredNode;    // node wired to the next one (0: none)
        bool floatingEnd;      // the last node has no rung to ground
    };
    const Case cases[] = {
        {"plain", 1000, 0, 0, false},
        {"hundred", 100, 0, 0, false},
        {"open link", 1000, 500, 0, false},
        {"wired rung", 1000, 0, 700, false},
        {"floating end", 1000, 0, 0, true},
    };
    for (const Case& k : cases) {
        std::vector<std::unique_ptr<CNodeTerminal>> t;
        for (uint16_t i = 0; i < k.n; ++i) t.push_back(std::make_unique<CNodeTerminal>(i));
        CMatrix m;
        ASSERT_TRUE(m.Resize(k.n));
        auto links = [&] {
            m.AddVoltageSource(5.0, t[1].get(), t[0].get());
            if (k.wiredNode) m.AddLink(t[k.wiredNode].get(), t[k.wiredNode + 1u].get());
        };
        links();
        m.MergeLinks();
        for (int round = 0; round < 3; ++round) {
            auto stamp = [&] {
                links();
                for (uint16_t i = 2; i < k.n; ++i) {
                    if (i != k.openLink) m.StampConductance(1e-3, t[i - 1u].get(), t[i].get());
                    if (k.floatingEnd && i + 1 == k.n) continue;
                    m.StampTransfer(1e-3, -1e-4 * i * (round + 1), t[i].get(), t[0].get(), t[i].get(), t[0].get());
                }
            };
            EXPECT_TRUE(SolveBothWays(m, stamp, round, k.name)) << k.name;
        }
        // Kirchhoff's current law at every node but the cell's (a wired pair
        // counts as one node), from the last round's elements.
        std::vector<double> out(k.n, 0.0);
        for (uint16_t i = 2; i < k.n; ++i) {
            if (i != k.openLink) {
                const double current = 1e-3 * (m.GetValue(i - 1u) - m.GetValue(i));
                out[i - 1u] += current;
                out[i] -= current;
            }
            if (!(k.floatingEnd && i + 1 == k.n)) out[i] += 1e-3 * m.GetValue(i) - 1e-4 * i * 3;
        }
        if (k.wiredNode) {
            out[k.wiredNode] += out[k.wiredNode + 1u];
            out[k.wiredNode + 1u] = 0.0;
        }
        for (uint16_t i = 2; i < k.n; ++i) EXPECT_NEAR(out[i], 0.0, 1e-9) << k.name << " node " << i;
        EXPECT_DOUBLE_EQ(m.GetValue(1), 5.0) << k.name;
    }
}

TEST(SolverElimination, ZeroRightHandSideOverNegativePivot)
{
    // Node 1 has a negative conductance to ground and no current, so its
    // scaled right-hand side is 0 / negative = -0; node 2 further on, with no
    // coupling to node 1, drives a negative value back.  The dense back
    // substitution subtracts 0 * w from node 1 where the sparse one has no
    // entry; both must give the same signed zero.
    for (double current : {1.0, -1.0}) {
        CMatrix m;
        ASSERT_TRUE(m.Resize(4));
        m.MergeLinks();
        auto stamp = [&] {
            m.StampConductanceNodes(-2.0, 1, 0);
            m.StampConductanceNodes(1.0, 2, 0);
            m.StampConductanceNodes(1.0, 3, 2);
            m.StampTransferToNodes(0.0, current, nullptr, nullptr, 3, 0);
        };
        for (int round = 0; round < 2; ++round) SolveBothWays(m, stamp, round, "current " + std::to_string(current));
        EXPECT_EQ(m.GetValue(1), 0.0);
    }
}
