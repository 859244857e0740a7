// The ideal links a component declares in the two link rounds of a pass
// (CMatrix phases 0 and 3), written down once when the design plans the
// pass.  The design then makes these CMatrix::AddIdealLink calls itself in
// the component's place, with the same arguments in the same order, so the
// links collected, merged and read back are the plain pass's to the bit,
// without the virtual call, the label's value, the design's option and the
// terminal look-ups of every round (CComponent::RecordPassLinks).
//
// On bench_parts' 200 catalogue parts the ten cells and ten earths declared
// their links themselves in both rounds: 4.7k instructions a pass, 1.6k of
// them the solver's own AddIdealLink.
#pragma once

#include "model/solver/matrix.h"
#include "model/solver/solver_terminal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPassLinks {
public:
    // The calls of CMatrix's link declarations, as CMatrix makes them.
    // The terminals' nodes are taken as the link is written down: they
    // stand while the plan that holds the record does.
    void AddIdealLink(double ratio, double offset, CSolverTerminal* first, CSolverTerminal* second)
    {
        m_links.push_back({ratio, offset, first, second, Node(first), Node(second)});
    }
    void AddLink(CSolverTerminal* a, CSolverTerminal* b) { AddIdealLink(1.0, 0.0, a, b); }
    void AddVoltageSource(double emf, CSolverTerminal* a, CSolverTerminal* b) { AddIdealLink(1.0, emf, b, a); }

    void Clear() { m_links.clear(); }
    void Truncate(size_t size) { m_links.resize(size); }
    size_t Size() const { return m_links.size(); }
    size_t MemoryBytes() const { return m_links.capacity() * sizeof(Link); }
    // Declares the links [begin, end) on the matrix, in order, on the
    // nodes written down (CMatrix::AddIdealLinkAt).  In the link read-back
    // each takes its current from the head of the list (CMatrix::ReadBackLinkAt):
    // with two node look-ups and the call, a link read back took about 70
    // instructions on bench_parts' catalogue boards.
    void DeclareRange(CMatrix& m, size_t begin, size_t end) const
    {
        if (m.GetPhase() == CMatrix::kLinkReadBack) {
            for (size_t i = begin; i < end; ++i) {
                const Link& l = m_links[i];
                m.ReadBackLinkAt(l.ratio, l.offset, l.nodeFirst, l.nodeSecond, l.first, l.second);
            }
            return;
        }
        for (size_t i = begin; i < end; ++i) {
            const Link& l = m_links[i];
            m.AddIdealLinkAt(l.ratio, l.offset, l.nodeFirst, l.nodeSecond, l.first, l.second);
        }
    }

private:
    static uint16_t Node(const CSolverTerminal* t) { return t ? t->GetNode() : 0; }
    struct Link {
        double ratio;
        double offset;
        CSolverTerminal* first;
        CSolverTerminal* second;
        uint16_t nodeFirst;
        uint16_t nodeSecond;
    };
    std::vector<Link> m_links;
};
