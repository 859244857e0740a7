// Designs a teacher would export, one key value each: every design is built
// from the real parts, exported through the Export Netlist command into a
// folder of its own, and run by ngspice in batch mode (an argument list,
// the netlist's own folder); the workbench's value and ngspice's must agree.
// Voltages that resistors, sources and the library's own laws (logic,
// contacts, the op-amp) set agree to 1 mV; times to 1 % (the timing cases
// run at 100 steps a second).  The trailer's default models are not the
// workbench's piecewise-linear laws, and those cases state their gap
// (measured differences in brackets): a diode D() at 8 mA 80 mV (33 mV),
// a bridge's two diodes 0.16 V (65 mV), a 5.1 V zener's knee 0.1 V (77 mV),
// the transistor's base-emitter junction 50 mV at the collector of the
// common-emitter stage (32 mV), the fired thyristor's junctions 0.1 V
// (67 mV), the LEDs' chords of their exponential 2 mV (1.0 mV), and the
// MOSFETs' square law by segments 0.15 V (0 here).
#include "app/document/tesk_doc.h"
#include "components/spice_netlist.h"
#include "components/thyristor.h"
#include "model/circuit/circuit.h"
#include "platform/messagebox.h"

#include "netlist_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <functional>
#include <locale>
#include <sstream>
#include <string>

using namespace netlisttest;

namespace {

// What a case compares: `ours` runs the workbench (after the export) and
// gives its value; `commands` (asked after the export, which numbers the
// nets) make ngspice print the same as "key".
struct Key {
    std::function<double()> ours;
    std::function<std::string()> commands;
};

struct DesignCase {
    const char* name;
    std::function<Key(ExportBench&)> build;
    double tolerance; // absolute, in the value's unit
    bool relative;    // tolerance is a fraction of the value
};

// "key" as the operating point's voltage of the pin.
std::function<std::string()> OpKey(CComponent* part, int pin)
{
    return [part, pin] { return "op\nlet key = " + V(part, pin) + "\nprint key"; };
}

// The workbench's voltage of the pin after that many passes.
std::function<double()> Settled(ExportBench& b, CComponent* part, int pin, int passes = 40)
{
    return [&b, part, pin, passes] {
        b.Run(passes);
        return part->GetTerminal(pin)->GetVoltage();
    };
}

// The time (pass k ends at k steps, counted in `passes` from the run's
// start) at which the pin's voltage next crosses `level` upward (or
// downward), linearly between passes; -1 when it does not by `seconds`.
double Crossing(ExportBench& b, CComponent* part, int pin, double level, bool rising, double seconds, int* passes)
{
    const double step = b.d->GetStepPeriod();
    double before = part->GetTerminal(pin)->GetVoltage();
    while (*passes * step < seconds - 1e-9) {
        b.d->RunSolverPass();
        ++*passes;
        const double now = part->GetTerminal(pin)->GetVoltage();
        if (rising ? (before < level && now >= level) : (before > level && now <= level))
            return (*passes - 1 + (level - before) / (now - before)) * step;
        before = now;
    }
    return -1.0;
}

double Crossing(ExportBench& b, CComponent* part, int pin, double level, bool rising, double seconds)
{
    int passes = 0;
    return Crossing(b, part, pin, level, rising, seconds, &passes);
}

// The operating point's voltage of the pin against the workbench's after
// that many passes.
Key AtOperatingPoint(ExportBench& b, CComponent* part, int pin, int passes = 40)
{
    return Key{Settled(b, part, pin, passes), OpKey(part, pin)};
}

// The pin's voltage at `seconds` into a transient of the given "tran"
// command: the run starts now, and pass k shows the design at (k - 1) / r,
// r the update rate.
Key FoundAt(ExportBench& b, CComponent* part, int pin, double seconds, const std::string& tran)
{
    b.d->ResetRun(0);
    return Key{[&b, part, pin, seconds] {
                   const int passes = static_cast<int>(std::lround(seconds * b.d->GetUpdateRate())) + 1;
                   for (int pass = 0; pass < passes; ++pass) b.d->RunSolverPass();
                   return part->GetTerminal(pin)->GetVoltage();
               },
               [=] {
                   std::ostringstream at;
                   at.imbue(std::locale::classic());
                   at << seconds;
                   return tran + "\nmeas tran key FIND " + V(part, pin) + " AT=" + at.str();
               }};
}

// Steps a second of the timing cases: the workbench decides an edge at a
// step and integrates by backward-Euler steps, so at its default 5 steps a
// second a 10 s time constant comes out 1 % long; at 100 a second 0.05 %.
constexpr double kFineRate = 100.0;

// 9 V through 1k into a two-pin part to earth; the part.
CComponent* Fed(ExportBench& b, const char* className) { return b.SeriesToEarth(9.0, 1000.0, className); }

// A 555 monostable from 9 V triggered at power-on: the trigger's 10k and
// 10 uF hold it low for 0.11 s; the output (pin 7) stays high for
// 1.1 x 100k x 100 uF = 11 s.  The timer.
CComponent* Monostable(ExportBench& b)
{
    b.d->m_dDisplayRate = kFineRate;
    auto* rail = b.Add("CVoltRail", 9.0, true);
    auto* timer = b.Add("C555");
    auto* r = b.Add("CResistor", 100000.0, true);
    auto* c = b.Add("CCapacitor", 100e-6, true);
    auto* rt = b.Add("CResistor", 10000.0, true);
    auto* ct = b.Add("CCapacitor", 10e-6, true);
    auto* earth = b.Add("CEarth");
    b.Wire(rail, 0, timer, 0);
    b.Wire(rail, 0, timer, 1);
    b.Wire(rail, 0, r, 0);
    b.Wire(r, 1, timer, 2);
    b.Wire(timer, 2, timer, 3);
    b.Wire(timer, 3, c, 0);
    b.Wire(c, 1, earth, 0);
    b.Wire(rail, 0, rt, 0);
    b.Wire(rt, 1, timer, 4);
    b.Wire(timer, 4, ct, 0);
    b.Wire(ct, 1, earth, 0);
    b.Wire(timer, 5, earth, 0);
    return timer;
}

// A 1 Hz generator of that wave and amplitude into 1k to earth; the resistor.
CComponent* GeneratorIntoLoad(ExportBench& b, int wave, double amplitude)
{
    CVPulse* gen = AddGenerator(b, wave, 1.0, amplitude, 0.0, 0.0);
    auto* r = b.Add("CResistor", 1000.0, true);
    auto* earth = b.Add("CEarth");
    b.Wire(gen, 0, r, 0);
    b.Wire(r, 1, earth, 0);
    b.Wire(gen, 1, earth, 0);
    return r;
}

const DesignCase kCases[] = {
    // 9 V over 10k and 4.7k: 2.878 V.
    {"divider", [](ExportBench& b) { return AtOperatingPoint(b, Divider(b), 0); }, 0.001, false},
    // Two 6 V rails on one net feeding 1k and 2k: 6.000 V (one source card).
    {"two rails on one net",
     [](ExportBench& b) {
         auto* a = b.Add("CVoltRail", 6.0, true);
         auto* c = b.Add("CVoltRail", 6.0, true);
         auto* r1 = b.Add("CResistor", 1000.0, true);
         auto* r2 = b.Add("CResistor", 2000.0, true);
         auto* earth = b.Add("CEarth");
         b.Wire(a, 0, r1, 0);
         b.Wire(c, 0, r1, 0);
         b.Wire(r1, 0, r2, 0);
         b.Wire(r1, 1, earth, 0);
         b.Wire(r2, 1, earth, 0);
         return AtOperatingPoint(b, r2, 0);
     },
     0.001, false},
    // Two loops of a cell and a resistor, no earth: each loop's negative pin
    // sits on ground through the cell's leak, so the second loop's top is
    // at its 4.5 V.
    {"two cell loops without an earth",
     [](ExportBench& b) {
         auto* c1 = b.Add("CBattery", 6.0, true);
         auto* r1 = b.Add("CResistor", 1000.0, true);
         auto* c2 = b.Add("CBattery", 4.5, true);
         auto* r2 = b.Add("CResistor", 2000.0, true);
         b.Wire(c1, 0, r1, 0);
         b.Wire(r1, 1, c1, 1);
         b.Wire(c2, 0, r2, 0);
         b.Wire(r2, 1, c2, 1);
         return AtOperatingPoint(b, r2, 0);
     },
     0.001, false},
    // 9 V through 100k into 100 uF: 63.2 % after one time constant, 10 s.
    {"RC charging time",
     [](ExportBench& b) {
         b.d->m_dDisplayRate = kFineRate;
         auto* c = b.SeriesToEarth(9.0, 100000.0, "CCapacitor");
         ValueLabelOf(c)->number.value = 100e-6;
         const double level = 9.0 * (1.0 - std::exp(-1.0));
         return Key{[&b, c, level] {
                        b.d->ResetRun(0);
                        return Crossing(b, c, 0, level, true, 20.0);
                    },
                    [=] { return std::string("tran 10m 20 uic\nmeas tran key WHEN " + V(c, 0) + "=" + std::to_string(level) + " RISE=1"); }};
     },
     0.01, true},
    // The same capacitor exported while the design runs, 5 s into its
    // charge: ngspice continues from the charge the card carries (5 s more:
    // 9 (1 - e^-1) = 5.69 V).
    {"capacitor exported mid-run",
     [](ExportBench& b) {
         auto* c = b.SeriesToEarth(9.0, 100000.0, "CCapacitor");
         ValueLabelOf(c)->number.value = 100e-6;
         b.d->SetOptionBits(OPT_SIMULATE, true);
         b.RunFor(5.0);
         return Key{[&b, c] {
                        const double step = b.d->GetStepPeriod();
                        for (int pass = 1; pass * step <= 5.0 + 1e-9; ++pass) b.d->RunSolverPass();
                        return c->GetTerminal(0)->GetVoltage();
                    },
                    [=] { return std::string("tran 10m 5 uic\nmeas tran key FIND " + V(c, 0) + " AT=5"); }};
     },
     0.01, true},
    // The LEDs' subcircuits follow the workbench's exponential law, which
    // the workbench takes by chords between its levels: 1.0 mV apart at
    // 7 mA (measured).
    {"red LED", [](ExportBench& b) { return AtOperatingPoint(b, Fed(b, "CLED"), 0); }, 0.002, false},
    {"green LED", [](ExportBench& b) { return AtOperatingPoint(b, Fed(b, "CLED_G"), 0); }, 0.002, false},
    // A diode at 8 mA: the trailer's D() against the workbench's law.
    {"diode", [](ExportBench& b) { return AtOperatingPoint(b, Fed(b, "CDiode"), 0); }, 0.08, false},
    // 12 V, 1k and a 5.1 V zener in reverse: the knee's gap.
    {"zener", [](ExportBench& b) { return AtOperatingPoint(b, b.SeriesToEarth(12.0, 1000.0, "CZener"), 0); }, 0.1,
     false},
    // Common emitter, 470k into the base, 1k load, hFE 100: 7.2 V.
    {"transistor", [](ExportBench& b) { return AtOperatingPoint(b, CommonEmitter(b), 0); }, 0.05, false},
    // Non-inverting amplifier of gain 11 on 0.5 V: 5.5 V less the open
    // loop's share.
    {"op-amp", [](ExportBench& b) { return AtOperatingPoint(b, NonInvertingAmplifier(b), 2); }, 0.001, false},
    // 555 astable, 10k, 100k, 100 uF: a period of 0.693 x 210k x 100 uF
    // = 14.6 s, from the second rise of the output to the third.
    {"555 astable period",
     [](ExportBench& b) {
         b.d->m_dDisplayRate = kFineRate;
         auto* rail = b.Add("CVoltRail", 9.0, true);
         auto* timer = b.Add("C555");
         auto* ra = b.Add("CResistor", 10000.0, true);
         auto* rb = b.Add("CResistor", 100000.0, true);
         auto* c = b.Add("CCapacitor", 100e-6, true);
         auto* earth = b.Add("CEarth");
         b.Wire(rail, 0, timer, 0);
         b.Wire(rail, 0, timer, 1);
         b.Wire(rail, 0, ra, 0);
         b.Wire(ra, 1, timer, 2);
         b.Wire(timer, 2, rb, 0);
         b.Wire(rb, 1, timer, 3);
         b.Wire(timer, 3, timer, 4);
         b.Wire(timer, 4, c, 0);
         b.Wire(c, 1, earth, 0);
         b.Wire(timer, 5, earth, 0);
         return Key{[&b, timer] {
                        b.d->ResetRun(0);
                        double rises[3] = {};
                        int passes = 0;
                        for (double& t : rises) {
                            t = Crossing(b, timer, 7, 4.5, true, 60.0, &passes);
                            if (t < 0.0 || Crossing(b, timer, 7, 4.5, false, 60.0, &passes) < 0.0) return -1.0;
                        }
                        return rises[2] - rises[1];
                    },
                    [=] { return std::string("tran 5m 60 uic\nmeas tran key TRIG " + V(timer, 7) + " VAL=4.5 RISE=2 TARG " + V(timer, 7) +
                        " VAL=4.5 RISE=3\nprint key"); }};
     },
     0.01, true},
    // The 555 monostable's pulse: the output falls at 11 s.
    {"555 monostable pulse",
     [](ExportBench& b) {
         auto* timer = Monostable(b);
         return Key{[&b, timer] {
                        b.d->ResetRun(0);
                        return Crossing(b, timer, 7, 4.5, false, 30.0);
                    },
                    [=] { return std::string("tran 5m 30 uic\nmeas tran key WHEN " + V(timer, 7) + "=4.5 FALL=1"); }};
     },
     0.01, true},
    // The same monostable exported while the design runs, 2 s into its
    // pulse: the card carries the set latch, so the output stands high at
    // the operating point too.
    {"555 exported mid-pulse",
     [](ExportBench& b) {
         auto* timer = Monostable(b);
         b.d->SetOptionBits(OPT_SIMULATE, true);
         b.RunFor(2.0);
         EXPECT_GT(timer->GetTerminal(7)->GetVoltage(), 4.5);
         return Key{[timer] { return timer->GetTerminal(7)->GetVoltage(); }, OpKey(timer, 7)};
     },
     0.001, false},
    // n-channel MOSFET, gate 1.5 V, threshold 1 V, KP 2: 0.25 A through
    // 10 ohm, the drain at 6.5 V; the workbench's square law by segments.
    {"n-channel MOSFET",
     [](ExportBench& b) {
         auto* supply = b.Add("CVoltRail", 9.0, true);
         auto* gate = b.Add("CVoltRail", 1.5, true);
         auto* fet = b.Add("CMOSFETn");
         auto* load = b.Add("CResistor", 10.0, true);
         auto* earth = b.Add("CEarth");
         b.Wire(gate, 0, fet, 1);
         b.Wire(supply, 0, load, 0);
         b.Wire(load, 1, fet, 0);
         b.Wire(fet, 2, earth, 0);
         b.Run(40);
         return AtOperatingPoint(b, fet, 0);
     },
     0.15, false},
    {"p-channel MOSFET",
     [](ExportBench& b) {
         auto* supply = b.Add("CVoltRail", 9.0, true);
         auto* gate = b.Add("CVoltRail", 7.5, true);
         auto* fet = b.Add("CMOSFETp");
         auto* load = b.Add("CResistor", 10.0, true);
         auto* earth = b.Add("CEarth");
         b.Wire(gate, 0, fet, 1);
         b.Wire(supply, 0, fet, 0);
         b.Wire(fet, 2, load, 0);
         b.Wire(load, 1, earth, 0);
         b.Run(40);
         return AtOperatingPoint(b, fet, 2);
     },
     0.15, false},
    // A NAND with one input low drives 1k high through the family's
    // output resistance: 5 V x 1k / (1k + 16.7 ohm).
    {"NAND gate",
     [](ExportBench& b) {
         auto* rail = b.Add("CVoltRail", 5.0, true);
         auto* earth = b.Add("CEarth");
         auto* gate = b.Add("CNAND");
         auto* load = b.Add("CResistor", 1000.0, true);
         b.Wire(rail, 0, gate, 0);
         b.Wire(earth, 0, gate, 1);
         b.Wire(gate, 2, load, 0);
         b.Wire(load, 1, earth, 0);
         return AtOperatingPoint(b, gate, 2, 10);
     },
     0.001, false},
    // A relay with 6 V on its coil: the operated contact feeds 5 V into 1k.
    {"relay",
     [](ExportBench& b) {
         auto* coilRail = b.Add("CVoltRail", 6.0, true);
         auto* contactRail = b.Add("CVoltRail", 5.0, true);
         auto* earth = b.Add("CEarth");
         auto* relay = b.Add("CRelaySPDT");
         auto* load = b.Add("CResistor", 1000.0, true);
         b.Wire(coilRail, 0, relay, 1);
         b.Wire(relay, 2, earth, 0);
         b.Wire(contactRail, 0, relay, 0);
         b.Wire(relay, 3, load, 0);
         b.Wire(load, 1, earth, 0);
         return Key{[&b, load] {
                        b.RunFor(2.0);
                        return load->GetTerminal(0)->GetVoltage();
                    },
                    [=] { return std::string("tran 1m 2 uic\nmeas tran key FIND " + V(load, 0) + " AT=2"); }};
     },
     0.001, false},
    // A 2.5 Hz sine of 10 V across the 5-turn winding of a 5:1
    // transformer, 10 ohm on the other: at the first crest (0.1 s; pass k
    // shows the wave at (k - 1) / r) 2 V less the 1 ohm seen through the
    // ratio.
    // The transient starts from an operating point (no UIC), which the
    // magnetising inductance must not make singular.
    {"transformer",
     [](ExportBench& b) {
         return FoundAt(b, AddLoadedTransformer(b, 2.5).tr, 0, 0.1, "tran 0.2m 0.2 0 0.2m");
     },
     0.01, false},
    // A bridge of four diodes from a floating 9 V cell into 1k: two diode
    // drops below 9 V, each with the diode's gap.
    {"bridge rectifier",
     [](ExportBench& b) {
         auto* cell = b.Add("CBattery", 9.0, true);
         CComponent* d[4];
         for (auto*& diode : d) diode = b.Add("CDiode");
         auto* load = b.Add("CResistor", 1000.0, true);
         auto* earth = b.Add("CEarth");
         // Cell + to the anode of d0 and the cathode of d2; cell - to the
         // anode of d1 and the cathode of d3; d0, d1 into the load's top;
         // d2, d3 from its foot.
         b.Wire(cell, 0, d[0], 0);
         b.Wire(cell, 0, d[2], 1);
         b.Wire(cell, 1, d[1], 0);
         b.Wire(cell, 1, d[3], 1);
         b.Wire(d[0], 1, load, 0);
         b.Wire(d[1], 1, load, 0);
         b.Wire(d[2], 0, load, 1);
         b.Wire(d[3], 0, load, 1);
         b.Wire(load, 1, earth, 0);
         return AtOperatingPoint(b, load, 0);
     },
     0.16, false},
    // Signal generators: pass k shows the wave at (k - 1) / r; a 1 Hz sine
    // of 5 V at its crest (0.25 s) and a 1 Hz triangle of 4 V at 0.3 s.
    {"sine generator",
     [](ExportBench& b) { return FoundAt(b, GeneratorIntoLoad(b, CVPulse::kSine, 5.0), 0, 0.25, "tran 1m 1"); }, 0.001,
     false},
    {"triangle generator",
     [](ExportBench& b) { return FoundAt(b, GeneratorIntoLoad(b, CVPulse::kTriangle, 4.0), 0, 0.3, "tran 1m 1"); },
     0.001, false},
    // A thyristor fired through a switch in its gate lead, the switch then
    // opened: it stays on, and the netlist exported while the design runs
    // carries its state, so ngspice finds it on (anode a fired junction
    // above earth, with the thyristor's junction gap).
    {"latched thyristor",
     [](ExportBench& b) {
         auto* rail = b.Add("CVoltRail", 9.0, true);
         auto* ra = b.Add("CResistor", 100.0, true);
         auto* rg = b.Add("CResistor", 1000.0, true);
         auto* sw = b.Add("CSPST");
         auto* scr = b.Add("CThyristor");
         auto* earth = b.Add("CEarth");
         b.Wire(rail, 0, ra, 0);
         b.Wire(ra, 1, scr, 0);
         b.Wire(rail, 0, sw, 0);
         b.Wire(sw, 1, rg, 0);
         b.Wire(rg, 1, scr, 1);
         b.Wire(scr, 2, earth, 0);
         b.d->SetOptionBits(OPT_SIMULATE, true);
         sw->SetInputValue(b.d, 1);
         b.Run(10);
         sw->SetInputValue(b.d, 0);
         for (int pass = 0; pass < 10; ++pass) b.d->RunSolverPass();
         EXPECT_TRUE(static_cast<CThyristor*>(scr)->IsOn());
         return Key{[scr] { return scr->GetTerminal(0)->GetVoltage(); }, OpKey(scr, 0)};
     },
     0.1, false},
};

} // namespace

TEST(NetlistDesigns, EachDesignsKeyValueMatchesNgspice)
{
    for (const DesignCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ExportBench b;
        const Key key = c.build(b);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString netlist = b.Export(dir);
        const double ours = key.ours();
        ASSERT_TRUE(std::isfinite(ours) && ours >= 0.0) << ours;
        if (!HaveNgspice()) GTEST_SKIP() << kNoNgspice;
        std::string log;
        const auto spice = RunNgspice(netlist, key.commands(), &log);
        if (!spice.count("key")) {
            ADD_FAILURE() << "ngspice gave no value:\n" << log;
            continue;
        }
        const double theirs = spice.at("key");
        EXPECT_NEAR(theirs, ours, c.relative ? c.tolerance * std::fabs(ours) : c.tolerance);
        EXPECT_EQ(log.find("singular"), std::string::npos) << log;
        std::printf("%s: workbench %.4f, ngspice %.4f\n", c.name, ours, theirs);
    }
}

TEST(NetlistDesigns, RailsThatDisagreeOnOneNetAreReported)
{
    // 9 V and 6 V rails on one net: the netlist keeps the first card, says
    // so in a comment, and the command shows which one it left out.
    ExportBench b;
    auto* nine = b.Add("CVoltRail", 9.0, true);
    auto* six = b.Add("CVoltRail", 6.0, true);
    auto* r = b.Add("CResistor", 1000.0, true);
    auto* earth = b.Add("CEarth");
    b.Wire(nine, 0, r, 0);
    b.Wire(six, 0, r, 0);
    b.Wire(r, 1, earth, 0);
    CRecordingMessageBox box;
    CMessageBoxScope scope(&box);
    QTemporaryDir dir;
    const QString netlist = b.Export(dir);
    QFile f(netlist);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string text = f.readAll().toStdString();
    const std::string node = std::to_string(r->GetTerminal(0)->GetNode());
    EXPECT_NE(text.find("V1 " + std::string(5 - node.size(), ' ') + node), std::string::npos) << text;
    EXPECT_EQ(text.find("V2 " + std::string(5 - node.size(), ' ') + node), std::string::npos) << text;
    const std::string note = "CVoltRail on node " + node + ": 6 V disagrees with the 9 V of V1 on the same net; left out";
    EXPECT_NE(text.find("* " + note), std::string::npos) << text;
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, note);
    // The file says how to run it.
    EXPECT_NE(text.find("ngspice -D ngbehavior=ps design.cir"), std::string::npos) << text;
}
