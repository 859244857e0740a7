// The graph pane of a real design window, painted offscreen: the design's
// sample limit stands as a 2-pixel black bar over the graph's height, and
// the stretch the sound output plays is shaded behind the grid.  The
// grabs are saved in the build folder to be looked at.
#include "app/graph/graph_pane.h"
#include "app/frame/tesk_frame.h"

#include "canvas_window_fixture.h"
#include "graph_fixture.h"

#include "components/battery.h"
#include "components/capacitor.h"
#include "components/resistor.h"
#include "measure/probe.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/text/value.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

namespace {

class GraphPane : public CanvasWindowTest {
protected:
    // The design stands still from the start: the tests run its passes
    // themselves, and the view's timer would otherwise run passes whenever
    // the machine is slow enough for it to fire while the window settles
    // (charging the capacitor before the test's first pass).
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        Design()->SetOptionBits(OPT_SIMULATE, false);
    }

    // The window's pane, open, on 1 ms steps and 20 ms a division: 2 pixels
    // a sample from x = 80.
    CScopeWidget* OpenPane()
    {
        Design()->SetUpdateRate(1000.0);
        return graphtest::OpenGraphPane(m_view, 20.0, 3);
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

// 10 V charging 100 uF through 1 kOhm, a probe on the capacitor, and the
// graph cut to 4..8 V: the trace starts below the graph, crosses it and
// leaves at the top.  Beyond each edge it runs 2 pixels outside over a
// white marker line three pixels wide.
TEST_F(GraphPane, ATraceLeavingTheGraphRunsAlongItsEdges)
{
    CCircuit* d = Design();
    CProbe* probe = graphtest::BuildRcCharge(d).probe;

    CScopeWidget* pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->isVisible() && pane->height() >= 120; }));
    CScope& scope = pane->Scope();
    scope.Settings().graph[0].maximum.SetValue(8.0, 4);
    scope.Settings().graph[0].minimum.SetValue(4.0, 4);
    scope.Relayout();
    d->ResetRun(0);
    d->SetUpdateRate(1000.0);
    d->RenumberNodes();
    for (int i = 0; i < 300; ++i) d->RunSolverPass();
    ASSERT_EQ(scope.PixelsPerSample(), 2.0);
    const CRect g = scope.GetGraphRect(0);
    ASSERT_GE(g.right, 400);
    const QImage shot = Grab(pane, "graph_pane_trace_leaves.png");
    const QColor red(255, 0, 0);
    // Sample 10 (0.95 V) lies below, sample 290 (9.4 V) above.
    for (auto [x, y] : {std::pair{80 + 2 * 10 + 1, g.bottom + 2}, std::pair{80 + 2 * 290 + 1, g.top - 2}}) {
        EXPECT_EQ(shot.pixelColor(x, y), red) << x << "," << y;
        EXPECT_EQ(shot.pixelColor(x, y - 1), Qt::white) << x << "," << y - 1;
        EXPECT_EQ(shot.pixelColor(x, y + 1), Qt::white) << x << "," << y + 1;
    }
    EXPECT_EQ(probe->GetClipCode(0), CScope::kClipAbove);
}

// The selection band inverts what lies under it: white paper turns black,
// a red trace cyan.
TEST(GraphPanePainter, InvertsTheBand)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    CQtScopePainter p(painter);
    p.Line(0, 5, 19, 5, ColourRGB(255, 0, 0), 1);
    p.InvertRect(CRect(5, 0, 15, 10));
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(8, 2), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(2, 5), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(8, 5), QColor(0, 255, 255));
}

} // namespace
