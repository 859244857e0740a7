// Designs built in memory for the print tests: a part placed and dropped as
// the canvas drops it, and a wire joined at both ends.
#pragma once

#include "model/circuit/circuit.h"
#include "model/components/wire.h"

namespace printtest {

template <class T>
T* Place(CCircuit* d, int x, int y)
{
    auto* p = new T;
    p->m_rect = CRect(x, y, x, y);
    p->m_pCircuit = d;
    p->Initialise();
    d->AddChild(p);
    p->Drop(d);
    return p;
}

inline void Wire(CCircuit* d, CPoint a, CPoint b)
{
    auto* w = new CWire(a, b);
    d->AddChild(w);
    d->JoinAt(w, 0);
    d->JoinAt(w, 1);
}

} // namespace printtest
