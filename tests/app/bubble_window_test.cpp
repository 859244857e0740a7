// The help bubble in the real main window (offscreen), as a pupil meets it:
// resting the pointer over a running design, its numbers follow the run at
// the design's own 20 ticks a second; a press where the bubble lies goes to
// what lies under it (a switch's lever); a key, a menu or a dialog ends it,
// so it never stands over the Print dialog; and Print and Print Preview
// stop the design while they are open.
#include "app/canvas/bubble_widget.h"
#include "app/document/sim_host.h"
#include "components/capacitor.h"
#include "components/spst.h"
#include "platform/text1252.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

constexpr int kPrint = 57607;
constexpr int kPrintPreview = 57609;

class BubbleWindow : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
    }
    template <class T>
    T* Find()
    {
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (auto* t = dynamic_cast<T*>(it.GetCurrent())) return t;
        return nullptr;
    }
    static CPart* Lever(CSPST* sw)
    {
        for (CPart* c = sw->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->IsKindOf("CToggle")) return c;
        return nullptr;
    }
    CBubbleWidget* Shown() const { return CBubbleWidget::SharedWidget(); }
    bool BubbleUp() const { return Shown() && Shown()->isVisible(); }
    // The pointer comes to rest at a point of the canvas, as the pupil's
    // hand rests it; the bubble comes up after its delay.
    bool RestAt(CPoint logical)
    {
        m_rest = logical;
        Design()->SetOptionBits(0x10000, true);
        QTest::mouseMove(Port(), Client(logical) - QPoint(3, 3));
        QTest::mouseMove(Port(), Client(logical));
        return QTest::qWaitFor([this] { return BubbleUp(); }, 10000);
    }
    // Ticks of the design's 20-a-second timer, as many as fit in ms, driven
    // here so that a slow machine runs the same ticks.
    void Ticks(int ms)
    {
        for (int n = 0; n < ms / 50; ++n) {
            m_view->SimulationHost().tick();
            QCoreApplication::processEvents();
        }
    }
    bool Running() { return m_view->SimulationHost().IsTimerRunning(); }
    // A design with a bubble up over its capacitor's pin, charging.
    void ChargingWithBubble()
    {
        ASSERT_NO_FATAL_FAILURE(OpenExample("Charging a capacitor.zrn"));
        m_app->GetMainFrame()->show();
        auto* sw = Find<CSPST>();
        auto* cap = Find<CCapacitor>();
        ASSERT_TRUE(sw && cap);
        CPart* lever = Lever(sw);
        ASSERT_NE(lever, nullptr);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(lever->GetRect().CenterPoint()));
        ASSERT_EQ(sw->m_wStateWord, 1) << "the switch closed";
        ASSERT_TRUE(Running()) << "the design steps on its timer";
        ASSERT_TRUE(RestAt(cap->GetRect().CenterPoint())) << "the bubble came up";
    }

    CPoint m_rest;
};

} // namespace

TEST_F(BubbleWindow, ABubbleOverARunningDesignFollowsItAtTwentyTicksASecond)
{
    ASSERT_NO_FATAL_FAILURE(ChargingWithBubble());
    ASSERT_LE(Design()->GetUpdateRate(), 20.01) << "the design steps on its timer, not in idle time";
    const QString first = Shown()->text();
    Ticks(2000);
    ASSERT_TRUE(BubbleUp());
    const QString later = Shown()->text();
    EXPECT_NE(later, first) << "the bubble kept the numbers of the moment the pointer came to rest";
    // What the bubble says now is what the design says now: the look under
    // the still pointer, made afresh, gives the same text.
    m_view->Controller().CheckHover(m_view->Controller().ToClient(m_rest));
    EXPECT_EQ(Shown()->text(), later);
    ScreenShot("bubble_running_20hz.png");
}

TEST_F(BubbleWindow, APressOnTheBubbleGoesToTheSwitchLeverUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("Charging a capacitor.zrn"));
    m_app->GetMainFrame()->show();
    auto* sw = Find<CSPST>();
    ASSERT_NE(sw, nullptr);
    CPart* lever = Lever(sw);
    ASSERT_NE(lever, nullptr);
    const CPoint target = lever->GetRect().CenterPoint();
    const QPoint onScreen = Port()->mapToGlobal(Client(target));
    // The pointer rests above the lever, where the bubble it brings comes
    // up below it over the lever.
    bool covered = false;
    for (int dy = 8; dy <= 80 && !covered; dy += 4) {
        const CPoint rest(target.x, target.y - dy);
        m_view->Controller().EndHover();
        // Only where a part has something to say does a bubble come.
        CPart* over = Design()->FindPartAt(rest, 288, 0, 0);
        if (!over || !over->HasInfo(rest.x, rest.y) || !RestAt(rest)) continue;
        covered = Shown()->frameGeometry().contains(onScreen);
    }
    ASSERT_TRUE(covered) << "no resting place brings a bubble over the lever";
    ScreenShot("bubble_over_lever.png");
    const WORD before = sw->m_wStateWord;
    // The press lands on the bubble's window, where the pupil clicks.
    QWindow* bubble = Shown()->windowHandle();
    ASSERT_NE(bubble, nullptr);
    const QPoint at = bubble->mapFromGlobal(onScreen);
    QTest::mouseClick(bubble, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_NE(sw->m_wStateWord, before) << "the press went to the bubble, not to the lever under it";
    EXPECT_FALSE(BubbleUp());
    EXPECT_EQ(m_view->Controller().GetFloating() ? m_view->Controller().GetFloating()->GetFirstPart() : nullptr,
              m_view->Controller().GetFloating() ? lever : nullptr)
        << "the release ended the press";
}

TEST_F(BubbleWindow, AKeyAMenuOrADialogEndsTheBubble)
{
    ASSERT_NO_FATAL_FAILURE(ChargingWithBubble());
    CMainFrame* frame = m_app->GetMainFrame();
    const CPoint rest = m_rest;
    const struct {
        const char* what;
        std::function<void()> act;
    } ways[] = {
        {"a key pressed away from the canvas (on the property toolbar)",
         [frame] { QTest::keyClick(frame->ControlBar(), Qt::Key_Shift); }},
        {"the Edit menu opened from the menu bar",
         [this, frame] {
             QMenuBar* bar = frame->menuBar();
             QAction* edit = nullptr;
             for (QAction* a : bar->actions())
                 if (a->text().remove(QLatin1Char('&')) == QLatin1String("Edit")) edit = a;
             ASSERT_NE(edit, nullptr);
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit).center());
             ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
             EXPECT_FALSE(BubbleUp()) << "the bubble stands over the open menu";
             // Ticks while the menu is open bring no bubble back over it.
             Ticks(500);
             EXPECT_FALSE(BubbleUp()) << "the bubble came back over the open menu";
             QApplication::activePopupWidget()->close();
         }},
        {"Ctrl+P, the Print dialog",
         [this] {
             bool seen = false;
             shelltest::WhenModal<QPrintDialog>([this, &seen](QPrintDialog* d) {
                 seen = true;
                 EXPECT_FALSE(BubbleUp()) << "the bubble stands over the Print dialog";
                 EXPECT_FALSE(Running()) << "the design runs behind the Print dialog";
                 d->reject();
             });
             QTest::keyClick(Port(), Qt::Key_P, Qt::ControlModifier);
             EXPECT_TRUE(seen) << "Ctrl+P opened no Print dialog";
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.what);
        if (!BubbleUp()) {
            m_view->Controller().EndHover();
            ASSERT_TRUE(RestAt(rest));
        }
        ASSERT_NO_FATAL_FAILURE(w.act());
        QCoreApplication::processEvents();
        EXPECT_FALSE(BubbleUp()) << "the bubble is still up";
        // The main window takes the activation back from a dialog.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Running(); }, 5000)) << "the design runs again";
    }
}

TEST_F(BubbleWindow, PrintAndPrintPreviewStopTheDesignWhileOpen)
{
    ASSERT_NO_FATAL_FAILURE(ChargingWithBubble());
    const struct {
        const char* what;
        int command;
        std::function<void(std::function<void(QWidget*)>)> whenOpen;
    } commands[] = {
        {"File/Print", kPrint,
         [](std::function<void(QWidget*)> check) {
             shelltest::WhenModal<QPrintDialog>([check](QPrintDialog* d) {
                 check(d);
                 d->reject();
             });
         }},
        {"File/Print Preview", kPrintPreview,
         [](std::function<void(QWidget*)> check) {
             shelltest::WhenModal<QPrintPreviewDialog>([check](QPrintPreviewDialog* d) {
                 // The preview has drawn its page (the design printed once).
                 QCoreApplication::processEvents();
                 check(d);
                 d->reject();
             });
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Running(); }, 5000));
        const int samples = Design()->GetSampleCount();
        bool seen = false;
        c.whenOpen([&](QWidget*) {
            seen = true;
            EXPECT_FALSE(Running()) << "the design runs while the dialog is open";
            // The timer's ticks, had it fired, would take no step.
            Ticks(500);
            EXPECT_EQ(Design()->GetSampleCount(), samples) << "the design stepped behind the dialog";
            EXPECT_FALSE(BubbleUp());
        });
        m_app->GetMainFrame()->Action(c.command)->trigger();
        EXPECT_TRUE(seen) << "no dialog opened";
        EXPECT_TRUE(QTest::qWaitFor([this] { return Running(); }, 5000)) << "the design runs again after the dialog";
    }
}
