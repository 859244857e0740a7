// A part tree of a broken component, wires and a crossover: read back by
// the record tests and written as a seed of the part-tree fuzz target.
#pragma once

#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/explode.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/parts/part_records.h"

#include <vector>

namespace circuit_records_seed {

class CSeedDesign : public CPartTree {};

inline std::vector<uint8_t> BuildTree()
{
    CCircuit d;
    auto* c = new CComponent;
    c->m_rect.SetRect(100, 95, 141, 106);
    c->m_pCircuit = &d;
    c->AddTerminal(3, CPoint(100, 100));
    c->AddTerminal(1, CPoint(140, 100));
    d.AddChild(c);
    c->Explode(6.006, 6.0, 10, 'V');
    auto* w1 = new CWire(CPoint(160, 100), CPoint(240, 100));
    d.AddChild(w1);
    w1->Drop(&d);
    auto* w2 = new CWire(CPoint(200, 60), CPoint(200, 140));
    d.AddChild(w2);
    CCrossOver::MakePair(w1, w2, CPoint(200, 100));
    d.RenumberNodes();
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    d.SerializeTree(ar);
    return ar.GetBuffer();
}

} // namespace circuit_records_seed
