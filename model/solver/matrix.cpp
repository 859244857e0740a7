#include "model/solver/matrix.h"

#include "platform/messagebox.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// Program-wide: the memory warning shows once until a resize succeeds again.
bool g_MemoryWarning = false;

constexpr uint32_t kIdsNoMemory = 137;

bool Finite(double x) { return std::isfinite(x); }

// The link read-back takes the links in the order they were declared: the
// head of the list answers a call naming its declared nodes, reporting its
// current to the first terminal and, through its ratio, back from the
// second; a call naming other nodes is counted and reports nothing.  The
// caller has checked that the list holds a head.
inline void ReadBackHeadLink(const std::vector<CIdeal>& links, size_t& head, int& mismatches, uint16_t n1,
                             uint16_t n2, CSolverTerminal* first, CSolverTerminal* second)
{
    const CIdeal& link = links[head];
    if (link.m_DeclaredA != n1 || link.m_DeclaredB != n2) [[unlikely]] {
        ++mismatches;
        return;
    }
    ++head;
    if (link.m_Rejected) return;
    if (first) first->AddCurrent(link.m_Current);
    if (second) second->AddCurrent(-(link.m_Current / link.m_Ratio));
}
}

bool CMatrix::IsMemoryWarningPending() { return g_MemoryWarning; }

void CMatrix::Release()
{
    m_Links.clear();
    m_Links.shrink_to_fit();
    m_ReadHead = 0;
    m_Size = 0;
    m_ParentLink = {};
    m_Depth = {};
    m_Offset = {};
    m_Ratio = {};
    m_Root = {};
    m_Rhs = {};
    m_Currents = {};
    m_CurrentsClear = false;
    m_Solution = {};
    m_AdjStart = {};
    m_Adj = {};
    m_Fill = {};
    m_DepthStart = {};
    m_ByDepth = {};
    m_Active = {};
    m_FoldNodes = {};
    m_FoldLinks = {};
    m_MergedByRoot = {};
    m_MergedRuns = {};
    m_MergedRunsGen = 0;
    m_MergedValuesGen = 0;
    m_Kept = {};
    m_RowDirty = {};
    m_DirtyRows = {};
    m_RowZeroStale = false;
    m_RowStart = {};
    m_RowAdds = {};
    m_RowsIndexed = false;
    m_RhsFollowed = false;
    m_Lu.Reset();
    m_Phase = kCollectLinks;
}

bool CMatrix::Resize(uint16_t nodeCount)
{
    if (nodeCount != m_Size || m_Solution.size() != nodeCount) {
        Release();
        try {
            m_Size = nodeCount;
            m_Rhs.resize(nodeCount);
            m_Currents.resize(nodeCount);
            m_RowDirty.resize(nodeCount);
            m_Solution.resize(nodeCount);
            m_ParentLink.resize(nodeCount);
            m_Depth.resize(nodeCount);
            m_Offset.resize(nodeCount);
            m_Ratio.resize(nodeCount);
            m_Root.resize(nodeCount);
        } catch (const std::bad_alloc&) {
            Release();
            if (!g_MemoryWarning) {
                // The flag keeps the box's result (never 0 for a shown box).
                g_MemoryWarning = WbMessageBox(kIdsNoMemory, MB_OK | MB_ICONSTOP) != 0;
            }
            return false;
        }
    }
    g_MemoryWarning = false;
    ResetPass();
    return true;
}

void CMatrix::ResetPass()
{
    // The trees stay as the last merge left them (a merge of the same
    // links takes them again); until this pass's merge the accessors show
    // every node unmerged.  The right-hand side stays as the last round
    // summed it (the next round may keep its sums), and the values as the
    // last solve left them (the next writes out those that change; made
    // zero here and written out whole, they cost about 900 instructions a
    // pass on the 200 catalogue parts).  The node current sums are 0: the
    // link read-back leaves them so.
    m_Merged = false;
    m_Links.clear();
    m_ReadHead = 0;
    m_ReadBackMismatches = 0;
    m_Fault = Fault::kNone;
    m_InputFault = false;
    m_LinksToken = 0;
    m_LinksRepeated = false;
    m_Phase = kCollectLinks;
}

void CMatrix::AddIdealLinkAt(double ratio, double offset, uint16_t n1, uint16_t n2, CSolverTerminal* first,
                             CSolverTerminal* second)
{
    const bool badNode = n1 >= m_Size || n2 >= m_Size;
    if (m_Phase == kLinkReadBack && !badNode && n1 == n2 && offset != 0.0) {
        // A source shorted onto one node: the huge current burns it out.
        double big = offset > 0 ? 1e30 : -1e30;
        if (first) first->AddCurrent(big);
        if (second) second->AddCurrent(-big);
    }
    if (!badNode && n1 == n2) {
        if (std::fabs(ratio - 1.0) <= 1e-6 || n1 == 0) return;
        // A ratio other than 1 between a node and itself forces it to 0.
        ratio = 1.0;
        offset = 0.0;
        n1 = 0;
    }
    if (m_Phase == kCollectLinks) {
        CIdeal link;
        link.m_NodeA = n1;
        link.m_NodeB = n2;
        link.m_Ratio = ratio;
        link.m_Offset = offset;
        link.m_DeclaredA = n1;
        link.m_DeclaredB = n2;
        link.m_Rejected = badNode || !Finite(ratio) || !Finite(offset) || ratio == 0.0;
        if (link.m_Rejected) m_InputFault = true;
        m_Links.push_back(link);
    } else if (m_Phase == kLinkReadBack) {
        // The read-back consumes the list in declaration order; a call that
        // does not match the head is counted and reports nothing.
        if (m_ReadHead >= m_Links.size()) {
            ++m_ReadBackMismatches;
            return;
        }
        ReadBackHeadLink(m_Links, m_ReadHead, m_ReadBackMismatches, n1, n2, first, second);
    }
}

void CMatrix::ReadBackLinkAt(double ratio, double offset, uint16_t n1, uint16_t n2, CSolverTerminal* first,
                             CSolverTerminal* second)
{
    if (n1 == n2 || n1 >= m_Size || n2 >= m_Size || m_Phase != kLinkReadBack || m_ReadHead >= m_Links.size())
        [[unlikely]] {
        AddIdealLinkAt(ratio, offset, n1, n2, first, second);
        return;
    }
    ReadBackHeadLink(m_Links, m_ReadHead, m_ReadBackMismatches, n1, n2, first, second);
}

bool CMatrix::EndLinkReadBack()
{
    bool complete = m_ReadHead == m_Links.size() && m_ReadBackMismatches == 0;
    if (m_ReadHead < m_Links.size()) m_ReadBackMismatches += static_cast<int>(m_Links.size() - m_ReadHead);
    m_Links.clear();
    m_ReadHead = 0;
    return complete;
}

// Nodes in range and finite values; otherwise the pass's input is faulty.
void CMatrix::StampNew(double g, double i0, uint64_t key)
{
    const auto c = static_cast<uint16_t>(key), d = static_cast<uint16_t>(key >> 16),
               a = static_cast<uint16_t>(key >> 32), b = static_cast<uint16_t>(key >> 48);
    if (!SoundStamp(g, i0, a, b, c, d)) return;
    StampMatrix(g, i0, a, b, c, d);
}

void CMatrix::StampMatrix(double g, double i0, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    const uint64_t own = CSparseLU::Key(c, d, a, b);
    double ga = g, gb = -g, k = i0, wc = 1.0, wd = -1.0;
    if (m_Depth[a]) {
        ga = g * m_Ratio[a];
        k += g * m_Offset[a];
        a = m_Root[a];
    }
    if (m_Depth[b]) {
        gb = -(g * m_Ratio[b]);
        k -= g * m_Offset[b];
        b = m_Root[b];
    }
    if (m_Depth[c]) {
        wc = m_Ratio[c];
        c = m_Root[c];
    }
    if (m_Depth[d]) {
        wd = -m_Ratio[d];
        d = m_Root[d];
    }
    const uint64_t mapped = CSparseLU::Key(c, d, a, b);
    const double v[4] = {wc * ga, wd * ga, wc * gb, wd * gb};
    const double kc = wc * k, kd = wd * k;
    CSparseLU::TapeEntry* t = &m_Lu.NextEntry();
    bool keeps = m_Lu.KeepsSums();
    const uint64_t was = m_Lu.SideOf(*t).mapped;
    if (was == mapped) {
        m_Lu.ReplayMapped(v);
    } else {
        // The right-hand side of the entries before this one, as their
        // stamps made it, before an entry is put on the tape anew.
        FinishRhs(true);
        keeps = false;
        m_Lu.EndKept();
        t = &m_Lu.Record(c, d, a, b, v[0], v[1], v[2], v[3]);
        // The rows' index stands while it lists every addition of the
        // tape (an entry appended lengthens the tape, which the index
        // tells).
        const uint64_t now = m_Lu.SideOf(*t).mapped;
        const auto at = static_cast<uint32_t>(m_Lu.Position() - 1);
        if (now == CSparseLU::kNoKey) {
            m_RowsIndexed = false;
        } else if (m_RowsIndexed && at < m_RowsIndexedTo) {
            for (uint32_t side = 0; side < 2; ++side) {
                const auto row = static_cast<uint16_t>(now >> (16 * side));
                if (row != 0 && (was == CSparseLU::kNoKey || static_cast<uint16_t>(was >> (16 * side)) != row) &&
                    !RowIndexHolds(row, 2 * at + side))
                    m_RowsIndexed = false;
            }
        }
    }
    CSparseLU::TapeSide& kept = m_Lu.SideOf(*t);
    if (keeps) {
        if (!SameBits(kept.rhs[0], kc) || !SameBits(kept.rhs[1], kd)) RhsMoved(kept, kc, kd);
    } else {
        m_Rhs[c] += kc;
        m_Rhs[d] += kd;
        TakeRhs(kept, kc, kd);
    }
    if (kept.mapped == CSparseLU::kNoKey) return;  // positions queued: looked up again
    t->fast = own;
    if (mapped == own) {
        t->gen = 0;
        t->g = g;
    } else {
        // A stamp on a merged node keeps its sums, to be added again as
        // they are.
        t->gen = m_MapGen;
        kept.g = g;
        kept.i0 = i0;
        std::copy(v, v + 4, kept.value);
    }
}

void CMatrix::RhsMoved(CSparseLU::TapeSide& k, double rc, double rd)
{
    TakeRhs(k, rc, rd);
    MarkRow(static_cast<uint16_t>(k.mapped));
    MarkRow(static_cast<uint16_t>(k.mapped >> 16));
}

void CMatrix::DropMarks()
{
    for (uint16_t row : m_DirtyRows) m_RowDirty[row] = 0;
    m_DirtyRows.clear();
    m_RowZeroStale = false;
}

// The row an addition (entry * 2 + side) goes to now; 0 for none.
uint16_t CMatrix::RowOf(uint32_t add) const
{
    const uint64_t mapped = m_Lu.SideOf(m_Lu.EntryAt(add / 2)).mapped;
    return mapped == CSparseLU::kNoKey ? uint16_t{0} : static_cast<uint16_t>(mapped >> (16 * (add % 2)));
}

bool CMatrix::RowIndexHolds(uint16_t row, uint32_t add) const
{
    return std::binary_search(m_RowAdds.begin() + m_RowStart[row], m_RowAdds.begin() + m_RowStart[row + 1u], add);
}

// The index covers the whole tape, and a row's sum stops at the entries
// before Next() (ResumRows), so a round that ends short of the last one
// keeps it.  Made again, it keeps besides the additions of its last
// making whose entries add to other rows since (passed over in the sums):
// a timer's latch moves its stamps between two sets of nodes at every
// edge, and once both are indexed an edge finds its additions there.
void CMatrix::IndexRows()
{
    const size_t end = m_Lu.Length();
    std::vector<std::pair<uint16_t, uint32_t>> adds;  // (row, entry * 2 + side)
    for (size_t e = 0; e < end; ++e) {
        const CSparseLU::TapeSide& k = m_Lu.SideOf(m_Lu.EntryAt(e));
        if (k.mapped == CSparseLU::kNoKey) continue;
        for (uint32_t side = 0; side < 2; ++side) {
            const auto row = static_cast<uint16_t>(k.mapped >> (16 * side));
            if (row != 0) adds.emplace_back(row, static_cast<uint32_t>(2 * e + side));
        }
    }
    const size_t current = adds.size();
    // The old additions are kept while they stay few beside the present
    // ones, and only for the same tape.
    if (m_RowsIndexedIn == m_Lu.Epoch() && m_RowStart.size() == static_cast<size_t>(m_Size) + 1 &&
        m_RowAdds.size() <= current + current / 2)
        for (uint32_t row = 1; row < m_Size; ++row)
            for (uint32_t i = m_RowStart[row]; i < m_RowStart[row + 1]; ++i) {
                const uint32_t add = m_RowAdds[i];
                if (add / 2 < end && RowOf(add) != row) adds.emplace_back(static_cast<uint16_t>(row), add);
            }
    if (adds.size() != current) std::sort(adds.begin(), adds.end());
    m_RowStart.assign(static_cast<size_t>(m_Size) + 1, 0);
    for (const auto& [row, add] : adds) ++m_RowStart[row + 1u];
    for (size_t r = 0; r < m_Size; ++r) m_RowStart[r + 1] += m_RowStart[r];
    m_RowAdds.resize(adds.size());
    m_RowAdds.shrink_to_fit();
    std::vector<uint32_t> fill(m_RowStart.begin(), m_RowStart.end() - 1);
    for (const auto& [row, add] : adds) m_RowAdds[fill[row]++] = add;
    m_RowsIndexed = true;
    m_RowsIndexedTo = end;
    m_RowsIndexedIn = m_Lu.Epoch();
}

void CMatrix::ResumRows(bool withReference)
{
    if (m_Lu.KeepsSums()) {
        // Afresh: the entries before Next() in tape order, as a round that
        // ends here makes them.
        DropMarks();
        std::fill(m_Rhs.begin(), m_Rhs.end(), 0.0);
        AddRhsOf(0, m_Lu.Position());
        return;
    }
    if (!m_RowsIndexed || m_RowsIndexedTo != m_Lu.Length() || m_RowsIndexedIn != m_Lu.Epoch()) IndexRows();
    const size_t end = m_Lu.Position();
    auto sum = [&](uint16_t row) {
        double total = 0.0;
        for (uint32_t i = m_RowStart[row]; i < m_RowStart[row + 1u]; ++i) {
            const uint32_t add = m_RowAdds[i];
            if (add / 2 >= end) break;  // in tape order: the rest stand after Next()
            const CSparseLU::TapeSide& k = m_Lu.SideOf(m_Lu.EntryAt(add / 2));
            if (k.mapped == CSparseLU::kNoKey || static_cast<uint16_t>(k.mapped >> (16 * (add % 2))) != row)
                continue;  // the entry adds to another row now
            total += k.rhs[add % 2];
        }
        m_Rhs[row] = total;
    };
    for (uint16_t row : m_DirtyRows) {
        m_RowDirty[row] = 0;
        sum(row);
    }
    m_DirtyRows.clear();
    if (withReference && m_RowZeroStale) {
        // The rails' and the earths' stamps nearly all add to row 0; it
        // is read only by a caller's look (the solve leaves it out).
        double total = 0.0;
        for (size_t e = 0, end = m_Lu.Position(); e < end; ++e) {
            const CSparseLU::TapeSide& k = m_Lu.SideOf(m_Lu.EntryAt(e));
            if (static_cast<uint16_t>(k.mapped) == 0) total += k.rhs[0];
            if (static_cast<uint16_t>(k.mapped >> 16) == 0) total += k.rhs[1];
        }
        m_Rhs[0] = total;
        m_RowZeroStale = false;
    }
}

bool CMatrix::KnownEntries(size_t begin, size_t end) const
{
    for (size_t e = begin; e < end; ++e)
        if (m_Lu.EntryAt(e).fast == CSparseLU::kNoKey) return false;  // positions queued: the tape is learnt anew
    return true;
}

void CMatrix::StampRunAnew(const CPassStamp* s, size_t n, CStampRun& run)
{
    run.kept = false;
    const size_t begin = m_Lu.Position();
    for (size_t i = 0; i < n; ++i) Stamp(s[i].g, s[i].i0, s[i].a, s[i].b, s[i].c, s[i].d, s[i].first, s[i].second);
    // A stamp refused as bad input leaves no entry.
    if (m_Phase != kStamp || m_Lu.Position() != begin + n || !KnownEntries(begin, begin + n)) return;
    run.tape = m_Lu.KeepRun(begin, begin + n);
    run.mapGen = m_MapGen;
    run.kept = true;
}

void CMatrix::StampRunPart(const CPassStamp* s, size_t n, CStampRun& run, size_t lo, size_t hi)
{
    const size_t begin = run.tape.begin;
    bool keeps = m_Lu.KeepsSums();
    m_Lu.PassOver(lo);
    if (!keeps) AddRhsOf(begin, begin + lo);
    // The changed stamps as Stamp makes them in phase 1 (StampRun takes
    // runs in that phase alone), its test of the phase and its call left
    // out: through the call, a capacitor's moved source took about 100
    // instructions on the 1,000 catalogue parts, 100 of them a pass.
    for (size_t i = lo; i < hi; ++i) {
        const CPassStamp& t = s[i];
        const uint64_t key = CSparseLU::Key(t.c, t.d, t.a, t.b);
        if (!StampKnown(t.g, t.i0, key, t.c, t.d)) StampNew(t.g, t.i0, key);
    }
    if (m_Lu.Position() != begin + hi) {
        // A changed stamp refused: the rest stands elsewhere on the tape.
        run.kept = false;
        for (size_t i = hi; i < n; ++i)
            Stamp(s[i].g, s[i].i0, s[i].a, s[i].b, s[i].c, s[i].d, s[i].first, s[i].second);
        return;
    }
    // The stamps after the changed ones stand where they stood.
    keeps = m_Lu.KeepsSums();
    m_Lu.PassOver(n - hi);
    if (!keeps) AddRhsOf(begin + hi, begin + n);
    if (!KnownEntries(begin + lo, begin + hi)) {
        run.kept = false;
        return;
    }
    run.tape.round = m_Lu.Round();
}

void CMatrix::ReadBackStamp(double g, double i0, uint16_t a, uint16_t b, uint16_t c, uint16_t d,
                            CSolverTerminal* first, CSolverTerminal* second)
{
    ReadBackKnown(g, i0, a, b, c, d, first, second);
}

void CMatrix::Clear()
{
    m_Lu.ClearValues();
    if (m_Lu.KeepsSums()) return;
    DropMarks();
    std::fill(m_Rhs.begin(), m_Rhs.end(), 0.0);
}

bool CMatrix::Fail(Fault fault)
{
    m_Fault = fault;
    std::fill(m_Solution.begin(), m_Solution.end(), 0.0);
    m_MergedValuesGen = 0;
    m_Lu.ForgetOutput(m_Size);
    return false;
}

// The merged nodes (depth 1 and more, after the roots in m_ByDepth) from
// their roots; the eliminations have checked the roots' values already.
// Under the mapping the values were last written with, only the nodes of
// the roots this solve moved are worked out: on the 1,000 catalogue parts
// every merged node stands on node 0 (the cells' rails and the earths),
// and the walk over all 200 of them took 1.7k instructions a pass.  The
// numbers are those of the walk over every node: a value is its root's
// times its ratio plus its offset, and the root's value did not change.
bool CMatrix::FillMergedValues()
{
    m_Solution[0] = 0.0;
    if (m_MergedValuesGen != m_MapGen) return FillEveryMergedValue();
    const uint64_t* moved = m_Lu.MovedNodes();
    bool finite = true;
    uint32_t j = 0;
    for (const MergedRun& r : m_MergedRuns) {
        if ((moved[r.root >> 6] >> (r.root & 63)) & 1)
            for (; j < r.end; ++j) finite &= FillMergedValue(m_MergedByRoot[j]);
        j = r.end;
    }
    return finite;
}

// The reference: every merged node in depth order.
bool CMatrix::FillEveryMergedValue()
{
    bool finite = true;
    for (size_t j = static_cast<size_t>(m_DepthStart[1]); j < m_ByDepth.size(); ++j)
        finite &= FillMergedValue(m_ByDepth[j]);
    if (!finite) return false;
    if (m_MergedRunsGen != m_MapGen) GroupMergedByRoot();
    m_MergedValuesGen = m_MapGen;
    return true;
}

void CMatrix::GroupMergedByRoot()
{
    const auto first = m_ByDepth.begin() + m_DepthStart[1];
    m_MergedByRoot.assign(first, m_ByDepth.end());
    std::stable_sort(m_MergedByRoot.begin(), m_MergedByRoot.end(),
                     [this](uint16_t x, uint16_t y) { return m_Root[x] < m_Root[y]; });
    m_MergedRuns.clear();
    for (uint32_t j = 0; j < m_MergedByRoot.size(); ++j) {
        const uint16_t root = m_Root[m_MergedByRoot[j]];
        if (m_MergedRuns.empty() || m_MergedRuns.back().root != root) m_MergedRuns.push_back({root, j});
        m_MergedRuns.back().end = j + 1;
    }
    m_MergedRunsGen = m_MapGen;
}

bool CMatrix::Solve()
{
    ++m_Solves;
    if (m_Phase != kStamp) return Fail(Fault::kWrongPhase);
    if (m_Fault == Fault::kMergeDiverged) return Fail(m_Fault);
    if (m_InputFault) return Fail(Fault::kBadInput);
    m_Fault = Fault::kNone;
    if (m_Size == 0) return true;
    // A round that kept the last round's sums whole moved its right-hand
    // side at the rows it marked alone, while no one but the solves read
    // the sums since the last (GetRhs and the like sum the marked rows
    // and drop their marks).  Compared at every node, the right-hand side
    // took 3.2k instructions a solve on the 1,000 catalogue parts, where a
    // solve finds some 50 of its 702 rows moved.
    if (m_RhsFollowed && m_Lu.RoundKeptWhole()) m_Lu.NoteRhsRows(m_DirtyRows);
    FinishRhs(false);
    m_RhsFollowed = true;
    if (!m_Lu.Solve(m_Rhs.data(), m_Solution.data()) || !FillMergedValues()) return Fail(Fault::kNotFinite);
    return true;
}

// The plain dense elimination over the unmerged nodes, on a copy of the
// coefficients laid out column after column (element j * N + k holds
// coefficient(k, j)).
bool CMatrix::SolveReference()
{
    ++m_Solves;
    if (m_Phase != kStamp) return Fail(Fault::kWrongPhase);
    if (m_Fault == Fault::kMergeDiverged) return Fail(m_Fault);
    if (m_InputFault) return Fail(Fault::kBadInput);
    m_Fault = Fault::kNone;
    const size_t n = m_Size;
    if (n == 0) return true;
    FinishRhs(true);
    m_RhsFollowed = false;
    m_Lu.ForgetOutput(m_Size);
    std::vector<double> a;
    m_Lu.ExportDense(a, m_Size);
    std::vector<double> rhs(m_Rhs);
    std::vector<char> free(n, 0);
    for (size_t i = 1; i < n; ++i) free[i] = m_Depth[i] == 0;

    for (size_t p = 1; p < n; ++p) {
        if (!free[p]) continue;
        if (a[p * n + p] == 0.0) a[p * n + p] = 1e-18;
        const double pivot = a[p * n + p];
        const double r = rhs[p] / pivot;
        if (!Finite(pivot) || !Finite(r)) return Fail(Fault::kNotFinite);
        for (size_t k = p + 1; k < n; ++k)
            if (free[k]) rhs[k] -= (rhs[p] / pivot) * a[p * n + k];
        for (size_t q = p + 1; q < n; ++q) {
            if (!free[q]) continue;
            const double factor = a[q * n + p] / pivot;
            if (!Finite(factor)) return Fail(Fault::kNotFinite);
            // The pivot row keeps its factors for the back substitution.
            a[q * n + p] = factor;
            if (factor == 0.0) continue;
            for (size_t k = p + 1; k < n; ++k)
                if (free[k]) a[q * n + k] -= factor * a[p * n + k];
        }
        // + 0.0 turns a -0 into +0, so that no step below meets a -0.
        rhs[p] = r + 0.0;
    }
    for (size_t p = n - 1; p >= 1; --p) {
        if (!free[p]) continue;
        const double w = rhs[p];
        if (!Finite(w)) return Fail(Fault::kNotFinite);
        m_Solution[p] = -w;
        for (size_t q = 1; q < p; ++q)
            if (free[q]) rhs[q] -= w * a[p * n + q];
    }
    if (!FillMergedValues()) return Fail(Fault::kNotFinite);
    return true;
}

double CMatrix::GetCoefficient(uint16_t k, uint16_t j)
{
    // The coefficients' sums are made afresh when the round stopped short
    // of the last one; the right-hand side's first, while that shows.
    FinishRhs(false);
    m_RhsFollowed = false;
    return m_Lu.Get(k, j);
}

void CMatrix::BeginBranchReadBack()
{
    // The read-back sums node currents apart; the coefficients and the
    // right-hand side stay as the last round stamped them until the next
    // pass's first Clear.  The sums are written only here, in the branch
    // read-back, and the link read-back leaves them 0
    // (FoldLinkCurrents), so they are cleared only when a read-back was
    // left before its links: cleared in every pass besides, the node
    // sums took two of the pass's four clears of a node-long array (70
    // instructions each on the 200 catalogue parts, 268 on 1,000).
    if (!m_CurrentsClear) std::fill(m_Currents.begin(), m_Currents.end(), 0.0);
    m_CurrentsClear = false;
    m_Phase = kBranchReadBack;
}

void CMatrix::BeginLinkReadBack()
{
    FoldLinkCurrents();
    m_ReadHead = 0;
    m_Phase = kLinkReadBack;
}

size_t CMatrix::GetMemoryBytes() const
{
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return bytes(m_Links) + bytes(m_ParentLink) + bytes(m_Depth) + bytes(m_Offset) + bytes(m_Ratio) + bytes(m_Root) +
           bytes(m_Rhs) + bytes(m_Currents) + bytes(m_Solution) + bytes(m_AdjStart) + bytes(m_Adj) + bytes(m_Fill) + bytes(m_DepthStart) + bytes(m_ByDepth) + bytes(m_Active) +
           bytes(m_FoldNodes) + bytes(m_FoldLinks) + bytes(m_MergedByRoot) + bytes(m_MergedRuns) +
           bytes(m_Kept.declared) + bytes(m_Kept.merged) + bytes(m_RowDirty) + bytes(m_DirtyRows) + bytes(m_RowStart) +
           bytes(m_RowAdds) + m_Lu.MemoryBytes();
}
