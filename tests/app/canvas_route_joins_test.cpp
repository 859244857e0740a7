// What a wire drawn with the mouse shows while it is dragged, and what it
// joins on release, in the real main window (offscreen): resistors lying
// upright in a row, a wire drawn straight across from the left one's top
// pin.
// Every lead end the route passes over is joined on release, and each is
// shown with its hover marker (the junction picture) while the wire is
// dragged; a route over a lead's middle, which no wire can join, is
// refused, with the reason on the status bar, and nothing lies there
// looking joined.
#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include "platform/strings.h"
#include "platform/text1252.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStatusBar>
#include <QTest>

#include <string>

namespace {

constexpr int kPassiveBar = 221, kResistor = 32769;
// "No wire can be drawn here: ..."
constexpr int kStrRouteRefused = 62252;

class RouteJoins : public CanvasWindowTest {
protected:
    CComponent* Place(QPoint at) { return dynamic_cast<CComponent*>(AddFromToolbar(kPassiveBar, kResistor, at)); }
    // Presses at one logical point and moves by way of the middle to
    // another, the button held.
    void PressAndMove(CPoint from, CPoint to)
    {
        const QPoint a = Client(from), b = Client(to);
        QTest::mousePress(Port(), Qt::LeftButton, {}, a);
        QTest::mouseMove(Port(), (a + b) / 2);
        QTest::mouseMove(Port(), b);
    }
    void Release(CPoint at) { QTest::mouseRelease(Port(), Qt::LeftButton, {}, Client(at)); }
    // The viewport as the pupil sees it now.
    QImage Shown()
    {
        m_view->UpdateView();
        QCoreApplication::processEvents();
        return Port()->grab().toImage();
    }
    // The 7 x 7 square a hover marker covers at p.
    static CRect Marker(CPoint p) { return CRect(p.x - 3, p.y - 3, p.x + 4, p.y + 4); }
    void SaveShot(const QImage& shot, const char* name)
    {
        const char* shots = std::getenv("WB_SHOTS_DIR");
        if (!shots) return;
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(name)));
    }
    QString Status() const { return m_app->GetMainFrame()->statusBar()->currentMessage(); }
};

// The junction picture (a round dot) inks 22 pixels of its 7 x 7 square
// with the wire and the stub through it; the wire and the stub alone ink
// a line each, 11 pixels at the most.
constexpr int kMarkerInk = 18;

} // namespace

// Three resistors standing upright in a row, their top pins' ends in one
// line: a wire drawn across from the left one's top pin to the right one's
// passes over the middle one's pin end.  While it is dragged the three
// ends it will join carry the hover marker; released, the three pins are
// one net, with a junction dot at the middle pin, as the drag showed.
TEST_F(RouteJoins, EveryLeadEndTheWireWillJoinIsMarkedWhileItIsDragged)
{
    CComponent* top = Place(QPoint(200, 240));
    CComponent* middle = Place(QPoint(280, 240));
    CComponent* bottom = Place(QPoint(360, 240));
    ASSERT_TRUE(top && middle && bottom);
    const CPoint a = End(top, 0), m = End(middle, 0), b = End(bottom, 0);
    ASSERT_TRUE(a.y == m.y && m.y == b.y && a.x < m.x && m.x < b.x) << "the top pins' ends stand in a row";
    ASSERT_EQ(middle->GetTerminal(0)->GetEndA().x, middle->GetTerminal(0)->GetEndB().x) << "an upright stub";
    const QImage before = Shown();

    PressAndMove(a, b);
    ASSERT_TRUE(m_view->Controller().IsRouting());
    const QImage dragged = Shown();
    SaveShot(dragged, "route_markers_while_dragged.png");
    for (CPoint p : {a, m, b})
        EXPECT_GE(Ink(dragged, Marker(p)), kMarkerInk)
            << "no marker at (" << p.x << ", " << p.y << "): " << Ink(dragged, Marker(p)) << " pixels inked, "
            << Ink(before, Marker(p)) << " before the drag";
    Release(b);

    for (CComponent* c : {top, middle, bottom}) EXPECT_TRUE(c->GetTerminal(0)->IsJoined());
    Design()->ResetRun(0);
    EXPECT_EQ(top->GetTerminal(0)->GetNode(), middle->GetTerminal(0)->GetNode());
    EXPECT_EQ(middle->GetTerminal(0)->GetNode(), bottom->GetTerminal(0)->GetNode());
    EXPECT_EQ(editcheck::DotPoints(Design()), (std::vector<std::pair<int, int>>{{m.x, m.y}}));
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    // Released, the markers go: the dot at the joint stays.
    const QImage released = Shown();
    EXPECT_LT(Ink(released, Marker(a)), kMarkerInk);
    EXPECT_LT(Ink(released, Marker(b)), kMarkerInk);
    EXPECT_GE(Ink(released, Marker(m)), kMarkerInk);
    EXPECT_TRUE(m_messages.shown.empty());
}

// The same row, the middle resistor standing a little higher so that the
// wire's way across crosses its top lead's middle.  A lead is never
// split, so the wire would lie over it unjoined, drawn as if joined: the
// route is refused while it stands there (the status bar says why) and the
// release makes nothing.
TEST_F(RouteJoins, AWireOverALeadsMiddleIsRefused)
{
    CComponent* top = Place(QPoint(200, 240));
    CComponent* bottom = Place(QPoint(360, 240));
    ASSERT_TRUE(top && bottom);
    const CPoint a = End(top, 0), b = End(bottom, 0);
    ASSERT_EQ(a.y, b.y);
    // Raised until its top lead's stub spans the row.
    CComponent* middle = nullptr;
    for (int dy = 8; dy <= 16 && !middle; dy += 8) {
        middle = Place(QPoint(280, 240 - dy));
        ASSERT_NE(middle, nullptr);
        const CTerminal* t = middle->GetTerminal(0);
        const int lo = std::min(t->GetEndA().y, t->GetEndB().y), hi = std::max(t->GetEndA().y, t->GetEndB().y);
        if (t->GetEndA().x == t->GetEndB().x && lo < a.y && a.y < hi) break;
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(middle->GetRect().CenterPoint()));
        m_view->Controller().OnDelete();
        middle = nullptr;
    }
    ASSERT_NE(middle, nullptr) << "a lead across the row";
    const int wires = WireCount(Design());

    PressAndMove(a, b);
    EXPECT_TRUE(m_view->Controller().IsRouteRefused());
    SaveShot(Shown(), "route_over_lead_refused.png");
    Release(b);
    Shot("route_over_lead_refused_window.png");
    EXPECT_EQ(WireCount(Design()), wires) << "a wire made over the lead";
    EXPECT_EQ(Status(), FromWindows1252(LoadResString(kStrRouteRefused)));
    EXPECT_FALSE(middle->GetTerminal(0)->IsJoined());
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_TRUE(m_messages.shown.empty());
}
