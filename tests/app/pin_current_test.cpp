// The current a pin shows is the current through it, in the real main
// window (offscreen): the help bubble over a part's pin, a probe put on a
// pin (its record, its own bubble and Copy Probe Data) and the part's own
// bubble agree, and the numbers obey the circuit they stand in.
#include "app/canvas/bubble_widget.h"
#include "app/graph/probe_copy_dialog.h"
#include "components/capacitor.h"
#include "components/spst.h"
#include "measure/probe.h"
#include "model/text/value.h"
#include "platform/text1252.h"

#include "bubble_readings.h"
#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bubbletext::Of;
using bubbletext::Reading;
using bubbletext::Readings;


// The middle of a pin's stub, where the pointer rests on the pin.
CPoint OnPin(CTerminal* t)
{
    const CPoint a = t->GetPinPoint(), b = t->GetOuterEnd();
    return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

class PinCurrent : public CanvasWindowTest {
protected:
    // An example activity opened as File/Open opens it; the test runs the
    // passes itself.
    void OpenStoppedExample(const char* name)
    {
        ASSERT_NO_FATAL_FAILURE(OpenExample(name));
        Design()->SetOptionBits(OPT_SIMULATE, false);
    }
    // The pupil closes a switch with a click on its lever.
    void CloseSwitch(CSPST* sw)
    {
        CPart* lever = nullptr;
        for (CPart* c = sw->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->IsKindOf("CToggle")) lever = c;
        ASSERT_NE(lever, nullptr);
        Design()->ResetRun(0);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(lever->GetRect().CenterPoint()));
        ASSERT_EQ(sw->m_wStateWord, 1) << "the switch closed";
    }
    template <class T>
    T* Find()
    {
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (auto* t = dynamic_cast<T*>(it.GetCurrent())) return t;
        return nullptr;
    }
    // Copy Probe Data, OK in its dialog: the lines of the clipboard.
    std::vector<std::string> CopyProbeData()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        shelltest::WhenModal<CCopyDataDialog>([](CCopyDataDialog* d) { d->accept(); });
        m_app->GetMainFrame()->Action(36004)->trigger();
        std::istringstream text(QGuiApplication::clipboard()->text().toStdString());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }
    // A part added from its toolbar button at a point of the canvas.
    CComponent* Place(int layout, int command, QPoint at)
    {
        return dynamic_cast<CComponent*>(AddFromToolbar(layout, command, at));
    }
};

} // namespace

// "Charging a capacitor": 6 V charges 100 uF through 10 k once the pupil
// closes the switch, and the example's probe sits on the capacitor's upper
// pin.  The design steps 1/20 s at a time by backward Euler, so at every
// step n the current into the capacitor is both what the resistor passes,
// (6 - V_n) / 10 k, and C (V_n - V_n-1) / h.  The second step holds
// V = 0.5578 V: (6 - 0.5578) / 10 k = 0.544 mA.  The probe records that,
// its bubble and the bubble on the pin say it, Copy Probe Data copies it,
// and the capacitor's own bubble shows the current its pin shows.
TEST_F(PinCurrent, TheCapacitorsPinCarriesTheChargingCurrent)
{
    ASSERT_NO_FATAL_FAILURE(OpenStoppedExample("Charging a capacitor.zrn"));
    auto* sw = Find<CSPST>();
    auto* cap = Find<CCapacitor>();
    auto* probe = Find<CProbe>();
    ASSERT_TRUE(sw && cap && probe);
    CTerminal* pin = cap->GetTerminal(0);
    ASSERT_EQ(probe->GetProbedPart(), pin) << "the probe is on the capacitor's pin";
    constexpr double kEmf = 6.0, kOhms = 10e3, kFarads = 100e-6;
    const double h = 1.0 / Design()->GetUpdateRate();
    ASSERT_DOUBLE_EQ(h, 0.05);

    ASSERT_NO_FATAL_FAILURE(CloseSwitch(sw));
    constexpr int kSteps = 12;
    Design()->ResetRun(0);
    for (int i = 0; i < kSteps; ++i) Design()->RunSolverPass();
    ASSERT_EQ(Design()->GetSampleCount(), kSteps);

    double before = 0.0;
    for (int n = 0; n < kSteps; ++n) {
        SCOPED_TRACE(testing::Message() << "step " << n);
        const double v = probe->GetSample(n, 1), i = probe->GetSample(n, 2);
        // Backward Euler: V_n = 6 (1 - 1.05^-(n+1)) with h / RC = 0.05.
        EXPECT_NEAR(v, kEmf * (1.0 - std::pow(1.0 + h / (kOhms * kFarads), -(n + 1))), 1e-9);
        EXPECT_NEAR(i, (kEmf - v) / kOhms, 1e-6 * i);
        EXPECT_NEAR(i, kFarads * (v - before) / h, 1e-6 * i);
        before = v;
        if (HasFailure()) break;
    }
    EXPECT_NEAR(probe->GetSample(1, 1), 0.5578, 0.0001);
    EXPECT_NEAR(probe->GetSample(1, 2), 0.544e-3, 0.001e-3);

    // Copy Probe Data: time, the probe's volts and amps on every line.
    const std::vector<std::string> lines = CopyProbeData();
    ASSERT_EQ(lines.size(), kSteps + 1u);
    EXPECT_EQ(lines[0].rfind("Time (s)\tProbe 1 (V)\tProbe 1 (A)", 0), 0u) << lines[0];
    for (int n = 0; n < kSteps; ++n) {
        std::istringstream fields(lines[n + 1]);
        double t = 0.0, v = 0.0, i = 0.0;
        fields >> t >> v >> i;
        EXPECT_NEAR(i, (kEmf - v) / kOhms, 2e-8) << lines[n + 1];
        EXPECT_NEAR(i, probe->GetSample(n, 2), 1e-8) << lines[n + 1];
        if (HasFailure()) break;
    }

    // The bubbles, read as a pupil reads them (four figures at most): on
    // the pin, on the probe, and on the capacitor (the current through it,
    // then its first pin's volts and amps).
    const double v = probe->GetSample(kSteps - 1, 1);
    const double i = (kEmf - v) / kOhms;
    const std::vector<Reading> onPin = Readings(BubbleAt(OnPin(pin)));
    // The probe's tip stands on the junction of the pin's two wires, whose
    // bubble that point gives; the probe's own is on its picture off the tip.
    const std::vector<Reading> onProbe = Readings(BubbleAt(probe->GetRect().TopLeft() + CPoint(3, 3)));
    const std::vector<Reading> onCap = Readings(BubbleAt(cap->GetRect().CenterPoint()));
    for (const auto& [what, r] : {std::pair{"pin", onPin}, std::pair{"probe", onProbe}}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(Of(r, 'V').size(), 1u);
        ASSERT_EQ(Of(r, 'A').size(), 1u);
        EXPECT_NEAR(Of(r, 'V')[0], v, 0.001 * v);
        EXPECT_NEAR(Of(r, 'A')[0], i, 0.001 * i);
    }
    const std::vector<double> amps = Of(onCap, 'A');
    ASSERT_EQ(amps.size(), 2u) << "the capacitor's current, then its pin's";
    EXPECT_NEAR(amps[0], i, 0.005 * i);
    EXPECT_NEAR(amps[1], amps[0], 0.005 * i) << "the part and its pin agree";
    Shot("bubble_capacitor_pin.png");
    EXPECT_TRUE(m_messages.shown.empty());
}

// The pointer rests on the capacitor's pin of "Charging a capacitor" while
// the design runs (stepped here, its clock not ticking): the bubble follows
// the charge, V_n = 6 (1 - 1.05^-(n+1)) after n + 1 steps, instead of
// keeping the volts of the moment the pointer came to rest.
TEST_F(PinCurrent, TheBubbleOverARunningDesignFollowsTheCharge)
{
    ASSERT_NO_FATAL_FAILURE(OpenStoppedExample("Charging a capacitor.zrn"));
    auto* sw = Find<CSPST>();
    auto* cap = Find<CCapacitor>();
    ASSERT_TRUE(sw && cap);
    ASSERT_NO_FATAL_FAILURE(CloseSwitch(sw));
    // Three figures, as the bubble shows them: within 0.005 V.
    auto charged = [](int steps) { return 6.0 * (1.0 - std::pow(1.05, -steps)); };
    // The volts the bubble on the screen shows.
    CBubbleWidget* shown = CBubbleWidget::SharedWidget();
    auto volts = [&] {
        const std::vector<double> v = Of(Readings(CString(ToWindows1252(shown->text()))), 'V');
        EXPECT_EQ(v.size(), 1u) << shown->text().toStdString();
        return v.empty() ? -1.0 : v[0];
    };
    Design()->ResetRun(0);
    for (int i = 0; i < 2; ++i) Design()->RunSolverPass();
    BubbleAt(OnPin(cap->GetTerminal(0)));
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }, 10000)) << "the bubble came up";
    EXPECT_NEAR(volts(), charged(Design()->GetSampleCount()), 0.005);

    // Running: the periodic look under the pointer, from the idle step.
    Design()->SetOptionBits(OPT_SIMULATE, true);
    for (int i = 0; i < 10; ++i) Design()->RunSolverPass();
    m_view->Controller().IdleStep(4);
    ASSERT_TRUE(shown->isVisible());
    ASSERT_GE(Design()->GetSampleCount(), 12);
    const double now = volts();
    EXPECT_NEAR(now, charged(Design()->GetSampleCount()), 0.005);
    EXPECT_GT(now, 2.6) << "not the 0.56 V of two steps in";
    ScreenShot("bubble_running_capacitor.png");
    Design()->SetOptionBits(OPT_SIMULATE, false);
}

// A transistor switch wired by dragging: a rail feeds the collector through
// 1 k and the base through 100 k, the emitter goes to earth.  Each pin's
// bubble shows what its own resistor passes by Ohm's law, V across / R
// (the resistor's bubble gives V across), the emitter the two together,
// and the rail's one pin what the two resistors draw.
TEST_F(PinCurrent, EachPinOfATransistorSwitchShowsItsOwnCurrent)
{
    CComponent* rail = Place(145, 33531, QPoint(120, 80));
    CComponent* rc = Place(221, 32769, QPoint(400, 160));
    CComponent* rb = Place(221, 32769, QPoint(200, 280));
    CComponent* npn = Place(146, 32906, QPoint(420, 340));
    CComponent* earth = Place(145, 32921, QPoint(440, 520));
    ASSERT_TRUE(rail && rc && rb && npn && earth);
    ASSERT_EQ(npn->GetTerminalCount(), 3);
    SetValue(rc, 1000.0);
    SetValue(rb, 100e3);
    // The transistor's pins by where they stand: the collector on top, the
    // base on the left, the emitter below.
    CTerminal *collector = nullptr, *base = nullptr, *emitter = nullptr;
    for (int k = 0; k < 3; ++k) {
        CTerminal* t = npn->GetTerminal(k);
        if (t->GetSide() == 0) collector = t;
        if (t->GetSide() == 3) base = t;
        if (t->GetSide() == 2) emitter = t;
    }
    ASSERT_TRUE(collector && base && emitter);
    Drag(End(rail, 0), End(rc, 0));
    Drag(End(rb, 0), End(rail, 0));
    Drag(End(rc, 1), collector->GetOuterEnd());
    Drag(End(rb, 1), base->GetOuterEnd());
    Drag(emitter->GetOuterEnd(), End(earth, 0));
    for (CComponent* c : {rail, rc, rb, npn, earth})
        for (int k = 0; k < c->GetTerminalCount(); ++k)
            ASSERT_TRUE(c->GetTerminal(k)->IsJoined()) << c->GetRuntimeClass()->m_lpszClassName << " " << k;
    Design()->SetOptionBits(OPT_SIMULATE, false);
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    for (int k = 0; k < 30; ++k) Design()->RunSolverPass();

    auto ohmsLaw = [&](CComponent* r, double ohms) {
        const std::vector<double> volts = Of(Readings(BubbleAt(r->GetRect().CenterPoint())), 'V');
        EXPECT_EQ(volts.size(), 1u) << BubbleAt(r->GetRect().CenterPoint());
        return volts.empty() ? 0.0 : std::fabs(volts[0]) / ohms;
    };
    const double ic = ohmsLaw(rc, 1000.0), ib = ohmsLaw(rb, 100e3);
    ASSERT_GT(ib, 1e-6) << "the base is fed";
    ASSERT_GT(ic, 10.0 * ib) << "the transistor conducts";
    const struct {
        const char* pin;
        CPoint at;
        double amps;
    } cases[] = {
        {"collector", OnPin(collector), ic},
        {"base", OnPin(base), ib},
        {"emitter", OnPin(emitter), ic + ib},
        {"rail", OnPin(rail->GetTerminal(0)), ic + ib},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pin);
        const CString text = BubbleAt(c.at);
        const std::vector<double> amps = Of(Readings(text), 'A');
        ASSERT_FALSE(amps.empty()) << text;
        // The pin's amps come last: a part's bubble puts its own first.
        EXPECT_NEAR(std::fabs(amps.back()), c.amps, 0.01 * c.amps) << text;
    }
    BubbleAt(OnPin(collector));
    Shot("bubble_transistor_collector.png");
    EXPECT_TRUE(m_messages.shown.empty());
}
