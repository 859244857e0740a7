// The design of the reading elements, shared by its tests and its seed
// writer.
#pragma once

#include "components/earth.h"
#include "components/resistor.h"
#include "components/voltrail.h"
#include "flow_vars_support.h"
#include "flowchart/flow_inputbox.h"
#include "flowchart/flow_read.h"
#include "flowchart/flow_testbit.h"
#include "flowchart/flow_write.h"
#include "flowchart/flow_writebox.h"
#include "flowchart/flow_xanal.h"
#include "flowchart/panel_buttons.h"
#include "model/parts/part_records.h"
#include "tests/model/design_roundtrip.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace flow_read_seed {

// The path is under the source tree, so the seed lands where the fuzz corpus is committed.
inline std::string SeedPath() { return std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/flowtree/flowchart_read"; }

template <class T>
inline T* AddPanel(ChipFlowBench& b, int x, int y)
{
    // This is the panel placement from the panel tests, with the binding fixed to "Flowchart 1".
    auto* p = new T;
    p->m_rect.OffsetRect(x, y);
    p->m_pCircuit = &b.d;
    p->Initialise();
    b.d.AddChild(p);
    p->m_strFlowchart = "Flowchart 1";
    return p;
}

struct Design {
    ChipFlowBench b;
    CFlowStart* start;
    CFlowStop* stop;
    Design()
    {
        CChip* chip = b.AddChip(600, 40, 2, 2, 0, 4);
        auto* rail = b.Add<CVoltRail>(900, 0);
        auto* upper = b.Add<CResistor>(1000, 100);
        auto* lower = b.Add<CResistor>(1000, 400);
        auto* earth = b.Add<CEarth>(1000, 600);
        // With 1000 ohms above and 500 below, the chip pin at their junction sits at one third of
        // the rail's voltage.
        SetLabel(upper, 1000.0);
        SetLabel(lower, 500.0);
        CTerminal* pin = chip->GetPortTerminal(2);
        b.Wire(rail->GetTerminal(0), upper->GetTerminal(0));
        b.Wire(upper->GetTerminal(1), pin);
        b.Wire(pin, lower->GetTerminal(0));
        b.Wire(lower->GetTerminal(1), earth->GetTerminal(0));
        AddPanel<CWriteBox>(b, 300, 600);
        AddPanel<CInputBox>(b, 300, 800);
        start = b.AddFlow<CFlowStart>(100, 40);
        auto* analog = b.AddFlow<CFlowXanal>(100, 120);
        auto* test = b.AddFlow<CFlowTestBit>(80, 200);
        auto* show = b.AddFlow<CFlowWrite>(100, 340);
        auto* read = b.AddFlow<CFlowRead>(100, 420);
        stop = b.AddFlow<CFlowStop>(100, 520);
        auto* other = b.AddFlow<CFlowStop>(400, 340);
        b.Chain({start, analog, test});
        // The run is expected to take terminal 1 to the display, since the value read, 153, has
        // bit 0 set. Terminal 2 leads to the other stop.
        b.Join(test->GetTerminal(1), show->GetTerminal(0));
        b.Join(test->GetTerminal(2), other->GetTerminal(0));
        b.Chain({show, read, stop});
        // Setting the read's variable to "y" through its property makes the typed number land in
        // y.
        read->OnPropertyCommand(36053, "y");
    }
};

template <class T>
inline T* Find(const std::vector<CPart*>& parts)
{
    for (CPart* p : parts)
        if (auto* t = dynamic_cast<T*>(p)) return t;
    return nullptr;
}

} // namespace flow_read_seed
