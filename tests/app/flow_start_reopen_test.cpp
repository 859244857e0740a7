// A flowchart saved while it runs, or after it ran to its stop, and opened
// again as File/Open opens it, runs on as the design it was saved from:
// through the first stop and reset of the reopened design (the one that
// checks the flowchart, whose errors the file cannot name) it keeps its
// run unless that stop was an edit of the flowchart, as the live design
// keeps it.  Driven in the real main window (offscreen) with the mouse and
// the window's step timer.  With WB_SHOTS_DIR set the window is pictured.
#include "flowchart/flow_start.h"
#include "flowchart/flow_stop.h"
#include "flowchart/panel_buttons.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

#include <string>

namespace {

constexpr int kFlowchartBar = 476;
constexpr int kAddStart = 33851;
constexpr int kAddStop = 33852;
constexpr int kAddWait = 33853;
constexpr int kTwoCogs = 33921;

// The running look's fill (the element pictures' state 1).
bool IsRunningGreen(QRgb c) { return (c & 0xFFFFFF) == 0xA0F0A0; }

class FlowchartReopened : public CanvasWindowTest {
protected:
    template <class T>
    T* Find()
    {
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (auto* t = dynamic_cast<T*>(it.GetCurrent())) return t;
        return nullptr;
    }
    // The share of an element's rounded body, inside its outline and clear
    // of its caption's row ends, drawn in the running green.
    double GreenShare(CFlowObject* e)
    {
        m_view->UpdateView();
        QCoreApplication::processEvents();
        Port()->repaint();
        const QImage shot = Port()->grab().toImage();
        CRect inside(16, 5, 96, 21);
        inside.OffsetRect(e->GetRect().TopLeft());
        int green = 0, all = 0;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x) {
                ++all;
                green += IsRunningGreen(shot.pixel(Client(CPoint(x, y))));
            }
        return all ? double(green) / all : 0.0;
    }
};

// What the pupil does to the reopened design before it has run a step, or
// after, and what the start and the stop then show: a part of another kind
// added leaves the finished run as it was (the start dark, the stop lit),
// as it leaves the live design's; a flowchart element added ends it (the
// start lit, ready to be pressed again, the stop dark), as live.
struct ReopenCase {
    const char* name;
    bool stepFirst;
    bool flowchartEdit;
};

class FlowchartReopenedAfterItsStop : public FlowchartReopened, public ::testing::WithParamInterface<ReopenCase> {};

} // namespace

// A start wired to a stop, run with its button until the stop is lit, saved
// and opened again, then edited as the case says and stepped on.  The
// reopened start had lost the stop as the element holding its token: the
// check of its first reset lit it as ready to run while its stop still
// showed the run ended (both green, a look no live design shows), and a
// step before the edit let the stop be found again only to have the check
// end the run that the live design kept.
TEST_P(FlowchartReopenedAfterItsStop, ShowsWhatTheLiveDesignShows)
{
    const ReopenCase& c = GetParam();
    m_app->GetMainFrame()->show();
    auto* start = dynamic_cast<CFlowStart*>(AddFromToolbar(kFlowchartBar, kAddStart, QPoint(300, 80)));
    auto* stop = dynamic_cast<CFlowStop*>(AddFromToolbar(kFlowchartBar, kAddStop, QPoint(300, 200)));
    ASSERT_TRUE(start && stop);
    Drag(End(start, 0), End(stop, 0));
    ASSERT_TRUE(start->GetTerminal(0)->IsJoined());
    Step(5);
    PressRun(start);
    for (int i = 0; i < 400 && !stop->m_bStopped; ++i) Step(1);
    ASSERT_TRUE(stop->m_bStopped) << "the run reaches its stop";
    Step(5);
    ASSERT_EQ(start->m_wStateWord, FLOW_LOOK_IDLE) << "live, the finished start is dark";
    ASSERT_EQ(stop->m_wStateWord, FLOW_LOOK_RUNNING) << "live, the stop it reached is lit";
    SaveAndOpen("finished.zrn");
    start = Find<CFlowStart>();
    stop = Find<CFlowStop>();
    ASSERT_TRUE(start && stop);
    if (c.stepFirst) Step(5);
    if (c.flowchartEdit)
        ASSERT_NE(AddFromToolbar(kFlowchartBar, kAddWait, QPoint(700, 300)), nullptr);
    else
        ASSERT_NE(Add(kTwoCogs), nullptr);
    Step(5);
    const int startLook = c.flowchartEdit ? FLOW_LOOK_RUNNING : FLOW_LOOK_IDLE;
    const int stopLook = c.flowchartEdit ? FLOW_LOOK_IDLE : FLOW_LOOK_RUNNING;
    EXPECT_EQ(start->m_wStateWord, startLook);
    EXPECT_EQ(stop->m_wStateWord, stopLook);
    EXPECT_EQ(GreenShare(start) > 0.7, startLook == FLOW_LOOK_RUNNING) << "the start as drawn: " << GreenShare(start);
    EXPECT_EQ(GreenShare(stop) > 0.7, stopLook == FLOW_LOOK_RUNNING) << "the stop as drawn: " << GreenShare(stop);
    Shot((std::string("flow_reopened_") + c.name + ".png").c_str());
    // Pressed again, it runs to its stop again.
    PressRun(start);
    for (int i = 0; i < 400 && !(stop->m_bStopped && start->GetCurrentElement() == stop); ++i) Step(1);
    Step(5);
    EXPECT_EQ(start->GetCurrentElement(), stop);
    EXPECT_EQ(start->m_wStateWord, FLOW_LOOK_IDLE);
    EXPECT_EQ(stop->m_wStateWord, FLOW_LOOK_RUNNING);
}

INSTANTIATE_TEST_SUITE_P(Edits, FlowchartReopenedAfterItsStop,
                         ::testing::Values(ReopenCase{"CogsAddedAfterAStep", true, false},
                                           ReopenCase{"CogsAddedBeforeAStep", false, false},
                                           ReopenCase{"WaitAddedBeforeAStep", false, true},
                                           ReopenCase{"WaitAddedAfterAStep", true, true}),
                         [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

// A flowchart that counts (x = 0, then x + 1, shown, half a second waited,
// round again), saved while it counts and opened again: a part of another
// kind added does not stop it, nor take its count back; it counts on from
// where it was, as the live design counts on through the same edit.  The
// reopened chart's first reset had cleared its variables and ended the run
// of the element holding its token.
TEST_F(FlowchartReopened, ACountingFlowchartCountsOnThroughAnotherPartAdded)
{
    m_app->GetMainFrame()->show();
    const CountingFlowchart chart = AddCountingFlowchart({80, 200, 320, 440, 560});
    ASSERT_FALSE(HasFailure());
    auto* start = dynamic_cast<CFlowStart*>(chart.start);
    ASSERT_NE(start, nullptr);
    Step(5);
    PressRun(start);
    for (int i = 0; i < 2000 && start->GetVariable("x") < 3; ++i) Step(1);
    ASSERT_EQ(start->GetVariable("x"), 3) << "the chart counts live";
    SaveAndOpen("counting.zrn");
    start = Find<CFlowStart>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetVariable("x"), 3) << "the count as saved";
    Step(2);
    ASSERT_NE(Add(kTwoCogs), nullptr);
    EXPECT_EQ(start->GetVariable("x"), 3) << "the count kept through the edit";
    for (int i = 0; i < 2000 && start->GetVariable("x") < 5; ++i) Step(1);
    EXPECT_EQ(start->GetVariable("x"), 5) << "the chart counts on";
    Shot("flow_reopened_counting.png");
}
