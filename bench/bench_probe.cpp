// bench-links: wb_measure
// What the probes add to a simulation pass: four probes record after every
// pass, each first making sure that its part still stands in the design (a
// walk of the groups, then of the whole part tree).  The design holds n
// two-pin components (each with its two terminals as children) and the
// probes stand on the last one, or on a wire from its far terminal (the
// wires' group comes after the components'), so the walks visit every part.
// A dropped probe takes its grid place (8 units here), so the wire it stands
// on runs along a grid line.  Compare with bench_step's pass of 200
// components.
#include "measure/probe.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"

#include "bench/two_pin_part.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RecordFourProbes(benchmark::State& state)
{
    CCircuit design;
    const int n = static_cast<int>(state.range(0));
    BenchTwoPin* last = nullptr;
    for (int i = 0; i < n; ++i) {
        last = new BenchTwoPin;
        last->Place(&design, 60 * (i % 20), 40 * (i / 20) + 20);
        design.AddChild(last);
    }
    const bool onWire = state.range(1) != 0;
    CPart* target = last;
    CPoint tip = last->GetRect().CenterPoint();
    if (onWire) {
        // Down from the far terminal to a grid line, then along it.
        const CPoint end = last->GetTerminal(1)->GetOuterEnd();
        const int grid = design.GetGridStep() > 0 ? design.GetGridStep() : 1;
        const int lane = (end.y / grid + 2) * grid;
        const int x0 = (end.x / grid + 1) * grid;
        const CPoint points[] = {end, CPoint(end.x, lane), CPoint(x0 + 8 * grid, lane)};
        CWire* along = nullptr;
        for (int i = 0; i < 2; ++i) {
            along = new CWire(points[i], points[i + 1]);
            design.AddChild(along);
            design.JoinAt(along, 0);
            design.JoinAt(along, 1);
        }
        target = along;
        tip = CPoint(x0 + 4 * grid, lane);
    }
    CProbe* probes[4];
    for (CProbe*& p : probes) {
        p = new CProbe(&design, tip);
        design.AddChild(p);
        p->ConnectToPart();
    }
    if (probes[3]->GetProbedPart() != target) state.SkipWithError("the probes found another part");
    int position = 0;
    for (auto _ : state) {
        for (CProbe* p : probes) p->RecordSample(position);
        position = position + 1 < CProbe::kRingSize ? position + 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["parts"] = n;
}
// Second argument: 0 on the part, 1 on the wire.
BENCHMARK(BM_RecordFourProbes)->ArgsProduct({{20, 200, 1000}, {0, 1}});

} // namespace
