// The rating test of every component after an accepted step, and the
// ratings text that sets the four ratings.
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/explode.h"
#include "model/components/terminal.h"
#include "platform/strings.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

// Rating messages (string ids).
enum : WORD {
    MSG_PEAK_VOLTAGE = 10,
    MSG_PEAK_CURRENT = 11,
    MSG_POWER = 12,
    MSG_REVERSE_VOLTAGE = 13,
    MSG_ABOVE_SUPPLY = 64,
    MSG_BELOW_SUPPLY = 65,
    MSG_SUPPLY_REVERSED = 66,
    MSG_SUPPLY_VOLTAGE = 67,
};

int ParseRatingValue(const CString& text, const char* key, double* out)
{
    size_t at = text.find(key);
    if (at == CString::npos) return 0;
    // "=%lf": an '=' right after the key, blanks, then a number.
    size_t p = at + std::strlen(key);
    if (p >= text.size() || text[p] != '=') return 1;
    ++p;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    double v = 0.0;
    const char* begin = text.data() + p;
    const char* end = text.data() + text.size();
    if (begin < end && *begin == '+') ++begin;
    auto r = std::from_chars(begin, end, v);
    if (r.ec == std::errc()) *out = v;
    return 1;
}

void CComponent::LoadRatingsText(const CString& text)
{
    // The kept settled test holds the ratings it ran on.
    ForgetSettledPass();
    ParseRatingValue(text, "MaxI", &m_dMaxI);
    ParseRatingValue(text, "MaxV", &m_dMaxV);
    ParseRatingValue(text, "MaxP", &m_dMaxP);
    if (!ParseRatingValue(text, "MaxRV", &m_dMaxRV)) m_dMaxRV = m_dMaxV;
}

void CComponent::LoadRatings(UINT stringId) { LoadRatingsText(LoadResString(stringId)); }

int CComponent::AfterStep()
{
    // Broken is asked again only after what may break the part (the rating
    // test, a redraw): the marker is the first child, and the after-step of
    // every part is a fifth of the pass.
    bool broken = GetExplosion() != nullptr;
    if (!broken) broken = RatingTest();
    // A selected part shows its new state inside its selection frame.
    if (IsSelected()) {
        DrawTree(GetDrawFlags());
        broken = GetExplosion() != nullptr;
    }
    if (broken) m_dPower = 0.0;
    return broken ? 1 : 0;
}

void CComponent::DeclarePlainRatingTest(const CRuntimeClass* exactClass, bool ownRails, bool baseAfterStep)
{
    m_pPlainRatingClass = exactClass;
    m_bPlainRatingOwnRails = ownRails;
    m_bPlainAfterStep = baseAfterStep;
    m_bStepAfterRatings = false;
    m_nPlainChoices = 0;
}

// AfterStep and RatingTest above for the case the plain test answers, with
// what they ask of the design (its option, its pass caches) asked once a
// pass by the design's walk, and no virtual call.  A part of a derived class
// is not of the declared class and takes AfterStep, as does a broken,
// selected or indestructible one.  On bench_parts' 1,000 catalogue parts
// about 300 cells, earths, timing resistors, capacitors and timers step
// each pass this way.
bool CComponent::PlainAfterStep(const CCircuit* design)
{
    if (!m_bPlainAfterStep || m_pCircuit != design || m_bAlternateLook || IsSelected() ||
        !(PlainRatingChoices() & kPlainExact) || GetExplosion())
        return false;
    // What RatingTest clears before either test; AfterStep, asked when the
    // plain test does not hold, clears them again.
    m_ratingTest.valid = false;
    m_ratingTest.settled = false;
    if (!PlainRatingTestHolds(m_pCircuit->AsDesign())) return false;
    if (m_bStepAfterRatings) StepAfterRatings();
    return true;
}

uint8_t CComponent::AskPlainRatingChoices()
{
    const int kind = GetKindCode();
    m_nPlainChoices = static_cast<uint8_t>(kPlainAsked | (GetRuntimeClass() == m_pPlainRatingClass ? kPlainExact : 0) |
                                           (kind == 0 ? kPlainSumsPower : 0) | (kind == 7 ? kPlainLogicRails : 0));
    return m_nPlainChoices;
}

bool CComponent::RatingTest()
{
    m_ratingTest.valid = false;
    m_ratingTest.settled = false;
    CCircuit* design = GetDesign();
    const bool indestructible = design && design->TestOptions(OPT_INDESTRUCTIBLE);
    // The plain test answers only when it found no rating passed; otherwise
    // the full test runs from the start (the plain one changed nothing).
    if (m_pPlainRatingClass && !indestructible && !m_bAlternateLook && design && design->UsesPassCaches() &&
        (PlainRatingChoices() & kPlainExact) && PlainRatingTestHolds(design))
        return false;
    return FullRatingTest(design, indestructible);
}

namespace {

struct PlainLimits {
    double high, low, ref, aboveV, aboveRV, aboveI;
};

enum class Against { kNothing, kReference, kRails };

// The full test's compares of one part's terminals, without its bursts: false
// at the first rating passed.  The power sums v i in terminal order, as the
// full test does.
template <bool Keep, bool SumPower, Against A>
[[gnu::always_inline]] inline bool PlainTerminalLoop(CTerminal* const* terminals, size_t n, const PlainLimits& l, double* power, uint32_t* joined)
{
    double sum = 0.0;
    uint32_t bits = 0;
    for (size_t at = 0; at < n; ++at) {
        const CTerminal* t = terminals[at];
        if (!t->IsJoined()) continue;
        if constexpr (Keep) bits |= 1u << at;
        const double v = t->GetVoltage(), i = t->GetCurrent();
        if constexpr (A == Against::kRails) {
            if (v - l.high > l.aboveRV || l.low - v > l.aboveRV) return false;
        } else if constexpr (A == Against::kReference) {
            double d = v - l.ref;
            if (n >= 3) d = std::fabs(d);
            if (d > l.aboveV || -d > l.aboveRV) return false;
        }
        if (std::fabs(i) > l.aboveI) return false;
        if constexpr (SumPower) sum += v * i;
    }
    *power = sum;
    *joined = bits;
    return true;
}

// Each choice's loop inline: through a pointer the call cost more than the
// tests it saved.
[[gnu::always_inline]] inline bool PlainTerminals(bool keep, bool sumPower, Against a, CTerminal* const* terminals,
                                                  size_t n, const PlainLimits& l, double* power, uint32_t* joined)
{
    const int choice = (keep ? 4 : 0) | (sumPower ? 2 : 0) | (a == Against::kReference ? 1 : 0);
    if (a == Against::kRails) {
        switch (choice) {
        case 6:
            return PlainTerminalLoop<true, true, Against::kRails>(terminals, n, l, power, joined);
        case 4:
            return PlainTerminalLoop<true, false, Against::kRails>(terminals, n, l, power, joined);
        case 2:
            return PlainTerminalLoop<false, true, Against::kRails>(terminals, n, l, power, joined);
        default:
            return PlainTerminalLoop<false, false, Against::kRails>(terminals, n, l, power, joined);
        }
    }
    switch (choice) {
    case 7:
        return PlainTerminalLoop<true, true, Against::kReference>(terminals, n, l, power, joined);
    case 6:
        return PlainTerminalLoop<true, true, Against::kNothing>(terminals, n, l, power, joined);
    case 5:
        return PlainTerminalLoop<true, false, Against::kReference>(terminals, n, l, power, joined);
    case 4:
        return PlainTerminalLoop<true, false, Against::kNothing>(terminals, n, l, power, joined);
    case 3:
        return PlainTerminalLoop<false, true, Against::kReference>(terminals, n, l, power, joined);
    case 2:
        return PlainTerminalLoop<false, true, Against::kNothing>(terminals, n, l, power, joined);
    case 1:
        return PlainTerminalLoop<false, false, Against::kReference>(terminals, n, l, power, joined);
    default:
        return PlainTerminalLoop<false, false, Against::kNothing>(terminals, n, l, power, joined);
    }
}

} // namespace

// The full test below for a part of a class that declared itself plain: no
// questions of the class but its kind code (and its rails, when it has its
// own), and a loop that only compares and sums.  Any rating passed, or a
// power above its rating, answers false having changed nothing, and the full
// test takes it from the start.  On bench_parts' 200 catalogue parts the
// full test took about 12k instructions a pass over the 61 parts that do
// not sit out, about 150 of them a part before its terminals.  Inline in
// both its callers (RatingTest, PlainAfterStep): called, it cost the timers'
// and capacitors' after-step 20 instructions more each.
[[gnu::always_inline]] inline bool CComponent::PlainRatingTestHolds(CCircuit* design)
{
    const uint8_t choices = m_nPlainChoices;
    const bool sumPower = (choices & kPlainSumsPower) != 0;
    double high = 0.0, low = 0.0;
    bool rails = false;
    if (m_bPlainRatingOwnRails) {
        rails = GetSupplyRails(&high, &low) != 0;
    } else if (choices & kPlainLogicRails) {
        // The base's rails of a logic part.
        high = design->GetLogicSupplyVoltage();
        rails = true;
    }
    const double aboveV = m_dMaxV + kRatingVoltMargin, aboveRV = m_dMaxRV + kRatingVoltMargin;
    const double aboveI = m_dMaxI + kRatingAmpMargin;
    if (rails && (high - low > aboveV || low - high > aboveRV)) return false;
    const size_t n = m_terminals.size();
    CTerminal* const* terminals = m_terminals.data();
    // The base's reference terminal: the second, or the only one.
    const CTerminal* ref = nullptr;
    bool hasRef = false;
    if (!rails) {
        ref = n >= 2 ? terminals[1] : n ? terminals[0] : nullptr;
        hasRef = ref && ref->IsJoined();
        if (!hasRef && n >= 3)
            for (size_t at = 0; at < n && !hasRef; ++at)
                if (terminals[at]->IsJoined()) {
                    ref = terminals[at];
                    hasRef = true;
                }
    }
    const double r = hasRef ? ref->GetVoltage() : 0.0;
    const bool keep = m_bKeepsRatingTest && n <= kKeptTerminals;
    // The loop made for each choice that holds for the whole part: it was
    // 40 instructions a terminal with the choices tested in it, 8 terminals
    // of a 555 and 2 of most parts.
    const PlainLimits limits{high, low, r, aboveV, aboveRV, aboveI};
    const Against against = rails ? Against::kRails : hasRef ? Against::kReference : Against::kNothing;
    double power = 0.0;
    uint32_t joined = 0;
    if (!PlainTerminals(keep, sumPower, against, terminals, n, limits, &power, &joined) || power > m_dMaxP) return false;
    m_dPower = power;
    m_bPowerAlarm = 0;
    if (keep) KeepRatingTest(false, rails, high, low, joined);
    return true;
}

bool CComponent::FullRatingTest(CCircuit* design, bool indestructible)
{
    const bool sumPower = GetKindCode() == 0;
    double power = 0.0;
    // The terminals the test looks at; a copy is made only for parts that
    // leave some out, so the usual step allocates nothing (and asks nothing
    // of each terminal).
    const bool everyTerminal = RatesEveryTerminal();
    std::vector<CTerminal*> filtered;
    const std::vector<CTerminal*>* list = &m_terminals;
    if (!everyTerminal)
        for (CTerminal* t : m_terminals)
            if (!IsRatedTerminal(t)) {
                for (CTerminal* u : m_terminals)
                    if (IsRatedTerminal(u)) filtered.push_back(u);
                list = &filtered;
                break;
            }
    const std::vector<CTerminal*>& rated = *list;
    // Kept for the settled test of the classes that read it (the rated
    // terminals are then the part's, and few); the joins it keeps are taken
    // as the test meets them.
    const bool keep = m_bKeepsRatingTest && everyTerminal && m_terminals.size() <= kKeptTerminals;
    uint32_t joined = 0;
    if (indestructible || m_bAlternateLook) {
        if (sumPower || keep)
            for (size_t i = 0; i < rated.size(); ++i) {
                const CTerminal* t = rated[i];
                if (!t->IsJoined()) continue;
                if (keep) joined |= 1u << i;
                if (sumPower) power += t->GetVoltage() * t->GetCurrent();
            }
        m_dPower = power;
        if (keep) KeepRatingTest(indestructible, false, 0.0, 0.0, joined);
        return false;
    }
    const size_t n = rated.size();
    // The limits, each a rating and its margin, added once: the same sums
    // as made at every compare.
    const double aboveV = m_dMaxV + kRatingVoltMargin, aboveRV = m_dMaxRV + kRatingVoltMargin;
    const double aboveI = m_dMaxI + kRatingAmpMargin;
    double high = 0.0, low = 0.0;
    const bool rails = GetSupplyRails(&high, &low) != 0;
    // A part on rails is rated against them, with no reference terminal.
    CTerminal* ref = nullptr;
    bool hasRef = false;
    if (!rails) {
        ref = GetReferenceTerminal();
        if (ref && !everyTerminal && !IsRatedTerminal(ref)) ref = nullptr;
        hasRef = ref && ref->IsJoined();
        if (!hasRef && n >= 3) {
            for (CTerminal* t : rated)
                if (t->IsJoined()) {
                    ref = t;
                    hasRef = true;
                    break;
                }
        }
    }
    const double r = hasRef ? ref->GetVoltage() : 0.0;
    if (rails) {
        if (high - low > aboveV)
            Explode(high - low, m_dMaxV, MSG_SUPPLY_VOLTAGE, 'V');
        else if (low - high > aboveRV)
            Explode(low - high, m_dMaxRV, MSG_SUPPLY_REVERSED, 'V');
    }
    // Only Explode breaks the part inside the test, and the test runs on a
    // whole part.
    bool broken = rails && IsBroken();
    auto explode = [&](double excess, double rating, WORD messageId, char unit) {
        Explode(excess, rating, messageId, unit);
        broken = IsBroken();
    };
    for (size_t at = 0; at < n; ++at) {
        if (broken) break;
        const CTerminal* t = rated[at];
        if (!t->IsJoined()) continue;
        if (keep) joined |= 1u << at;
        double v = t->GetVoltage(), i = t->GetCurrent();
        if (rails) {
            if (v - high > aboveRV)
                explode(v - high, m_dMaxRV, MSG_ABOVE_SUPPLY, 'V');
            else if (low - v > aboveRV)
                explode(low - v, m_dMaxRV, MSG_BELOW_SUPPLY, 'V');
        } else if (hasRef) {
            double d = v - r;
            if (n >= 3) d = std::fabs(d);
            if (d > aboveV)
                explode(d, m_dMaxV, MSG_PEAK_VOLTAGE, 'V');
            else if (-d > aboveRV)
                explode(-d, m_dMaxRV, MSG_REVERSE_VOLTAGE, 'V');
        }
        if (!broken && std::fabs(i) > aboveI)
            explode(std::fabs(i), m_dMaxI, MSG_PEAK_CURRENT, 'A');
        if (sumPower) power += v * i;
    }
    m_dPower = power;
    if (!(power > m_dMaxP) || broken) {
        m_bPowerAlarm = 0;
    } else if (m_bPowerAlarm) {
        explode(power, m_dMaxP, MSG_POWER, 'W');
    } else {
        m_bPowerAlarm = 1;
        if (design) design->SetChanged();
    }
    if (keep && !broken) KeepRatingTest(false, rails, high, low, joined);
    return broken;
}

// Kept out of its callers: inlined into the design's after-step walk
// (through the plain test) it saved the call, about 12 of its 43
// instructions a resistor that moves, and cost the walk more than that (2k
// instructions a pass more at 1,000 parts).
void CComponent::KeepRatingTest(bool indestructible, bool rails, double high, double low, uint32_t joined)
{
    CRatingTestInputs& k = m_ratingTest;
    const size_t n = m_terminals.size();
    if (m_bPowerAlarm || n > kKeptTerminals) return;
    k.indestructible = indestructible;
    k.alternate = m_bAlternateLook != 0;
    k.rails = rails;
    k.railHigh = high;
    k.railLow = low;
    k.readBacks = m_nReadBacks;
    k.count = static_cast<uint8_t>(n);
    k.joined = joined;
    for (size_t i = 0; i < n; ++i) k.terminals[i] = m_terminals[i];
    k.maxP = m_dMaxP;
    k.maxI = m_dMaxI;
    k.maxV = m_dMaxV;
    k.maxRV = m_dMaxRV;
    k.power = m_dPower;
    k.valid = true;
}

bool CComponent::ReadBackAndRatingSettled(const CSettledPass& pass)
{
    const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    // What the design counts nowhere and may be written directly, asked on
    // both ways: the part's selection and ratings, the design's option and,
    // for a part of kind 7 (the kind, and so whether there are rails, is
    // the class's), the logic supply's rails.
    const auto unseenNumbersHold = [this, &pass, same]() {
        const CRatingTestInputs& k = m_ratingTest;
        return !IsSelected() && pass.indestructible == k.indestructible && same(k.maxP, m_dMaxP) &&
               same(k.maxI, m_dMaxI) && same(k.maxV, m_dMaxV) && same(k.maxRV, m_dMaxRV) &&
               (!k.rails || (same(k.railHigh, pass.logicSupply) && same(k.railLow, 0.0)));
    };
    // A part that moved is told first, by its terminals' values, about 20
    // instructions in; the kept test's plain compares come after them.
    const auto full = [this, &pass, same, unseenNumbersHold]() __attribute__((noinline)) {
        CRatingTestInputs& k = m_ratingTest;
        const size_t n = m_terminals.size();
        if (!k.valid || k.count != n || k.readBacks != m_nReadBacks) return false;
        // The reference terminal of the base class follows from the
        // terminals (their order and joins).  The joins are gathered into a
        // mask and compared once: a compare a terminal took 5 instructions.
        uint32_t joined = 0;
        for (size_t i = 0; i < n; ++i) {
            const CTerminal* t = m_terminals[i];
            if (!t->ReadsBackAsBefore(pass.nodeValues, pass.low, pass.high) || t != k.terminals[i]) return false;
            joined |= static_cast<uint32_t>(t->IsJoined()) << i;
        }
        // The power alarm, the power and the look: only the rating test
        // writes the first two, and the part's look changes in
        // UseAlternateLook alone, which forgets the kept yes.
        if (joined != k.joined || m_bPowerAlarm || k.alternate != (m_bAlternateLook != 0) || !same(k.power, m_dPower) ||
            !unseenNumbersHold())
            return false;
        k.settled = true;
        m_nSettledEdits = pass.edits;
        return true;
    };
    const CRatingTestInputs& k = m_ratingTest;
    const size_t n = m_terminals.size();
    // Both tests say no when the first terminal's values moved, which is
    // how the parts that move every pass (a timing net's resistors) fail:
    // asked here, before the full test's call, such a resistor's test took
    // about 20 instructions where it took 48.
    if (n != 0 && !m_terminals[0]->HoldsItsValues(pass.nodeValues)) return false;
    if (!k.settled || m_nSettledEdits != pass.edits || k.count != n) return full();
    // The full test said yes at this edit count, and since then the part has
    // not read back (ReadSolution forgets it), its rating test has not run
    // (RatingTest forgets it), its look has not changed (UseAlternateLook
    // forgets it), its terminals' arrows, levels and sides have not been set
    // (they tell the part) and the thresholds stand (the design tells its
    // parts when they move).  So each terminal's arrow and level
    // show the values it holds, as that test found: only the values
    // themselves, the joins and what may be written unseen are asked again.
    // The full test took about 45 instructions a terminal, this one about
    // 15; kept apart from it, the answer needs none of the registers it
    // saves.
    CTerminal* const* terminals = m_terminals.data();
    uint32_t joined = 0;
    for (size_t i = 0; i < n; ++i) {
        const CTerminal* t = terminals[i];
        if (!t->HoldsItsValues(pass.nodeValues) || t != k.terminals[i]) return false;
        joined |= static_cast<uint32_t>(t->IsJoined()) << i;
    }
    return joined == k.joined && unseenNumbersHold();
}

void CComponent::ForgetSettledPass()
{
    if (!m_ratingTest.settled) return;
    m_ratingTest.settled = false;
    // The design may pass the part over unasked while its yes stands.
    if (CCircuit* design = GetDesign()) design->NoteSettledForgotten();
}

void CComponent::TakeUnchangedSolution()
{
    for (CTerminal* t : m_terminals) t->TakeUnchangedSolution();
}
