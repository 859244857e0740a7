// The property toolbar in the real main window, as a pupil meets it: however
// a part is added (a plain click on its part-toolbar button, a drag off the
// button, the Add menu) its settings show; the toolbar's back arrow, Escape
// and a click on empty canvas put them away and bring back the main
// toolbar, for a part's settings and for the graph's (shown by a press in
// the graph), as Window/Back does.
#include "app/frame/tesk_frame.h"
#include "app/graph/graph_pane.h"
#include "model/circuit/circuit.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

constexpr int kPassiveBar = 221;
constexpr int kResistor = 32769;
constexpr int kBackArrow = 36076;
constexpr int kWindowBack = 34191;

class PropertyToolbarBack : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
    }
    CPart* Shown() const { return Bar()->Part(); }
    CControlToolBar* Bar() const { return m_app->GetMainFrame()->ControlBar(); }
    // The property toolbar holds nothing and is put away; the main toolbar
    // is in its place.
    bool MainToolbarBack() const
    {
        m_app->GetMainFrame()->UpdateCommands();
        QCoreApplication::processEvents();
        return !Shown() && Bar()->isHidden() && !m_app->GetMainFrame()->MainToolBar()->isHidden();
    }
    QToolButton* BarButton(int id) const
    {
        auto* action = Bar()->findChild<QAction*>(QStringLiteral("prop%1").arg(id));
        return action ? qobject_cast<QToolButton*>(Bar()->widgetForAction(action)) : nullptr;
    }
    // A resistor in the design, its settings shown by a click on it.
    CPart* ShowResistor()
    {
        CPart* r = AddFromToolbar(kPassiveBar, kResistor, QPoint(300, 200));
        if (!r) return nullptr;
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(r->GetRect().CenterPoint()));
        QCoreApplication::processEvents();
        return r;
    }
    // The graph pane of the window, its settings shown by a press in it.
    bool ShowGraphSettings()
    {
        CTeskFrame* window = nullptr;
        for (QWidget* w = m_view; w && !window; w = w->parentWidget()) window = qobject_cast<CTeskFrame*>(w);
        if (!window) return false;
        window->ShowGraph();
        QCoreApplication::processEvents();
        CScopeWidget* pane = window->GetGraphPane();
        if (!pane) return false;
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2, pane->height() / 2));
        QCoreApplication::processEvents();
        m_graph = pane;
        return Shown() == &pane->Scope().Settings();
    }
    // Empty canvas, well away from the parts.
    QPoint Empty() const { return QPoint(Port()->width() - 30, Port()->height() - 30); }

    // The parts the design holds, and the last of them.
    size_t Count() const
    {
        size_t n = 0;
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) ++n;
        return n;
    }
    CPart* Last() const
    {
        CPart* last = nullptr;
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) last = it.GetCurrent();
        return last;
    }

    CScopeWidget* m_graph = nullptr;
};


} // namespace

TEST_F(PropertyToolbarBack, APartAddedAnyWayShowsItsSettings)
{
    const struct {
        const char* way;
        std::function<CPart*()> add;
    } ways[] = {
        {"a plain click on its part-toolbar button",
         [this]() -> CPart* {
             QWidget* button = PartButton(kPassiveBar, kResistor);
             if (!button) return nullptr;
             const size_t before = Count();
             QTest::mouseClick(button, Qt::LeftButton);
             QCoreApplication::processEvents();
             return Count() == before + 1 ? Last() : nullptr;
         }},
        {"a drag off its part-toolbar button",
         [this] { return AddFromToolbar(kPassiveBar, kResistor, QPoint(300, 300)); }},
        {"the Add menu",
         [this]() -> CPart* {
             if (!m_app->RouteCommand(kResistor)) return nullptr;
             CCircuit* floating = m_view->Controller().GetFloating();
             CPart* part = floating ? floating->GetFirstPart() : nullptr;
             QTest::mouseMove(Port(), QPoint(460, 150));
             QTest::mouseMove(Port(), QPoint(500, 200));
             QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(500, 200));
             return part;
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Empty());
        ASSERT_EQ(Shown(), nullptr);
        CPart* part = w.add();
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(Design()->HoldsTopLevel(part)) << "the part stands in the design";
        EXPECT_EQ(Shown(), part) << "its settings do not show";
        EXPECT_FALSE(Bar()->isHidden());
    }
}

TEST_F(PropertyToolbarBack, TheBackArrowEscapeAndEmptyCanvasPutTheSettingsAway)
{
    const struct {
        const char* name;
        std::function<void()> act;
    } ways[] = {
        {"the property toolbar's back arrow",
         [this] {
             QToolButton* back = BarButton(kBackArrow);
             ASSERT_NE(back, nullptr);
             ASSERT_TRUE(back->isEnabled());
             QTest::mouseClick(back, Qt::LeftButton);
         }},
        {"Escape",
         [] {
             ASSERT_NE(QApplication::focusWidget(), nullptr);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"a click on empty canvas", [this] { QTest::mouseClick(Port(), Qt::LeftButton, {}, Empty()); }},
        {"Window/Back",
         [this] {
             m_app->GetMainFrame()->UpdateCommands();
             QAction* a = m_app->GetMainFrame()->Action(kWindowBack);
             ASSERT_NE(a, nullptr);
             a->trigger();
         }},
    };
    CPart* resistor = ShowResistor();
    ASSERT_NE(resistor, nullptr);
    for (const auto& w : ways) {
        for (bool graph : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (graph ? ", the graph's settings" : ", a part's settings"));
            if (graph) {
                ASSERT_TRUE(ShowGraphSettings());
            } else {
                QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(resistor->GetRect().CenterPoint()));
                QCoreApplication::processEvents();
                ASSERT_EQ(Shown(), resistor);
                // The keys go where the pupil last clicked.
                m_view->setFocus();
            }
            ASSERT_FALSE(MainToolbarBack());
            ASSERT_NO_FATAL_FAILURE(w.act());
            QCoreApplication::processEvents();
            EXPECT_TRUE(MainToolbarBack());
            EXPECT_FALSE(resistor->IsSelected());
            ASSERT_TRUE(Design()->HoldsTopLevel(resistor)) << "nothing was deleted";
        }
    }
}
