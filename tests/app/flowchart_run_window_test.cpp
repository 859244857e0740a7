// A flowchart run in the real main window (offscreen), driven as a pupil
// drives it: a traffic-light chart (a microcontroller; start, outputs and
// waits ending on a stop) built from the toolbars, saved and opened again as
// a document, started with its button, then edited while its stop is lit.
// With WB_SHOTS_DIR set the window is pictured at the interesting moments.
#include "flowchart/flow_output.h"
#include "flowchart/flow_start.h"
#include "flowchart/flow_stop.h"
#include "flowchart/panel_buttons.h"
#include "app/canvas/bubble.h"
#include "platform/text1252.h"

#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFlowchartBar = 476;
constexpr int kChipBar = 467;
constexpr int kAddStart = 33851;
constexpr int kAddStop = 33852;
constexpr int kAddWait = 33853;
constexpr int kAddOutput = 33859;
constexpr int kAddChip = 33865;
constexpr int kCut = 36005;

class FlowchartRun : public CanvasWindowTest {
protected:
    // The elements of the traffic-light chart, top to bottom.
    struct Chart {
        CFlowStart* start = nullptr;
        std::vector<CFlowObject*> steps; // outputs and waits
        CFlowStop* stop = nullptr;
    };

    // Built from the toolbars in one column, wired pin to pin with the
    // mouse, saved and opened again as File/Open opens it.
    Chart OpenTrafficLights()
    {
        m_app->GetMainFrame()->show();
        EXPECT_NE(AddFromToolbar(kChipBar, kAddChip, QPoint(1000, 200)), nullptr);
        std::vector<CPart*> column;
        column.push_back(AddFromToolbar(kFlowchartBar, kAddStart, QPoint(300, 60)));
        const int kinds[] = {kAddOutput, kAddWait, kAddOutput, kAddWait};
        int y = 150;
        for (int kind : kinds) {
            column.push_back(AddFromToolbar(kind == kAddOutput ? kChipBar : kFlowchartBar, kind, QPoint(300, y)));
            y += 90;
        }
        column.push_back(AddFromToolbar(kFlowchartBar, kAddStop, QPoint(300, y)));
        for (CPart* p : column)
            if (!p) {
                ADD_FAILURE() << "an element could not be added";
                return {};
            }
        Drag(End(column[0], 0), End(column[1], 0));
        for (size_t i = 1; i + 1 < column.size(); ++i) Drag(End(column[i], 1), End(column[i + 1], 0));
        SaveAndOpen("traffic lights.zrn");
        Chart c;
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) {
            CPart* p = it.GetCurrent();
            if (auto* s = dynamic_cast<CFlowStart*>(p)) c.start = s;
            else if (auto* e = dynamic_cast<CFlowStop*>(p)) c.stop = e;
            else if (auto* f = dynamic_cast<CFlowObject*>(p)) c.steps.push_back(f);
        }
        EXPECT_TRUE(c.start && c.stop && c.steps.size() == 4u);
        return c;
    }
    void Click(CPoint logical) { QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(logical)); }
    QString Status() const { return m_app->GetMainFrame()->statusBar()->currentMessage(); }
    bool Holds(const CPart* part)
    {
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (it.GetCurrent() == part) return true;
        return false;
    }
};

// The ways a pupil takes the lit stop away.
enum class Removal { kDeleteKey, kDeleteTool, kCut, kDragWithTheWait };

struct RemovalCase {
    Removal way;
    const char* name;
};

class FlowchartStopRemoved : public FlowchartRun, public ::testing::WithParamInterface<RemovalCase> {};

} // namespace

// The chart run to its stop, which stays lit as the flowchart's current
// element; then, the design running on for a moment after each press, the
// stop taken away (selected and the Delete key, the delete tool, Cut, or
// dragged off together with the wait above it, which takes both out of the
// design and puts copies back): the program goes on,
// no element of the design keeps the stop that is gone, and a new press of
// the button is refused: the wait's exit is loose now.
TEST_P(FlowchartStopRemoved, WhileLitLeavesNoElementHoldingIt)
{
    const Chart chart = OpenTrafficLights();
    ASSERT_FALSE(HasFailure());
    Step(5);
    PressRun(chart.start);
    for (int i = 0; i < 4000 && !chart.stop->m_bStopped; ++i) Step(1);
    ASSERT_TRUE(chart.stop->m_bStopped) << "the run reaches its stop";
    ASSERT_EQ(chart.start->GetCurrentElement(), chart.stop);
    const std::string shot = std::string("flow_stop_removed_") + GetParam().name + ".png";
    CFlowStop* const stop = chart.stop;
    CFlowObject* const wait = chart.steps.back();
    switch (GetParam().way) {
    case Removal::kDeleteKey:
        Click(stop->GetRect().CenterPoint());
        Step(10);
        m_view->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(m_view, Qt::Key_Delete);
        break;
    case Removal::kDeleteTool:
        Click(CPoint(900, 650));
        m_app->GetMainFrame()->UpdateCommands();
        m_app->RouteCommand(35007);
        ASSERT_EQ(m_view->Controller().GetEditMode(), 1) << "the delete tool is armed";
        QTest::mouseMove(Port(), Client(stop->GetRect().CenterPoint()));
        Step(10);
        Click(stop->GetRect().CenterPoint());
        break;
    case Removal::kCut:
        Click(stop->GetRect().CenterPoint());
        Step(10);
        m_app->RouteCommand(kCut);
        break;
    case Removal::kDragWithTheWait: {
        // A band from the empty canvas round the wait and the stop, then
        // the stop dragged to the right.
        CRect both = wait->GetRect();
        both.UnionRect(both, stop->GetRect());
        Drag(both.TopLeft() - CPoint(60, 12), both.BottomRight() + CPoint(60, 20));
        ASSERT_TRUE(wait->IsSelected() && stop->IsSelected()) << "the band selects both";
        Step(10);
        const CPoint at = stop->GetRect().CenterPoint();
        Drag(at, at + CPoint(160, 0));
        break;
    }
    }
    if (GetParam().way != Removal::kDragWithTheWait) {
        EXPECT_FALSE(Holds(stop));
    }
    // The program runs on; the start holds no element that is not in the
    // design, and no element names a flowchart that is not in it.
    Step(20);
    CFlowObject* current = chart.start->GetCurrentElement();
    EXPECT_TRUE(current == nullptr || Holds(current));
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
        if (auto* f = dynamic_cast<CFlowObject*>(it.GetCurrent())) {
            EXPECT_TRUE(!f->m_pFlowStart || Holds(f->m_pFlowStart)) << f->GetRuntimeClass()->m_lpszClassName;
            EXPECT_TRUE(!f->m_pSubStart || Holds(f->m_pSubStart)) << f->GetRuntimeClass()->m_lpszClassName;
        }
    // Pressed again: a chart whose last wait leads nowhere is refused; one
    // whose stop was only moved runs to it.
    PressRun(chart.start);
    Step(5);
    if (GetParam().way == Removal::kDragWithTheWait) {
        EXPECT_EQ(chart.start->m_nCheckResult, 0);
        EXPECT_NE(chart.start->GetCurrentElement(), nullptr) << "the run goes on to the moved stop";
    } else {
        EXPECT_NE(chart.start->m_nCheckResult, 0) << "the loose end is found";
        EXPECT_EQ(chart.start->GetCurrentElement(), nullptr) << "the run is refused";
        EXPECT_GE(wait->m_nErrorCode, 0) << "the wait left with a loose end is in error";
    }
    Shot(shot.c_str());
}

INSTANTIATE_TEST_SUITE_P(Ways, FlowchartStopRemoved,
                         ::testing::Values(RemovalCase{Removal::kDeleteKey, "DeleteKey"},
                                           RemovalCase{Removal::kDeleteTool, "DeleteTool"},
                                           RemovalCase{Removal::kCut, "Cut"},
                                           RemovalCase{Removal::kDragWithTheWait, "DragWithTheWait"}),
                         [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

namespace {

// The edit checker's driver on a new design, fed one operation at a time
// so that each operation's bytes can name what the design holds now.
class FlowchartEditCheck : public CanvasWindowTest {
protected:
    static CPart* FindStart(CCircuit* d)
    {
        for (CPart* p : editcheck::TopLevel(d))
            if (dynamic_cast<CFlowStart*>(p)) return p;
        return nullptr;
    }
    void Apply(editcheck::CEditDriver& driver, std::vector<uint8_t> op)
    {
        driver.Apply(op.data(), op.size());
        m_bytes.insert(m_bytes.end(), op.begin(), op.end());
    }
    static uint8_t IndexOf(const std::vector<CPart*>& in, const CPart* p)
    {
        const auto at = std::find(in.begin(), in.end(), p);
        EXPECT_NE(at, in.end());
        return static_cast<uint8_t>(at - in.begin());
    }
    std::vector<uint8_t> m_bytes;
};

} // namespace

// A start wired to a stop, run with the start's button until the stop is
// lit, and the stop deleted (the driver lets the chart run on between the
// click on it and the Delete key): no flowchart link is left to the stop,
// a press of the button after it finds nothing freed, and the design runs
// as its reload runs.  The bytes are the corpus's
// found_flowchart_lit_stop_deleted.
TEST_F(FlowchartEditCheck, ALitStopDeletedLeavesNoLinkToIt)
{
    m_app->OnFileNew();
    editcheck::CEditDriver driver(*m_app);
    auto rowOf = [&](int command) {
        const int row = PartCatalogue::Get().FindCommand(command);
        const std::vector<int>& rows = driver.Rows();
        const auto at = std::find(rows.begin(), rows.end(), row);
        EXPECT_TRUE(at != rows.end() && at - rows.begin() < 256) << command;
        return static_cast<uint8_t>(at - rows.begin());
    };
    Apply(driver, {editcheck::kOpAdd, rowOf(kAddStart)});
    Apply(driver, {editcheck::kOpAdd, rowOf(kAddStop)});
    CCircuit* d = driver.Design();
    ASSERT_EQ(editcheck::Components(d).size(), 2u);
    // Pin 0 to pin 1, not to a free point beside it.
    Apply(driver, {editcheck::kOpWire, 0, 1, 1});
    ASSERT_TRUE(editcheck::Components(d)[0]->GetTerminal(0)->IsJoined());
    if (!(d->GetOptions() & 0x4)) Apply(driver, {editcheck::kOpAnimation});
    ASSERT_TRUE(d->GetOptions() & 0x4);
    auto* start = dynamic_cast<CFlowStart*>(FindStart(d));
    ASSERT_NE(start, nullptr);
    std::vector<CPart*> controls;
    for (CPart* p : editcheck::AllParts(d))
        if (p->IsControl()) controls.push_back(p);
    CPart* button = nullptr;
    for (CPart* c : controls)
        if (dynamic_cast<CFlowStartButton*>(c)) button = c;
    ASSERT_NE(button, nullptr);
    // A click on the button (a drag of 0: the byte 12 of -12 .. 12).
    const uint8_t press = IndexOf(controls, button);
    Apply(driver, {editcheck::kOpOperate, press, 12});
    for (int i = 0; i < 4; ++i) Apply(driver, {editcheck::kOpPasses, 7});
    CFlowStop* stop = nullptr;
    for (CPart* p : editcheck::TopLevel(d))
        if (auto* s = dynamic_cast<CFlowStop*>(p)) stop = s;
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(stop->m_bStopped) << driver.Log();
    ASSERT_EQ(start->GetCurrentElement(), stop);
    Apply(driver, {editcheck::kOpDelete, IndexOf(editcheck::TopLevel(d), stop)});
    Apply(driver, {editcheck::kOpOperate, press, 12});
    Apply(driver, {editcheck::kOpPasses, 7});
    if (std::getenv("WB_EDIT_TRACE")) {
        std::string hex;
        for (uint8_t b : m_bytes) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
        std::printf("bytes: %s\n", hex.c_str());
    }
    EXPECT_EQ(editcheck::CheckSequence(driver), "") << driver.Log();
}

// A start and a one-second wait whose exit leads nowhere, saved and opened
// again: the run button pressed, the run is refused, and the status bar
// says why ("The flowchart cannot run: Error: Element not connected (Wait
// 1s)") while the pupil reads it: the steps of the design, the pointer
// resting on the empty canvas or on the start, the bubble's timers.  The
// next press ends it, as it ends a refused wire's reason.
TEST_F(FlowchartRun, ARefusedRunKeepsItsReasonOnTheStatusBar)
{
    m_app->GetMainFrame()->show();
    auto* start = AddFromToolbar(kFlowchartBar, kAddStart, QPoint(300, 80));
    auto* wait = AddFromToolbar(kFlowchartBar, kAddWait, QPoint(300, 200));
    ASSERT_TRUE(start && wait);
    Drag(End(start, 0), End(wait, 0));
    SaveAndOpen("loose end.zrn");
    CFlowStart* opened = nullptr;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
        if (auto* s = dynamic_cast<CFlowStart*>(it.GetCurrent())) opened = s;
    ASSERT_NE(opened, nullptr);
    Step(5);
    PressRun(opened);
    const QString why = FromWindows1252(opened->RefusedRunText());
    ASSERT_TRUE(why.contains(QStringLiteral("Element not connected (Wait 1s)"))) << why.toStdString() << " / " << Status().toStdString();
    EXPECT_EQ(Status().toStdString(), why.toStdString());
    const CPoint empty(700, 500);
    QTest::mouseMove(Port(), Client(empty));
    m_view->Controller().CheckHover(m_view->Controller().ToClient(empty));
    Step(5);
    for (int id : {CBubble::kDelayTimer, CBubble::kSettleTimer}) m_view->Controller().OnTimer(id);
    EXPECT_EQ(Status().toStdString(), why.toStdString()) << "after the pointer rested on the empty canvas";
    const CPoint onStart = opened->GetRect().CenterPoint();
    QTest::mouseMove(Port(), Client(onStart));
    m_view->Controller().CheckHover(m_view->Controller().ToClient(onStart));
    for (int id : {CBubble::kDelayTimer, CBubble::kSettleTimer}) m_view->Controller().OnTimer(id);
    Step(5);
    EXPECT_EQ(Status().toStdString(), why.toStdString()) << "after the pointer rested on the start";
    Shot("flow_refused_run.png");
    Click(empty);
    EXPECT_NE(Status().toStdString(), why.toStdString()) << "the next press ends it";
}

namespace {

// The picture states' fills (flow_process_492.pic and its kin).
bool IsRunningGreen(QRgb c) { return (c & 0xFFFFFF) == 0xA0F0A0; }
bool IsNavy(QRgb c) { return (c & 0xFFFFFF) == 0x000080; }

} // namespace

// The traffic lights run: the element that holds control shows its running
// colour over its whole symbol, its caption drawn on it (no white box over
// the colour), so a pupil can follow the run from the screen; and the lit
// stop likewise.  Counted on the window as the steps drew it, and drawn
// afresh.
TEST_F(FlowchartRun, TheElementHoldingControlShowsItsRunningColourWhole)
{
    const Chart chart = OpenTrafficLights();
    ASSERT_FALSE(HasFailure());
    QCoreApplication::processEvents();
    Port()->repaint();
    Step(5);
    PressRun(chart.start);
    CFlowObject* const output = chart.steps.front();
    for (int i = 0; i < 200 && chart.start->GetCurrentElement() != output; ++i) Step(1);
    ASSERT_EQ(chart.start->GetCurrentElement(), output);
    Step(1);
    // The body inside the outline: a share of it green, the rest the
    // caption's letters.
    auto greenShare = [&](const QImage& shot, CFlowObject* e, CRect inside) {
        inside.OffsetRect(e->GetRect().TopLeft());
        int green = 0, all = 0;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x) {
                const QPoint at = Client(CPoint(x, y));
                ++all;
                green += IsRunningGreen(shot.pixel(at));
            }
        return all ? double(green) / all : 0.0;
    };
    QCoreApplication::processEvents();
    // The parallelogram's middle band, clear of its slanted sides.
    const CRect ioBody(24, 6, 92, 26);
    EXPECT_GT(greenShare(Port()->grab().toImage(), output, ioBody), 0.7) << "as the step drew it";
    Port()->repaint();
    EXPECT_GT(greenShare(Port()->grab().toImage(), output, ioBody), 0.7) << "the window drawn afresh";
    Shot("flow_running_output.png");
    for (int i = 0; i < 4000 && !chart.stop->m_bStopped; ++i) Step(1);
    ASSERT_TRUE(chart.stop->m_bStopped);
    Step(1);
    QCoreApplication::processEvents();
    const CRect stopBody(16, 5, 96, 21);
    EXPECT_GT(greenShare(Port()->grab().toImage(), chart.stop, stopBody), 0.7) << "the lit stop as the step drew it";
    Port()->repaint();
    EXPECT_GT(greenShare(Port()->grab().toImage(), chart.stop, stopBody), 0.7) << "the lit stop drawn afresh";
    Shot("flow_lit_stop.png");
}

// An output element as the pupil meets it, idle and running: its outline is
// whole, each slanted side a line from the top corner to the bottom corner
// with no row missing, and the right side meets the bottom line.
TEST_F(FlowchartRun, TheInputOutputSymbolsOutlineIsWhole)
{
    const Chart chart = OpenTrafficLights();
    ASSERT_FALSE(HasFailure());
    CFlowObject* const output = chart.steps.front();
    const CPoint corner = output->GetRect().TopLeft();
    auto check = [&](const char* look) {
        Port()->repaint();
        const QImage shot = Port()->grab().toImage();
        auto navy = [&](int x, int y) { return IsNavy(shot.pixel(Client(corner + CPoint(x, y)))); };
        // Rows from the top line to the bottom line: a navy pixel on each
        // side, left of the middle and right of it, within a pixel of the
        // straight side.
        int top = -1, bottom = -1;
        for (int y = 0; y < 32; ++y) {
            int run = 0;
            for (int x = 0; x < 120; ++x) run += navy(x, y);
            if (run > 60) (top < 0 ? top : bottom) = y;
        }
        ASSERT_GE(top, 0) << look;
        ASSERT_GT(bottom, top) << look;
        int leftTop = -1, rightTop = -1, leftBottom = -1, rightBottom = -1;
        for (int x = 0; x < 120; ++x)
            if (navy(x, top)) (leftTop < 0 ? leftTop : rightTop) = x;
        for (int x = 0; x < 120; ++x)
            if (navy(x, bottom)) (leftBottom < 0 ? leftBottom : rightBottom) = x;
        for (int y = top + 1; y < bottom; ++y) {
            const double t = double(y - top) / (bottom - top);
            const int left = int(leftTop + t * (leftBottom - leftTop) + 0.5);
            const int right = int(rightTop + t * (rightBottom - rightTop) + 0.5);
            EXPECT_TRUE(navy(left - 1, y) || navy(left, y) || navy(left + 1, y)) << look << ": left side, row " << y;
            EXPECT_TRUE(navy(right - 1, y) || navy(right, y) || navy(right + 1, y)) << look << ": right side, row " << y;
        }
        // The right side comes down onto the bottom line's end.
        EXPECT_TRUE(navy(rightBottom, bottom - 1) || navy(rightBottom + 1, bottom - 1)) << look;
    };
    check("idle");
    Step(5);
    PressRun(chart.start);
    for (int i = 0; i < 200 && chart.start->GetCurrentElement() != output; ++i) Step(1);
    Step(1);
    check("running");
}

// Elements dropped from the toolbars one below the other at one column of
// the canvas, at columns a few pixels off the grid: each one's input stands
// straight below the exit above it, so the flow lines joining them run
// straight down with no step.
TEST_F(FlowchartRun, ElementsDroppedInOneColumnJoinByStraightLines)
{
    m_app->GetMainFrame()->show();
    // The decision is 152 px wide, its column 72 px in where a box's is 56:
    // it is dropped 16 px further left, as its picture is (FlowAdd).
    const struct {
        int layout, command, left;
    } kinds[] = {{kFlowchartBar, kAddStart, 0}, {kChipBar, kAddOutput, 0}, {kFlowchartBar, kAddWait, 0},
                 {kChipBar, 33856, 16},         {kFlowchartBar, 33855, 0}, {kFlowchartBar, kAddStop, 0}};
    for (int x : {300, 303, 306}) {
        std::vector<CFlowObject*> column;
        int y = 60;
        for (const auto& k : kinds) {
            auto* e = dynamic_cast<CFlowObject*>(AddFromToolbar(k.layout, k.command, QPoint(x + 300 * (x - 300) / 3 - k.left, y)));
            ASSERT_NE(e, nullptr) << k.command;
            column.push_back(e);
            y += 100;
        }
        for (size_t i = 0; i + 1 < column.size(); ++i) {
            CTerminal* out = column[i]->GetOutputTerminal();
            CTerminal* in = column[i + 1]->GetTerminal(0);
            ASSERT_TRUE(out && in);
            EXPECT_EQ(out->GetOuterEnd().x, in->GetOuterEnd().x)
                << "dropped at " << x << ": " << column[i]->GetRuntimeClass()->m_lpszClassName << " above "
                << column[i + 1]->GetRuntimeClass()->m_lpszClassName;
        }
        if (x == 300) {
            for (size_t i = 0; i + 1 < column.size(); ++i)
                Drag(column[i]->GetOutputTerminal()->GetOuterEnd(), column[i + 1]->GetTerminal(0)->GetOuterEnd());
            Shot("flow_column.png");
        }
    }
}
