// The frame's update pass after input on the real window: input that can
// change a command (a click, a key, a shortcut) updates the commands at
// once; a pointer moving over the canvas or a modifier key let go changes
// none by itself, so the pass runs at most once a display frame for them.
#include "canvas_window_fixture.h"

#include "app/document/clipboard.h"
#include "components/resistor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStatusBar>

#include <functional>

namespace {

class CommandUpdates : public CanvasWindowTest {
protected:
    CMainFrame& Frame() { return *m_app->GetMainFrame(); }
    QWidget* Port() { return m_view->viewport(); }
    // Lets the idle step that the input kicked run.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CommandUpdates, MovesAndModifierReleasesWaitForTheFrameClicksAndKeysDoNot)
{
    Frame().show();
    Settle();
    // A frame far longer than the test: nothing it owes runs by itself.
    Frame().SetCommandFrameMs(600000);
    Frame().UpdateCommands();
    const long start = Frame().CommandUpdates();

    struct Step {
        const char* what;
        std::function<void()> input;
        long updates;
    };
    const Step steps[] = {
        {"pointer moves over the canvas",
         [this] {
             for (int i = 0; i < 10; ++i) QTest::mouseMove(Port(), QPoint(100 + 7 * i, 120 + 3 * i));
         },
         0},
        {"a Shift key let go", [this] { QTest::keyRelease(Port(), Qt::Key_Shift); }, 0},
        {"a Control key let go", [this] { QTest::keyRelease(Port(), Qt::Key_Control); }, 0},
        {"a letter key let go", [this] { QTest::keyRelease(Port(), Qt::Key_A); }, 1},
        {"a click on the canvas", [this] { QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(600, 500)); }, 1},
    };
    long expected = start;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.input();
        Settle();
        expected += s.updates;
        EXPECT_EQ(Frame().CommandUpdates(), expected);
    }

    // What a move owes arrives by the frame's end.
    Frame().SetCommandFrameMs(30);
    Frame().UpdateCommands();
    const long before = Frame().CommandUpdates();
    QTest::mouseMove(Port(), QPoint(300, 300));
    Settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Frame().CommandUpdates() > before; }));
    // A frame after the last pass a move updates at once.
    Frame().SetCommandFrameMs(0);
    const long now = Frame().CommandUpdates();
    QTest::mouseMove(Port(), QPoint(310, 310));
    Settle();
    EXPECT_EQ(Frame().CommandUpdates(), now + 1);
}

TEST_F(CommandUpdates, AMoveOwingAPassShowsAStateThePassesChanged)
{
    // A state changed without a command (here the design locked in place)
    // reaches the menus through the pass a pointer move owes.
    Frame().show();
    Settle();
    Frame().SetCommandFrameMs(30);
    QAction* del = Frame().Action(35007);
    ASSERT_NE(del, nullptr);
    Frame().UpdateCommands();
    ASSERT_TRUE(del->isEnabled()) << "an open unlocked design";
    Design()->SetOptionBits(0x4000, true);
    QTest::mouseMove(Port(), QPoint(200, 200));
    Settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !del->isEnabled(); }));
    Design()->SetOptionBits(0x4000, false);
}

TEST_F(CommandUpdates, HoverOverEmptySpotsLeavesTheIdlePromptAlone)
{
    // The bubble hidden over an empty spot asks for the idle prompt; a
    // status bar that shows it already is not cleared and shown again.
    Frame().show();
    Settle();
    Design()->SetOptionBits(0x10000, true);
    QStatusBar* bar = Frame().statusBar();
    const QString idle = bar->currentMessage();
    ASSERT_FALSE(idle.isEmpty());
    int changes = 0;
    QObject::connect(bar, &QStatusBar::messageChanged, [&changes] { ++changes; });
    for (int i = 0; i < 10; ++i) m_view->Controller().CheckHover(CPoint(300 + 9 * i, 300 + 5 * i));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(bar->currentMessage(), idle);
    // Another message is still cleared back to the idle prompt.
    bar->showMessage(QStringLiteral("Resistor"));
    changes = 0;
    m_view->Controller().CheckHover(CPoint(500, 400));
    EXPECT_EQ(bar->currentMessage(), idle);
    EXPECT_GE(changes, 1);
}

TEST_F(CommandUpdates, PastesStateIsAskedOfTheClipboardOnlyAfterItChanged)
{
    Frame().show();
    Settle();
    QAction* paste = Frame().Action(36006);
    ASSERT_NE(paste, nullptr);
    QClipboard* clipboard = QGuiApplication::clipboard();
    CClipboardDesignWatch& watch = m_app->ClipboardWatch();

    clipboard->setText(QStringLiteral("not a design"));
    Frame().UpdateCommands();
    EXPECT_FALSE(paste->isEnabled());
    const int queries = watch.Queries();
    for (int i = 0; i < 10; ++i) Frame().UpdateCommands();
    EXPECT_EQ(watch.Queries(), queries) << "no change: the kept answer";

    CCircuit copied;
    auto* r = new CResistor;
    r->Initialise();
    copied.AddChild(r);
    ASSERT_TRUE(PutDesignOnClipboard(&copied, QImage()));
    Frame().UpdateCommands();
    EXPECT_TRUE(paste->isEnabled()) << "a design came";
    EXPECT_EQ(watch.Queries(), queries + 1);
    Frame().UpdateCommands();
    EXPECT_EQ(watch.Queries(), queries + 1);

    clipboard->clear();
    Frame().UpdateCommands();
    EXPECT_FALSE(paste->isEnabled()) << "the clipboard was emptied";
}
