// Resistors, the fuse, batteries and rails against hand-solved circuits.
#include "cell_divider.h"

#include "components/battery.h"
#include "components/battery9v.h"
#include "components/earth.h"
#include "components/fuse.h"
#include "components/railthru.h"
#include "components/resistor.h"
#include "components/voltrail.h"
#include "components/vresistor.h"
#include "components/vslide.h"
#include "components/vzero.h"
#include "model/components/explode.h"
#include "model/display/visual.h"
#include "model/parts/catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

TEST(PassivesSupply, PartsTakeTheirPicturesPinsAndLabels)
{
    PassiveBench b;
    auto* r = b.Add<CResistor>(40, 40);
    ASSERT_EQ(r->GetTerminalCount(), 2);
    // An upright 8 x 24 picture: pins in the middle of the top and bottom edges.
    EXPECT_EQ(r->GetTerminal(0)->GetPinPoint(), CPoint(44, 40));
    EXPECT_EQ(r->GetTerminal(1)->GetPinPoint(), CPoint(44, 63));
    EXPECT_DOUBLE_EQ(LabelValue(r), 10000.0);
    EXPECT_EQ(ValueLabelOf(r)->GetNumberText(), "10");
    EXPECT_EQ(r->GetFirstChild(), ValueLabelOf(r));
    EXPECT_DOUBLE_EQ(r->m_dMaxP, 2.0);
    EXPECT_DOUBLE_EQ(r->m_dMaxV, 1200.0);
    EXPECT_EQ(b.Add<CBattery>(0, 100)->GetKindCode(), 4);
    EXPECT_EQ(b.Add<CVoltRail>(200, 0)->GetTerminalCount(), 1);
    EXPECT_EQ(b.Add<CEarth>(300, 0)->GetKindCode(), 9);
    EXPECT_EQ(b.Add<CVZero>(400, 0)->GetKindCode(), 10);
    EXPECT_EQ(b.Add<CRailThru>(500, 0)->GetTerminalCount(), 2);
    auto* fuse = b.Add<CFuse>(600, 0);
    EXPECT_DOUBLE_EQ(fuse->GetRating(), 13.0);
    EXPECT_EQ(fuse->GetTerminal(0)->GetSide(), 3);
}

TEST(PassivesSupply, TheNineVoltBatteryAndTheCellsOtherLookKeepTheirOwnOffsetRows)
{
    // The cell's alternate look turns its frames with offset row 1, the
    // 9 V battery with row 0, whichever of the two was made last.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order ? "cell made last" : "9 V battery made last");
        std::unique_ptr<CBattery> cell, nine;
        if (order) {
            nine = std::make_unique<CBattery9V>();
            cell = std::make_unique<CBattery>();
        } else {
            cell = std::make_unique<CBattery>();
            nine = std::make_unique<CBattery9V>();
        }
        ASSERT_NE(cell->m_pVisual->GetAlternate(), nullptr);
        EXPECT_EQ(cell->m_pVisual->GetOffsetRow(), 1);
        EXPECT_EQ(cell->m_pVisual->GetAlternate()->GetOffsetRow(), 1);
        EXPECT_EQ(cell->m_pVisual->GetAlternate()->GetOrientationMask(), 5);
        EXPECT_EQ(nine->m_pVisual->GetOffsetRow(), 0);
        EXPECT_EQ(nine->m_pVisual->GetBitmapId(0), cell->m_pVisual->GetAlternate()->GetBitmapId(0));
    }
}

TEST(PassivesSupply, CatalogueRowsCreateTheClasses)
{
    const char* names[] = {"CResistor", "CVResistor", "CFuse", "CCapacitor", "CECapacitor", "CInductor",
                           "CTransformer", "CBattery", "CBattery9V", "CVoltRail", "CVSlide", "CVZero",
                           "CEarth", "CRailThru"};
    PartCatalogue& cat = PartCatalogue::Get();
    for (const char* n : names) {
        int row = cat.FindClass(n);
        ASSERT_GE(row, 0) << n;
        EXPECT_EQ(cat.GetRowStatus(row), PartCatalogue::rowReady) << n;
        std::unique_ptr<CObject> obj(cat.CreateAt(row, nullptr, nullptr));
        ASSERT_NE(obj, nullptr) << n;
        EXPECT_TRUE(obj->GetRuntimeClass()->IsNamed(n)) << n;
    }
}

TEST(PassivesSupply, DividerVoltagesAndPower)
{
    CellDivider s(9.0, 1000.0, 2000.0);
    s.b.Start(5.0);
    s.b.Run(1);
    // I = 9 / 3000 = 3 mA; r2 drops 6 V, r1 3 V.
    EXPECT_NEAR(Across(s.r1), 3.0, 1e-9);
    EXPECT_NEAR(Across(s.r2), 6.0, 1e-9);
    EXPECT_NEAR(s.r1->GetTerminal(0)->GetCurrent(), 0.003, 1e-12);
    EXPECT_NEAR(s.r2->GetPower(), 0.018, 1e-12);
    EXPECT_NEAR(Across(s.cell), 9.0, 1e-9);
    EXPECT_FALSE(s.r1->IsBroken());
}

TEST(PassivesSupply, OverPoweredResistorBurnsOutOnTheSecondStep)
{
    // 9 V across 10 ohm: 8.1 W against MaxP = 2.
    CellDivider s(9.0, 5.0, 5.0);
    s.b.Start(5.0);
    s.b.Run(1);
    EXPECT_FALSE(s.r1->IsBroken());
    EXPECT_EQ(s.r1->m_bPowerAlarm, 1);
    s.b.Run(1);
    ASSERT_TRUE(s.r1->IsBroken());
    EXPECT_NEAR(s.r1->GetExplosion()->m_dExcess, 81.0 / 10.0 / 2.0, 1e-9);
    // A broken resistor is left out: the loop is open.
    s.b.Run(1);
    EXPECT_NEAR(s.r2->GetTerminal(0)->GetCurrent(), 0.0, 1e-9);
}

TEST(PassivesSupply, IndestructibleComponentsDoNotBurn)
{
    CellDivider s(9.0, 5.0, 5.0);
    s.b.d.SetOptionBits(OPT_INDESTRUCTIBLE, true);
    s.b.Start(5.0);
    s.b.Run(5);
    EXPECT_FALSE(s.r1->IsBroken());
}

TEST(PassivesSupply, InternalResistanceLimitsAShort)
{
    for (bool internal : {true, false}) {
        PassiveBench b;
        auto* cell = b.Add<CBattery>(0, 100);
        b.Wire(cell->GetTerminal(0), cell->GetTerminal(1));
        b.d.SetOptionBits(OPT_INTERNAL_RESISTANCE, internal);
        b.Start(5.0);
        b.Run(1);
        if (internal) {
            // 9 V over 1 ohm.
            EXPECT_NEAR(std::fabs(cell->GetTerminal(0)->GetCurrent()), 9.0, 1e-9);
            EXPECT_NEAR(Across(cell), 0.0, 1e-9);
        } else {
            // An ideal source against a link: the solver's inconsistent loop,
            // which must leave finite values.
            EXPECT_TRUE(std::isfinite(Across(cell)));
        }
    }
}

TEST(PassivesSupply, Battery9VHasItsPolarityByTerminalOrder)
{
    PassiveBench b;
    auto* nine = b.Add<CBattery9V>(0, 100);
    auto* load = b.Add<CResistor>(100, 100);
    SetLabel(load, 900.0);
    EXPECT_EQ(nine->HasAlternateLook(), 1);
    ASSERT_EQ(nine->GetTerminalCount(), 2);
    EXPECT_DOUBLE_EQ(nine->GetEmf(), 9.0);
    b.Wire(nine->GetTerminal(1), load->GetTerminal(0));
    b.Wire(load->GetTerminal(1), nine->GetTerminal(0));
    b.Start(5.0);
    b.Run(1);
    // Terminal 1 is the positive pole: 10 mA out of it through the load.
    EXPECT_NEAR(Across(nine, 1, 0), 9.0, 1e-9);
    EXPECT_NEAR(load->GetTerminal(0)->GetCurrent(), 0.01, 1e-12);
    EXPECT_EQ(nine->GetReferenceTerminal(), nine->GetTerminal(0));
}

TEST(PassivesSupply, SeriesCellsAddByTerminalOrder)
{
    // A 9 V battery and a 1.5 V battery in series aiding: + of the 9 V
    // (its terminal 1) to - of the other (also its terminal 1), the load
    // across the ends.
    PassiveBench b;
    auto* nine = b.Add<CBattery9V>(0, 100);
    auto* cell = b.Add<CBattery>(100, 100);
    auto* load = b.Add<CResistor>(200, 100);
    SetLabel(cell, 1.5);
    SetLabel(load, 1050.0);
    b.Wire(nine->GetTerminal(1), cell->GetTerminal(1));
    b.Wire(cell->GetTerminal(0), load->GetTerminal(0));
    b.Wire(load->GetTerminal(1), nine->GetTerminal(0));
    b.Start(5.0);
    b.Run(1);
    // 9 + 1.5 V across the load.
    EXPECT_NEAR(Across(load), 10.5, 1e-9);
}

TEST(PassivesSupply, VariableResistorRunsDownToALink)
{
    struct Case {
        int position;
        double ohms; // 100 ohm label times 1 - 0.05 p
    };
    for (Case c : {Case{0, 100.0}, Case{10, 50.0}, Case{19, 5.0}, Case{20, 0.0}}) {
        PassiveBench b;
        auto* cell = b.Add<CBattery>(0, 100);
        auto* fixed = b.Add<CResistor>(100, 0);
        auto* vr = b.Add<CVResistor>(100, 200);
        SetLabel(fixed, 100.0);
        vr->SetSliderPosition(c.position);
        EXPECT_NEAR(vr->GetResistance(), c.ohms, 1e-12);
        b.Wire(cell->GetTerminal(0), fixed->GetTerminal(0));
        b.Wire(fixed->GetTerminal(1), vr->GetTerminal(0));
        b.Wire(vr->GetTerminal(1), cell->GetTerminal(1));
        b.Start(5.0);
        b.Run(1);
        EXPECT_NEAR(Across(vr), 9.0 * c.ohms / (100.0 + c.ohms), 1e-9) << c.position;
        EXPECT_NEAR(vr->GetTerminal(0)->GetCurrent(), 9.0 / (100.0 + c.ohms), 1e-9) << c.position;
        EXPECT_EQ(b.d.GetMatrix().GetFault(), CMatrix::Fault::kNone);
    }
}

TEST(PassivesSupply, FuseBlowsOnceAboveItsRating)
{
    // A battery with its 1 ohm internal resistance shorted by the fuse:
    // the current is the battery's voltage in amperes.
    for (bool indestructible : {false, true}) {
        PassiveBench b;
        auto* cell = b.Add<CBattery>(0, 100);
        auto* fuse = b.Add<CFuse>(100, 200);
        SetLabel(cell, 2.0);
        SetLabel(fuse, 2.0);
        b.Wire(cell->GetTerminal(0), fuse->GetTerminal(0));
        b.Wire(fuse->GetTerminal(1), cell->GetTerminal(1));
        b.d.SetOptionBits(OPT_SIMULATE | OPT_INTERNAL_RESISTANCE, true);
        b.d.SetOptionBits(OPT_INDESTRUCTIBLE, indestructible);
        b.Start(5.0);
        // Exactly 2 A: holds.
        b.Run(3);
        EXPECT_NEAR(std::fabs(fuse->GetTerminal(0)->GetCurrent()), 2.0, 1e-12);
        EXPECT_FALSE(fuse->IsBroken());
        EXPECT_EQ(fuse->GetPictureFrame(), 0);
        // 3 A: blows, once.
        SetLabel(cell, 3.0);
        b.Run(3);
        if (indestructible) {
            EXPECT_FALSE(fuse->IsBroken());
            continue;
        }
        ASSERT_TRUE(fuse->IsBroken());
        EXPECT_NEAR(fuse->GetExplosion()->m_dExcess, 3.0, 1e-9);
        EXPECT_NEAR(fuse->GetExplosion()->m_dRating, 2.0, 1e-12);
        int markers = 0;
        for (CPart* c = fuse->GetFirstChild(); c; c = c->GetNextSibling())
            if (dynamic_cast<CExplode*>(c)) ++markers;
        EXPECT_EQ(markers, 1);
        EXPECT_EQ(fuse->GetPictureFrame(), 1);
        EXPECT_NEAR(cell->GetTerminal(0)->GetCurrent(), 0.0, 1e-9);
    }
}

TEST(PassivesSupply, RailsDriveTheirVoltageAgainstGround)
{
    struct Case {
        int position; // -1: the plain rail
        double volts;
    };
    for (Case c : {Case{-1, 9.0}, Case{0, 10.0}, Case{10, 5.0}, Case{20, 0.0}}) {
        PassiveBench b;
        CVoltRail* rail = c.position < 0 ? b.Add<CVoltRail>(0, 0) : b.Add<CVSlide>(0, 0);
        if (c.position >= 0) static_cast<CVSlide*>(rail)->SetSliderPosition(c.position);
        auto* load = b.Add<CResistor>(100, 100);
        auto* earth = b.Add<CEarth>(100, 300);
        SetLabel(load, 1000.0);
        b.Wire(rail->GetTerminal(0), load->GetTerminal(0));
        b.Wire(load->GetTerminal(1), earth->GetTerminal(0));
        b.Start(5.0);
        b.Run(1);
        EXPECT_NEAR(rail->GetTerminal(0)->GetVoltage(), c.volts, 1e-9) << c.position;
        EXPECT_NEAR(load->GetTerminal(0)->GetCurrent(), c.volts / 1000.0, 1e-12) << c.position;
    }
}

TEST(PassivesSupply, NegativeRailFromItsCatalogueEntry)
{
    PassiveBench b;
    auto* rail = b.Add<CVoltRail>(0, 0);
    rail->InitVariant(CRuntimeClass::FromName("CVNeg"));
    EXPECT_DOUBLE_EQ(LabelValue(rail), -9.0);
    EXPECT_EQ(ValueLabelOf(rail)->number.typeCode, 2);
    auto* load = b.Add<CResistor>(100, 100);
    auto* zero = b.Add<CVZero>(100, 300);
    b.Wire(rail->GetTerminal(0), load->GetTerminal(0));
    b.Wire(load->GetTerminal(1), zero->GetTerminal(0));
    b.Start(5.0);
    b.Run(1);
    EXPECT_NEAR(rail->GetTerminal(0)->GetVoltage(), -9.0, 1e-9);
}

TEST(PassivesSupply, RailThroughLinksItsTerminals)
{
    PassiveBench b;
    auto* rail = b.Add<CVoltRail>(0, 0);
    auto* thru = b.Add<CRailThru>(100, 50);
    auto* load = b.Add<CResistor>(200, 100);
    auto* earth = b.Add<CEarth>(200, 300);
    SetLabel(load, 900.0);
    b.Wire(rail->GetTerminal(0), thru->GetTerminal(0));
    b.Wire(thru->GetTerminal(1), load->GetTerminal(0));
    b.Wire(load->GetTerminal(1), earth->GetTerminal(0));
    b.Start(5.0);
    b.Run(1);
    EXPECT_NEAR(thru->GetTerminal(1)->GetVoltage(), 9.0, 1e-9);
    EXPECT_NEAR(load->GetTerminal(0)->GetCurrent(), 0.01, 1e-12);
    EXPECT_EQ(thru->GetHitClass(), 4u);
}

} // namespace

TEST(PassivesSupply, TheBubblesOfTheCellAndTheResistorsGiveVoltageAcrossCurrentAndPowerOneSpaceApart)
{
    // The cell in series with two resistors.  9 V over 1 k and 2 k: r2 has
    // 6 V across it, 3 mA through it and turns 6 V x 3 mA = 18 mW into
    // heat; its lower end is at 0 V, its upper at 6 V, so a node voltage
    // would read 6 V for r2 but 9 V for r1.  6 V over 20 and 30 ohms:
    // 120 mA, 2.4 V x 0.12 A = 288 mW and 3.6 V x 0.12 A = 432 mW.  150 V
    // over 100 k and 50 k: 1 mA, 100 V and 50 V.  Numbers of three digits
    // stand one space after the comma as the shorter ones do.
    struct Case {
        double volts, ohms1, ohms2;
        const char *cell, *r1, *r2;
    };
    const Case cases[] = {
        {9.0, 1000.0, 2000.0, "9.00V, 3.00mA, 27.0mW", "3.00V, 3.00mA, 9.00mW", "6.00V, 3.00mA, 18.0mW"},
        {6.0, 20.0, 30.0, "6.00V, 120mA, 720mW", "2.40V, 120mA, 288mW", "3.60V, 120mA, 432mW"},
        {150.0, 100000.0, 50000.0, "150V, 1.00mA, 150mW", "100V, 1.00mA, 100mW", "50.0V, 1.00mA, 50.0mW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volts << " V");
        CellDivider s(c.volts, c.ohms1, c.ohms2);
        s.b.Start(5.0);
        s.b.Run(1);
        const std::pair<CComponent*, const char*> bubbles[] = {{s.cell, c.cell}, {s.r1, c.r1}, {s.r2, c.r2}};
        for (const auto& [part, expected] : bubbles) {
            CString text;
            // The canvas asks with its default message id.
            part->BuildInfo(text, 36002, CPoint());
            EXPECT_EQ(text, CString(expected));
        }
    }
}
