// The loudspeaker's sound on the graph of a real design window: a signal
// generator drives a loudspeaker, both added from the sound toolbar and
// wired with the mouse.  The sound is drawn as the run records it and after
// Record Sound has finished; a press on it reads the time the axis shows;
// selecting a stretch of it puts Play Sound on screen, and it plays; and the unit
// beside the graph's Max and Min follows the quantity chosen in the list.
#include "app/frame/tesk_frame.h"
#include "app/graph/graph_pane.h"
#include "app/dialogs/view_dialogs.h"

#include "canvas_window_fixture.h"
#include "graph_fixture.h"

#include "measure/loudspeaker.h"
#include "measure/probe.h"
#include "measure/sound_system.h"
#include "model/components/wire.h"
#include "model/designfile/scope_settings.h"
#include "platform/text1252.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <cmath>

namespace {

constexpr int kSoundBar = 149;
constexpr int kSignalGenerator = 32839;
constexpr int kLoudspeaker = 33505;
constexpr int kRecordSound = 36011;
constexpr int kPlaySound = 36014;
constexpr int kQuantityList = 36081;
constexpr int kUnitLabel = 36057;
constexpr int kMeasurementUnits = 36008;

class GraphSound : public CanvasWindowTest {
protected:
    // Generator and loudspeaker side by side, pin to pin.
    void BuildSpeaker()
    {
        auto* generator = dynamic_cast<CComponent*>(AddFromToolbar(kSoundBar, kSignalGenerator, QPoint(200, 200)));
        m_speaker = dynamic_cast<CLoudSpeaker*>(AddFromToolbar(kSoundBar, kLoudspeaker, QPoint(420, 200)));
        ASSERT_NE(generator, nullptr);
        ASSERT_NE(m_speaker, nullptr);
        for (int pin : {0, 1}) {
            Drag(End(generator, pin), End(m_speaker, pin));
            ASSERT_TRUE(m_speaker->GetTerminal(pin)->IsJoined()) << pin;
        }
        // The test runs the passes (no timer runs any of its own).
        Design()->SetOptionBits(OPT_SIMULATE, false);
    }

    // The window's graph pane, open, at a time per division.
    CScopeWidget* OpenPane(double perDivision, int code)
    {
        CScopeWidget* pane = graphtest::OpenGraphPane(m_view, perDivision, code);
        if (!pane || !QTest::qWaitFor([pane] { return pane->isVisible() && pane->height() >= 120; })) return nullptr;
        pane->Scope().Relayout();
        return pane;
    }

    void Run(int passes)
    {
        for (int i = 0; i < passes; ++i) Design()->RunSolverPass();
    }

    // Black pixels inside a graph (its frame, axis and zero line left out):
    // the sound's trace.
    static int TracePixels(CScopeWidget* pane, const char* name)
    {
        QImage shot = pane->grab().toImage();
        shot.save(QStringLiteral(WB_BUILD_DIR "/") + QLatin1String(name));
        const CRect g = pane->Scope().GetGraphRect(0);
        int n = 0;
        for (int y = g.top + 1; y < g.bottom; ++y)
            for (int x = g.left + 2; x < g.right; ++x) n += shot.pixelColor(x, y) == QColor(Qt::black);
        return n;
    }

    CLoudSpeaker* m_speaker = nullptr;
};

TEST_F(GraphSound, TheSoundIsDrawnWhileRunningAndAfterRecording)
{
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    BuildSpeaker();
    CScopeWidget* pane = OpenPane(1.0, 3); // 1 ms a division
    ASSERT_NE(pane, nullptr);
    CScope& graph = pane->Scope();
    Design()->ResetRun(0);
    Design()->SetUpdateRate(Design()->RequestedUpdateRate());
    ASSERT_DOUBLE_EQ(Design()->GetUpdateRate(), 11025.0);
    Run(200);
    ASSERT_EQ(m_speaker->Sample().Length(), 200);
    ASSERT_EQ(graph.TracesOf(0).size(), 1u);
    EXPECT_EQ(graph.TracesOf(0)[0].channel, 4);
    // 40 / 11.025 pixels a sample: 200 samples span 725 pixels.
    EXPECT_GT(TracePixels(pane, "graph_sound_running.png"), 200);
    m_app->GetMainFrame()->grab().save(QStringLiteral(WB_BUILD_DIR "/graph_sound_running_window.png"));

    // Record Sound: the run stops when the sample is full (500 frames here)
    // and the recorded sound stays on the graph, at 10 ms a division.
    Design()->m_nSampleLimit = 500;
    Design()->ResetRun(0);
    Design()->SetUpdateRate(Design()->RequestedUpdateRate());
    m_app->GetMainFrame()->Action(kRecordSound)->trigger();
    ASSERT_TRUE(Design()->m_bSoundPlaying);
    for (int i = 0; i < 2000 && !Design()->IsPaused(); ++i) Design()->RunSolverPass();
    ASSERT_TRUE(Design()->IsPaused()) << "Recording finished";
    EXPECT_EQ(m_speaker->Sample().Length(), 500);
    graph.Settings().timePerDivision.SetValue(10.0, 3);
    graph.Relayout();
    QCoreApplication::processEvents();
    EXPECT_GT(TracePixels(pane, "graph_sound_recorded.png"), 100);

    // Home shows the recording from its start (the run scrolled it); a
    // press three divisions in reads 30 ms, as the axis says (within the
    // samples a pixel spans: 11025 / 4000 of them).
    QTest::keyClick(pane, Qt::Key_Home);
    const CRect g = graph.GetGraphRect(0);
    const int x = g.left + 3 * CScope::kPixelsPerXDivision;
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(x, g.top + 10));
    ASSERT_TRUE(graph.GetReading().valid);
    EXPECT_NEAR(graph.GetReading().time, 0.030, 0.00025);
    EXPECT_EQ(std::string(graph.GetReading().timeText.c_str()).rfind("t = 30", 0), 0u)
        << graph.GetReading().timeText;
    m_app->GetMainFrame()->grab().save(QStringLiteral(WB_BUILD_DIR "/graph_sound_reading_window.png"));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(x, g.top + 10));
    EXPECT_EQ(messages.shown.size(), 1u) << "Recording finished";
}

TEST_F(GraphSound, SelectingRecordedSoundPutsPlaySoundOnScreen)
{
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CMainFrame* frame = m_app->GetMainFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    BuildSpeaker();
    CScopeWidget* pane = OpenPane(1.0, 3);
    ASSERT_NE(pane, nullptr);
    Design()->ResetRun(0);
    Design()->SetUpdateRate(Design()->RequestedUpdateRate());
    Run(200);
    SaveForShots("graph_sound.zrn");
    frame->SwitchToolBar(479, 0, true);
    QAction* play = frame->Action(kPlaySound);
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(frame->MainToolBar()->widgetForAction(play), nullptr);

    // A drag across the recorded sound, as a hand makes it.  The design
    // above stays where it stands on the screen.
    const QPoint speakerAt = Port()->mapToGlobal(Client(m_speaker->GetRect().CenterPoint()));
    const CRect g = pane->Scope().GetGraphRect(0);
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(g.left + 40, g.top + 10));
    QTest::mouseMove(pane, QPoint(g.left + 120, g.top + 10));
    QTest::mouseMove(pane, QPoint(g.left + 200, g.top + 10));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(g.left + 200, g.top + 10));
    QCoreApplication::processEvents();
    int first = 0, last = 0;
    ASSERT_TRUE(pane->Scope().GetSoundSelection(&first, &last));
    EXPECT_LT(first, last);
    frame->grab().save(QStringLiteral(WB_BUILD_DIR "/graph_sound_selected_window.png"));
    EXPECT_EQ(Port()->mapToGlobal(Client(m_speaker->GetRect().CenterPoint())), speakerAt);

    // Play Sound is a button the pupil sees: shown, inside the window, and
    // the widget under its middle is the button itself (no bar over it).
    QWidget* button = frame->MainToolBar()->widgetForAction(play);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    const QRect onWindow(button->mapTo(frame, QPoint(0, 0)), button->size());
    EXPECT_TRUE(frame->rect().contains(onWindow)) << onWindow.x() << "," << onWindow.y();
    EXPECT_EQ(frame->childAt(onWindow.center()), button);
    EXPECT_TRUE(button->isEnabled());

    // Pressed, it plays the selection, looping, through the sound output.
    ASSERT_FALSE(m_app->Sound().IsSoundQueued());
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_app->Sound().IsSoundLooping());
    CRect band;
    EXPECT_TRUE(pane->Scope().GetPlayedBand(0, &band));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(GraphSound, TheUnitFollowsTheChosenQuantity)
{
    CScopeWidget* pane = OpenPane(1.0, 3);
    ASSERT_NE(pane, nullptr);
    const CRect g = pane->Scope().GetGraphRect(0);
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(g.left + 40, g.top + 10));
    QCoreApplication::processEvents();
    auto* list = Bar()->findChild<QComboBox*>(QStringLiteral("prop%1").arg(kQuantityList));
    auto* unit = Bar()->findChild<QLabel*>(QStringLiteral("prop%1").arg(kUnitLabel));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text(), QStringLiteral("V"));
    const struct {
        const char* quantity;
        DWORD bit;
    } choices[] = {{"Angular Velocity", 64}, {"Current", 2}, {"Voltage", 1}};
    for (const auto& c : choices) {
        const int index = list->findText(QString::fromLatin1(c.quantity));
        ASSERT_GE(index, 0) << c.quantity;
        list->setCurrentIndex(index);
        emit list->activated(index);
        EXPECT_EQ(pane->Scope().Settings().GetQuantityBit(0), c.bit) << c.quantity;
        // What a fresh press on the graph shows, at once.
        const QString shown = unit->text();
        if (c.bit != 1) {
            EXPECT_NE(shown, QStringLiteral("V")) << c.quantity;
        }
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(g.left + 40, g.top + 10));
        QCoreApplication::processEvents();
        unit = Bar()->findChild<QLabel*>(QStringLiteral("prop%1").arg(kUnitLabel));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(shown, unit->text()) << c.quantity;
        list = Bar()->findChild<QComboBox*>(QStringLiteral("prop%1").arg(kQuantityList));
        ASSERT_NE(list, nullptr);
    }
    EXPECT_EQ(unit->text(), QStringLiteral("V"));
}

// The unit beside Max and Min is the one the graph's numbers are in: the
// design's choice of degrees or radians for angles and of rpm or rad/s for
// angular velocity (Options/Measurement Units), as soon as it is made.
TEST_F(GraphSound, TheUnitFollowsTheDesignsUnits)
{
    CMainFrame* frame = m_app->GetMainFrame();
    CScopeWidget* pane = OpenPane(1.0, 3);
    ASSERT_NE(pane, nullptr);
    const CRect g = pane->Scope().GetGraphRect(0);
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(g.left + 40, g.top + 10));
    QCoreApplication::processEvents();
    const struct {
        const char* quantity;
        const char* angle; // the radio button pressed in the dialog
        const char* speed;
        const char* unit;
    } cases[] = {
        {"Angular Velocity", "ctl215", "ctl218", "rad/s"},
        {"Angular Velocity", "ctl215", "ctl217", "rpm"},
        {"Angle", "ctl216", "ctl217", "rad"},
        {"Angle", "ctl215", "ctl217", "deg"},
        {"Angular Acceleration", "ctl216", "ctl218", "rad/s\u00B2"},
        {"Voltage", "ctl216", "ctl218", "V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.angle + " " + c.speed);
        auto* list = Bar()->findChild<QComboBox*>(QStringLiteral("prop%1").arg(kQuantityList));
        ASSERT_NE(list, nullptr);
        const int index = list->findText(QString::fromLatin1(c.quantity));
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        emit list->activated(index);
        bool seen = false;
        shelltest::WhenModal<CMeasurementUnitsDialog>([&](CMeasurementUnitsDialog* d) {
            seen = true;
            for (const char* name : {c.angle, c.speed, "ctl1"}) {
                auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(name));
                ASSERT_NE(b, nullptr) << name;
                QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            }
        });
        frame->Action(kMeasurementUnits)->trigger();
        ASSERT_TRUE(seen);
        QCoreApplication::processEvents();
        auto* unit = Bar()->findChild<QLabel*>(QStringLiteral("prop%1").arg(kUnitLabel));
        ASSERT_NE(unit, nullptr);
        const QString expected = QString::fromUtf8(c.unit);
        EXPECT_EQ(unit->text().trimmed(), expected);
        // The caption over the graph says the same.
        EXPECT_TRUE(FromWindows1252(pane->Scope().GetCaption(0)).endsWith(expected + QLatin1Char(')')))
            << FromWindows1252(pane->Scope().GetCaption(0)).toStdString();
        // And so does the toolbar a fresh press on the graph brings.
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(g.left + 40, g.top + 10));
        QCoreApplication::processEvents();
        unit = Bar()->findChild<QLabel*>(QStringLiteral("prop%1").arg(kUnitLabel));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->text().trimmed(), expected);
    }
}

} // namespace
