// bench-links: wb_model
// Network solver: one re-solve (Clear, stamps, Solve) of RC ladders and of
// a dense random network, the stamps alone, and a whole pass with link merge
// and read-back, and the link merge of many ideal links closing many loops.
// Counters: solves per second, the solver's own bytes, and the process's peak
// resident size after the case.
//
// BM_LadderAgainstNgspice runs ngspice (`ngspice -b`, `rusage all`) on the
// same ladder as a transient analysis and sets its load + factor + solve time
// per iteration beside our Clear + stamps + Solve, both in CPU time of the
// process, measured in turns so that a change in the machine's load falls on
// both: counter `ratio` is ours / ngspice's (mean of the turns), `ratio_min`
// and `ratio_max` give the spread.
#include "model/solver/matrix.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace {

long PeakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A cell on node 1, then node i joined to node i - 1 by 1 kOhm and to ground
// by a 1 uF capacitor's companion (conductance and history current).
struct Ladder {
    explicit Ladder(uint16_t n) : n(n)
    {
        for (uint16_t i = 0; i < n; ++i) terms.push_back(std::make_unique<CNodeTerminal>(i));
    }
    CSolverTerminal* T(uint16_t i) { return terms[i].get(); }
    void Stamp(CMatrix& m)
    {
        m.AddVoltageSource(5.0, T(1), T(0));
        for (uint16_t i = 2; i < n; ++i) {
            m.StampConductance(1e-3, T(static_cast<uint16_t>(i - 1)), T(i));
            m.StampTransfer(1e-6 / 1e-3, -1e-4 * i, T(i), T(0), T(i), T(0));
        }
    }
    void Begin(CMatrix& m)
    {
        m.Resize(n);
        Stamp(m);
        m.MergeLinks();
        m.Clear();
        Stamp(m);
        m.Solve();
    }
    uint16_t n;
    std::vector<std::unique_ptr<CNodeTerminal>> terms;
};

void Report(benchmark::State& state, const CMatrix& m)
{
    state.counters["solves_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["solver_bytes"] = static_cast<double>(m.GetMemoryBytes());
    state.counters["peak_rss_kB"] = static_cast<double>(PeakRssKb());
}

void BM_LadderResolve(benchmark::State& state)
{
    Ladder l(static_cast<uint16_t>(state.range(0)));
    CMatrix m;
    l.Begin(m);
    for (auto _ : state) {
        m.Clear();
        l.Stamp(m);
        benchmark::DoNotOptimize(m.Solve());
    }
    Report(state, m);
}

void BM_LadderStampsOnly(benchmark::State& state)
{
    Ladder l(static_cast<uint16_t>(state.range(0)));
    CMatrix m;
    l.Begin(m);
    for (auto _ : state) {
        m.Clear();
        l.Stamp(m);
        benchmark::ClobberMemory();
    }
    Report(state, m);
}

void BM_LadderWholePass(benchmark::State& state)
{
    Ladder l(static_cast<uint16_t>(state.range(0)));
    CMatrix m;
    l.Begin(m);
    for (auto _ : state) {
        l.Begin(m);
        m.BeginBranchReadBack();
        l.Stamp(m);
        m.BeginLinkReadBack();
        l.Stamp(m);
        benchmark::DoNotOptimize(m.EndLinkReadBack());
    }
    Report(state, m);
}

void BM_DenseRandomResolve(benchmark::State& state)
{
    const uint16_t n = static_cast<uint16_t>(state.range(0));
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> g(1e-4, 1e-2);
    struct S {
        double g;
        uint16_t a, b;
    };
    std::vector<S> stamps;
    for (uint16_t a = 0; a < n; ++a)
        for (uint16_t b = static_cast<uint16_t>(a + 1); b < n; ++b) stamps.push_back({g(rng), a, b});
    CMatrix m;
    m.Resize(n);
    m.MergeLinks();
    auto stampAll = [&] {
        for (const S& s : stamps) m.StampConductanceNodes(s.g, s.a, s.b);
        m.StampTransferToNodes(0.0, 1e-3, nullptr, nullptr, 0, 1);
    };
    m.Clear();
    stampAll();
    m.Solve();
    for (auto _ : state) {
        m.Clear();
        stampAll();
        benchmark::DoNotOptimize(m.Solve());
    }
    Report(state, m);
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The ladder of `Ladder` as a netlist: the cell, 1 kOhm links and 1 uF
// capacitors to ground, a fixed step of 1 us (two Newton iterations a step)
// and only one saved vector, so that output does not weigh on the run.
// ngspice's timers count in milliseconds: `steps` is chosen to make each
// part last a few hundred of them.
struct NgspiceTimes {
    double perIteration = 0;  // seconds of load + factor + solve per iteration
    long iterations = 0;
};

bool RunNgspiceLadder(const QString& exe, uint16_t n, long steps, NgspiceTimes& out, std::string& error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        error = "no temporary folder";
        return false;
    }
    const std::string path = dir.filePath("ladder.cir").toStdString();
    {
        std::ofstream f(path);
        f << "* RC ladder\nV1 1 0 5\n";
        for (int i = 2; i < n; ++i) f << "R" << i << " " << i - 1 << " " << i << " 1k\nC" << i << " " << i << " 0 1u\n";
        f << ".save v(2)\n.tran 1u " << steps << "u 0 1u\n.control\nrun\nrusage all\n.endc\n.end\n";
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, {"-b", QString::fromStdString(path)});
    if (!p.waitForFinished(600000)) {
        error = "ngspice did not finish";
        return false;
    }
    const QString text = QString::fromLocal8Bit(p.readAll());
    auto number = [&](const char* name) {
        QRegularExpression re(QString("^%1 = ([0-9.eE+-]+)").arg(QRegularExpression::escape(name)),
                              QRegularExpression::MultilineOption);
        auto m = re.match(text);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    const double load = number("Transient load time"), factor = number("Transient factor time"),
                 solve = number("Transient solve time"), iterations = number("Transient iterations");
    if (load < 0 || factor < 0 || solve < 0 || iterations <= 0) {
        error = "no rusage figures in ngspice's output";
        return false;
    }
    out.iterations = static_cast<long>(iterations);
    out.perIteration = (load + factor + solve) / iterations;
    return true;
}

void BM_LadderAgainstNgspice(benchmark::State& state)
{
    const QString exe = QStandardPaths::findExecutable("ngspice");
    if (exe.isEmpty()) {
        state.SkipWithError("ngspice is not installed");
        return;
    }
    const uint16_t n = static_cast<uint16_t>(state.range(0));
    // About 2e7 node-iterations a turn: 200,000 iterations at 100 nodes.
    const long steps = std::max(2000L, 10000000L / n);
    Ladder l(n);
    CMatrix m;
    l.Begin(m);
    std::vector<double> ratios;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        NgspiceTimes t;
        std::string error;
        if (!RunNgspiceLadder(exe, n, steps, t, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double start = ProcessCpuSeconds();
        for (long i = 0; i < t.iterations; ++i) {
            m.Clear();
            l.Stamp(m);
            benchmark::DoNotOptimize(m.Solve());
        }
        const double mine = (ProcessCpuSeconds() - start) / static_cast<double>(t.iterations);
        state.SetIterationTime(mine);
        ours += mine;
        theirs += t.perIteration;
        ratios.push_back(mine / t.perIteration);
    }
    const double turns = static_cast<double>(ratios.size());
    state.counters["ours_us"] = 1e6 * ours / turns;
    state.counters["ngspice_us"] = 1e6 * theirs / turns;
    state.counters["ratio"] = ours / theirs;
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}

// Link merge alone: `links` ideal links at random over 40 nodes (as the
// solver fuzz target makes them), each an EMF equal to the difference of two
// fixed node potentials, so every loop closes consistently; hundreds of loops.
void BM_MergeManyLoops(benchmark::State& state)
{
    const uint16_t n = 40;
    const int links = static_cast<int>(state.range(0));
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> node(0, n - 1);
    std::vector<std::unique_ptr<CNodeTerminal>> terms;
    std::vector<double> emf;
    for (int i = 0; i < links; ++i) {
        const int a = node(rng), b = node(rng);
        terms.push_back(std::make_unique<CNodeTerminal>(static_cast<uint16_t>(a)));
        terms.push_back(std::make_unique<CNodeTerminal>(static_cast<uint16_t>(b)));
        emf.push_back(0.25 * (a - b));
    }
    CMatrix m;
    for (auto _ : state) {
        m.Resize(n);
        for (int i = 0; i < links; ++i)
            m.AddVoltageSource(emf[static_cast<size_t>(i)], terms[static_cast<size_t>(2 * i)].get(),
                               terms[static_cast<size_t>(2 * i + 1)].get());
        m.MergeLinks();
        benchmark::DoNotOptimize(m.GetEliminatedCount());
    }
    Report(state, m);
}

}  // namespace

BENCHMARK(BM_MergeManyLoops)->Arg(50)->Arg(300);
BENCHMARK(BM_LadderResolve)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_LadderStampsOnly)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_LadderWholePass)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_DenseRandomResolve)->Arg(100);
BENCHMARK(BM_LadderAgainstNgspice)->Arg(100)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
