// A pupil's first circuit, built in the real main window (offscreen) with
// synthetic mouse events only: a supply rail, two resistors, an ammeter and
// an earth from the part toolbar, wired by dragging from terminal to
// terminal; the design runs and the ammeter reads V / (R1 + R2).
#include "app/canvas/bubble_widget.h"
#include "app/canvas/tesk_view.h"
#include "app/frame/main_frame.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "components/ammeter.h"
#include "components/meter_ring.h"
#include "components/resistor.h"
#include "components/voltrail.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "model/text/meter.h"
#include "model/text/value.h"
#include "platform/messagebox.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include "canvas_window_fixture.h"
#include "edit_design.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCursor>
#include <QFile>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <cstdlib>

using namespace shelltest;

namespace {

class CanvasWiring : public CanvasWindowTest {
protected:

    // scripts/canvas_screenshots.sh: the running design as it stands, and
    // the same at zoom 2, into the directory WB_CANVAS_DESIGNS names.
    void SaveForScreenshots()
    {
        const char* dir = std::getenv("WB_CANVAS_DESIGNS");
        if (!dir || !*dir) return;
        const QString out = QString::fromLocal8Bit(dir);
        CTeskDoc* doc = m_app->GetActiveDocument();
        ASSERT_TRUE(doc->OnSaveDocument(out + "/canvas_design.dsn"));
        Design()->SetOptionBits(0x100, true);
        ASSERT_TRUE(doc->OnSaveDocument(out + "/canvas_design_zoom2.dsn"));
        Design()->SetOptionBits(0x100, false);
    }
};

// The ammeter's readout as a current in amperes: the five-character text
// in the unit its range (the state word: 0 A, 1 mA, 2 uA) shows.
double MeterAmps(CAmmeter* meter)
{
    CMeter* text = FindMeterText(meter);
    if (!text) return -1.0;
    const double shown = std::atof(text->GetRTFData()->text.c_str());
    static const double unit[] = {1.0, 1e-3, 1e-6};
    return std::fabs(shown) * unit[std::min<int>(meter->m_wStateWord, 2)];
}

double ValueOf(CPart* part)
{
    auto* c = dynamic_cast<CComponent*>(part);
    auto* v = c ? dynamic_cast<CValue*>(c->GetValueLabel()) : nullptr;
    return v ? v->GetValue() : 0.0;
}

// Runs the design for as many ticks of its 50 ms timer as fit in ms,
// driven here rather than left to the timer, so a slow machine runs the
// same ticks as a fast one.
void RunFor(CTeskView* view, int ms)
{
    QCoreApplication::processEvents();
    for (int n = 0; n < ms / 50; ++n) {
        view->SimulationHost().tick();
        QCoreApplication::processEvents();
    }
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(CanvasWiring, APupilBuildsWiresRunsMovesTurnsDeletesUndoesAndSaves)
{
    // Rail above the first resistor, the second below it, the ammeter to
    // the right of the second, the earth below the ammeter's right end.
    auto* rail = dynamic_cast<CVoltRail*>(AddFromToolbar(145, 33531, QPoint(120, 120)));
    CPart* r1 = AddFromToolbar(221, 32769, QPoint(240, 200));
    CPart* r2 = AddFromToolbar(221, 32769, QPoint(240, 280));
    auto* meter = dynamic_cast<CAmmeter*>(AddFromToolbar(147, 32871, QPoint(360, 320)));
    CPart* earth = AddFromToolbar(145, 32921, QPoint(480, 400));
    ASSERT_TRUE(rail && r1 && r2 && meter && earth);
    ASSERT_EQ(m_view->Controller().GetFloating(), nullptr);

    // Wires, each dragged from one terminal's end to the next one's.
    Drag(End(rail, 0), End(r1, 0));
    Drag(End(r1, 1), End(r2, 0));
    Drag(End(r2, 1), End(meter, 0));
    Drag(End(meter, 1), End(earth, 0));
    EXPECT_GE(WireCount(Design()), 4);
    for (CPart* p : {static_cast<CPart*>(rail), r1, r2, static_cast<CPart*>(meter), earth}) {
        auto* c = dynamic_cast<CComponent*>(p);
        for (int i = 0; i < c->GetTerminalCount(); ++i) EXPECT_TRUE(c->GetTerminal(i)->IsJoined()) << i;
    }

    // Running: the ammeter shows V / (R1 + R2).
    const double amps = rail->GetRailVoltage() / (ValueOf(r1) + ValueOf(r2));
    ASSERT_GT(amps, 0.0);
    RunFor(m_view, 1500);
    EXPECT_NEAR(MeterAmps(meter), amps, amps * 0.01);
    SaveForScreenshots();

    // The first resistor moves 64 to the right; its wires follow it and the
    // current still flows.
    const CRect before = r1->GetRect();
    const QPoint grip = Client(before.CenterPoint());
    QTest::mousePress(Port(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(Port(), grip + QPoint(32, 0));
    QTest::mouseMove(Port(), grip + QPoint(64, 0));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, grip + QPoint(64, 0));
    EXPECT_EQ(r1->GetRect().left - before.left, 64);
    RunFor(m_view, 1000);
    EXPECT_NEAR(MeterAmps(meter), amps, amps * 0.01);

    // Turned, it stays joined.
    const int was = r1->m_nOrientation;
    ASSERT_EQ(r1->OnPropertyCommand(36043 + (was ? 0 : 1), CString()), 8);
    m_view->ReorientPart(r1);
    EXPECT_NE(r1->m_nOrientation, was);
    RunFor(m_view, 1000);
    EXPECT_NEAR(MeterAmps(meter), amps, amps * 0.01);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(dynamic_cast<CComponent*>(r1)->GetTerminal(i)->IsJoined()) << i;

    // Delete mode, and a click on the wire between the resistors: no current.
    CMainFrame* frame = m_app->GetMainFrame();
    frame->UpdateCommands();
    QTest::mouseClick(frame->MainToolBar()->widgetForAction(frame->Action(35007)), Qt::LeftButton);
    CPart* wire = Design()->GetGroup(GROUP_WIRES)->GetFirstChild();
    ASSERT_NE(wire, nullptr);
    const QPoint onWire = Client(wire->GetRect().CenterPoint());
    QTest::mouseMove(Port(), onWire);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, onWire);
    RunFor(m_view, 1000);
    EXPECT_NEAR(MeterAmps(meter), 0.0, amps * 0.01);

    // Undo: it flows again.
    ASSERT_TRUE(m_app->RouteCommand(57643));
    CCircuit* back = m_view->GetDesign();
    CAmmeter* meterBack = nullptr;
    for (CPartIterator it(back, 0); it.GetCurrent(); it.Next())
        if (auto* a = dynamic_cast<CAmmeter*>(it.GetCurrent())) meterBack = a;
    ASSERT_NE(meterBack, nullptr);
    RunFor(m_view, 1500);
    EXPECT_NEAR(MeterAmps(meterBack), amps, amps * 0.01);

    // Saved (File/Save) and opened again, it saves the same bytes.
    const QString first = m_dir.filePath("circuit.dsn"), second = m_dir.filePath("again.dsn");
    m_app->GetActiveDocument()->SetPathName(first);
    ASSERT_TRUE(m_app->RouteCommand(57603));
    CTeskDoc* reopened = m_app->OpenDocumentFile(first);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(m_app->GetActiveDocument(), reopened);
    reopened->SetPathName(second);
    ASSERT_TRUE(m_app->RouteCommand(57603));
    const QByteArray bytes = ReadAll(first);
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_EQ(bytes, ReadAll(second));
    EXPECT_TRUE(m_messages.shown.empty());
}

namespace {

// "No wire can be drawn here: ..."
constexpr int kStrRouteRefused = 62252;

class RouteRefused : public CanvasWindowTest {
protected:
    QString Status() const { return m_app->GetMainFrame()->statusBar()->currentMessage(); }
    // The reason for a refused wire, as the status bar gives it.
    static QString Reason() { return FromWindows1252(LoadResString(kStrRouteRefused)); }
    // A drag that draws along the wire from the rail: refused, nothing made.
    void DrawAlongTheWire(CPart* resistor)
    {
        const CPoint pin = End(resistor, 0);
        const int wires = WireCount(Design());
        Drag(CPoint(pin.x - 80, pin.y), CPoint(pin.x - 40, pin.y));
        ASSERT_EQ(WireCount(Design()), wires);
        ASSERT_EQ(Status(), Reason());
    }
    // The canvas's idle step looks under the resting pointer and the
    // bubble's timers run out (the delay, then the settling).
    void Rest()
    {
        for (long count = 0; count < 8; ++count) m_view->IdleStep(count);
        CBubbleWidget::Shared().OnTimer(CBubble::kDelayTimer);
        CBubbleWidget::Shared().OnTimer(CBubble::kSettleTimer);
        for (long count = 0; count < 8; ++count) m_view->IdleStep(count);
    }
};

} // namespace

// The reason a wire is refused stays on the status bar after the release,
// while the pointer rests there (its bubble's timers run out) and when it
// leaves the canvas for the status bar, until the pointer comes to rest on a
// part or the next press.
TEST_F(RouteRefused, TheReasonStaysUntilTheNextPressOrAHoverOverAPart)
{
    CPart* rail = AddFromToolbar(145, 33531, QPoint(120, 120));
    CPart* resistor = AddFromToolbar(221, 32769, QPoint(240, 200));
    ASSERT_TRUE(rail && resistor);
    Drag(End(rail, 0), End(resistor, 0));
    Design()->SetOptionBits(0x10000, true);

    DrawAlongTheWire(resistor);
    Rest();
    EXPECT_EQ(Status(), Reason()) << "after the bubble's timers";
    // The pointer goes down to the status bar to read it.
    QStatusBar* bar = m_app->GetMainFrame()->statusBar();
    QCursor::setPos(bar->mapToGlobal(bar->rect().center()));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Port(), &leave);
    Rest();
    EXPECT_EQ(Status(), Reason()) << "with the pointer off the canvas";
    // Rested on the resistor, its bubble takes over.
    QTest::mouseMove(Port(), Client(resistor->GetRect().CenterPoint()));
    Rest();
    EXPECT_TRUE(CBubbleWidget::SharedWidget()->isVisible());
    EXPECT_NE(Status(), Reason()) << "over a part";

    // The next press, of either button, or a key: the pupil has read it.
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"a left press", [&] { QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(700, 600)); }},
        {"a right press", [&] { QTest::mouseClick(Port(), Qt::RightButton, {}, QPoint(700, 600)); }},
        {"a key", [&] { QTest::keyClick(Port(), Qt::Key_A); }},
        {"an arrow key", [&] { QTest::keyClick(Port(), Qt::Key_Down); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        DrawAlongTheWire(resistor);
        Rest();
        ASSERT_EQ(Status(), Reason());
        end();
        Rest();
        EXPECT_TRUE(Status() != Reason()) << "still on the status bar";
    }
    EXPECT_TRUE(m_messages.shown.empty());
}

// A wire drawn again over the whole of one that already joins two pins,
// from either pin: it would lie on the first one, doubled, so it is refused
// as any wire along another is, and the design keeps its one wire.
TEST_F(RouteRefused, AWireDrawnOverAnotherFromEndToEndIsRefused)
{
    auto* left = dynamic_cast<CComponent*>(AddFromToolbar(221, 32769, QPoint(200, 200)));
    auto* right = dynamic_cast<CComponent*>(AddFromToolbar(221, 32769, QPoint(400, 200)));
    ASSERT_TRUE(left && right);
    const CPoint a = End(left, 0), b = End(right, 0);
    ASSERT_EQ(a.y, b.y) << "the two pins' ends stand in a row";
    Drag(a, b);
    ASSERT_EQ(WireCount(Design()), 1);
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        Drag(from, to);
        EXPECT_EQ(WireCount(Design()), 1) << "drawn from (" << from.x << ", " << from.y << ")";
        EXPECT_TRUE(Status() == Reason()) << Status().toStdString();
        EXPECT_EQ(editcheck::CheckJoints(Design()), "");
    }
    ScreenShot("route_refused_twin_wire.png");
    EXPECT_TRUE(m_messages.shown.empty());
}

namespace {

// A straight wire between a pin whose end lies off the grid and the wire
// below it, drawn from either end.
class OffGridPinToWire : public RouteRefused, public testing::WithParamInterface<bool> {};

} // namespace

TEST_P(OffGridPinToWire, IsDrawnStraightEitherWay)
{
    const bool fromPin = GetParam();
    CPart* rail = AddFromToolbar(145, 33531, QPoint(120, 120));
    auto* resistor = dynamic_cast<CComponent*>(AddFromToolbar(221, 32769, QPoint(240, 200)));
    ASSERT_TRUE(rail && resistor);
    CTerminal* pin = resistor->GetTerminal(1);
    const CPoint end = pin->GetOuterEnd();
    const int grid = Design()->GetGridStep();
    ASSERT_NE(end.x % grid, 0) << "the pin's end stands off the grid";
    // A wire from the rail down and along under the pin, ending free on a
    // grid point a few steps below it and to its right.
    const int below = (end.y / grid + 3) * grid;
    Drag(End(rail, 0), CPoint((end.x / grid + 5) * grid, below));
    ASSERT_EQ(WireCount(Design()), 2);

    const CPoint onWire(end.x, below);
    if (fromPin)
        Drag(end, onWire);
    else
        Drag(onWire, end);
    EXPECT_TRUE(pin->IsJoined());
    // The new wire runs straight down from the pin's end to the wire, which
    // it splits there.
    bool straight = false;
    for (CPart* p = Design()->GetGroup(GROUP_WIRES)->GetFirstChild(); p; p = p->GetNextSibling())
        if (auto* w = dynamic_cast<CWire*>(p)) {
            const CPoint a = w->GetEndA(), b = w->GetEndB();
            straight = straight || (a == end && b == onWire) || (a == onWire && b == end);
        }
    EXPECT_TRUE(straight);
    EXPECT_EQ(WireCount(Design()), 4) << "the new wire and the two halves of the one it meets";
    EXPECT_NE(Status(), FromWindows1252(LoadResString(kStrRouteRefused)));
    EXPECT_TRUE(m_messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, OffGridPinToWire, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "FromThePin" : "FromTheWire"; });
