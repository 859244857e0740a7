// The solve of what changed: with the factors kept, a new right-hand side is
// gathered only where it moved, forward elimination and back substitution
// visit only the rows those changes reach, and coefficients that moved are
// refactored from the first row they touch (model/solver/README.md, "Kept
// factors").  The reference is SolveAll in sparse_lu.cpp.
#include "model/solver/sparse_lu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

void CSparseLU::SetChangesOnly(bool on)
{
    m_ChangesOnly = on;
    // The reference leaves the kept rows behind.
    m_KeptValid = false;
    m_OutValid = false;
}

namespace {

// Bit sets over the rows, 64 rows a word.
void SetBit(uint64_t* bits, int k) { bits[k >> 6] |= uint64_t{1} << (k & 63); }
bool TestBit(const uint64_t* bits, int k) { return (bits[k >> 6] >> (k & 63)) & 1; }
// The first set bit at or after `from`, or `end` when none is.
int NextBit(const uint64_t* bits, int from, int end)
{
    if (from >= end) return end;
    int w = from >> 6;
    uint64_t word = bits[w] & (~uint64_t{0} << (from & 63));
    const int words = (end + 63) >> 6;
    while (word == 0) {
        if (++w == words) return end;
        word = bits[w];
    }
    return std::min(end, (w << 6) + std::countr_zero(word));
}
bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

}  // namespace

bool CSparseLU::SolveChanges(const double* rhs, double* solution)
{
    const int m = Size();
    const auto words = static_cast<size_t>((m + 63) >> 6);
    if (m_In.size() != m_Index.size() || m_Y.size() != static_cast<size_t>(m) || m_Due.size() != words) {
        m_In.assign(m_Index.size(), 0.0);
        m_Y.assign(static_cast<size_t>(m), 0.0);
        m_W.assign(static_cast<size_t>(m), 0.0);
        m_Due.assign(words, 0);
        m_BackDue.assign(words, 0);
        m_Dirty.assign(words, 0);
        m_Pivots.assign(words, 0);
        m_KeptValid = false;
    }
    m_MovedNodes.assign((m_Index.size() + 63) >> 6, 0);
    const uint16_t* nodes = m_Nodes.data();
    if (m_KeptValid && m_RhsRowsKnown)
        GatherRows(rhs);
    else if (m_KeptValid)
        GatherMoved(rhs);
    else
        std::copy(rhs, rhs + m_In.size(), m_In.begin());
    bool ok;
    if (!m_FacValid || m_Val.size() != m_FacFrom.size()) {
        // Every row anew: the elimination with the right-hand side, then
        // every row of the back substitution.
        m_FacFrom = m_Val;
        m_Fac = m_Val;
        ++m_Factorisations;
        for (int k = 0; k < m; ++k) m_Y[static_cast<size_t>(k)] = m_In[nodes[k]];
        m_FacValid = Eliminate(m_Y.data(), 0);
        std::fill(m_Due.begin(), m_Due.end(), 0);
        std::fill(m_BackDue.begin(), m_BackDue.end(), ~uint64_t{0});
        m_OutValid = false;
        ok = m_FacValid && BackDue(solution);
    } else {
        if (!m_KeptValid) std::fill(m_Due.begin(), m_Due.end(), ~uint64_t{0});
        const int first = MarkDirtyRows();
        if (first < m) {
            ++m_Factorisations;
            if (first > 0) ++m_PartialFactorisations;
            m_FacValid = RefactorDirty();
        }
        if (!m_KeptValid) std::fill(m_BackDue.begin(), m_BackDue.end(), ~uint64_t{0});
        ok = m_FacValid && ForwardDue() && BackDue(solution);
    }
    m_KeptValid = ok;
    if (!ok) {
        // Every row is made anew next time.
        std::fill(m_Due.begin(), m_Due.end(), 0);
        std::fill(m_BackDue.begin(), m_BackDue.end(), 0);
        m_OutValid = false;
        return false;
    }
    if (!m_OutValid) {
        // The values written out by the back substitution were those that
        // changed; the others stand in the solution only while nothing
        // else wrote it since the last solve.
        const double* w = m_W.data();
        for (int k = 0; k < m; ++k) solution[nodes[k]] = -w[k];
        std::fill(m_MovedNodes.begin(), m_MovedNodes.end(), ~uint64_t{0});
        m_OutValid = true;
    }
    return true;
}

// The right-hand side by node against the one the last solve read, four
// values at a time by the exclusive or of their bits (most rounds move a
// few rows).  Gathered and compared row by row it took about 850
// instructions a solve on the 200 catalogue parts; by memcmp, the whole
// and then block by block to the rows that differ, about 500.
void CSparseLU::GatherMoved(const double* rhs)
{
    const size_t n = m_In.size();
    double* in = m_In.data();
    const int* index = m_Index.data();
    uint64_t* due = m_Due.data();
    auto take = [&](size_t j) {
        if (SameBits(rhs[j], in[j])) return;
        in[j] = rhs[j];
        if (index[j] >= 0) SetBit(due, index[j]);
    };
    auto bits = [](const double* v, size_t j) { return std::bit_cast<uint64_t>(v[j]); };
    size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const uint64_t x = (bits(rhs, j) ^ bits(in, j)) | (bits(rhs, j + 1) ^ bits(in, j + 1)) |
                           (bits(rhs, j + 2) ^ bits(in, j + 2)) | (bits(rhs, j + 3) ^ bits(in, j + 3));
        if (x == 0) continue;
        for (size_t k = j; k < j + 4; ++k) take(k);
    }
    for (; j < n; ++j) take(j);
}

// The rows told moved (NoteRhsRows): each compared as GatherMoved compares
// it.
void CSparseLU::GatherRows(const double* rhs)
{
    double* in = m_In.data();
    const int* index = m_Index.data();
    uint64_t* due = m_Due.data();
    for (uint16_t j : m_RhsRows) {
        if (SameBits(rhs[j], in[j])) continue;
        in[j] = rhs[j];
        if (index[j] >= 0) SetBit(due, index[j]);
    }
}

int CSparseLU::MarkDirtyRows()
{
    const int m = Size();
    const size_t n = m_Val.size();
    const double* a = m_Val.data();
    const double* kept = m_FacFrom.data();
    uint64_t* dirty = m_Dirty.data();
    int first = m;
    // What is left equal is told by one comparison of the whole tail
    // (most solves change nothing); a tail that differs is walked a block
    // at a time to its first changed block.  (Every block compared alone
    // took 1.1k instructions a solve on the catalogue boards, by exclusive
    // or 1.3k.)
    auto mark = [&](size_t j) {
        const int row = static_cast<int>(std::upper_bound(m_RowStart.begin(), m_RowStart.end(), static_cast<int>(j)) -
                                         m_RowStart.begin()) - 1;
        SetBit(dirty, row);
        first = std::min(first, row);
    };
    if (!m_ValMovedAll) {
        for (int slot : m_SlotsMoved)
            if (!SameBits(a[slot], kept[slot])) mark(static_cast<size_t>(slot));
    }
    constexpr size_t kBlock = 8;
    size_t i = m_ValMovedAll ? 0 : n;
    while (i < n && std::memcmp(a + i, kept + i, (n - i) * sizeof(double)) != 0) {
        while (i + kBlock <= n && std::memcmp(a + i, kept + i, kBlock * sizeof(double)) == 0) i += kBlock;
        const size_t end = std::min(n, i + kBlock);
        for (size_t j = i; j < end; ++j)
            if (!SameBits(a[j], kept[j])) mark(j);
        i = end;
    }
    if (first == m) return m;
    // Every row that takes an update from a row made again is made again.
    for (int p = first; p < m; p = NextBit(dirty, p + 1, m)) ForRowsBelow(p, [dirty](int k) { SetBit(dirty, k); });
    // Their coefficients as stamped, and the pivots whose updates they
    // take.
    uint64_t* pivots = m_Pivots.data();
    for (int k = first; k < m; k = NextBit(dirty, k + 1, m)) {
        const auto b = static_cast<std::ptrdiff_t>(m_RowStart[static_cast<size_t>(k)]);
        const auto e = static_cast<std::ptrdiff_t>(m_RowStart[static_cast<size_t>(k) + 1]);
        std::copy(m_Val.begin() + b, m_Val.begin() + e, m_FacFrom.begin() + b);
        std::copy(m_Val.begin() + b, m_Val.begin() + e, m_Fac.begin() + b);
        SetBit(pivots, k);
        for (std::ptrdiff_t s = b; s < m_Diag[static_cast<size_t>(k)]; ++s) SetBit(pivots, m_Col[static_cast<size_t>(s)]);
    }
    return first;
}

// The elimination's operations on the factor rows marked dirty, pivot
// after pivot in order: a dirty pivot row takes its factors and gives its
// updates to every row below it (all dirty); a pivot row that stands gives
// its updates, from its kept factors, to the dirty rows below it alone.
// Each dirty coefficient so sees the operations of a fresh elimination in
// its order.  The right-hand side is left to the substitutions.
bool CSparseLU::RefactorDirty()
{
    const int m = Size();
    double* val = m_Fac.data();
    const int* diag = m_Diag.data();
    const int* rowStart = m_RowStart.data();
    const int* elim = m_Elim.data();
    const int* elimStart = m_ElimStart.data();
    uint64_t* dirty = m_Dirty.data();
    uint64_t* pivots = m_Pivots.data();
    bool finite = true;
    for (int p = NextBit(pivots, 0, m); p < m; p = NextBit(pivots, p + 1, m)) {
        const int dp = diag[p];
        const int u0 = dp + 1, nu = rowStart[p + 1] - u0;
        double* f = val + u0;
        const bool own = TestBit(dirty, p);
        if (own) {
            if (val[dp] == 0.0) val[dp] = 1e-18;
            const double pivot = val[dp];
            bool ok = std::isfinite(pivot);
            for (int j = 0; j < nu; ++j) {
                f[j] /= pivot;
                ok &= std::isfinite(f[j]);
            }
            if (!ok) {
                finite = false;
                break;
            }
        }
        for (const int *e = elim + elimStart[p], *end = elim + elimStart[p + 1]; e != end;) {
            const int k = e[1];
            const bool tail = e[2] == kDenseTail;
            const int* t = e + 2;
            const int at = e[0] + 1;
            const double c = val[e[0]];
            e += tail ? 3 : 2 + nu;
            if (!(own || TestBit(dirty, k)) || c == 0.0) continue;
            if (tail) {
                double* r = val + at;
                for (int j = 0; j < nu; ++j) r[j] -= f[j] * c;
            } else {
                for (int j = 0; j < nu; ++j) val[t[j]] -= f[j] * c;
            }
        }
    }
    // The rows made again are due in both substitutions.
    for (size_t w = 0; w < m_Dirty.size(); ++w) {
        m_Due[w] |= dirty[w];
        m_BackDue[w] |= dirty[w];
        dirty[w] = 0;
        pivots[w] = 0;
    }
    return finite;
}

// y(k) over the rows due, in ascending order; a y that changed makes the
// rows below that read it due, and its row due in the back substitution.
bool CSparseLU::ForwardDue()
{
    const int m = Size();
    const double* val = m_Fac.data();
    const int* diag = m_Diag.data();
    const int* rowStart = m_RowStart.data();
    const uint16_t* col = m_Col.data();
    const double* in = m_In.data();
    const uint16_t* nodes = m_Nodes.data();
    double* y = m_Y.data();
    uint64_t* due = m_Due.data();
    uint64_t* backDue = m_BackDue.data();
    const auto words = static_cast<int>(m_Due.size());
    for (int w = 0; w < words; ++w) {
        for (;;) {
            const uint64_t word = due[w];
            if (word == 0) break;
            due[w] = word & (word - 1);
            const int k = (w << 6) + std::countr_zero(word);
            if (k >= m) continue;
            double v = in[nodes[k]];
            const int dk = diag[k];
            for (int s = rowStart[k]; s < dk; ++s) {
                const double c = val[s];
                if (c != 0.0) v -= y[col[s]] * c;
            }
            const double r = v / val[dk];
            if (!std::isfinite(r)) {
                std::fill(m_Due.begin(), m_Due.end(), 0);
                return false;
            }
            const double yk = r + 0.0;
            if (SameBits(yk, y[k])) continue;
            y[k] = yk;
            SetBit(backDue, k);
            ForRowsBelow(k, [due](int j) { SetBit(due, j); });
        }
    }
    return true;
}

// w(q) over the rows due, in descending order; a w that changed makes the
// rows above that read it due, and its value -w is written out and its
// node marked moved.
bool CSparseLU::BackDue(double* solution)
{
    const int m = Size();
    const double* val = m_Fac.data();
    const int* diag = m_Diag.data();
    const int* rowStart = m_RowStart.data();
    const uint16_t* col = m_Col.data();
    const int* backStart = m_BackStart.data();
    const uint16_t* back = m_Back.data();
    const double* y = m_Y.data();
    double* wv = m_W.data();
    uint64_t* due = m_BackDue.data();
    const uint16_t* nodes = m_Nodes.data();
    uint64_t* moved = m_MovedNodes.data();
    for (int w = static_cast<int>(m_BackDue.size()) - 1; w >= 0; --w) {
        for (;;) {
            const uint64_t word = due[w];
            if (word == 0) break;
            const int bit = 63 - std::countl_zero(word);
            due[w] = word & ~(uint64_t{1} << bit);
            const int q = (w << 6) + bit;
            if (q >= m) continue;
            double v = y[q];
            for (int s = rowStart[q + 1] - 1; s > diag[q]; --s) v -= wv[col[s]] * val[s];
            if (!std::isfinite(v)) {
                std::fill(m_BackDue.begin(), m_BackDue.end(), 0);
                return false;
            }
            if (SameBits(v, wv[q])) continue;
            wv[q] = v;
            const uint16_t node = nodes[q];
            solution[node] = -v;
            SetBit(moved, node);
            for (int i = backStart[q]; i < backStart[q + 1]; ++i) SetBit(due, back[i]);
        }
    }
    return true;
}
