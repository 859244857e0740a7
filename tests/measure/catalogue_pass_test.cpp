// The pass of a design of catalogue parts (the boards of bench_parts) gives
// the same node values to the last bit with the pass's fast paths as with
// their plain references, and as the pass gave before the fast paths existed
// (a digest of every node value of every pass, taken from that code and
// taken again when the solver's back substitution changed its arithmetic:
// it multiplies by the factors the elimination leaves in the pivot rows
// instead of dividing by the pivots; the old digests were met to the last
// bit by the solver's every other change).
#include "bench/catalogue_boards.h"
#include "components/battery.h"
#include "components/spst.h"
#include "components/toggle.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kPasses = 600;

// What a pass leaves in the parts besides the node values: every
// component's state word, power, power alarm and broken mark, and every
// terminal's read-back (voltage, currents, arrow, level display).  Parts
// that sit out a settled pass must leave all of it as the full read-back
// and after-step would.
void AppendPartState(CCircuit& d, std::vector<double>& out)
{
    for (CPart* p = d.m_pComponents->GetFirstChild(); p; p = p->GetNextSibling()) {
        auto* c = dynamic_cast<CComponent*>(p);
        if (!c) continue;
        out.insert(out.end(), {double(c->m_wStateWord), c->GetPower(), double(c->m_bPowerAlarm),
                               double(c->IsBroken())});
        for (int i = 0; i < c->GetTerminalCount(); ++i) {
            const CTerminal* t = c->GetTerminal(i);
            if (!t) continue;
            out.insert(out.end(), {t->m_dVoltage, t->m_dCurrent, t->m_dPendingCurrent, double(t->m_nDirection),
                                   double(t->m_nLevelCode), double(t->m_wLevelStyle), double(t->m_wLevelNumber),
                                   double(t->m_wPrevLevelNumber), double(t->m_wPrevLevelStyle),
                                   double(t->m_bBroken)});
        }
    }
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Every node value of every pass of three boards.  The models' random
// choices at breakpoints draw from the shared generator, so each run starts
// it from the same seed.
struct BoardRun {
    std::vector<double> values;
    std::vector<double> parts;
    long settled = 0;
};

BoardRun RunBoards(double rate, bool passCaches, bool internalResistance = false)
{
    SeedRand15(1);
    auto d = std::make_unique<CCircuit>();
    d->SetPageRect(0, 0, 8000, 6000);
    BoardBuilder b(*d);
    for (int i = 0; i < 3; ++i) b.Board(i);
    EXPECT_EQ(b.Parts(), 60);
    d->SetOptionBits(OPT_INTERNAL_RESISTANCE, internalResistance);
    d->ResetRun(0);
    d->SetUpdateRate(rate);
    d->SetPassCaches(passCaches);
    BoardRun run;
    for (int pass = 0; pass < kPasses; ++pass) {
        d->RunSolverPass();
        const double* v = d->GetMatrix().GetSolution();
        run.values.insert(run.values.end(), v, v + d->GetNodeCount());
        AppendPartState(*d, run.parts);
        run.settled += d->GetLastPassSettledParts();
    }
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
    // Digests of the plain pass before its fast paths existed, with the
    // present solver arithmetic.
    struct Case {
        double rate;
        uint64_t digest;
    };
    const Case cases[] = {
        {11025.0, 11207448610336247701ull},
        {44100.0, 15127004410116159703ull},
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
    }
}

// With the design's internal resistance every cell is a 1 ohm source (a
// stamp, not a link), and the loads move the poles: the fast paths and the
// settled parts leave the plain pass's values and states there too.
TEST(CataloguePass, CellsWithInternalResistanceBitForBit)
{
    const BoardRun fast = RunBoards(44100.0, true, true);
    const BoardRun plain = RunBoards(44100.0, false, true);
    ASSERT_GT(fast.values.size(), 30u * kPasses);
    EXPECT_TRUE(SameBits(fast.values, plain.values));
    EXPECT_TRUE(SameBits(fast.parts, plain.parts));
    EXPECT_GT(fast.settled, 0);
    // The cells' 1 ohm moves the nodes from those of ideal cells.
    EXPECT_FALSE(SameBits(plain.values, RunBoards(44100.0, false).values));
}

// Edits made between passes of a running design reach the solver, and the
// parts, whether the design stamps parts from its pass records and lets
// settled parts sit out or asks every part every time: a value typed into a
// resistor's number field, a switch's lever clicked on the canvas (on the
// boards with a switched load across the cell), a settled part turned from
// the property bar and selected, a lamp's current rating lowered below its
// current and another lamp's picture put back to rest (neither moves a
// value), a part added and one deleted, and a wire added.
struct EditedRun {
    std::vector<double> values;
    std::vector<double> parts;
    long settled = 0;
    std::vector<double> loadAmps;  // through the switched load, after each edit
    std::vector<double> loadOhms;
};

EditedRun RunEditedBoards(bool passCaches)
{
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

    // A resistor of the boards (the first one filed).
    CComponent* timing = nullptr;
    for (CPart* p = d->m_pComponents->GetFirstChild(); p && !timing; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed("CResistor")) timing = static_cast<CComponent*>(p);
    EXPECT_NE(timing, nullptr);
    if (!timing) return {};

    EditedRun run;
    auto passes = [&](int n) {
        for (int i = 0; i < n; ++i) {
            d->RunSolverPass();
            const double* v = d->GetMatrix().GetSolution();
            run.values.insert(run.values.end(), v, v + d->GetNodeCount());
            AppendPartState(*d, run.parts);
            run.settled += d->GetLastPassSettledParts();
        }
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
    led->m_dMaxI = 0.002;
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
    EXPECT_TRUE(led->IsBroken());
    EXPECT_NE(pilot->m_wStateWord, 0);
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
    // A wire from the cell's positive pole to the load's far end: the load
    // now carries nothing whether the switch is open or closed.
    b.Wire(cell->GetTerminal(0), load->GetTerminal(1));
    d->ResetRun(1);
    passes(100);
    return run;
}

TEST(CataloguePass, EditsBetweenPassesReachTheSolverAsInThePlainPass)
{
    const EditedRun fast = RunEditedBoards(true);
    const EditedRun plain = RunEditedBoards(false);
    ASSERT_EQ(fast.loadAmps.size(), 10u);
    ASSERT_EQ(plain.values.size(), fast.values.size());
    EXPECT_EQ(std::memcmp(fast.values.data(), plain.values.data(), fast.values.size() * sizeof(double)), 0);
    EXPECT_TRUE(SameBits(fast.parts, plain.parts));
    EXPECT_EQ(plain.settled, 0);
    EXPECT_GT(fast.settled, 0);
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
