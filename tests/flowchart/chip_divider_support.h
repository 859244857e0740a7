// A flowchart on a real microcontroller part whose input sits on a divider
// of the component library: 9 V rail -> R1 -> pin -> R2 -> earth.  The pin
// draws nothing, so it sits at 9 R2 / (R1 + R2).
#pragma once

#include "components/earth.h"
#include "components/resistor.h"
#include "components/voltrail.h"
#include "flow_vars_support.h"

// A chip with two digital and two analogue inputs (ports 0, 1 digital, 2,
// 3 analogue) and four outputs; the divider on one input; a start element.
struct ChipDividerRig {
    ChipFlowBench b;
    CChip* chip;
    CResistor* upper;
    CResistor* lower;
    CFlowStart* start = nullptr;
    ChipDividerRig(int port, double r1, double r2)
    {
        chip = b.AddChip(600, 40, 2, 2, 0, 4);
        auto* rail = b.Add<CVoltRail>(900, 0);
        upper = b.Add<CResistor>(1000, 100);
        lower = b.Add<CResistor>(1000, 400);
        auto* earth = b.Add<CEarth>(1000, 600);
        SetLabel(upper, r1);
        SetLabel(lower, r2);
        CTerminal* pin = chip->GetPortTerminal(port);
        b.Wire(rail->GetTerminal(0), upper->GetTerminal(0));
        b.Wire(upper->GetTerminal(1), pin);
        b.Wire(pin, lower->GetTerminal(0));
        b.Wire(lower->GetTerminal(1), earth->GetTerminal(0));
        start = b.AddFlow<CFlowStart>(100, 40);
    }
};
