// A labelled part reads its label afresh as its children change: the label
// search is kept from stamp to stamp, so every change of the child list
// (a label replaced, removed, another child put before it) must show in the
// next pass.
#include "passives_bench.h"

#include "components/battery.h"
#include "components/resistor.h"
#include "model/text/value.h"

#include <gtest/gtest.h>

namespace {

// 10 V across r1 (top) and r2 in series; the middle node read back.
struct Divider {
    PassiveBench b;
    CBattery* cell;
    CResistor* r1;
    CResistor* r2;
    Divider(double ohms1, double ohms2)
    {
        cell = b.Add<CBattery>(0, 100);
        r1 = b.Add<CResistor>(100, 0);
        r2 = b.Add<CResistor>(100, 200);
        SetLabel(cell, 10.0);
        SetLabel(r1, ohms1);
        SetLabel(r2, ohms2);
        b.Wire(cell->GetTerminal(0), r1->GetTerminal(0));
        b.Wire(r1->GetTerminal(1), r2->GetTerminal(0));
        b.Wire(r2->GetTerminal(1), cell->GetTerminal(1));
        b.Start();
    }
    double Middle()
    {
        b.Run(1);
        return r2->GetTerminal(0)->GetVoltage() - cell->GetTerminal(1)->GetVoltage();
    }
};

CValue* NewOhmsLabel(CResistor* r, double ohms)
{
    return new CValue(ohms, 1.0, ' ', " ", 3, r->GetRect(), 5);
}

} // namespace

TEST(PassivesLabel, TheNextPassReadsTheLabelTheChildListHoldsNow)
{
    Divider d(1000.0, 1000.0);
    EXPECT_NEAR(d.Middle(), 5.0, 1e-9);
    // A new value in the same label.
    SetLabel(d.r1, 3000.0);
    EXPECT_NEAR(d.Middle(), 2.5, 1e-9);

    // The label replaced by another one.
    CPart* old = d.r1->GetValueLabel();
    ASSERT_NE(old, nullptr);
    d.r1->CPart::RemoveChild(old);
    delete old;
    CValue* fresh = NewOhmsLabel(d.r1, 1000.0);
    d.r1->AppendChild(fresh);
    EXPECT_EQ(ValueLabelOf(d.r1), fresh);
    EXPECT_NEAR(d.Middle(), 5.0, 1e-9);

    // Another child put in front of the label.
    auto* front = new CPart;
    d.r1->AddChild(front);
    ASSERT_EQ(d.r1->GetFirstChild(), front);
    EXPECT_EQ(ValueLabelOf(d.r1), fresh);
    SetLabel(d.r1, 9000.0);
    EXPECT_NEAR(d.Middle(), 1.0, 1e-9);

    // Without a label the resistor reads 0 ohms, a short: the middle node
    // stands at the positive pole.
    d.r1->CPart::RemoveChild(fresh);
    delete fresh;
    EXPECT_EQ(d.r1->GetValueLabel(), nullptr);
    EXPECT_EQ(ValueLabelOf(d.r1), nullptr);
    EXPECT_NEAR(d.Middle(), 10.0, 1e-9);

    // A label again, behind the other child.
    d.r1->AppendChild(NewOhmsLabel(d.r1, 3000.0));
    EXPECT_NEAR(d.Middle(), 2.5, 1e-9);
}
