// bench-links: wb_components wb_measure
// The simulation pass of designs made of the catalogue's own parts, built as
// a pupil builds them: each part made by the part catalogue from its class
// name, placed and dropped into the design, and joined by straight wires
// between terminal ends.  The design is a row of 20-part boards, each one
//   a 9 V cell and an earth on its negative pole;
//   a 555 astable (1 kOhm, 10 kOhm and 10 uF: a blinker of about 7 Hz; on
//   the first board 100 nF: a tone of about 700 Hz);
//   the 555's output lighting an LED through 470 Ohm, switching an NPN
//   transistor (10 kOhm into the base) that lights a second LED through
//   470 Ohm, and feeding a NAND gate (other input at the positive pole)
//   whose output lights a third LED through 470 Ohm;
//   a pilot LED on the cell through 1 kOhm;
//   a divider of two 10 kOhm and a 1 kOhm load on the 555's output, which
//   on the first board are the loudspeaker through 100 Ohm and a 10 kOhm
//   pull-down instead (a design holds one loudspeaker).
// 20, 200 and 1,000 parts (1, 10, 50 boards) run pass after pass through
// CCircuit::RunSolverPass at 11,025, 22,050 and 44,100 passes per second of
// simulated time.  Counters: passes per second of this machine, the real-time
// factor (passes per second / rate: above 1 keeps up), re-solves per pass,
// nodes, the heap bytes the built design holds per part (wires included, as
// the design carries them) and the solver's bytes per part.
#include "components/component_kit.h"
#include "components/c555.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/parts/catalogue.h"
#include "model/text/value.h"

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

class BoardBuilder {
public:
    explicit BoardBuilder(CCircuit& d) : m_d(d) {}

    // One catalogue part, made from its row as the Add menu makes it.
    CComponent* Add(const char* className, int x, int y)
    {
        const PartCatalogue& cat = PartCatalogue::Get();
        CObject* obj = cat.CreateAt(cat.FindClass(className), nullptr, nullptr);
        auto* p = dynamic_cast<CComponent*>(obj);
        if (!p) {
            delete obj;
            return nullptr;
        }
        p->m_rect = CRect(x, y, x, y);
        p->m_pCircuit = &m_d;
        p->InitVariant(p->GetRuntimeClass());
        p->Initialise();
        m_d.AddChild(p);
        p->Drop(&m_d);
        ++m_nParts;
        return p;
    }
    static void Label(CComponent* p, double value)
    {
        if (CValue* v = ValueLabelOf(p)) v->SetBaseValue(value);
    }
    // Down from each end to a lane of its own below the boards and along
    // it; wires join at their ends only.
    void Wire(CTerminal* a, CTerminal* b)
    {
        const CPoint pa = a->GetOuterEnd(), pb = b->GetOuterEnd();
        const int lane = 4000 + 10 * m_nLanes++;
        Segment(pa, CPoint(pa.x, lane));
        Segment(CPoint(pa.x, lane), CPoint(pb.x, lane));
        Segment(CPoint(pb.x, lane), pb);
    }
    void Segment(CPoint a, CPoint b)
    {
        if (a == b) return;
        auto* w = new CWire(a, b);
        m_d.AddChild(w);
        m_d.JoinAt(w, 0);
        m_d.JoinAt(w, 1);
    }

    void Board(int index)
    {
        // Every board has its own stretch of the page; parts stand in a row
        // 80 units apart so no two terminals share a column.
        int x = index * 2000;
        auto next = [&x]() { return x += 80; };
        CComponent* cell = Add("CBattery", next(), 100);
        Label(cell, 9.0);
        CTerminal* plus = cell->GetTerminal(0);
        CTerminal* minus = cell->GetTerminal(1);
        CComponent* earth = Add("CEarth", next(), 100);
        Wire(minus, earth->GetTerminal(0));

        CComponent* timer = Add("C555", next() + 100, 100);
        next();
        next();
        CComponent* r1 = Add("CResistor", next(), 100);
        CComponent* r2 = Add("CResistor", next(), 100);
        CComponent* c = Add("CCapacitor", next(), 100);
        Label(r1, 1000.0);
        Label(r2, 10000.0);
        // The first board sounds a tone of about 700 Hz in the loudspeaker;
        // the others blink their lamps at about 7 Hz.
        Label(c, index == 0 ? 100e-9 : 10e-6);
        CTerminal* out = timer->GetTerminal(C555::kOutput);
        Wire(plus, timer->GetTerminal(C555::kSupply));
        Wire(plus, timer->GetTerminal(C555::kReset));
        Wire(minus, timer->GetTerminal(C555::kGround));
        Wire(plus, r1->GetTerminal(0));
        Wire(r1->GetTerminal(1), timer->GetTerminal(C555::kDischarge));
        Wire(timer->GetTerminal(C555::kDischarge), r2->GetTerminal(0));
        Wire(r2->GetTerminal(1), timer->GetTerminal(C555::kThreshold));
        Wire(timer->GetTerminal(C555::kThreshold), timer->GetTerminal(C555::kTrigger));
        Wire(timer->GetTerminal(C555::kThreshold), c->GetTerminal(0));
        Wire(c->GetTerminal(1), minus);

        // An LED lit from a terminal through a resistor, to the negative pole.
        auto lamp = [&](CTerminal* from, double ohms, CTerminal* to) {
            CComponent* r = Add("CResistor", next(), 100);
            CComponent* led = Add("CLED", next(), 100);
            Label(r, ohms);
            Wire(from, r->GetTerminal(0));
            Wire(r->GetTerminal(1), led->GetTerminal(0));
            Wire(led->GetTerminal(1), to);
        };
        lamp(out, 470.0, minus);

        CComponent* rb = Add("CResistor", next(), 100);
        CComponent* q = Add("CNPN", next(), 100);
        Label(rb, 10000.0);
        Wire(out, rb->GetTerminal(0));
        Wire(rb->GetTerminal(1), q->GetTerminal(1));
        Wire(q->GetTerminal(2), minus);
        lamp(plus, 470.0, q->GetTerminal(0));

        CComponent* gate = Add("CNAND", next(), 100);
        Wire(out, gate->GetTerminal(0));
        Wire(plus, gate->GetTerminal(1));
        lamp(gate->GetTerminal(2), 470.0, minus);

        lamp(plus, 1000.0, minus);

        if (index == 0) {
            // The loudspeaker through 100 Ohm from the 555's output (wired
            // straight on, its 8 Ohm would burn out the chip's output), and
            // 10 kOhm holding the output down.
            CComponent* series = Add("CResistor", next(), 100);
            CComponent* speaker = Add("CLoudSpeaker", next(), 100);
            CComponent* hold = Add("CResistor", next(), 100);
            Label(series, 100.0);
            Label(hold, 10000.0);
            Wire(out, series->GetTerminal(0));
            Wire(series->GetTerminal(1), speaker->GetTerminal(0));
            Wire(speaker->GetTerminal(1), minus);
            Wire(out, hold->GetTerminal(0));
            Wire(hold->GetTerminal(1), minus);
            return;
        }
        CComponent* top = Add("CResistor", next(), 100);
        CComponent* bottom = Add("CResistor", next(), 100);
        Label(top, 10000.0);
        Label(bottom, 10000.0);
        Wire(plus, top->GetTerminal(0));
        Wire(top->GetTerminal(1), bottom->GetTerminal(0));
        Wire(bottom->GetTerminal(1), minus);
        CComponent* load = Add("CResistor", next(), 100);
        Label(load, 1000.0);
        Wire(out, load->GetTerminal(0));
        Wire(load->GetTerminal(1), minus);
    }

    int Parts() const { return m_nParts; }

private:
    CCircuit& m_d;
    int m_nLanes = 0;
    int m_nParts = 0;
};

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
    long passes = 0;
    for (auto _ : state) {
        d->RunSolverPass();
        resolves += d->GetLastPassResolves();
        ++passes;
    }
    const double parts = b.Parts();
    state.counters["parts"] = parts;
    state.counters["nodes"] = d->GetNodeCount();
    state.counters["passes_per_s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
    // Passes per second over the simulated rate: the design keeps real time
    // while this stays above 1.
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(passes) / rate, benchmark::Counter::kIsRate);
    state.counters["resolves_per_pass"] = passes ? static_cast<double>(resolves) / passes : 0.0;
    state.counters["heap_bytes_per_part"] = static_cast<double>(heapBuilt - heapBefore) / parts;
    state.counters["solver_bytes_per_part"] = static_cast<double>(d->GetMatrix().GetMemoryBytes()) / parts;
}
BENCHMARK(BM_CataloguePass)
    ->ArgsProduct({{20, 200, 1000}, {11025, 22050, 44100}})
    ->ArgNames({"parts", "rate"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
