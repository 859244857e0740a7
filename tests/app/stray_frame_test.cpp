// No frame stays where none belongs, in the real main window (offscreen),
// checked on the pixels the canvas paints: an answer picture clicked on a
// locked activity page shows no dashed frame once the pointer has left it,
// and a control used on a selected part (a switch's lever) keeps no frame
// of its own after the press.
#include "app/publish/picture.h"
#include "components/spst.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <string>
#include <vector>

namespace {

class StrayFrame : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
    }
    // The canvas as the window shows it now.
    QImage Canvas()
    {
        QCoreApplication::processEvents();
        m_view->viewport()->repaint();
        return m_view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The pixels of the band just outside a logical rectangle (where a
    // selection frame is drawn) that differ between two pictures of the
    // canvas.
    int BandChanges(const QImage& a, const QImage& b, const CRect& logical, int band = 4)
    {
        const QPoint tl = Client(logical.TopLeft()), br = Client(logical.BottomRight());
        int n = 0;
        for (int y = tl.y() - band; y < br.y() + band; ++y)
            for (int x = tl.x() - band; x < br.x() + band; ++x) {
                const bool inside = x >= tl.x() + 1 && x < br.x() - 1 && y >= tl.y() + 1 && y < br.y() - 1;
                if (inside || !a.rect().contains(x, y) || !b.rect().contains(x, y)) continue;
                n += a.pixel(x, y) != b.pixel(x, y);
            }
        return n;
    }
    // Dark pixels on the edge of a logical rectangle (where the dashed
    // selection frame is drawn, black on white).
    int DarkOnRing(const QImage& image, const CRect& logical)
    {
        const QPoint tl = Client(logical.TopLeft()), br = Client(logical.BottomRight()) - QPoint(1, 1);
        int n = 0;
        for (int y = tl.y(); y <= br.y(); ++y)
            for (int x = tl.x(); x <= br.x(); ++x) {
                const bool edge = x == tl.x() || x == br.x() || y == tl.y() || y == br.y();
                if (edge && image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 80) ++n;
            }
        return n;
    }
    void Save(const QImage& image, const char* name)
    {
        if (const char* shots = std::getenv("WB_SHOTS_DIR"))
            image.save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QString::fromLatin1(name));
    }
    template <class T>
    std::vector<T*> All()
    {
        std::vector<T*> out;
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (auto* t = dynamic_cast<T*>(it.GetCurrent())) out.push_back(t);
        return out;
    }
    // A spot of empty page to the bottom right, away from every part.
    QPoint Away() const { return QPoint(Port()->width() - 20, Port()->height() - 20); }
};

} // namespace

TEST_F(StrayFrame, AnAnswerPictureClickedOnALockedPageKeepsNoFrame)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("2 Doubling the resistance.zrn"));
    m_app->GetMainFrame()->show();
    ASSERT_TRUE(Design()->IsLocked());
    CPicture* answer = nullptr;
    for (CPicture* p : All<CPicture>())
        if (p->options.answerPicture && (!answer || p->GetRect().top < answer->GetRect().top)) answer = p;
    ASSERT_NE(answer, nullptr) << "answer A";
    QTest::mouseMove(Port(), Away());
    const QImage before = Canvas();
    Save(before, "answer_before.png");
    QTest::mouseMove(Port(), Client(answer->GetRect().CenterPoint()));
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(answer->GetRect().CenterPoint()));
    ASSERT_TRUE(answer->selected) << "the click chose the answer";
    QTest::mouseMove(Port(), Away());
    const QImage after = Canvas();
    Save(after, "answer_clicked_left.png");
    ScreenShot("answer_clicked_left_window.png");
    EXPECT_LE(DarkOnRing(after, answer->GetRect()), DarkOnRing(before, answer->GetRect()))
        << "a frame stays round the clicked answer";
}

struct ControlCase {
    const char* name;
    int bar, command;
};

// A switch's lever is clicked; a potentiometer's and a phototransistor's
// slider knobs are dragged.
const ControlCase kControls[] = {
    {"switch", 142, 32837},
    {"potentiometer", 220, 32897},
    {"phototransistor", 220, 33805},
};

TEST_F(StrayFrame, AControlUsedOnASelectedPartKeepsNoFrame)
{
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Away());
        CPart* part = AddFromToolbar(c.bar, c.command, QPoint(300, 200 + 150 * int(&c - kControls)));
        ASSERT_NE(part, nullptr);
        CPart* control = ControlOf(part);
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Away());
        QTest::mouseMove(Port(), Away());
        const QImage plain = Canvas();
        // The pupil selects the part with a click on its body, then uses
        // its control.
        const CRect body = part->GetRect();
        CPoint onBody(-1, -1);
        for (int y = body.top; y < body.bottom && onBody.x < 0; ++y)
            for (int x = body.left; x < body.right && onBody.x < 0; ++x)
                if (!control->GetRect().PtInRect(CPoint(x, y)) && Design()->FindPartAt(CPoint(x, y), 64, 1, 0) == part)
                    onBody = CPoint(x, y);
        ASSERT_GE(onBody.x, 0);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(onBody));
        ASSERT_TRUE(part->IsSelected());
        const CPoint grip = control->GetRect().CenterPoint();
        if (c.command == 32837) {
            QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(grip));
        } else {
            QTest::mousePress(Port(), Qt::LeftButton, {}, Client(grip));
            QTest::mouseMove(Port(), Client(grip + CPoint(2, 2)));
            QTest::mouseMove(Port(), Client(grip + CPoint(4, 4)));
            QTest::mouseRelease(Port(), Qt::LeftButton, {}, Client(grip + CPoint(4, 4)));
        }
        QTest::mouseMove(Port(), Away());
        const QImage used = Canvas();
        Save(used, (std::string("control_used_") + c.name + ".png").c_str());
        EXPECT_FALSE(control->IsSelected()) << "the control is selected on its own";
        EXPECT_LE(DarkOnRing(used, control->GetRect()), DarkOnRing(plain, control->GetRect()))
            << "a frame stays round the control";
    }
}
