// bench-links: wb_app
// The running program playing a design's loudspeaker: the real main window
// (under Xvfb with QT_QPA_PLATFORM=xcb, offscreen otherwise) opens a file of
// ten catalogue boards (catalogue_boards.h: 200 parts, a 555 sounding a tone
// of about 700 Hz in the loudspeaker on the first board), the sample rate is
// chosen in the Sample Rate dialog as a pupil chooses it, and the design runs
// for ten seconds of the event loop with Auto Play on.  scripts/sound_live.sh
// runs it under Xvfb beside a private sound server with a null output.
//
// Meanwhile another thread posts a mouse move or a Shift press or release to
// the canvas every 10 ms, as the window system would; the canvas's event
// filter takes the time from posting to delivery.
//
// Counters (per run of 10 s):
//  - passes_per_s, realtime_x: the design's passes in the running program,
//    and passes over the sample rate (1 keeps real time);
//  - late_segments: auto-play stretches that came after the one before had
//    finished sounding (the output repeats the last one: a gap in the music),
//    worked out from when the passes completed, so it holds with no sound
//    device too;
//  - with a sound device (qt_device 1): repeated_passes (the same, counted by
//    the feed as the sink read it), sink_underruns (the sink went idle: its
//    buffer ran dry), sink_opens (each a restart of the output),
//    sink_buffer_ms and longest_refill_ms (the longest time between two reads
//    of the feed; above the buffer's length the sink has run dry),
//    longest_queue (buffers queued in the feed) and dropped_buffers (stretches
//    dropped because the design ran ahead of the sound by the backlog's limit);
//  - input_p95_ms, input_max_ms, input_events: posted input to delivery;
//  - gui_cpu_us_per_pass: the user-interface thread's processor time over
//    the passes (the pass and everything the event loop does beside it),
//    and gui_cpu_share: that time over the run's (below 1 the machine's
//    other work took the core away).
#include "app/canvas/tesk_view.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/main_frame.h"
#include "app/sound/qt_sound_device.h"
#include "bench/catalogue_boards.h"
#include "bench/live_app_bench.h"
#include "bench/main_window_bench.h"
#include "measure/sound_system.h"
#include "model/circuit/circuit.h"
#include "platform/messagebox.h"

#include <benchmark/benchmark.h>

#include <QAudioSink>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kBoards = 10;
constexpr int kRunMs = 10000;
constexpr int kInputPeriodMs = 10;
// Posted events carry their number above this base in their timestamp, so
// the filter tells them from the window system's own.
constexpr quint64 kStampBase = 1000000000ULL;

QString DesignFile()
{
    const QString path = Sandbox().filePath("boards200.dsn");
    if (QFile::exists(path)) return path;
    CCircuit d;
    d.SetPageRect(0, 0, 2000 * kBoards + 2000, 6000);
    BoardBuilder b(d);
    for (int i = 0; i < kBoards; ++i) b.Board(i);
    CArchive ar;
    ar.SetDocumentSerialization(true);
    ar.WriteObject(&d);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char*>(ar.GetBuffer().data()), qint64(ar.GetBuffer().size()));
    return path;
}


// Options/Sample Rate: the rate's button chosen and the dialog confirmed.
void ChooseSampleRate(CTeskApp& app, int rate)
{
    const int button = rate == 44100 ? 230 : rate == 22050 ? 229 : 228;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [button] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* r = dialog->findChild<QRadioButton*>(QStringLiteral("ctl%1").arg(button))) r->setChecked(true);
        dialog->accept();
    });
    poll.start();
    app.RouteCommand(36012);
}

// Posts input to a widget from its own thread, as the window system's
// events arrive while the user-interface thread is busy.
class CInputPoster {
public:
    CInputPoster(QWidget* target, const QElapsedTimer& clock, int count)
        : m_target(target), m_clock(clock), m_posted(new std::atomic<qint64>[size_t(count)]), m_count(count)
    {
        for (int i = 0; i < count; ++i) m_posted[i] = -1;
    }
    ~CInputPoster() { Stop(); }
    void Start()
    {
        m_thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // The delay of a delivered event in ms, or -1 when it is not one of ours.
    double DelayOf(const QInputEvent* e) const
    {
        if (e->timestamp() < kStampBase) return -1;
        const quint64 i = e->timestamp() - kStampBase;
        if (i >= quint64(m_count) || m_posted[i] < 0) return -1;
        return double(m_clock.nsecsElapsed() - m_posted[i]) / 1e6;
    }

private:
    void Run()
    {
        for (int i = 0; i < m_count && !m_stop; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kInputPeriodMs));
            QInputEvent* e = nullptr;
            if (i % 4 == 1) {
                e = new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            } else if (i % 4 == 3) {
                e = new QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
            } else {
                // Over the first board's parts, where the help bubbles live.
                const QPointF at(100 + (i % 60) * 7, 60 + (i % 11) * 5);
                e = new QMouseEvent(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            }
            e->setTimestamp(kStampBase + quint64(i));
            m_posted[i] = m_clock.nsecsElapsed();
            QCoreApplication::postEvent(m_target, e);
        }
    }
    QWidget* m_target;
    const QElapsedTimer& m_clock;
    std::unique_ptr<std::atomic<qint64>[]> m_posted;
    int m_count;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class CDelayFilter : public QObject {
public:
    explicit CDelayFilter(const CInputPoster& poster) : m_poster(poster) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const double d = m_poster.DelayOf(static_cast<QInputEvent*>(e));
            if (d >= 0) delays.push_back(d);
            break;
        }
        default:
            break;
        }
        return false;
    }
    std::vector<double> delays;

private:
    const CInputPoster& m_poster;
};

// When each auto-play stretch was complete, from the passes the design has
// run, and how a player that loops the last stretch until the next one comes
// would have sounded them.
class CSegmentClock {
public:
    CSegmentClock(int frames, int rate) : m_frames(frames), m_seconds(double(frames) / rate) {}
    void Passes(long passes, double now)
    {
        while (passes >= m_next + m_frames) {
            m_next += m_frames;
            Arrived(now);
        }
    }
    int late = 0;
    int segments = 0;

private:
    void Arrived(double t)
    {
        ++segments;
        if (segments == 1) {
            m_end = t + m_seconds;
            return;
        }
        if (t > m_end) {
            ++late;
            // The playing stretch sounds again, whole, until this one is due.
            m_end += std::ceil((t - m_end) / m_seconds) * m_seconds;
        }
        m_end += m_seconds;
    }
    const int m_frames;
    const double m_seconds;
    long m_next = 0;
    double m_end = 0;
};

// Processor time of the calling thread, in seconds.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_LoudspeakerDesignPlaying(benchmark::State& state)
{
    const int rate = int(state.range(0));
    CLiveApp live("bench_sound_live", DesignFile(), true);
    if (!live.design) {
        state.SkipWithError("no design");
        return;
    }
    ChooseSampleRate(*live.app, rate);
    if (live.design->m_nSoundSampleRate != rate) {
        state.SkipWithError("the sample rate was not taken");
        return;
    }
    // The design settles into its run before the count starts.
    {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    auto* device = dynamic_cast<CQtSoundDevice*>(&live.app->Sound().Device());
    if (device) device->ResetCounts();

    QElapsedTimer clock;
    clock.start();
    CInputPoster poster(live.view->viewport(), clock, kRunMs / kInputPeriodMs);
    CDelayFilter filter(poster);
    live.view->viewport()->installEventFilter(&filter);
    CSegmentClock segments(live.design->m_nSoundSampleCount, rate);
    const long passesBefore = live.design->GetCompletedPasses();
    size_t longestQueue = 0;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        segments.Passes(live.design->GetCompletedPasses() - passesBefore, double(clock.nsecsElapsed()) / 1e9);
        if (device) longestQueue = std::max(longestQueue, device->Feed().Buffers().size());
    });
    double seconds = 0;
    const double cpuBefore = ThreadSeconds();
    for (auto _ : state) {
        sampler.start();
        poster.Start();
        QEventLoop loop;
        QTimer::singleShot(kRunMs, &loop, &QEventLoop::quit);
        loop.exec();
        poster.Stop();
        sampler.stop();
        seconds = double(clock.nsecsElapsed()) / 1e9;
    }
    const double cpu = ThreadSeconds() - cpuBefore;
    live.view->viewport()->removeEventFilter(&filter);
    const double passes = live.design->GetCompletedPasses() - passesBefore;
    state.counters["rate"] = rate;
    state.counters["passes_per_s"] = passes / seconds;
    state.counters["realtime_x"] = passes / seconds / rate;
    state.counters["gui_cpu_us_per_pass"] = passes > 0 ? cpu / passes * 1e6 : 0.0;
    state.counters["gui_cpu_share"] = cpu / seconds;
    state.counters["segment_frames"] = live.design->m_nSoundSampleCount;
    state.counters["segments"] = segments.segments;
    state.counters["late_segments"] = segments.late;
    state.counters["qt_device"] = device ? 1 : 0;
    if (device) {
        const CFeedCounts& c = device->Feed().Counts();
        state.counters["repeated_passes"] = double(c.repeatedPasses);
        state.counters["feed_passes"] = double(c.passes);
        state.counters["silent_ms"] = double(c.silentBytes) / (2.0 * rate) * 1000.0;
        state.counters["longest_refill_ms"] = double(c.longestReadGapNs) / 1e6;
        state.counters["sink_underruns"] = device->SinkUnderruns();
        state.counters["sink_opens"] = device->Opens();
        state.counters["longest_queue"] = double(longestQueue);
        state.counters["dropped_buffers"] = double(c.droppedBuffers);
        if (QAudioSink* sink = device->Sink())
            state.counters["sink_buffer_ms"] = double(sink->bufferSize()) / (2.0 * rate) * 1000.0;
    }
    state.counters["input_events"] = double(filter.delays.size());
    state.counters["input_p95_ms"] = Percentile(filter.delays, 0.95);
    state.counters["input_max_ms"] = Percentile(filter.delays, 1.0);
}
BENCHMARK(BM_LoudspeakerDesignPlaying)
    ->Arg(22050)
    ->Arg(11025)
    ->Arg(44100)
    ->ArgName("rate")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
