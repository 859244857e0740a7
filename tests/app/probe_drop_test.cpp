// A pupil adds a probe from the part toolbar and drops it with the pointer
// on a wire, on a pin or on a junction of a running circuit: the probe's tip
// (the middle of its picture) lands where the pointer is and measures what
// is there.  Its bubble gives the voltage and the current, the graph draws
// its trace and Copy Probe Data copies the samples.  Dropped on nothing, it
// says so in its bubble and on the status bar.
#include "app/canvas/bubble_widget.h"
#include "app/frame/tesk_frame.h"
#include "app/graph/graph_pane.h"
#include "app/graph/probe_copy_dialog.h"
#include "components/voltrail.h"
#include "measure/probe.h"
#include "model/components/wire.h"
#include "model/text/value.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace shelltest;

namespace {

constexpr int kAddProbe = 32793;
constexpr int kProbeLayout = 479;
constexpr int kGraph = 35004;
constexpr int kCopyProbeData = 36004;
constexpr int kStrProbeOnNothing = 62261;
constexpr int kPasses = 5;

// The first number of a bubble or a copied line and its unit, with the SI
// prefix applied: "3.00V, 7.50mA" reads 3.0 and 'V'.
struct Reading {
    double value = 0.0;
    char unit = 0;
};

Reading FirstReading(const std::string& text)
{
    Reading r;
    char* rest = nullptr;
    r.value = std::strtod(text.c_str(), &rest);
    if (rest == text.c_str()) return {};
    std::string tail = rest;
    static const std::string prefixes = "pn\xB5mkM";
    static const double factors[] = {1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6};
    if (tail.size() >= 2 && tail[1] != ',' && prefixes.find(tail[0]) != std::string::npos) {
        r.value *= factors[prefixes.find(tail[0])];
        tail.erase(0, 1);
    }
    r.unit = tail.empty() ? 0 : tail[0];
    return r;
}

// The second reading of a bubble, after ", ".
Reading SecondReading(const std::string& text)
{
    const auto comma = text.find(", ");
    return comma == std::string::npos ? Reading{} : FirstReading(text.substr(comma + 2));
}

double ValueOf(CPart* part)
{
    auto* c = dynamic_cast<CComponent*>(part);
    auto* v = c ? dynamic_cast<CValue*>(c->GetValueLabel()) : nullptr;
    return v ? v->GetValue() : 0.0;
}

CTeskFrame* FrameOf(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = qobject_cast<CTeskFrame*>(w)) return f;
    return nullptr;
}

// Where the pointer drops the probe, in the circuit below.
enum class Spot { kWire, kPin, kJunction };

struct DropCase {
    const char* name;
    Spot spot;
    // The node the spot lies on: the rail's, or the one between the
    // resistors.
    bool railNode;
    // Whether the probe's current reading is the loop's current (a
    // junction's wires carry it or, the branch, nothing).
    bool loopCurrent;
    // How far beside the spot the pointer lets go (a hand's miss).
    CPoint miss;
};

class ProbeDrop : public CanvasWindowTest {
protected:
    // The pupil's circuit, from the part toolbar and wired by dragging: a
    // supply rail, two resistors in series and an earth (as built, 9 V and
    // two 10 kOhm: the rail's node at 9 V, 4.5 V between the resistors,
    // 0.45 mA round the loop, by V R2 / (R1 + R2) and V / (R1 + R2)).  The
    // resistors' pins stand off the grid (4 pixels either side of their
    // middle), and so do the wires drawn to them.
    void BuildCircuit()
    {
        // The design stands still until the test runs its passes itself.
        Design()->SetOptionBits(OPT_SIMULATE, false);
        m_rail = dynamic_cast<CVoltRail*>(AddFromToolbar(145, 33531, QPoint(120, 120)));
        m_r1 = AddFromToolbar(221, 32769, QPoint(240, 200));
        m_r2 = AddFromToolbar(221, 32769, QPoint(240, 280));
        m_earth = AddFromToolbar(145, 32921, QPoint(480, 400));
        ASSERT_TRUE(m_rail && m_r1 && m_r2 && m_earth);
        Drag(End(m_rail, 0), End(m_r1, 0));
        Drag(End(m_r1, 1), End(m_r2, 0));
        Drag(End(m_r2, 1), End(m_earth, 0));
        m_volts = m_rail->GetRailVoltage();
        m_amps = m_volts / (ValueOf(m_r1) + ValueOf(m_r2));
        m_middle = m_volts * ValueOf(m_r2) / (ValueOf(m_r1) + ValueOf(m_r2));
        ASSERT_GT(m_amps, 0.0);
        // With WB_SHOTS_DIR set, the circuit is saved, running, to drop a
        // probe on in the program itself.
        if (std::getenv("WB_SHOTS_DIR")) {
            Design()->SetOptionBits(OPT_SIMULATE, true);
            SaveForShots("probe_circuit.zrn");
            Design()->SetOptionBits(OPT_SIMULATE, false);
        }
    }
    // The logical point of a spot: the middle of the wire between the
    // resistors; the first resistor's upper pin (its outer end, where the
    // rail's wire joins it); a junction made by drawing a branch up from
    // the middle of the rail's wire.
    CPoint PointOf(Spot spot)
    {
        const CPoint between1 = End(m_r1, 1), between2 = End(m_r2, 0);
        switch (spot) {
        case Spot::kWire: return CPoint(between1.x, (between1.y + between2.y) / 2);
        case Spot::kPin: return End(m_r1, 0);
        case Spot::kJunction: {
            const CPoint top = End(m_r1, 0);
            const CPoint from(top.x - 60, top.y);
            const int wires = WireCount(Design());
            Drag(from, from + CPoint(0, -48));
            EXPECT_EQ(WireCount(Design()), wires + 2) << "the branch and the split";
            for (CPart* p = Design()->GetGroup(GROUP_WIRES)->GetFirstChild(); p; p = p->GetNextSibling())
                if (auto* w = dynamic_cast<CWire*>(p); w && w->m_bJoin) return w->m_ptJoin + CPoint(3, 3);
            ADD_FAILURE() << "no junction";
            return from;
        }
        }
        return CPoint();
    }
    // The pointer comes from a little to the left and rests at a logical
    // point: the canvas looks under it in its idle step and the bubble's
    // delay runs out.  The bubble's window, when it is up.
    QLabel* HoverAt(CPoint logical)
    {
        QTest::mouseMove(Port(), Client(logical) - QPoint(3, 0));
        QTest::mouseMove(Port(), Client(logical));
        m_view->IdleStep(1);
        CBubbleWidget::Shared().OnTimer(CBubble::kDelayTimer);
        QLabel* bubble = CBubbleWidget::SharedWidget();
        return bubble && bubble->isVisible() ? bubble : nullptr;
    }
    QString Status() const { return m_app->GetMainFrame()->statusBar()->currentMessage(); }

    CVoltRail* m_rail = nullptr;
    CPart *m_r1 = nullptr, *m_r2 = nullptr, *m_earth = nullptr;
    double m_volts = 0.0, m_amps = 0.0, m_middle = 0.0;
};

class ProbeDropOn : public ProbeDrop, public testing::WithParamInterface<DropCase> {};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

} // namespace

TEST_P(ProbeDropOn, MeasuresWhatIsUnderThePointer)
{
    const DropCase& c = GetParam();
    BuildCircuit();
    const CPoint at = PointOf(c.spot);
    auto* probe = dynamic_cast<CProbe*>(AddFromToolbar(kProbeLayout, kAddProbe, Client(at + c.miss)));
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(Design()->FindProbe(0), probe);
    // The tip, the middle of the picture, stands where the pointer was, or
    // on the wire the pointer just missed.
    EXPECT_EQ(probe->GetRect().CenterPoint(), at);
    ASSERT_NE(probe->GetProbedPart(), nullptr);
    EXPECT_TRUE(probe->GetProbedPart()->IsWire());
    const double volts = c.railNode ? m_volts : m_middle;

    // A run of a few passes, with the graph open (Measure/Graph).
    CTeskFrame* window = FrameOf(m_view);
    ASSERT_NE(window, nullptr);
    m_app->GetMainFrame()->UpdateCommands();
    ASSERT_TRUE(m_app->GetMainFrame()->Action(kGraph)->isEnabled());
    m_app->GetMainFrame()->Action(kGraph)->trigger();
    QCoreApplication::processEvents();
    CScopeWidget* pane = window->GetGraphPane();
    ASSERT_NE(pane, nullptr);
    Design()->ResetRun(0);
    for (int i = 0; i < kPasses; ++i) Design()->RunSolverPass();
    ASSERT_EQ(Design()->GetSampleCount(), kPasses);

    // The bubble over the probe: its voltage and current.
    QLabel* bubble = HoverAt(at);
    ASSERT_NE(bubble, nullptr);
    const std::string text = ToWindows1252(bubble->text());
    const Reading v = FirstReading(text), i = SecondReading(text);
    EXPECT_EQ(v.unit, 'V') << text;
    EXPECT_NEAR(v.value, volts, volts * 0.01) << text;
    EXPECT_EQ(i.unit, 'A') << text;
    if (c.loopCurrent) {
        EXPECT_NEAR(std::fabs(i.value), m_amps, m_amps * 0.01) << text;
    }

    // The graph's trace: the reading at the newest sample.
    CScope& scope = pane->Scope();
    ASSERT_EQ(scope.TracesOf(0).size(), 1u) << "the voltage on the first graph";
    const CRect r = scope.GetGraphRect(0);
    const int x = std::min(static_cast<int>(scope.XOfSample(scope.GetNewestSample())), static_cast<int>(r.right) - 1);
    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, QPoint(x, (r.top + r.bottom) / 2));
    ASSERT_TRUE(scope.GetReading().valid);
    ASSERT_FALSE(scope.GetReading().values.empty());
    EXPECT_NEAR(scope.GetReading().values[0].value, volts, volts * 0.01);

    // Copy Probe Data: a line a pass, time then the probe's voltage.
    QGuiApplication::clipboard()->setText(QString());
    WhenModal<CCopyDataDialog>([](CCopyDataDialog* d) { d->accept(); });
    ASSERT_TRUE(m_app->RouteCommand(kCopyProbeData));
    std::istringstream lines(QGuiApplication::clipboard()->text().toStdString());
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("Time (s)\tProbe 1 (V)", 0), 0u) << line;
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        std::istringstream fields(line);
        double t = 0.0, value = 0.0;
        fields >> t >> value;
        EXPECT_NEAR(value, volts, volts * 0.01) << line;
    }
    EXPECT_EQ(rows, kPasses);
    EXPECT_TRUE(m_messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Spots, ProbeDropOn,
                         testing::Values(DropCase{"Wire", Spot::kWire, false, true, CPoint(0, 0)},
                                         DropCase{"BesideAWire", Spot::kWire, false, true, CPoint(3, 0)},
                                         DropCase{"Pin", Spot::kPin, true, true, CPoint(0, 0)},
                                         DropCase{"Junction", Spot::kJunction, true, false, CPoint(0, 0)}),
                         [](const testing::TestParamInfo<DropCase>& info) { return info.param.name; });

TEST_F(ProbeDrop, DroppedOnNothingItSaysSo)
{
    BuildCircuit();
    const CPoint at(640, 160);
    auto* probe = dynamic_cast<CProbe*>(AddFromToolbar(kProbeLayout, kAddProbe, Client(at)));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetProbedPart(), nullptr);
    // The string's status bar form, then after a line break its short form
    // for the bubble.
    const CString said = LoadResString(kStrProbeOnNothing);
    const auto nl = said.find('\n');
    ASSERT_NE(nl, CString::npos);
    const CString status = said.substr(0, nl), shortForm = said.substr(nl + 1);
    // The status bar says so at once, and still after the pointer has
    // rested and the bubble has come up.
    EXPECT_EQ(ToWindows1252(Status()), status);
    // The pointer passes over the part toolbar's probe button, whose tip
    // the status bar shows, and comes back: the message returns.
    QWidget* button = PartButton(kProbeLayout, kAddProbe);
    ASSERT_NE(button, nullptr);
    QStatusTipEvent tip(button->statusTip());
    QCoreApplication::sendEvent(button, &tip);
    ASSERT_NE(ToWindows1252(Status()), status);
    QStatusTipEvent gone{QString()};
    QCoreApplication::sendEvent(button, &gone);
    EXPECT_EQ(ToWindows1252(Status()), status) << "after a button's tip";
    QLabel* bubble = HoverAt(probe->GetRect().CenterPoint());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(ToWindows1252(bubble->text()), shortForm);
    EXPECT_EQ(ToWindows1252(Status()), status);
    // Run, it still measures nothing and says so.
    Design()->ResetRun(0);
    for (int i = 0; i < kPasses; ++i) Design()->RunSolverPass();
    bubble = HoverAt(probe->GetRect().CenterPoint() + CPoint(1, 1));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(ToWindows1252(bubble->text()), shortForm);
    EXPECT_TRUE(m_messages.shown.empty());
}
