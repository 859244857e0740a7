// The pass of a design of catalogue parts (the boards of bench_parts) gives
// the same node values to the last bit with the pass's fast paths as with
// their plain references, and as the pass gave before the fast paths existed
// (a digest of every node value of every pass, taken from that code and
// taken again when the solver's back substitution changed its arithmetic:
// it multiplies by the factors the elimination leaves in the pivot rows
// instead of dividing by the pivots; the old digests were met to the last
// bit by the solver's every other change).  The digests were taken once
// more from the plain pass when the boards' NAND gates were rewired within
// their logic levels (an input on the 9 V pole burnt each one out in its
// first passes); that pass still met the earlier digests on the earlier
// boards.
#include "bench/catalogue_boards.h"
#include "components/battery.h"
#include "components/spst.h"
#include "components/toggle.h"
#include "model/designfile/view_settings.h"
#include "model/parts/edit_generation.h"
#include "platform/random15.h"
#include "tests/measure/catalogue_pass_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace catalogue_pass;

constexpr int kPasses = 600;

// Every node value of every pass of three boards.  The models' random
// choices at breakpoints draw from the shared generator, so each run starts
// it from the same seed.
struct BoardRun {
    std::vector<double> values;
    std::vector<double> parts;
    long settled = 0;
    long resolves = 0;
    long recordsAfterSwitch = 0;
    int faultyPasses = 0;
};

// What the boards run with: the cells' internal resistance, and a label of
// a lamp's resistor set between passes [from, to) of the run to `ohms` (as
// a dialog sets it, with no reset of the run) and put back after.
struct BoardOptions {
    bool internalResistance = false;
    double ohms = 0.0;
    int from = 0, to = 0;
    // Set instead of the lamp's resistor: the first cell's label, in volts.
    double cellVolts = 0.0;
    // Set instead: the first capacitor's label, in farads.
    double capFarads = 0.0;
    // Set instead: the update rate (steps a second), which no edit counts.
    double rateDuring = 0.0;
};

BoardRun RunBoards(double rate, bool passCaches, const BoardOptions& options = {})
{
    SeedRand15(1);
    auto d = std::make_unique<CCircuit>();
    d->SetPageRect(0, 0, 8000, 6000);
    BoardBuilder b(*d);
    for (int i = 0; i < 3; ++i) b.Board(i);
    EXPECT_EQ(b.Parts(), 60);
    d->SetOptionBits(OPT_INTERNAL_RESISTANCE, options.internalResistance);
    d->ResetRun(0);
    d->SetUpdateRate(rate);
    d->SetPassCaches(passCaches);
    // The third resistor filed: the 470 ohm of the first timer's output lamp.
    CComponent* lampResistor = nullptr;
    int seen = 0;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p && !lampResistor; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CResistor") && seen++ == 2) lampResistor = static_cast<CComponent*>(p);
    EXPECT_NE(lampResistor, nullptr);
    if (!lampResistor) return {};
    const double ohms = LabelValue(lampResistor);
    EXPECT_EQ(ohms, 470.0);
    CComponent* cell = nullptr;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p && !cell; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CBattery")) cell = static_cast<CComponent*>(p);
    EXPECT_NE(cell, nullptr);
    if (!cell) return {};
    CComponent* capacitor = nullptr;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p && !capacitor; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CCapacitor")) capacitor = static_cast<CComponent*>(p);
    EXPECT_NE(capacitor, nullptr);
    if (!capacitor) return {};
    CComponent* const edited = options.cellVolts != 0.0   ? cell
                               : options.capFarads != 0.0 ? capacitor
                                                          : lampResistor;
    const double before = LabelValue(edited);
    const double during = options.cellVolts != 0.0   ? options.cellVolts
                          : options.capFarads != 0.0 ? options.capFarads
                                                     : options.ohms;
    auto edit = [&](bool on) {
        if (options.rateDuring != 0.0)
            d->SetUpdateRate(on ? options.rateDuring : rate);
        else
            BoardBuilder::Label(edited, on ? during : before);
    };
    BoardRun run;
    for (int pass = 0; pass < kPasses; ++pass) {
        if (options.to > options.from && pass == options.from) edit(true);
        if (options.to > options.from && pass == options.to) edit(false);
        d->RunSolverPass();
        const double* v = d->GetMatrix().GetSolution();
        run.values.insert(run.values.end(), v, v + d->GetNodeCount());
        AppendPartState(*d, run.parts);
        run.settled += d->GetLastPassSettledParts();
        run.resolves += d->GetLastPassResolves();
        run.faultyPasses += d->GetMatrix().GetFault() == CMatrix::Fault::kBadInput;
    }
    run.recordsAfterSwitch = d->GetRecordsAfterSwitch();
    return run;
}

// FNV-1a over the bytes of the values.
uint64_t Digest(const std::vector<double>& v)
{
    uint64_t h = 14695981039346656037ull;
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    for (size_t i = 0; i < v.size() * sizeof(double); ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

TEST(CataloguePass, FastPathsGiveTheReferenceValuesBitForBit)
{
    // Digests of the plain pass (the pass as it was before its fast paths)
    // on the present boards, with the present solver arithmetic.
    struct Case {
        double rate;
        uint64_t digest;
    };
    const Case cases[] = {
        {11025.0, 591352480245599844ull},
        {44100.0, 8379949004777830943ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const BoardRun fast = RunBoards(c.rate, true);
        const BoardRun plain = RunBoards(c.rate, false);
        ASSERT_GT(fast.values.size(), 30u * kPasses);
        ASSERT_EQ(plain.values.size(), fast.values.size());
        EXPECT_EQ(std::memcmp(fast.values.data(), plain.values.data(), fast.values.size() * sizeof(double)), 0);
        EXPECT_EQ(Digest(plain.values), c.digest);
        // Most resistors and lamps settle (their values stand between the
        // timer's edges) and sit out; the parts are left as the full pass
        // leaves them.
        EXPECT_EQ(plain.settled, 0);
        EXPECT_GT(fast.settled, 20L * kPasses);
        EXPECT_TRUE(SameBits(fast.parts, plain.parts));
        // Every model that limits a step on the boards is a lamp's, the
        // transistor's or the gate's, whose kept stamps follow their
        // models: each switch writes its part's record again, in place.
        EXPECT_EQ(plain.resolves, fast.resolves);
        EXPECT_GT(fast.resolves, kPasses / 10);
        EXPECT_EQ(fast.recordsAfterSwitch, fast.resolves);
        EXPECT_EQ(plain.recordsAfterSwitch, 0);
    }
}

// With the design's internal resistance every cell is a 1 ohm source (a
// stamp, not a link), and the loads move the poles: the fast paths and the
// settled parts leave the plain pass's values and states there too.
TEST(CataloguePass, CellsWithInternalResistanceBitForBit)
{
    BoardOptions cells;
    cells.internalResistance = true;
    const BoardRun fast = RunBoards(44100.0, true, cells);
    const BoardRun plain = RunBoards(44100.0, false, cells);
    ASSERT_GT(fast.values.size(), 30u * kPasses);
    EXPECT_TRUE(SameBits(fast.values, plain.values));
    EXPECT_TRUE(SameBits(fast.parts, plain.parts));
    EXPECT_GT(fast.settled, 0);
    // The cells' 1 ohm moves the nodes from those of ideal cells.
    EXPECT_FALSE(SameBits(plain.values, RunBoards(44100.0, false).values));
}

// What the kept plan holds moves between passes with no edit that resets
// the run, each put back after:
// - the first cell's label set as a dialog sets it: the design declares
//   the same links with another emf, and its kept plan, which declares them
//   once and keeps their merge, makes them anew;
// - a capacitor's value set as a dialog sets it, and the update rate
//   doubled, which no edit counts (the kept plan stands and the capacitors'
//   records take their new conductance pass by pass).
// The fast pass leaves the plain pass's values and states.
TEST(CataloguePass, ValuesMovedBetweenPassesReachTheSolverBitForBit)
{
    struct Case {
        const char* name;
        double cellVolts;
        double capFarads;
        double rateDuring;
    };
    const Case cases[] = {
        {"cell's emf", 6.0, 0.0, 0.0},
        {"capacitor's value", 0.0, 22e-6, 0.0},
        {"update rate", 0.0, 0.0, 88200.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardOptions options;
        options.cellVolts = c.cellVolts;
        options.capFarads = c.capFarads;
        options.rateDuring = c.rateDuring;
        options.from = 100;
        options.to = 300;
        const BoardRun fast = RunBoards(44100.0, true, options);
        const BoardRun plain = RunBoards(44100.0, false, options);
        ASSERT_GT(fast.values.size(), 30u * kPasses);
        EXPECT_TRUE(SameBits(fast.values, plain.values));
        EXPECT_TRUE(SameBits(fast.parts, plain.parts));
        EXPECT_EQ(fast.resolves, plain.resolves);
        EXPECT_FALSE(SameBits(plain.values, RunBoards(44100.0, false).values));
    }
}

// A stamp that is not sound (a lamp's resistor labelled 1e-320 ohm, whose
// conductance overflows to infinity) marks the pass's input as faulty: the
// solve fails, every node reads 0 and the read-back reports nothing through
// that stamp.  The read-back of recorded stamps, which leaves out the checks
// after sound rounds only, leaves the values and the parts as the plain pass
// leaves them, through the faulty passes and after the label is put back.
TEST(CataloguePass, AFaultyStampIsReadBackAsInThePlainPass)
{
    BoardOptions faulty;
    faulty.ohms = 1e-320;
    faulty.from = 100;
    faulty.to = 200;
    const BoardRun fast = RunBoards(44100.0, true, faulty);
    const BoardRun plain = RunBoards(44100.0, false, faulty);
    EXPECT_EQ(plain.faultyPasses, 100);
    EXPECT_EQ(fast.faultyPasses, 100);
    ASSERT_EQ(fast.values.size(), plain.values.size());
    EXPECT_TRUE(SameBits(fast.values, plain.values));
    EXPECT_TRUE(SameBits(fast.parts, plain.parts));
    EXPECT_EQ(fast.resolves, plain.resolves);
}

// Edits made between passes of a running design reach the solver, and the
// parts, whether the design stamps parts from its pass records and lets
// settled parts sit out or asks every part every time, and whether it keeps
// its stamp plan from pass to pass or makes it in every pass: a value typed
// into a resistor's number field, a switch's lever clicked on the canvas (on
// the boards with a switched load across the cell), a settled part turned
// from the property bar and selected, a lamp's current rating lowered below
// its current and another lamp's picture put back to rest (neither moves a
// value), a part added and one deleted, a wire added, and labels set with no
// reset of the run (a resistor to twice its value, to 0 ohm, which makes it
// a link, and back), a transistor's gain label set with no reset, a lamp
// turned and another replaced by a green one, the logic family chosen in
// its dialog (the gates' ramps and output levels move, and no edit counts
// it) and the cells' internal resistance switched on and off between
// passes.
enum class PassMode { kPlain, kPlanEveryPass, kPlanKept };

struct EditedRun {
    std::vector<double> values;
    std::vector<double> parts;
    long settled = 0;
    // The parts that sat out each pass, and of those the parts passed over
    // unasked (CCircuit::GetLastPassQuietParts).
    std::vector<int> settledByPass;
    long quiet = 0;
    // Of those, the parts left out of the branch read-back and the walk.
    long leftOut = 0;
    long passes = 0;
    long plans = 0;
    long recordsAfterSwitch = 0;
    long recordsBeforePass = 0;
    std::vector<double> loadAmps;  // through the switched load, after each edit
    std::vector<double> loadOhms;
    int burntGates = 0;
};

// The next LED (of any colour) after `from` in filing order.
CComponent* NextLamp(CComponent* from)
{
    for (CPart* p = from->GetNextSibling(); p; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsDerivedFrom("CLED")) return static_cast<CComponent*>(p);
    return nullptr;
}

// Whether a lamp's anode is fed through a resistor from the terminal.
bool Feeds(CCircuit& d, CTerminal* from, CComponent* lamp)
{
    for (CPart* p = d.m_pComponents->GetFirstChild(); p; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CResistor")) {
            auto* r = static_cast<CComponent*>(p);
            if (r->GetTerminal(0)->GetNode() == from->GetNode() &&
                r->GetTerminal(1)->GetNode() == lamp->GetTerminal(0)->GetNode())
                return true;
        }
    return false;
}

EditedRun RunEditedBoards(PassMode mode)
{
    const bool passCaches = mode != PassMode::kPlain;
    SeedRand15(1);
    auto d = std::make_unique<CCircuit>();
    d->SetPageRect(0, 0, 8000, 6000);
    BoardBuilder b(*d);
    for (int i = 0; i < 2; ++i) b.Board(i);
    // The cell of the first board through a lever switch and a load.
    CComponent* cell = nullptr;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p && !cell; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CBattery")) cell = static_cast<CComponent*>(p);
    EXPECT_NE(cell, nullptr);
    if (!cell) return {};
    CComponent* sw = b.Add("CSPST", 4400, 100);
    CComponent* load = b.Add("CResistor", 4600, 100);
    EXPECT_NE(sw, nullptr);
    EXPECT_NE(load, nullptr);
    if (!sw || !load) return {};
    BoardBuilder::Label(load, 1000.0);
    b.Wire(cell->GetTerminal(0), sw->GetTerminal(0));
    b.Wire(sw->GetTerminal(1), load->GetTerminal(0));
    b.Wire(load->GetTerminal(1), cell->GetTerminal(1));
    d->ResetRun(0);
    d->SetUpdateRate(44100.0);
    d->SetPassCaches(passCaches);
    d->SetPlanKept(mode == PassMode::kPlanKept);
    const long plansBefore = d->GetPlanBuilds();
    const long passesBefore = d->GetCompletedPasses();

    // A resistor of the boards (the first one filed).
    CComponent* timing = nullptr;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p && !timing; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CResistor")) timing = static_cast<CComponent*>(p);
    EXPECT_NE(timing, nullptr);
    if (!timing) return {};

    EditedRun run;
    auto pass = [&]() {
        d->RunSolverPass();
        const double* v = d->GetMatrix().GetSolution();
        run.values.insert(run.values.end(), v, v + d->GetNodeCount());
        AppendPartState(*d, run.parts);
        run.settled += d->GetLastPassSettledParts();
        run.settledByPass.push_back(d->GetLastPassSettledParts());
        run.quiet += d->GetLastPassQuietParts();
        run.leftOut += d->GetLastPassLeftOutParts();
    };
    auto passes = [&](int n) {
        for (int i = 0; i < n; ++i) pass();
        // The lever's release runs a pass of its own too.
        run.passes = d->GetCompletedPasses() - passesBefore;
        run.plans = d->GetPlanBuilds() - plansBefore;
        run.recordsAfterSwitch = d->GetRecordsAfterSwitch();
        run.recordsBeforePass = d->GetRecordsBeforePass();
        run.loadAmps.push_back(load->GetTerminal(0)->GetCurrent());
        run.loadOhms.push_back(LabelValue(load));
    };
    // The lever as the canvas view works it: the part under the point takes
    // the press and the release.
    auto clickLever = [&]() {
        CToggle* lever = nullptr;
        for (CPart* c = sw->GetFirstChild(); c && !lever; c = c->GetNextSibling())
            lever = dynamic_cast<CToggle*>(c);
        ASSERT_NE(lever, nullptr);
        const CPoint p = lever->m_rect.CenterPoint();
        CPart* part = d->FindPartAt(p, 64, 1, 0);
        ASSERT_EQ(part, lever);
        part->OnMouseDown(d.get(), p.x, p.y, 0);
        EXPECT_EQ(part->OnRelease(d.get(), p.x, p.y), 1);
    };
    // The number typed into the property toolbar's value field.
    auto type = [](CComponent* part, const char* text) {
        EXPECT_NE(part->OnPropertyCommand(36053, CString(text)) & 1, 0) << text;
    };

    passes(150);
    clickLever();
    passes(150);
    type(load, "0.47");  // the label keeps its prefix: 0.47 kOhm
    passes(150);
    type(timing, "2.2");
    passes(150);
    clickLever();
    passes(150);

    // The n-th part of a class, in filing order.
    auto nth = [&](const char* name, int n) -> CComponent* {
        for (CPart* p = d->m_pComponents->GetFirstChild(); p; p = p->GetNextSibling())
            if (p->GetRuntimeClass()->IsNamed(name) && n-- == 0) return static_cast<CComponent*>(p);
        return nullptr;
    };
    // A transistor (the second filed): its gain label set to 30 with no
    // reset of the run.
    CComponent* q = nth("CNPN", 1);
    EXPECT_NE(q, nullptr);
    if (!q) return run;
    BoardBuilder::Label(q, 30.0);
    passes(100);
    // The lamp on the first timer's output turned a quarter from the
    // property bar, as a resistor is below.
    CComponent* firstTimer = nth("C555", 0);
    CComponent* outLamp = nullptr;
    for (CComponent* led = nth("CLED", 0); led; led = NextLamp(led))
        if (!led->IsBroken() && Feeds(*d, firstTimer->GetTerminal(C555::kOutput), led)) outLamp = led;
    EXPECT_NE(outLamp, nullptr);
    if (!outLamp) return run;
    EXPECT_EQ(outLamp->OnPropertyCommand(36043, CString()), 8);
    outLamp->ApplySettingsText();
    d->OnDesignChanged();
    passes(100);
    // The 74HC family at 5 V chosen in the logic dialog: the gates' ramps
    // move to its threshold (their models are set again), their outputs
    // to its conductance.  Chosen while a gate's output is high (the tone
    // board's timer low), where the new conductance and high current move
    // the lamp's current at once; a low output stays at 0 V whatever the
    // family.
    const auto gateHigh = [&]() {
        for (CComponent* gate = nth("CNAND", 0); gate; gate = NextOfClass(*d, "CNAND", gate))
            if (gate->GetTerminal(2)->GetVoltage() > 2.0) return true;
        return false;
    };
    for (int i = 0; i < 200 && !gateHigh(); ++i) pass();
    EXPECT_TRUE(gateHigh());
    CLogicDlgData family = CLogicDlgData::FromDesign(*d);
    family.family = 1;
    family.hcSupply = 5.0;
    EXPECT_TRUE(family.ApplyTo(*d));
    passes(100);
    // The cells' internal resistance on and off between passes.
    d->SetOptionBits(OPT_INTERNAL_RESISTANCE, true);
    passes(50);
    d->SetOptionBits(OPT_INTERNAL_RESISTANCE, false);
    passes(50);
    // A lamp's resistor turned a quarter from the property bar's
    // orientation buttons (its stubs leave their wires), and selected.
    CComponent* turned = nth("CResistor", 3);
    EXPECT_NE(turned, nullptr);
    if (!turned) return run;
    EXPECT_EQ(turned->OnPropertyCommand(36043, CString()), 8);
    turned->ApplySettingsText();
    d->OnDesignChanged();
    turned->Select(d->GetOptions());
    passes(100);
    // A lit lamp's current rating set below its current: it burns out in
    // the next pass though none of its values moved.
    CComponent* led = nth("CLED", 3);
    EXPECT_NE(led, nullptr);
    if (!led) return run;
    EXPECT_GT(led->GetTerminal(0)->GetCurrent(), 0.002);
    led->LoadRatingsText("MaxI=0.002");
    passes(100);
    EXPECT_TRUE(led->IsBroken());
    // Another lit lamp's picture put back to its rest frame, as a part
    // added or read back is shown: its values stand, its frame must follow
    // them again.
    CComponent* pilot = nth("CLED", 7);
    EXPECT_NE(pilot, nullptr);
    if (!pilot) return run;
    EXPECT_NE(pilot->m_wStateWord, 0);
    pilot->ResetVisual();
    EXPECT_EQ(pilot->m_wStateWord, 0);
    passes(100);
    EXPECT_NE(pilot->m_wStateWord, 0);
    // A settled lamp selected with a click, and let go: while selected it
    // steps every pass (its after-step redraws it in its frame), and
    // sits out again after.
    CComponent* picked = nth("CLED", 1);
    EXPECT_NE(picked, nullptr);
    if (!picked) return run;
    picked->Select(d->GetOptions());
    passes(50);
    picked->Deselect(d->GetOptions());
    passes(50);
    // The design made indestructible, a lit lamp's current rating set
    // below its current (it lives), and the option put back: the lamp
    // burns out though none of its values moved.
    CComponent* guarded = nth("CLED", 5);
    EXPECT_NE(guarded, nullptr);
    if (!guarded) return run;
    d->SetOptionBits(OPT_INDESTRUCTIBLE, true);
    passes(20);
    EXPECT_GT(guarded->GetTerminal(0)->GetCurrent(), 0.002);
    guarded->LoadRatingsText("MaxI=0.002");
    passes(50);
    EXPECT_FALSE(guarded->IsBroken());
    d->SetOptionBits(OPT_INDESTRUCTIBLE, false);
    passes(50);
    EXPECT_TRUE(guarded->IsBroken());
    // A resistor dropped in and wired across the cell.
    CComponent* added = b.Add("CResistor", 4800, 100);
    EXPECT_NE(added, nullptr);
    if (!added) return run;
    BoardBuilder::Label(added, 2200.0);
    b.Wire(cell->GetTerminal(0), added->GetTerminal(0));
    b.Wire(added->GetTerminal(1), cell->GetTerminal(1));
    d->ResetRun(1);
    passes(100);
    // Another lamp deleted as the design deletes a part.
    CComponent* gone = nth("CLED", 6);
    EXPECT_NE(gone, nullptr);
    if (!gone) return run;
    d->DeletePart(gone);
    d->OnSimulationStopped();
    d->ResetRun(1);
    passes(100);
    // The second board's cell deleted: its source is one of the links the
    // kept plan declares and reads back in the parts' place, with the nodes
    // it was written down with.
    CComponent* unpowered = nth("CBattery", 1);
    EXPECT_NE(unpowered, nullptr);
    if (!unpowered) return run;
    d->DeletePart(unpowered);
    d->OnSimulationStopped();
    d->ResetRun(1);
    passes(100);
    // A wire from the cell's positive pole to the load's far end: the load
    // now carries nothing whether the switch is open or closed.
    b.Wire(cell->GetTerminal(0), load->GetTerminal(1));
    d->ResetRun(1);
    passes(100);
    // Labels set as a dialog sets them, with no reset of the run: the
    // timer's resistor to the discharge pin of the second board to twice
    // its value, then to 0 ohm (a link), then back.
    CComponent* timer = nth("C555", 1);
    EXPECT_NE(timer, nullptr);
    if (!timer) return run;
    CComponent* timed = nullptr;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p && !timed; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CResistor")) {
            auto* r = static_cast<CComponent*>(p);
            if (r->GetTerminal(0)->GetNode() == timer->GetTerminal(C555::kDischarge)->GetNode()) timed = r;
        }
    EXPECT_NE(timed, nullptr);
    if (!timed) return run;
    const double ohms = LabelValue(timed);
    EXPECT_GT(ohms, 0.0);
    BoardBuilder::Label(timed, 2 * ohms);
    passes(100);
    BoardBuilder::Label(timed, 0.0);
    passes(50);
    BoardBuilder::Label(timed, ohms);
    passes(50);
    // The lamp on that transistor's collector replaced by a green one,
    // wired from the same resistor to the collector.
    CComponent* collectorLamp = nullptr;
    for (CComponent* led = nth("CLED", 0); led; led = NextLamp(led))
        if (led->GetTerminal(1)->GetNode() == q->GetTerminal(0)->GetNode()) collectorLamp = led;
    EXPECT_NE(collectorLamp, nullptr);
    if (!collectorLamp) return run;
    CComponent* feed = nullptr;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p && !feed; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CResistor")) {
            auto* r = static_cast<CComponent*>(p);
            if (r->GetTerminal(1)->GetNode() == collectorLamp->GetTerminal(0)->GetNode()) feed = r;
        }
    EXPECT_NE(feed, nullptr);
    if (!feed) return run;
    // The design keeps as many parts and nodes as before while the parts
    // after the lamp's place take other places in the pass: nothing the
    // pass keeps by part or node number may be taken as standing because
    // the counts do.
    auto partCount = [&]() {
        int n = 0;
        for (CPart* p = d->m_pComponents->GetFirstChild(); p; p = p->GetNextSibling()) n += !!dynamic_cast<CComponent*>(p);
        return n;
    };
    const int partsBefore = partCount();
    const uint16_t nodesBefore = d->GetNodeCount();
    d->DeletePart(collectorLamp);
    d->OnSimulationStopped();
    CComponent* green = b.Add("CLED_G", 5000, 100);
    EXPECT_NE(green, nullptr);
    if (!green) return run;
    b.Wire(feed->GetTerminal(1), green->GetTerminal(0));
    b.Wire(green->GetTerminal(1), q->GetTerminal(0));
    d->ResetRun(1);
    passes(100);
    EXPECT_EQ(partCount(), partsBefore);
    EXPECT_EQ(d->GetNodeCount(), nodesBefore);
    EXPECT_EQ(green->GetTerminal(0)->GetNode(), feed->GetTerminal(1)->GetNode());
    EXPECT_EQ(green->GetTerminal(1)->GetNode(), q->GetTerminal(0)->GetNode());
    // The first board's earth put down again: every part of its timer's
    // net, and all that follow, take the place in the pass of the one
    // before it, the counts standing again.
    CComponent* earth = nth("CEarth", 0);
    EXPECT_NE(earth, nullptr);
    if (!earth) return run;
    d->DeletePart(earth);
    d->OnSimulationStopped();
    CComponent* earthAgain = b.Add("CEarth", 5200, 100);
    EXPECT_NE(earthAgain, nullptr);
    if (!earthAgain) return run;
    b.Wire(cell->GetTerminal(1), earthAgain->GetTerminal(0));
    d->ResetRun(1);
    passes(100);
    EXPECT_EQ(partCount(), partsBefore);
    EXPECT_EQ(d->GetNodeCount(), nodesBefore);
    // The run reset with nothing edited, as a redraw of the design resets
    // it: every arrow and level display starts again from rest while the
    // values stand, so the parts that had settled must show them again.
    const uint64_t editsBeforeReset = CEditGeneration::count;
    d->ResetRun(0);
    EXPECT_EQ(CEditGeneration::count, editsBeforeReset);
    passes(50);
    // The run stopped with no reset after it (the arrows and levels put
    // away), and passes made on.
    d->OnSimulationStopped();
    EXPECT_EQ(CEditGeneration::count, editsBeforeReset);
    passes(50);
    // A timer's threshold stub marked disconnected, as the read-back marks
    // a stub cut off from its net: its next read-back joins it again (the
    // timer reads back every pass), and the stubs after it read back too.
    nth("C555", 0)->GetTerminal(C555::kThreshold)->m_bBroken = 1;
    passes(50);
    // The stubs show their voltage levels from the reset on, as those of a
    // design read from a file that shows them do.
    for (CPart* p = d->m_pComponents->GetFirstChild(); p; p = p->GetNextSibling())
        if (auto* c = dynamic_cast<CComponent*>(p))
            for (int i = 0; i < c->GetTerminalCount(); ++i) c->GetTerminal(i)->m_wLevelStyle = LEVEL_DEFAULT;
    d->ResetRun(0);
    passes(50);
    // The input thresholds alone moved, as a design file's settings are
    // read into the design, then put back: the levels shown beside settled
    // parts' stubs (4.3 V behind a divider, the lamps' anodes) move with
    // them though no value does.
    const double low = d->m_dInputLowThreshold, high = d->m_dInputHighThreshold;
    d->m_dInputLowThreshold = 4.0;
    d->m_dInputHighThreshold = 5.0;
    EXPECT_EQ(CEditGeneration::count, editsBeforeReset);
    passes(50);
    d->m_dInputLowThreshold = low;
    d->m_dInputHighThreshold = high;
    passes(50);
    // The logic supply's word alone lowered to 3 V, as a design file's
    // settings are read into the design (the settings dialog also changes
    // the gates' output current and models, which moves their values).  The
    // gates' rails fall from 5 V to 3 V while their inputs stand at 4.3 V
    // behind a timer's high output, more than the 1 V a gate allows beyond
    // a rail: such a gate burns out though no value of its moved (a settled
    // gate that kept its old rails sat out and lived on).
    d->m_dLogicSupply = 3.0;
    passes(50);
    for (int i = 0; CComponent* g = nth("CNAND", i); ++i) run.burntGates += g->IsBroken();
    EXPECT_GE(run.burntGates, 1);
    return run;
}

TEST(CataloguePass, EditsBetweenPassesReachTheSolverAsInThePlainPass)
{
    const EditedRun fast = RunEditedBoards(PassMode::kPlanKept);
    const EditedRun planned = RunEditedBoards(PassMode::kPlanEveryPass);
    const EditedRun plain = RunEditedBoards(PassMode::kPlain);
    ASSERT_EQ(fast.loadAmps.size(), 34u);
    ASSERT_EQ(plain.values.size(), fast.values.size());
    EXPECT_EQ(std::memcmp(fast.values.data(), plain.values.data(), fast.values.size() * sizeof(double)), 0);
    EXPECT_TRUE(SameBits(fast.parts, plain.parts));
    EXPECT_TRUE(SameBits(planned.values, plain.values));
    EXPECT_TRUE(SameBits(planned.parts, plain.parts));
    EXPECT_EQ(fast.burntGates, plain.burntGates);
    EXPECT_EQ(plain.settled, 0);
    EXPECT_GT(fast.settled, 0);
    // The same parts sit out with the plan kept, where most of them are
    // passed over unasked, as with the plan made in every pass, where every
    // part is asked: nothing told about an edit is missed.
    EXPECT_EQ(fast.settledByPass, planned.settledByPass);
    EXPECT_GT(fast.quiet, fast.settled / 2);
    EXPECT_EQ(planned.quiet, 0);
    EXPECT_GT(fast.leftOut, fast.quiet / 2);
    EXPECT_EQ(planned.leftOut, 0);
    // The kept plan is made again after the edits only; made in every pass
    // otherwise, and never without the pass caches.
    EXPECT_EQ(plain.plans, 0);
    EXPECT_EQ(planned.plans, planned.passes);
    EXPECT_GE(fast.plans, 10);
    EXPECT_LT(fast.plans, 40);
    // The records that follow their models are written again after their
    // switches, and, with the plan kept, before the passes that find the
    // gates' models set anew by the logic family.
    EXPECT_EQ(plain.recordsAfterSwitch, 0);
    EXPECT_GT(planned.recordsAfterSwitch, 0);
    EXPECT_EQ(fast.recordsAfterSwitch, planned.recordsAfterSwitch);
    EXPECT_EQ(planned.recordsBeforePass, 0);
    EXPECT_GT(fast.recordsBeforePass, 0);
    // Open, closed on 1 kOhm, closed on 470 Ohm (twice), open again: the
    // load carries the ideal 9 V cell's 9 V / R while the switch is closed.
    EXPECT_DOUBLE_EQ(fast.loadAmps[0], 0.0);
    EXPECT_DOUBLE_EQ(fast.loadOhms[1], 1000.0);
    EXPECT_NEAR(fast.loadAmps[1], 9.0 / 1000.0, 1e-9);
    EXPECT_NEAR(fast.loadOhms[2], 470.0, 1e-9);
    EXPECT_NEAR(fast.loadAmps[2], 9.0 / 470.0, 1e-9);
    EXPECT_NEAR(fast.loadAmps[3], 9.0 / 470.0, 1e-9);
    EXPECT_DOUBLE_EQ(fast.loadAmps[4], 0.0);
}

} // namespace


// Between the timers' edges every part of a blinking board sits out the
// read-back and after-step but the six whose values move while the
// capacitor charges: the cell and the earth (their current), the timer
// (its threshold and trigger pins), the capacitor and the timer's two
// resistors.  The lamps, their resistors, the transistor and the gate,
// 14 of the 20, have settled.
TEST(CataloguePass, PartsAwayFromTheChargingCapacitorSitOut)
{
    SeedRand15(1);
    auto d = std::make_unique<CCircuit>();
    d->SetPageRect(0, 0, 8000, 6000);
    BoardBuilder b(*d);
    for (int i = 1; i <= 2; ++i) b.Board(i);
    d->ResetRun(0);
    d->SetUpdateRate(44100.0);
    for (int pass = 0; pass < 300; ++pass) d->RunSolverPass();
    long quiet = 0, unmoved = 0, leftOut = 0;
    for (int pass = 0; pass < 100; ++pass) {
        d->RunSolverPass();
        ASSERT_EQ(d->GetLastPassSettledParts(), 2 * 14) << pass;
        quiet += d->GetLastPassQuietParts();
        unmoved += d->GetLastPassUnmovedParts();
        leftOut += d->GetLastPassLeftOutParts();
    }
    // With no re-solve between the edges, every one of them is passed over
    // unasked, its values standing; none of them stands on a node the
    // charging moves, so none is asked even its values, and each is left
    // out of the branch read-back and the walk.
    EXPECT_EQ(quiet, 100L * 2 * 14);
    EXPECT_EQ(unmoved, quiet);
    EXPECT_EQ(leftOut, unmoved);
}

// The boards as the benchmark runs them (ten of them, 200 parts) work as a
// pupil's design works: after 2,000 passes at 11,025 Hz (181 ms) no part has
// burnt out, every 555 has switched (the blinkers' first high lasts
// (1 k + 10 k) x 10 uF x ln 3 = 121 ms, the charge from 0 V to 2/3 of the
// supply), the tone's 555 runs at 1 / (ln 2 x (1 k + 2 x 10 k) x 100 nF)
// = 687 Hz, and each NAND gate, both inputs on a divider of the timer's
// output, inverts it at the logic family's levels and lights its lamp.
TEST(CataloguePass, BoardsRunWithoutBurntPartsAndTheirTimersSwitch)
{
    SeedRand15(1);
    auto d = std::make_unique<CCircuit>();
    d->SetPageRect(0, 0, 22000, 6000);
    BoardBuilder b(*d);
    for (int i = 0; i < 10; ++i) b.Board(i);
    ASSERT_EQ(b.Parts(), 200);
    constexpr double kRate = 11025.0;
    d->ResetRun(0);
    d->SetUpdateRate(kRate);

    const std::vector<CComponent*> timers = AllOfClass(*d, "C555");
    const std::vector<CComponent*> gates = AllOfClass(*d, "CNAND");
    ASSERT_EQ(timers.size(), 10u);
    ASSERT_EQ(gates.size(), 10u);
    std::vector<int> edges(timers.size(), 0);
    std::vector<int> risingEdges(timers.size(), 0);
    std::vector<int> firstRise(timers.size(), -1), lastRise(timers.size(), -1);
    std::vector<int> firstFall(timers.size(), -1);
    std::vector<bool> wasHigh(timers.size(), false);
    std::vector<int> gateMisses(gates.size(), 0), gateChecks(gates.size(), 0);
    std::vector<double> gateLampAmps(gates.size(), 0.0);
    const double lowMax = 0.805, highMin = 1.995;  // the logic family's input levels
    constexpr int kPasses = 2000;
    for (int pass = 0; pass < kPasses; ++pass) {
        d->RunSolverPass();
        for (size_t i = 0; i < timers.size(); ++i) {
            const double out = timers[i]->GetTerminal(C555::kOutput)->GetVoltage();
            const bool high = out > 4.5;
            if (pass > 0 && high != wasHigh[i]) {
                ++edges[i];
                if (high) {
                    ++risingEdges[i];
                    if (firstRise[i] < 0) firstRise[i] = pass;
                    lastRise[i] = pass;
                } else if (firstFall[i] < 0) {
                    firstFall[i] = pass;
                }
            } else if (pass > 0) {
                // A settled level of the timer: the gate shows its inverse.
                const double g = gates[i]->GetTerminal(2)->GetVoltage();
                ++gateChecks[i];
                if (high ? !(g < lowMax) : !(g > highMin)) ++gateMisses[i];
                if (!high)
                    gateLampAmps[i] = std::max(gateLampAmps[i], std::fabs(gates[i]->GetTerminal(2)->GetCurrent()));
            }
            wasHigh[i] = high;
        }
    }
    std::vector<std::string> burnt;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p; p = p->GetNextSibling())
        if (auto* c = dynamic_cast<CComponent*>(p); c && c->IsBroken())
            burnt.push_back(p->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(burnt.empty()) << burnt.size() << " burnt, the first a " << (burnt.empty() ? "" : burnt[0]);

    for (size_t i = 0; i < timers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(edges[i], 1);
        EXPECT_GT(gateChecks[i], kPasses / 2);
        EXPECT_EQ(gateMisses[i], 0);
        // A red LED from the 5 V logic high through 470 ohm: some 6 mA,
        // well inside the gate's 50 mA.
        EXPECT_GT(gateLampAmps[i], 0.003);
        EXPECT_LT(gateLampAmps[i], 0.01);
    }
    // The tone: rising edges over the passes between the first and last,
    // against the RC law stepped as the pass steps it.  The capacitor
    // charges from 9 V through 1 k + 10 k and empties through 10 k into the
    // discharge pin (10 ohm to ground, 1 k from 9 V: 9 V x 10 / 1010 behind
    // 9.9 ohm); backward Euler at the step h gives
    //   v' = (v + (h / RC) Vs) / (1 + h / RC),
    // and the latch, tested after each step, sets below 3 V and clears
    // above 6 V (half and all of the control pin's 2/3 of 9 V) for the next
    // step.  The steps stretch the period of 1.46 ms (687 Hz) to 18.5
    // steps of 91 us (595 Hz): each phase ends in the step after its
    // crossing, and backward Euler charges a little slowly.
    ASSERT_GT(risingEdges[0], 10);
    const double seconds = (lastRise[0] - firstRise[0]) / kRate;
    const double hz = (risingEdges[0] - 1) / seconds;
    double v = 0.0;
    bool latch = false;
    int rises = 0, first = -1, last = -1;
    for (int pass = 0; pass < kPasses; ++pass) {
        const double rc = latch ? 11000.0 * 100e-9 : (10000.0 + 1000.0 * 10.0 / 1010.0) * 100e-9;
        const double target = latch ? 9.0 : 9.0 * 10.0 / 1010.0;
        const double k = 1.0 / (kRate * rc);
        v = (v + k * target) / (1.0 + k);
        const bool was = latch;
        if (v < 3.0)
            latch = true;
        else if (v > 6.0)
            latch = false;
        if (latch && !was) {
            ++rises;
            if (first < 0) first = pass;
            last = pass;
        }
    }
    const double stepped = (rises - 1) * kRate / (last - first);
    EXPECT_NEAR(hz, stepped, 0.01 * stepped);
    // and not far from the continuous law's 1 / (ln 2 x (1 k + 2 x 10 k) x C).
    const double continuous = 1.0 / (std::log(2.0) * (1000.0 + 2 * 10000.0) * 100e-9);
    EXPECT_NEAR(stepped, continuous, 0.15 * continuous);
    // The blinkers rise in the first pass (the latch starts clear, the
    // capacitor empty), fall once, 121 ms in (1,334 passes), and rise again
    // after ln 2 x 10 k x 10 uF = 69 ms, past the end of the run.
    const double firstHigh = std::log(3.0) * (1000.0 + 10000.0) * 10e-6 * kRate;
    for (size_t i = 1; i < timers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(edges[i] - risingEdges[i], 1);
        EXPECT_NEAR(firstFall[i], firstHigh, 0.03 * firstHigh);
    }
}
