// bench-links: wb_components wb_measure
// The simulation pass of designs made of the catalogue's own parts: a row
// of the 20-part boards of catalogue_boards.h.
// 20, 200 and 1,000 parts (1, 10, 50 boards) run pass after pass through
// CCircuit::RunSolverPass at 11,025, 22,050 and 44,100 passes per second of
// simulated time.  Counters: passes per second of this machine, the real-time
// factor (passes per second / rate: above 1 keeps up), re-solves per pass,
// parts that sat out the read-back as settled per pass, nodes, the heap
// bytes the built design holds per part (wires included, as the design
// carries them) and the solver's bytes per part.
#include "bench/catalogue_boards.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <memory>

namespace {

void EnsureApp()
{
    if (QCoreApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_parts";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// The C library's heap in use (a sanitizer's allocator is not counted: the
// figure reads 0 in a sanitized build).
size_t HeapInUse() { return mallinfo2().uordblks; }

// The timed loop on its own, so that callgrind can count it alone
// (--toggle-collect='*TimedPasses*'), without building and settling.
[[gnu::noinline]] void TimedPasses(benchmark::State& state, CCircuit& d, long& resolves, long& settled, long& passes)
{
    for (auto _ : state) {
        d.RunSolverPass();
        resolves += d.GetLastPassResolves();
        settled += d.GetLastPassSettledParts();
        ++passes;
    }
}

void BM_CataloguePass(benchmark::State& state)
{
    EnsureApp();
    const int boards = static_cast<int>(state.range(0)) / 20;
    const double rate = static_cast<double>(state.range(1));
    const size_t heapBefore = HeapInUse();
    auto d = std::make_unique<CCircuit>();
    d->SetPageRect(0, 0, 2000 * boards + 2000, 6000);
    BoardBuilder b(*d);
    for (int i = 0; i < boards; ++i) b.Board(i);
    if (b.Parts() != boards * 20) {
        state.SkipWithError("a catalogue part could not be made");
        return;
    }
    d->ResetRun(0);
    d->SetUpdateRate(rate);
    // The first passes learn the solver's structure; the figures are of a
    // design that has settled into its run.
    for (int i = 0; i < 200; ++i) d->RunSolverPass();
    const size_t heapBuilt = HeapInUse();

    long resolves = 0;
    long settled = 0;
    long passes = 0;
    const long factorisations = d->GetMatrix().GetFactorisations();
    const long partial = d->GetMatrix().GetPartialFactorisations();
    const long plans = d->GetPlanBuilds();
    TimedPasses(state, *d, resolves, settled, passes);
    const double parts = b.Parts();
    state.counters["parts"] = parts;
    state.counters["nodes"] = d->GetNodeCount();
    state.counters["passes_per_s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
    // Passes per second over the simulated rate: the design keeps real time
    // while this stays above 1.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(passes) / rate, benchmark::Counter::kIsRate);
    state.counters["resolves_per_pass"] = passes ? static_cast<double>(resolves) / passes : 0.0;
    state.counters["eliminations_per_pass"] =
        passes ? static_cast<double>(d->GetMatrix().GetFactorisations() - factorisations) / passes : 0.0;
    // Of these, the ones that began at the first changed row.
    state.counters["partial_eliminations_per_pass"] =
        passes ? static_cast<double>(d->GetMatrix().GetPartialFactorisations() - partial) / passes : 0.0;
    // Stamp plans made (kept from pass to pass until an edit: 0 here).
    state.counters["plans_per_pass"] =
        passes ? static_cast<double>(d->GetPlanBuilds() - plans) / passes : 0.0;
    // Parts that sat out the read-back and after-step, their values settled.
    state.counters["settled_per_pass"] = passes ? static_cast<double>(settled) / passes : 0.0;
    state.counters["heap_bytes_per_part"] = static_cast<double>(heapBuilt - heapBefore) / parts;
    state.counters["solver_bytes_per_part"] = static_cast<double>(d->GetMatrix().GetMemoryBytes()) / parts;
}
BENCHMARK(BM_CataloguePass)
    ->ArgsProduct({{20, 200, 1000}, {11025, 22050, 44100}})
    ->ArgNames({"parts", "rate"})
    ->Unit(benchmark::kMicrosecond);
// The 200-part design at 44,100 Hz for a fixed count of passes, the same
// passes in every run, for counting instructions before and after a change:
//   valgrind --tool=callgrind --toggle-collect='*TimedPasses*' bench_parts
//       --benchmark_filter=BM_CataloguePass/parts:200/rate:44100/iterations
// The 1,000-part design likewise (its filter ends in parts:1000/rate:44100/
// iterations): 400 passes, as many in instructions as the 2,000 above.
BENCHMARK(BM_CataloguePass)
    ->Args({200, 44100})
    ->ArgNames({"parts", "rate"})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CataloguePass)
    ->Args({1000, 44100})
    ->ArgNames({"parts", "rate"})
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);

} // namespace
