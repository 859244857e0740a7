// Piecewise-linear device models: segment tables, thresholds and constants,
// random tie-breaks through the seeded 15-bit generator, and the diode
// against the exponential it follows.
#include "model/solver/diode_model.h"
#include "model/solver/fet_model.h"
#include "model/solver/lr_model.h"
#include "model/solver/matrix.h"
#include "model/solver/sqrt_model.h"
#include "model/solver/state.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The next number the program's generator will give after seeding.
int PeekRand(uint32_t seed)
{
    CRandom15 r(seed);
    return r.Next();
}

struct Levels : CLogicLevels {
    double threshold = 1.48, high = -0.05;
    double GetLogicThreshold() const override { return threshold; }
    double GetLogicHighCurrent() const override { return high; }
};

// Puts a model into the segment that holds value, as the step does.
template <class Model>
int Settle(Model& m, double value)
{
    int switches = 0;
    for (;;) {
        CState* out = nullptr;
        double fraction = 2.0;
        if (!m.LimitStep(&out, &fraction, value)) return switches;
        m.Switch();
        m.Commit();
        ++switches;
        if (switches > 1000) return -1;
    }
}

}  // namespace

TEST(SolverStates, BaseUpdateAndCommit)
{
    CState s;
    s.SetTried(0.5);
    s.Update();
    EXPECT_EQ(s.GetSegment(), 1);
    s.SetTried(-0.5);
    s.Update();
    EXPECT_EQ(s.GetSegment(), 0);
    EXPECT_EQ(s.GetLower(), 0.0);
    EXPECT_EQ(s.GetUpper(), 0.0);
    EXPECT_EQ(s.GetCommitted(), 0.0);
    s.SetTried(0.25);
    EXPECT_TRUE(s.HasChanged());
    s.Commit();
    EXPECT_EQ(s.GetCommitted(), 0.25);
    EXPECT_FALSE(s.HasChanged());
}

TEST(SolverStates, CommonLimitTestTable)
{
    // A tri-state ramp from (1, 0) to (2, 1), in its middle segment.
    struct Case {
        double committed, value;
        int outside;
        double fraction;  // expected offered fraction (2 = none)
    } cases[] = {
        {1.5, 1.9, 0, 2.0},
        {1.5, 2.0 + 0.9e-6, 0, 2.0},        // within the tolerance above
        {1.5, 1.0 - 0.9e-6, 0, 2.0},        // within the tolerance below
        {1.5, 2.5, 1, 0.5},                 // (2 - 1.5) / (2.5 - 1.5)
        {1.5, 0.5, 1, 0.5},                 // (1 - 1.5) / (0.5 - 1.5)
        {1.2, 3.2, 1, 0.4},
    };
    for (const Case& c : cases) {
        CTriState t;
        t.SetRamp(1.0, 0.0, 2.0, 1.0);  // starts in segment 0, committed on p0
        t.SetCommitted(0.0);
        t.SetTried(1.5);
        t.Update();
        ASSERT_EQ(t.GetSegment(), 2);
        t.SetCommitted(c.committed);
        CState* out = nullptr;
        double fraction = 2.0;
        EXPECT_EQ(t.LimitStep(&out, &fraction, c.value), c.outside) << c.value;
        EXPECT_NEAR(fraction, c.fraction, 1e-12) << c.value;
        EXPECT_EQ(out, c.fraction < 2.0 ? &t : nullptr);
        EXPECT_EQ(t.GetTried(), c.value);
    }
}

TEST(SolverStates, CrossingFromTheBoundItselfIsRandom)
{
    CTriState t;
    t.SetRamp(1.0, 0.0, 2.0, 1.0);
    t.SetCommitted(0.0);
    t.SetTried(1.5);
    t.Update();
    t.SetCommitted(2.0);
    SeedRand15(1234);
    CState* out = nullptr;
    double fraction = 2.0;
    EXPECT_EQ(t.LimitStep(&out, &fraction, 3.0), 1);
    EXPECT_EQ(fraction, PeekRand(1234) / 32767.0);
}

// A committed value already beyond the bound on the side the value left
// by (the segment was entered by another route) leaves at once, as from the
// bound; the interpolated fraction (2 and more here, infinite once the
// commit makes the values equal) was never offered, so the model kept a
// segment its value had left, pass after pass.
TEST(SolverStates, CrossingFromBeyondTheBoundIsOfferedAsFromTheBound)
{
    struct Case {
        double committed, value;
    } cases[] = {{0.8, 0.9}, {0.9, 0.9}, {0.5, 0.95}, {2.5, 2.7}, {2.6, 2.6}};
    for (const Case& c : cases) {
        CTriState t;
        t.SetRamp(1.0, 0.0, 2.0, 1.0);
        t.SetCommitted(0.0);
        t.SetTried(1.5);
        t.Update();
        ASSERT_EQ(t.GetSegment(), 2);
        t.SetCommitted(c.committed);
        SeedRand15(77);
        CState* out = nullptr;
        double fraction = 2.0;
        EXPECT_EQ(t.LimitStep(&out, &fraction, c.value), 1) << c.committed << " " << c.value;
        EXPECT_EQ(out, &t) << c.committed << " " << c.value;
        EXPECT_EQ(fraction, PeekRand(77) / 32767.0) << c.committed << " " << c.value;
        // Switched, it takes the segment that holds the value.
        t.Switch();
        EXPECT_EQ(t.GetSegment(), c.value < 1.0 ? 0 : 1) << c.committed << " " << c.value;
    }
}

TEST(SolverStates, SetPointsSlopesAndSegments)
{
    CTriState t;
    t.SetPoints(-1, 64.0 / 3, -0.08, 64.0 / 3, 0.08, -64.0 / 3, 1, -64.0 / 3);
    EXPECT_EQ(t.GetP0(), -0.08);
    EXPECT_EQ(t.GetP1(), 0.08);
    EXPECT_EQ(t.GetSegment(), 2);  // 0 lies between the breakpoints
    EXPECT_NEAR(t.GetSlope(), (-64.0 / 3 - 64.0 / 3) / 0.16, 1e-9);
    struct Case {
        double tried;
        int segment;
        double slope;
    } cases[] = {{0.5, 1, 0.0}, {-0.5, 0, 0.0}, {0.0, 2, -266.666666666667}};
    for (const Case& c : cases) {
        CTriState m;
        m.SetPoints(-1, 64.0 / 3, -0.08, 64.0 / 3, 0.08, -64.0 / 3, 1, -64.0 / 3);
        m.SetTried(c.tried);
        m.Update();
        EXPECT_EQ(m.GetSegment(), c.segment);
        EXPECT_NEAR(m.GetSlope(), c.slope, 1e-9);
    }
}

TEST(SolverStates, TriStateUpdateBoundsAndCommitted)
{
    // Committed values lie inside the present segment, as after a step.
    CTriState t;
    t.SetRamp(1.0, 0.0, 2.0, 1.0);
    t.SetCommitted(0.5);
    t.SetTried(2.5);
    EXPECT_EQ(t.Update(), 2.0);
    EXPECT_EQ(t.GetSegment(), 1);
    EXPECT_EQ(t.GetLower(), 2.0);
    EXPECT_EQ(t.GetValue(), 1.0);
    t.SetCommitted(2.5);
    t.SetTried(1.5);
    EXPECT_EQ(t.Update(), 2.0);  // into the ramp from above: committed = p1
    EXPECT_EQ(t.GetSegment(), 2);
    EXPECT_EQ(t.GetValue(), 0.5);
    t.SetCommitted(1.5);
    t.SetTried(0.0);
    EXPECT_EQ(t.Update(), 1.0);
    EXPECT_EQ(t.GetSegment(), 0);
    EXPECT_EQ(t.GetUpper(), 1.0);
    t.SetCommitted(0.5);
    t.SetTried(1.5);
    EXPECT_EQ(t.Update(), 1.0);  // into the ramp from below: committed = p0
}

TEST(SolverStates, TieAtABreakpointIsEvenlyRandom)
{
    // Committed exactly on p0 in segment 0 and the value jumps above p1:
    // segment 2 when the draw is below 0x4000, else segment 1.
    SeedRand15(99);
    CRandom15 mirror(99);
    int middle = 0;
    const int trials = 4000;
    for (int i = 0; i < trials; ++i) {
        CTriState t;
        t.SetRamp(1.0, 0.0, 2.0, 1.0);
        t.SetTried(0.0);
        t.Update();
        ASSERT_EQ(t.GetSegment(), 0);
        t.SetCommitted(1.0);
        t.SetTried(5.0);
        t.Update();
        const int expected = mirror.Next() < 0x4000 ? 2 : 1;
        ASSERT_EQ(t.GetSegment(), expected);
        middle += t.GetSegment() == 2;
    }
    EXPECT_NEAR(middle, trials / 2, trials / 20);
}

TEST(SolverLogic, RampAndControllingPin)
{
    Levels levels;
    CNodeTerminal pins[3] = {CNodeTerminal(1), CNodeTerminal(2), CNodeTerminal(3)};
    CSolverTerminal* pinArray[3] = {&pins[0], &pins[1], &pins[2]};
    CLogic nand;
    nand.SetInputs(0, 2, 15, 15, false);  // NAND: both wanted high, inverted
    nand.SetFromCircuit(levels);
    EXPECT_EQ(nand.GetP0(), 1.48 - 0.05);
    EXPECT_EQ(nand.GetP1(), 1.48 + 0.05);
    EXPECT_FALSE(nand.IsDirect());
    EXPECT_FALSE(nand.GetPresentSense());
    // Exactly at the threshold the ramp gives half the high current.
    nand.SetCommitted(0.0);
    nand.SetTried(1.48);
    nand.Update();
    EXPECT_NEAR(nand.GetValue(), -0.025, 1e-15);

    // Pin 0 at supply (present), pin 1 at 0 V: pin 1 is less satisfied and
    // takes over at threshold / (threshold + (b - l)).
    double nodes[4] = {0.0, 5.0, 0.0, 0.0};
    CState* out = nullptr;
    double fraction = 2.0;
    nand.LimitStep(&out, &fraction, nodes, pinArray, levels);
    EXPECT_EQ(out, &nand);
    EXPECT_EQ(nand.GetNextPin(), 1);
    const double b = 5.0 - 1.48, l = 0.0 - 1.48;
    EXPECT_DOUBLE_EQ(fraction, 1.48 / (1.48 + (b - l)));
    nand.Switch();
    EXPECT_EQ(nand.GetPresentPin(), 1);

    // All pins on one side and the present pin the least satisfied: no limit.
    double calm[4] = {0.0, 4.0, 0.2, 0.0};
    out = nullptr;
    fraction = 2.0;
    nand.SetTried(0.2);
    nand.Update();
    nand.Commit();
    nand.LimitStep(&out, &fraction, calm, pinArray, levels);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(fraction, 2.0);

    // The indexed form reads pin i from pins[index[i]].
    const uint8_t index[2] = {2, 0};
    double swapped[4] = {0.0, 0.2, 0.0, 4.0};
    out = nullptr;
    fraction = 2.0;
    nand.LimitStepIndexed(&out, &fraction, swapped, pinArray, index, levels);
    EXPECT_EQ(out, nullptr);
}

TEST(SolverLogic, InactivePinsAreNotWatched)
{
    Levels levels;
    CNodeTerminal pins[3] = {CNodeTerminal(1), CNodeTerminal(2), CNodeTerminal(3)};
    CSolverTerminal* pinArray[3] = {&pins[0], &pins[1], &pins[2]};
    CLogic nor;
    nor.SetInputs(0, 3, 5, 0, true);  // pins 0 and 2 watched, wanted low
    nor.SetFromCircuit(levels);
    EXPECT_TRUE(nor.GetPresentSense());
    double nodes[4] = {0.0, 0.0, 5.0, 0.0};  // pin 1 high but not watched
    CState* out = nullptr;
    double fraction = 2.0;
    nor.LimitStep(&out, &fraction, nodes, pinArray, levels);
    EXPECT_EQ(nor.GetNextPin(), 0);
    nodes[3] = 5.0;
    nor.LimitStep(&out, &fraction, nodes, pinArray, levels);
    EXPECT_EQ(nor.GetNextPin(), 2);
}

TEST(SolverDiode, SegmentTableFromTheKnee)
{
    CDiodeModel d;
    EXPECT_EQ(d.GetKnee(), 0.35);
    EXPECT_EQ(d.GetSegment(), 2);  // SetKnee(0.35) from a fresh model
    EXPECT_EQ(d.GetLower(), 0.0);
    EXPECT_EQ(d.GetUpper(), 0.35);
    EXPECT_DOUBLE_EQ(d.GetSlope(), 2.2962e-8 / 0.35);
    EXPECT_EQ(d.GetIntercept(), 0.0);
    d.SetTried(0.36);
    d.Switch();
    EXPECT_EQ(d.GetSegment(), 3);
    EXPECT_EQ(d.GetCommitted(), 0.35);
    EXPECT_EQ(d.GetSlope(), 1.29e-6);
    EXPECT_DOUBLE_EQ(d.GetIntercept(), -(0.35 - 0.0178) * 1.29e-6);
    d.SetTried(-0.1);
    d.Switch();  // less than one step below the lowest exponential segment
    EXPECT_EQ(d.GetSegment(), 2);
    EXPECT_EQ(d.GetCommitted(), 0.35);
    d.SetTried(-0.1);
    d.Switch();
    EXPECT_EQ(d.GetSegment(), 0);
    EXPECT_EQ(d.GetSlope(), 5e-11);
    EXPECT_EQ(d.GetUpper(), 0.0);
}

TEST(SolverDiode, FiveVoltsInOneStepJumpsAtMostTenSteps)
{
    CDiodeModel d;
    int lastSegment = d.GetSegment();
    int switches = 0;
    for (;;) {
        CState* out = nullptr;
        double fraction = 2.0;
        if (!d.LimitStep(&out, &fraction, 5.0)) break;
        d.Switch();
        ++switches;
        if (lastSegment >= 3 && d.GetSegment() >= 3) {
            EXPECT_LE(d.GetSegment() - lastSegment, 10);
        }
        lastSegment = d.GetSegment();
    }
    EXPECT_EQ(d.GetSegment(), 1);
    EXPECT_NEAR(d.GetLower(), 0.884, 1e-12);
    EXPECT_DOUBLE_EQ(d.GetSlope(), 1.29e-6 * 1073741824.0);
    EXPECT_LE(switches, 8);
}

TEST(SolverDiode, ChordsFollowTheExponential)
{
    // Above the knee the breakpoints lie on I = 2.2962e-8 * 2^((v - d) / 0.0178).
    // Between them the chord over-estimates the current, so the exponential
    // reaches the chord's current only at a higher voltage; the difference
    // peaks at 0.0178 * (log2(1/ln 2) - 1/ln 2 + 1) = 1.53 mV.
    const double d0 = 0.35;
    double worst = 0.0;
    for (double v = d0 + 1e-4; v < d0 + 0.534; v += 1e-4) {
        CDiodeModel d;
        ASSERT_GE(Settle(d, v), 0);
        const double i = d.GetValue();
        const double vExp = d0 + 0.0178 * std::log2(i / 2.2962e-8);
        EXPECT_GE(vExp - v, -1e-9) << v;
        worst = std::max(worst, vExp - v);
    }
    const double theory = 0.0178 * (std::log2(1 / std::log(2.0)) - 1 / std::log(2.0) + 1);
    EXPECT_NEAR(theory, 1.53e-3, 0.01e-3);
    EXPECT_NEAR(worst, theory, 2e-5);
}

TEST(SolverDiode, StepsDownOneAtATimeThenAtRandom)
{
    CDiodeModel d;
    ASSERT_GE(Settle(d, 0.8), 0);
    const int top = d.GetSegment();
    ASSERT_GE(top, 10);
    SeedRand15(5);
    CRandom15 mirror(5);
    int expected = top;
    for (int change = 0; change < 6; ++change) {
        d.SetTried(0.36);  // far below
        d.Update();
        if (change < 2 || mirror.Next() > 0x3FFF) {
            --expected;
        } else {
            expected = 2;
        }
        ASSERT_EQ(d.GetSegment(), expected) << change;
        if (expected == 2) break;
    }
}

// A model left by a run on a segment far up its curve, restarted, is a new
// model again, knee and all (so a run after a stop starts its search where
// a design read from a file starts it), and settles where a new one does.
TEST(SolverDiode, ARestartedModelSettlesAsANewOne)
{
    for (const double knee : {0.35, 1.567, 1000.0}) {
        SCOPED_TRACE(knee);
        auto made = [knee] {
            CDiodeModel m;  // as the parts make theirs: a knee of their own set once
            if (knee != m.GetKnee()) m.SetKnee(knee);
            return m;
        };
        const double at = knee + 0.2;
        CDiodeModel fresh = made();
        ASSERT_GE(Settle(fresh, at), 0);
        CDiodeModel used = made();
        ASSERT_GE(Settle(used, knee + 0.5), 0);
        ASSERT_GE(Settle(used, at), 0);
        ASSERT_NE(used.GetSegment(), made().GetSegment());

        used.Restart();
        const CDiodeModel again = made();
        EXPECT_EQ(used.GetKnee(), knee);
        EXPECT_EQ(used.GetSegment(), again.GetSegment());
        EXPECT_EQ(used.GetLower(), again.GetLower());
        EXPECT_EQ(used.GetUpper(), again.GetUpper());
        EXPECT_EQ(used.GetSlope(), again.GetSlope());
        EXPECT_EQ(used.GetIntercept(), again.GetIntercept());
        EXPECT_EQ(used.GetCommitted(), again.GetCommitted());
        EXPECT_EQ(used.GetTried(), again.GetTried());
        EXPECT_EQ(used.HasChanged(), again.HasChanged());
        EXPECT_EQ(used.CommitChangesNothing(), again.CommitChangesNothing());
        ASSERT_GE(Settle(used, at), 0);
        EXPECT_EQ(used.GetSegment(), fresh.GetSegment());
        EXPECT_EQ(used.GetValue(), fresh.GetValue());
    }
}

TEST(SolverDiode, DiodeAndResistorAgainstTheExponential)
{
    // 5 V through 1 kOhm into the diode, solved by re-solving until no model
    // objects; the exponential's own solution differs by the chord error.
    CMatrix m;
    CDiodeModel diode;
    CNodeTerminal top(1), anode(2), ground(0);
    int solves = 0;
    ASSERT_TRUE(m.Resize(3));
    m.AddVoltageSource(5.0, &top, &ground);
    m.MergeLinks();
    for (;;) {
        m.Clear();
        m.StampConductance(1e-3, &top, &anode);
        m.StampTransfer(diode.GetSlope(), diode.GetIntercept(), &anode, &ground, &anode, &ground);
        ASSERT_TRUE(m.Solve());
        ++solves;
        CState* out = nullptr;
        double fraction = 2.0;
        diode.LimitStep(&out, &fraction, m.GetValue(2));
        if (!out) break;
        out->Switch();
        ASSERT_LT(solves, 100);
    }
    const double v = m.GetValue(2);
    // Exponential solution by bisection: (5 - v) / 1000 = Is 2^((v - d)/0.0178).
    double lo = 0.35, hi = 0.9;
    for (int i = 0; i < 200; ++i) {
        double mid = 0.5 * (lo + hi);
        double f = (5.0 - mid) / 1000.0 - 2.2962e-8 * std::exp2((mid - 0.35) / 0.0178);
        (f > 0 ? lo : hi) = mid;
    }
    EXPECT_NEAR(v, lo, 1.6e-3);
    EXPECT_LE(v, lo + 1e-9);  // the chord carries more current: a lower voltage
}

TEST(SolverThyristor, FiresHoldsAndTurnsOff)
{
    CThyristorModel t;
    EXPECT_EQ(t.GetState(), 3);
    EXPECT_EQ(t.GetOnConductance(), 0.0);
    EXPECT_EQ(t.GetAnodeConductance(), 0.0);
    // Gate diode driven into its first exponential segment.
    CDiodeModel& gate = t.GateDiode();
    gate.SetTried(0.36);
    gate.Switch();
    ASSERT_EQ(gate.GetSegment(), 3);
    gate.Commit();
    EXPECT_DOUBLE_EQ(t.GetGateConductance(), 32.0 * 1.29e-6);
    EXPECT_DOUBLE_EQ(t.GetAnodeSource(), 32.0 * gate.GetIntercept());

    // Gate at 0.36 V: o = 32 * gate current.  Anode high above t: the gate
    // fires when o > 6 mA; here it does not (o is tiny), so nothing limits.
    CState* out = nullptr;
    double fraction = 2.0;
    t.LimitStep(&out, &fraction, 0.36, 10.0);
    EXPECT_EQ(out, nullptr);
    // Anode below t = a + 100 o + 0.089: turning off with t / (t + (t - b)).
    const double o = 32.0 * gate.GetValue();
    const double th = 0.36 + 100 * o + 0.089;
    fraction = 2.0;
    t.LimitStep(&out, &fraction, 0.36, 0.2);
    EXPECT_EQ(out, &t);
    EXPECT_DOUBLE_EQ(fraction, th / (th + (th - 0.2)));
    EXPECT_EQ(t.GetNextState(), 2);
    t.Switch();
    EXPECT_EQ(t.GetState(), 2);
    const double s = t.MainDiode().GetSlope();
    EXPECT_DOUBLE_EQ(t.GetAnodeConductance(), s / (100 * s + 1));
}

TEST(SolverThyristor, GateFiresIntoTheOnState)
{
    CThyristorModel t;
    // Force the on state through a firing gate: 0.6 V on the gate diode is
    // 0.39 mA, a drive o of 12 mA, above 6 mA.
    CDiodeModel& gate = t.GateDiode();
    ASSERT_GE(Settle(gate, 0.6), 0);
    ASSERT_GT(gate.GetSegment(), 3);
    EXPECT_DOUBLE_EQ(t.GetGateConductance(), 32.0 * gate.GetSlope());
    CState* out = nullptr;
    double fraction = 2.0;
    // The anode stands above t = a + 100 o + 0.089 (1.93 V): the gate fires.
    t.LimitStep(&out, &fraction, 0.6, 10.0);
    const double o = 32.0 * gate.GetValue();
    ASSERT_GT(o, 0.006);
    EXPECT_EQ(t.GetNextState(), 4);
    EXPECT_DOUBLE_EQ(fraction, 0.006 / o);
    t.Switch();
    EXPECT_EQ(t.GetOnConductance(), 0.1);
    // On with no anode current and the gate released: drop to turning off.
    t.MainDiode().SetKnee(0.35);
    out = nullptr;
    fraction = 2.0;
    t.LimitStep(&out, &fraction, 0.0, 0.0);
    // The gate diode objected first (0.6 V -> 0 V).
    EXPECT_EQ(out, &gate);
}

TEST(SolverSqrt, LevelsFollowTheSquareRootLaw)
{
    CSqrtModel s;
    SeedRand15(3);
    ASSERT_GE(Settle(s, 0.03), 0);
    EXPECT_EQ(s.GetLevel(), 0);
    ASSERT_GE(Settle(s, 0.5), 0);  // level 8: 0.48 .. 0.54
    EXPECT_EQ(s.GetLevel(), 8);
    EXPECT_NEAR(s.GetLower(), 0.48, 1e-12);
    EXPECT_NEAR(s.GetUpper(), 0.54, 1e-12);
    const double l = std::sqrt(9.0) - 1, m = std::sqrt(10.0) - 1;
    EXPECT_NEAR(s.GetSlope(), (m - l) / 0.06, 1e-12);
    s.SetTried(0.48);
    EXPECT_NEAR(s.GetValue(), l, 1e-12);
    ASSERT_GE(Settle(s, -0.1), 0);  // level -1: -0.12 .. -0.06
    EXPECT_EQ(s.GetLevel(), -1);
    EXPECT_NEAR(s.GetLower(), -0.12, 1e-12);
    s.SetTried(-0.12);
    EXPECT_NEAR(s.GetValue(), -(std::sqrt(3.0) - 1), 1e-12);
}

TEST(SolverSqrt, FarBeyondTheTopStaysInTheTopSegment)
{
    CSqrtModel s;
    SeedRand15(11);
    int switches = 0;
    for (;;) {
        CState* out = nullptr;
        double fraction = 2.0;
        if (!s.LimitStep(&out, &fraction, 1e6)) break;
        s.Update();
        ASSERT_LT(++switches, 200);
    }
    EXPECT_EQ(s.GetLevel(), 10000);
    EXPECT_EQ(s.GetSegment(), 1);
    CState* out = nullptr;
    double fraction = 2.0;
    EXPECT_EQ(s.LimitStep(&out, &fraction, 1e9), 0);
}

TEST(SolverFet, SegmentFormulas)
{
    struct Case {
        double gate, drain;  // V(g) - V(A), V(g) - V(B); mode 1: source B
        int e, f;
    } cases[] = {
        {0.0, 0.5, -11, 9},   // off: overdrive 0.5 - Vt; Vds 0.5 on a boundary stays below it
        {-2.0, 2.0, 19, 79},  // overdrive 0.999999, Vds 4 -> saturation
        {1.9, 2.0, 19, 1},    // Vds 0.1 -> linear
    };
    for (const Case& c : cases) {
        CFET_Model f;
        SeedRand15(1);
        for (int i = 0; i < 500; ++i) {
            CState* out = nullptr;
            double fraction = 2.0;
            f.LimitStep(&out, &fraction, c.gate, c.drain);
            if (!out) break;
            f.Switch();
            f.Commit();
        }
        EXPECT_EQ(f.GetMode(), 1);
        EXPECT_EQ(f.GetGateLevel(), c.e) << c.gate;
        EXPECT_EQ(f.GetDrainLevel(), c.f) << c.gate;
        const double s = 0.05, vt = 1.000001, e = c.e, fl = c.f;
        if (c.e < 0) {
            EXPECT_EQ(f.GetSlope(), 1e-11);
            EXPECT_EQ(f.GetTransconductance(), 0.0);
            EXPECT_EQ(f.GetIntercept(), 0.0);
        } else if (c.e < c.f) {
            EXPECT_EQ(f.GetSlope(), 1e-11);
            EXPECT_DOUBLE_EQ(f.GetTransconductance(), s * (2 * e + 1));
            EXPECT_DOUBLE_EQ(f.GetIntercept(), e * e * s * s - (e * s + vt) * s * (2 * e + 1) - fl * s * 1e-11);
        } else {
            const double g = s * (2 * e - 2 * fl + 1) + 1e-11, gm = 2 * s * fl;
            EXPECT_DOUBLE_EQ(f.GetSlope(), g);
            EXPECT_DOUBLE_EQ(f.GetTransconductance(), gm);
            EXPECT_DOUBLE_EQ(f.GetIntercept(), (2 * e * fl - fl * fl) * s * s - (e * s + vt) * gm - fl * s * g);
        }
    }
}

TEST(SolverFet, NegativeDrainFlipsTheMode)
{
    CFET_Model f;
    CState* out = nullptr;
    double fraction = 2.0;
    // Mode 1: Vds = drain - gate = -1: the drain level wants to go below 0.
    SeedRand15(2);
    f.LimitStep(&out, &fraction, 2.0, 1.0);
    ASSERT_EQ(out, &f);
    ASSERT_LT(f.GetDrainChange(), 0);
    f.Switch();
    EXPECT_EQ(f.GetMode(), 0);
    EXPECT_EQ(f.GetDrainLevel(), 0);
}

TEST(SolverLR, CompanionNumbers)
{
    CLR lr(102.5);
    EXPECT_EQ(lr.GetSettleCounter(), 2);
    const double g = lr.Prepare(0.2, 0.5, false);  // c = 0.1
    EXPECT_DOUBLE_EQ(g, 1.0 / 102.6);
    EXPECT_EQ(lr.GetSource(), 0.0);
    EXPECT_DOUBLE_EQ(lr.AfterStep(1.0), g);
    EXPECT_EQ(lr.GetSettleCounter(), 1);
    EXPECT_DOUBLE_EQ(lr.GetResidual(), 1.0 - g * 102.5);
    const double i = lr.GetCurrent();
    const double g2 = lr.Prepare(0.2, 0.5, true);  // c = 0.2
    EXPECT_DOUBLE_EQ(g2, 1.0 / 102.7);
    EXPECT_DOUBLE_EQ(lr.GetSource(), g2 * (i * 0.2 + lr.GetResidual()));
    // Settling: no limit is offered while the counter runs.
    CState* out = nullptr;
    double fraction = 2.0;
    lr.LimitStep(&out, &fraction, -50.0);
    EXPECT_EQ(out, nullptr);
}

TEST(SolverLR, ACollapsingCurrentLetsGo)
{
    CLR lr(0.0);
    lr.Prepare(0.01, 1.0, false);
    lr.AfterStep(1.0);
    lr.Prepare(0.01, 1.0, false);
    lr.AfterStep(1.0);
    lr.Prepare(0.01, 1.0, false);
    ASSERT_EQ(lr.GetSettleCounter(), 0);
    // A large reverse voltage while the current decays: the member state
    // objects, and once switched the coil has no conductance.
    SeedRand15(8);
    CState* out = nullptr;
    double fraction = 2.0;
    lr.LimitStep(&out, &fraction, -100.0);
    ASSERT_EQ(out, &lr.State());
    out->Switch();
    EXPECT_EQ(lr.GetConductance(), 0.0);
    const double held = lr.GetCurrent();
    EXPECT_EQ(lr.AfterStep(-100.0), held);
    EXPECT_EQ(lr.GetSettleCounter(), 2);
    EXPECT_EQ(lr.State().GetSegment(), 0);
}

TEST(SolverResolveBound, AModelStopsLimitingAfterItsUpdateLimit)
{
    // Two values that the model can never both hold: without the bound the
    // re-solve loop would switch for ever.
    CTriState t;
    t.SetRamp(0.0, 0.0, 1.0, 1.0);
    int switches = 0;
    for (int solve = 0; solve < 100000; ++solve) {
        CState* out = nullptr;
        double fraction = 2.0;
        t.LimitStep(&out, &fraction, solve % 2 ? 5.0 : -5.0);
        if (!out) break;
        out->Switch();
        ++switches;
    }
    EXPECT_EQ(switches, CState::kUpdateLimit);
    t.Commit();
    CState* out = nullptr;
    double fraction = 2.0;
    t.LimitStep(&out, &fraction, 5.0 * (t.GetSegment() == 1 ? -1 : 1));
    EXPECT_EQ(out, &t);  // a new step may limit again
}

TEST(SolverThyristor, OnTurningOffAndOff)
{
    CThyristorModel t;
    CDiodeModel& gate = t.GateDiode();
    ASSERT_GE(Settle(gate, 0.6), 0);
    CState* out = nullptr;
    double fraction = 2.0;
    t.LimitStep(&out, &fraction, 0.6, 10.0);
    t.Switch();
    ASSERT_EQ(t.GetState(), 4);
    ASSERT_GE(Settle(gate, 0.0), 0);  // gate released: drive o = 0
    ASSERT_EQ(gate.GetValue(), 0.0);

    // On and carrying 20 mA through the on-conductance: holds.
    out = nullptr;
    fraction = 2.0;
    t.LimitStep(&out, &fraction, 0.0, 0.2);
    EXPECT_EQ(out, nullptr);
    // 4 mA is below the 5 mA holding current: turning off, at the fraction
    // 0.005 / (0.005 - held + 0.005).
    const double s = t.MainDiode().GetSlope();
    const double held = 0.04 * 0.1 + s / (s + 1) * 0.04;
    t.LimitStep(&out, &fraction, 0.0, 0.04);
    EXPECT_EQ(out, &t);
    EXPECT_EQ(t.GetNextState(), 2);
    EXPECT_DOUBLE_EQ(fraction, 0.005 / (0.005 - held + 0.005));
    t.Switch();
    ASSERT_EQ(t.GetState(), 2);

    // Turning off, anode current above the (zero) gate drive: off, at a
    // random fraction.
    SeedRand15(77);
    out = nullptr;
    fraction = 2.0;
    t.LimitStep(&out, &fraction, 0.0, 0.04);
    EXPECT_EQ(t.GetNextState(), 3);
    EXPECT_EQ(fraction, PeekRand(77) / 32767.0);
    t.Switch();
    EXPECT_EQ(t.GetState(), 3);
    EXPECT_EQ(t.GetAnodeConductance(), 0.0);
}

TEST(SolverLogic, SwitchingPinTakesItsSense)
{
    Levels levels;
    CNodeTerminal pins[2] = {CNodeTerminal(1), CNodeTerminal(2)};
    CSolverTerminal* pinArray[2] = {&pins[0], &pins[1]};
    CLogic gate;
    gate.SetInputs(0, 2, 3, 1, true);  // pin 0 wanted high, pin 1 wanted low
    gate.SetFromCircuit(levels);
    EXPECT_FALSE(gate.GetPresentSense());
    double nodes[3] = {0.0, 5.0, 5.0};  // pin 1 high: far from satisfied
    CState* out = nullptr;
    double fraction = 2.0;
    gate.LimitStep(&out, &fraction, nodes, pinArray, levels);
    ASSERT_EQ(out, &gate);
    const int segment = gate.GetSegment();
    gate.Switch();
    EXPECT_EQ(gate.GetPresentPin(), 1);
    EXPECT_TRUE(gate.GetPresentSense());
    EXPECT_EQ(gate.GetSegment(), segment);
}

TEST(SolverRobustness, EmptyNetwork)
{
    CMatrix m;
    ASSERT_TRUE(m.Resize(0));
    m.MergeLinks();
    m.Clear();
    EXPECT_TRUE(m.Solve());
    m.BeginBranchReadBack();
    m.BeginLinkReadBack();
    EXPECT_TRUE(m.EndLinkReadBack());
}

TEST(SolverResolveBound, NonFiniteValuesNeitherCrashNorLoop)
{
    Levels levels;
    CNodeTerminal pin(1);
    CSolverTerminal* pins[1] = {&pin};
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), 1e308, -1e308}) {
        CTriState tri;
        tri.SetRamp(0.0, 0.0, 1.0, 1.0);
        CDiodeModel diode;
        CSqrtModel sqrtModel;
        CFET_Model fet;
        CThyristorModel thyristor;
        CLogic logic;
        logic.SetInputs(0, 1, 1, 1, true);
        logic.SetFromCircuit(levels);
        CLR lr(1.0);
        double nodes[2] = {0.0, bad};
        for (int solve = 0; solve < 5 * CState::kUpdateLimit + 10; ++solve) {
            CState* out = nullptr;
            double fraction = 2.0;
            tri.LimitStep(&out, &fraction, bad);
            diode.LimitStep(&out, &fraction, bad);
            sqrtModel.LimitStep(&out, &fraction, bad);
            fet.LimitStep(&out, &fraction, bad, -bad);
            thyristor.LimitStep(&out, &fraction, bad, bad);
            logic.LimitStep(&out, &fraction, nodes, pins, levels);
            lr.LimitStep(&out, &fraction, bad);
            if (!out) break;
            out->Switch();
            ASSERT_LT(solve, 5 * CState::kUpdateLimit) << bad;
        }
    }
}
