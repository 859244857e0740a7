// The mechanism part base: kind, terminals, the rating test restricted to
// its electrical pins, and resetting.
#include "mechanics/mech_comp.h"
#include "mechanics/pulley.h"
#include "mechanics/spring_fixed.h"
#include "mechanics/vel_source.h"
#include "model/circuit/circuit.h"
#include "model/components/explode.h"
#include "model/display/display.h"
#include "model/display/view.h"
#include "tests/mechanics/mech_rig.h"
#include "tests/mechanics/mech_testparts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A part with one electrical pin and one shaft, both joined to a wire.
struct ElectroMech {
    CCircuit d;
    CWire wire{CPoint(0, 0), CPoint(10, 0)};
    CMechComp* part = new CMechComp;
    CTerminal* pin;
    CMechTerm* shaft;

    ElectroMech()
    {
        part->m_rect.SetRect(100, 95, 141, 106);
        part->m_pCircuit = &d;
        pin = part->AddTerminal(3, CPoint(100, 100));
        CMechPin p;
        p.side = 1;
        p.pin = CPoint(140, 100);
        shaft = part->AddMechTerminal(p);
        pin->m_pLinkA = &wire;
        shaft->m_pLinkA = &wire;
        d.AddChild(part);
    }
    ~ElectroMech()
    {
        pin->m_pLinkA = nullptr;
        shaft->m_pLinkA = nullptr;
    }
};

TEST(MechComp, RatingsLookAtElectricalPinsOnly)
{
    // A torque and an angle far beyond the current and voltage ratings burn
    // nothing; the electrical pin's current does.
    ElectroMech b;
    b.part->LoadRatingsText("MaxI=1 MaxV=5 MaxP=1");
    b.shaft->SetCurrent(50.0);
    b.shaft->m_dVoltage = 100.0;
    b.pin->SetCurrent(0.5);
    b.pin->m_dVoltage = 1.0;
    b.part->AfterStep();
    EXPECT_FALSE(b.part->IsBroken());
    EXPECT_DOUBLE_EQ(b.part->GetPower(), 0.5);
    b.pin->SetCurrent(1.0006);
    b.part->AfterStep();
    ASSERT_TRUE(b.part->IsBroken());
    EXPECT_EQ(b.part->GetExplosion()->m_wMessageId, 11);
    EXPECT_DOUBLE_EQ(b.part->GetExplosion()->m_dExcess, 1.0006);
}

TEST(MechComp, IndestructibleOnlySumsPower)
{
    ElectroMech b;
    b.d.SetOptionBits(OPT_INDESTRUCTIBLE, true);
    b.part->LoadRatingsText("MaxI=1");
    b.pin->SetCurrent(3.0);
    b.pin->m_dVoltage = 2.0;
    b.shaft->SetCurrent(7.0);
    b.part->AfterStep();
    EXPECT_FALSE(b.part->IsBroken());
    EXPECT_DOUBLE_EQ(b.part->GetPower(), 6.0);
}

TEST(MechComp, KindReferenceAndReset)
{
    ElectroMech b;
    EXPECT_EQ(b.part->GetPartKind(), 2);
    EXPECT_EQ(b.part->GetReferenceTerminal(), b.pin);
    EXPECT_EQ(b.d.GetMechanicalCount(), 1);
    b.part->SetFrame(5);
    b.shaft->ReadMotion(0.3, false, 5.0);
    b.part->ResetSimulation();
    EXPECT_EQ(b.part->GetFrame(), 0);
    // The models re-base: the first step after the reset starts from 0, and
    // a shaft that did not move shows no speed.
    b.shaft->ReadMotion(0.0, false, 5.0);
    EXPECT_EQ(b.shaft->GetVelocity(), 0.0);
}

TEST(MechComp, PurelyMechanicalPartIsNoReference)
{
    CCircuit d;
    auto* s = new CTestSlider;
    s->Place(&d, 100, 100);
    d.AddChild(s);
    EXPECT_EQ(s->GetReferenceTerminal(), nullptr);
    d.RenumberNodes();
    EXPECT_NE(s->T()->GetNode(), 0);
    EXPECT_EQ(d.GetReferencePart(), nullptr);
}

// A shaft (rotational or linear) laid across a mechanism that draws its
// moving picture into a buffer over its rectangle (a pulley, a velocity
// source, a spring), joined to nothing of it, shows over the part in the
// design's picture, and still does after a step, in which the part copies
// its new picture in.
TEST(MechComp, AShaftAcrossAMovingPartStaysWhole)
{
    struct Case {
        const char* name;
        std::function<CPart*(MechRig&)> add;
    };
    const Case cases[] = {
        {"pulley", [](MechRig& y) { return y.Add<CPulley>(100, 50); }},
        {"velocity source", [](MechRig& y) { return y.Add<CVelSource>(100, 150); }},
        {"spring", [](MechRig& y) { return y.Add<CSpringFixed>(60, 150); }},
    };
    for (const Case& c : cases)
        for (const int kind : {WIRE_ROTATIONAL, WIRE_LINEAR}) {
            SCOPED_TRACE(testing::Message() << c.name << ", kind " << kind);
            CDisplay::ResetForTest();
            MechRig y;
            const CPart* part = c.add(y);
            const CRect r = part->GetRect();
            // Across the part, below a pulley's weight at rest.
            const int row = r.Height() > 100 ? r.top + 120 : (r.top + r.bottom) / 2;
            y.WireAt(CPoint(r.left - 40, row), CPoint(r.right + 40, row), kind);
            y.Start(20.0);
            CImageView view(400, 300);
            // Columns under the part's rectangle where the shaft's row has
            // no ink.
            const auto cut = [&] {
                int n = 0;
                for (int x = r.left; x < r.right; ++x) n += (view.Image().pixel(x, row) & 0xFFFFFF) == 0xFFFFFF;
                return n;
            };
            {
                CDisplay display(&view);
                y.d.DrawTree(y.d.GetRedrawFlags());
            }
            ASSERT_EQ(cut(), 0) << "the shaft shows over the part";
            {
                CDisplay display(&view);
                y.Run(1);
            }
            EXPECT_EQ(cut(), 0) << "a step of the part cut the shaft";
        }
    CDisplay::ResetForTest();
}

} // namespace
