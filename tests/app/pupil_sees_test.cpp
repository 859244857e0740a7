// What a pupil sees of a running design in the real main window
// (offscreen): the help bubbles of LEDs and cells, a burnt part and its
// replacement, the property toolbar of a pressed control, the
// potentiometer's slider marks, the phototransistor's light, the
// illuminated sign's message and the flowchart panels.  With WB_SHOTS_DIR
// set the canvas is pictured at the interesting moments, to be looked at.
#include "app/examples/example_activities.h"
#include "components/led.h"
#include "components/photoq.h"
#include "components/pot.h"
#include "components/slider.h"
#include "components/system_message.h"
#include "components/sign_text.h"
#include "flowchart/flow_monitor.h"
#include "flowchart/flow_start.h"
#include "mechanics/mech_term.h"
#include "model/components/explode.h"
#include "model/text/value.h"
#include "platform/text1252.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kResistor = 32769;
constexpr int kRedLed = 32779;

// One reading of a bubble: "15.1mA" is 0.0151 and 'A'.
struct Reading {
    double value;
    char unit;
};

// The readings of a bubble text, numbers with an SI prefix and a unit
// letter, the first at the start and each further one after a comma and
// one space ("6.00V, 18.5mA, 111mW"); none when a field does not read so.
std::vector<Reading> Readings(const CString& text)
{
    std::vector<Reading> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == CString::npos) end = text.size();
        std::string field = text.substr(at, end - at);
        if (!out.empty()) {
            if (field.empty() || field.front() != ' ') return {};
            field.erase(0, 1);
        }
        if (field.empty() || !std::isdigit(static_cast<unsigned char>(field.front()))) return {};
        char* rest = nullptr;
        const double number = std::strtod(field.c_str(), &rest);
        std::string tail = rest ? rest : "";
        if (rest == field.c_str() || tail.empty()) return {};
        double factor = 1.0;
        const unsigned char p = static_cast<unsigned char>(tail[0]);
        if (tail.size() == 2) {
            switch (p) {
            case 'p': factor = 1e-12; break;
            case 'n': factor = 1e-9; break;
            case 0xB5: factor = 1e-6; break;
            case 'm': factor = 1e-3; break;
            case 'k': factor = 1e3; break;
            case 'M': factor = 1e6; break;
            default: return {};
            }
            tail.erase(0, 1);
        }
        if (tail.size() != 1) return {};
        out.push_back({number * factor, tail[0]});
        at = end + 1;
    }
    return out;
}

// Pixels of the burst's colours (red, orange, yellow on white).
int BurstPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.blue() < 40 && c.green() < 240;
        }
    return n;
}

class PupilSees : public CanvasWindowTest {
protected:
    // The design run afresh for a number of passes.
    void Run(int passes)
    {
        Design()->OnSimulationStopped();
        Design()->ResetRun(0);
        for (int i = 0; i < passes; ++i) Design()->RunSolverPass();
    }
    // The canvas drawn afresh, cut to a logical rectangle.
    QImage Picture(CRect box)
    {
        const CPoint tl = m_view->Controller().ToClient(box.TopLeft());
        return m_view->RenderDesign().copy(tl.x, tl.y, box.Width(), box.Height());
    }
    QString Status() { return m_app->GetMainFrame()->statusBar()->currentMessage(); }
    // The first part of a class in the design.
    template <class T = CComponent>
    T* Find(const char* kind)
    {
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (it.GetCurrent()->IsKindOf(kind)) return dynamic_cast<T*>(it.GetCurrent());
        return nullptr;
    }
    // The design stepped as its timer steps it.
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i) m_view->Controller().OnTimer(TIMER_STEP);
    }
};

} // namespace

// A cell, a resistor and a red LED in a loop, wired by dragging: each
// bubble gives the voltage across the part, the current through it once
// and its power, and the numbers obey the loop: the resistor takes what
// the LED leaves of the cell, I = (E - V_led) / R, and the cell gives the
// power the LED and the resistor take.
TEST_F(PupilSees, TheLedAndTheCellBubblesGiveVoltsAmpsAndWatts)
{
    struct Case {
        double emf;
        double ohms;
    };
    // A 9 V cell with 470 ohms; the example's 6 V with 220 ohms.
    // The Books example "An LED and its resistor" (a 6 V cell, 220 ohms)
    // opened as a pupil opens it, then with a 9 V cell and 470 ohms.
    ASSERT_NO_FATAL_FAILURE(OpenExample("An LED and its resistor.zrn"));
    CComponent *cell = nullptr, *resistor = nullptr;
    CLED* led = nullptr;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) {
        CPart* p = it.GetCurrent();
        if (p->IsKindOf("CBattery")) cell = dynamic_cast<CComponent*>(p);
        if (p->IsKindOf("CResistor")) resistor = dynamic_cast<CComponent*>(p);
        if (auto* l = dynamic_cast<CLED*>(p)) led = l;
    }
    ASSERT_TRUE(cell && resistor && led);
    for (const Case c : {Case{6.0, 220.0}, Case{9.0, 470.0}}) {
        SCOPED_TRACE(testing::Message() << c.emf << " V, " << c.ohms << " ohms");
        SetValue(cell, c.emf);
        SetValue(resistor, c.ohms);
        Run(30);

        const std::vector<Reading> onLed = Readings(BubbleAt(led->GetRect().CenterPoint()));
        const std::vector<Reading> onCell = Readings(BubbleAt(cell->GetRect().CenterPoint()));
        const std::vector<Reading> onResistor = Readings(BubbleAt(resistor->GetRect().CenterPoint()));
        for (const auto* r : {&onLed, &onCell, &onResistor}) {
            ASSERT_EQ(r->size(), 3u) << "voltage, one current and power, one space apart";
            EXPECT_EQ((*r)[0].unit, 'V');
            EXPECT_EQ((*r)[1].unit, 'A');
            EXPECT_EQ((*r)[2].unit, 'W');
        }
        const double vLed = onLed[0].value, iLed = onLed[1].value;
        EXPECT_GT(vLed, 1.5) << "the LED's own drop, not the cell's voltage";
        EXPECT_LT(vLed, 2.5);
        EXPECT_NEAR(iLed, (c.emf - vLed) / c.ohms, 0.01 * iLed);
        EXPECT_NEAR(onLed[2].value, vLed * iLed, 0.01 * vLed * iLed);
        EXPECT_NEAR(onCell[0].value, c.emf, 0.005 * c.emf);
        EXPECT_NEAR(onCell[1].value, iLed, 0.01 * iLed) << "the loop's one current";
        EXPECT_NEAR(onCell[2].value, c.emf * iLed, 0.01 * c.emf * iLed);
        EXPECT_NEAR(onCell[2].value, onLed[2].value + onResistor[2].value, 0.01 * onCell[2].value);
        Shot(c.emf > 8 ? "bubble_led_9v.png" : "bubble_led_6v.png");
    }
}

// An LED fed from a rail through 1 ohm burns.  After its burst it still looks
// destroyed (drawn in its broken colours; the burst leaves nothing over it,
// nor any room taken in the saved design) and its bubble tells why and how
// to replace it; while it bursts the status bar says how.  Replaced with
// "Yes" while the 1 ohm still feeds it, it burns again, and the pupil is
// told that the fault is still there.
TEST_F(PupilSees, ABurntPartLooksBurntAndSaysWhy)
{
    // A rail, 1 ohm, the LED and an earth, wired by dragging.
    CPart* rail = AddFromToolbar(145, 33531, QPoint(120, 120));
    CPart* resistor = AddFromToolbar(221, kResistor, QPoint(240, 200));
    auto* led = dynamic_cast<CLED*>(AddFromToolbar(141, kRedLed, QPoint(360, 320)));
    CPart* earth = AddFromToolbar(145, 32921, QPoint(520, 420));
    ASSERT_TRUE(rail && resistor && led && earth);
    Drag(End(rail, 0), End(resistor, 0));
    Drag(End(resistor, 1), End(led, 0));
    Drag(End(led, 1), End(earth, 0));
    ASSERT_TRUE(led->GetTerminal(0)->IsJoined() && led->GetTerminal(1)->IsJoined());
    SetValue(dynamic_cast<CComponent*>(resistor), 1.0);
    CRect box = led->GetRect();
    const int before = BurstPixels(Picture(box));
    const QImage intact = Picture(box);

    // The design runs on its timer, as the window drives it.
    QStringList statuses;
    auto tick = [&] {
        m_view->Controller().OnTimer(TIMER_STEP);
        statuses << Status();
    };
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    for (int i = 0; i < 50 && !led->IsBroken(); ++i) tick();
    ASSERT_TRUE(led->IsBroken());
    for (int i = 0; i < 30 && Design()->HasBlownPart(); ++i) tick();
    ASSERT_FALSE(Design()->HasBlownPart());
    EXPECT_TRUE(statuses.join('\n').contains(QStringLiteral("select it and press Delete"))) << statuses.join('\n').toStdString();

    EXPECT_NE(Picture(box), intact) << "the burnt part looks as it did";
    EXPECT_TRUE(led->GetExplosion()->GetRect().IsRectEmpty()) << "the burst left over the part";
    Shot("burnt_led_marked.png");
    const CString why = BubbleAt(led->GetRect().CenterPoint());
    EXPECT_NE(why.find("The peak current was"), CString::npos) << why;
    EXPECT_NE(why.find("The maximum rating is"), CString::npos) << why;
    EXPECT_NE(why.find("select it and press Delete"), CString::npos) << why;

    // Selected, Delete, "Yes" to replacing it: it works again, looks as it
    // did, and burns again at once.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(led->GetRect().CenterPoint()));
    m_messages.answer = IDYES;
    m_view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_view, Qt::Key_Delete);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    ASSERT_FALSE(led->IsBroken());
    EXPECT_LE(BurstPixels(Picture(box)), before) << "a replaced part still marked burnt";
    for (int i = 0; i < 80 && m_messages.shown.size() < 2; ++i) tick();
    EXPECT_TRUE(led->IsBroken());
    ASSERT_EQ(m_messages.shown.size(), 2u) << "nothing says why the part stays burnt";
    const CString told = m_messages.shown.back().text;
    EXPECT_NE(told.find("destroyed again"), CString::npos) << told;
    EXPECT_NE(told.find("The peak current was"), CString::npos) << told;

    // Saved and opened again: broken, looking so, and its marker as the
    // burst left it.
    ASSERT_FALSE(Design()->HasBlownPart());
    SaveAndOpen("burnt.zrn");
    CLED* again = nullptr;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
        if (auto* l = dynamic_cast<CLED*>(it.GetCurrent())) again = l;
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->IsBroken());
    EXPECT_TRUE(again->GetExplosion()->GetRect().IsRectEmpty()) << "saved with the part's rectangle";
    m_view->UpdateView();
    EXPECT_NE(Picture(again->GetRect()), intact) << "the burnt part looks as it did";
}

// A press on a control (a temperature sensor's thermometer, a
// potentiometer's knob) shows the properties of the part it operates.
TEST_F(PupilSees, PressingAControlShowsThePartsProperties)
{
    m_app->GetMainFrame()->show();
    for (const int command : {33873, 32897}) {
        SCOPED_TRACE(command);
        CComponent* part = Add(command);
        ASSERT_NE(part, nullptr);
        CPart* control = ControlOf(part);
        ASSERT_NE(control, nullptr);
        // Somewhere else first: the toolbar shows nothing.
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        const auto* slider = dynamic_cast<CSlider*>(control);
        const CPoint grip = slider ? slider->KnobOrigin() + CPoint(7, 7) : control->GetRect().CenterPoint();
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(grip));
        QCoreApplication::processEvents();
        EXPECT_EQ(Bar()->Part(), part) << "the toolbar shows the control's own empty properties";
        if (command == 32897) Shot("pot_pressed_toolbar.png");
    }
}

// The potentiometer leaves its slider's marks standing: the line from the
// middle of the track to the wiper shows how far the wiper moved.
TEST_F(PupilSees, ThePotentiometerKeepsItsSlidersMarks)
{
    auto* pot = Add<CPot>(32897);
    ASSERT_NE(pot, nullptr);
    auto* slider = dynamic_cast<CSlider*>(ControlOf(pot));
    ASSERT_NE(slider, nullptr);
    // The knob dragged to the top of its track.
    const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
    Drag(grip, grip - CPoint(0, 40));
    Drag(grip, grip + CPoint(40, 0));
    ASSERT_NE(slider->GetPosition(), 13) << "the wiper moved from the middle";
    const int middle = 13 + CSlider::kKnob / 2;
    const int at = slider->GetPosition() + CSlider::kKnob / 2;
    const CRect r = slider->GetRect();
    // The line beside the track, as the slider's orientation lays it.
    std::vector<CPoint> line;
    const int lo = std::min(middle, at), hi = std::max(middle, at);
    for (int k = lo; k <= hi; ++k) {
        switch (slider->GetOrientation() & 3) {
        case 0: line.emplace_back(r.left - 3, r.top + k); break;
        case 2: line.emplace_back(r.right + 2, r.top + k); break;
        case 1: line.emplace_back(r.right - k, r.top - 3); break;
        default: line.emplace_back(r.right - k, r.bottom + 2); break;
        }
    }
    CRect around = r;
    around.InflateRect(10, 10);
    around.UnionRect(around, pot->GetRect());
    const QImage picture = Picture(around);
    int dark = 0;
    for (const CPoint p : line) {
        const QColor c = picture.pixelColor(p.x - around.left, p.y - around.top);
        dark += c.lightness() < 100;
    }
    EXPECT_GE(dark, static_cast<int>(line.size()) - 2) << "the potentiometer paints over its slider's line";
    Shot("pot_marks.png");
}

// A new phototransistor stands in the dark: the slider at the bottom, the
// label 0.1 microampere and the symbol dark; with the slider at the top
// the label reads 2 mA and the symbol is lit.
TEST_F(PupilSees, ThePhototransistorIsLitInTheLight)
{
    auto* q = Add<CPhotoQ>(33805);
    ASSERT_NE(q, nullptr);
    CValue* label = nullptr;
    for (CPart* c = q->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* v = dynamic_cast<CValue*>(c)) label = v;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->number.GetFullText(), "0.1\xB5" "A");
    EXPECT_EQ(label->rtf.text, "0.1\xB5" "A");
    // Pale yellow of the lit symbol.
    const auto lit = [&] {
        const QImage image = Picture(q->GetRect());
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 230 && c.green() > 230 && c.blue() < 200;
            }
        return n;
    };
    EXPECT_EQ(lit(), 0) << "lit in the dark";
    Shot("photoq_dark.png");
    auto* slider = dynamic_cast<CSlider*>(ControlOf(q));
    ASSERT_NE(slider, nullptr);
    const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
    Drag(grip, grip - CPoint(0, 60));
    ASSERT_EQ(slider->GetReported(), 0) << "the slider at the top";
    EXPECT_EQ(label->rtf.text, "2mA");
    EXPECT_GT(lit(), 200) << "dark in full light";
    Shot("photoq_lit.png");
}

// A part lit from its own slider (the lamp-lit LDR, the phototransistor)
// shows its value on the property toolbar when its knob is pressed; the
// knob pushed to the top (full light) changes the value on the canvas, and
// the toolbar's number and prefix fields show the new value with it.
TEST_F(PupilSees, ThePropertyToolbarFollowsTheLightSlider)
{
    struct Case {
        int command;
        const char *darkNumber, *darkPrefix, *litNumber, *litPrefix;
    };
    // The LDR reads 1 M in the dark and 400 ohms in full light; the
    // phototransistor's photocurrent 0.1 uA in the dark and 2 mA in light.
    const Case cases[] = {{32947, "1", "M", "400", ""}, {33805, "0.1", "\xB5", "2", "m"}};
    m_app->GetMainFrame()->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CComponent* part = Add(c.command);
        ASSERT_NE(part, nullptr);
        auto* slider = dynamic_cast<CSlider*>(ControlOf(part));
        ASSERT_NE(slider, nullptr);
        const auto field = [this](int id) {
            auto* edit = qobject_cast<QLineEdit*>(Bar()->Control(id));
            return edit ? edit->text() : QStringLiteral("(no field)");
        };
        const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(grip));
        QCoreApplication::processEvents();
        ASSERT_EQ(Bar()->Part(), part);
        EXPECT_EQ(field(36053), QString::fromLatin1(c.darkNumber));
        EXPECT_EQ(field(36055), QString::fromLatin1(c.darkPrefix));
        // Halfway up the field follows already; at the top it shows the
        // full light's value.
        const QPoint from = Client(grip), to = Client(grip - CPoint(0, 60));
        QTest::mousePress(Port(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Port(), (from + to) / 2);
        CValue* label = part->GetValueLabelAsValue();
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->GetNumberText(), CString(c.darkNumber)) << "the knob halfway up sets some light";
        EXPECT_EQ(field(36053), FromWindows1252(label->GetNumberText())) << "the field waits for the release";
        EXPECT_EQ(field(36055), FromWindows1252(label->GetPrefixText()));
        QTest::mouseMove(Port(), to);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        ASSERT_EQ(slider->GetReported(), 0) << "the slider at the top";
        ASSERT_EQ(Bar()->Part(), part);
        EXPECT_EQ(field(36053), QString::fromLatin1(c.litNumber)) << "the number the slider set";
        EXPECT_EQ(field(36055), QString::fromLatin1(c.litPrefix)) << "the prefix the slider set";
        if (c.command == 33805) Shot("photoq_lit_toolbar.png");
    }
}

// The illuminated sign's message stands inside its panel.
TEST_F(PupilSees, TheSignsMessageStandsInItsPanel)
{
    auto* sign = Add<CSystemMessage>(33890);
    ASSERT_NE(sign, nullptr);
    auto* text = dynamic_cast<CPart*>(sign->GetSignText());
    ASSERT_NE(text, nullptr);
    const CRect panel = sign->GetRect();
    const CRect box = text->GetRect();
    EXPECT_GE(box.top, panel.top) << "above the panel";
    EXPECT_LE(box.bottom, panel.bottom);
    EXPECT_GE(box.left, panel.left);
    EXPECT_LE(box.right, panel.right);
    const int middle = (box.top + box.bottom) / 2 - (panel.top + panel.bottom) / 2;
    EXPECT_LE(std::abs(middle), 4) << "not in the middle of the panel";
}

namespace {
constexpr int kFlowchartBar = 476;
constexpr int kChipBar = 467;
} // namespace

// A flowchart counts, x = 0, then one added to x, x displayed and half a
// second waited on each pass, with a monitor and a display box beside it:
// what the panels show on the screen, drawn as they change, is what a
// fresh drawing of them shows, not new text printed over the old.
TEST_F(PupilSees, FlowchartPanelsDrawTheirNewTextInPlaceOfTheOld)
{
    m_app->GetMainFrame()->show();
    const CountingFlowchart chart = AddCountingFlowchart({80, 200, 320, 440, 560});
    ASSERT_FALSE(HasFailure());
    CPart* const start = chart.start;
    auto* monitor = dynamic_cast<CMonitor*>(chart.monitor);
    CPart* const box = chart.box;
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(dynamic_cast<CComponent*>(chart.wait)->GetTerminal(1)->IsJoined());
    QCoreApplication::processEvents();
    // A first full drawing, then the run on the window's step timer.
    Port()->repaint();
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    auto* flow = dynamic_cast<CFlowStart*>(start);
    ASSERT_NE(flow, nullptr);
    // The start button pressed, as the pupil starts the flowchart.
    CPart* button = nullptr;
    for (CPart* c = start->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->IsKindOf("CFlowStartButton")) button = c;
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(button->GetRect().CenterPoint()));
    // The window drawn whole once more; from here on only the steps draw,
    // each what it changed, as the pupil's window does while it runs (no
    // events handled, none of which could draw the whole afresh).
    QCoreApplication::processEvents();
    Port()->repaint();
    // The design stepped until x has counted to 5: the monitor's title
    // turned from "Stopped" to "Running" and its value line and the box's
    // lines were written anew on each pass.
    for (int i = 0; i < 2000 && flow->GetVariable("x") < 5; ++i) m_view->Controller().OnTimer(TIMER_STEP);
    ASSERT_EQ(flow->GetVariable("x"), 5) << monitor->rtf.text;
    EXPECT_NE(monitor->rtf.text.find("Running"), CString::npos) << monitor->rtf.text;
    EXPECT_NE(monitor->rtf.text.find("x : 5"), CString::npos) << monitor->rtf.text;
    const QImage shown = Port()->grab().toImage();
    const QImage fresh = m_view->RenderDesign();
    for (CPart* panel : {static_cast<CPart*>(monitor), box}) {
        const CRect r = panel->GetRect();
        const CPoint tl = m_view->Controller().ToClient(r.TopLeft());
        int differ = 0;
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                differ += shown.pixel(tl.x + x, tl.y + y) != fresh.pixel(tl.x + x, tl.y + y);
        EXPECT_LE(differ, 4) << panel->GetRuntimeClass()->m_lpszClassName << ": old text left under the new";
    }
    if (const char* shots = std::getenv("WB_SHOTS_DIR"))
        shown.save(QString::fromLocal8Bit(shots) + QStringLiteral("/flow_panels_after_run.png"));
}

// Start, then "Switch on Output0", and no stop, saved and opened again:
// the start button pressed, the run is refused, the output element turns
// to its error look, its bubble gives the error's text and the status bar
// keeps saying what is wrong.
TEST_F(PupilSees, AFlowchartWithoutAStopSaysWhy)
{
    m_app->GetMainFrame()->show();
    auto* chip = AddFromToolbar(kChipBar, 33865, QPoint(1000, 200));
    auto* start = AddFromToolbar(kFlowchartBar, 33851, QPoint(300, 80));
    auto* output = AddFromToolbar(kChipBar, 33859, QPoint(300, 220));
    ASSERT_TRUE(chip && start && output);
    Drag(End(start, 0), End(output, 0));
    SaveAndOpen("no stop.zrn");
    start = Find("CFlowStart");
    auto* opened = Find<CFlowObject>("CFlowOutput");
    ASSERT_TRUE(start && opened);
    Step(20);
    CPart* button = nullptr;
    for (CPart* c = start->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->IsKindOf("CFlowStartButton")) button = c;
    ASSERT_NE(button, nullptr);
    // The start button pressed: the run is refused, and the status bar
    // says why while the pupil reads it, ticks and pointer moves after.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(button->GetRect().CenterPoint()));
    bool pink = opened->m_wStateWord == FLOW_LOOK_ERROR;
    for (int i = 0; i < 5; ++i) {
        Step(1);
        pink = pink || opened->m_wStateWord == FLOW_LOOK_ERROR;
    }
    QTest::mouseMove(Port(), Client(CPoint(700, 500)));
    Step(5);
    ASSERT_GE(opened->m_nErrorCode, 0) << "the element in error";
    EXPECT_TRUE(pink) << "the element in error shows its error look";
    const CString error = opened->GetErrorText(opened->m_nErrorCode);
    ASSERT_FALSE(error.empty());
    EXPECT_TRUE(Status().contains(QString::fromLatin1(error.c_str()))) << Status().toStdString();
    const CString bubble = BubbleAt(opened->GetRect().CenterPoint());
    EXPECT_EQ(bubble, error);
    Shot("flow_without_stop.png");
}

// A velocity source at 30 rpm turns a gear pair whose other wheel turns a
// flywheel, its torque marks shown.  Opened from its file and run, it
// runs as it does once an edit has reset the run: no shaft terminal stays
// stopped (its marker and stub grey) and every one has its torque marks.
TEST_F(PupilSees, AnOpenedMechanismRunsAsAfterAnEdit)
{
    auto* source = Add(33914);
    auto* gears = Add(33921);
    auto* fly = Add(33916);
    ASSERT_TRUE(source && gears && fly);
    for (const auto& [part, at] : {std::pair{source, CPoint(60, 200)}, {gears, CPoint(260, 160)}, {fly, CPoint(560, 120)}})
        part->Offset(at.x - part->GetRect().left, at.y - part->GetRect().top);
    m_view->UpdateView();
    SetValue(source, 30.0);
    Wire(source, 0, gears, 0);
    Wire(gears, 1, fly, 0);
    // The animation and the torque marks on, as the file keeps them.
    Design()->SetOptionBits(0x4 | 0x40000, true);
    struct Way {
        const char* file;
        bool edited;
    };
    for (const Way way : {Way{"shafts.zrn", false}, Way{"shafts edited.zrn", true}}) {
        SaveAndOpen(way.file);
        // What an edit does to the run: stopped, then reset, marked changed.
        if (way.edited) {
            Design()->OnSimulationStopped();
            Design()->ResetRun(1);
        }
        Step(10);
        const QImage shown = m_view->RenderDesign();
        int terminals = 0;
        std::vector<CMechTerm*> shafts;
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (auto* part = dynamic_cast<CComponent*>(it.GetCurrent()))
                for (int i = 0; i < part->GetTerminalCount(); ++i)
                    if (auto* t = dynamic_cast<CMechTerm*>(part->GetTerminal(i))) shafts.push_back(t);
        for (CMechTerm* t : shafts) {
            ++terminals;
            EXPECT_FALSE(t->IsStopped()) << way.file << " terminal " << terminals;
            EXPECT_LE(t->GetMarkState(), MARK_BACKWARD_FULL) << way.file << " terminal " << terminals;
            CRect r = t->GetRect();
            r.InflateRect(1, 1);
            const CPoint tl = m_view->Controller().ToClient(r.TopLeft());
            int grey = 0;
            for (int y = 0; y < r.Height(); ++y)
                for (int x = 0; x < r.Width(); ++x) grey += shown.pixel(tl.x + x, tl.y + y) == qRgb(0x80, 0x80, 0x80);
            EXPECT_EQ(grey, 0) << way.file << " terminal " << terminals << " drawn stopped";
        }
        EXPECT_EQ(terminals, 7) << way.file;
        if (!way.edited) Shot("shafts_opened_running.png");
    }
}
