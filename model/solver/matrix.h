// CMatrix: the nodal network solver of a design.
//
// One pass: Resize -> link declarations (phase 0) -> MergeLinks (phase 1) ->
// repeated { Clear, stamps, Solve } -> BeginBranchReadBack (phase 2) ->
// stamps again (branch currents) -> BeginLinkReadBack (phase 3) -> link
// declarations again (link currents) -> EndLinkReadBack.
//
// For every node k the balance equation is
//     sum_j coefficient(k, j) * value(j) + rhs(k) = 0,
// i.e. rhs(k) is the constant part of the current leaving node k.  Node 0 is
// the reference and always 0.  Ideal links tie node values together
// (value(B) = ratio * value(A) + offset); linked nodes are merged into trees
// whose roots alone are solved for.  See README.md.
#pragma once

#include "model/solver/solver_terminal.h"
#include "model/solver/sparse_lu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// One ideal link: value(B) = ratio * value(A) + offset.
struct CIdeal {
    uint16_t m_NodeA = 0;
    uint16_t m_NodeB = 0;
    double m_Ratio = 1.0;
    double m_Offset = 0.0;
    double m_Current = 0.0;  // through-value, measured on the A side
    int m_LoopState = 0;     // 0 no loop, 1 consistent loop, 2 inconsistent loop
    // As declared, before MergeLinks may re-point a cut loop: the read-back
    // checks its declarations against these.
    uint16_t m_DeclaredA = 0;
    uint16_t m_DeclaredB = 0;
    bool m_Rejected = false;  // non-finite or zero ratio, or bad node: not merged
};

// One CMatrix::Stamp call: g * (v_a - v_b) + i0 out of node c into node d,
// reported in the branch read-back to first (+) and second (-).
struct CPassStamp {
    double g;
    double i0;
    uint16_t a, b, c, d;
    CSolverTerminal* first;
    CSolverTerminal* second;
};
// No padding: records of stamps are compared with memcmp.
static_assert(sizeof(CPassStamp) == 2 * sizeof(double) + 4 * sizeof(uint16_t) + 2 * sizeof(CSolverTerminal*));

// What the matrix keeps of a run of stamps that its caller makes alike
// round after round (CMatrix::StampRun): where the run's entries stand on
// the tape, and the round and tape they were checked in.  The right-hand
// side additions of its stamps stand beside their entries.
struct CStampRun {
    uint64_t mapGen = 0;
    CSparseLU::TapeRun tape;
    bool kept = false;
};

class CMatrix {
public:
    enum Phase { kCollectLinks = 0, kStamp = 1, kBranchReadBack = 2, kLinkReadBack = 3 };

    // Why the last Solve (or the pass so far) failed; kNone when it did not.
    enum class Fault {
        kNone,
        kBadInput,        // a non-finite value or an out-of-range node was stamped or linked
        kMergeDiverged,   // the link merge did not settle (guard against a runaway walk)
        kNotFinite,       // the elimination met a non-finite pivot, factor or value
        kWrongPhase,      // Solve called outside phase 1
    };

    // When memory runs out, Resize shows string 137 once for the whole
    // program, until a later Resize succeeds.
    static bool IsMemoryWarningPending();

    CMatrix() = default;
    CMatrix(const CMatrix&) = delete;
    CMatrix& operator=(const CMatrix&) = delete;

    // Pass control.
    bool Resize(uint16_t nodeCount);
    void Release();
    void MergeLinks();
    // The plain link merge, walking again from the first node at every loop
    // that changes a link: for checking MergeLinks, which must leave every
    // node, link and fault exactly as this does.
    void MergeLinksReference();
    // Phase 0 of a caller that declares the same links, by the same calls
    // with the same arguments in the same order, whenever it names the
    // same token (not 0; a design's kept plan): true when the last merge
    // was made of the links declared under this token.  The caller then
    // declares nothing, and MergeLinks takes that merge again as it would
    // on finding the same links declared.  False: the caller declares its
    // links, and MergeLinks notes its merge under the token.
    bool RepeatLinks(uint64_t token);
    void Clear();
    bool Solve();
    void BeginBranchReadBack();
    void BeginLinkReadBack();
    // Ends the link read-back: true when every declared link was read back in
    // declaration order; leftover links are dropped.
    bool EndLinkReadBack();

    // The same system solved by the plain dense elimination, for checking
    // the fast path: fills the solution exactly as Solve does.
    bool SolveReference();

    // Link declarations (every phase; the same calls in the same order in
    // phases 0 and 3).  A null terminal is node 0.
    void AddIdealLink(double ratio, double offset, CSolverTerminal* first, CSolverTerminal* second)
    {
        AddIdealLinkAt(ratio, offset, Node(first), Node(second), first, second);
    }
    // The same with the terminals' nodes given (a record's, looked up when
    // it was written down).
    void AddIdealLinkAt(double ratio, double offset, uint16_t n1, uint16_t n2, CSolverTerminal* first,
                        CSolverTerminal* second);
    // Phase 3 on a link with its nodes given: what AddIdealLinkAt does
    // there, without its tests of a link on one node (which the long way
    // takes) for a link between two nodes in range that matches the head of
    // the list.
    void ReadBackLinkAt(double ratio, double offset, uint16_t n1, uint16_t n2, CSolverTerminal* first,
                        CSolverTerminal* second);
    void AddLink(CSolverTerminal* a, CSolverTerminal* b) { AddIdealLink(1.0, 0.0, a, b); }
    void AddVoltageSource(double emf, CSolverTerminal* a, CSolverTerminal* b) { AddIdealLink(1.0, emf, b, a); }
    void AddRatioLink(double ratio, CSolverTerminal* a, CSolverTerminal* b) { AddIdealLink(ratio, 0.0, a, b); }

    // Stamps (phases 1 and 2): a current g * (value(a) - value(b)) + I0
    // leaves node c and enters node d; in phase 2 it is reported to the
    // read-back terminals (+I to the first, -I to the second).
    void Stamp(double g, double i0, uint16_t a, uint16_t b, uint16_t c, uint16_t d,
               CSolverTerminal* first, CSolverTerminal* second)
    {
        // Phase 1 on a stamp the tape knows is the hot path of every
        // re-solve; the rest goes out of line.
        if (m_Phase == kStamp) {
            const uint64_t key = CSparseLU::Key(c, d, a, b);
            if (!StampKnown(g, i0, key, c, d)) StampNew(g, i0, key);
        } else if (m_Phase == kBranchReadBack) {
            ReadBackStamp(g, i0, a, b, c, d, first, second);
        }
    }
    // Phase 1: the stamps s[0..n) of a caller's run, as n Stamp calls make
    // them.  The caller names the stamps that may differ from those of its
    // last call with `run`: [changedBegin, changedEnd), empty when none
    // does (a new run is made whole anyway).  A run found on the tape where
    // the last round checked it (the same tape, the same node mapping)
    // would make every entry of an unchanged stamp match with the
    // coefficients it added last time: those entries are passed over
    // without a look at their stamps (or, while the round's sums are being
    // made afresh, added as they stand) and their right-hand side
    // additions made again in tape order; only the changed stamps are
    // made.  Every sum is therefore the one the stamps make.
    void StampRun(const CPassStamp* s, size_t n, CStampRun& run, size_t changedBegin, size_t changedEnd)
    {
        if (run.kept && run.mapGen == m_MapGen && m_Phase == kStamp && m_RunsKept &&
            run.tape.end - run.tape.begin == n && m_Lu.RunAt(run.tape)) {
            if (changedBegin >= changedEnd) {
                // While the round keeps the last round's sums, those of
                // the right-hand side hold the run's additions already.
                const bool kept = m_Lu.KeepsSums();
                m_Lu.PassOver(n);
                run.tape.round = m_Lu.Round();
                if (!kept) AddRhsOf(run.tape.begin, run.tape.end);
                return;
            }
            StampRunPart(s, n, run, changedBegin, std::min(changedEnd, n));
            return;
        }
        StampRunAnew(s, n, run);
    }
    // With runs not kept every run makes its stamps one by one: the
    // reference for the kept runs.
    void SetRunsKept(bool on) { m_RunsKept = on; }
    // Off: every solve substitutes over every row (the reference).
    void SetSolveChangesOnly(bool on) { m_Lu.SetChangesOnly(on); }
    // Phase 2 on a stamp written down with its nodes (a part's record):
    // what Stamp does in that phase, inline.  Out of line, the call and
    // its dispatch took half of each of the read-back's 175 stamps a pass
    // on the 200 catalogue parts.
    [[gnu::always_inline]] void ReadBackKnown(double g, double i0, uint16_t a, uint16_t b, uint16_t c, uint16_t d,
                                              CSolverTerminal* first, CSolverTerminal* second)
    {
        if (!SoundStamp(g, i0, a, b, c, d)) return;
        ReadBackSound(m_Solution.data(), m_Currents.data(), g, i0, a, b, c, d, first, second);
    }
    // Whether every stamp this pass made in its stamp rounds was sound (its
    // nodes below the size, g and I0 finite): every stamp of phase 1 is
    // checked on its way in (the tape's match, or SoundStamp), and a faulty
    // one marks the pass.  The branch read-back makes the last round's
    // stamps again with the same numbers (no model switches after the last
    // solve), so while this holds it may leave out their checks
    // (ReadBackSound).
    bool RoundsWereSound() const { return !m_InputFault; }
    // Phase 2 on a stamp known sound (RoundsWereSound), with the solution
    // and the node sums taken once for a run of stamps: the current and
    // the sums of ReadBackKnown, by the same operations in the same order.
    [[gnu::always_inline]] static void ReadBackSound(const double* x, double* r, double g, double i0, uint16_t a,
                                                     uint16_t b, uint16_t c, uint16_t d, CSolverTerminal* first,
                                                     CSolverTerminal* second)
    {
        const double current = (x[a] - x[b]) * g + i0;
        if (first) first->AddCurrent(current);
        if (second) second->AddCurrent(-current);
        r[c] += current;
        r[d] -= current;
    }
    // Phase 2 on a run of recorded stamps (what ReadBackKnown makes of each).
    // Its stamps need no test of their nodes and values when every stamp of
    // the pass's rounds was sound (RoundsWereSound), or when the last round
    // took the run whole (a stamp refused leaves no entry, and the run is
    // then not kept): the test was 18 of the 45 instructions a stamp of the
    // read-back.  The solution and the node sums are taken once a run.
    void ReadBackRun(const CPassStamp* s, size_t n, const CStampRun& run)
    {
        if (!RoundsWereSound() && !(run.kept && run.tape.round == m_Lu.Round())) {
            for (size_t i = 0; i < n; ++i) ReadBackKnown(s[i].g, s[i].i0, s[i].a, s[i].b, s[i].c, s[i].d, s[i].first, s[i].second);
            return;
        }
        const double* x = m_Solution.data();
        double* r = m_Currents.data();
        for (size_t i = 0; i < n; ++i) {
            const CPassStamp& t = s[i];
            ReadBackSound(x, r, t.g, t.i0, t.a, t.b, t.c, t.d, t.first, t.second);
        }
    }
    // Phase 2 on a run of sound stamps whose terminals take nothing this
    // pass (a caller that keeps its last read-back): the node sums of
    // ReadBackSound alone, by the same operations in the same order.
    void ReadBackRunSums(const CPassStamp* s, size_t n)
    {
        const double* x = m_Solution.data();
        double* r = m_Currents.data();
        for (size_t i = 0; i < n; ++i) {
            const CPassStamp& t = s[i];
            const double current = (x[t.a] - x[t.b]) * t.g + t.i0;
            r[t.c] += current;
            r[t.d] -= current;
        }
    }
    void StampConductance(double g, CSolverTerminal* a, CSolverTerminal* b)
    {
        if (!TakesStamps()) return;
        const uint16_t na = Node(a), nb = Node(b);
        Stamp(g, 0.0, na, nb, na, nb, a, b);
    }
    void StampConductanceNodes(double g, uint16_t a, uint16_t b) { Stamp(g, 0.0, a, b, a, b, nullptr, nullptr); }
    void StampTransfer(double g, double i0, CSolverTerminal* a, CSolverTerminal* b, CSolverTerminal* c,
                       CSolverTerminal* d)
    {
        if (!TakesStamps()) return;
        // A terminal named twice (a transconductance across its own pins)
        // is looked up once.
        const uint16_t na = Node(a), nb = Node(b);
        const uint16_t nc = c == a ? na : c == b ? nb : Node(c);
        const uint16_t nd = d == b ? nb : d == a ? na : Node(d);
        Stamp(g, i0, na, nb, nc, nd, c, d);
    }
    void StampTransferFromNodes(double g, double i0, uint16_t a, uint16_t b, CSolverTerminal* c,
                                CSolverTerminal* d)
    {
        if (!TakesStamps()) return;
        Stamp(g, i0, a, b, Node(c), Node(d), c, d);
    }
    void StampTransferToNodes(double g, double i0, CSolverTerminal* a, CSolverTerminal* b, uint16_t c,
                              uint16_t d)
    {
        if (!TakesStamps()) return;
        Stamp(g, i0, Node(a), Node(b), c, d, nullptr, nullptr);
    }

    // Results and state.
    int GetPhase() const { return m_Phase; }
    // Phases 1 and 2 take stamps; in the link phases a stamp does nothing,
    // so the helpers above skip its terminals' node look-ups (four virtual
    // calls a stamp, in two of the pass's four stamp rounds at least).
    bool TakesStamps() const { return m_Phase == kStamp || m_Phase == kBranchReadBack; }
    uint16_t GetSize() const { return m_Size; }
    // The node values of the last Solve of the matrix (0 before any and
    // after a failed one): they stand from pass to pass, and a solve
    // writes out only the values that changed.
    const double* GetSolution() const { return m_Solution.data(); }
    double GetValue(uint16_t node) const { return node < m_Size ? m_Solution[node] : 0.0; }
    // The nodes whose values the last Solve changed bit for bit, a bit a
    // node (64 a word; every node after a failure or a solve that wrote
    // every value).  Valid after a Solve of this size.
    const uint64_t* GetMovedNodes() const { return m_Lu.MovedNodes(); }
    // Solves made (Solve and SolveReference, failed ones too): the marks
    // above tell what moved since the solve before only when a caller saw
    // that one too (its count one below).
    uint64_t GetSolves() const { return m_Solves; }
    Fault GetFault() const { return m_Fault; }
    // Links that phase 3 could not match to the list (missing, out of order).
    int GetReadBackMismatches() const { return m_ReadBackMismatches; }

    // Tree of a node after MergeLinks: depth 0 for roots and unmerged nodes.
    uint16_t GetDepth(uint16_t node) const { return m_Merged ? m_Depth[node] : 0; }
    uint16_t GetRoot(uint16_t node) const { return m_Merged ? m_Root[node] : node; }
    // A new number with every merge that may have changed the trees above
    // (a merge taken again keeps it).  Only the sums of merged nodes (depth
    // above 0) are read in the read-back (FoldLinkCurrents); the others
    // are cleared unread.
    uint64_t GetMapGeneration() const { return m_MapGen; }
    // This pass's links are merged (the accessors above show its trees).
    bool IsMerged() const { return m_Merged; }
    double GetNodeRatio(uint16_t node) const { return m_Merged ? m_Ratio[node] : 1.0; }
    double GetNodeOffset(uint16_t node) const { return m_Merged ? m_Offset[node] : 0.0; }
    const std::vector<CIdeal>& GetLinks() const { return m_Links; }
    // Present right-hand side (node current sums in phases 2 and 3).
    double GetRhs(uint16_t node)
    {
        if (m_Phase >= kBranchReadBack) return m_Currents[node];
        FinishRhs(node == 0);
        m_RhsFollowed = false;
        return m_Rhs[node];
    }
    // Unmerged nodes 1..N-1 in the elimination, and stored coefficients.
    int GetEliminatedCount() const { return m_Lu.Size(); }
    size_t GetStoredCount() const { return m_Lu.StoredCount(); }
    // Eliminations made since the set of unmerged nodes last changed; a
    // solve whose coefficients equal the kept factors' bit for bit makes
    // none (it substitutes on them).
    long GetFactorisations() const { return m_Lu.Factorisations(); }
    // Of these, the ones that kept the factors of the rows above the first
    // changed coefficient and eliminated only the rows from it on.
    long GetPartialFactorisations() const { return m_Lu.PartialFactorisations(); }
    // Bytes held by the solver's arrays (capacity, not just size).
    size_t GetMemoryBytes() const;

    // Coefficient(k, j) as the stamps of the round built it; 0 when absent.
    double GetCoefficient(uint16_t k, uint16_t j);

private:
    static uint16_t Node(const CSolverTerminal* t) { return t ? t->GetNode() : 0; }
    // Phase 1, a stamp the tape does not know (or with other inputs): the
    // checks, then StampMatrix.  Kept out of the stamping parts (link-time
    // optimisation would inline it into every one of them).
    [[gnu::noinline]] void StampNew(double g, double i0, uint64_t key);
    // Every node below the size and g and I0 finite; otherwise the pass
    // is marked as given bad input.  One compare for the four nodes and
    // one for both values: x * 0 is +-0 for a finite x and NaN otherwise,
    // and a sum with a NaN is NaN (four range tests and two finiteness
    // tests took 25 instructions a stamp of the branch read-back).
    bool SoundStamp(double g, double i0, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
    {
        const uint16_t top = std::max(std::max(a, b), std::max(c, d));
        if (top < m_Size && g * 0.0 + i0 * 0.0 == 0.0) [[likely]]
            return true;
        m_InputFault = true;
        return false;
    }
    // Phase 2: the stamp's current from the solution, reported.
    [[gnu::noinline]] void ReadBackStamp(double g, double i0, uint16_t a, uint16_t b, uint16_t c, uint16_t d, CSolverTerminal* first,
                       CSolverTerminal* second);
    // Phase 1: a stamp on nodes (key) that the tape knows at this point of
    // the round.  On unmerged nodes only (gen 0) with finite values: its
    // weights are +-1, so its coefficients are g and -g exactly as the
    // mapping in StampMatrix would make them; the match also proves its
    // nodes in range.  The tape is dropped whenever the set of unmerged
    // nodes changes, so such a stamp still touches unmerged nodes only.
    // Otherwise the entry's sums serve when they were worked out under the
    // present mapping from the same g and I0 (bit for bit, so finite).
    bool StampKnown(double g, double i0, uint64_t key, uint16_t c, uint16_t d)
    {
        const CSparseLU::TapeEntry& t = m_Lu.Next();
        if (t.fast != key) return false;
        const bool kept = m_Lu.KeepsSums();
        CSparseLU::TapeSide& k = m_Lu.SideOf(t);
        if (t.gen == 0) {
            if (!std::isfinite(g) || !std::isfinite(i0)) return false;
            m_Lu.ReplayOwn(g);
            // Its additions are I0 and -I0 on c and d (1 * I0 and -1 * I0
            // as StampMatrix makes them).
            if (kept) {
                if (!SameBits(k.rhs[0], i0)) RhsMoved(k, i0, -i0);
                return true;
            }
            // x + 0 and x - 0 are x (no right-hand side is ever -0), so a
            // conductance leaves the right-hand side alone.
            if (i0 != 0.0) {
                m_Rhs[c] += i0;
                m_Rhs[d] -= i0;
            }
            k.rhs[0] = i0;
            k.rhs[1] = -i0;
            return true;
        }
        if (t.gen != m_MapGen) return false;
        if (!SameBits(k.g, g)) return false;
        if (!SameBits(k.i0, i0) && !TakeMovedSource(k, i0, key, kept)) return false;
        m_Lu.ReplaySums(k.value);
        if (kept) return true;
        m_Rhs[static_cast<uint16_t>(k.mapped)] += k.rhs[0];
        m_Rhs[static_cast<uint16_t>(k.mapped >> 16)] += k.rhs[1];
        return true;
    }
    // The same stamp on merged nodes under the same mapping with the same g
    // and another I0: the same coefficients, and the right-hand side's sums
    // worked out as StampMatrix works them (the same operations on the same
    // numbers, from the same mapping of the stamp's own nodes, key).
    // Worked out the long way, such stamps took 310 instructions each, 21
    // of them a pass on the 200 catalogue parts.  False for an I0 that is
    // not finite (the long way refuses it).
    bool TakeMovedSource(CSparseLU::TapeSide& k, double i0, uint64_t key, bool kept)
    {
        if (!std::isfinite(i0)) return false;
        const auto c = static_cast<uint16_t>(key), d = static_cast<uint16_t>(key >> 16),
                   a = static_cast<uint16_t>(key >> 32), b = static_cast<uint16_t>(key >> 48);
        double sum = i0;
        if (m_Depth[a]) sum += k.g * m_Offset[a];
        if (m_Depth[b]) sum -= k.g * m_Offset[b];
        k.i0 = i0;
        const double rc = (m_Depth[c] ? m_Ratio[c] : 1.0) * sum, rd = (m_Depth[d] ? -m_Ratio[d] : -1.0) * sum;
        if (kept)
            RhsMoved(k, rc, rd);
        else
            TakeRhs(k, rc, rd);
        return true;
    }
    // The right-hand side kept from round to round.  Every entry of the
    // tape holds the two additions its stamp made last (rhs[0] on row c,
    // rhs[1] on row d of `mapped`), and the right-hand side is their sum in
    // tape order.  While the round keeps the last round's coefficient sums,
    // it keeps those of the right-hand side too: a stamp whose additions
    // stand adds nothing, one whose additions moved marks its rows, and
    // before the sums are read each marked row is summed again from 0 over
    // every addition to it in tape order, as a fresh round sums it.  Row 0
    // (the reference, never solved for) is summed again only when it is
    // read, from the whole tape.  Made in every round, the kept runs'
    // additions took 3.8k instructions a pass on the 200 catalogue parts.
    //
    // An entry's additions taken in a round that makes its sums afresh.
    static void TakeRhs(CSparseLU::TapeSide& k, double rc, double rd)
    {
        k.rhs[0] = rc;
        k.rhs[1] = rd;
    }
    // An entry's additions moved in a round that keeps the last sums.
    [[gnu::noinline]] void RhsMoved(CSparseLU::TapeSide& k, double rc, double rd);
    // The additions of the entries [begin, end) in tape order, in a round
    // that makes its sums afresh (an addition of +-0 changes nothing).
    void AddRhsOf(size_t begin, size_t end)
    {
        double* r = m_Rhs.data();
        for (size_t e = begin; e < end; ++e) {
            const CSparseLU::TapeSide& k = m_Lu.SideOf(m_Lu.EntryAt(e));
            r[static_cast<uint16_t>(k.mapped)] += k.rhs[0];
            r[static_cast<uint16_t>(k.mapped >> 16)] += k.rhs[1];
        }
    }
    // The right-hand side as the round's stamps so far make it: the marked
    // rows summed again (row 0 too with `withReference`); every row summed
    // afresh when the round still keeps the last round's sums (it stopped
    // short of the last round, or a stamp is put on the tape anew).
    void FinishRhs(bool withReference)
    {
        if (m_Lu.KeepsSums() || !m_DirtyRows.empty() || (withReference && m_RowZeroStale))
            ResumRows(withReference);
    }
    [[gnu::noinline]] void ResumRows(bool withReference);
    void IndexRows();
    void MarkRow(uint16_t row)
    {
        if (row == 0) {
            m_RowZeroStale = true;
        } else if (!m_RowDirty[row]) {
            m_RowDirty[row] = 1;
            m_DirtyRows.push_back(row);
        }
    }
    void DropMarks();
    static bool SameBits(double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); }
    // Any stamp of phase 1 with sound input: the nodes mapped to their
    // roots, weighted by their ratios.  A stamp on a merged node keeps its
    // sums on the tape for StampKnown.
    void StampMatrix(double g, double i0, uint16_t a, uint16_t b, uint16_t c, uint16_t d);
    // A run made stamp by stamp, then kept when each of its stamps left
    // one entry on the tape with its positions known.
    [[gnu::noinline]] void StampRunAnew(const CPassStamp* s, size_t n, CStampRun& run);
    // A kept run with the stamps [lo, hi) changed: the others passed over.
    [[gnu::noinline]] void StampRunPart(const CPassStamp* s, size_t n, CStampRun& run, size_t lo, size_t hi);
    // Whether the entries [begin, end) are all known by their stamps' own
    // nodes (none has a position still to be learnt).
    bool KnownEntries(size_t begin, size_t end) const;
    void ResetPass();
    // MergeLinks helpers (merge_links.cpp).
    void BuildAdjacency();
    using WalkFn = bool (CMatrix::*)(uint16_t, bool&, long);
    void MergeWith(WalkFn walk);
    bool Walk(uint16_t start, bool& cut, long passBudget);
    bool WalkReference(uint16_t start, bool& cut, long passBudget);
    void CarryValue(const CIdeal& link, uint16_t from, double os, double rs, uint16_t& to, double& x,
                    double& r) const;
    double CarryCurrent(CIdeal& link, uint16_t from, double x);
    void CutLoop(int closing, uint16_t current, uint16_t other);
    void FinishMerge();
    void ResetTrees();
    void SortByDepth();
    void FoldLinkCurrents();
    void BuildFoldOrder();
    bool FillMergedValues();
    bool Fail(Fault fault);

    int m_Phase = kCollectLinks;
    uint16_t m_Size = 0;
    std::vector<CIdeal> m_Links;
    size_t m_ReadHead = 0;  // next link of the phase-3 read-back
    int m_ReadBackMismatches = 0;

    std::vector<int> m_ParentLink;  // -1: none
    std::vector<uint16_t> m_Depth;
    std::vector<double> m_Offset;
    std::vector<double> m_Ratio;
    std::vector<uint16_t> m_Root;
    // The stamp rounds' right-hand side, kept from round to round (above);
    // the read-back sums the node currents apart.
    std::vector<double> m_Rhs;
    std::vector<double> m_Currents;
    // m_Currents holds nothing but zeros (BeginBranchReadBack).
    bool m_CurrentsClear = false;
    std::vector<double> m_Solution;
    // Links touching each node, in list order (CSR form).
    std::vector<int> m_AdjStart;
    std::vector<int> m_Adj;
    // Scratch kept between passes.
    std::vector<int> m_Fill;
    std::vector<int> m_DepthStart;
    std::vector<uint16_t> m_ByDepth;
    std::vector<uint16_t> m_Active;
    // The fold of the link currents as the last merge orders it: each
    // merged node with the number of its links towards the roots, and
    // those links, node after node.
    struct FoldNode {
        uint16_t node;
        uint32_t links;
    };
    struct FoldLink {
        uint32_t link;
        uint16_t other;
    };
    std::vector<FoldNode> m_FoldNodes;
    std::vector<FoldLink> m_FoldLinks;
    // The merged nodes grouped by their roots (in depth order within a
    // root), made for the mapping m_MergedRunsGen: m_MergedByRoot[end of
    // the run before .. end) stand on `root`.  A merged node's value is
    // root * ratio + offset alone, so while every merged value was written
    // under the present mapping (m_MergedValuesGen), a solve that did not
    // move a root leaves its nodes' values as they stand.
    struct MergedRun {
        uint16_t root;
        uint32_t end;
    };
    std::vector<uint16_t> m_MergedByRoot;
    std::vector<MergedRun> m_MergedRuns;
    uint64_t m_MergedRunsGen = 0;
    uint64_t m_MergedValuesGen = 0;
    void GroupMergedByRoot();
    bool FillEveryMergedValue();
    bool FillMergedValue(uint16_t node)
    {
        const double v = m_Solution[m_Root[node]] * m_Ratio[node] + m_Offset[node];
        if (!SameBits(v, m_Solution[node])) {
            m_Solution[node] = v;
            m_Lu.MarkMoved(node);
        }
        return std::isfinite(v);
    }
    // The last merge of MergeLinks: its links as declared and as merged.
    // The trees, the adjacency, the depth order and the set of unmerged
    // nodes stay as it made them (only a merge changes them).
    struct KeptMerge {
        bool valid = false;
        bool diverged = false;
        bool rejected = false;  // a declared link rejected (bad input)
        uint64_t token = 0;     // RepeatLinks' token of the links, 0: none
        std::vector<CIdeal> declared, merged;
    };
    KeptMerge m_Kept;
    // This pass's phase 0: the token its links were declared under, and
    // whether they were left undeclared (RepeatLinks).
    uint64_t m_LinksToken = 0;
    bool m_LinksRepeated = false;
    // This pass's links are merged (the trees above are this pass's).
    bool m_Merged = false;
    bool SameLinksAsKept() const;

    CSparseLU m_Lu;
    // Generation of the node mapping (roots, ratios, offsets): a new one
    // with every merge that may have changed it.  Never 0 (the tape's mark
    // of a stamp on unmerged nodes).
    uint64_t m_MapGen = 1;
    Fault m_Fault = Fault::kNone;
    uint64_t m_Solves = 0;
    // The right-hand side's marked rows were summed only by solves since
    // the last Solve (which told the elimination the rows it summed).
    bool m_RhsFollowed = false;
    bool m_InputFault = false;
    bool m_RunsKept = true;
    // Rows of the right-hand side marked (m_RowDirty, listed in
    // m_DirtyRows), row 0's mark, and for each row but 0 the additions to
    // it (entry * 2 + side), in tape order, over the first m_RowsIndexedTo
    // entries of the tape m_RowsIndexedIn (the whole tape; with additions
    // of an older making whose entries add to other rows now, passed
    // over; made again when the tape grows, when an entry adds to a row
    // that does not list it, or for a tape anew: made again for every
    // length of round and at every timer's edge, it took 1.5k
    // instructions a pass on the 1,000 catalogue parts).  Additions of 0 are indexed too:
    // a model's segment switched moves a diode's I0 from 0 and back, and
    // the index made again for it took 2.6k instructions a pass.
    std::vector<char> m_RowDirty;
    std::vector<uint16_t> m_DirtyRows;
    bool m_RowZeroStale = false;
    std::vector<uint32_t> m_RowStart, m_RowAdds;
    uint16_t RowOf(uint32_t add) const;
    bool RowIndexHolds(uint16_t row, uint32_t add) const;
    bool m_RowsIndexed = false;
    size_t m_RowsIndexedTo = 0;
    uint64_t m_RowsIndexedIn = 0;
};
