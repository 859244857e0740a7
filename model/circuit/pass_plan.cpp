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
    if (count > UINT16_MAX || nodes == 0) {
        m_stillByNodeStart.clear();
        return;
    }
    const CPassList& l = m_passComponents;
    std::vector<uint16_t> read;
    auto nodesOf = [&](size_t i) {
        read.clear();
        CTerminal* const* t = l.components[i]->GetTerminals();
        for (size_t k = 0, n = l.components[i]->m_terminals.size(); k < n; ++k) read.push_back(t[k]->GetNodeNumber());
        for (uint32_t s = kept[i].first; s < kept[i].second; ++s) {
            const CPassStamp& p = m_keptStamps.At(s);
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
    for (size_t i = 0; i < count; ++i) {
        if (!(m_stillIndexed[i >> 6] >> (i & 63) & 1)) continue;
        nodesOf(i);
        for (uint16_t n : read) m_stillByNode[fill[n]++] = static_cast<uint16_t>(i);
    }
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
