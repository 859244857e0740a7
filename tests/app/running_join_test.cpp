// Shafts and sliders joined with the mouse while the design runs (the real
// main window, offscreen; passes stepped one by one): a join made in the
// middle of a run goes on as the same join made before the run.  Every
// mechanism's models count their travel from the last reset of the run,
// and the next pass reads the step of a node from there: joined ends that
// counted from different places would be read as a jump of the whole
// difference in one step.
#include "components/clock.h"
#include "mechanics/force.h"
#include "mechanics/mech_term.h"
#include "mechanics/motor_em.h"
#include "mechanics/torque.h"
#include "mechanics/two_cogs.h"

#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kMotor = 33907;
constexpr int kBattery9V = 33951;
constexpr int kRackPin = 33901;
constexpr int kGears = 33921;
constexpr int kGenerator = 33913;
constexpr int kPulley = 33923;
constexpr int kTrolleys = 33919;
constexpr int kSpringFixed = 33908;
constexpr int kSpring = 33904;
constexpr int kForce = 33902;
constexpr int kMass = 33915;
constexpr int kTorque = 33905;
constexpr int kFlywheel = 33916;
constexpr int kClock = 32946;

// The motor's own data.
constexpr double kGa = CMotorEM::kGa;
constexpr double kKe = CMotorEM::kKe;
constexpr double kRotor = CMotorEM::kInertia;
constexpr double kRotorFriction = CMotorEM::kFriction;
constexpr double kVolts = 9.0;
// Held still on 9 V the armature draws V Ga = 2.787 A (MaxI is 4 A).
constexpr double kStall = kVolts * kGa;
// Free, it runs up to where the torque Ke Ga (V - Ke w) meets the friction
// c w: w = Ga Ke V / (Ga Ke^2 + c) = 1518.6 rad/s.
const double kNoLoad = kGa * kKe * kVolts / (kGa * kKe * kKe + kRotorFriction);
// Passes a second of a new design (its display rate), and the run-up: the
// rotor's time constant J / (Ga Ke^2 + c) is 24 ms, so a second of passes
// leaves it at full speed, having turned about 1,500 rad since the run
// began.
constexpr double kRate = 20.0;
constexpr int kRunUp = 20;

class RunningJoin : public CanvasWindowTest {
protected:
    // A motor whose leads are wired to a 9 V battery, run up to full speed.
    CMotorEM* RunningMotor()
    {
        auto* motor = Add<CMotorEM>(kMotor);
        CComponent* cell = Add(kBattery9V);
        if (!motor || !cell) return nullptr;
        Wire(cell, 0, motor, 0);
        Wire(cell, 1, motor, 1);
        if (!(Design()->GetOptions() & 0x4)) ADD_FAILURE() << "a new design runs";
        for (int n = 0; n < kRunUp; ++n) editcheck::RunPass(Design());
        return motor;
    }
    // The armature current and the shaft's speed.
    static double Current(CMotorEM* m) { return m->GetTerminal(0)->GetCurrent(); }
    static double Speed(CMotorEM* m) { return m->GetQuantity(0, 0, 64); }
    // The mechanical terminals of a part.
    static std::vector<CMechTerm*> MechPins(CComponent* c)
    {
        std::vector<CMechTerm*> out;
        for (int i = 0; i < c->GetTerminalCount(); ++i)
            if (auto* m = dynamic_cast<CMechTerm*>(c->GetTerminal(i))) out.push_back(m);
        return out;
    }
};

// The shaft stopped by a rack's end stop comes back off it at a few mrad/s
// for a pass (the stop is a very stiff spring), whose back-EMF adds
// Ga Ke w, some 1e-5 A, to the stall current.
constexpr double kBounce = 1e-4;

// A motor on 9 V, running free, is joined to a rack and pinion by a wire
// drawn from its shaft while the design runs.  The rack has 9 mm of travel
// each way (2.4 rad of the pinion), so it stops the shaft within the next
// pass, and the motor stands stalled: it draws its stall current, never
// more, and does not burn out.  (Counted from the start of the run, the
// shaft had turned 1,480 rad; read as one step, that was 30,000 rad/s and
// 50 A.)
TEST_F(RunningJoin, AMotorJoinedToARackWhileRunningStallsWithoutBurning)
{
    CMotorEM* motor = RunningMotor();
    ASSERT_NE(motor, nullptr);
    ASSERT_EQ(Design()->GetUpdateRate(), kRate);
    ASSERT_NEAR(std::fabs(Speed(motor)), kNoLoad, 1e-3 * kNoLoad);
    CComponent* rack = Add(kRackPin);
    ASSERT_NE(rack, nullptr);
    // Adding the rack reset the run: one more second up to speed.
    for (int n = 0; n < kRunUp; ++n) editcheck::RunPass(Design());
    Drag(motor->GetTerminal(2)->GetOuterEnd(), rack->GetTerminal(0)->GetOuterEnd());
    ASSERT_TRUE(motor->GetTerminal(2)->IsJoined() && rack->GetTerminal(0)->IsJoined());
    // What the edit checker asks after every operation: the joined shafts
    // stand at one angle.
    EXPECT_EQ(editcheck::MechanicalJointApart(Design()), "");
    for (int n = 1; n <= 10; ++n) {
        editcheck::RunPass(Design());
        ASSERT_FALSE(motor->IsBroken()) << "pass " << n << ": " << Current(motor) << " A";
        EXPECT_LE(std::fabs(Current(motor)), kStall + kBounce) << "pass " << n;
    }
    EXPECT_NEAR(std::fabs(Current(motor)), kStall, 1e-6);
    EXPECT_NEAR(Speed(motor), 0.0, 1e-6);
    EXPECT_EQ(Design()->HasBlownPart(), 0);
}

// Mechanisms joined to a moving one while the design runs take up the
// motion there is, no more.
//   Shafts joined to the free-running motor's: the first pass is one
//   backward-Euler step of the joined rotor from the motor's speed w0,
//       (J / h) w1 = (Jm / h) w0 + Ga Ke (V - Ke w1) - c w1,
//   J and c the inertia and friction of all the joined wheels referred to
//   the shaft (a wheel turning n times as fast counts n^2 times).  The
//   generator's leads are open: it adds only its rotor.
//   Sliders joined to the rack that the stalled motor holds against its
//   upper stop (2.65 N): a trolley track and a spring add no force, the
//   pulley's weight pulls the rack into the stop with 10 N more; the
//   stop's 1e6 N/m over its first 10 micrometres and 1e14 N/m beyond
//   hold the joint within 10 micrometres, well under 1 mm/s at 20 passes
//   a second.  (Counted from the start of the run, the rack had moved
//   9 mm: read as one step, 0.18 m/s.)
TEST_F(RunningJoin, AJoinWhileRunningMovesNoMechanismByAJump)
{
    struct Row {
        const char* name;
        int command;
        int pin;        // the part's terminal that is joined
        bool onRack;    // joined to the rack's slider, else to the motor's shaft
    };
    const Row rows[] = {
        {"generator", kGenerator, 2, false}, {"gears", kGears, 0, false},  {"pulley", kPulley, 0, true},
        {"trolleys", kTrolleys, 0, true},    {"spring", kSpringFixed, 0, true}, {"free spring", kSpring, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_app->OnFileNew();
        m_view = m_app->GetActiveView();
        CMotorEM* motor = RunningMotor();
        ASSERT_NE(motor, nullptr);
        CComponent* part = Add(row.command);
        ASSERT_NE(part, nullptr);
        CComponent* rack = row.onRack ? Add(kRackPin) : nullptr;
        if (rack) {
            // Joined as the add reset the run, before anything moved: the
            // motor drives the rack up against its upper stop and stalls.
            Drag(motor->GetTerminal(2)->GetOuterEnd(), rack->GetTerminal(0)->GetOuterEnd());
            ASSERT_TRUE(rack->GetTerminal(0)->IsJoined());
        }
        // Adding reset the run: a second more up to speed, or to the stop.
        for (int n = 0; n < kRunUp; ++n) editcheck::RunPass(Design());
        const double w0 = Speed(motor);
        if (rack) {
            ASSERT_NEAR(std::fabs(Current(motor)), kStall, 1e-6);
        } else {
            ASSERT_NEAR(std::fabs(w0), kNoLoad, 1e-3 * kNoLoad);
        }
        // The join, while the design runs.
        CTerminal* from = rack ? rack->GetTerminal(3) : motor->GetTerminal(2);
        CTerminal* to = part->GetTerminal(row.pin);
        Drag(from->GetOuterEnd(), to->GetOuterEnd());
        ASSERT_TRUE(from->IsJoined() && to->IsJoined());
        editcheck::RunPass(Design());
        if (motor->IsBroken() || part->IsBroken()) {
            ADD_FAILURE() << (motor->IsBroken() ? "the motor" : "the part") << " burnt out";
            continue;
        }
        EXPECT_LE(std::fabs(Current(motor)), kStall + kBounce);
        if (rack) {
            for (CComponent* c : {rack, part})
                for (CMechTerm* t : MechPins(c)) {
                    if (t->GetKind() == WIRE_LINEAR) {
                        EXPECT_LT(std::fabs(t->GetVelocity()), 1e-3) << editcheck::Where(c);
                    }
                }
            continue;
        }
        // The joined wheels referred to the motor's shaft.
        double inertia = kRotor, friction = kRotorFriction;
        if (auto* gears = dynamic_cast<CTwoCogs*>(part)) {
            // Terminal 0 is wheel 2's shaft; wheel 1 turns N2 / N1 times as fast.
            const double n = static_cast<double>(gears->GetCog(1).GetTeeth()) / gears->GetCog(0).GetTeeth();
            auto wheel = [](int teeth) { return 1.12e-9 * std::pow(teeth / 8.0, 4); };
            inertia += wheel(gears->GetCog(1).GetTeeth()) + n * n * wheel(gears->GetCog(0).GetTeeth());
            friction += 1e-7 * (1 + n * n);
        } else {
            inertia += kRotor;
            friction += kRotorFriction;
        }
        const double h = 1.0 / kRate;
        const double sign = w0 > 0 ? 1.0 : -1.0;
        const double w1 = (kRotor / h * std::fabs(w0) + kGa * kKe * kVolts) / (inertia / h + kGa * kKe * kKe + friction);
        EXPECT_NEAR(Speed(motor), sign * w1, 1e-6 * w1);
    }
}

// A force that pushed its free slider out to its far travel limit (1000 m)
// is joined to a mass on a track while the design runs, and a torque that
// turned its free shaft out to its limit (1e12 rad) to a flywheel.  The
// joint starts from rest, and the next pass drives it as a steady load
// drives its inertia from rest for h = 1/20 s: 1 N on 1 kg gives 0.05 m/s,
// 0.1 N m on 0.1 kg m^2 (the flywheel's 100 g m^2) 0.05 rad/s, the torque
// turning the angle down; every end of the joint reads that speed.  (Kept
// through the reset, the limit held the slider 1000 m out, read as
// -20,000 m/s.)
TEST_F(RunningJoin, ALoadAtItsFarLimitJoinedToAnInertiaDrivesItFromRest)
{
    struct Row {
        const char* name;
        int load, inertia;
        double speed;
    };
    const double h = 1.0 / kRate;
    const Row rows[] = {{"force on a mass", kForce, kMass, 1.0 * h / 1.0},
                        {"torque on a flywheel", kTorque, kFlywheel, -0.1 * h / 0.1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_app->OnFileNew();
        m_view = m_app->GetActiveView();
        CComponent* load = Add(row.load);
        CComponent* inertia = Add(row.inertia);
        ASSERT_TRUE(load && inertia);
        for (int n = 0; n < kRunUp; ++n) editcheck::RunPass(Design());
        auto* force = dynamic_cast<CForce*>(load);
        auto* torque = dynamic_cast<CTorque*>(load);
        ASSERT_TRUE(force ? force->GetLimit().IsConducting() : torque && torque->GetLimit().IsConducting())
            << "the free end rests against its far limit";
        Drag(load->GetTerminal(0)->GetOuterEnd(), inertia->GetTerminal(0)->GetOuterEnd());
        ASSERT_TRUE(load->GetTerminal(0)->IsJoined() && inertia->GetTerminal(0)->IsJoined());
        EXPECT_EQ(editcheck::MechanicalJointApart(Design()), "");
        editcheck::RunPass(Design());
        for (CComponent* c : {load, inertia})
            for (CMechTerm* t : MechPins(c)) EXPECT_NEAR(t->GetVelocity(), row.speed, 1e-9) << editcheck::Where(c);
    }
}

// A clock added to a running design beside another, and wired to it while
// the design runs, counts in step with it: the two ideal sources never
// drive against each other, as in the same design reopened.  (Counting on
// from where the run had left it, the first clock stood 4 steps of 5 on,
// and the two drove 0 V and 5 V into one wire: 1e30 A.)
TEST_F(RunningJoin, AClockWiredToAnotherWhileRunningCountsInStep)
{
    auto* first = Add<CClock>(kClock);
    ASSERT_NE(first, nullptr);
    for (int n = 0; n < 9; ++n) editcheck::RunPass(Design());
    ASSERT_EQ(first->GetCounter(), 4);
    auto* second = Add<CClock>(kClock);
    ASSERT_NE(second, nullptr);
    Drag(first->GetTerminal(0)->GetOuterEnd(), second->GetTerminal(0)->GetOuterEnd());
    ASSERT_TRUE(first->GetTerminal(0)->IsJoined() && second->GetTerminal(0)->IsJoined());
    for (int n = 1; n <= 10; ++n) {
        editcheck::RunPass(Design());
        ASSERT_FALSE(first->IsBroken() || second->IsBroken()) << "pass " << n;
        EXPECT_EQ(first->GetCounter(), second->GetCounter());
    }
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

} // namespace
