// Flowchart elements from the flowchart toolbar in the real main window:
// the catalogue makes them, they land in the design, and each new start
// element names a flowchart of its own.
#include "flowchart/flow_read.h"
#include "flowchart/flow_start.h"
#include "flowchart/flow_testbit.h"
#include "flowchart/flow_write.h"
#include "flowchart/flow_xanal.h"
#include "model/parts/catalogue.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int kFlowchartBar = 476;
constexpr int kAddStart = 33851;
constexpr int kAddStop = 33852;
constexpr int kAddWait = 33853;
constexpr int kAddBeep = 33855;
constexpr int kAddDecision = 33856;
// The variable, increment, variable-test, output and motor elements.
constexpr int kAddVariableElements[] = {33860, 33861, 33864, 33859, 33502};
// The read, display, analogue-read and bit-test elements.
constexpr int kAddReadElements[] = {33870, 33869, 33888, 33894};

class FlowAdd : public CanvasWindowTest {};

TEST_F(FlowAdd, TheCatalogueMakesTheElements)
{
    const PartCatalogue& c = PartCatalogue::Get();
    for (int id : {kAddStart, kAddStop, kAddWait, kAddBeep, kAddDecision}) {
        const int row = c.FindCommand(id);
        ASSERT_GE(row, 0) << id;
        EXPECT_EQ(c.GetRowStatus(row), PartCatalogue::rowReady) << id;
    }
    for (int id : kAddReadElements) {
        const int row = c.FindCommand(id);
        ASSERT_GE(row, 0) << id;
        EXPECT_EQ(c.GetRowStatus(row), PartCatalogue::rowReady) << id;
    }
    for (int id : kAddVariableElements) {
        const int row = c.FindCommand(id);
        ASSERT_GE(row, 0) << id;
        EXPECT_EQ(c.GetRowStatus(row), PartCatalogue::rowReady) << id;
    }
}

TEST_F(FlowAdd, StartsFromTheToolbarNameTwoFlowcharts)
{
    CPart* first = AddFromToolbar(kFlowchartBar, kAddStart, QPoint(300, 200));
    CPart* second = AddFromToolbar(kFlowchartBar, kAddStart, QPoint(600, 200));
    auto* a = dynamic_cast<CFlowStart*>(first);
    auto* b = dynamic_cast<CFlowStart*>(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const std::vector<CPart*> starts = Design()->CollectFlowStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(a->m_strName, "Flowchart 1");
    EXPECT_EQ(b->m_strName, "Flowchart 2");
    EXPECT_EQ(Design()->FindFlowStart("Flowchart 2"), b);
    EXPECT_EQ(a->GetTerminalCount(), 1);
}

TEST_F(FlowAdd, ReadDisplayAnalogueAndBitTestFromTheirToolbars)
{
    // The display and read bars, the microcontroller bar and the tests bar.
    CPart* write = AddFromToolbar(588, 33869, QPoint(300, 200));
    CPart* read = AddFromToolbar(589, 33870, QPoint(600, 200));
    CPart* analog = AddFromToolbar(467, 33888, QPoint(300, 400));
    CPart* bits = AddFromToolbar(592, 33894, QPoint(600, 400));
    EXPECT_NE(dynamic_cast<CFlowWrite*>(write), nullptr);
    EXPECT_NE(dynamic_cast<CFlowRead*>(read), nullptr);
    EXPECT_NE(dynamic_cast<CFlowXanal*>(analog), nullptr);
    auto* test = dynamic_cast<CFlowTestBit*>(bits);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->GetTerminalCount(), 3);
    EXPECT_EQ(Design()->CollectFlowObjects().size(), 4u);
}

// Flowchart elements stand in one column under a wait: the input and
// output pins of a display, a read and an output (dropped with their left
// edges under the wait's) and of a decision (a wider diamond, dropped two
// grid steps further left) stand over the wait's, on the design grid, so
// the flow line dragged from one to the next is one straight wire.
TEST_F(FlowAdd, ElementsUnderAWaitHaveTheirPinsInItsColumn)
{
    m_app->GetMainFrame()->show();
    struct Case {
        int layout, command;
        int left; // how far left of the wait's the element's left edge stands
    };
    // The display and read bars, the microcontroller bar (output, decision).
    const Case cases[] = {{588, 33869, 0}, {589, 33870, 0}, {467, 33859, 0}, {467, kAddDecision, 16}};
    auto* wait = dynamic_cast<CComponent*>(AddFromToolbar(kFlowchartBar, kAddWait, QPoint(200, 100)));
    ASSERT_NE(wait, nullptr);
    const int column = wait->GetTerminal(0)->GetPinPoint().x;
    ASSERT_EQ(wait->GetTerminal(1)->GetPinPoint().x, column);
    EXPECT_EQ(column % Design()->GetGridStep(), 0) << "the wait's pins stand on the grid";
    CComponent* above = wait;
    int y = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto* part = dynamic_cast<CComponent*>(AddFromToolbar(c.layout, c.command, QPoint(200 - c.left, y)));
        ASSERT_NE(part, nullptr);
        y += 100;
        ASSERT_EQ(part->GetRect().left, wait->GetRect().left - c.left);
        // The input on the top edge, the (first) exit on the bottom edge.
        const CPoint in = part->GetTerminal(0)->GetPinPoint(), out = part->GetTerminal(1)->GetPinPoint();
        EXPECT_EQ(in.y, part->GetRect().top);
        EXPECT_EQ(out.y, part->GetRect().bottom - 1);
        EXPECT_EQ(in.x, column);
        EXPECT_EQ(out.x, column);
        const int wires = WireCount(Design());
        Drag(End(above, 1), End(part, 0));
        EXPECT_TRUE(part->GetTerminal(0)->IsJoined()) << "the flow line reaches the input";
        EXPECT_EQ(WireCount(Design()), wires + 1) << "the flow line bends";
        above = part;
    }
}

// A decision turns by quarter turns (an exit may leave on any side): in
// every orientation each pin stands on the design grid along its edge, so
// flow lines meet it straight; turned half round under a wait, its exit on
// top stands in the wait's column.  Four quarter turns give back its place.
TEST_F(FlowAdd, ATurnedDecisionKeepsItsPinsOnTheGrid)
{
    m_app->GetMainFrame()->show();
    auto* wait = dynamic_cast<CComponent*>(AddFromToolbar(kFlowchartBar, kAddWait, QPoint(200, 100)));
    ASSERT_NE(wait, nullptr);
    const int column = wait->GetTerminal(1)->GetPinPoint().x;
    auto* decision = dynamic_cast<CComponent*>(AddFromToolbar(467, kAddDecision, QPoint(184, 240)));
    ASSERT_NE(decision, nullptr);
    const int grid = Design()->GetGridStep();
    const CRect upright = decision->GetRect();
    for (int code : {1, 2, 3, 0}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(decision->OnPropertyCommand(36043 + code, CString()), 8);
        m_view->ReorientPart(decision);
        ASSERT_EQ(decision->m_nOrientation, code);
        for (int i = 0; i < decision->GetTerminalCount(); ++i) {
            const CTerminal* t = decision->GetTerminal(i);
            const CPoint pin = t->GetPinPoint();
            // Top and bottom pins by their column, side pins by their row.
            const int along = (t->GetSide() & 1) ? pin.y : pin.x;
            EXPECT_EQ(along % grid, 0) << "terminal " << i << " at " << pin.x << "," << pin.y;
        }
        if (code == 2) {
            const CTerminal* exit = decision->GetTerminal(1);
            EXPECT_EQ(exit->GetSide() & 3, 0) << "the first exit on top";
            EXPECT_EQ(exit->GetPinPoint().x, column);
            EXPECT_EQ(decision->GetTerminal(0)->GetPinPoint().x, column);
            const int wires = WireCount(Design());
            Drag(End(wait, 1), End(decision, 1));
            EXPECT_EQ(WireCount(Design()), wires + 1) << "the line from the wait runs straight";
            if (const char* shots = std::getenv("WB_SHOTS_DIR")) {
                QCoreApplication::processEvents();
                EXPECT_TRUE(Port()->grab().save(QString::fromLocal8Bit(shots) + "/decision_half_turn.png"));
            }
        }
    }
    EXPECT_EQ(decision->GetRect(), upright);
}

} // namespace

#include "flowchart/flow_stop.h"
#include "flowchart/panel_buttons.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"

namespace {

template <class T>
T* Place(CCircuit* d, int x, int y)
{
    auto* p = new T;
    p->m_rect.SetRect(x, y, x, y);
    p->AttachToCircuit(d);
    p->Initialise();
    d->AddChild(p);
    p->Drop(d);
    return p;
}

void Join(CCircuit* d, CTerminal* a, CTerminal* b)
{
    const CPoint p = a->GetOuterEnd(), q = b->GetOuterEnd();
    const CPoint corner(p.x, q.y);
    for (auto [from, to] : {std::pair{p, corner}, std::pair{corner, q}}) {
        if (from == to) continue;
        auto* w = new CWire(from, to, WIRE_SHORT_STUB);
        d->AddChild(w);
        d->JoinAt(w, 0);
        d->JoinAt(w, 1);
    }
}

TEST_F(FlowAdd, ClickingTheStartButtonRunsTheFlowchart)
{
    CCircuit* d = Design();
    auto* start = Place<CFlowStart>(d, 200, 100);
    auto* stop = Place<CFlowStop>(d, 200, 200);
    Join(d, start->GetOutputTerminal(), stop->GetTerminal(0));
    d->OnSimulationStopped();
    d->ResetRun(0);
    ASSERT_EQ(start->m_nCheckResult, 0);
    CFlowStartButton* button = nullptr;
    for (CPart* c = start->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* b = dynamic_cast<CFlowStartButton*>(c)) button = b;
    ASSERT_NE(button, nullptr);
    const CRect r = button->GetRect();
    const CPoint mid((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_EQ(d->FindPartAt(mid, 64, 1, 0), button);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(mid));
    // The key came up again and the start took the click.
    EXPECT_EQ(button->m_wState, 0);
    EXPECT_TRUE(start->m_bActive);
    for (int i = 0; i < 40 && !stop->m_bStopped; ++i) d->RunSolverPass();
    EXPECT_TRUE(stop->m_bStopped);
}

} // namespace
