// The small flowchart seeded into the part-tree corpus, shared by its
// corpus test and its seed writer.
#pragma once

#include "flow_support.h"
#include "flowchart/meter_message.h"
#include "flowchart/panel_buttons.h"
#include "model/parts/part_records.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace flow_seed {

inline std::string CorpusDir() { return std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/flowtree"; }

inline std::vector<uint8_t> TreeSeed(CCircuit& d)
{
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    d.SerializeTree(ar);
    std::vector<uint8_t> out{static_cast<uint8_t>(kCurrentVersion & 0xFF), static_cast<uint8_t>(kCurrentVersion >> 8)};
    out.insert(out.end(), ar.GetBuffer().begin(), ar.GetBuffer().end());
    return out;
}

// A head, three steps in a chain and a loop back to the second; the head
// carries the four panel buttons.
inline void BuildFlowchart(FlowBench& b)
{
    auto* head = b.Add<CTestFlowHead>(100, 40);
    CTerminal* out = head->GetOutputTerminal();
    std::vector<CTestFlowStep*> steps;
    for (int i = 0; i < 3; ++i) {
        auto* s = b.Add<CTestFlowStep>(100, 120 + 80 * i);
        b.Join(out, s->GetTerminal(0));
        out = s->GetOutputTerminal();
        s->m_pFlowStart = head;
        steps.push_back(s);
    }
    head->AddChild(new CFlowStartButton(3, head));
    head->AddChild(new CFlowRecordButton(3, head));
    head->AddChild(new CFlowSubmitButton(1, head));
    head->AddChild(new CFlowMoreArrow(1, head));
}

const char* const kSeeds[] = {"flowchart_idle", "flowchart_running"};

} // namespace flow_seed
