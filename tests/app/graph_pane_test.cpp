// The graph pane of a real design window, painted offscreen: the design's
// sample limit stands as a 2-pixel black bar over the graph's height, and
// the stretch the sound output plays is shaded behind the grid.  The
// grabs are saved in the build folder to be looked at.
#include "app/graph/graph_pane.h"
#include "app/frame/tesk_frame.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

namespace {

class GraphPane : public CanvasWindowTest {
protected:
    // The window's pane, open, on 1 ms steps and 20 ms a division: 2 pixels
    // a sample from x = 80.
    CScopeWidget* OpenPane()
    {
        CTeskFrame* window = nullptr;
        for (QWidget* w = m_view; w && !window; w = w->parentWidget()) window = qobject_cast<CTeskFrame*>(w);
        if (!window) return nullptr;
        window->ShowGraph();
        QCoreApplication::processEvents();
        CScopeWidget* pane = window->GetGraphPane();
        if (!pane) return nullptr;
        Design()->SetUpdateRate(1000.0);
        pane->Scope().Settings().timePerDivision.SetValue(20.0, 3);
        pane->Scope().Relayout();
        return pane;
    }

    static QImage Grab(CScopeWidget* pane, const char* name)
    {
        QImage shot = pane->grab().toImage();
        shot.save(QStringLiteral(WB_BUILD_DIR "/") + QLatin1String(name));
        return shot;
    }

    // The pixels of a column from row top to row bottom that have the
    // colour.
    static int Count(const QImage& shot, int x, int top, int bottom, QColor colour)
    {
        int n = 0;
        for (int y = top; y <= bottom; ++y) n += shot.pixelColor(x, y) == colour;
        return n;
    }
};

TEST_F(GraphPane, PaintsTheSampleLimitAsABlackBar)
{
    CScopeWidget* pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->isVisible() && pane->height() >= 120; }));
    CScope& scope = pane->Scope();
    ASSERT_EQ(scope.PixelsPerSample(), 2.0);
    const CRect r = scope.GetGraphRect(0);
    ASSERT_GE(r.right, 400);

    // 100 samples: x = 80 + 100 x 2 = 280, the bar on columns 279 and 280
    // from the top line down to the bottom line.
    Design()->m_nSampleLimit = 100;
    QImage shot = Grab(pane, "graph_pane_limit_bar.png");
    ASSERT_EQ(shot.devicePixelRatio(), 1.0);
    const int rows = r.bottom - r.top + 1;
    EXPECT_EQ(Count(shot, 279, r.top, r.bottom, Qt::black), rows);
    EXPECT_EQ(Count(shot, 280, r.top, r.bottom, Qt::black), rows);
    // Two pixels wide only: the columns beside it show the paper.
    EXPECT_LT(Count(shot, 278, r.top, r.bottom, Qt::black), rows / 2);
    EXPECT_LT(Count(shot, 281, r.top, r.bottom, Qt::black), rows / 2);

    // A limit beyond the right edge draws no bar.
    Design()->m_nSampleLimit = (r.right - r.left) / 2 + 2;
    shot = Grab(pane, "graph_pane_no_bar.png");
    for (int x = r.left + 1; x <= r.right; ++x)
        ASSERT_LT(Count(shot, x, r.top, r.bottom, Qt::black), rows) << x;
}

TEST_F(GraphPane, ShadesThePlayedStretch)
{
    CScopeWidget* pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->isVisible() && pane->height() >= 120; }));
    CScope& scope = pane->Scope();
    Design()->m_nSampleLimit = 100000;
    const CRect r = scope.GetGraphRect(0);
    // Frames 10 to 39: columns 100 to 158.  Row top + 2 lies between the
    // paper's lines (every 4 pixels up from the bottom, the height a
    // multiple of 20), and so do columns 101 and 158.
    scope.ShowPlayedRange(10, 39);
    QImage shot = Grab(pane, "graph_pane_played.png");
    const QColor shade(214, 230, 255);
    EXPECT_EQ(shot.pixelColor(101, r.top + 2), shade);
    EXPECT_EQ(shot.pixelColor(158, r.top + 2), shade);
    EXPECT_EQ(shot.pixelColor(99, r.top + 2), Qt::white);
    EXPECT_EQ(shot.pixelColor(159, r.top + 2), Qt::white);

    scope.ResetTraceRange(true);
    shot = Grab(pane, "graph_pane_reset.png");
    EXPECT_EQ(shot.pixelColor(101, r.top + 2), Qt::white);
}

} // namespace
