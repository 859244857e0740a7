// View/Zoom (x2) and the mouse wheel on the real design window (offscreen):
// zooming keeps the design's point under the window's centre where it was
// (under the pointer, for Ctrl and the wheel), and Shift with the wheel
// scrolls sideways.
#include "canvas_window_fixture.h"

#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <QWheelEvent>

using namespace shelltest;

namespace {

class CanvasZoom : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        ASSERT_TRUE(m_app->OpenDocumentFile(GoldenFile("parts.zrn")));
        m_view = m_app->GetActiveView();
        ASSERT_NE(m_view, nullptr);
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
    }
    CPoint LogicalAt(QPoint client) const
    {
        return m_view->Controller().ToLogical(CPoint(client.x(), client.y()));
    }
    QPoint Centre() const { return QPoint(Port()->width() / 2, Port()->height() / 2); }
    void Wheel(QPoint at, int notches, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent e(QPointF(at), QPointF(Port()->mapToGlobal(at)), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Port(), &e);
        QCoreApplication::processEvents();
    }
    // The distance between two logical points, in logical pixels.
    static int Apart(CPoint a, CPoint b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }
};

} // namespace

TEST_F(CanvasZoom, TheMenuCommandKeepsThePointAtTheCentre)
{
    CMainFrame* frame = m_app->GetMainFrame();
    frame->UpdateCommands();
    QAction* zoom = frame->Action(35012);
    ASSERT_NE(zoom, nullptr);
    for (bool in : {true, false}) {
        SCOPED_TRACE(in ? "zoom in" : "zoom out");
        const CPoint before = LogicalAt(Centre());
        zoom->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(m_view->Controller().GetZoom(), in ? 2 : 1);
        EXPECT_LE(Apart(LogicalAt(Centre()), before), 1);
    }
}

TEST_F(CanvasZoom, CtrlAndTheWheelZoomAboutThePointer)
{
    const QPoint pointer(Port()->width() / 4, Port()->height() / 3);
    const CPoint before = LogicalAt(pointer);
    Wheel(pointer, 1, Qt::ControlModifier);
    EXPECT_EQ(m_view->Controller().GetZoom(), 2);
    EXPECT_LE(Apart(LogicalAt(pointer), before), 1);
    Wheel(pointer, -1, Qt::ControlModifier);
    EXPECT_EQ(m_view->Controller().GetZoom(), 1);
    EXPECT_LE(Apart(LogicalAt(pointer), before), 1);
}

TEST_F(CanvasZoom, ShiftAndTheWheelScrollSideways)
{
    // Room to scroll both ways.
    m_view->Controller().SetZoom(true);
    QCoreApplication::processEvents();
    QScrollBar* across = m_view->horizontalScrollBar();
    QScrollBar* down = m_view->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    across->setValue(across->maximum() / 2);
    down->setValue(down->maximum() / 2);
    const int x = across->value(), y = down->value();
    Wheel(Centre(), -1, Qt::ShiftModifier);
    EXPECT_GT(across->value(), x);
    EXPECT_EQ(down->value(), y);
    Wheel(Centre(), 1, Qt::ShiftModifier);
    EXPECT_EQ(across->value(), x);
    // Without Shift the wheel still scrolls up and down.
    Wheel(Centre(), -1, Qt::NoModifier);
    EXPECT_GT(down->value(), y);
    EXPECT_EQ(across->value(), x);
}
