// What a wire drawn with the mouse shows while it is dragged, and what it
// joins on release, in the real main window (offscreen): resistors lying
// upright in a row, a wire drawn straight across from the left one's top
// pin.
// Every lead end the route passes over is joined on release, and each is
// shown with its hover marker (the junction picture) while the wire is
// dragged; a route over a lead's middle, which no wire can join, is
// refused, with the reason on the status bar, and nothing lies there
// looking joined.  A part moved, pasted or turned with a lead across a
// wire is not put down there, nor a wire pasted or moved with other parts
// across a lead, nor a part moved or turned where a wire led back to one
// of its pins could only join another net or would lie over a lead.
#include "canvas_window_fixture.h"
#include "edit_design.h"
#include "edit_checker.h"

#include "model/components/wire_follow.h"
#include "model/components/wire_geometry.h"
#include "model/parts/parttree.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStatusBar>
#include <QToolButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr int kPassiveBar = 221, kResistor = 32769;
// The property toolbar's orientation buttons, one an orientation code.
constexpr int kFirstTurn = 36043, kLastTurn = 36050;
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
    // Two resistors upright in a row, a wire drawn straight across from the
    // left one's top pin (a) to the right one's (b).
    bool WireAcross(CComponent*& left, CComponent*& right, CPoint& a, CPoint& b)
    {
        left = Place(QPoint(200, 240));
        right = Place(QPoint(360, 240));
        if (!left || !right) return false;
        a = End(left, 0), b = End(right, 0);
        EXPECT_EQ(a.y, b.y);
        Drag(a, b);
        return a.y == b.y && left->GetTerminal(0)->IsJoined() && right->GetTerminal(0)->IsJoined();
    }
    // The pointer carries what rides with it to a client point, and a click
    // there puts it down.
    void CarryAndClick(QPoint at)
    {
        QCursor::setPos(Port()->mapToGlobal(at));
        SendMouse(Port(), QEvent::MouseMove, at, Qt::NoButton);
        SendMouse(Port(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        SendMouse(Port(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // The orientation button a pupil presses, found on the property toolbar.
    QToolButton* TurnButton(int code)
    {
        CControlToolBar* bar = m_app->GetMainFrame()->ControlBar();
        auto* action = bar->findChild<QAction*>(QStringLiteral("prop%1").arg(kFirstTurn + code));
        return action ? qobject_cast<QToolButton*>(bar->widgetForAction(action)) : nullptr;
    }
    // A click on empty canvas, then one on the part: it alone is selected,
    // its settings on the property toolbar.
    void SelectAlone(CPart* part)
    {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(Port()->width() - 30, Port()->height() - 30));
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(part->GetRect().CenterPoint()));
        QCoreApplication::processEvents();
    }
    // The design's plain wires, end to end.
    std::vector<std::pair<CPoint, CPoint>> Pieces()
    {
        std::vector<std::pair<CPoint, CPoint>> out;
        for (CWire* w : editcheck::AllWires(Design())) out.emplace_back(w->GetEndA(), w->GetEndB());
        return out;
    }
    // The resistors the design holds.
    int Resistors(const CComponent* like)
    {
        int n = 0;
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            n += it.GetCurrent()->GetRuntimeClass() == like->GetRuntimeClass();
        return n;
    }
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

// Two resistors standing upright one above the other, all four pins' ends
// in one column: a wire drawn down (or up) the column from one pin to
// another runs in line along the leads it passes, through their outer
// ends.  Each end passed is shown with the hover marker while the wire is
// dragged and is joined on release, with a junction dot there, as a wire
// crossing the lead's end would join it; the wire lying on along the lead
// from its end is the pupil's wire across a part from pin to pin.
TEST_F(RouteJoins, AWireRunningAlongALeadThroughItsEndJoinsIt)
{
    struct Case {
        int from[2], to[2]; // (resistor, pin) where the wire starts and ends
        std::vector<std::array<int, 2>> passed;
    };
    const Case cases[] = {
        {{0, 1}, {1, 1}, {{1, 0}}},         // down over the lower one's top pin
        {{1, 1}, {0, 0}, {{1, 0}, {0, 1}}}, // up over both pins between
    };
    int column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(column);
        const int x = 280 + 240 * column++;
        CComponent* pair[2] = {Place(QPoint(x, 160)), Place(QPoint(x, 240))};
        ASSERT_TRUE(pair[0] && pair[1]);
        // Dropped a few pixels aside of the column, the lower one is
        // placed again as far the other way.
        if (const int off = End(pair[1], 0).x - End(pair[0], 0).x; off != 0) {
            QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(pair[1]->GetRect().CenterPoint()));
            m_view->Controller().OnDelete();
            pair[1] = Place(QPoint(x - off, 240));
            ASSERT_NE(pair[1], nullptr);
        }
        auto end = [&](const int (&at)[2]) { return End(pair[at[0]], at[1]); };
        const CPoint a = end(c.from), b = end(c.to);
        ASSERT_EQ(a.x, b.x);
        for (auto at : c.passed) {
            const int p[2] = {at[0], at[1]};
            ASSERT_EQ(end(p).x, a.x) << "a pin's end in the column";
        }
        const QImage before = Shown();

        PressAndMove(a, b);
        ASSERT_TRUE(m_view->Controller().IsRouting());
        ASSERT_FALSE(m_view->Controller().IsRouteRefused());
        const editcheck::CRouteJoinsCheck joins(Design(), m_view->Controller().GetRoute());
        const QImage dragged = Shown();
        if (column == 1) SaveShot(dragged, "route_along_lead_while_dragged.png");
        for (auto at : c.passed) {
            const int pin[2] = {at[0], at[1]};
            const CPoint p = end(pin);
            EXPECT_GE(Ink(dragged, Marker(p)), kMarkerInk)
                << "no marker at (" << p.x << ", " << p.y << "): " << Ink(dragged, Marker(p)) << " pixels inked, "
                << Ink(before, Marker(p)) << " before the drag";
        }
        Release(b);

        Design()->ResetRun(0);
        const CTerminal* first = pair[c.from[0]]->GetTerminal(c.from[1]);
        EXPECT_EQ(pair[c.to[0]]->GetTerminal(c.to[1])->GetNode(), first->GetNode());
        for (auto at : c.passed) {
            const CTerminal* t = pair[at[0]]->GetTerminal(at[1]);
            EXPECT_TRUE(t->IsJoined()) << "resistor " << at[0] << " pin " << at[1];
            EXPECT_EQ(t->GetNode(), first->GetNode()) << "resistor " << at[0] << " pin " << at[1];
            const std::vector<std::pair<int, int>> dots = editcheck::DotPoints(Design());
            const CPoint p = t->GetOuterEnd();
            EXPECT_NE(std::find(dots.begin(), dots.end(), std::make_pair(int(p.x), int(p.y))), dots.end())
                << "no dot where the wire joins resistor " << at[0] << " pin " << at[1];
        }
        EXPECT_EQ(joins.Check(Design()), "");
        EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    }
    SaveShot(Shown(), "route_along_lead_released.png");
    EXPECT_TRUE(m_messages.shown.empty());
}

// A wire drawn across from the left resistor's top pin to the right one's,
// and a third resistor standing below the middle of it, dragged up until
// its top lead's middle lies across the wire.  The lead would cross the
// wire unjoined, drawn as if joined: the part goes back where it was, the
// status bar says why, and nothing in the design lies over a lead.
TEST_F(RouteJoins, APartMovedWithALeadAcrossAWireIsPutBack)
{
    CComponent *left, *right;
    CPoint a, b;
    ASSERT_TRUE(WireAcross(left, right, a, b));
    CComponent* moved = Place(QPoint(280, 400));
    ASSERT_TRUE(moved);
    const CTerminal* lead = moved->GetTerminal(0);
    ASSERT_EQ(lead->GetEndA().x, lead->GetEndB().x) << "an upright stub";
    // Up until the lead's outer end stands a grid step above the wire.
    const int up = lead->GetOuterEnd().y - (a.y - Design()->GetGridStep());
    const CRect was = moved->GetRect();
    const CPoint grip = was.CenterPoint();

    Drag(grip, grip - CPoint(0, up));
    Shot("lead_across_wire_put_back.png");
    EXPECT_EQ(moved->GetRect(), was) << "the part stays where the lead would cross the wire";
    EXPECT_EQ(Status(), FromWindows1252(LoadResString(62202)));
    EXPECT_FALSE(moved->GetTerminal(0)->IsJoined());
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");

    // Dragged up clear of the wire, the part goes there.
    const CPoint now = moved->GetRect().CenterPoint();
    Drag(now, now - CPoint(0, up + 9 * Design()->GetGridStep()));
    EXPECT_NE(moved->GetRect(), was);
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_TRUE(m_messages.shown.empty());
}

// The same wire, and a copy of the left resistor pasted with the Edit
// commands: put down with its top lead across the wire, it stays with the
// pointer and the status bar says why; put down clear of the wire, it
// lands.
TEST_F(RouteJoins, APastedPartIsNotPutDownWithALeadAcrossAWire)
{
    CComponent *left, *right;
    CPoint a, b;
    ASSERT_TRUE(WireAcross(left, right, a, b));
    const int wires = WireCount(Design());

    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(left->GetRect().CenterPoint()));
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kCopy));
    m_app->GetMainFrame()->show();
    QCoreApplication::processEvents();
    const QPoint free(600, 500);
    QCursor::setPos(Port()->mapToGlobal(free));
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kPaste));
    SendMouse(Port(), QEvent::MouseMove, free, Qt::NoButton);
    CCircuit* carried = m_view->Controller().GetFloating();
    auto* copy = carried ? dynamic_cast<CComponent*>(carried->GetFirstPart()) : nullptr;
    ASSERT_NE(copy, nullptr);
    // Its top lead's outer end a grid step above the wire, midway along.
    const CPoint end = End(copy, 0);
    const CPoint target((a.x + b.x) / 2 / 8 * 8 + 4, a.y - Design()->GetGridStep());
    const QPoint across = free + Client(target) - Client(end);
    QCursor::setPos(Port()->mapToGlobal(across));
    SendMouse(Port(), QEvent::MouseMove, across, Qt::NoButton);
    ASSERT_TRUE(WireContains(editcheck::AllWires(Design()).front(), CPoint(End(copy, 0).x, a.y), false))
        << "the lead crosses the wire";
    SendMouse(Port(), QEvent::MouseButtonPress, across, Qt::LeftButton);
    SendMouse(Port(), QEvent::MouseButtonRelease, across, Qt::NoButton);
    Shot("pasted_lead_across_wire.png");
    EXPECT_EQ(m_view->Controller().GetFloating(), carried) << "still carried";
    EXPECT_FALSE(Design()->HoldsTopLevel(copy));
    EXPECT_EQ(Status(), FromWindows1252(LoadResString(62203)));
    EXPECT_EQ(WireCount(Design()), wires);
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");

    // Carried on to below the wire, it lands there.
    const QPoint clear = across + QPoint(0, 160);
    CarryAndClick(clear);
    m_view->Controller().DeselectAll(true, true);
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr);
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_EQ(Resistors(left), 3);
    EXPECT_TRUE(m_messages.shown.empty());
}

// The same wire, and a resistor lying across below it, clear of it: turned
// upright with the property toolbar's orientation button, its top lead
// would lie across the wire.  The turned part is not put down there: it
// rides with the pointer, the status bar saying why, until a click puts it
// down clear of the wire.
TEST_F(RouteJoins, APartTurnedWithALeadAcrossAWireIsNotPutDownThere)
{
    CComponent *left, *right;
    CPoint a, b;
    ASSERT_TRUE(WireAcross(left, right, a, b));
    CComponent* turned = Place(QPoint(280, 440));
    ASSERT_TRUE(turned);
    const int wires = WireCount(Design());
    const int grid = Design()->GetGridStep();
    const int upright = turned->GetOrientation();
    // How far above its middle the upright part's top lead ends.
    const int reach = turned->GetRect().CenterPoint().y - End(turned, 0).y;

    auto button = [this](int code) { return TurnButton(code); };
    auto select = [this](CPart* part) { SelectAlone(part); };
    // Laid across where it stands, clear of everything.
    select(turned);
    int across = -1;
    for (int code = 0; code <= kLastTurn - kFirstTurn && across < 0; ++code) {
        QToolButton* b = button(code);
        if (b && b->isEnabled() && code != upright) across = code;
    }
    ASSERT_GE(across, 0) << "the resistor offers a second orientation";
    QTest::mouseClick(button(across), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(turned->GetOrientation(), across);
    ASSERT_TRUE(Design()->HoldsTopLevel(turned));
    // Moved up until, stood upright about its middle, its top lead's outer
    // end would be a grid step above the wire.
    const CPoint middle = turned->GetRect().CenterPoint();
    const int up = middle.y - (a.y - grid + reach);
    Drag(middle, middle - CPoint(0, up));
    ASSERT_EQ(editcheck::CheckDesign(Design()), "");
    ASSERT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");

    select(turned);
    QTest::mouseClick(button(upright), Qt::LeftButton);
    QCoreApplication::processEvents();
    Shot("turned_lead_across_wire.png");
    CCircuit* carried = m_view->Controller().GetFloating();
    auto* riding = carried ? dynamic_cast<CComponent*>(carried->GetFirstPart()) : nullptr;
    ASSERT_NE(riding, nullptr) << "the turned part rides with the pointer";
    EXPECT_EQ(riding->GetOrientation(), upright);
    EXPECT_TRUE(WireContains(editcheck::AllWires(Design()).front(), CPoint(End(riding, 0).x, a.y), false))
        << "where it stood its top lead crosses the wire";
    EXPECT_EQ(Status(), FromWindows1252(LoadResString(62203)));
    EXPECT_EQ(WireCount(Design()), wires);
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");

    // Carried clear of the wire, then clicked back where it crosses it (the
    // pointer where the turn left it), with no move before the click: it
    // rides on.
    const QPoint at = Port()->mapFromGlobal(QCursor::pos());
    SendMouse(Port(), QEvent::MouseMove, at + QPoint(0, 160), Qt::NoButton);
    SendMouse(Port(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(Port(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(m_view->Controller().GetFloating(), carried) << "still carried";
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");

    // Carried on to below the wire, a click puts it down there, upright.
    const QPoint clear = at + QPoint(0, 160);
    CarryAndClick(clear);
    m_view->Controller().DeselectAll(true, true);
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr);
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");
    EXPECT_EQ(WireCount(Design()), wires);
    int resistors = 0;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) {
        auto* c = dynamic_cast<CComponent*>(it.GetCurrent());
        if (c && c->GetRuntimeClass() == left->GetRuntimeClass()) {
            ++resistors;
            EXPECT_EQ(c->GetOrientation(), upright);
        }
    }
    EXPECT_EQ(resistors, 3);
    EXPECT_TRUE(m_messages.shown.empty());
}

// The left resistor's top pin wired across to the middle one's; a third
// resistor standing upright below the middle one, its bottom pin wired
// down and off to the right with a corner half a grid step below its end.
// The middle one dragged down under the third, its top pin a grid step
// below the third's bottom pin: no wire can leave that pin upwards, the
// way its lead points, without meeting the corner, and the only run back
// to the pin's net is straight up through the corner and the third
// resistor.  Laid, it would join the third resistor to the left one.  The
// middle resistor goes back where it was, the nets stay as they were, and
// the status bar says why.
TEST_F(RouteJoins, APartMovedWhereItsWireCouldOnlyJoinAnotherNetIsPutBack)
{
    CComponent* left = Place(QPoint(200, 240));
    CComponent* moved = Place(QPoint(360, 240));
    CComponent* below = Place(QPoint(360, 480));
    ASSERT_TRUE(left && moved && below);
    const int grid = Design()->GetGridStep();
    const CPoint a = End(left, 0), b = End(moved, 0);
    ASSERT_EQ(a.y, b.y);
    Drag(a, b);
    const int low = End(below, 1).y > End(below, 0).y ? 1 : 0;
    const CPoint c = End(below, low);
    ASSERT_EQ(c.x, b.x) << "the two upright in one column";
    Drag(c, CPoint(c.x + 2 * grid + grid / 2, c.y + grid / 2));
    // The corner: the end of the new wire straight below the pin's end.
    int corner = c.y;
    for (CWire* w : editcheck::AllWires(Design()))
        for (CPoint e : {w->GetEndA(), w->GetEndB()})
            if (e.x == c.x && e.y > corner) corner = e.y;
    ASSERT_GT(corner, c.y);
    // Down by whole grid steps until the top pin stands just below it.
    const int down = (corner - b.y) / grid * grid + grid;
    ASSERT_LT(b.y + down - corner, grid);
    const CRect rects[3] = {left->GetRect(), moved->GetRect(), below->GetRect()};
    // The pins in the design as it stands (a put-back design is read in
    // again, its parts new): the left's and the middle's top pins, the
    // third's bottom one.
    CRect middle;
    auto pins = [&]() {
        std::array<CTerminal*, 3> out{};
        for (CComponent* part : editcheck::Components(Design())) {
            const int i = part->GetRect() == rects[0] ? 0 : part->GetRect() == rects[2] ? 2 : 1;
            out[i] = part->GetTerminal(i == 2 ? low : 0);
            if (i == 1) middle = part->GetRect();
        }
        return out;
    };
    std::array<CTerminal*, 3> top = pins();
    ASSERT_TRUE(top[0] && top[1] && top[2]);
    ASSERT_TRUE(OnOneNet(*Design(), top[0], top[1]));
    ASSERT_FALSE(OnOneNet(*Design(), top[1], top[2]));
    ASSERT_TRUE(top[2]->IsJoined());
    const CPoint grip = rects[1].CenterPoint();

    Drag(grip, grip + CPoint(0, down));
    Shot("moved_where_wire_joins_put_back.png");
    top = pins();
    ASSERT_TRUE(top[0] && top[1] && top[2]);
    EXPECT_TRUE(OnOneNet(*Design(), top[0], top[1]));
    EXPECT_FALSE(OnOneNet(*Design(), top[1], top[2])) << "the drag joined two nets";
    EXPECT_FALSE(OnOneNet(*Design(), top[0], top[2]));
    EXPECT_EQ(middle, rects[1]) << "the part goes back where it stood";
    EXPECT_EQ(Status(), FromWindows1252(LoadResString(62204)));
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_TRUE(m_messages.shown.empty());
}

// A battery laid on its side, a wire drawn from its right-hand pin up to a
// point above its top-left corner; then stood upright again with the
// property toolbar's button.  The only run back to that pin's net would
// lie over the middle of the upright battery's top lead, another net's:
// drawn there it would look joined to it.  The battery is not turned, it
// stays selected with its settings shown, the wiring is as it was, and
// the status bar says why.
TEST_F(RouteJoins, APartTurnedWhereARunBackWouldLieOverALeadIsNotTurned)
{
    constexpr int kBattery = 32943;
    auto* battery = Add<CComponent>(kBattery);
    ASSERT_TRUE(battery);
    const CRuntimeClass* kind = battery->GetRuntimeClass();
    const int upright = battery->GetOrientation(), onItsSide = 7;
    // The design's battery (a refused turn reads the design in again).
    auto find = [&]() -> CComponent* {
        for (CComponent* c : editcheck::Components(Design()))
            if (c->GetRuntimeClass() == kind) return c;
        return nullptr;
    };
    SelectAlone(battery);
    ASSERT_TRUE(TurnButton(onItsSide));
    QTest::mouseClick(TurnButton(onItsSide), Qt::LeftButton);
    QCoreApplication::processEvents();
    battery = find();
    ASSERT_TRUE(battery);
    ASSERT_EQ(battery->GetOrientation(), onItsSide);
    const CRect box = battery->GetRect();
    const int right = End(battery, 0).x > End(battery, 1).x ? 0 : 1;
    Drag(End(battery, right), CPoint(box.left + 11, box.top - 20));
    ASSERT_TRUE(battery->GetTerminal(right)->IsJoined());
    const auto wiring = Pieces();
    ASSERT_EQ(editcheck::CheckDesign(Design()), "");

    SelectAlone(battery);
    QTest::mouseClick(TurnButton(upright), Qt::LeftButton);
    QCoreApplication::processEvents();
    Shot("turn_refused_run_over_lead.png");
    battery = find();
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->GetOrientation(), onItsSide) << "the battery was turned";
    EXPECT_EQ(battery->GetRect(), box);
    EXPECT_EQ(Pieces(), wiring);
    EXPECT_TRUE(battery->GetTerminal(right)->IsJoined());
    EXPECT_EQ(Status(), FromWindows1252(LoadResString(62207)));
    EXPECT_EQ(Bar()->Part(), battery) << "the battery stays selected, its settings shown";
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");
    EXPECT_TRUE(m_messages.shown.empty());
}

// The wire across the two resistors copied and pasted: carried so that it
// lies square across the middle of a third resistor's lead, a click does
// not put it down there (drawn there it would look joined to the lead); it
// rides on, the status bar saying why, until a click puts it down clear.
TEST_F(RouteJoins, APastedWireIsNotPutDownAcrossALead)
{
    CComponent *left, *right;
    CPoint a, b;
    ASSERT_TRUE(WireAcross(left, right, a, b));
    CComponent* third = Place(QPoint(600, 480));
    ASSERT_TRUE(third);
    const int wires = WireCount(Design());
    CWire* across = editcheck::AllWires(Design()).front();

    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(CPoint((a.x + b.x) / 2, a.y)));
    QCoreApplication::processEvents();
    ASSERT_TRUE(across->IsSelected()) << "a click on the wire selects it";
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kCopy));
    m_app->GetMainFrame()->show();
    QCoreApplication::processEvents();
    const QPoint free(700, 200);
    QCursor::setPos(Port()->mapToGlobal(free));
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kPaste));
    SendMouse(Port(), QEvent::MouseMove, free, Qt::NoButton);
    CCircuit* carried = m_view->Controller().GetFloating();
    ASSERT_NE(carried, nullptr);
    std::vector<CWire*> pasted;
    carried->CollectConnections(pasted);
    ASSERT_EQ(pasted.size(), 1u);
    CWire* copy = pasted.front();
    // Its left end a grid step left of the third resistor's top lead, a
    // grid step below the lead's outer end.
    const int grid = Design()->GetGridStep();
    const CPoint pin = End(third, 0);
    const CPoint target(pin.x - grid, pin.y + grid);
    const QPoint over = free + Client(target) - Client(copy->GetEndA().x < copy->GetEndB().x ? copy->GetEndA() : copy->GetEndB());
    QCursor::setPos(Port()->mapToGlobal(over));
    SendMouse(Port(), QEvent::MouseMove, over, Qt::NoButton);
    // (The carried wire keeps to the grid: it lies where the grid line
    // nearest the target crosses the lead, short of the lead's end.)
    const CPoint crossing(pin.x, copy->GetEndA().y);
    ASSERT_TRUE(WireContains(copy, crossing, false) && WireContains(third->GetTerminal(0), crossing, false) &&
                crossing != pin)
        << "the wire crosses the lead";
    SendMouse(Port(), QEvent::MouseButtonPress, over, Qt::LeftButton);
    SendMouse(Port(), QEvent::MouseButtonRelease, over, Qt::NoButton);
    Shot("pasted_wire_across_lead.png");
    EXPECT_EQ(m_view->Controller().GetFloating(), carried) << "still carried";
    EXPECT_EQ(Status(), FromWindows1252(LoadResString(62208)));
    EXPECT_EQ(WireCount(Design()), wires);
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");

    // Carried on to above the lead's end, it lands there.
    CarryAndClick(over - QPoint(0, 3 * grid));
    m_view->Controller().DeselectAll(true, true);
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr);
    EXPECT_EQ(WireCount(Design()), wires + 1);
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");
    EXPECT_TRUE(m_messages.shown.empty());
}

// The two resistors and the wire across them, framed with the mouse and
// dragged together so that the wire would lie square across the middle of
// a third resistor's lead: they go back where they were, and the status
// bar says why.
TEST_F(RouteJoins, PartsMovedWithAWireAcrossALeadArePutBack)
{
    CComponent *left, *right;
    CPoint a, b;
    ASSERT_TRUE(WireAcross(left, right, a, b));
    CComponent* third = Place(QPoint(600, 560));
    ASSERT_TRUE(third);
    const int grid = Design()->GetGridStep();
    const CRect rects[3] = {left->GetRect(), right->GetRect(), third->GetRect()};
    const auto wiring = Pieces();

    // Framed from beyond the top-left of the left one to beyond the
    // bottom-right of the right one.
    CRect frame(rects[0].TopLeft(), rects[1].BottomRight());
    frame.UnionRect(frame, CRect(a, b));
    Drag(frame.TopLeft() - CPoint(24, 24), frame.BottomRight() + CPoint(24, 24));
    ASSERT_TRUE(left->IsSelected() && right->IsSelected());
    // Moved by whole grid steps so that the wire runs a grid step below the
    // third resistor's top pin, its middle over the pin's column.
    const CPoint pin = End(third, 0);
    const CPoint by((pin.x - (a.x + b.x) / 2) / grid * grid, pin.y + grid - a.y);
    ASSERT_EQ(by.y % grid, 0);
    const CPoint grip = rects[0].CenterPoint();
    Drag(grip, grip + by);
    Shot("parts_moved_with_wire_across_lead.png");
    EXPECT_EQ(Status(), FromWindows1252(LoadResString(62209)));
    // (Put back, the carried parts are filed after the one left standing.)
    auto sorted = [](std::vector<CRect> v) {
        std::sort(v.begin(), v.end(), [](const CRect& p, const CRect& q) {
            return std::make_pair(p.left, p.top) < std::make_pair(q.left, q.top);
        });
        return v;
    };
    std::vector<CRect> now;
    for (CComponent* c : editcheck::Components(Design())) now.push_back(c->GetRect());
    EXPECT_EQ(sorted(now), sorted(std::vector<CRect>(std::begin(rects), std::end(rects))));
    EXPECT_EQ(Pieces(), wiring);
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_EQ(editcheck::CrossingNotShown(Design(), editcheck::AllWires(Design())), "");
    EXPECT_TRUE(m_messages.shown.empty());
}
