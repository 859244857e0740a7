// Every component class keeps the promises the pass relies on when the
// design stamps for it: a part that says it declares no links declares
// none, and a part that writes down its stamps for the pass writes exactly
// the stamps it makes (the same coefficients and right-hand side to the
// last bit) and offers no step limit, unless its record follows its
// models: then, after every switch of a model it offered, it writes as many
// stamps as before and again exactly those it makes, and says whether its
// models are still those of its record.  A kept record's links are the
// links the part declares, and a pass record that follows its part's state
// holds right after it is made.
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/pass_links.h"
#include "model/components/pass_stamps.h"
#include "model/text_qtapp.h"
#include "part_by_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string> ComponentClasses()
{
    std::set<std::string> names;
    for (const CRuntimeClass* rc : CRuntimeClass::AllClasses())
        if (rc->IsDerivedFrom("CComponent") && !rc->IsNamed("CComponent") && !rc->IsNamed("CMechComp"))
            names.insert(rc->m_lpszClassName);
    return names;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The coefficients and right-hand side after one phase-1 round, the links
// declared by `links` in the link round before it.
struct Stamped {
    std::vector<double> coefficients;
    std::vector<double> rhs;
};

template <class LinkFn, class StampFn>
Stamped StampRound(uint16_t n, LinkFn links, StampFn stamp)
{
    CMatrix m;
    EXPECT_TRUE(m.Resize(n));
    links(m);
    m.MergeLinks();
    m.Clear();
    stamp(m);
    Stamped s;
    for (uint16_t k = 0; k < n; ++k) {
        s.rhs.push_back(m.GetRhs(k));
        for (uint16_t j = 0; j < n; ++j) s.coefficients.push_back(m.GetCoefficient(k, j));
    }
    return s;
}

TEST(PassRecord, EveryClassStampsWhatItRecordsAndLinksOnlyWhenItSaysSo)
{
    EnsureTextGuiApp();
    int recorded = 0, linkFree = 0, following = 0, switchedClasses = 0, switched = 0, moved = 0;
    int linksRecorded = 0, followingState = 0;
    for (const std::string& name : ComponentClasses()) {
        SCOPED_TRACE(name);
        auto d = std::make_unique<CCircuit>();
        d->SetPageRect(0, 0, 4000, 4000);
        // A cell standing apart takes the reference node, so that every
        // terminal of the part has a node of its own.
        ASSERT_NE(AddPartByName(*d, "CBattery", 2000, 2000), nullptr);
        CComponent* p = AddPartByName(*d, name.c_str(), 400, 400);
        if (!p) continue;
        d->ResetRun(0);
        d->SetUpdateRate(1000.0);
        // A few passes, so that companions and latches hold a state.
        for (int i = 0; i < 3; ++i) d->RunSolverPass();
        const uint16_t n = d->GetNodeCount();
        if (n == 0 || p->IsBroken()) continue;

        p->PrepareStep();
        if (!p->DeclaresLinks()) {
            ++linkFree;
            CMatrix m;
            ASSERT_TRUE(m.Resize(n));
            p->Stamp(&m);
            EXPECT_TRUE(m.GetLinks().empty());
        }
        CPassStamps record;
        if (p->RecordPassStamps(record)) {
            ++recorded;
            for (int t = 0; t < p->GetTerminalCount(); ++t) EXPECT_NE(p->GetTerminal(t)->GetNode(), 0) << t;
            // The design replays the record in the matrix rounds and asks
            // the part itself for its links, if it declares any.
            const bool links = p->DeclaresLinks();
            auto sameRound = [&](const CPassStamps& r) {
                const Stamped own = StampRound(n, [&](CMatrix& m) { p->Stamp(&m); }, [&](CMatrix& m) { p->Stamp(&m); });
                const Stamped replay = StampRound(
                    n, [&](CMatrix& m) { if (links) p->Stamp(&m); },
                    [&](CMatrix& m) { r.StampRange(m, 0, r.Size()); });
                ASSERT_EQ(own.coefficients.size(), replay.coefficients.size());
                for (size_t i = 0; i < own.coefficients.size(); ++i)
                    EXPECT_TRUE(SameBits(own.coefficients[i], replay.coefficients[i])) << "coefficient " << i;
                for (size_t i = 0; i < own.rhs.size(); ++i)
                    EXPECT_TRUE(SameBits(own.rhs[i], replay.rhs[i])) << "node " << i;
            };
            sameRound(record);
            // A kept record's links, declared in the part's place, are the
            // part's own link declarations, in order and to the bit.
            CPassLinks linkRecord;
            if (links && p->KeepsPassStamps() && p->RecordPassLinks(linkRecord)) {
                ++linksRecorded;
                CMatrix own, replay;
                ASSERT_TRUE(own.Resize(n));
                ASSERT_TRUE(replay.Resize(n));
                p->Stamp(&own);
                linkRecord.DeclareRange(replay, 0, linkRecord.Size());
                ASSERT_EQ(own.GetLinks().size(), replay.GetLinks().size());
                for (size_t i = 0; i < own.GetLinks().size(); ++i) {
                    const CIdeal& a = own.GetLinks()[i];
                    const CIdeal& b = replay.GetLinks()[i];
                    EXPECT_EQ(a.m_NodeA, b.m_NodeA) << "link " << i;
                    EXPECT_EQ(a.m_NodeB, b.m_NodeB) << "link " << i;
                    EXPECT_TRUE(SameBits(a.m_Ratio, b.m_Ratio)) << "link " << i;
                    EXPECT_TRUE(SameBits(a.m_Offset, b.m_Offset)) << "link " << i;
                    EXPECT_EQ(a.m_Rejected, b.m_Rejected) << "link " << i;
                }
            }
            // A pass record that follows its part's state holds right
            // after it is made.
            if (p->PassStampsFollowState()) {
                ++followingState;
                EXPECT_FALSE(p->KeepsPassStamps());
                EXPECT_TRUE(p->ModelStampsHold());
            }
            const bool follows = p->KeepsPassStamps() && p->StampsFollowModels();
            if (follows) {
                ++following;
                EXPECT_TRUE(p->ModelStampsHold());
            }
            // No step limit, whatever the node values; or, for a record
            // that follows its models, a record again after each switch.
            // Node k is at k times v, so that every two terminals differ.
            bool classSwitched = false;
            for (double v : {-20.0, 0.0, 0.6, 20.0, 0.6, -20.0, 0.05, -0.05}) {
                std::vector<double> values(n);
                for (uint16_t k = 0; k < n; ++k) values[k] = v * k;
                CState* limiter = nullptr;
                double fraction = 2.0;
                p->LimitStep(&limiter, &fraction, values.data());
                if (!follows) {
                    EXPECT_EQ(limiter, nullptr);
                    continue;
                }
                if (!limiter) continue;
                limiter->Switch();
                ++switched;
                classSwitched = true;
                if (!p->ModelStampsHold()) ++moved;
                CPassStamps again;
                ASSERT_TRUE(p->RecordPassStamps(again));
                EXPECT_EQ(again.Size(), record.Size());
                EXPECT_TRUE(p->ModelStampsHold());
                sameRound(again);
            }
            if (classSwitched) ++switchedClasses;
        }
        p->ReadSolution(d->GetMatrix().GetSolution());
    }
    // The resistor, the capacitors, the 555, the cells and earths, the
    // diodes, gates and transistors at least; the diodes, gates and
    // transistors among the parts without links, their records following
    // their models, and every such class switched at least once.
    EXPECT_GE(recorded, 20);
    // The cells (and the 9 V battery) and the earths keep their links; the
    // 555's pass record follows its latch.
    EXPECT_GE(linksRecorded, 3);
    EXPECT_GE(followingState, 1);
    EXPECT_GE(linkFree, 10);
    EXPECT_GE(following, 12);
    EXPECT_EQ(switchedClasses, following);
    // A switch leaves the model's segment, so the record made before it
    // no longer holds.
    EXPECT_GT(switched, following);
    EXPECT_EQ(moved, switched);
}

} // namespace
