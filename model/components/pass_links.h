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
#include <vector>

class CPassLinks {
public:
    // The calls of CMatrix's link declarations, as CMatrix makes them.
    void AddIdealLink(double ratio, double offset, CSolverTerminal* first, CSolverTerminal* second)
    {
        m_links.push_back({ratio, offset, first, second});
    }
    void AddLink(CSolverTerminal* a, CSolverTerminal* b) { AddIdealLink(1.0, 0.0, a, b); }
    void AddVoltageSource(double emf, CSolverTerminal* a, CSolverTerminal* b) { AddIdealLink(1.0, emf, b, a); }

    void Clear() { m_links.clear(); }
    void Truncate(size_t size) { m_links.resize(size); }
    size_t Size() const { return m_links.size(); }
    size_t MemoryBytes() const { return m_links.capacity() * sizeof(Link); }
    // Declares the links [begin, end) on the matrix, in order.
    void DeclareRange(CMatrix& m, size_t begin, size_t end) const
    {
        for (size_t i = begin; i < end; ++i) {
            const Link& l = m_links[i];
            m.AddIdealLink(l.ratio, l.offset, l.first, l.second);
        }
    }

private:
    struct Link {
        double ratio;
        double offset;
        CSolverTerminal* first;
        CSolverTerminal* second;
    };
    std::vector<Link> m_links;
};
