// What the Export Netlist tests share: a design built from real parts on
// a diagonal, exported through the command into a folder of its own, and
// ngspice run in batch on the netlist in its PSpice compatibility mode with
// the commands as its control block.  Every file of a run (netlist, model
// library, batch copy) lies in the test's own temporary folder.
#pragma once

#include "app/document/tesk_doc.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "model/text/value.h"
#include "components/component_kit.h"
#include "components/vpulse.h"
#include "model/text/sinevalue.h"

#include "components/diodes_support.h"
#include "components/part_by_name.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "components/ngspice_values.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace netlisttest {

using namespace shelltest;

// Parts placed on a diagonal, so the L-shaped wires of Join meet no other pin.
struct ExportBench {
    CTeskDoc doc;
    CCircuit* d = nullptr;
    int slot = 0;

    ExportBench()
    {
        EnsureShellApp();
        doc.OnNewDocument();
        d = doc.GetDesign();
        // The comparisons run some parts past their ratings (9 W in 9 ohm).
        d->SetOptionBits(OPT_INDESTRUCTIBLE, true);
    }
    CComponent* Add(const char* className, double value = 0.0, bool setValue = false)
    {
        ++slot;
        CComponent* p = AddPartByName(*d, className, 140 * slot, 110 * slot);
        if (setValue)
            if (CValue* v = ValueLabelOf(p)) v->number.value = value;
        return p;
    }
    void Wire(CComponent* a, int pa, CComponent* b, int pb) { Join(*d, a->GetTerminal(pa), b->GetTerminal(pb)); }
    // A rail, a resistor and a two-pin part in series to earth; the part.
    CComponent* SeriesToEarth(double volts, double ohms, const char* className)
    {
        auto* rail = Add("CVoltRail", volts, true);
        auto* r = Add("CResistor", ohms, true);
        auto* part = Add(className);
        auto* earth = Add("CEarth");
        Wire(rail, 0, r, 0);
        Wire(r, 1, part, 0);
        Wire(part, 1, earth, 0);
        return part;
    }
    void Run(int passes)
    {
        d->ResetRun(0);
        for (int i = 0; i < passes; ++i) d->RunSolverPass();
    }
    // Runs for that many simulated seconds at the design's own rate.
    void RunFor(double seconds)
    {
        d->ResetRun(0);
        const int passes = static_cast<int>(std::ceil(seconds / d->GetStepPeriod()));
        for (int i = 0; i < passes; ++i) d->RunSolverPass();
    }
    // Exports through the command into a fresh folder; the netlist's path.
    QString Export(const QTemporaryDir& dir)
    {
        const QString path = dir.filePath(QStringLiteral("design.cir"));
        ChooseFile(path);
        EXPECT_TRUE(doc.OnCommand(34219));
        return path;
    }
};

inline constexpr const char* kNoNgspice = "ngspice is not installed (scripts/setup.sh installs it); comparison skipped";

inline bool HaveNgspice() { return !QStandardPaths::findExecutable(QStringLiteral("ngspice")).isEmpty(); }

// A generator of f hertz, amplitude a and offset o starting at phase
// degrees, across its first two pins.
inline CVPulse* AddGenerator(ExportBench& b, int wave, double f, double a, double o, double degrees)
{
    auto* gen = static_cast<CVPulse*>(b.Add("CVPulse"));
    gen->SetWaveform(wave);
    CSineValue* label = gen->GetSineLabel();
    label->number.value = f;
    label->amplitude.value = a;
    label->dcOffset = o;
    label->phase = degrees;
    gen->OnSettingsChanged(0);
    return gen;
}

// The designs more than one comparison uses, each on a fresh bench; the
// part whose pin is compared.

// 9 V over 10k and 4.7k: 2.878 V at the lower resistor's top (pin 0).
inline CComponent* Divider(ExportBench& b)
{
    auto* rail = b.Add("CVoltRail", 9.0, true);
    auto* top = b.Add("CResistor", 10000.0, true);
    auto* bottom = b.Add("CResistor", 4700.0, true);
    auto* earth = b.Add("CEarth");
    b.Wire(rail, 0, top, 0);
    b.Wire(top, 1, bottom, 0);
    b.Wire(bottom, 1, earth, 0);
    return bottom;
}

// Common emitter from 9 V: 470k into the base, 1k collector load, hFE 100:
// Ic = 1.77 mA, the collector (pin 0) at 7.2 V.
inline CComponent* CommonEmitter(ExportBench& b)
{
    auto* rail = b.Add("CVoltRail", 9.0, true);
    auto* rb = b.Add("CResistor", 470000.0, true);
    auto* rc = b.Add("CResistor", 1000.0, true);
    auto* q = b.Add("CNPN");
    auto* earth = b.Add("CEarth");
    b.Wire(rail, 0, rb, 0);
    b.Wire(rail, 0, rc, 0);
    b.Wire(rb, 1, q, 1);
    b.Wire(rc, 1, q, 0);
    b.Wire(q, 2, earth, 0);
    return q;
}

// Non-inverting amplifier of gain 11 (10k over 1k) on 0.5 V: the output
// (pin 2) at 5.5 V less the open loop's share.
inline CComponent* NonInvertingAmplifier(ExportBench& b)
{
    auto* in = b.Add("CVoltRail", 0.5, true);
    auto* amp = b.Add("C741");
    auto* rf = b.Add("CResistor", 10000.0, true);
    auto* rg = b.Add("CResistor", 1000.0, true);
    auto* earth = b.Add("CEarth");
    b.Wire(in, 0, amp, 1);
    b.Wire(amp, 2, rf, 0);
    b.Wire(rf, 1, amp, 0);
    b.Wire(amp, 0, rg, 0);
    b.Wire(rg, 1, earth, 0);
    return amp;
}

// A sine of that frequency and 10 V across the 5-turn winding of a 5:1
// transformer, 10 ohm on the other winding, both windings' foot earthed:
// the transformer (the loaded winding's top is pin 0) and the earth.
struct LoadedTransformer {
    CComponent* tr;
    CComponent* earth;
};
inline LoadedTransformer AddLoadedTransformer(ExportBench& b, double hertz)
{
    CVPulse* sine = AddGenerator(b, CVPulse::kSine, hertz, 10.0, 0.0, 0.0);
    auto* earth = b.Add("CEarth");
    auto* tr = b.Add("CTransformer", 5.0, true);
    auto* load = b.Add("CResistor", 10.0, true);
    b.Wire(sine, 1, earth, 0);
    b.Wire(sine, 0, tr, 1);
    b.Wire(tr, 2, earth, 0);
    b.Wire(tr, 0, load, 0);
    b.Wire(load, 1, tr, 3);
    b.Wire(tr, 3, earth, 0);
    return {tr, earth};
}

// Runs ngspice in batch mode (-b, an argument list, no shell, no user
// start-up file) on a copy of
// the netlist beside it ("batch.cir" in the netlist's own folder) with the
// commands as its control block; the "name = value" lines it printed (its
// whole output, for the failure message, in `log`).
inline std::map<std::string, double> RunNgspice(const QString& netlist, const std::string& commands, std::string* log)
{
    QFile in(netlist);
    if (!in.open(QIODevice::ReadOnly)) {
        *log = "cannot read the netlist";
        return {};
    }
    std::string text = in.readAll().toStdString();
    const size_t end = text.rfind("\n.END");
    const std::string control = "\n.control\nset numdgt=10\n" + commands + "\n.endc";
    text.insert(end == std::string::npos ? text.size() : end, control);
    const QString batch = QFileInfo(netlist).dir().filePath(QStringLiteral("batch.cir"));
    QFile out(batch);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        *log = "cannot write the batch file";
        return {};
    }
    out.close();
    QProcess p;
    p.setWorkingDirectory(QFileInfo(netlist).absolutePath());
    p.start(QStandardPaths::findExecutable(QStringLiteral("ngspice")),
            {QStringLiteral("-b"), QStringLiteral("-n"), QStringLiteral("-D"), QStringLiteral("ngbehavior=ps"), batch});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        *log = "ngspice did not finish";
        return {};
    }
    const std::string printed = p.readAllStandardOutput().toStdString();
    *log = printed + p.readAllStandardError().toStdString();
    return ParseNgspiceValues(printed);
}

inline std::string V(CComponent* part, int pin) { return "v(" + std::to_string(part->GetTerminal(pin)->GetNode()) + ")"; }

} // namespace netlisttest
