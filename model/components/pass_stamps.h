// The stamps a component makes, unchanged, in every stamp round of one pass,
// written down once after PrepareStep with their nodes looked up.  The
// design then makes these CMatrix::Stamp calls itself in the component's
// place: the same calls with the same arguments in the same order, so the
// sums and the result are the same to the last bit, without the virtual
// call, the label and the four terminal look-ups of every round.  A part
// whose record stands until an edit (CComponent::KeepsPassStamps) is kept
// in the design's plan from pass to pass (model/circuit/README.md); so is
// the record of a part whose stamps follow its device models' segments
// (CComponent::StampsFollowModels), written again in its own range after a
// switch of one of them.
//
// On the 200 catalogue parts of bench_parts a pass stamps 4.7 rounds (links,
// 1.7 solves, branch and link read-back); the resistors' own stamps took 15%
// of the pass.
#pragma once

#include "model/solver/matrix.h"
#include "model/solver/solver_terminal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

// The same calls made on the matrix at once, so that a part writes its
// stamps once for both (a template over the two).
class CMatrixStamps {
public:
    explicit CMatrixStamps(CMatrix& m) : m_m(m) {}
    void Conductance(double g, CSolverTerminal* a, CSolverTerminal* b) { m_m.StampConductance(g, a, b); }
    void Transfer(double g, double i0, CSolverTerminal* a, CSolverTerminal* b, CSolverTerminal* c,
                  CSolverTerminal* d)
    {
        m_m.StampTransfer(g, i0, a, b, c, d);
    }

private:
    CMatrix& m_m;
};

class CPassStamps {
public:
    // The calls CMatrix::StampConductance and StampTransfer make.
    void Conductance(double g, CSolverTerminal* a, CSolverTerminal* b)
    {
        const uint16_t na = Node(a), nb = Node(b);
        Put({g, 0.0, na, nb, na, nb, a, b});
    }
    void Transfer(double g, double i0, CSolverTerminal* a, CSolverTerminal* b, CSolverTerminal* c,
                  CSolverTerminal* d)
    {
        Put({g, i0, Node(a), Node(b), Node(c), Node(d), c, d});
    }

    void Clear()
    {
        m_stamps.clear();
        m_at = 0;
    }
    // Writes the stamps of another record over [at, at + its size) of this
    // one (a part recorded again in its own range).
    void Overwrite(size_t at, const CPassStamps& from)
    {
        std::copy(from.m_stamps.begin(), from.m_stamps.end(), m_stamps.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void Truncate(size_t size)
    {
        m_stamps.resize(size);
        m_at = size;
    }
    // Gives back the room a record built once keeps in reserve.
    void Fit() { m_stamps.shrink_to_fit(); }
    // Whether the stamps from `at` on equal those of [begin, end) of
    // another record to the bit (as many, with the same values, nodes and
    // terminals).
    bool SameAs(size_t at, const CPassStamps& other, size_t begin, size_t end) const
    {
        if (end > other.m_stamps.size() || begin > end || m_stamps.size() - std::min(at, m_stamps.size()) < end - begin)
            return false;
        return std::memcmp(m_stamps.data() + at, other.m_stamps.data() + begin, (end - begin) * sizeof(CPassStamp)) == 0;
    }
    // Appends the stamps [begin, end) of another record.
    void Append(const CPassStamps& from, size_t begin, size_t end)
    {
        m_stamps.insert(m_stamps.end(), from.m_stamps.begin() + static_cast<std::ptrdiff_t>(begin),
                        from.m_stamps.begin() + static_cast<std::ptrdiff_t>(end));
        m_at = m_stamps.size();
    }
    // Recording again over the record as it stands: each stamp written
    // from the start on is compared with the one it replaces, to the bit,
    // and the positions where they differ are noted (Differing).  Kept
    // beside the new one, the last pass's whole record took 40 bytes a
    // stamp more (5 kB on the 200 catalogue parts) for the same compare.
    // Truncate(Size()) ends it, dropping what the new record left over.
    void Rewind()
    {
        m_at = 0;
        m_differBegin = SIZE_MAX;
        m_differEnd = 0;
    }
    // Passes over the n stamps standing at the write position, left as
    // they are (a record known to come out the same as the last pass's, in
    // the same place), without writing or comparing them; false when the
    // record holds fewer.
    bool KeepStanding(size_t n)
    {
        if (m_at + n > m_stamps.size()) return false;
        m_at += n;
        return true;
    }
    // The stamp at the write position written again with g and I0, its
    // nodes and terminals left as they stand (a record made again over
    // itself by a part whose nodes cannot have moved): compared and noted
    // as any stamp written is; false when the record holds none there.
    // A capacitor's record written whole took 145 instructions a pass
    // (four terminal look-ups and two stamps compared whole); its values
    // alone take a tenth of that.
    bool PutValues(double g, double i0)
    {
        if (m_at >= m_stamps.size()) return false;
        CPassStamp& old = m_stamps[m_at];
        if (std::bit_cast<uint64_t>(old.g) == std::bit_cast<uint64_t>(g) &&
            std::bit_cast<uint64_t>(old.i0) == std::bit_cast<uint64_t>(i0)) {
            ++m_at;
            return true;
        }
        old.g = g;
        old.i0 = i0;
        m_differBegin = std::min(m_differBegin, m_at);
        m_differEnd = ++m_at;
        return true;
    }
    // Null stamps (g and I0 0 from node 0 into node 0) up to `size`, each
    // compared as written like any other.  A null stamp adds nothing: node
    // 0 has no row or column in the solve, and its right-hand side and
    // current sums, which start at +0 and never become -0, are left as
    // they are by an addition of +-0.  A pass record that keeps its length
    // so keeps every run after it where the matrix's tape has it (below).
    void PadTo(size_t size)
    {
        while (m_at < size) Put({0.0, 0.0, 0, 0, 0, 0, nullptr, nullptr});
    }
    // The stamps written so far (the end of the record being made).
    size_t Size() const { return m_at; }
    // A stamp written (below Size).
    const CPassStamp& At(size_t i) const { return m_stamps[i]; }
    // The first and one past the last position written otherwise than it
    // stood since Rewind or the last call (first == last when none was),
    // and the range is started again.
    std::pair<size_t, size_t> Differing()
    {
        const std::pair<size_t, size_t> r = m_differBegin < m_differEnd ? std::pair{m_differBegin, m_differEnd} : std::pair{m_at, m_at};
        m_differBegin = SIZE_MAX;
        m_differEnd = 0;
        return r;
    }
    size_t MemoryBytes() const { return m_stamps.capacity() * sizeof(CPassStamp); }
    // The branch read-back of [begin, end), a run as the stamp rounds made
    // it: what StampRange makes in that phase, without the call and phase
    // test of every stamp (CMatrix::ReadBackRun).
    void ReadBackRun(CMatrix& m, size_t begin, size_t end, const CStampRun& run) const
    {
        m.ReadBackRun(m_stamps.data() + begin, end - begin, run);
    }
    // The node sums alone of [begin, end) (CMatrix::ReadBackRunSums).
    void ReadBackSums(CMatrix& m, size_t begin, size_t end) const
    {
        m.ReadBackRunSums(m_stamps.data() + begin, end - begin);
    }
    // Phase 1 on [begin, end), a run the matrix may keep (CMatrix::StampRun);
    // the stamps [begin + changedBegin, begin + changedEnd) may differ from
    // those of the last call with `run`.
    void StampRun(CMatrix& m, size_t begin, size_t end, CStampRun& run, size_t changedBegin, size_t changedEnd) const
    {
        m.StampRun(m_stamps.data() + begin, end - begin, run, changedBegin, changedEnd);
    }
    // Makes the calls of [begin, end) on the matrix; a stamp does what it
    // does in the matrix's present phase (nothing in the link phases).
    void StampRange(CMatrix& m, size_t begin, size_t end) const
    {
        for (size_t i = begin; i < end; ++i) {
            const CPassStamp& s = m_stamps[i];
            m.Stamp(s.g, s.i0, s.a, s.b, s.c, s.d, s.first, s.second);
        }
    }

private:
    static uint16_t Node(const CSolverTerminal* t) { return t ? t->GetNode() : 0; }
    // Appended at the end; over a record being made again, written only
    // where it differs from the stamp it replaces.
    void Put(const CPassStamp& s)
    {
        if (m_at == m_stamps.size()) {
            m_stamps.push_back(s);
        } else {
            CPassStamp& old = m_stamps[m_at];
            if (Same(old, s)) {
                ++m_at;
                return;
            }
            old = s;
        }
        m_differBegin = std::min(m_differBegin, m_at);
        m_differEnd = ++m_at;
    }
    // To the bit, as memcmp compares them, in five words without a call
    // (the call took a third of the recording of a pass).
    static bool Same(const CPassStamp& x, const CPassStamp& y)
    {
        static_assert(sizeof(CPassStamp) == 5 * sizeof(uint64_t));
        uint64_t u[5], v[5];
        std::memcpy(u, &x, sizeof u);
        std::memcpy(v, &y, sizeof v);
        return ((u[0] ^ v[0]) | (u[1] ^ v[1]) | (u[2] ^ v[2]) | (u[3] ^ v[3]) | (u[4] ^ v[4])) == 0;
    }
    std::vector<CPassStamp> m_stamps;
    // Where the next stamp goes: the end, but while a record is made again
    // over itself (Rewind).
    size_t m_at = 0;
    size_t m_differBegin = SIZE_MAX;
    size_t m_differEnd = 0;
};

// The numbers a part's kept record was made from (its models' slopes and
// intercepts, say), to the bit, so that the part can tell once a pass
// whether its record still holds (CComponent::ModelStampsHold) with a
// compare of a few words instead of recording again.
template <size_t N>
class CRecordInputs {
public:
    using Values = std::array<double, N>;
    void Take(const Values& v)
    {
        for (size_t i = 0; i < N; ++i) m_bits[i] = std::bit_cast<uint64_t>(v[i]);
    }
    bool Same(const Values& v) const
    {
        uint64_t differ = 0;
        for (size_t i = 0; i < N; ++i) differ |= m_bits[i] ^ std::bit_cast<uint64_t>(v[i]);
        return differ == 0;
    }

private:
    std::array<uint64_t, N> m_bits{};
};
