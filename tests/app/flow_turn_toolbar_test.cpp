// A decision placed in the real main window turns from its property
// toolbar's orientation buttons like any part: the four quarter turns are
// offered and no mirrored one, and a button turns the element with its
// connectors on the turned picture's pins.
#include "app/frame/control_toolbar.h"
#include "flowchart/flow_decision.h"
#include "model/components/terminal.h"
#include "model/display/visual.h"
#include "model/parts/catalogue.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

namespace {

class FlowTurnToolbar : public CanvasWindowTest {
protected:
    CFlowDecision* PlaceDecision() { return PlaceShowingProperties<CFlowDecision>(33856); }
};

} // namespace

TEST_F(FlowTurnToolbar, OrientationButtonsTurnADecision)
{
    CFlowDecision* decision = PlaceDecision();
    ASSERT_NE(decision, nullptr);
    ASSERT_EQ(Bar()->Part(), decision);
    for (int code = 0; code < 4; ++code)
        EXPECT_NE(Bar()->findChild<QAction*>("prop" + QString::number(36043 + code)), nullptr) << code;
    for (int code = 4; code < 8; ++code)
        EXPECT_EQ(Bar()->findChild<QAction*>("prop" + QString::number(36043 + code)), nullptr) << code;

    for (int code : {1, 2, 3, 0}) {
        auto* button = Bar()->findChild<QAction*>("prop" + QString::number(36043 + code));
        ASSERT_NE(button, nullptr) << code;
        button->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return decision->GetOrientation() == code; }, 2000)) << code;
        const CSize size = decision->m_pVisual->GetSize(code);
        EXPECT_EQ(decision->m_rect.Width(), size.cx) << code;
        EXPECT_EQ(decision->m_rect.Height(), size.cy) << code;
        ASSERT_EQ(decision->GetTerminalCount(), 3) << code;
        for (int i = 0; i < 3; ++i) {
            const CPoint pin = decision->GetTerminal(i)->GetPinPoint() - decision->m_rect.TopLeft();
            EXPECT_TRUE(decision->m_pVisual->IsPinCell(pin.x, pin.y, code, code)) << code << " terminal " << i;
        }
        EXPECT_TRUE(decision->HasInputConnector()) << code;
    }
}
