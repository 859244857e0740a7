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
//
// The factors of the last elimination are kept with the coefficients they
// were made from: a round whose coefficients equal those bit for bit (only
// right-hand sides moved) substitutes on the kept factors instead of
// eliminating again.  The factors hold every number the elimination would
// make anew, and the substitution repeats the elimination's operations on
// the right-hand side in the same order, so its values are the same to the
// last bit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CSparseLU {
public:
    CSparseLU() = default;
    CSparseLU(const CSparseLU&) = delete;  // m_Next and m_LazyEnd point into m_Tape
    CSparseLU& operator=(const CSparseLU&) = delete;

    // Sets the active nodes (ascending node numbers, none of them 0) for a
    // node count of nodeCount.  A different set drops the learnt structure.
    void SetActive(const std::vector<uint16_t>& nodes, uint16_t nodeCount);
    void Reset();

    // Starts a round: restarts the stamp tape, and zeroes every coefficient
    // unless the last round's sums are kept (below).
    void ClearValues();
    // The tape: the slots of every stamp of a round, in stamping order, so
    // that the same stamps in the next round go straight to their slots.
    // `fast` holds the stamp's own nodes (c, d, a, b) when the entry can be
    // replayed by them (kNoKey otherwise); a slot is -1 for a position
    // left out (node 0).  The tape ends in an entry that matches nothing.
    //
    // `gen` tells how a stamp known by `fast` is replayed: 0 for a stamp on
    // unmerged nodes only (its coefficients are g, -g, -g, g and its
    // right-hand side +-I0, worked out from the call), otherwise the
    // generation of the node mapping under which the sums beside the entry
    // were worked out from the inputs beside it: a stamp with the same
    // inputs bit for bit under the same mapping adds exactly those sums
    // again, so a stamp on a merged node (a supply rail held by a cell)
    // skips the mapping to roots as well.  kNeverGen matches no generation.
    struct TapeEntry {
        uint64_t fast;
        uint64_t gen;
        int slot[4];
        // For gen 0: the g of the last stamp made through the entry (its
        // coefficients were g, -g, -g, g).
        double g;
    };
    // Beside every entry, off the replay of coefficients: the nodes the
    // coefficients went to (the roots of merged nodes; kNoKey when a
    // position is queued), the right-hand side's two additions its stamp
    // made last (on the rows c and d of `mapped`; CMatrix keeps the
    // right-hand side from them), and for a gen other than 0 the inputs g
    // and I0 and the four sums.
    struct TapeSide {
        uint64_t mapped;
        double g, i0;
        double value[4];
        double rhs[2];
    };
    static constexpr uint64_t kNoKey = ~uint64_t{0};  // node 65535 never exists
    static constexpr uint64_t kNeverGen = ~uint64_t{0};
    static uint64_t Key(uint16_t c, uint16_t d, uint16_t a, uint16_t b)
    {
        return uint64_t{c} | uint64_t{d} << 16 | uint64_t{a} << 32 | uint64_t{b} << 48;
    }
    // Where a run of entries stands on the tape, and the tape and round
    // that checked it.
    struct TapeRun {
        uint32_t begin = 0, end = 0;
        uint64_t epoch = 0, round = 0;
    };
    size_t Position() const { return static_cast<size_t>(m_Next - m_Tape.data()); }
    // The entries on the tape, its end entry left out: those of the
    // longest round since the tape was last dropped.
    size_t Length() const { return m_Tape.size() - 1; }
    const TapeEntry& EntryAt(size_t at) const { return m_Tape[at]; }
    const TapeSide& SideOf(const TapeEntry& t) const { return m_Side[static_cast<size_t>(&t - m_Tape.data())]; }
    // The entries [begin, end) that this round's stamps have just matched
    // or written.
    TapeRun KeepRun(size_t begin, size_t end) const
    {
        return {static_cast<uint32_t>(begin), static_cast<uint32_t>(end), m_Epoch, m_Round};
    }
    // A run kept in the last round on this tape, now at Next(): its entries
    // are those the last round's stamps left (nothing writes an entry but
    // the stamp at its place in a round, and the tape was not dropped), so
    // the same stamps would match each with the coefficients it added.
    bool RunAt(const TapeRun& r) const { return r.epoch == m_Epoch && r.round + 1 == m_Round && Position() == r.begin; }
    uint64_t Round() const { return m_Round; }
    // Whether this round kept the last round's sums from its start to the
    // last round's end and stopped there: its right-hand side then moved
    // only where its stamps' additions moved (CMatrix marks those rows).
    bool RoundKeptWhole() const { return m_RoundKept && Position() == m_LazyEndAt; }
    uint64_t Epoch() const { return m_Epoch; }
    // Whether the round so far keeps the last round's sums (below): every
    // stamp before Next() found its entry, and the entries from Next() on
    // still hold what the last round's stamps put there.
    bool KeepsSums() const { return m_Lazy; }
    // The next `count` entries as the same stamps would make them: passed
    // over while the round keeps the last round's sums, their coefficients
    // added as they stand otherwise.
    //
    // The kept round's pass inline, the loop apart: taken out of line
    // whole, its call took about 20 instructions a kept run and round (110
    // runs a round on the 1,000 catalogue parts).
    [[gnu::always_inline]] void PassOver(size_t count)
    {
        TapeEntry* end = m_Next + count;
        if (m_Lazy) {
            m_Next = end;
            if (m_Next == m_LazyEnd) m_Lazy = false;
            return;
        }
        ReplayOver(end);
    }
    [[gnu::noinline]] void ReplayOver(const TapeEntry* end)
    {
        while (m_Next != end) {
            const TapeEntry& t = *m_Next;
            if (t.gen == 0) {
                Replay(t.g, -t.g, -t.g, t.g);
            } else {
                const double* v = SideOf(t).value;
                Replay(v[0], v[1], v[2], v[3]);
            }
        }
    }
    const TapeEntry& Next() const { return *m_Next; }
    TapeEntry& NextEntry() { return *m_Next; }
    TapeSide& SideOf(const TapeEntry& t) { return m_Side[static_cast<size_t>(&t - m_Tape.data())]; }
    // One stamp through Next(): coefficient(c, a) += vca, (d, a) += vda,
    // (c, b) += vcb, (d, b) += vdb, in that order.  Always inlined: link-time
    // optimisation left it a call, 0.8% of the pass.
    [[gnu::always_inline]] void Replay(double vca, double vda, double vcb, double vdb)
    {
        const TapeEntry& t = *m_Next++;
        double* val = m_Val.data();
        m_ValMovedAll = true;
        // Most stamps have a leg on node 0; skipping its positions keeps
        // the stores independent.
        if (t.slot[0] >= 0) val[t.slot[0]] += vca;
        if (t.slot[1] >= 0) val[t.slot[1]] += vda;
        if (t.slot[2] >= 0) val[t.slot[2]] += vcb;
        if (t.slot[3] >= 0) val[t.slot[3]] += vdb;
    }
    // Kept coefficients.  A round that makes the last round's stamps with
    // the same coefficients bit for bit (only right-hand sides moved) sums
    // the same numbers in the same order, so ClearValues keeps the last
    // round's sums instead of zeroing them, and while each stamp of the new
    // round finds its entry with the same coefficients it adds nothing.  The
    // first stamp that differs (another g, another entry, a stamp the slow
    // way) makes the sums of the entries before it afresh (Materialize) and
    // the round goes on as usual; so does a round that ends short of the
    // last one, before its sums are read.  On the RC ladder every round
    // keeps them; on the catalogue boards the first round of a pass does.
    //
    // A stamp on unmerged nodes through Next(): coefficients g, -g, -g, g.
    [[gnu::always_inline]] void ReplayOwn(double g)
    {
        TapeEntry& t = *m_Next;
        if (m_Lazy) {
            if (std::bit_cast<uint64_t>(t.g) != std::bit_cast<uint64_t>(g)) {
                t.g = g;
                Moved();
            }
            SkipKept();
            return;
        }
        t.g = g;
        Replay(g, -g, -g, g);
    }
    // A stamp on merged nodes through Next() whose inputs equal the sums
    // kept beside the entry: the same four sums as in the last round.
    [[gnu::always_inline]] void ReplaySums(const double* v)
    {
        if (m_Lazy) {
            SkipKept();
            return;
        }
        Replay(v[0], v[1], v[2], v[3]);
    }
    // A stamp worked out the slow way whose slots Next() holds, with
    // coefficients v (on a merged node with other inputs than kept: often
    // only its right-hand side moved).
    void ReplayMapped(const double* v)
    {
        if (m_Lazy) {
            double kept[4];
            ContributionOf(*m_Next, kept);
            // The caller writes the entry's new coefficients after this.
            if (std::memcmp(kept, v, sizeof kept) != 0) Moved();
            SkipKept();
            return;
        }
        Replay(v[0], v[1], v[2], v[3]);
    }
    // Before a stamp is put on the tape anew: the round's sums so far,
    // made afresh.
    void EndKept()
    {
        if (m_Lazy) Materialize();
    }
    // The same stamp the slow way, on the mapped nodes c, d, a, b: finds the
    // slots (queues positions outside the structure) and puts them on the
    // tape in place of Next(), its `fast` kNoKey and its `gen` kNeverGen
    // (the caller sets both once the side's `mapped` shows every slot
    // found).  Rows and columns of inactive nodes (node 0, merged nodes)
    // are left out.  Returns the entry (valid until the next stamp).
    TapeEntry& Record(uint16_t c, uint16_t d, uint16_t a, uint16_t b, double vca, double vda, double vcb,
                      double vdb);

    // Eliminates in node order and back-substitutes.  rhs and solution are
    // indexed by node; only active nodes are written in solution.  Returns
    // false when a pivot, factor or value is not finite.  The coefficients
    // stay as stamped; when they equal those of the kept factors bit for
    // bit, only the substitution runs.
    bool Solve(const double* rhs, double* solution);
    // Told before a Solve: the right-hand side differs from the one the
    // last Solve read at these nodes alone (the caller knows it: a round
    // that kept its sums whole, its moved rows marked).  The solve then
    // compares those instead of every node; the next one compares every
    // node again unless told.
    void NoteRhsRows(const std::vector<uint16_t>& nodes)
    {
        m_RhsRows.assign(nodes.begin(), nodes.end());
        m_RhsRowsKnown = true;
    }
    // Eliminations made since the structure was last set (a round on kept
    // factors makes none).
    long Factorisations() const { return m_Factorisations; }
    // Of these, the ones that kept the factors of the rows above the first
    // changed coefficient and eliminated the rows from it on.
    long PartialFactorisations() const { return m_PartialFactorisations; }
    // Solves remake only what changed since the last one (below); off,
    // every solve eliminates from the first changed row and substitutes
    // over every row, the reference the tests hold the shortcut to.
    void SetChangesOnly(bool on);
    bool ChangesOnly() const { return m_ChangesOnly; }
    // The nodes whose values the last Solve wrote other than they stood
    // before it, a bit a node (64 a word); every node when it wrote every
    // value out.  Only what changed is written out while the solution
    // holds what the last solve left in it: whoever writes it otherwise
    // (a failed solve zeroing it, the dense reference) calls
    // ForgetOutput, which marks every node moved, and the next solve
    // writes every value.
    const uint64_t* MovedNodes() const { return m_MovedNodes.data(); }
    void MarkMoved(uint16_t node) { m_MovedNodes[node >> 6] |= uint64_t{1} << (node & 63); }
    void ForgetOutput(uint16_t nodeCount)
    {
        m_OutValid = false;
        m_MovedNodes.assign((nodeCount + 64u) >> 6, ~uint64_t{0});
    }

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
    struct Pending {
        int row, col;
        double value;
    };
    int Find(int r, int c) const;
    void Rebuild();
    void BuildSchedule();
    int EliminateChain(int p, double* b);
    // The first slot whose coefficient differs from the kept factors'
    // (bit for bit); the slot count when none does.
    size_t FirstChange() const;
    void UpdateFrom(int row);
    bool Eliminate(double* b, int from);
    // Every row substituted (SetChangesOnly(false)).
    bool SolveAll(const double* rhs, double* solution);
    bool Substitute(double* b, int end) const;
    bool BackSubstitute(double* b, double* solution) const;

    // Only what changed.  Row k of the forward substitution, y(k) =
    // (in(k) - sum over p < k of y(p) * coefficient(k, p)) / pivot(k), reads
    // its input, its factor row and the y of the pivots above it; row q of
    // the back substitution, w(q) = y(q) - sum over p > q of w(p) * f(q, p),
    // its y, its factor row and the w below it.  Made row by row in the
    // order of the pivots (ascending p for y, descending for w) these are
    // the operations the column-wise loops above give each row, on the same
    // numbers in the same order.  A row none of whose inputs changed bit
    // for bit keeps its last value; a row whose value changed marks the
    // rows that read it.  Likewise a factor row is made again only when its
    // coefficients changed or a pivot row it takes updates from was made
    // again (`RefactorDirty`); the pivots above it that stand give their
    // updates from their kept factors.
    bool SolveChanges(const double* rhs, double* solution);
    // Marks the rows whose coefficients differ from the kept factors' bit
    // for bit, and the rows below that take updates from them; copies
    // their coefficients in.  Returns the first such row (Size() if none).
    int MarkDirtyRows();
    bool RefactorDirty();
    // Calls visit(k) for every row k below pivot p that holds column p,
    // off the elimination's schedule.
    template <class Visit>
    void ForRowsBelow(int p, Visit visit) const
    {
        const auto at = static_cast<size_t>(p);
        const int step = m_RowStart[at + 1] - m_Diag[at] + 1;  // 2 + the columns beyond the diagonal
        for (const int *e = m_Elim.data() + m_ElimStart[at], *end = m_Elim.data() + m_ElimStart[at + 1]; e != end;
             e += e[2] == kDenseTail ? 3 : step)
            visit(e[1]);
    }
    bool ForwardDue();
    bool BackDue(double* solution);
    void GatherMoved(const double* rhs);
    void GatherRows(const double* rhs);
    std::vector<uint16_t> m_RhsRows;
    bool m_RhsRowsKnown = false;
    // The coefficients written since the last solve, against which its
    // factors' coefficients (m_FacFrom) stand equal: any slot
    // (m_ValMovedAll: a round summed afresh, a stamp put on the tape
    // anew, the structure rebuilt) or the slots listed, summed again
    // alone (ResumMoved).  A solve then compares only those: the whole
    // array compared took 1.9k instructions a solve on the 1,000
    // catalogue parts, where most solves find no coefficient moved.
    bool m_ValMovedAll = true;
    std::vector<int> m_SlotsMoved;
    bool m_ChangesOnly = true;
    // The right-hand side the last solve read, by node; by active index y
    // and w of the last solve; valid while m_KeptValid.
    std::vector<double> m_In, m_Y, m_W;
    bool m_KeptValid = false;
    // The solution holds -w of every active row (written by the last
    // solve, nothing else written since).
    bool m_OutValid = false;
    std::vector<uint64_t> m_MovedNodes;
    // Bit sets over the rows: forward rows due, back rows due, rows whose
    // factors are made again, and the pivots whose updates they take.
    std::vector<uint64_t> m_Due, m_BackDue, m_Dirty, m_Pivots;

    std::vector<uint16_t> m_Nodes;  // active index -> node
    std::vector<int> m_Index;       // node -> active index, -1 when inactive
    // Filled structure, CSR by rows, columns ascending.
    std::vector<int> m_RowStart;
    std::vector<uint16_t> m_Col;  // active indices, below 65535 as node numbers are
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
    // Back substitution: per column p, the rows q < p holding it, from
    // m_BackStart[p] (active indices are node numbers' kin: below 65535).
    std::vector<int> m_BackStart;
    std::vector<uint16_t> m_Back;
    // Links of chains (ladders, strings of parts): kChainDown when pivot p's
    // row beyond the diagonal is column p + 1 alone and its column below is
    // row p + 1 alone, so that eliminating it changes only rhs(p + 1) and
    // the next diagonal.
    static constexpr uint8_t kChainDown = 1;
    std::vector<uint8_t> m_Chain;

    // The kept factors (the elimination's result in the slots of m_Val)
    // and the coefficients they were made from; valid while the structure
    // stays and the last elimination got through every pivot.
    std::vector<double> m_Fac, m_FacFrom;
    bool m_FacValid = false;
    long m_Factorisations = 0;
    long m_PartialFactorisations = 0;

    // An entry with a queued position matches nothing either: it is looked
    // up again (the structure is rebuilt before the next round anyway).
    static constexpr TapeEntry kEndEntry{kNoKey, kNeverGen, {-1, -1, -1, -1}, 0.0};
    static constexpr TapeSide kEndSide{kNoKey, 0.0, 0.0, {}, {}};
    std::vector<TapeEntry> m_Tape{kEndEntry};
    std::vector<TapeSide> m_Side{kEndSide};  // one for every entry of m_Tape
    TapeEntry* m_Next = m_Tape.data();
    void RestartTape(bool drop);
    void SkipKept()
    {
        if (++m_Next == m_LazyEnd) m_Lazy = false;
    }
    // Zeroes the coefficients and adds the entries before Next() again, in
    // order: the sums a round of those stamps makes.
    void Materialize();
    // Entries that a round keeping the last round's sums reached with other
    // coefficients (their slots the same): the sums of their slots are made
    // again, each over every entry of the slot in tape order, before the
    // sums are read (ResumMoved).  So a model's switch costs the sums of a
    // few slots, not the sums of the whole tape again.
    void Moved() { m_Moved.push_back(static_cast<uint32_t>(m_Next - m_Tape.data())); }
    void ResumMoved();
    std::vector<uint32_t> m_Moved;
    // For each slot, the (entry * 4 + leg) that add to it, in tape order,
    // over the first m_SlotEntriesOf entries of the tape (all but its end
    // entry), with pairs of an older making whose entries add elsewhere
    // now (passed over); made again when the tape grows or an entry takes
    // a slot it does not list.
    bool SlotIndexHolds(int slot, int pair) const;
    std::vector<int> m_SlotStart, m_SlotEntries;
    size_t m_SlotEntriesOf = 0;
    bool m_SlotEntriesValid = false;
    std::vector<int> m_DirtySlots;
    std::vector<char> m_SlotDirty;
    // The four coefficients the last stamp through an entry added.
    void ContributionOf(const TapeEntry& t, double* v) const
    {
        if (t.gen == 0) {
            v[0] = t.g;
            v[1] = -t.g;
            v[2] = -t.g;
            v[3] = t.g;
        } else {
            const double* k = m_Side[static_cast<size_t>(&t - m_Tape.data())].value;
            for (int i = 0; i < 4; ++i) v[i] = k[i];
        }
    }
    // m_Val holds the sums of the entries before Next() (before m_LazyEnd
    // while m_Lazy): false once the tape was dropped with sums left in it.
    bool m_ValKnown = false;
    // The round so far made the last round's stamps with its coefficients,
    // whose sums (of the entries before m_LazyEnd) m_Val still holds.
    bool m_Lazy = false;
    TapeEntry* m_LazyEnd = nullptr;
    // The round began keeping the last round's sums (ClearValues) and has
    // not made them afresh since; the last round's end.
    bool m_RoundKept = false;
    size_t m_LazyEndAt = 0;
    // The tape's drops and the rounds begun (ClearValues), for TakeRun.
    uint64_t m_Epoch = 1;
    uint64_t m_Round = 0;
    std::vector<Pending> m_Pending;
    std::vector<double> m_Work;     // right-hand side by active index
};
