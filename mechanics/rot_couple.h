// CMechRotCouple: a corner piece that joins two shafts rigidly (one ideal
// link between its two terminals), so both wires share one angle.
#pragma once

#include "mechanics/mech_comp.h"

class CMechRotCouple : public CMechComp {
    WB_DECLARE_SERIAL(CMechRotCouple)
public:
    CMechRotCouple();

    // 20 x 20 about its place with the shafts at (8, -8) (right) and
    // (-8, 8) (below) from the middle, then moved by (-12, 4).  Terminal 0
    // is the lower shaft, 1 the right one.
    void CreateChildren() override;
    void Stamp(CMatrix* matrix) override;
    // One button, not the turns: add another coupling (33920), picture 402.
    using CComponent::GetPropertyBitmap;
    int GetPropertyBitmap(std::vector<int>& ids, CBitmap* bitmap) override;
};
