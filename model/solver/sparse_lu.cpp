#include "model/solver/sparse_lu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

void CSparseLU::Reset()
{
    m_Nodes.clear();
    m_Index.clear();
    m_RowStart.assign(1, 0);
    m_Col.clear();
    m_Val.clear();
    m_Diag.clear();
    m_ElimStart.assign(1, 0);
    m_Elim.clear();
    m_BackStart.assign(1, 0);
    m_Back.clear();
    m_Fac.clear();
    m_FacFrom.clear();
    m_FacValid = false;
    m_KeptValid = false;
    m_OutValid = false;
    m_Factorisations = 0;
    m_PartialFactorisations = 0;
    RestartTape(true);
    m_Pending.clear();
}

void CSparseLU::SetActive(const std::vector<uint16_t>& nodes, uint16_t nodeCount)
{
    if (nodes == m_Nodes && m_Index.size() == nodeCount && !m_RowStart.empty()) return;
    Reset();
    m_Nodes = nodes;
    m_Index.assign(nodeCount, -1);
    for (size_t i = 0; i < nodes.size(); ++i) m_Index[nodes[i]] = static_cast<int>(i);
    // Diagonal only; stamps add the rest.
    Rebuild();
}

int CSparseLU::Find(int r, int c) const
{
    auto first = m_Col.begin() + m_RowStart[static_cast<size_t>(r)];
    auto last = m_Col.begin() + m_RowStart[static_cast<size_t>(r) + 1];
    auto it = std::lower_bound(first, last, c);
    return (it != last && *it == c) ? static_cast<int>(it - m_Col.begin()) : -1;
}

void CSparseLU::RestartTape(bool drop)
{
    if (drop) {
        m_Tape.assign(1, kEndEntry);
        m_Side.assign(1, kEndSide);
        // The sums in m_Val (carried over by a rebuild) belong to no entry.
        m_ValKnown = false;
        m_Lazy = false;
        ++m_Epoch;
        m_Moved.clear();
        m_SlotEntriesValid = false;
        m_SlotStart.clear();  // no pairs of another tape kept
        m_RoundKept = false;
    }
    m_Next = m_Tape.data();
}

void CSparseLU::ResumMoved()
{
    // The index covers the whole tape, and each slot's sum stops at the
    // entries before Next(), so a round that ends short of the last one
    // keeps it.  Made again, it keeps besides the pairs of its last making
    // whose entries took other slots since (skipped in the sums below): a
    // timer's latch moves its stamps between two sets of nodes at every
    // edge, and once both sets are indexed an edge finds its pairs there
    // (Record).  Made again at every edge, and for every length of round,
    // it took 1.9k instructions a pass on the 1,000 catalogue parts.
    const size_t end = Position();
    const size_t length = m_Tape.size() - 1;
    if (!m_SlotEntriesValid || m_SlotEntriesOf != length) {
        std::vector<std::pair<int, int>> pairs;  // (slot, entry * 4 + leg)
        for (size_t e = 0; e < length; ++e)
            for (int i = 0; i < 4; ++i)
                if (m_Tape[e].slot[i] >= 0) pairs.emplace_back(m_Tape[e].slot[i], static_cast<int>(4 * e) + i);
        const size_t current = pairs.size();
        // The old pairs are kept while they stay few beside the present
        // ones (entries that wander over many nodes would grow them).
        if (m_SlotStart.size() == m_Val.size() + 1 && m_SlotEntries.size() <= current + current / 2)
            for (size_t slot = 0; slot < m_Val.size(); ++slot)
                for (int k = m_SlotStart[slot]; k < m_SlotStart[slot + 1]; ++k) {
                    const int pair = m_SlotEntries[static_cast<size_t>(k)];
                    const auto e = static_cast<size_t>(pair / 4);
                    if (e < length && m_Tape[e].slot[pair % 4] != static_cast<int>(slot))
                        pairs.emplace_back(static_cast<int>(slot), pair);
                }
        if (pairs.size() != current) std::sort(pairs.begin(), pairs.end());
        m_SlotStart.assign(m_Val.size() + 1, 0);
        for (const auto& [slot, pair] : pairs) ++m_SlotStart[static_cast<size_t>(slot) + 1];
        for (size_t k = 0; k < m_Val.size(); ++k) m_SlotStart[k + 1] += m_SlotStart[k];
        m_SlotEntries.resize(pairs.size());
        std::vector<int> fill(m_SlotStart.begin(), m_SlotStart.end() - 1);
        for (const auto& [slot, pair] : pairs) m_SlotEntries[static_cast<size_t>(fill[static_cast<size_t>(slot)]++)] = pair;
        m_SlotEntriesOf = length;
        m_SlotEntriesValid = true;
    }
    m_SlotDirty.resize(m_Val.size());
    m_DirtySlots.clear();
    for (uint32_t e : m_Moved)
        for (int slot : m_Tape[e].slot)
            if (slot >= 0 && !m_SlotDirty[static_cast<size_t>(slot)]) {
                m_SlotDirty[static_cast<size_t>(slot)] = 1;
                m_DirtySlots.push_back(slot);
            }
    m_Moved.clear();
    for (int slot : m_DirtySlots) {
        m_SlotDirty[static_cast<size_t>(slot)] = 0;
        double sum = 0.0;
        for (int k = m_SlotStart[static_cast<size_t>(slot)]; k < m_SlotStart[static_cast<size_t>(slot) + 1]; ++k) {
            const int pair = m_SlotEntries[static_cast<size_t>(k)];
            const auto e = static_cast<size_t>(pair / 4);
            if (e >= end) break;  // in tape order: the rest stand after Next()
            if (m_Tape[e].slot[pair % 4] != slot) continue;  // the entry adds elsewhere now
            double v[4];
            ContributionOf(m_Tape[e], v);
            sum += v[pair % 4];
        }
        m_Val[static_cast<size_t>(slot)] = sum;
        if (!m_ValMovedAll) m_SlotsMoved.push_back(slot);
    }
}

bool CSparseLU::SlotIndexHolds(int slot, int pair) const
{
    const auto first = m_SlotEntries.begin() + m_SlotStart[static_cast<size_t>(slot)];
    const auto last = m_SlotEntries.begin() + m_SlotStart[static_cast<size_t>(slot) + 1];
    return std::binary_search(first, last, pair);
}

void CSparseLU::Materialize()
{
    // Every entry's sums are made afresh, the moved ones' among them.
    m_Moved.clear();
    m_ValMovedAll = true;
    m_RoundKept = false;
    std::fill(m_Val.begin(), m_Val.end(), 0.0);
    double* val = m_Val.data();
    for (const TapeEntry* t = m_Tape.data(); t != m_Next; ++t) {
        double v[4];
        ContributionOf(*t, v);
        for (int i = 0; i < 4; ++i)
            if (t->slot[i] >= 0) val[t->slot[i]] += v[i];
    }
    m_Lazy = false;
}

CSparseLU::TapeEntry& CSparseLU::Record(uint16_t c, uint16_t d, uint16_t a, uint16_t b, double vca, double vda,
                                        double vcb, double vdb)
{
    // Known by no own nodes and no generation until the caller says: such
    // an entry matches no call, not even one on node 65535 everywhere
    // (whose key is kNoKey).
    // The entries before this one are all known (a round that put entries
    // on the tape anew stopped keeping the last round's sums first), so
    // the moved ones' sums can be made now, before this entry's own.
    if (!m_Moved.empty()) ResumMoved();
    m_ValMovedAll = true;
    TapeEntry t = kEndEntry;
    uint64_t mapped = Key(c, d, a, b);
    const uint16_t rows[4] = {c, d, c, d};
    const uint16_t cols[4] = {a, a, b, b};
    const double values[4] = {vca, vda, vcb, vdb};
    for (int i = 0; i < 4; ++i) {
        const int r = m_Index[rows[i]], k = m_Index[cols[i]];
        if (r < 0 || k < 0) continue;
        const int s = Find(r, k);
        if (s >= 0) {
            t.slot[i] = s;
            m_Val[static_cast<size_t>(s)] += values[i];
        } else {
            mapped = kNoKey;
            m_Pending.push_back({r, k, values[i]});
        }
    }
    size_t at = static_cast<size_t>(m_Next - m_Tape.data());
    // The slots' index stands while it holds every (entry, leg) of the
    // tape (an entry appended lengthens the tape, which the index tells).
    if (m_SlotEntriesValid && at < m_SlotEntriesOf)
        for (int i = 0; i < 4; ++i)
            if (t.slot[i] >= 0 && t.slot[i] != m_Tape[at].slot[i] && !SlotIndexHolds(t.slot[i], static_cast<int>(4 * at) + i))
                m_SlotEntriesValid = false;
    if (at + 1 == m_Tape.size()) {
        m_Tape.push_back(m_Tape.back());  // the end entry moves on
        m_Side.push_back(kEndSide);
    }
    m_Tape[at] = t;
    m_Side[at].mapped = mapped;
    m_Next = m_Tape.data() + at + 1;
    return m_Tape[at];
}

void CSparseLU::ClearValues()
{
    // A round left short (lazy) is made afresh below, the moved entries
    // with it.
    if (!m_Moved.empty()) {
        if (m_Lazy)
            m_Moved.clear();
        else
            ResumMoved();
    }
    if (!m_Pending.empty()) Rebuild();
    // The last round's sums serve when they are those of its entries (a
    // round left lazy ended short of the one before it).
    const auto end = static_cast<size_t>(m_Next - m_Tape.data());
    const bool keep = m_ValKnown && !m_Lazy && end > 0;
    // A tape that grew in the last round gives back what its growth kept
    // in reserve (up to its own size again): it changes seldom once the
    // design has run a few passes, and lives as long as the structure.
    if (m_Tape.capacity() != m_Tape.size()) {
        m_Tape.shrink_to_fit();
        m_Side.shrink_to_fit();
    }
    RestartTape(false);
    ++m_Round;
    m_RoundKept = keep;
    m_LazyEndAt = end;
    if (keep) {
        m_Lazy = true;
        m_LazyEnd = m_Tape.data() + end;
    } else {
        std::fill(m_Val.begin(), m_Val.end(), 0.0);
        m_ValMovedAll = true;
        m_Lazy = false;
        m_ValKnown = true;
    }
}

void CSparseLU::Finalize()
{
    // A round that stopped short of the last one holds the last one's sums.
    if (m_Lazy) Materialize();
    if (!m_Moved.empty()) ResumMoved();
    if (!m_Pending.empty()) Rebuild();
}

double CSparseLU::Get(uint16_t rowNode, uint16_t colNode)
{
    Finalize();
    if (rowNode >= m_Index.size() || colNode >= m_Index.size()) return 0.0;
    int r = m_Index[rowNode], c = m_Index[colNode];
    if (r < 0 || c < 0) return 0.0;
    int s = Find(r, c);
    return s >= 0 ? m_Val[static_cast<size_t>(s)] : 0.0;
}

void CSparseLU::ExportDense(std::vector<double>& dense, uint16_t n)
{
    Finalize();
    dense.assign(static_cast<size_t>(n) * n, 0.0);
    const int m = Size();
    for (int r = 0; r < m; ++r)
        for (int s = m_RowStart[r]; s < m_RowStart[r + 1]; ++s) {
            size_t k = m_Nodes[static_cast<size_t>(r)], j = m_Nodes[static_cast<size_t>(m_Col[s])];
            dense[j * n + k] = m_Val[static_cast<size_t>(s)];
        }
}

// Symbolic elimination: row k of the factor holds the union of its own
// positions and the upper part of every pivot row p < k whose column it meets.
void CSparseLU::Rebuild()
{
    const int m = Size();
    std::vector<std::vector<int>> rows(static_cast<size_t>(m));
    for (int r = 0; r < m; ++r) {
        auto& row = rows[static_cast<size_t>(r)];
        row.push_back(r);
        if (static_cast<size_t>(r) + 1 < m_RowStart.size())
            for (int s = m_RowStart[r]; s < m_RowStart[r + 1]; ++s) row.push_back(m_Col[s]);
    }
    for (const Pending& p : m_Pending) rows[static_cast<size_t>(p.row)].push_back(p.col);
    for (auto& row : rows) {
        std::sort(row.begin(), row.end());
        row.erase(std::unique(row.begin(), row.end()), row.end());
    }
    std::vector<std::vector<int>> cols(static_cast<size_t>(m));
    for (int r = 0; r < m; ++r)
        for (int c : rows[static_cast<size_t>(r)]) cols[static_cast<size_t>(c)].push_back(r);

    std::vector<int> merged, added;
    for (int p = 0; p < m; ++p) {
        const auto& prow = rows[static_cast<size_t>(p)];
        auto upFirst = std::upper_bound(prow.begin(), prow.end(), p);
        if (upFirst == prow.end()) continue;
        auto& pcol = cols[static_cast<size_t>(p)];
        std::sort(pcol.begin(), pcol.end());
        for (int k : pcol) {
            if (k <= p) continue;
            auto& krow = rows[static_cast<size_t>(k)];
            merged.clear();
            added.clear();
            auto a = krow.begin();
            for (auto b = upFirst; b != prow.end(); ++b) {
                while (a != krow.end() && *a < *b) merged.push_back(*a++);
                if (a != krow.end() && *a == *b) {
                    merged.push_back(*a++);
                } else {
                    merged.push_back(*b);
                    added.push_back(*b);
                }
            }
            if (added.empty()) continue;
            merged.insert(merged.end(), a, krow.end());
            krow.swap(merged);
            for (int q : added) cols[static_cast<size_t>(q)].push_back(k);
        }
    }

    // Lay out the new structure and carry the values over.
    std::vector<int> rowStart(static_cast<size_t>(m) + 1, 0);
    for (int r = 0; r < m; ++r)
        rowStart[static_cast<size_t>(r) + 1] = rowStart[static_cast<size_t>(r)] + static_cast<int>(rows[static_cast<size_t>(r)].size());
    std::vector<uint16_t> col(static_cast<size_t>(rowStart.back()));
    for (int r = 0; r < m; ++r) std::copy(rows[static_cast<size_t>(r)].begin(), rows[static_cast<size_t>(r)].end(), col.begin() + rowStart[static_cast<size_t>(r)]);
    std::vector<double> val(col.size(), 0.0);
    auto findIn = [&](int r, int c) {
        auto first = col.begin() + rowStart[static_cast<size_t>(r)];
        auto last = col.begin() + rowStart[static_cast<size_t>(r) + 1];
        return static_cast<size_t>(std::lower_bound(first, last, c) - col.begin());
    };
    if (m_RowStart.size() == static_cast<size_t>(m) + 1)
        for (int r = 0; r < m; ++r)
            for (int s = m_RowStart[r]; s < m_RowStart[r + 1]; ++s)
                val[findIn(r, m_Col[s])] = m_Val[static_cast<size_t>(s)];
    // A queued position was outside the old structure, so all its stamps of
    // this round are queued and are summed here in their original order.
    for (const Pending& p : m_Pending) val[findIn(p.row, p.col)] += p.value;
    m_Pending.clear();
    m_Diag.assign(static_cast<size_t>(m), 0);
    for (int r = 0; r < m; ++r) m_Diag[static_cast<size_t>(r)] = static_cast<int>(findIn(r, r));
    m_RowStart.swap(rowStart);
    m_Col.swap(col);
    m_Val.swap(val);

    BuildSchedule();
    // Slots moved: the tape must learn them again, and the factors are
    // made anew.
    RestartTape(true);
    m_ValMovedAll = true;
    m_FacValid = false;
    m_KeptValid = false;
}

// The schedule of Solve: for every pivot the rows below it and the slots each
// update lands in, and the columns above each diagonal for the back
// substitution, so that the elimination does no searching.
void CSparseLU::BuildSchedule()
{
    const int m = Size();
    std::vector<int> lowStart(static_cast<size_t>(m) + 1, 0), upStart(static_cast<size_t>(m) + 1, 0);
    for (int r = 0; r < m; ++r)
        for (int s = m_RowStart[r]; s < m_RowStart[r + 1]; ++s) {
            const int c = m_Col[s];
            if (r > c) ++lowStart[static_cast<size_t>(c) + 1];
            else if (r < c) ++upStart[static_cast<size_t>(c) + 1];
        }
    for (size_t i = 0; i < static_cast<size_t>(m); ++i) {
        lowStart[i + 1] += lowStart[i];
        upStart[i + 1] += upStart[i];
    }
    // (row, slot) pairs by column, ascending by row because rows are visited
    // in order.
    std::vector<int> low(2 * static_cast<size_t>(lowStart.back()));
    m_Back.assign(static_cast<size_t>(upStart.back()), 0);
    std::vector<int> lowFill(lowStart.begin(), lowStart.end() - 1), upFill(upStart.begin(), upStart.end() - 1);
    for (int r = 0; r < m; ++r)
        for (int s = m_RowStart[r]; s < m_RowStart[r + 1]; ++s) {
            const size_t c = static_cast<size_t>(m_Col[s]);
            if (r > static_cast<int>(c)) {
                const size_t at = 2 * static_cast<size_t>(lowFill[c]++);
                low[at] = r;
                low[at + 1] = s;
            } else if (r < static_cast<int>(c)) {
                m_Back[static_cast<size_t>(upFill[c]++)] = static_cast<uint16_t>(r);
            }
        }
    m_BackStart.swap(upStart);

    m_ElimStart.assign(static_cast<size_t>(m) + 1, 0);
    m_Elim.clear();
    for (int p = 0; p < m; ++p) {
        const int u0 = m_Diag[static_cast<size_t>(p)] + 1, nu = m_RowStart[static_cast<size_t>(p) + 1] - u0;
        for (int i = lowStart[static_cast<size_t>(p)]; i < lowStart[static_cast<size_t>(p) + 1]; ++i) {
            const int k = low[2 * static_cast<size_t>(i)], s = low[2 * static_cast<size_t>(i) + 1];
            m_Elim.push_back(s);
            m_Elim.push_back(k);
            if (nu == 0 || (nu > 1 && m_RowStart[static_cast<size_t>(k) + 1] - (s + 1) == nu)) {
                m_Elim.push_back(kDenseTail);
                continue;
            }
            // The filled row k holds every column of the pivot row.
            int at = s + 1;
            for (int j = 0; j < nu; ++j) {
                while (m_Col[static_cast<size_t>(at)] != m_Col[static_cast<size_t>(u0 + j)]) ++at;
                m_Elim.push_back(at);
            }
        }
        m_ElimStart[static_cast<size_t>(p) + 1] = static_cast<int>(m_Elim.size());
    }
    // Grown entry by entry, it would keep up to twice its size for as long
    // as the structure stands.
    m_Elim.shrink_to_fit();

    m_Chain.assign(static_cast<size_t>(m), 0);
    for (int p = 0; p < m; ++p) {
        const int u0 = m_Diag[static_cast<size_t>(p)] + 1;
        const int* e = m_Elim.data() + m_ElimStart[static_cast<size_t>(p)];
        if (m_RowStart[static_cast<size_t>(p) + 1] - u0 == 1 && m_Col[static_cast<size_t>(u0)] == p + 1 &&
            m_ElimStart[static_cast<size_t>(p) + 1] - m_ElimStart[static_cast<size_t>(p)] == 3 && e[1] == p + 1)
            m_Chain[static_cast<size_t>(p)] |= kChainDown;
    }
}

// Pivots p .. while p is a link of a chain (see m_Chain): pivot, right-hand
// side and the next diagonal stay in registers from one pivot to the next
// instead of going through memory.  Returns the first pivot left to the
// general loop, or -1 when a value is not finite.
int CSparseLU::EliminateChain(int p, double* b)
{
    double* val = m_Fac.data();
    const int* diag = m_Diag.data();
    const int* elim = m_Elim.data();
    const int* elimStart = m_ElimStart.data();
    const uint8_t* chain = m_Chain.data();
    double pivot = val[diag[p]], bp = b[p];
    for (;;) {
        const int dp = diag[p];
        if (pivot == 0.0) val[dp] = pivot = 1e-18;
        // The factor first: the next pivot waits for it, and the division
        // of the right-hand side would hold the one divider for 4 cycles.
        const double f = val[dp + 1] / pivot;
        if (!std::isfinite(pivot) || !std::isfinite(f)) return -1;
        val[dp + 1] = f;
        const double c = val[elim[elimStart[p]]];
        const int dn = diag[p + 1];
        double vn = val[dn];
        if (c != 0.0) vn -= f * c;
        const double r = bp / pivot;
        if (!std::isfinite(r)) return -1;
        b[p] = r + 0.0;
        double bn = b[p + 1];
        if (c != 0.0) {
            bn -= r * c;
            b[p + 1] = bn;
            val[dn] = vn;
        }
        ++p;
        if (!(chain[p] & kChainDown)) return p;
        pivot = vn;
        bp = bn;
    }
}

// Elimination in node order: at pivot p, r = rhs(p) / pivot and the factors
// f(q) = coefficient(p, q) / pivot; every row k below with c = coefficient(k, p)
// takes rhs(k) -= r * c and coefficient(k, q) -= f(q) * c.  The factors then
// stand in the pivot row, and rhs(p) becomes r + 0.0 (a -0 turned +0), so
// the back substitution needs no division: with w(p) = rhs(p) once every
// column beyond p is done, value(p) = -w(p) and rhs(q) -= w(p) * f for the
// rows q above.
bool CSparseLU::Solve(const double* rhs, double* solution)
{
    Finalize();
    // Every path leaves the factors' coefficients (m_FacFrom) equal to
    // the coefficients, or the factors dropped; and what the caller told
    // of the right-hand side holds for this solve alone.
    const bool ok = m_ChangesOnly ? SolveChanges(rhs, solution) : SolveAll(rhs, solution);
    m_ValMovedAll = false;
    m_SlotsMoved.clear();
    m_RhsRowsKnown = false;
    return ok;
}

bool CSparseLU::SolveAll(const double* rhs, double* solution)
{
    // Every value is written out: every node counts as moved.
    m_MovedNodes.assign((m_Index.size() + 63) >> 6, ~uint64_t{0});
    const int m = Size();
    m_Work.resize(static_cast<size_t>(m));
    double* b = m_Work.data();
    const uint16_t* nodes = m_Nodes.data();
    for (int k = 0; k < m; ++k) b[k] = rhs[nodes[k]];
    if (m_FacValid && m_Val.size() == m_FacFrom.size()) {
        // Kept factors serve only coefficients equal to theirs bit for bit
        // (a -0 for a +0 is another coefficient): the elimination would make
        // the same factors again.
        const size_t first = FirstChange();
        if (first == m_Val.size()) return Substitute(b, m) && BackSubstitute(b, solution);
        // Row j of the factors comes of the coefficients of rows 0..j
        // alone; rows above the first changed one stand as a fresh
        // elimination would make them, and only the rows from it on are
        // eliminated again.
        const int row = static_cast<int>(std::upper_bound(m_RowStart.begin(), m_RowStart.end(), static_cast<int>(first)) -
                                         m_RowStart.begin()) - 1;
        if (row > 0) {
            std::copy(m_Val.begin() + static_cast<std::ptrdiff_t>(first), m_Val.end(),
                      m_FacFrom.begin() + static_cast<std::ptrdiff_t>(first));
            const auto from = static_cast<std::ptrdiff_t>(m_RowStart[static_cast<size_t>(row)]);
            std::copy(m_Val.begin() + from, m_Val.end(), m_Fac.begin() + from);
            ++m_Factorisations;
            ++m_PartialFactorisations;
            UpdateFrom(row);
            // The right-hand side takes the kept pivots' operations, then
            // goes on with the elimination as it would have from the top.
            if (!Substitute(b, row)) {
                // The rows below stand half made.
                m_FacValid = false;
                return false;
            }
            m_FacValid = Eliminate(b, row);
            return m_FacValid && BackSubstitute(b, solution);
        }
    }
    m_FacFrom = m_Val;
    m_Fac = m_Val;
    ++m_Factorisations;
    // Factors left half made by a right-hand side that was not finite are
    // not kept.
    m_FacValid = Eliminate(b, 0);
    return m_FacValid && BackSubstitute(b, solution);
}

size_t CSparseLU::FirstChange() const
{
    const size_t n = m_Val.size();
    const double* a = m_Val.data();
    const double* k = m_FacFrom.data();
    // Compared a block at a time: most rounds change nothing, or one row.
    constexpr size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        if (std::memcmp(a + i, k + i, kBlock * sizeof(double)) != 0) break;
    for (; i < n; ++i)
        if (std::memcmp(a + i, k + i, sizeof(double)) != 0) return i;
    return n;
}

// The updates that the pivots above `row` make on the rows from `row` on,
// pivot after pivot as the elimination makes them, so that every
// coefficient there sees the same operations in the same order; the pivot
// rows hold their factors already.
void CSparseLU::UpdateFrom(int row)
{
    double* val = m_Fac.data();
    const int* diag = m_Diag.data();
    const int* rowStart = m_RowStart.data();
    const int* elim = m_Elim.data();
    const int* elimStart = m_ElimStart.data();
    for (int p = 0; p < row; ++p) {
        const int u0 = diag[p] + 1, nu = rowStart[p + 1] - u0;
        const double* f = val + u0;
        for (const int *e = elim + elimStart[p], *end = elim + elimStart[p + 1]; e != end;) {
            const int k = e[1];
            const bool tail = e[2] == kDenseTail;
            const int* t = e + 2;
            const int at = e[0] + 1;
            const double c = val[e[0]];
            e += tail ? 3 : 2 + nu;
            if (k < row || c == 0.0) continue;
            if (tail) {
                double* r = val + at;
                for (int j = 0; j < nu; ++j) r[j] -= f[j] * c;
            } else {
                for (int j = 0; j < nu; ++j) val[t[j]] -= f[j] * c;
            }
        }
    }
}

// The elimination on m_Fac and b together (the factors' arithmetic never
// depends on b) from pivot `from` on, the pivots above having made their
// updates on both.
bool CSparseLU::Eliminate(double* b, int from)
{
    const int m = Size();
    double* val = m_Fac.data();
    const int* diag = m_Diag.data();
    const int* rowStart = m_RowStart.data();
    const int* elim = m_Elim.data();
    const int* elimStart = m_ElimStart.data();
    const uint8_t* chain = m_Chain.data();

    for (int p = from; p < m; ++p) {
        if (chain[p] & kChainDown) {
            p = EliminateChain(p, b);
            if (p < 0) return false;
        }
        const int dp = diag[p];
        if (val[dp] == 0.0) val[dp] = 1e-18;
        const double pivot = val[dp];
        if (!std::isfinite(pivot)) return false;
        const double r = b[p] / pivot;
        if (!std::isfinite(r)) return false;
        b[p] = r + 0.0;
        const int u0 = dp + 1, nu = rowStart[p + 1] - u0;
        double* f = val + u0;
        if (nu == 1) {
            // One column beyond the diagonal: the factor stays in a register
            // and every row below names its target.
            const double f0 = f[0] / pivot;
            if (!std::isfinite(f0)) return false;
            f[0] = f0;
            for (const int *e = elim + elimStart[p], *end = elim + elimStart[p + 1]; e != end; e += 3) {
                const double c = val[e[0]];
                if (c == 0.0) continue;
                b[e[1]] -= r * c;
                val[e[2]] -= f0 * c;
            }
            continue;
        }
        bool finite = true;
        for (int j = 0; j < nu; ++j) {
            f[j] /= pivot;
            finite &= std::isfinite(f[j]);
        }
        if (!finite) return false;
        for (const int *e = elim + elimStart[p], *end = elim + elimStart[p + 1]; e != end;) {
            const double c = val[e[0]];
            const int k = e[1];
            if (e[2] == kDenseTail) {
                const int at = e[0] + 1;
                e += 3;
                if (c == 0.0) continue;
                b[k] -= r * c;
                // A zero factor changes nothing: x - 0 * c is x for every
                // finite c, and a non-finite c makes the solve fail through
                // the right-hand side anyway.
                double* row = val + at;
                for (int j = 0; j < nu; ++j) row[j] -= f[j] * c;
                continue;
            }
            const int* t = e + 2;
            e += 2 + nu;
            if (c == 0.0) continue;
            b[k] -= r * c;
            for (int j = 0; j < nu; ++j) val[t[j]] -= f[j] * c;
        }
    }
    return true;
}

// The elimination's operations on the right-hand side alone, on the kept
// factors: at pivot p, r = rhs(p) / pivot, rhs(p) = r + 0.0 and rhs(k) -=
// r * c for every row k below with c = coefficient(k, p) not 0, in the
// elimination's order, so every right-hand side sees the same operations
// on the same numbers.  The pivots and factors were finite when made;
// only r is checked, as the elimination checks it.  The rows below a pivot
// are read off the elimination's schedule.  Pivots 0..end-1.
bool CSparseLU::Substitute(double* b, int end) const
{
    const double* val = m_Fac.data();
    const int* diag = m_Diag.data();
    const int* rowStart = m_RowStart.data();
    const int* elim = m_Elim.data();
    const int* elimStart = m_ElimStart.data();
    const uint8_t* chain = m_Chain.data();
    for (int p = 0; p < end; ++p) {
        if (chain[p] & kChainDown) {
            // Along a chain rhs(p + 1) takes this one update and stays in a
            // register for the next division.
            double bp = b[p];
            for (;;) {
                const double r = bp / val[diag[p]];
                if (!std::isfinite(r)) return false;
                b[p] = r + 0.0;
                const double c = val[elim[elimStart[p]]];
                double bn = b[p + 1];
                if (c != 0.0) bn -= r * c;
                ++p;
                if (p == end || !(chain[p] & kChainDown)) {
                    b[p] = bn;
                    break;
                }
                bp = bn;
            }
            if (p == end) break;
        }
        const int dp = diag[p];
        const double r = b[p] / val[dp];
        if (!std::isfinite(r)) return false;
        b[p] = r + 0.0;
        const int step = rowStart[p + 1] - dp + 1;  // 2 + the columns beyond the diagonal
        for (const int *e = elim + elimStart[p], *end = elim + elimStart[p + 1]; e != end;) {
            const double c = val[e[0]];
            if (c != 0.0) b[e[1]] -= r * c;
            e += e[2] == kDenseTail ? 3 : step;
        }
    }
    return true;
}

// Column by column from the last: w(p) = rhs(p) once every column beyond
// p is done, value(p) = -w(p), and rhs(q) -= w(p) * f(q, p) for the rows q
// above holding column p (their slots looked up: this is the reference;
// the solves that remake only what changed go row by row in BackDue).
bool CSparseLU::BackSubstitute(double* b, double* solution) const
{
    const int m = Size();
    const double* val = m_Fac.data();
    const uint16_t* nodes = m_Nodes.data();
    const int* backStart = m_BackStart.data();
    const uint16_t* back = m_Back.data();
    for (int p = m - 1; p >= 0; --p) {
        const double w = b[p];
        if (!std::isfinite(w)) return false;
        solution[nodes[p]] = -w;
        for (int i = backStart[p]; i < backStart[p + 1]; ++i) b[back[i]] -= w * val[Find(back[i], p)];
    }
    return true;
}

size_t CSparseLU::MemoryBytes() const
{
    auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return bytes(m_Nodes) + bytes(m_Index) + bytes(m_RowStart) + bytes(m_Col) + bytes(m_Val) + bytes(m_Diag) +
           bytes(m_ElimStart) + bytes(m_Elim) + bytes(m_BackStart) + bytes(m_Back) + bytes(m_Chain) + bytes(m_Fac) + bytes(m_FacFrom) + bytes(m_Tape) + bytes(m_Side) + bytes(m_Pending) + bytes(m_Work) +
           bytes(m_In) + bytes(m_Y) + bytes(m_W) + bytes(m_MovedNodes) + bytes(m_Due) + bytes(m_BackDue) + bytes(m_Dirty) + bytes(m_Pivots) + bytes(m_RhsRows) + bytes(m_SlotsMoved);
}
