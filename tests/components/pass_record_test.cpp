// Every component class keeps the promises the pass relies on when the
// design stamps for it: a part that says it declares no links declares
// none, and a part that writes down its stamps for the pass writes exactly
// the stamps it makes (the same coefficients and right-hand side to the
// last bit) and offers no step limit.
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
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

// The coefficients and right-hand side after one phase-1 round.
struct Stamped {
    std::vector<double> coefficients;
    std::vector<double> rhs;
};

template <class StampFn>
Stamped StampRound(uint16_t n, StampFn stamp)
{
    CMatrix m;
    EXPECT_TRUE(m.Resize(n));
    stamp(m);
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
    int recorded = 0, linkFree = 0;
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
            EXPECT_FALSE(p->DeclaresLinks());
            for (int t = 0; t < p->GetTerminalCount(); ++t) EXPECT_NE(p->GetTerminal(t)->GetNode(), 0) << t;
            const Stamped own = StampRound(n, [&](CMatrix& m) { p->Stamp(&m); });
            const Stamped replay = StampRound(n, [&](CMatrix& m) { record.StampRange(m, 0, record.Size()); });
            ASSERT_EQ(own.coefficients.size(), replay.coefficients.size());
            for (size_t i = 0; i < own.coefficients.size(); ++i)
                EXPECT_TRUE(SameBits(own.coefficients[i], replay.coefficients[i])) << "coefficient " << i;
            for (size_t i = 0; i < own.rhs.size(); ++i)
                EXPECT_TRUE(SameBits(own.rhs[i], replay.rhs[i])) << "node " << i;
            // No step limit, whatever the node values.
            for (double v : {-20.0, 0.0, 0.6, 20.0}) {
                std::vector<double> values(n, v);
                values[0] = 0.0;
                CState* limiter = nullptr;
                double fraction = 2.0;
                p->LimitStep(&limiter, &fraction, values.data());
                EXPECT_EQ(limiter, nullptr);
            }
        }
        p->ReadSolution(d->GetMatrix().GetSolution());
    }
    // The resistor, the capacitors and the 555 at least; the diodes, gates
    // and transistors among the parts without links.
    EXPECT_GE(recorded, 4);
    EXPECT_GE(linkFree, 10);
}

} // namespace
