// Designs built and changed with the mouse in the real main window
// (offscreen) run the network the canvas shows: what a save and a reload
// would rebuild is what the live design already holds.
#include "tests/model/design_roundtrip.h"
#include "app/canvas/tesk_view.h"
#include "app/frame/main_frame.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "components/ammeter.h"
#include "components/inverter.h"
#include "components/latchkey.h"
#include "components/led.h"
#include "components/logicin.h"
#include "components/logicout.h"
#include "components/resistor.h"
#include "components/voltrail.h"
#include "flowchart/chip.h"
#include "flowchart/flow_errors.h"
#include "flowchart/flow_output.h"
#include "flowchart/flow_start.h"
#include "flowchart/panel_buttons.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "model/text/groupbox.h"
#include "model/text/textlabel.h"
#include "model/text/value.h"
#include "model/display/part_resize.h"
#include "platform/shared_functions.h"

#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <map>
#include <memory>
#include <vector>

using namespace shelltest;

namespace {

// The design saved and opened again as a stopped document.
std::unique_ptr<CCircuit> Reopen(CCircuit& design)
{
    auto d = LoadDocumentDesign(SaveDocumentDesign(design));
    if (d) {
        d->OnSimulationStopped();
        d->ResetRun(0);
    }
    return d;
}

std::vector<CComponent*> Components(CCircuit* d)
{
    std::vector<CComponent*> out;
    for (CPartIterator it(d, 0); it.GetCurrent(); it.Next())
        if (auto* c = dynamic_cast<CComponent*>(it.GetCurrent()); c && c->GetTerminalCount() > 0) out.push_back(c);
    return out;
}

// The terminals of the design's components in design order, each labelled
// by the first terminal of its net: two designs with the same parts in the
// same order join them alike when the labels agree.
std::vector<int> NodePartition(CCircuit* d)
{
    std::vector<int> labels;
    std::map<int, int> first;
    for (CComponent* c : Components(d))
        for (int i = 0; i < c->GetTerminalCount(); ++i) {
            const int node = c->GetTerminal(i)->GetNode();
            const int index = static_cast<int>(labels.size());
            labels.push_back(first.emplace(node, index).first->second);
        }
    return labels;
}

// Every terminal drawn with a wire end on its outer end is joined to that
// wire, and every joined terminal has the wire it is joined to end there.
void ExpectDrawnJoinsAreModelJoins(CCircuit* d)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    for (CComponent* c : Components(d))
        for (int i = 0; i < c->GetTerminalCount(); ++i) {
            CTerminal* t = c->GetTerminal(i);
            const CPoint end = t->GetOuterEnd();
            SCOPED_TRACE(testing::Message() << c->GetRuntimeClass()->m_lpszClassName << " pin " << i << " at "
                                            << end.x << "," << end.y);
            if (CWire* w = t->GetJoinedWire()) {
                const auto* other = dynamic_cast<CTerminal*>(w);
                const bool meets = other ? other->GetOuterEnd() == end : w->EndAt(end) >= 0;
                EXPECT_TRUE(meets) << "joined to a wire that ends elsewhere";
            }
            for (CWire* w : all) {
                if (w == t || dynamic_cast<CTerminal*>(w) || w->EndAt(end) < 0) continue;
                EXPECT_TRUE(w->IsLinkedTo(t) || t->IsLinkedTo(w)) << "a wire ends on the pin but is not joined";
            }
        }
}

class LiveEdit : public CanvasWindowTest {
protected:
    void Click(CPoint at) { QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(at)); }
    // The design stopped, then a number of passes.
    static void Passes(CCircuit* d, int n)
    {
        for (int i = 0; i < n; ++i) d->RunSolverPass();
    }
    QAction* PropertyButton(int id) { return Bar()->findChild<QAction*>("prop" + QString::number(id)); }
    // A rail, two resistors, an ammeter and an earth placed from the
    // toolbars, clear of each other, for a series loop.
    struct SeriesLoop {
        CVoltRail* rail = nullptr;
        CPart* r1 = nullptr;
        CPart* r2 = nullptr;
        CAmmeter* meter = nullptr;
        CPart* earth = nullptr;
    };
    void PlaceSeriesLoop(SeriesLoop* loop)
    {
        loop->rail = dynamic_cast<CVoltRail*>(AddFromToolbar(145, 33531, QPoint(120, 120)));
        loop->r1 = AddFromToolbar(221, 32769, QPoint(240, 200));
        loop->r2 = AddFromToolbar(221, 32769, QPoint(240, 300));
        loop->meter = dynamic_cast<CAmmeter*>(AddFromToolbar(147, 32871, QPoint(400, 340)));
        loop->earth = AddFromToolbar(145, 32921, QPoint(540, 420));
        ASSERT_TRUE(loop->rail && loop->r1 && loop->r2 && loop->meter && loop->earth);
    }
    // Rail, R1, R2, ammeter and earth joined in that order by dragging.
    void WireSeriesLoop(const SeriesLoop& loop)
    {
        Drag(End(loop.rail, 0), End(loop.r1, 0));
        Drag(End(loop.r1, 1), End(loop.r2, 0));
        Drag(End(loop.r2, 1), End(loop.meter, 0));
        Drag(End(loop.meter, 1), End(loop.earth, 0));
    }
    // The help bubble over the middle of each plain wire, the mouse moved
    // there as a pupil would, with the wire it belongs to.
    struct WireBubble {
        CWire* wire;
        CPoint middle;
        CString text;
    };
    std::vector<WireBubble> WireBubbles()
    {
        Design()->SetOptionBits(0x10000, true);
        std::vector<WireBubble> bubbles;
        CPart* group = Design()->GetGroup(GROUP_WIRES);
        for (CPart* p = group ? group->GetFirstChild() : nullptr; p; p = p->GetNextSibling()) {
            auto* w = dynamic_cast<CWire*>(p);
            if (!w || dynamic_cast<CTerminal*>(w)) continue;
            const CPoint mid((w->GetEndA().x + w->GetEndB().x) / 2, (w->GetEndA().y + w->GetEndB().y) / 2);
            QTest::mouseMove(Port(), Client(mid));
            m_view->Controller().CheckHover(m_view->Controller().ToClient(mid));
            bubbles.push_back({w, mid, m_view->Controller().GetBubble().GetText()});
        }
        return bubbles;
    }
    // With WB_SHOTS_DIR set, the canvas as it stands now, to be looked at.
    void Shot(const char* name)
    {
        const char* shots = std::getenv("WB_SHOTS_DIR");
        if (!shots) return;
        m_view->UpdateView();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Port()->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QString::fromLatin1(name)));
    }
};

double ValueOf(CPart* part)
{
    auto* c = dynamic_cast<CComponent*>(part);
    auto* v = c ? dynamic_cast<CValue*>(c->GetValueLabel()) : nullptr;
    return v ? v->GetValue() : 0.0;
}

} // namespace

// A divider wired by dragging, one resistor turned a quarter with the
// property toolbar's button: its wires follow the turned pins, so the
// drawing, the live network and the reloaded network agree and the current
// is still V / (R1 + R2).
TEST_F(LiveEdit, APartTurnedFromThePropertyToolbarKeepsItsWiresOnItsPins)
{
    SeriesLoop loop;
    ASSERT_NO_FATAL_FAILURE(PlaceSeriesLoop(&loop));
    auto [rail, r1, r2, meter, earth] = loop;
    WireSeriesLoop(loop);
    auto* turned = dynamic_cast<CComponent*>(r1);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(turned->GetTerminal(i)->IsJoined()) << i;

    // Selected with a click, turned with its toolbar button.
    Click(turned->GetRect().CenterPoint());
    ASSERT_EQ(Bar()->Part(), turned);
    const int was = turned->m_nOrientation;
    int code = -1;
    for (int c : {(was + 1) & 3, (was + 3) & 3})
        if (code < 0 && turned->IsOrientationAllowed((was & 4) | c)) code = (was & 4) | c;
    ASSERT_GE(code, 0);
    QAction* button = PropertyButton(36043 + code);
    ASSERT_NE(button, nullptr);
    button->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(turned->m_nOrientation, code);

    for (int i = 0; i < 2; ++i) EXPECT_TRUE(turned->GetTerminal(i)->IsJoined()) << i;
    ExpectDrawnJoinsAreModelJoins(Design());
    const std::unique_ptr<CCircuit> again = Reopen(*Design());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(NodePartition(Design()), NodePartition(again.get()));
    ExpectDrawnJoinsAreModelJoins(again.get());

    // The same current in both, from the same state.
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    Passes(Design(), 20);
    Passes(again.get(), 20);
    // The picture once the design has run, the ammeter showing its reading.
    Shot("turned_wired_part.png");
    const double amps = rail->GetRailVoltage() / (ValueOf(r1) + ValueOf(r2));
    EXPECT_NEAR(std::fabs(turned->GetTerminal(0)->GetCurrent()), amps, amps * 1e-6);
    auto* turnedAgain = Components(again.get())[1];
    EXPECT_NEAR(std::fabs(turnedAgain->GetTerminal(0)->GetCurrent()), amps, amps * 1e-6);
    EXPECT_TRUE(m_messages.shown.empty());
}

// The points of the design where junction dots are drawn.
std::vector<CPoint> Dots(CCircuit* d)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    std::vector<CPoint> dots;
    for (CWire* w : all)
        if (w->m_bJoin && std::find(dots.begin(), dots.end(), w->m_ptJoin + CPoint(3, 3)) == dots.end())
            dots.push_back(w->m_ptJoin + CPoint(3, 3));
    std::sort(dots.begin(), dots.end(), [](CPoint a, CPoint b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return dots;
}

// A divider wired by dragging, and a voltmeter wired from the pin between
// the resistors: three ends meet at that pin, and the junction dot shows
// there as soon as the wire is laid, as it does when the file is opened
// again.
TEST_F(LiveEdit, AJunctionDotShowsAtATeeAsItIsWired)
{
    // The design stands still: a design that has run saves words of its run
    // that a reopened one starts without, and the window's timer would run
    // it whenever the machine is slow enough for a tick to fall in the test.
    Design()->SetOptionBits(OPT_SIMULATE, false);
    SeriesLoop loop;
    ASSERT_NO_FATAL_FAILURE(PlaceSeriesLoop(&loop));
    WireSeriesLoop(loop);
    CPart* meter = AddFromToolbar(147, 32798, QPoint(420, 160));
    ASSERT_NE(meter, nullptr);
    const CPoint tee = End(loop.r1, 1);
    Drag(tee, End(meter, 0));
    Drag(End(meter, 1), End(loop.earth, 0));
    ASSERT_TRUE(dynamic_cast<CComponent*>(meter)->GetTerminal(0)->IsJoined());

    const std::vector<CPoint> live = Dots(Design());
    EXPECT_NE(std::find(live.begin(), live.end(), tee), live.end()) << "no dot at the tee";
    std::unique_ptr<CCircuit> again = Reopen(*Design());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Dots(again.get()), live);
    EXPECT_EQ(editcheck::CheckSavedBytes(Design()), "") << "saved, reopened and saved again";
}

// A logic input, an inverter and a logic indicator wired by dragging: the
// inverter inverts at once, the key of the input toggled both ways, and the
// reloaded design drives the same levels.
TEST_F(LiveEdit, AHandBuiltInverterInvertsWithoutAReload)
{
    auto* in = dynamic_cast<CLogicIn*>(AddFromToolbar(464, 32918, QPoint(160, 240)));
    auto* gate = dynamic_cast<CInverter*>(AddFromToolbar(466, 32780, QPoint(320, 240)));
    auto* out = dynamic_cast<CLogicOut*>(AddFromToolbar(465, 32942, QPoint(480, 240)));
    ASSERT_TRUE(in && gate && out);
    Drag(End(in, 0), End(gate, 0));
    Drag(End(gate, 1), End(out, 0));
    for (CComponent* c : {static_cast<CComponent*>(in), static_cast<CComponent*>(gate), static_cast<CComponent*>(out)})
        for (int i = 0; i < c->GetTerminalCount(); ++i) ASSERT_TRUE(c->GetTerminal(i)->IsJoined()) << i;
    CLatchKey* key = nullptr;
    for (CPart* c = in->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* k = dynamic_cast<CLatchKey*>(c)) key = k;
    ASSERT_NE(key, nullptr);
    const double supply = Design()->GetLogicSupplyVoltage();
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        // The key pressed with the mouse toggles the input.
        const bool wasOn = in->IsOn();
        if (pass > 0) {
            Click(key->GetRect().CenterPoint());
            ASSERT_NE(in->IsOn(), wasOn);
        }
        Passes(Design(), 40);
        const double vIn = in->GetTerminal(0)->GetVoltage();
        const double vOut = gate->GetTerminal(1)->GetVoltage();
        EXPECT_NEAR(vIn, in->IsOn() ? supply : 0.0, 0.01);
        EXPECT_NEAR(vOut, in->IsOn() ? 0.0 : supply, 0.2);
        EXPECT_EQ(out->m_wStateWord, in->IsOn() ? 0 : 2);
        Shot((std::string("inverter_pass") + std::to_string(pass) + (in->IsOn() ? "_in_high.png" : "_in_low.png")).c_str());

        const std::unique_ptr<CCircuit> again = Reopen(*Design());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(NodePartition(Design()), NodePartition(again.get()));
        Passes(again.get(), 40);
        EXPECT_NEAR(Components(again.get())[1]->GetTerminal(1)->GetVoltage(), vOut, 0.01);
    }
    EXPECT_TRUE(m_messages.shown.empty());
}

namespace {

template <class T>
T* ChildOf(CPart* part)
{
    for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

CTerminal* ChipPin(CChip* chip, const char* name)
{
    for (int i = 0; i < chip->GetPortCount(); ++i)
        if (chip->GetPort(i)->m_strName == name) return chip->GetPortTerminal(i);
    return nullptr;
}

} // namespace

// A microcontroller, a start, an output element ("Switch on" Output0), a
// stop and a resistor and an LED from Output0 to earth, all placed first
// and wired after:
// the start's check follows the wires.  With the output's exit still free
// the start's button refuses the run and the status bar says why; wired to
// the stop, the button runs the flowchart and the LED lights without a
// reload.
TEST_F(LiveEdit, AFlowchartPlacedFirstAndWiredAfterRunsFromItsButton)
{
    auto* chip = dynamic_cast<CChip*>(AddFromToolbar(467, 33865, QPoint(160, 200)));
    auto* start = dynamic_cast<CFlowStart*>(AddFromToolbar(476, 33851, QPoint(420, 120)));
    auto* output = dynamic_cast<CFlowOutput*>(AddFromToolbar(467, 33859, QPoint(420, 300)));
    auto* stop = dynamic_cast<CFlowObject*>(AddFromToolbar(476, 33852, QPoint(420, 480)));
    CPart* resistor = AddFromToolbar(221, 32769, QPoint(660, 300));
    auto* led = dynamic_cast<CLED*>(AddFromToolbar(141, 32779, QPoint(740, 420)));
    CPart* earth = AddFromToolbar(145, 32921, QPoint(820, 560));
    ASSERT_TRUE(chip && start && output && stop && resistor && led && earth);
    // 470 ohms: about 6 mA from a high output through the LED.
    dynamic_cast<CValue*>(dynamic_cast<CComponent*>(resistor)->GetValueLabel())->SetBaseValue(470.0);
    CTerminal* pin = ChipPin(chip, "Output0");
    ASSERT_NE(pin, nullptr);
    Drag(start->GetOutputTerminal()->GetOuterEnd(), End(output, 0));
    Drag(pin->GetOuterEnd(), End(resistor, 0));
    Drag(End(resistor, 1), End(led, 0));
    Drag(End(led, 1), End(earth, 0));
    ASSERT_TRUE(start->GetOutputTerminal()->IsJoined());
    ASSERT_TRUE(pin->IsJoined());
    auto* button = ChildOf<CFlowStartButton>(start);
    ASSERT_NE(button, nullptr);

    // The output's exit leads nowhere: that is the verdict, and the run is
    // refused with it.
    EXPECT_NE(start->m_nCheckResult, 0);
    EXPECT_EQ(output->m_nErrorCode, FLOW_ERR_NOT_CONNECTED + 1);
    EXPECT_EQ(start->m_nErrorCode, kFlowNoError) << "the start keeps the verdict of an old check";
    QStatusBar* status = m_app->GetMainFrame()->statusBar();
    status->clearMessage();
    Click(button->GetRect().CenterPoint());
    EXPECT_FALSE(start->m_bActive);
    EXPECT_EQ(status->currentMessage(),
              QStringLiteral("The flowchart cannot run: Error: Element not connected (Switch on Output0)"));

    // Its exit wired to the stop: the check passes and the button runs it.
    Drag(End(output, 1), End(stop, 0));
    EXPECT_EQ(start->m_nCheckResult, 0) << "the start keeps the verdict of an old check";
    EXPECT_EQ(output->m_nErrorCode, kFlowNoError);
    Click(button->GetRect().CenterPoint());
    EXPECT_TRUE(start->m_bActive) << "the start's button did not run the flowchart";
    Passes(Design(), 60);
    EXPECT_GT(led->m_wStateWord, 0) << "the LED did not light";
    Shot("flowchart_led_lit.png");
    EXPECT_TRUE(m_messages.shown.empty());

    // The saved design carries the same verdict.
    {
        const std::unique_ptr<CCircuit> again = Reopen(*Design());
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(again->CollectFlowStarts().size(), 1u);
        for (CPart* p : again->CollectFlowStarts()) EXPECT_EQ(static_cast<CFlowStart*>(p)->m_nCheckResult, 0);
    }

    // The wire to the stop deleted in delete mode: the exit is free again.
    const CPoint exit = End(output, 1), entry = End(stop, 0);
    const CPoint onWire((exit.x + entry.x) / 2, (exit.y + entry.y) / 2);
    CMainFrame* frame = m_app->GetMainFrame();
    frame->UpdateCommands();
    QTest::mouseClick(frame->MainToolBar()->widgetForAction(frame->Action(35007)), Qt::LeftButton);
    QTest::mouseMove(Port(), Client(onWire));
    Click(onWire);
    ASSERT_FALSE(output->GetTerminal(1)->IsJoined());
    EXPECT_NE(start->m_nCheckResult, 0);
    EXPECT_EQ(output->m_nErrorCode, FLOW_ERR_NOT_CONNECTED + 1);
}

// The help bubble over each wire of a series loop (a rail, 1 k, 2.2 k, an
// ammeter and an earth wired by dragging) shows the loop's current,
// V / (R1 + R2), on every wire: not 0 next to the supply, not twice the
// current between the resistors.
TEST_F(LiveEdit, TheBubbleOnEveryWireOfASeriesLoopShowsItsCurrent)
{
    SeriesLoop loop;
    ASSERT_NO_FATAL_FAILURE(PlaceSeriesLoop(&loop));
    auto [rail, r1, r2, meter, earth] = loop;
    dynamic_cast<CValue*>(dynamic_cast<CComponent*>(r1)->GetValueLabel())->SetBaseValue(1000.0);
    dynamic_cast<CValue*>(dynamic_cast<CComponent*>(r2)->GetValueLabel())->SetBaseValue(2200.0);
    WireSeriesLoop(loop);
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    Passes(Design(), 20);
    const double amps = rail->GetRailVoltage() / 3200.0;
    ASSERT_NEAR(std::fabs(dynamic_cast<CComponent*>(r1)->GetTerminal(0)->GetCurrent()), amps, amps * 1e-6);
    const CString shown = FormatValueWithPrefix(amps, false, true, true, false, false) + "A";
    int wires = 0;
    for (const WireBubble& b : WireBubbles()) {
        SCOPED_TRACE(testing::Message() << "wire at " << b.middle.x << "," << b.middle.y);
        const bool matches = b.text.size() > shown.size() && b.text.compare(b.text.size() - shown.size(), shown.size(), shown) == 0;
        EXPECT_TRUE(matches) << b.text << " instead of " << shown;
        ++wires;
    }
    EXPECT_GE(wires, 4);
}

namespace {
// The middle of the plain wire that has an end at a point.
CPoint MiddleOfWireEndingAt(CCircuit* design, CPoint end)
{
    CPart* group = design->GetGroup(GROUP_WIRES);
    for (CPart* p = group ? group->GetFirstChild() : nullptr; p; p = p->GetNextSibling()) {
        auto* w = dynamic_cast<CWire*>(p);
        if (w && !dynamic_cast<CTerminal*>(w) && (w->GetEndA() == end || w->GetEndB() == end))
            return CPoint((w->GetEndA().x + w->GetEndB().x) / 2, (w->GetEndA().y + w->GetEndB().y) / 2);
    }
    return CPoint(-1, -1);
}
} // namespace

// Two resistors in parallel, the second wired by dragging its pins onto the
// middles of the first one's wires (T junctions): every wire's bubble shows
// the current of its own branch, or their sum between the cell and a
// junction.
TEST_F(LiveEdit, TheBubbleOnEveryWireOfAParallelPairShowsItsBranchCurrent)
{
    auto* rail = dynamic_cast<CVoltRail*>(AddFromToolbar(145, 33531, QPoint(120, 120)));
    CPart* r1 = AddFromToolbar(221, 32769, QPoint(240, 220));
    CPart* r2 = AddFromToolbar(221, 32769, QPoint(420, 220));
    CPart* earth = AddFromToolbar(145, 32921, QPoint(300, 420));
    ASSERT_TRUE(rail && r1 && r2 && earth);
    dynamic_cast<CValue*>(dynamic_cast<CComponent*>(r1)->GetValueLabel())->SetBaseValue(1000.0);
    dynamic_cast<CValue*>(dynamic_cast<CComponent*>(r2)->GetValueLabel())->SetBaseValue(2000.0);
    Drag(End(rail, 0), End(r1, 0));
    Drag(End(r1, 1), End(earth, 0));
    // The middles of the wire down from the cell and of the one down to the
    // earth: a drag from the second resistor's pins goes up or down first,
    // then across, and passes no other pin.
    const CPoint top = MiddleOfWireEndingAt(Design(), End(rail, 0));
    const CPoint bottom = MiddleOfWireEndingAt(Design(), End(r1, 1));
    ASSERT_NE(top, CPoint(-1, -1));
    ASSERT_NE(bottom, CPoint(-1, -1));
    Drag(End(r2, 0), top);
    Drag(End(r2, 1), bottom);
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    Passes(Design(), 20);
    const double v = rail->GetRailVoltage();
    const double i1 = v / 1000.0, i2 = v / 2000.0;
    ASSERT_NEAR(std::fabs(dynamic_cast<CComponent*>(r2)->GetTerminal(0)->GetCurrent()), i2, i2 * 1e-6)
        << "the second resistor is joined at both junctions";
    // The sign gives the direction along the wire (positive from its left or
    // top end), so a branch wire running back towards a junction reads
    // negative: the figures are compared without their sign.
    auto shownAs = [](double amps) {
        CString text = FormatValueWithPrefix(amps, false, true, true, false, false) + "A";
        while (!text.empty() && (text[0] == ' ' || text[0] == '-')) text.erase(0, 1);
        return text;
    };
    const CString one = shownAs(i1), two = shownAs(i2), both = shownAs(i1 + i2);
    auto endsWith = [](const CString& text, const CString& tail) {
        return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    int seen[3] = {0, 0, 0};
    for (const WireBubble& b : WireBubbles()) {
        SCOPED_TRACE(testing::Message() << "wire at " << b.middle.x << "," << b.middle.y);
        const int k = endsWith(b.text, one) ? 0 : endsWith(b.text, two) ? 1 : endsWith(b.text, both) ? 2 : -1;
        EXPECT_GE(k, 0) << b.text << " is none of " << one << ", " << two << ", " << both;
        if (k < 0) continue;
        ++seen[k];
        // A probe on the wire reads the same current.
        const double amps[3] = {i1, i2, i1 + i2};
        EXPECT_NEAR(std::fabs(b.wire->GetQuantity(0, 0, 2)), amps[k], amps[k] * 1e-6);
    }
    EXPECT_GT(seen[0], 0) << "a wire of the first branch";
    EXPECT_GT(seen[1], 0) << "a wire of the second branch";
    EXPECT_GT(seen[2], 0) << "a wire carrying both";
}

namespace {
// The pixels of a red LED's glow in a picture: strongly red ones (the
// symbol and the wires are drawn in black and blues).
int GlowPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The LED's glow is red with its green and blue alike; the
            // burst left on a burnt part is red with no blue.
            n += c.red() > 160 && c.green() < 120 && c.blue() < 120 && c.green() == c.blue();
        }
    return n;
}
} // namespace

// An LED whose resistor is turned down to 1 ohm while it runs bursts; after
// its explosion animation it is drawn off, as it was before it ever lit,
// and selecting it and pressing Delete still tells why it broke.
TEST_F(LiveEdit, ABurntOutLedLooksOffAfterItsAnimation)
{
    auto* rail = dynamic_cast<CVoltRail*>(AddFromToolbar(145, 33531, QPoint(120, 120)));
    CPart* resistor = AddFromToolbar(221, 32769, QPoint(240, 200));
    auto* led = dynamic_cast<CLED*>(AddFromToolbar(141, 32779, QPoint(360, 320)));
    CPart* earth = AddFromToolbar(145, 32921, QPoint(520, 420));
    ASSERT_TRUE(rail && resistor && led && earth);
    Drag(End(rail, 0), End(resistor, 0));
    Drag(End(resistor, 1), End(led, 0));
    Drag(End(led, 1), End(earth, 0));
    ASSERT_TRUE(led->GetTerminal(0)->IsJoined() && led->GetTerminal(1)->IsJoined());
    CRect box = led->GetRect();
    box.InflateRect(2, 2);
    const auto picture = [&] {
        const CPoint tl = m_view->Controller().ToClient(box.TopLeft());
        return m_view->RenderDesign().copy(tl.x, tl.y, box.Width(), box.Height());
    };
    ASSERT_EQ(GlowPixels(picture()), 0);

    // 470 ohms: it lights.
    auto* value = dynamic_cast<CValue*>(dynamic_cast<CComponent*>(resistor)->GetValueLabel());
    value->SetBaseValue(470.0);
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    Passes(Design(), 20);
    ASSERT_GT(led->m_wStateWord, 0);
    ASSERT_GT(GlowPixels(picture()), 20) << "a lit LED looks as an unlit one";
    Shot("led_lit_before_burst.png");

    // 1 ohm while it runs: it bursts, and the animation plays to its end.
    value->SetBaseValue(1.0);
    Design()->ControlSimulation(SIM_SENSOR_CHANGED);
    for (int i = 0; i < 20 && !led->IsBroken(); ++i) Design()->RunSolverPass();
    ASSERT_TRUE(led->IsBroken());
    ASSERT_TRUE(Design()->HasBlownPart());
    for (int i = 0; i < 20 && Design()->HasBlownPart(); ++i) Design()->UpdateBlownState();
    ASSERT_FALSE(Design()->HasBlownPart());
    Passes(Design(), 5);
    EXPECT_EQ(led->m_wStateWord, 0);
    EXPECT_EQ(GlowPixels(picture()), 0) << "the burnt LED is drawn lit";
    Shot("burnt_led.png");

    // Selected and Delete pressed: the reason, and the offer to replace it.
    Click(led->GetRect().CenterPoint());
    m_messages.answer = IDCANCEL;
    m_view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_view, Qt::Key_Delete);
    ASSERT_FALSE(m_messages.shown.empty());
    EXPECT_NE(m_messages.shown.front().text.Find("The peak current was"), -1) << m_messages.shown.front().text;
}

namespace {

bool HoldsPart(CCircuit* d, CPart* part)
{
    for (CPartIterator it(d, 0); it.GetCurrent(); it.Next())
        if (it.GetCurrent() == part) return true;
    return false;
}

} // namespace

// A text box and a group box from the Add commands, moved with the mouse
// and then resized by a corner handle: each stays in the design, moved and
// then at its new size, and a press on a text box's handle opens no editor
// but selects the box and shows the handle's cursor.
TEST_F(LiveEdit, TextAndGroupBoxesMoveAndResizeWithTheMouse)
{
    for (int command : {33522, 33523}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(m_app->RouteCommand(command));
        CCircuit* floating = m_view->Controller().GetFloating();
        ASSERT_NE(floating, nullptr);
        CPart* box = floating->GetFirstPart();
        ASSERT_NE(box, nullptr);
        const QPoint drop = command == 33522 ? QPoint(260, 200) : QPoint(560, 200);
        QTest::mouseMove(Port(), drop - QPoint(20, 10));
        QTest::mouseMove(Port(), drop);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, drop);
        ASSERT_TRUE(HoldsPart(Design(), box));
        Click(CPoint(1000, 700));

        // Moved by its middle (a group box by its edge).
        const CRect r0 = box->GetRect();
        const CPoint grip = command == 33522 ? r0.CenterPoint() : CPoint(r0.left + 1, r0.CenterPoint().y);
        Drag(grip, CPoint(grip.x + 48, grip.y + 32));
        ASSERT_TRUE(HoldsPart(Design(), box)) << "the moved box was deleted";
        EXPECT_EQ(box->GetRect().TopLeft(), CPoint(r0.left + 48, r0.top + 32));
        Click(CPoint(1000, 700));

        // Selected with a rubber band, then its bottom-right handle dragged
        // out.
        const CRect r1 = box->GetRect();
        Drag(CPoint(r1.left - 24, r1.top - 24), CPoint(r1.right + 24, r1.bottom + 24));
        ASSERT_TRUE(box->IsSelected());
        const CPoint handle(r1.right + 4, r1.bottom + 4);
        QTest::mousePress(Port(), Qt::LeftButton, {}, Client(handle));
        if (auto* label = dynamic_cast<CTextLabel*>(box)) {
            EXPECT_FALSE(label->IsBeingEdited()) << "a handle opened the editor";
        }
        EXPECT_TRUE(box->IsSelected());
        EXPECT_EQ(Port()->cursor().shape(), Qt::SizeFDiagCursor);
        QTest::mouseMove(Port(), Client(CPoint(handle.x + 16, handle.y + 16)));
        QTest::mouseMove(Port(), Client(CPoint(handle.x + 32, handle.y + 32)));
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, Client(CPoint(handle.x + 32, handle.y + 32)));
        ASSERT_TRUE(HoldsPart(Design(), box)) << "the resized box was deleted";
        EXPECT_EQ(box->GetRect().TopLeft(), r1.TopLeft());
        // The corner follows the pointer to the grid.
        const int grid = Design()->GetGridStep();
        EXPECT_LE(std::abs(box->GetRect().right - (handle.x + 32)), grid);
        EXPECT_LE(std::abs(box->GetRect().bottom - (handle.y + 32)), grid);
        EXPECT_GT(box->GetRect().Width(), r1.Width() + 16);
        EXPECT_GT(box->GetRect().Height(), r1.Height() + 16);
        Click(CPoint(1000, 700));
    }
    EXPECT_TRUE(m_messages.shown.empty());
}
