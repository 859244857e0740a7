// The coefficient store and elimination of CMatrix.
//
// Only the unmerged nodes 1..N-1 take part ("active" nodes, numbered 0..M-1
// here in ascending node order).  Coefficients are kept row by row (CSR),
// restricted to the positions that stamps have touched plus the fill that the
// elimination in node order creates there, so the cost follows the couplings
// of the network rather than N^3.  The arithmetic is exactly that of the plain
// dense elimination: every stored element sees the same operations in the same
// order, and a skipped element is one whose update would be x - f * 0.
//
// Positions are learnt while stamping: a stamp that hits a position outside the
// structure is queued and the structure is rebuilt (with its fill) before the
// next elimination.  A tape remembers the slot of every stamp of a round, so a
// repeated round of the same stamps finds its slots without searching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CSparseLU {
public:
    // Sets the active nodes (ascending node numbers, none of them 0) for a
    // node count of nodeCount.  A different set drops the learnt structure.
    void SetActive(const std::vector<uint16_t>& nodes, uint16_t nodeCount);
    void Reset();

    // Zeroes every coefficient and restarts the stamp tape.
    void ClearValues();
    // The tape: the slots of every stamp of a round, in stamping order, so
    // that the same stamps in the next round go straight to their slots.
    // `key` holds the stamp's own nodes (c, d, a, b), `mapped` the nodes its
    // coefficients went to (the roots of merged nodes); a slot is -1 for a
    // position left out (node 0).
    struct TapeEntry {
        uint64_t key;
        uint64_t mapped;
        int slot[4];
    };
    static uint64_t Key(uint16_t c, uint16_t d, uint16_t a, uint16_t b)
    {
        return uint64_t{c} | uint64_t{d} << 16 | uint64_t{a} << 32 | uint64_t{b} << 48;
    }
    // The next tape entry when it was made by a stamp on the same nodes.
    const TapeEntry* Peek(uint64_t key) const
    {
        return m_TapeCursor < m_Tape.size() && m_Tape[m_TapeCursor].key == key ? &m_Tape[m_TapeCursor] : nullptr;
    }
    // One stamp through the entry Peek returned: coefficient(c, a) += vca,
    // (d, a) += vda, (c, b) += vcb, (d, b) += vdb, in that order.
    void Replay(const TapeEntry& t, double vca, double vda, double vcb, double vdb)
    {
        ++m_TapeCursor;
        double* val = m_Val.data();
        // Most stamps have a leg on node 0; skipping its positions keeps
        // the stores independent.
        if (t.slot[0] >= 0) val[t.slot[0]] += vca;
        if (t.slot[1] >= 0) val[t.slot[1]] += vda;
        if (t.slot[2] >= 0) val[t.slot[2]] += vcb;
        if (t.slot[3] >= 0) val[t.slot[3]] += vdb;
    }
    // The same stamp the slow way, on the mapped nodes c, d, a, b: finds the
    // slots (queues positions outside the structure) and records them on the
    // tape under `key`.  Rows and columns of inactive nodes (node 0, merged
    // nodes) are left out.
    void Record(uint64_t key, uint16_t c, uint16_t d, uint16_t a, uint16_t b, double vca, double vda, double vcb,
                double vdb);

    // Eliminates in node order and back-substitutes.  rhs and solution are
    // indexed by node; only active nodes are written in solution.  Returns
    // false when a pivot, factor or value is not finite.  The coefficients
    // are consumed.
    bool Solve(const double* rhs, double* solution);

    // Makes the learnt structure include every queued position.
    void Finalize();
    // coefficient(row, col) at present (0 when not stored).
    double Get(uint16_t rowNode, uint16_t colNode);
    // Dense copy, element j * n + k holding coefficient(k, j).
    void ExportDense(std::vector<double>& dense, uint16_t n);

    int Size() const { return static_cast<int>(m_Nodes.size()); }
    const std::vector<uint16_t>& Nodes() const { return m_Nodes; }
    size_t StoredCount() const { return m_Col.size(); }
    size_t MemoryBytes() const;

private:
    // An entry with a queued position never matches: it is looked up
    // again (the structure is rebuilt before the next round anyway).
    static constexpr uint64_t kNoKey = ~uint64_t{0};  // node 65535 never exists
    struct Pending {
        int row, col;
        double value;
    };
    int Find(int r, int c) const;
    void Rebuild();
    void BuildSchedule();

    std::vector<uint16_t> m_Nodes;  // active index -> node
    std::vector<int> m_Index;       // node -> active index, -1 when inactive
    // Filled structure, CSR by rows, columns ascending.
    std::vector<int> m_RowStart;
    std::vector<int> m_Col;
    std::vector<double> m_Val;
    std::vector<int> m_Diag;
    // The elimination's schedule, worked out once per structure.  For pivot
    // p, from m_ElimStart[p]: per row k > p holding column p (ascending k),
    // the slot of coefficient(k, p), k, and then either kDenseTail (row k
    // beyond column p holds exactly the pivot row's columns, so the targets
    // follow that slot) or the slots of coefficient(k, q) for every column q
    // of the pivot row beyond p, in order (always the slots when there is
    // one column, never when there is none).
    static constexpr int kDenseTail = -1;
    std::vector<int> m_ElimStart, m_Elim;
    // Back substitution: per column p, (row q < p, slot of coefficient(q, p))
    // pairs from m_BackStart[p].
    std::vector<int> m_BackStart, m_Back;
    int m_MaxUpper = 0;  // longest pivot row beyond its diagonal

    std::vector<TapeEntry> m_Tape;
    size_t m_TapeCursor = 0;
    std::vector<Pending> m_Pending;
    std::vector<double> m_Work;     // right-hand side by active index
    std::vector<double> m_Factors;  // pivot row factors
};
