#include "flowchart/flow_chip_link.h"

#include "flowchart/chip.h"
#include "model/circuit/circuit.h"

bool SameNameNoCase(const CString& a, const CString& b)
{
    if (a.size() != b.size()) return false;
    // ASCII letters only: names are Windows-1252 bytes and the locale is
    // not consulted.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

CFlowChipLink* FindFlowChip(const CCircuit* design, const CString& flowchartName)
{
    CChip* chip = FindChipForFlowchart(design, flowchartName);
    return chip ? chip->GetFlowLink() : nullptr;
}

CFlowChipLink* FindOnlyFlowChip(const CCircuit* design)
{
    if (!design) return nullptr;
    const std::vector<CPart*> chips = design->CollectChips();
    if (chips.size() != 1) return nullptr;
    // The chip part answers the flowchart through its link object; it does
    // not inherit the link itself.
    auto* chip = dynamic_cast<CChip*>(chips.front());
    return chip ? chip->GetFlowLink() : nullptr;
}
