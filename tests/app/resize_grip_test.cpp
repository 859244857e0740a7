// The length grips of the rack, the pulley and the trolleys' track in the
// real window: while a grip is dragged the part stands outside the design
// (it changes size), yet the canvas keeps showing it, at its new size.
#include "canvas_window_fixture.h"

#include "components/resize.h"
#include "mechanics/pulley.h"
#include "mechanics/rack_pin.h"
#include "mechanics/trolleys.h"

#include <QImage>

namespace {

class ResizeGrip : public CanvasWindowTest {
protected:
    void DragGrip(int command, bool vertical, const char* name);
    // The part's grip that lies furthest right (or lowest, for a vertical
    // one).
    static CResize* Grip(CPart* part)
    {
        CResize* best = nullptr;
        for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling())
            if (auto* g = dynamic_cast<CResize*>(c))
                if (!best || g->GetRect().right + g->GetRect().bottom > best->GetRect().right + best->GetRect().bottom)
                    best = g;
        return best;
    }
};

// Drags the part's grip 48 pixels out and checks the canvas while the
// button is still down.
void ResizeGrip::DragGrip(int command, bool vertical, const char* name)
{
    CPart* part = PlaceShowingProperties<CPart>(command);
    ASSERT_NE(part, nullptr);
    CResize* grip = Grip(part);
    ASSERT_NE(grip, nullptr);
    QCoreApplication::processEvents();
    const CRect before = part->GetRect();
    const int restInk = Ink(Port()->grab().toImage(), before);
    ASSERT_GT(restInk, 50);

    const QPoint from = Client(grip->GetRect().CenterPoint());
    const QPoint step = vertical ? QPoint(0, 48) : QPoint(48, 0);
    QTest::mousePress(Port(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Port(), from + step / 2);
    QTest::mouseMove(Port(), from + step);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grip->IsDragging());
    ASSERT_NE(part->GetRect(), before);
    const QImage during = Port()->grab().toImage();
    during.save(QStringLiteral(WB_BUILD_DIR "/resize_grip_") + QLatin1String(name) + QStringLiteral(".png"));
    EXPECT_GT(Ink(during, before), restInk / 2);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, from + step);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grip->IsDragging());
}

TEST_F(ResizeGrip, TheRackStaysInSight) { DragGrip(33901, false, "rack"); }
TEST_F(ResizeGrip, ThePulleyStaysInSight) { DragGrip(33923, true, "pulley"); }
TEST_F(ResizeGrip, TheTrolleysTrackStaysInSight) { DragGrip(33919, false, "trolleys"); }

} // namespace
