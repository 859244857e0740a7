// Where the property toolbar stands in the real main window: in the main
// toolbar's place while a part is selected, or in a row of its own below
// the main toolbar with Options/Control Toolbar Below Main Toolbar; hidden
// while no part is selected.
#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QTest>

#include <cstdlib>

namespace {

constexpr int kResistor = 32769;
constexpr int kBelowMainToolBar = 34182;

class PropertyToolBarPlace : public CanvasWindowTest {
protected:
    // A click on the part selects it; a click on empty canvas lets it go.
    void Click(CPoint logical)
    {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(logical));
        QCoreApplication::processEvents();
        m_app->GetMainFrame()->UpdateCommands();
        QCoreApplication::processEvents();
    }
    // With WB_SHOTS_DIR set, the main window into a picture there.
    void Shot(const char* name)
    {
        const char* shots = std::getenv("WB_SHOTS_DIR");
        if (!shots) return;
        m_app->GetMainFrame()->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name)));
    }
};

} // namespace

TEST_F(PropertyToolBarPlace, ItTakesTheMainToolBarsPlaceUnlessAskedToStandBelow)
{
    CMainFrame* frame = m_app->GetMainFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    int extra = 0;
    auto* part = dynamic_cast<CPart*>(PartCatalogue::Get().CreateById(kResistor, nullptr, &extra));
    ASSERT_TRUE(part && m_view->Controller().AddPartAtOnce(part, extra));
    const CPoint body = part->GetRect().CenterPoint();
    const CPoint empty = body + CPoint(300, 200);
    Click(empty);
    QToolBar* main = frame->MainToolBar();
    CControlToolBar* bar = Bar();
    ASSERT_EQ(bar->Part(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(bar->isVisible()) << "an empty property toolbar is not shown";
    const int mainRow = main->geometry().top();

    // Selected: the property toolbar stands where the main toolbar stood.
    Click(body);
    ASSERT_EQ(bar->Part(), part);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().top(), mainRow);
    Shot("property_toolbar_in_place.png");

    // Below the main toolbar: both show, the property toolbar a row lower.
    QAction* below = frame->Action(kBelowMainToolBar);
    ASSERT_NE(below, nullptr);
    ASSERT_TRUE(below->isEnabled());
    below->trigger();
    frame->UpdateCommands();
    QCoreApplication::processEvents();
    EXPECT_TRUE(below->isChecked());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(main->geometry().top(), mainRow);
    EXPECT_GE(bar->geometry().top(), main->geometry().bottom());
    Shot("property_toolbar_below.png");

    // Nothing selected: the main toolbar alone.
    Click(empty);
    EXPECT_EQ(bar->Part(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(bar->isVisible());

    // The option off again: the next selection takes the main toolbar's
    // place once more.
    below->trigger();
    Click(body);
    ASSERT_EQ(bar->Part(), part);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(bar->geometry().top(), mainRow);
}
