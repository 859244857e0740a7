// A capacitor charging from a cell through a resistor, its capacitance
// typed in between passes with no reset of the run: with the pass caches on
// it keeps the label's value from its PrepareStep to its after-step, and
// must take the new one in the next pass as the plain pass (caches off)
// does.  Both follow backward Euler on the charge, computed here.
#include "passives_bench.h"
#include "rc_loop.h"

#include "components/battery.h"
#include "components/capacitor.h"
#include "components/resistor.h"
#include "model/display/display.h"
#include "model/display/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The loop started with the pass caches on or off.
struct RCCharge : RCLoop {
    RCCharge(double volts, double ohms, double farads, double rate, bool caches) : RCLoop(volts, ohms, farads)
    {
        b.d.SetPassCaches(caches);
        b.Start(rate);
    }
};

} // namespace

// E = 9 V, R = 1 kOhm, 10 steps a second (dt = 0.1 s): C = 100 uF for five
// steps (RC = 0.1 s), then 470 uF typed in for five more.  Backward Euler on
// the charge: (E - V_n) / R = (C V_n - Q_{n-1}) / dt, Q_n = C V_n.
TEST(PassiveCharge, CapacitanceTypedInMidRunReachesTheNextPass)
{
    constexpr double kE = 9.0, kR = 1000.0, kRate = 10.0;
    struct Span {
        double farads;
        int passes;
    };
    const std::vector<Span> spans = {{100e-6, 5}, {470e-6, 5}};
    RCCharge cached(kE, kR, spans[0].farads, kRate, true);
    RCCharge plain(kE, kR, spans[0].farads, kRate, false);
    double q = 0.0;
    int step = 0;
    for (const Span& s : spans) {
        SetLabel(cached.c, s.farads);
        SetLabel(plain.c, s.farads);
        for (int i = 0; i < s.passes; ++i, ++step) {
            cached.b.Run(1);
            plain.b.Run(1);
            const double v = (kE / kR + q * kRate) / (1.0 / kR + s.farads * kRate);
            q = s.farads * v;
            EXPECT_NEAR(cached.c->GetVoltage(), v, 1e-9 * kE) << "step " << step;
            EXPECT_NEAR(cached.c->m_dCharge, q, 1e-9 * q) << "step " << step;
            EXPECT_EQ(std::bit_cast<uint64_t>(cached.c->m_dCharge), std::bit_cast<uint64_t>(plain.c->m_dCharge))
                << "step " << step;
            EXPECT_EQ(std::bit_cast<uint64_t>(cached.c->m_dLastCurrent),
                      std::bit_cast<uint64_t>(plain.c->m_dLastCurrent))
                << "step " << step;
        }
    }
}

// The charge bars beside the plates follow the charge.  9 V through 1 kOhm
// into 1,000 uF (RC = 1 s) at 10 steps a second charges the capacitor past
// the top bar level (12 levels of 99 uC) in six time constants; the cell
// then turned round (-9 V) charges it as far the other way.  Drawn on (the
// design shown running), the bars are 4 pixels a level, bar 0 up to 24 over
// levels 1-6 and bar 1 from level 7, on the positive plate's side; with
// nothing drawn on only that side is kept, and the bars start again from
// nothing.  The charge is C times the voltage across, and the level is
// worked out here from it.
TEST(PassiveCharge, ChargeBarsFollowTheCharge)
{
    constexpr double kC = 1000e-6, kPerLevel = 99e-6;
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn on" : "nothing drawn on");
        RCCharge loop(9.0, 1000.0, kC, 10.0, true);
        loop.b.d.SetOptionBits(OPT_SIMULATE, drawn);
        CImageView view(400, 400);
        std::optional<CDisplay> display;
        if (drawn) display.emplace(&view);
        int topLevels = 0;
        for (int pass = 0; pass < 120; ++pass) {
            if (pass == 60) SetLabel(loop.cell, -9.0);
            loop.b.Run(1);
            const double q = loop.c->m_dCharge;
            EXPECT_NEAR(q, kC * Across(loop.c), 1e-12) << "pass " << pass;
            const int level = std::min(12, static_cast<int>(std::fabs(q) / kPerLevel));
            topLevels += level == 12;
            EXPECT_EQ(loop.c->m_wBarSign, q > 0.0 ? 1 : 2) << "pass " << pass;
            EXPECT_EQ(loop.c->m_wBar0, drawn ? (level > 5 ? 24 : 4 * level) : 0) << "pass " << pass;
            EXPECT_EQ(loop.c->m_wBar1, drawn ? (level < 7 ? 0 : 4 * level - 24) : 0) << "pass " << pass;
            if (pass == 59) {
                EXPECT_GT(q, 0.0);
            }
        }
        EXPECT_LT(loop.c->m_dCharge, 0.0);
        // Both ways up to the top level.
        EXPECT_GT(topLevels, 20);
    }
}
