// Ratings set between passes at the edge of what a moving part of the
// catalogue boards carries: the fast pass, with its plain after-step, gives
// the plain pass's node values, parts and terminals to the last bit.
#include "bench/catalogue_boards.h"
#include "platform/random15.h"
#include "tests/measure/catalogue_pass_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace catalogue_pass;

// Ratings set between passes at the edge of a moving part's present values:
// the cell's current, the timing resistor's voltage and power, just under
// and just over what the part carries now, and the resistor's power alarm
// left on while the design is made indestructible or the resistor takes its
// other look (the full test then leaves the alarm as it stands, where the
// plain test would clear it); the timer's current rating and the timing
// capacitor's voltage ratings just under theirs.  Cells, earths, timing
// resistors, capacitors and timers move every pass and step through the
// design's plain after-step.
struct EdgeRun {
    std::vector<double> values;
    std::vector<double> parts;
    int broken = 0;
};

enum class Edge {
    kPowerUnder, kPowerOver, kCellCurrentUnder, kVoltageUnder, kAlarmIndestructible, kAlarmAlternate,
    kTimerCurrentUnder, kCapacitorVoltageUnder
};

EdgeRun RunAtTheEdge(bool passCaches, Edge edge)
{
    SeedRand15(1);
    auto d = std::make_unique<CCircuit>();
    d->SetPageRect(0, 0, 8000, 6000);
    BoardBuilder b(*d);
    for (int i = 0; i < 3; ++i) b.Board(i);
    d->ResetRun(0);
    d->SetUpdateRate(44100.0);
    d->SetPassCaches(passCaches);
    // The first board's 1 kOhm timing resistor and its cell, on the tone's
    // timer: their values move in every pass.
    CComponent* r1 = NextOfClass(*d, "CResistor", nullptr);
    CComponent* cell = NextOfClass(*d, "CBattery", nullptr);
    CComponent* timer = NextOfClass(*d, "C555", nullptr);
    CComponent* cap = NextOfClass(*d, "CCapacitor", nullptr);
    EXPECT_TRUE(r1 && cell && timer && cap);
    EdgeRun run;
    if (!r1 || !cell || !timer || !cap) return run;
    const auto across = [](CComponent* c) { return std::fabs(c->GetTerminal(0)->GetVoltage() - c->GetTerminal(1)->GetVoltage()); };
    auto pass = [&]() {
        d->RunSolverPass();
        const double* v = d->GetMatrix().GetSolution();
        run.values.insert(run.values.end(), v, v + d->GetNodeCount());
        AppendPartState(*d, run.parts);
    };
    for (int i = 0; i < 150; ++i) pass();
    const double power = r1->GetPower();
    EXPECT_GT(power, 0.0);
    switch (edge) {
    case Edge::kPowerUnder:
        r1->m_dMaxP = std::nextafter(power, 0.0);
        break;
    case Edge::kPowerOver:
        r1->m_dMaxP = std::nextafter(power, 1.0);
        break;
    case Edge::kCellCurrentUnder:
        cell->m_dMaxI = std::nextafter(std::fabs(cell->GetTerminal(0)->GetCurrent()) - kRatingAmpMargin, 0.0);
        break;
    case Edge::kVoltageUnder:
        r1->m_dMaxV = std::nextafter(across(r1) - kRatingVoltMargin, 0.0);
        break;
    case Edge::kTimerCurrentUnder: {
        double most = 0.0;
        for (int i = 0; i < timer->GetTerminalCount(); ++i)
            most = std::max(most, std::fabs(timer->GetTerminal(i)->GetCurrent()));
        timer->m_dMaxI = std::nextafter(most - kRatingAmpMargin, 0.0);
        break;
    }
    case Edge::kCapacitorVoltageUnder:
        cap->m_dMaxV = cap->m_dMaxRV = std::nextafter(across(cap) - kRatingVoltMargin, 0.0);
        break;
    case Edge::kAlarmIndestructible:
    case Edge::kAlarmAlternate:
        // Over for one pass: the alarm goes on.  Then the rating put back
        // and the part beyond its test.
        r1->m_dMaxP = power / 2;
        pass();
        EXPECT_EQ(r1->m_bPowerAlarm, 1);
        r1->m_dMaxP = 2.0;
        if (edge == Edge::kAlarmIndestructible)
            d->SetOptionBits(OPT_INDESTRUCTIBLE, true);
        else
            r1->UseAlternateLook();
        break;
    }
    for (int i = 0; i < 150; ++i) pass();
    for (CPart* p = d->m_pComponents->GetFirstChild(); p; p = p->GetNextSibling())
        if (auto* c = dynamic_cast<CComponent*>(p)) run.broken += c->IsBroken();
    return run;
}

} // namespace

TEST(CataloguePass, RatingsAtTheEdgeOfAMovingPartsValuesAsInThePlainPass)
{
    struct Case {
        const char* name;
        Edge edge;
        bool burns;  // a part burns out in the plain pass
    };
    const Case cases[] = {
        {"power rating just under the present power", Edge::kPowerUnder, true},
        {"power rating just over the present power", Edge::kPowerOver, true},
        {"cell's current rating just under its current", Edge::kCellCurrentUnder, true},
        {"voltage rating just under the voltage across", Edge::kVoltageUnder, true},
        {"power alarm left on, design indestructible", Edge::kAlarmIndestructible, false},
        {"power alarm left on, other look", Edge::kAlarmAlternate, false},
        {"timer's current rating just under its largest pin current", Edge::kTimerCurrentUnder, true},
        {"capacitor's voltage ratings just under the voltage across", Edge::kCapacitorVoltageUnder, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EdgeRun fast = RunAtTheEdge(true, c.edge);
        const EdgeRun plain = RunAtTheEdge(false, c.edge);
        ASSERT_EQ(fast.values.size(), plain.values.size());
        EXPECT_TRUE(SameBits(fast.values, plain.values));
        EXPECT_TRUE(SameBits(fast.parts, plain.parts));
        EXPECT_EQ(fast.broken, plain.broken);
        EXPECT_EQ(plain.broken > 0, c.burns);
    }
}
