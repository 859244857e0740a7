// bench-links: wb_app
// Processor time of the real main window (offscreen) over 5 s of its event
// loop, with a design that holds a 550 x 400 movie part and with one that
// holds none.  The design is opened from a file as the user opens it and
// left as it opens (its simulation runs).
//  - BM_MovieWindowIdle/0: no movie part (the baseline).
//  - BM_MovieWindowIdle/1: a still movie (one frame: a few shapes).
//  - BM_MovieWindowIdle/2: an animating movie (12 frames a second, a
//    40-pixel square stepping across the stage, looping).
// Counters: cpu_ms (user + system of the process over the 5 s), cpu_pct
// (of one core), frames_per_s (frames the player played), movie_fps (the
// movie's own rate), paints_per_s (paint events of the player's window).
#include "app/canvas/tesk_view.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/main_frame.h"
#include "app/movie/movie_window.h"
#include "bench/main_window_bench.h"
#include "components/flash_viewer.h"
#include "model/circuit/circuit.h"
#include "model/parts/parttree.h"
#include "platform/messagebox.h"
#include "tests/movieplayer/moviefile_writer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace {

using namespace moviefile_test;

// 550 x 400 pixels at 12 frames per second.
Bytes Movie(bool animating)
{
    MovieWriter w;
    w.frameCount = animating ? 12 : 1;
    w.Background(240, 240, 255);
    w.Add(DefineRectShape(2, 1, 0, 0, 800, 800, 0xCC2200FF));
    w.Add(DefineRectShape(2, 2, 0, 0, 4000, 2000, 0x2288CCFF));
    Matrix big = Matrix::Translate(3000, 4000);
    Place p2;
    p2.depth = 1;
    p2.id = 2;
    p2.matrix = &big;
    w.Add(PlaceObject2(p2));
    Matrix m = Matrix::Translate(400, 400);
    Place p;
    p.depth = 2;
    p.id = 1;
    p.matrix = &m;
    w.Add(PlaceObject2(p));
    w.ShowFrame();
    for (int f = 1; f < w.frameCount; ++f) {
        Matrix step = Matrix::Translate(400 + 800 * f, 400);
        Place move;
        move.depth = 2;
        move.move = true;
        move.matrix = &step;
        w.Add(PlaceObject2(move));
        w.ShowFrame();
    }
    return w.Finish();
}

// A design file holding the movie part (kind 1 still, 2 animating) or none.
QString DesignFile(CTeskApp& app, int kind)
{
    const QString path = Sandbox().filePath(QStringLiteral("movie%1.zrn").arg(kind));
    if (QFile::exists(path)) return path;
    CTeskDoc* doc = app.GetActiveDocument();
    if (!doc) return QString();
    if (kind != 0) {
        const QString movie = Sandbox().filePath(QStringLiteral("movie%1.swf").arg(kind));
        const Bytes b = Movie(kind == 2);
        QFile f(movie);
        if (!f.open(QIODevice::WriteOnly)) return QString();
        f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
        f.close();
        auto* part = new CFlashViewer;
        part->m_pCircuit = doc->GetDesign();
        part->m_rect = CRect(40, 30, 40, 30);
        part->m_strMovieName = QStringLiteral(".\\movie%1.swf").arg(kind).toLatin1().constData();
        doc->GetDesign()->AddChild(part);
    }
    if (!doc->DoSave(path)) return QString();
    doc->SetModifiedFlag(false);
    app.CloseAllDocuments();
    return path;
}

// Runs a real event loop (it sleeps whenever nothing is due) for about
// ms; returns the seconds it ran.
double RunLoop(int ms)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_MovieWindowIdle(benchmark::State& state)
{
    EnsureApp("bench_movie_window");
    const int kind = int(state.range(0));
    CRecordingMessageBox messages;
    CMessageBoxScope scope{&messages};
    auto app = std::make_unique<CTeskApp>();
    app->InitInstance({});
    const QString file = DesignFile(*app, kind);
    if (file.isEmpty() || !app->OpenDocumentFile(file)) {
        state.SkipWithError("no design");
        return;
    }
    app->GetMainFrame()->resize(1280, 900);
    CFlashViewer* part = nullptr;
    if (CTeskView* view = app->GetActiveView()) {
        CPartIterator it(view->GetDesign(), 0);
        for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent())
            if (auto* m = dynamic_cast<CFlashViewer*>(p)) part = m;
    }
    auto* player = part ? dynamic_cast<CQtMoviePlayer*>(part->Player()) : nullptr;
    auto* window = player ? static_cast<CMovieWindow*>(player->GetPlayerWindow()) : nullptr;
    if (kind != 0 && (!player || !window)) {
        state.SkipWithError("no movie window");
        return;
    }
    // Settle: the first paints, the movie's first frames.
    RunLoop(500);
    double used = 0, seconds = 1;
    int frames = 0, paints = 0;
    for (auto _ : state) {
        const int frames0 = player ? player->framesPlayed : 0, paints0 = window ? window->Paints() : 0;
        const double before = ProcessorSeconds();
        seconds = RunLoop(5000);
        used = ProcessorSeconds() - before;
        frames = player ? player->framesPlayed - frames0 : 0;
        paints = window ? window->Paints() - paints0 : 0;
    }
    state.counters["cpu_ms"] = used * 1000.0;
    state.counters["cpu_pct"] = used / seconds * 100.0;
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["movie_fps"] = player ? 1000.0 / player->FrameDelay() : 0.0;
    state.counters["paints_per_s"] = paints / seconds;
    for (auto& d : app->Documents()) d->SetModifiedFlag(false);
    app->CloseAllDocuments();
    app->ExitInstance();
}
BENCHMARK(BM_MovieWindowIdle)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
