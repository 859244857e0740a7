// Joints made with the mouse in the real main window (offscreen): ends that
// a drag or a turn leaves standing on one point are one joint in the
// network, and ends that cannot join (an electric wire and a motor's shaft
// pin) are not left standing together.
#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

class CanvasJoints : public CanvasWindowTest {
protected:
    // Selected with a click and turned with the property toolbar's button.
    void Turn(CComponent* part, int code)
    {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(part->GetRect().CenterPoint()));
        ASSERT_EQ(Bar()->Model().Part(), part);
        QAction* button = Bar()->findChild<QAction*>("prop" + QString::number(editcheck::kFirstTurn + code));
        ASSERT_NE(button, nullptr) << code;
        button->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(part->m_nOrientation, code);
    }
    // Whether a plain wire ends at p.
    bool WireEndsAt(CPoint p) const
    {
        std::vector<CWire*> all;
        Design()->CollectConnections(all);
        return std::any_of(all.begin(), all.end(),
                           [p](CWire* w) { return !dynamic_cast<CTerminal*>(w) && w->EndAt(p) >= 0; });
    }
};

// A decoder's outputs stand in a column 10 pixels apart, off the 8-pixel
// grid a route checks its way along.  The middle one wired out sideways,
// then a wire dragged down the column from the pin above it to the pin
// below: the new wire is cut at the middle pin's end, where that pin and
// its wire already met, and all four ends there are one joint.
TEST_F(CanvasJoints, AWireDraggedOverAWiredPinsEndJoinsIt)
{
    CComponent* chip = Add(32938);
    ASSERT_NE(chip, nullptr);
    std::vector<CTerminal*> column;
    for (int i = 0; i < chip->GetTerminalCount(); ++i)
        if (chip->GetTerminal(i)->GetOuterEnd().x > chip->GetRect().right) column.push_back(chip->GetTerminal(i));
    std::sort(column.begin(), column.end(),
              [](CTerminal* a, CTerminal* b) { return a->GetOuterEnd().y < b->GetOuterEnd().y; });
    ASSERT_GE(column.size(), 3u);
    CTerminal* top = column[0];
    CTerminal* mid = column[1];
    CTerminal* low = column[2];
    const CPoint end = mid->GetOuterEnd();
    ASSERT_EQ(top->GetOuterEnd().x, end.x);
    ASSERT_EQ(low->GetOuterEnd().x, end.x);
    ASSERT_NE((end.y - top->GetOuterEnd().y) % std::max(1, Design()->GetGridStep()), 0)
        << "the middle pin lies between the route's grid steps";

    Drag(end, end + CPoint(32, 0));
    ASSERT_TRUE(mid->IsJoined());
    const int before = WireCount(Design());
    Drag(top->GetOuterEnd(), low->GetOuterEnd());
    ASSERT_EQ(WireCount(Design()), before + 2) << "the wire down the column, cut at the middle pin";

    EXPECT_EQ(editcheck::CheckJoints(Design()), "");
    Design()->ResetRun(0);
    EXPECT_EQ(top->GetNode(), mid->GetNode());
    EXPECT_EQ(low->GetNode(), mid->GetNode());
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

// A motor turned a quarter and wired from the electric pin that then
// stands where its shaft pin stands unturned; turned back, the wire
// follows the electric pin, and the shaft pin (which joins no electric
// wire) is left with no wire ending on it.
TEST_F(CanvasJoints, AMotorTurnedBackLeadsItsWireToItsElectricPin)
{
    CComponent* motor = Add(33963);
    ASSERT_NE(motor, nullptr);
    // Out into the open, where it turns in its place.
    const CPoint centre = motor->GetRect().CenterPoint();
    Drag(centre, centre + CPoint(160, 120));
    ASSERT_EQ(motor->GetRect().CenterPoint(), centre + CPoint(160, 120));
    const int was = motor->m_nOrientation;
    CTerminal* shaft = nullptr;
    for (int i = 0; i < motor->GetTerminalCount(); ++i)
        if (!KindsJoin(motor->GetTerminal(i)->GetKind(), WIRE_ELECTRIC)) shaft = motor->GetTerminal(i);
    ASSERT_NE(shaft, nullptr);
    const CPoint shaftEnd = shaft->GetOuterEnd();
    ASSERT_NO_FATAL_FAILURE(Turn(motor, (was & 4) | ((was + 3) & 3)));
    CTerminal* pin = nullptr;
    for (int i = 0; i < motor->GetTerminalCount(); ++i)
        if (motor->GetTerminal(i)->GetOuterEnd() == shaftEnd) pin = motor->GetTerminal(i);
    ASSERT_NE(pin, nullptr) << "an electric pin turned to where the shaft pin stood";
    ASSERT_TRUE(KindsJoin(pin->GetKind(), WIRE_ELECTRIC));
    Drag(shaftEnd, shaftEnd + CPoint(96, 0));
    ASSERT_TRUE(pin->IsJoined());

    ASSERT_NO_FATAL_FAILURE(Turn(motor, was));
    ASSERT_EQ(shaft->GetOuterEnd(), shaftEnd);
    EXPECT_TRUE(pin->IsJoined());
    EXPECT_FALSE(shaft->IsJoined());
    EXPECT_FALSE(WireEndsAt(shaftEnd));
    EXPECT_EQ(editcheck::CheckJoints(Design()), "");
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_TRUE(m_messages.shown.empty());
}

} // namespace
