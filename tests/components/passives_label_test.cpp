// A labelled part reads its label afresh as its children change: the label
// search is kept from stamp to stamp, so every change of the child list
// (a label replaced, removed, another child put before it) must show in the
// next pass.
#include "cell_divider.h"

#include "components/battery.h"
#include "components/resistor.h"
#include "model/text/value.h"

#include <gtest/gtest.h>

namespace {

CValue* NewOhmsLabel(CResistor* r, double ohms)
{
    return new CValue(ohms, 1.0, ' ', " ", 3, r->GetRect(), 5);
}

} // namespace

TEST(PassivesLabel, TheNextPassReadsTheLabelTheChildListHoldsNow)
{
    // 10 V across r1 (top) and r2 in series; the middle node read back.
    CellDivider d(10.0, 1000.0, 1000.0);
    d.b.Start();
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
