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
#include <iterator>
#include <string>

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

// Selecting a part brings the property toolbar and letting it go takes it
// away; the canvas below grows or shrinks by the bar's height, and the
// design keeps its place on the screen meanwhile: a part that was not
// selected is drawn on the same pixels, before, during and after.
TEST_F(PropertyToolBarPlace, TheDesignKeepsItsPlaceOnScreen)
{
    CMainFrame* frame = m_app->GetMainFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QAction* below = frame->Action(kBelowMainToolBar);
    ASSERT_NE(below, nullptr);
    auto* chosen = Add<CPart>(kResistor);
    auto* other = Add<CPart>(kResistor);
    ASSERT_TRUE(chosen && other);
    other->Offset(0, 160);
    m_view->UpdateView();
    SaveForShots("two_resistors.zrn");
    const struct {
        bool belowMain;
        QSize window;
    } rows[] = {{true, {1280, 900}}, {false, {1280, 900}}, {true, {1024, 700}}};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& [belowMain, window] = rows[i];
        SCOPED_TRACE(std::string(belowMain ? "below the main toolbar, " : "in its place, ") +
                     std::to_string(window.width()) + "x" + std::to_string(window.height()));
        frame->resize(window);
        QCoreApplication::processEvents();
        if (below->isChecked() != belowMain) {
            below->trigger();
            frame->UpdateCommands();
        }
        const CPoint body = chosen->GetRect().CenterPoint();
        const CPoint empty = body + CPoint(300, 60);
        Click(empty);
        ASSERT_EQ(Bar()->Part(), nullptr);
        // Where the parts stand on the screen, and the other part's pixels.
        auto onScreen = [this](CPart* p) { return Port()->mapToGlobal(Client(p->GetRect().CenterPoint())); };
        const CRect r = other->GetRect();
        const QRect place(Port()->mapTo(frame, Client(r.TopLeft())), QSize(r.Width(), r.Height()));
        auto patch = [frame, place] { return frame->grab(place).toImage(); };
        const QPoint chosenAt = onScreen(chosen), otherAt = onScreen(other);
        const QImage otherLooks = patch();
        const int top = m_view->mapToGlobal(QPoint(0, 0)).y();

        Click(body);
        ASSERT_EQ(Bar()->Part(), chosen);
        EXPECT_TRUE(Bar()->isVisible());
        EXPECT_EQ(onScreen(chosen), chosenAt);
        EXPECT_EQ(onScreen(other), otherAt);
        EXPECT_EQ(patch(), otherLooks);
        if (belowMain) {
            EXPECT_GT(m_view->mapToGlobal(QPoint(0, 0)).y(), top) << "the canvas starts lower";
        }
        Shot(("design_in_place_" + std::to_string(i) + ".png").c_str());

        Click(empty);
        ASSERT_EQ(Bar()->Part(), nullptr);
        EXPECT_EQ(onScreen(chosen), chosenAt);
        EXPECT_EQ(onScreen(other), otherAt);
        EXPECT_EQ(patch(), otherLooks);
        EXPECT_EQ(m_view->mapToGlobal(QPoint(0, 0)).y(), top);
    }
}
