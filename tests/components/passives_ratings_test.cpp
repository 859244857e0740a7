// A resistor's ratings against a cell straight across it, the pass caches on
// and off: with them on, the classes that declare the plain rating test run
// it; off, the full test.  Both burn the part at the same step with the
// same message and excess, and sum the same power, which is Ohm's law's.
#include "passives_bench.h"

#include "components/battery.h"
#include "components/resistor.h"
#include "model/components/explode.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

struct CellAcrossResistor {
    PassiveBench b;
    CBattery* cell;
    CResistor* r;
    CellAcrossResistor(double volts, double ohms, const char* ratings, bool caches)
    {
        cell = b.Add<CBattery>(0, 100);
        r = b.Add<CResistor>(100, 0);
        SetLabel(cell, volts);
        SetLabel(r, ohms);
        r->LoadRatingsText(ratings);
        b.Wire(cell->GetTerminal(0), r->GetTerminal(0));
        b.Wire(r->GetTerminal(1), cell->GetTerminal(1));
        b.d.SetPassCaches(caches);
        b.Start();
    }
};

struct Outcome {
    bool broken = false;
    WORD message = 0;
    double excess = 0.0;
    double power = 0.0;
    int alarm = 0;
};

Outcome After(const CellAcrossResistor& c)
{
    Outcome o;
    o.broken = c.r->IsBroken() != 0;
    if (CExplode* e = c.r->GetExplosion()) {
        o.message = e->m_wMessageId;
        o.excess = e->m_dExcess;
    }
    o.power = c.r->GetPower();
    o.alarm = c.r->m_bPowerAlarm;
    return o;
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

} // namespace

// 9 V across 1 kOhm: 9 mA and 81 mW.  Each rating is passed (or not) by a
// margin the rating test's own margins (5 mV, 0.5 mA) do not cover; the
// power rating takes two steps over it.
TEST(PassiveRatings, PlainAndFullTestsBurnAlikeByOhmsLaw)
{
    constexpr double kVolts = 9.0, kOhms = 1000.0;
    struct Case {
        const char* name;
        double volts;
        const char* ratings;
        int passes;
        WORD message;     // 0: survives
        double excess;    // what the marker reports
    };
    const Case cases[] = {
        {"within every rating", kVolts, "MaxV=8.996 MaxI=0.0086 MaxP=0.082", 3, 0, 0.0},
        {"peak voltage", kVolts, "MaxV=8.99", 1, 10, kVolts},
        {"reverse voltage", -kVolts, "MaxV=20 MaxRV=8.99", 1, 13, kVolts},
        {"peak current", kVolts, "MaxI=0.0084", 1, 11, kVolts / kOhms},
        {"power over for one step", kVolts, "MaxP=0.08", 1, 0, 0.0},
        {"power over for two steps", kVolts, "MaxP=0.08", 2, 12, kVolts * kVolts / kOhms},
    };
    for (const Case& c : cases) {
        CellAcrossResistor plain(c.volts, kOhms, c.ratings, true);
        CellAcrossResistor full(c.volts, kOhms, c.ratings, false);
        plain.b.Run(c.passes);
        full.b.Run(c.passes);
        const Outcome p = After(plain), f = After(full);
        EXPECT_EQ(p.broken, c.message != 0) << c.name;
        EXPECT_EQ(p.message, c.message) << c.name;
        if (c.message) EXPECT_NEAR(p.excess, c.excess, 1e-9 * c.excess) << c.name;
        else EXPECT_NEAR(p.power, kVolts * kVolts / kOhms, 1e-12) << c.name;
        EXPECT_EQ(p.broken, f.broken) << c.name;
        EXPECT_EQ(p.message, f.message) << c.name;
        EXPECT_TRUE(SameBits(p.excess, f.excess)) << c.name;
        EXPECT_TRUE(SameBits(p.power, f.power)) << c.name;
        EXPECT_EQ(p.alarm, f.alarm) << c.name;
    }
}
