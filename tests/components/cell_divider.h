// A cell of V volts with two resistors in series across it (the positive
// pole to r1's top), on a passive bench: the divider the label and supply
// tests read.
#pragma once

#include "passives_bench.h"

#include "components/battery.h"
#include "components/resistor.h"

struct CellDivider {
    PassiveBench b;
    CBattery* cell;
    CResistor* r1;
    CResistor* r2;
    CellDivider(double volts, double ohms1, double ohms2)
    {
        cell = b.Add<CBattery>(0, 100);
        r1 = b.Add<CResistor>(100, 0);
        r2 = b.Add<CResistor>(100, 200);
        SetLabel(cell, volts);
        SetLabel(r1, ohms1);
        SetLabel(r2, ohms2);
        b.Wire(cell->GetTerminal(0), r1->GetTerminal(0));
        b.Wire(r1->GetTerminal(1), r2->GetTerminal(0));
        b.Wire(r2->GetTerminal(1), cell->GetTerminal(1));
    }
    // The middle node above the negative pole after one more pass.
    double Middle()
    {
        b.Run(1);
        return r2->GetTerminal(0)->GetVoltage() - cell->GetTerminal(1)->GetVoltage();
    }
};
