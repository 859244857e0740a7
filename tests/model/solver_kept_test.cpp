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

struct Outcome {
    bool solved[2] = {false, false};
    CMatrix::Fault fault[2] = {CMatrix::Fault::kNone, CMatrix::Fault::kNone};
    std::vector<double> solution[2];
    bool readBack = false;
    int mismatches = 0;
    std::vector<double> currents;
};

// A pass as the design runs it: links, merge, two solves (the second with
// the first stamp's value doubled), read-back.
Outcome RunPass(CMatrix& m, const Net& net)
{
    std::vector<std::unique_ptr<CNodeTerminal>> t;
    for (const Element& e : net.elements)
        for (uint16_t n : {e.a, e.b, e.c, e.d}) t.push_back(std::make_unique<CNodeTerminal>(n));
    int round = 0;
    auto declare = [&] {
        bool first = true;
        for (size_t i = 0; i < net.elements.size(); ++i) {
            const Element& e = net.elements[i];
            CNodeTerminal *a = t[4 * i].get(), *b = t[4 * i + 1].get(), *c = t[4 * i + 2].get(),
                          *d = t[4 * i + 3].get();
            double g = e.x;
            if (e.kind != kLink && first) {
                first = false;
                if (round == 1) g *= 2.0;
            }
            if (e.kind == kLink) m.AddIdealLink(e.x, e.y, a, b);
            else if (e.kind == kConductance) m.StampConductance(g, a, b);
            else m.StampTransfer(g, e.y, a, b, c, d);
        }
    };
    Outcome o;
    EXPECT_TRUE(m.Resize(net.nodes));
    declare();
    m.MergeLinks();
    for (round = 0; round < 2; ++round) {
        m.Clear();
        declare();
        o.solved[round] = m.Solve();
        o.fault[round] = m.GetFault();
        o.solution[round].assign(m.GetSolution(), m.GetSolution() + net.nodes);
    }
    round = 1;
    if (o.solved[1]) {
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
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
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
            for (int r = 0; r < 2; ++r) {
                EXPECT_EQ(a.solved[r], b.solved[r]);
                EXPECT_EQ(a.fault[r], b.fault[r]);
                EXPECT_TRUE(SameBits(a.solution[r], b.solution[r]));
            }
            EXPECT_EQ(a.readBack, b.readBack);
            EXPECT_EQ(a.mismatches, b.mismatches);
            EXPECT_TRUE(SameBits(a.currents, b.currents));
            solved += a.solved[1];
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
