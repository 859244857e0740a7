// A pause keeps what the probes recorded.  In the real main window an RC
// charge is recorded with the graph open; Measure/Pause, Save As and Copy
// Probe Data (each of which stops the design) leave the trace on the graph
// and every sample in the recording, Copy Probe Data copies them, and
// resuming carries the recording on from where it stood.
#include "app/graph/graph_pane.h"
#include "app/graph/probe_copy_dialog.h"
#include "app/frame/tesk_frame.h"

#include "canvas_window_fixture.h"
#include "graph_fixture.h"

#include "components/battery.h"
#include "components/capacitor.h"
#include "components/resistor.h"
#include "measure/probe.h"
#include "model/components/wire.h"
#include "model/text/value.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPause = 36009;
constexpr int kCopyProbeData = 36004;
constexpr int kSaveAs = 57604;
// 10 V charging 100 uF through 1 kOhm: tau = 0.1 s, 1 ms steps.
constexpr double kTau = 0.1;
constexpr double kStep = 0.001;

class RecordingPause : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        // The test runs the passes itself (no timer runs any of its own).
        Design()->SetOptionBits(OPT_SIMULATE, false);
    }

    // The RC charge, its capacitor kept.
    CProbe* BuildCharge()
    {
        const graphtest::RcCharge charge = graphtest::BuildRcCharge(Design());
        m_capacitor = charge.capacitor;
        return charge.probe;
    }

    // The window's graph pane, open, 20 ms a division (2 pixels a sample).
    CScopeWidget* OpenPane() { return graphtest::OpenGraphPane(m_view, 20.0, 3); }

    void Run(int passes)
    {
        for (int i = 0; i < passes; ++i) Design()->RunSolverPass();
    }

    // The red pixels of the graph's area in a grab of the pane.
    static int RedPixels(CScopeWidget* pane, const char* name)
    {
        QImage shot = pane->grab().toImage();
        shot.save(QStringLiteral(WB_BUILD_DIR "/") + QLatin1String(name));
        const CRect g = pane->Scope().GetGraphRect(0);
        int n = 0;
        for (int y = g.top - 3; y <= g.bottom + 3; ++y)
            for (int x = g.left; x <= g.right; ++x) n += shot.pixelColor(x, y) == QColor(255, 0, 0);
        return n;
    }

    // Copy Probe Data, OK in its dialog: the lines of the clipboard.
    std::vector<std::string> CopyProbeData()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        shelltest::WhenModal<CCopyDataDialog>([](CCopyDataDialog* d) { d->accept(); });
        m_app->GetMainFrame()->Action(kCopyProbeData)->trigger();
        std::istringstream text(QGuiApplication::clipboard()->text().toStdString());
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return lines;
    }

    // Time and voltage of a line of the copied text.
    static std::pair<double, double> Row(const std::string& line)
    {
        std::istringstream fields(line);
        double t = 0.0, v = 0.0;
        fields >> t >> v;
        return {t, v};
    }

    static double Charge(double t) { return 10.0 * (1.0 - std::exp(-t / kTau)); }

    CComponent* m_capacitor = nullptr;
};

TEST_F(RecordingPause, PauseAndDialogsKeepTheRecording)
{
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CProbe* probe = BuildCharge();
    CScopeWidget* pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([pane] { return pane->isVisible() && pane->height() >= 120; }));
    CCircuit* d = Design();
    d->ResetRun(0);
    d->SetUpdateRate(1.0 / kStep);
    d->RenumberNodes();
    Run(200);
    ASSERT_EQ(probe->GetChannel(), 0);
    ASSERT_EQ(d->GetSampleCount(), 200);
    const int drawn = RedPixels(pane, "recording_before_pause.png");
    ASSERT_GT(drawn, 200);

    // Measure/Pause: the trace stays on the graph, every sample stays.
    m_app->GetMainFrame()->Action(kPause)->trigger();
    ASSERT_TRUE(d->IsPaused());
    QCoreApplication::processEvents();
    EXPECT_EQ(d->GetSampleCount(), 200);
    EXPECT_EQ(RedPixels(pane, "recording_paused.png"), drawn);
    m_app->GetMainFrame()->grab().save(QStringLiteral(WB_BUILD_DIR "/recording_paused_window.png"));

    // Copy Probe Data copies the 200 samples: 0 to 0.199 s of the charge.
    std::vector<std::string> lines = CopyProbeData();
    ASSERT_EQ(lines.size(), 201u);
    EXPECT_EQ(lines[0].rfind("Time (s)\tProbe 1 (V)", 0), 0u) << lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto [t, v] = Row(lines[i]);
        EXPECT_NEAR(t, (i - 1) * kStep, 1e-9) << lines[i];
        EXPECT_NEAR(v, Charge(i * kStep), 10.0 * kStep / (2 * kTau)) << lines[i];
    }
    EXPECT_TRUE(d->IsPaused());

    // Resuming carries on from the 200 samples: the time goes on.
    m_app->GetMainFrame()->Action(kPause)->trigger();
    ASSERT_FALSE(d->IsPaused());
    Run(50);
    EXPECT_EQ(d->GetSampleCount(), 250);
    EXPECT_GT(RedPixels(pane, "recording_resumed.png"), drawn);

    // Copy Probe Data while running stops the design for its dialog and
    // copies all 250; so does Save As, which stops it too.
    lines = CopyProbeData();
    ASSERT_EQ(lines.size(), 251u);
    EXPECT_NEAR(Row(lines[250]).first, 0.249, 1e-9) << lines[250];
    EXPECT_NEAR(Row(lines[250]).second, Charge(0.25), 10.0 * kStep / (2 * kTau)) << lines[250];
    EXPECT_FALSE(d->IsPaused());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    shelltest::ChooseFile(QDir(dir.path()).filePath(QStringLiteral("charge.zrn")));
    m_app->GetMainFrame()->Action(kSaveAs)->trigger();
    EXPECT_EQ(d->GetSampleCount(), 250);
    Run(10);
    EXPECT_EQ(CopyProbeData().size(), 261u);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
