// Joints made with the mouse in the real main window (offscreen): ends that
// a drag leaves standing on one point are one joint in the network.
#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <vector>

namespace {

class CanvasJoints : public CanvasWindowTest {
protected:
    CComponent* Add(int command)
    {
        int extra = 0;
        auto* part = dynamic_cast<CComponent*>(PartCatalogue::Get().CreateById(command, nullptr, &extra));
        EXPECT_NE(part, nullptr) << command;
        if (!part || !m_view->Controller().AddPartAtOnce(part, extra)) return nullptr;
        return part;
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

} // namespace
