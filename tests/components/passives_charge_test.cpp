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

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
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
