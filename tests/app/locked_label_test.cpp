// A label clicked in a locked design shows no resize frame: in the example
// activity a pupil clicks the answer box to type and sees the box, not the
// eight handles of a part to size.  Unlocked, the teacher's click on the
// same label shows them.  Checked on the pixels the canvas paints.
#include "app/examples/example_activities.h"
#include "model/display/part_resize.h"
#include "model/text/textlabel.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QTest>

namespace {

class LockedLabel : public CanvasWindowTest {
protected:
    bool Run(int id)
    {
        CMainFrame* frame = m_app->GetMainFrame();
        frame->UpdateCommands();
        QAction* a = frame->Action(id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        QCoreApplication::processEvents();
        return true;
    }
    // Dark pixels the canvas shows inside the rectangles where the frame's
    // handles stand (white squares outlined in black, or black squares),
    // leaving out the label's own border one pixel around it.
    int DarkPixelsOnHandles(CPartResize* frame, const char* shot)
    {
        m_view->viewport()->repaint();
        const QImage shown = m_view->viewport()->grab().toImage();
        shown.save(QStringLiteral(WB_BUILD_DIR "/") + QLatin1String(shot));
        CRect border = frame->m_framed->GetRect();
        border.InflateRect(1, 1, 1, 1);
        int n = 0;
        for (int code : {RH_TOP, RH_RIGHT, RH_BOTTOM, RH_LEFT, RH_TOPLEFT, RH_TOPRIGHT, RH_BOTTOMRIGHT,
                         RH_BOTTOMLEFT}) {
            const CRect h = frame->HandleRect(code);
            for (int y = h.top; y < h.bottom; ++y)
                for (int x = h.left; x < h.right; ++x) {
                    if (x >= border.left && x < border.right && y >= border.top && y < border.bottom) continue;
                    const QPoint at = Client(CPoint(x, y));
                    if (shown.rect().contains(at) && qGray(shown.pixel(at)) < 96) ++n;
                }
        }
        return n;
    }
};

} // namespace

TEST_F(LockedLabel, AClickedLabelShowsHandlesOnlyWhenTheDesignIsUnlocked)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("An LED and its resistor.zrn"));
    m_app->GetMainFrame()->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Design()->IsLocked());
    CTextLabel* box = nullptr;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
        if (auto* l = dynamic_cast<CTextLabel*>(it.GetCurrent()); l && (l->flags & TF_QUESTION)) box = l;
    ASSERT_NE(box, nullptr);
    auto* frame = dynamic_cast<CPartResize*>(box->GetResizeFrame());
    ASSERT_NE(frame, nullptr);

    const struct {
        const char* who;
        int command;  // Unlock File, or none
        bool locked;
        const char* shot;
    } cases[] = {
        {"a pupil, on the locked page", 0, true, "answer_box_locked.png"},
        {"the teacher, after Unlock File", 34208, false, "answer_box_unlocked.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        if (c.command) {
            ASSERT_TRUE(Run(c.command));
        }
        ASSERT_EQ(Design()->IsLocked(), c.locked);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(Port()->width() - 20, Port()->height() - 20));
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(box->GetRect().CenterPoint()));
        ASSERT_TRUE(box->IsSelected()) << "the click took the label";
        const int dark = DarkPixelsOnHandles(frame, c.shot);
        if (c.locked)
            EXPECT_EQ(dark, 0) << "handles painted around the answer box";
        else
            EXPECT_GT(dark, 8 * 4) << "the teacher sees the eight handles";
    }
    EXPECT_TRUE(m_messages.shown.empty());
}
