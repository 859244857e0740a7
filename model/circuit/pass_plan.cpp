// The plan of a pass's stamp rounds: which parts stamp themselves, the runs
// of recorded stamps, the link and limit lists, and the index of the parts
// whose read-back stands while none of their nodes moved.  It is kept from
// pass to pass while nothing it rests on changed (PlanHolds); the pass
// itself is in controller.cpp.
#include "model/circuit/circuit.h"

#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/parts/edit_generation.h"

#include <algorithm>
#include <bit>
#include <cmath>

// The plan of the stamp rounds.  Measured on the 200 catalogue parts of
// bench_parts: made anew in every pass it took 22k instructions a pass and
// the resistors' label reads in PrepareStep 9k more (11% of the pass); kept,
// a pass records only its capacitors and timers again.
void CCircuit::PlanStamps()
{
    m_keptStamps.Clear();
    m_passStamps.Clear();
    m_stampSteps.clear();
    m_linkSteps.clear();
    m_keptLinks.Clear();
    m_limitParts.clear();
    m_bLimitIndexed = false;
    m_followers.clear();
    m_limiterFollower = kNoFollower;
    m_passRecorders.clear();
    m_prepareParts.clear();
    m_bPlanValid = false;
    m_bLinksRecorded = false;
    m_bStampPlanned = m_bPassCaches;
    if (!m_bStampPlanned) return;
    ++m_nPlanBuilds;
    const CPassList& l = m_passComponents;
    // Each part's kept record, when it declares no links (UINT32_MAX: none).
    std::vector<std::pair<uint32_t, uint32_t>> keptRanges(l.components.size(), {UINT32_MAX, 0});
    for (size_t i = 0; i < l.components.size(); ++i) {
        if (l.broken[i]) continue;
        CComponent* c = l.components[i];
        const size_t passBegin = m_passStamps.Size();
        if (c->RecordPassStamps(m_passStamps)) {
            CPassStamps* into = &m_passStamps;
            size_t begin = passBegin;
            bool follows = false;
            bool kept = false;
            if (c->KeepsPassStamps()) {
                // Moved to the kept record, unchanged.
                begin = m_keptStamps.Size();
                m_keptStamps.Append(m_passStamps, passBegin, m_passStamps.Size());
                m_passStamps.Truncate(passBegin);
                into = &m_keptStamps;
                kept = true;
                if (c->StampsFollowModels()) {
                    m_limitParts.push_back({c, static_cast<uint32_t>(m_followers.size())});
                    m_followers.push_back(
                        {c, static_cast<uint32_t>(begin), static_cast<uint32_t>(into->Size()), kNoStep});
                    follows = true;
                }
            }
            // Its links: kept with a kept record that follows no models (a
            // cell's source, an earth), else declared by the part.
            if (c->DeclaresLinks()) PlanLinks(c, kept && !follows);
            const auto end = static_cast<uint32_t>(into->Size());
            if (kept && !c->DeclaresLinks()) keptRanges[i] = {static_cast<uint32_t>(begin), end};
            // Recorded parts in a row make one run; a part that records
            // nothing (it only declares links) adds no step.
            if (end != begin || into == &m_passStamps) {
                if (!m_stampSteps.empty() && !m_stampSteps.back().part && m_stampSteps.back().stamps == into)
                    m_stampSteps.back().end = end;
                else
                    m_stampSteps.push_back({nullptr, into, static_cast<uint32_t>(begin), end, UINT32_MAX, 0, {}});
                if (follows) m_followers.back().step = static_cast<uint32_t>(m_stampSteps.size() - 1);
            }
            if (into == &m_passStamps)
                m_passRecorders.push_back({c, static_cast<uint32_t>(m_stampSteps.size() - 1),
                                           static_cast<uint32_t>(begin), end, c->PassStampsFollowState()});
            if (!kept) m_prepareParts.push_back(c);
            continue;
        }
        m_prepareParts.push_back(c);
        // A part that declines leaves nothing behind.
        if (m_passStamps.Size() != passBegin) m_passStamps.Truncate(passBegin);
        m_stampSteps.push_back({c, nullptr, 0, 0, UINT32_MAX, 0, {}});
        m_limitParts.push_back({c, kNoFollower});
        if (c->DeclaresLinks()) PlanLinks(c, false);
    }
    // The kept record is only written over from here on: the room its
    // growth kept in reserve (4.4 kB on the 200 catalogue parts) goes.
    m_keptStamps.Fit();
    IndexStillParts(keptRanges);
    m_bLinksRecorded = std::none_of(m_linkSteps.begin(), m_linkSteps.end(), [](const CLinkStep& s) { return s.part; });
    if (!m_bKeepPlan) return;
    m_bPlanValid = true;
    m_nPlanEdits = CEditGeneration::count;
    m_nPlanClasses = CRuntimeClass::RegistryGeneration();
    m_wPlanNodes = m_wNodeCount;
    m_dwPlanOptions = GetOptions();
    m_planBroken = l.broken;
}

// A part whose record is kept and that declares no links reports to its
// terminals only the currents of its recorded stamps, (x[a] - x[b]) * g +
// I0 summed in record order, and reads back its terminals' nodes.  While
// its record stands (the plan, and for a part that follows its models no
// switch and no record written again) and none of those nodes moved, its
// read-back gives, to the bit, what it gave in the last pass.  The index
// from node to such parts lets the read-back find the few on nodes that
// moved (FinishStep).
void CCircuit::IndexStillParts(const std::vector<std::pair<uint32_t, uint32_t>>& kept)
{
    const size_t count = kept.size();
    const size_t nodes = m_wNodeCount;
    m_nStillPlan = m_nPlanBuilds;
    m_stillIndexed.assign((count + 63) >> 6, 0);
    m_stillByNodeStart.assign(nodes + 1, 0);
    m_stillByNode.clear();
    m_stillSpans.clear();
    m_stillSpans.shrink_to_fit();
    if (count > UINT16_MAX || nodes == 0) {
        m_stillByNodeStart.clear();
        return;
    }
    const CPassList& l = m_passComponents;
    std::vector<uint16_t> read;
    // A part left out of the read-back leaves its terminals as they stand,
    // so its stamps may report to its own terminals only.
    auto ownTerminal = [&](size_t i, const CSolverTerminal* s) {
        if (!s) return true;
        CTerminal* const* t = l.components[i]->GetTerminals();
        for (size_t k = 0, n = l.components[i]->m_terminals.size(); k < n; ++k)
            if (static_cast<const CSolverTerminal*>(t[k]) == s) return true;
        return false;
    };
    auto nodesOf = [&](size_t i) {
        read.clear();
        CTerminal* const* t = l.components[i]->GetTerminals();
        for (size_t k = 0, n = l.components[i]->m_terminals.size(); k < n; ++k) read.push_back(t[k]->GetNodeNumber());
        for (uint32_t s = kept[i].first; s < kept[i].second; ++s) {
            const CPassStamp& p = m_keptStamps.At(s);
            if (!ownTerminal(i, p.first) || !ownTerminal(i, p.second)) return false;
            read.push_back(p.a);
            read.push_back(p.b);
        }
        std::sort(read.begin(), read.end());
        read.erase(std::unique(read.begin(), read.end()), read.end());
        return std::all_of(read.begin(), read.end(), [&](uint16_t n) { return n < nodes; });
    };
    for (size_t i = 0; i < count; ++i) {
        if (kept[i].first == UINT32_MAX || !nodesOf(i)) continue;
        m_stillIndexed[i >> 6] |= uint64_t{1} << (i & 63);
        for (uint16_t n : read) ++m_stillByNodeStart[n + 1u];
    }
    for (size_t n = 0; n < nodes; ++n) m_stillByNodeStart[n + 1] += m_stillByNodeStart[n];
    m_stillByNode.resize(m_stillByNodeStart.back());
    std::vector<uint32_t> fill(m_stillByNodeStart.begin(), m_stillByNodeStart.end() - 1);
    size_t spans = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!(m_stillIndexed[i >> 6] >> (i & 63) & 1)) continue;
        nodesOf(i);
        for (uint16_t n : read) m_stillByNode[fill[n]++] = static_cast<uint16_t>(i);
        spans += kept[i].first < kept[i].second;
    }
    // The kept record holds the parts in component order, so their spans
    // come in record order.
    m_stillSpans.reserve(spans);
    for (size_t i = 0; i < count; ++i)
        if ((m_stillIndexed[i >> 6] >> (i & 63) & 1) && kept[i].first < kept[i].second)
            m_stillSpans.push_back({kept[i].first, kept[i].second, static_cast<uint32_t>(i), 1});
    m_nStillSpansMerge = 0;
}

void CCircuit::NoteMovedNodes()
{
    const size_t words = (size_t{m_matrix.GetSize()} + 63) >> 6;
    const uint64_t* moved = m_matrix.GetMovedNodes();
    if (m_passMoved.size() != words) {
        // Sized anew: everything counts as moved until the next read-back.
        m_passMoved.assign(words, ~uint64_t{0});
        return;
    }
    for (size_t w = 0; w < words; ++w) m_passMoved[w] |= moved[w];
}

bool CCircuit::WatchStillParts(size_t count)
{
    const size_t nodes = m_matrix.GetSize();
    if (m_nStillPlan != m_nPlanBuilds || m_stillByNodeStart.size() != nodes + 1 ||
        m_stillIndexed.size() != ((count + 63) >> 6) ||
        m_passMoved.size() != ((nodes + 63) >> 6) || !m_passFlowObjects.components.empty())
        return false;
    m_stillWatch.assign(m_stillIndexed.size(), 0);
    uint64_t* watch = m_stillWatch.data();
    const uint32_t* start = m_stillByNodeStart.data();
    const uint16_t* byNode = m_stillByNode.data();
    for (size_t w = 0; w < m_passMoved.size(); ++w)
        for (uint64_t bits = m_passMoved[w]; bits; bits &= bits - 1) {
            const size_t node = (w << 6) + static_cast<size_t>(std::countr_zero(bits));
            if (node >= nodes) break;
            for (uint32_t j = start[node]; j < start[node + 1]; ++j) watch[byNode[j] >> 6] |= uint64_t{1} << (byNode[j] & 63);
        }
    return true;
}

// The quiet parts' question (FinishStep) asked once a pass, before the
// branch read-back, so that the read-back can leave out the parts the walk
// will pass over as still.  Each such part stands on no node any solve of
// the pass moved, its record stands and it sat out the last pass: its
// terminals would read back, to the bit, what they hold, and the walk
// would only clear what they collected.  Left out, they collect nothing.
// Its stamps still add to the node sums (StampAll).  A pass whose rounds
// met a faulty stamp reads back with the checks and leaves nothing out.
void CCircuit::DecideStillParts()
{
    m_bQuietPass = false;
    m_bStillWatched = false;
    m_bStillLeftOut = false;
    if (!m_bPassCaches) return;
    const CPassList& l = m_passComponents;
    const size_t count = l.components.size();
    // A part's kept yes stands while the edit count stands and no terminal
    // of its told it otherwise; the thresholds, which set the level
    // displays, are the design's, and it tells its parts itself when they
    // move (the logic dialog, a design's settings read).
    const double low = GetInputLowThreshold(), high = GetInputHighThreshold();
    if (m_nSettledLow != std::bit_cast<uint64_t>(low) || m_nSettledHigh != std::bit_cast<uint64_t>(high)) {
        m_nSettledLow = std::bit_cast<uint64_t>(low);
        m_nSettledHigh = std::bit_cast<uint64_t>(high);
        for (size_t i = 0; i < count; ++i) l.components[i]->ForgetSettledPass();
    }
    // A part that sat out the last pass, whose kept yes stands, would be
    // asked only what may have moved since: its terminals' values, the
    // joins and terminals (edits), its selection and ratings (they tell
    // it), the design's option and logic supply (compared here), and its
    // models (the limit search's, and the switches and records made again,
    // noted by RecordFollowerAgain).  While none of these but the values
    // moved, it is passed over on its values alone: the question of the
    // kept test took 20k instructions a pass on the 200 catalogue parts,
    // 139 of which sit out.  A pass that keeps none of this asks every part
    // and notes which may be passed over after.  (The option is among the
    // options the plan rests on, too.)
    const uint64_t supply = std::bit_cast<uint64_t>(GetLogicSupplyVoltage());
    const size_t words = (count + 63) >> 6;
    m_bQuietPass = m_bQuietKnown && m_bStampPlanned && m_bPlanValid && m_nQuietPlan == m_nPlanBuilds &&
                   m_nQuietEdits == CEditGeneration::count && m_nQuietForgets == m_nSettledForgets &&
                   m_nQuietSupply == supply && m_bQuietIndestructible == (TestOptions(OPT_INDESTRUCTIBLE) != 0) &&
                   m_quiet.size() == count && m_quietSat.size() == words;
    // Told from here on (a part's read-back sets a joined stub's level
    // display), a yes is forgotten for the next pass.
    m_nQuietForgets = m_nSettledForgets;
    if (!m_bQuietPass) return;
    // A part whose record was written again is asked.
    for (uint32_t i = 0; i < m_nRecordedAgain && i < kRecordedAgainKept; ++i)
        if (const uint32_t f = m_recordedAgain[i]; f < m_followerParts.size()) {
            const uint32_t p = m_followerParts[f];
            m_quiet[p] &= static_cast<uint8_t>(~kQuietSatOut);
            m_quietSat[p >> 6] &= ~(uint64_t{1} << (p & 63));
        }
    m_bStillWatched = WatchStillParts(count);
    if (!m_bStillWatched || !m_matrix.RoundsWereSound()) return;
    // Which parts' stamps add to a sum the link fold reads (a node merged
    // into another's tree), taken again with each new merge.  A sum on a
    // root or on a node no link touches is cleared unread; on the 1,000
    // catalogue parts 238 of the 596 parts left out a pass add to none.
    // (Before a merge in this pass no sum is read, and none is kept.)
    if (m_nStillSpansMerge != m_matrix.GetMapGeneration() || !m_matrix.IsMerged()) {
        m_nStillSpansMerge = m_matrix.IsMerged() ? m_matrix.GetMapGeneration() : 0;
        for (CStillSpan& s : m_stillSpans) {
            bool sums = false;
            for (uint32_t k = s.begin; k < s.end; ++k) {
                const CPassStamp& p = m_keptStamps.At(k);
                sums = sums || m_matrix.GetDepth(p.c) != 0 || m_matrix.GetDepth(p.d) != 0;
            }
            s.sums = sums ? 1 : 0;
        }
    }
    // The walk's question on the masks, a word of 64 parts at a time.
    const uint64_t* kind = m_nLastResolves ? m_quietResolvedMask.data() : m_quietPlainMask.data();
    const bool asked = m_nRecordedAgain > kRecordedAgainKept;
    m_stillOut.resize(words);
    uint64_t any = 0;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t out = m_quietSat[w] & kind[w] & ~m_stillWatch[w] & (asked ? ~m_quietModelsMask[w] : ~uint64_t{0});
        m_stillOut[w] = out;
        any |= out;
    }
    m_bStillLeftOut = any != 0;
    if (m_bStillLeftOut && (m_readBackOut != m_stillOut || m_nReadBackPlan != m_nPlanBuilds ||
                            m_nReadBackMerge != m_nStillSpansMerge || m_nReadBackMerge == 0))
        PieceReadBack();
}

// Asked span by span in every pass, the read-back's walk over the 810
// indexed parts of the 1,000 catalogue parts took about 23 instructions a
// part; the left-out parts change only at the timers' edges and when a
// part starts or stops moving, and the pieces stand in between.
void CCircuit::PieceReadBack()
{
    m_readBackOut = m_stillOut;
    m_nReadBackPlan = m_nPlanBuilds;
    m_nReadBackMerge = m_nStillSpansMerge;
    m_readBackPieces.clear();
    const uint64_t* out = m_stillOut.data();
    const CStillSpan* span = m_stillSpans.data();
    const CStillSpan* const spanEnd = span + m_stillSpans.size();
    for (const CStampStep& s : m_stampSteps) {
        if (s.part || s.stamps != &m_keptStamps) continue;
        const size_t first = m_readBackPieces.size();
        auto add = [&](uint32_t begin, uint32_t end, bool sums) {
            if (begin >= end) return;
            if (m_readBackPieces.size() > first && m_readBackPieces.back().end == begin &&
                m_readBackPieces.back().sums == sums)
                m_readBackPieces.back().end = end;
            else
                m_readBackPieces.push_back({begin, end, sums});
        };
        uint32_t at = s.begin;
        for (; span != spanEnd && span->begin < s.end; ++span) {
            if (!(out[span->part >> 6] >> (span->part & 63) & 1)) continue;
            add(at, span->begin, false);
            if (span->sums) add(span->begin, span->end, true);
            at = span->end;
        }
        add(at, s.end, false);
    }
}

void CCircuit::MaskQuietParts()
{
    const size_t words = (m_quiet.size() + 63) >> 6;
    m_quietSat.assign(words, 0);
    m_quietPlainMask.assign(words, 0);
    m_quietResolvedMask.assign(words, 0);
    m_quietModelsMask.assign(words, 0);
    for (size_t i = 0; i < m_quiet.size(); ++i) {
        const uint8_t q = m_quiet[i];
        const uint64_t bit = uint64_t{1} << (i & 63);
        if (q & kQuietSatOut) m_quietSat[i >> 6] |= bit;
        if (q & kQuietModels) m_quietModelsMask[i >> 6] |= bit;
        if (!(q & kQuietIndexed)) continue;
        if (q & kQuietPlain) m_quietPlainMask[i >> 6] |= bit;
        if (q & kQuietResolved) m_quietResolvedMask[i >> 6] |= bit;
    }
}

void CCircuit::PlanLinks(CComponent* c, bool record)
{
    const auto begin = static_cast<uint32_t>(m_keptLinks.Size());
    if (record && c->RecordPassLinks(m_keptLinks)) {
        const auto end = static_cast<uint32_t>(m_keptLinks.Size());
        // Recorded links in a row are declared as one range; a part that
        // declares none this time adds no step.
        if (!m_linkSteps.empty() && !m_linkSteps.back().part && m_linkSteps.back().end == begin)
            m_linkSteps.back().end = end;
        else if (end != begin)
            m_linkSteps.push_back({nullptr, begin, end});
        return;
    }
    m_keptLinks.Truncate(begin);
    m_linkSteps.push_back({c, 0, 0});
}

bool CCircuit::PlanHolds(bool listsChanged) const
{
    return m_bPlanValid && m_bKeepPlan && m_bPassCaches && !listsChanged && m_nPlanEdits == CEditGeneration::count &&
           m_nPlanClasses == CRuntimeClass::RegistryGeneration() && m_wPlanNodes == m_wNodeCount &&
           m_dwPlanOptions == GetOptions() &&
           m_planBroken == m_passComponents.broken;
}

bool CCircuit::RecordFollowerAgain(uint32_t follower)
{
    if (m_nRecordedAgain < kRecordedAgainKept) m_recordedAgain[m_nRecordedAgain] = follower;
    ++m_nRecordedAgain;
    const CFollower& f = m_followers[follower];
    m_followerStamps.Clear();
    if (!f.part->RecordPassStamps(m_followerStamps) || m_followerStamps.Size() != f.end - f.begin) return false;
    // The same stamps again (a model switched back and forth) change
    // nothing of the run.
    if (m_followerStamps.SameAs(0, m_keptStamps, f.begin, f.end)) return true;
    m_keptStamps.Overwrite(f.begin, m_followerStamps);
    if (f.step != kNoStep) {
        CStampStep& s = m_stampSteps[f.step];
        s.Changed(f.begin - s.begin, f.end - s.begin);
    }
    return true;
}

bool CCircuit::RecordPassParts()
{
    // A kept record that follows its part's models holds while they are
    // the ones it was made from (an edit or a reset of the run that moved
    // them makes a new plan anyway): a compare of a few words a part.
    for (uint32_t i = 0; i < m_followers.size(); ++i)
        if (!m_followers[i].part->ModelStampsHold()) {
            if (!RecordFollowerAgain(i)) return false;
            ++m_nRecordsBeforePass;
        }
    // A run notes the stamps that came out otherwise than in the last pass,
    // to the bit (a capacitor's source; a cell, a timer whose latch stayed
    // note none).  The record is made again over itself; a run that moved
    // or changed its length (and every run after it, whose old stamps
    // stood elsewhere) is noted changed whole.  A part whose record follows
    // its state leaves its last record standing while that state stands
    // and the record stands where it did (a timer between its edges).
    //
    // A run never grows shorter: one that comes out shorter than it was is
    // filled up with null stamps (CPassStamps::PadTo), which add nothing,
    // so the runs after it keep their places on the matrix's tape.  Without
    // them a timer's edge (four stamps with its latch set, five with it
    // clear) moved every later run of the design by one entry, and the
    // matrix made each of them anew, stamp by stamp: 3.4k instructions a
    // pass on the 200 catalogue parts.
    m_passStamps.Rewind();
    uint32_t lastStep = UINT32_MAX, lastBegin = 0, lastEnd = 0;
    bool moved = false;
    auto close = [&] {
        if (lastStep == UINT32_MAX) return;
        CStampStep& s = m_stampSteps[lastStep];
        m_passStamps.PadTo(s.begin + (lastEnd - lastBegin));
        s.end = static_cast<uint32_t>(m_passStamps.Size());
        const auto [lo, hi] = m_passStamps.Differing();
        moved = moved || s.begin != lastBegin || s.end != lastEnd;
        if (moved)
            s.Changed(0, s.end - s.begin);
        else if (lo < hi)
            s.Changed(lo - s.begin, hi - s.begin);
    };
    for (CPassRecorder& r : m_passRecorders) {
        CStampStep& s = m_stampSteps[r.step];
        if (r.step != lastStep) {
            close();
            lastBegin = s.begin;
            lastEnd = s.end;
            s.begin = static_cast<uint32_t>(m_passStamps.Size());
            lastStep = r.step;
        }
        // Taken after the last run was closed (and filled up).
        const auto begin = static_cast<uint32_t>(m_passStamps.Size());
        const bool stands = r.followsState && begin == r.begin && r.part->ModelStampsHold() &&
                            m_passStamps.KeepStanding(r.end - r.begin);
        // A record in its last place whose values alone may have moved (a
        // capacitor's companion) has them written over it; one that comes
        // out of another length than before is made again whole.
        if (!stands) {
            const bool values = begin == r.begin && r.part->RecordPassValues(m_passStamps);
            if (values && m_passStamps.Size() != r.end) return false;
            if (!values && !r.part->RecordPassStamps(m_passStamps)) return false;
        }
        r.begin = begin;
        r.end = static_cast<uint32_t>(m_passStamps.Size());
        s.end = r.end;
    }
    close();
    m_passStamps.Truncate(m_passStamps.Size());
    return true;
}
