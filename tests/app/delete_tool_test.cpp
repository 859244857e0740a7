// The delete tool and refused wires in the real main window, driven with
// the mouse and the keyboard.  Edit/Delete with nothing selected arms the
// tool: the status bar says what it does, and Escape, a right-click or a
// click on empty canvas put it away without deleting anything.  A click on
// a wire selects it (it is framed) and Delete deletes it.  A new wire whose
// route would run along another wire shows the forbidden cursor and the
// reason while it is dragged, and makes nothing.
#include "canvas_window_fixture.h"

#include "model/components/wire.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QStatusBar>

#include <algorithm>

namespace {

constexpr int kResistor = 32769;
constexpr int kDelete = 35007;
constexpr unsigned kStrDeleteMode = 62251;
constexpr unsigned kStrRouteRefused = 62252;

class DeleteTool : public CanvasWindowTest {
protected:
    bool Holds(CPart* part) const
    {
        for (CPart* g = Design()->GetFirstChild(); g; g = g->GetNextSibling())
            for (CPart* p = g->GetFirstChild(); p; p = p->GetNextSibling())
                if (p == part) return true;
        return false;
    }
    QString Status() const { return m_app->GetMainFrame()->statusBar()->currentMessage(); }
    static QString Text(unsigned id)
    {
        const CString s = LoadResString(id);
        return FromWindows1252(s.substr(0, s.find('\n')));
    }
    void PressDelete()
    {
        m_app->GetMainFrame()->UpdateCommands();
        QAction* del = m_app->GetMainFrame()->Action(kDelete);
        ASSERT_NE(del, nullptr);
        del->trigger();
    }
    int Mode() { return m_view->Controller().GetEditMode(); }
    // The pointer moved over the canvas with no button down.
    void Hover(QPoint at) { SendMouse(Port(), QEvent::MouseMove, at, Qt::NoButton); }
    // A free point of the canvas, far from the parts.
    QPoint Empty() const { return Client(CPoint(900, 600)); }
    // The wire joined at a pin's outer end.
    CWire* WireAt(CPoint end) const
    {
        CPart* g = Design()->GetGroup(GROUP_WIRES);
        for (CPart* p = g ? g->GetFirstChild() : nullptr; p; p = p->GetNextSibling())
            if (auto* w = dynamic_cast<CWire*>(p); w && w->IsWire() && w->EndAt(end) >= 0) return w;
        return nullptr;
    }
};

TEST_F(DeleteTool, SaysWhatItDoesAndEscapeRightClickOrEmptyClickPutItAway)
{
    m_app->GetMainFrame()->show();
    CComponent* r = Add(kResistor);
    ASSERT_NE(r, nullptr);
    const QPoint onPart = Client(r->GetRect().CenterPoint());
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Empty());

    // Each way out leaves the resistor where it is, and the next click on
    // it selects it instead of deleting it.
    const struct {
        const char* way;
        int kind; // 0 Escape, 1 right-click, 2 click on empty canvas
    } ways[] = {{"Escape", 0}, {"right-click", 1}, {"click on empty canvas", 2}};
    for (const auto& w : ways) {
        PressDelete();
        ASSERT_EQ(Mode(), 1) << w.way;
        EXPECT_EQ(Status(), Text(kStrDeleteMode)) << w.way;
        switch (w.kind) {
        case 0: QTest::keyClick(m_view, Qt::Key_Escape); break;
        case 1: QTest::mouseClick(Port(), Qt::RightButton, {}, Empty()); break;
        default:
            Hover(Empty());
            QTest::mouseClick(Port(), Qt::LeftButton, {}, Empty());
            break;
        }
        EXPECT_EQ(Mode(), 0) << w.way;
        EXPECT_NE(Status(), Text(kStrDeleteMode)) << w.way;
        Hover(onPart);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, onPart);
        ASSERT_TRUE(Holds(r)) << w.way;
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Empty());
    }

    // Armed, a click on the part deletes it.
    PressDelete();
    ASSERT_EQ(Mode(), 1);
    Hover(onPart);
    EXPECT_EQ(Mode(), 2) << "the part under the pointer is held, to be deleted";
    QTest::mouseClick(Port(), Qt::LeftButton, {}, onPart);
    EXPECT_FALSE(Holds(r));
    EXPECT_EQ(Mode(), 0);
}

TEST_F(DeleteTool, AClickedWireIsFramedAndDeleted)
{
    m_app->GetMainFrame()->show();
    CComponent* a = Add(kResistor);
    CComponent* b = Add(kResistor);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Drag(End(a, 1), End(b, 0));
    // The leg that ends on the second resistor (the first leg runs up
    // through the first resistor's body, where a press is the part's).
    CWire* w = WireAt(End(b, 0));
    ASSERT_NE(w, nullptr);
    const CPoint p = w->GetEndA(), q = w->GetEndB();
    ASSERT_GE(std::max(std::abs(q.x - p.x), std::abs(q.y - p.y)), 16) << "room to click beside its ends";
    const CPoint middle((p.x + q.x) / 2, (p.y + q.y) / 2);
    const int wires = WireCount(Design());

    QImage before = m_view->RenderDesign();
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(middle));
    EXPECT_TRUE(w->IsSelected());
    EXPECT_EQ(WireCount(Design()), wires) << "a click draws no wire";
    // The frame: the pixels two beside the line, along its middle, turn
    // dark where they were white.
    const QImage after = m_view->RenderDesign();
    const bool horizontal = p.y == q.y;
    auto dark = [&](const QImage& shot) {
        int n = 0;
        const int from = (horizontal ? std::min(p.x, q.x) : std::min(p.y, q.y)) + 6;
        const int to = (horizontal ? std::max(p.x, q.x) : std::max(p.y, q.y)) - 6;
        for (int t = from; t <= to; ++t) {
            const QPoint at = horizontal ? QPoint(t, p.y - 2) : QPoint(p.x - 2, t);
            n += shot.pixelColor(at).lightness() < 128;
        }
        return n;
    };
    EXPECT_GT(dark(after), dark(before) + 4) << "the selected wire is framed";

    PressDelete();
    EXPECT_EQ(Mode(), 0) << "the selected wire is deleted, no tool is armed";
    EXPECT_EQ(WireCount(Design()), wires - 1);
}

TEST_F(DeleteTool, ARefusedRouteShowsTheForbiddenCursorAndSaysWhy)
{
    m_app->GetMainFrame()->show();
    CComponent* a = Add(kResistor);
    CComponent* b = Add(kResistor);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Drag(End(a, 1), End(b, 0));
    // The leg that ends on the second resistor (the first leg runs up
    // through the first resistor's body, where a press is the part's).
    CWire* w = WireAt(End(b, 0));
    ASSERT_NE(w, nullptr);
    const CPoint pin = End(a, 1);
    const CPoint far = w->GetEndA() == pin ? w->GetEndB() : w->GetEndA();
    const int wires = WireCount(Design());

    // From the pin along the wire it already has: refused.
    QTest::mousePress(Port(), Qt::LeftButton, {}, Client(pin));
    QTest::mouseMove(Port(), Client(far));
    ASSERT_TRUE(m_view->Controller().IsRouting());
    EXPECT_TRUE(m_view->Controller().IsRouteRefused());
    EXPECT_EQ(Port()->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(Status(), Text(kStrRouteRefused));
    // Away from it (straight down from the pin, clear of everything) the
    // route is good again.
    const CPoint clear(pin.x, pin.y + 96);
    QTest::mouseMove(Port(), Client(clear));
    EXPECT_FALSE(m_view->Controller().IsRouteRefused());
    EXPECT_NE(Port()->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_NE(Status(), Text(kStrRouteRefused));
    // Back over the wire and released there: nothing is made, and the
    // reason stays on the status bar.
    QTest::mouseMove(Port(), Client(far));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, Client(far));
    EXPECT_FALSE(m_view->Controller().IsRouting());
    EXPECT_EQ(WireCount(Design()), wires);
    EXPECT_EQ(Status(), Text(kStrRouteRefused));
    EXPECT_NE(Port()->cursor().shape(), Qt::ForbiddenCursor);
}

} // namespace
