// A cell of V volts, a resistor R and a capacitor C in a loop, on a passive
// bench: the charging circuit the reactive and capacitance tests run.
#pragma once

#include "passives_bench.h"

#include "components/battery.h"
#include "components/capacitor.h"
#include "components/resistor.h"

struct RCLoop {
    PassiveBench b;
    CBattery* cell;
    CResistor* r;
    CCapacitor* c;
    RCLoop(double volts, double ohms, double farads)
    {
        cell = b.Add<CBattery>(0, 100);
        r = b.Add<CResistor>(100, 0);
        c = b.Add<CCapacitor>(100, 200);
        SetLabel(cell, volts);
        SetLabel(r, ohms);
        SetLabel(c, farads);
        b.Wire(cell->GetTerminal(0), r->GetTerminal(0));
        b.Wire(r->GetTerminal(1), c->GetTerminal(0));
        b.Wire(c->GetTerminal(1), cell->GetTerminal(1));
    }
};
