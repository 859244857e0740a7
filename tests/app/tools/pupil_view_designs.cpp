// Designs for screenshots of what a pupil sees in the running program,
// written into $WB_PUPIL_DESIGNS with the xdotool steps that work them
// (scripts/pupil_screenshots.sh opens each in the workbench under Xvfb):
//   <shot>.zrn     the design
//   <shot>.steps   xdotool lines, in screen pixels of a 1280 x 800 screen
//   shots.list     one "<shot> <design>" line a screenshot
// The program shows a design's logical point (0, 0) at kCanvas on that
// screen (its window as it places itself, with its Books column open).
//   WB_PUPIL_DESIGNS=build/shots/designs build/test/tests/tools_app --gtest_filter='PupilView*'
#include "app/canvas/tesk_view.h"
#include "app/examples/example_activities.h"
#include "components/led.h"
#include "components/slider.h"
#include "components/system_message.h"
#include "measure/probe.h"
#include "model/components/wire.h"
#include "model/text/value.h"

#include "tests/app/canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>

namespace {

const CPoint kCanvas(304, 98);

class PupilView : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        const char* dir = std::getenv("WB_PUPIL_DESIGNS");
        if (!dir || !*dir) GTEST_SKIP() << "WB_PUPIL_DESIGNS not set";
        m_out = QDir(QString::fromLocal8Bit(dir));
        ASSERT_TRUE(m_out.mkpath("."));
        CanvasWindowTest::SetUp();
    }
    // A catalogue part added with its top left corner at a logical point.
    CComponent* Put(int command, CPoint at)
    {
        int extra = 0;
        auto* part = dynamic_cast<CComponent*>(PartCatalogue::Get().CreateById(command, nullptr, &extra));
        EXPECT_NE(part, nullptr) << command;
        if (!part || !m_view->Controller().AddPartAtOnce(part, extra)) return nullptr;
        part->Offset(at.x - part->GetRect().left, at.y - part->GetRect().top);
        m_view->UpdateView();
        return part;
    }
    void Wire(CComponent* a, int i, CComponent* b, int j)
    {
        Drag(a->GetTerminal(i)->GetOuterEnd(), b->GetTerminal(j)->GetOuterEnd());
        if (!a->GetTerminal(i)->IsJoined() || !b->GetTerminal(j)->IsJoined())
            Drag(b->GetTerminal(j)->GetOuterEnd(), a->GetTerminal(i)->GetOuterEnd());
        // Else by way of a free point beyond the first pin, in two drags.
        const CPoint p = a->GetTerminal(i)->GetOuterEnd(), q = b->GetTerminal(j)->GetOuterEnd();
        for (const CPoint bend : {CPoint(p.x, std::max(p.y, q.y) + 48), CPoint(std::max(p.x, q.x) + 48, p.y),
                                  CPoint(p.x, std::min(p.y, q.y) - 48)})
            if (!a->GetTerminal(i)->IsJoined() || !b->GetTerminal(j)->IsJoined()) {
                Drag(p, bend);
                Drag(bend, q);
            }
        EXPECT_TRUE(a->GetTerminal(i)->IsJoined() && b->GetTerminal(j)->IsJoined());
    }
    // Wired by way of a corner point (two drags).
    void WireVia(CComponent* a, int i, CPoint corner, CComponent* b, int j)
    {
        Drag(a->GetTerminal(i)->GetOuterEnd(), corner);
        Drag(corner, b->GetTerminal(j)->GetOuterEnd());
        EXPECT_TRUE(a->GetTerminal(i)->IsJoined() && b->GetTerminal(j)->IsJoined());
    }
    static CPart* ChildOfKind(CPart* part, const char* kind)
    {
        for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->IsKindOf(kind)) return c;
        return nullptr;
    }
    // A logical point as the program shows it on the screen.
    static QString At(CPoint logical)
    {
        return QStringLiteral("%1 %2").arg(logical.x + kCanvas.x).arg(logical.y + kCanvas.y);
    }
    void Save(const char* design)
    {
        m_view->UpdateView();
        ASSERT_TRUE(m_app->GetActiveDocument()->OnSaveDocument(m_out.filePath(QString::fromLatin1(design))));
    }
    // A screenshot of a design after the steps.
    void Shot(const char* shot, const char* design, const QStringList& steps)
    {
        QFile f(m_out.filePath(QString::fromLatin1(shot) + ".steps"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream(&f) << steps.join('\n') << '\n';
        QFile list(m_out.filePath("shots.list"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Append));
        QTextStream(&list) << shot << ' ' << design << '\n';
    }
    QStringList ClickAt(CPoint logical) { return {"mousemove " + At(logical), "click 1", "sleep 0.5"}; }
    QStringList DragFrom(CPoint from, CPoint to)
    {
        const CPoint mid((from.x + to.x) / 2, (from.y + to.y) / 2);
        return {"mousemove " + At(from), "mousedown 1", "sleep 0.2", "mousemove " + At(mid), "sleep 0.2",
                "mousemove " + At(to),  "sleep 0.2",   "mouseup 1", "sleep 0.5"};
    }

    QDir m_out;
};

constexpr int kFlowchartBar = 476;
constexpr int kChipBar = 467;

CPart* StartButtonOf(CPart* start)
{
    for (CPart* c = start->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->IsKindOf("CFlowStartButton")) return c;
    return nullptr;
}

} // namespace

// A flowchart counts (x = 0, one added, x shown, half a second waited) with
// a monitor and a display box; started with its button, looked at while it
// counts and again once the design is paused.
TEST_F(PupilView, FlowchartCounting)
{
    m_app->GetMainFrame()->show();
    const CountingFlowchart chart = AddCountingFlowchart({140, 240, 330, 420, 510});
    ASSERT_FALSE(HasFailure());
    Save("flow_count.zrn");
    const CPoint button = StartButtonOf(chart.start)->GetRect().CenterPoint();
    QStringList steps = ClickAt(button);
    steps << "mousemove 1200 700" << "sleep 4";
    Shot("flow_panels_counting", "flow_count.zrn", steps);
    steps << "mousemove 857 77" << "click 1" << "sleep 1" << "mousemove 1200 700";
    Shot("flow_panels_paused", "flow_count.zrn", steps);
}

// A new phototransistor in the dark, then its slider pushed to the top.
TEST_F(PupilView, Phototransistor)
{
    CComponent* q = Put(33805, CPoint(240, 160));
    ASSERT_NE(q, nullptr);
    auto* slider = dynamic_cast<CSlider*>(ControlOf(q));
    ASSERT_NE(slider, nullptr);
    Save("photoq.zrn");
    Shot("photoq_dark", "photoq.zrn", {"mousemove 1200 700"});
    const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
    QStringList steps = DragFrom(grip, grip - CPoint(0, 60));
    steps << "mousemove 1200 700";
    Shot("photoq_light", "photoq.zrn", steps);
}

// A potentiometer, its wiper moved up from the middle.
TEST_F(PupilView, Potentiometer)
{
    CComponent* pot = Put(32897, CPoint(240, 160));
    ASSERT_NE(pot, nullptr);
    auto* slider = dynamic_cast<CSlider*>(ControlOf(pot));
    ASSERT_NE(slider, nullptr);
    Save("pot.zrn");
    Shot("pot_middle", "pot.zrn", {"mousemove 1200 700"});
    const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
    QStringList steps = DragFrom(grip, grip - CPoint(0, 8));
    steps << "mousemove 1200 700";
    Shot("pot_moved", "pot.zrn", steps);
}

// An illuminated sign, as added.
TEST_F(PupilView, IlluminatedSign)
{
    CComponent* sign = Put(33890, CPoint(300, 200));
    CComponent* rail = Put(33531, CPoint(100, 120));
    ASSERT_TRUE(sign && rail);
    ASSERT_EQ(sign->OnPropertyCommand(kSignMessageItem, "Hello class"), 65);
    Wire(rail, 0, sign, 0);
    Save("sign.zrn");
    Shot("sign", "sign.zrn", {"mousemove 1200 700"});
}

// The gear pair, chain, rack and pinion, pulley and flywheel, each clicked
// for its property toolbar.
TEST_F(PupilView, MechanismToolbars)
{
    const struct {
        const char* shot;
        int command;
        CPoint at;
    } rows[] = {{"propbar_gear_pair", 33921, {40, 60}},
                {"propbar_chain", 33910, {260, 40}},
                {"propbar_rack_pinion", 33901, {40, 260}},
                {"propbar_pulley", 33923, {500, 40}},
                {"propbar_flywheel", 33916, {300, 300}}};
    std::vector<CPart*> parts;
    for (const auto& r : rows) parts.push_back(Put(r.command, r.at));
    Save("mech_parts.zrn");
    for (size_t i = 0; i < parts.size(); ++i) {
        ASSERT_NE(parts[i], nullptr);
        const CRect r = parts[i]->GetRect();
        // Inside the frame, clear of the wheels' handles.
        QStringList steps = ClickAt(CPoint(r.left + 4, r.bottom - 4));
        steps << "mousemove 1200 700";
        Shot(rows[i].shot, "mech_parts.zrn", steps);
    }
}

// A velocity source turns a gear pair whose other wheel turns a flywheel,
// shafts between them, looked at twice while the mechanisms move.
TEST_F(PupilView, ShaftsBetweenMechanisms)
{
    CComponent* source = Put(33914, CPoint(60, 200));
    CComponent* gears = Put(33921, CPoint(260, 160));
    CComponent* fly = Put(33916, CPoint(560, 120));
    ASSERT_TRUE(source && gears && fly);
    SetValue(source, 30.0);
    Wire(source, 0, gears, 0);
    Wire(gears, 1, fly, 0);
    Design()->SetOptionBits(0x4, true);
    Save("shafts.zrn");
    Shot("shafts_running_1", "shafts.zrn", {"mousemove 1200 700", "sleep 2"});
    Shot("shafts_running_2", "shafts.zrn", {"mousemove 1200 700", "sleep 5"});
}

// A velocity source turns a flywheel through a straight shaft that passes
// over a pulley joined to neither; looked at while the design runs.
TEST_F(PupilView, ShaftOverAPulley)
{
    CComponent* source = Put(33914, CPoint(60, 300));
    CComponent* fly = Put(33916, CPoint(560, 260));
    ASSERT_TRUE(source && fly);
    const int row = End(source, 0).y;
    fly->Offset(0, row - End(fly, 0).y);
    SetValue(source, 30.0);
    Wire(source, 0, fly, 0);
    CComponent* pulley = Put(33923, CPoint((End(source, 0).x + End(fly, 0).x) / 2, row - 120));
    ASSERT_NE(pulley, nullptr);
    Design()->SetOptionBits(0x4, true);
    Save("shaft_over_pulley.zrn");
    Shot("shaft_over_pulley", "shaft_over_pulley.zrn", {"mousemove 1200 700", "sleep 3"});
}

// A rack and pinion pulled along by its handle (the animation and the
// handles on), then the animation turned off from its menu.
TEST_F(PupilView, RackAndPinionWithTheAnimationOff)
{
    auto* rack = Put(33901, CPoint(200, 200));
    ASSERT_NE(rack, nullptr);
    Design()->SetOptionBits(0x4 | 0x100000, true);
    Save("rack.zrn");
    CPart* handle = nullptr;
    for (CPart* c = rack->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->IsKindOf("CKnob")) handle = c;
    ASSERT_NE(handle, nullptr);
    const CPoint grip = handle->GetRect().CenterPoint();
    QStringList steps = DragFrom(grip, grip + CPoint(40, 0));
    steps << "mousemove 1200 700" << "sleep 2";
    Shot("rack_pulled", "rack.zrn", steps);
    // View > Animation.
    steps << "mousemove 176 47" << "click 1" << "sleep 1" << "mousemove 216 204" << "click 1" << "sleep 1"
          << "mousemove 1200 700";
    Shot("rack_animation_off", "rack.zrn", steps);
}

// A 9 V cell, 470 ohms and a red LED wired by dragging; the resistor is
// clicked (its property toolbar comes up) for the turn, then turned and
// dragged 80 pixels to the right.
TEST_F(PupilView, WiredResistorTurnedAndDragged)
{
    CComponent* cell = Put(32772, CPoint(100, 300));
    CComponent* resistor = Put(32769, CPoint(300, 160));
    CComponent* led = Put(32779, CPoint(520, 300));
    ASSERT_TRUE(cell && resistor && led);
    SetValue(cell, 9.0);
    SetValue(resistor, 470.0);
    Wire(cell, 0, resistor, 0);
    Wire(resistor, 1, led, 0);
    // Below the parts and back up into the cell.
    const CPoint p = End(led, 1), q = End(cell, 1);
    Drag(p, CPoint(p.x, q.y + 48));
    Drag(CPoint(p.x, q.y + 48), CPoint(q.x, q.y + 48));
    Drag(CPoint(q.x, q.y + 48), q);
    ASSERT_TRUE(led->GetTerminal(1)->IsJoined() && cell->GetTerminal(1)->IsJoined());
    Save("led_circuit.zrn");
    const CPoint centre = resistor->GetRect().CenterPoint();
    QStringList steps = ClickAt(centre);
    steps << "mousemove 1200 700";
    Shot("resistor_selected", "led_circuit.zrn", steps);
    // The turn button of the level resistor, then its body dragged.
    steps << "mousemove 625 77" << "click 1" << "sleep 1";
    Shot("resistor_turned", "led_circuit.zrn", steps + QStringList{"mousemove 1200 700"});
    steps << DragFrom(centre, centre + CPoint(80, 0)) << "mousemove 1200 700";
    Shot("resistor_turned_dragged", "led_circuit.zrn", steps);
}

// A seven-segment display with a wire from a bottom pin up through its
// body to a top pin, and one from another top pin down beside the bottom
// pin below it, dragged by one pin's pitch and down: the pin that lands on
// the middle of the other net's wire is left unjoined, and a message box
// says so.
TEST_F(PupilView, DisplayMovedByAPinPitch)
{
    CComponent* display = Put(33887, CPoint(120, 120));
    ASSERT_TRUE(display);
    Wire(display, 6, display, 4);
    Wire(display, 0, display, 5);
    Save("display_pitch.zrn");
    const CPoint centre = display->GetRect().CenterPoint();
    QStringList steps = DragFrom(centre, centre + CPoint(8, 24));
    steps << "mousemove 1200 700";
    Shot("display_moved_by_a_pin_pitch", "display_pitch.zrn", steps);
}

// An RC charge (10 V, 1 kOhm, 2200 uF: tau 2.2 s) with a probe on the
// capacitor; the graph is opened, and the design paused after a while.
TEST_F(PupilView, RcChargeGraph)
{
    CComponent* cell = Put(32772, CPoint(100, 300));
    CComponent* r = Put(32769, CPoint(300, 160));
    CComponent* c = Put(32770, CPoint(500, 300));
    ASSERT_TRUE(cell && r && c);
    SetValue(cell, 10.0);
    SetValue(r, 1000.0);
    SetValue(c, 2.2e-3);
    Wire(cell, 0, r, 0);
    Wire(r, 1, c, 0);
    Wire(c, 1, cell, 1);
    auto* probe = new CProbe(Design(), c->GetRect().CenterPoint());
    Design()->AddChild(probe);
    probe->ConnectToPart();
    Save("rc_graph.zrn");
    QStringList steps = ClickAt(CPoint(804 - kCanvas.x, 77 - kCanvas.y));
    steps << "mousemove 1200 700" << "sleep 4";
    Shot("graph_recording", "rc_graph.zrn", steps);
    // Pause, then Run again (the same button).
    steps << "mousemove 857 77" << "click 1" << "mousemove 1200 700" << "sleep 3";
    Shot("graph_paused", "rc_graph.zrn", steps);
    steps << "mousemove 857 77" << "click 1" << "mousemove 1200 700" << "sleep 2";
    Shot("graph_resumed", "rc_graph.zrn", steps);
}

// The Books example "An LED and its resistor", the pointer resting on the
// LED and then on the cell.
TEST_F(PupilView, LedAndCellBubbles)
{
    const QStringList written = WriteExampleActivities(m_out.filePath("Books"), m_out.filePath("Blocks"));
    QString path;
    for (const QString& f : written)
        if (QFileInfo(f).fileName() == QStringLiteral("An LED and its resistor.zrn")) path = f;
    ASSERT_FALSE(path.isEmpty());
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    m_view = m_app->GetActiveView();
    CPart *led = nullptr, *cell = nullptr;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) {
        if (dynamic_cast<CLED*>(it.GetCurrent())) led = it.GetCurrent();
        if (it.GetCurrent()->IsKindOf("CBattery")) cell = it.GetCurrent();
    }
    ASSERT_TRUE(led && cell);
    const QString design = QDir(m_out.absolutePath()).relativeFilePath(QFileInfo(path).absoluteFilePath());
    Shot("bubble_led", qPrintable(design),
         {"sleep 2", "mousemove " + At(led->GetRect().CenterPoint() + CPoint(1, 0)),
          "mousemove " + At(led->GetRect().CenterPoint()), "sleep 2"});
    Shot("bubble_cell", qPrintable(design),
         {"sleep 2", "mousemove " + At(cell->GetRect().CenterPoint() + CPoint(1, 0)),
          "mousemove " + At(cell->GetRect().CenterPoint()), "sleep 2"});
}

// Start, then "Switch on Output0", and no stop, beside a microcontroller:
// the start button pressed, the pointer resting on the output element.
TEST_F(PupilView, FlowchartWithoutStop)
{
    m_app->GetMainFrame()->show();
    auto* chip = AddFromToolbar(kChipBar, 33865, QPoint(700, 200));
    auto* start = AddFromToolbar(kFlowchartBar, 33851, QPoint(300, 140));
    auto* output = AddFromToolbar(kChipBar, 33859, QPoint(300, 260));
    ASSERT_TRUE(chip && start && output);
    Drag(End(start, 0), End(output, 0));
    Save("flow_nostop.zrn");
    QStringList steps = ClickAt(StartButtonOf(start)->GetRect().CenterPoint());
    Shot("flow_without_stop_started", "flow_nostop.zrn", steps + QStringList{"sleep 2"});
    steps << "sleep 1" << "mousemove " + At(output->GetRect().CenterPoint() + CPoint(1, 0))
          << "mousemove " + At(output->GetRect().CenterPoint()) << "sleep 2";
    Shot("flow_without_stop", "flow_nostop.zrn", steps);
}

// An LED fed from a 5 V rail through 1 ohm burns as the design runs; the
// pointer then rests on it.
TEST_F(PupilView, BurntLed)
{
    CComponent* rail = Put(33531, CPoint(100, 100));
    CComponent* resistor = Put(32769, CPoint(240, 200));
    CComponent* led = Put(32779, CPoint(400, 300));
    CComponent* earth = Put(32921, CPoint(560, 420));
    ASSERT_TRUE(rail && resistor && led && earth);
    SetValue(resistor, 1.0);
    Wire(rail, 0, resistor, 0);
    Wire(resistor, 1, led, 0);
    Wire(led, 1, earth, 0);
    Save("burnt_led.zrn");
    Shot("burnt_led", "burnt_led.zrn", {"mousemove 1200 700", "sleep 4"});
    Shot("burnt_led_bubble", "burnt_led.zrn",
         {"sleep 4", "mousemove " + At(led->GetRect().CenterPoint() + CPoint(1, 0)),
          "mousemove " + At(led->GetRect().CenterPoint()), "sleep 2"});
}
