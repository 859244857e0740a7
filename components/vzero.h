// CVZero: the 0 V rail, a link from its terminal to ground, labelled "0V".
#pragma once

#include "components/voltrail.h"

class CVZero : public CVoltRail {
    WB_DECLARE_SERIAL(CVZero)
public:
    CVZero();
    void CreateChildren() override;
    void InitVariant(const CRuntimeClass*) override {}
    void Stamp(CMatrix* matrix) override;
    // Its link is all it stamps: in the matrix rounds, where a link does
    // nothing, the design leaves it out (an empty record, kept), and it
    // declares the link in the two link rounds, kept with the record.
    bool RecordPassStamps(CPassStamps&) override { return true; }
    bool RecordPassLinks(CPassLinks& out) override;
    bool KeepsPassStamps() override { return true; }
    int GetKindCode() override { return 10; }
};
