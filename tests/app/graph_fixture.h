// What the graph tests share: an RC charge built in a design, and the graph
// pane of a design window opened at a time per division.
#pragma once

#include "app/frame/tesk_frame.h"
#include "app/graph/graph_pane.h"

#include "components/battery.h"
#include "components/capacitor.h"
#include "components/resistor.h"
#include "measure/probe.h"
#include "model/circuit/circuit.h"
#include "model/components/wire.h"
#include "model/text/value.h"

#include <QCoreApplication>
#include <QWidget>

#include <utility>

namespace graphtest {

struct RcCharge {
    CComponent* capacitor;
    CProbe* probe;
};

// 10 V charging 100 uF through 1 kOhm (tau = 0.1 s): cell, resistor and
// capacitor in a loop, wired corner by corner, a probe on the capacitor.
inline RcCharge BuildRcCharge(CCircuit* d)
{
    auto add = [d](CComponent* part, int x, int y, double value) {
        part->m_rect = CRect(x, y, x, y);
        part->m_pCircuit = d;
        part->Initialise();
        d->AddChild(part);
        part->Drop(d);
        if (auto* v = dynamic_cast<CValue*>(part->GetValueLabel())) v->SetBaseValue(value);
        return part;
    };
    auto wire = [d](CTerminal* from, CTerminal* to) {
        const CPoint a = from->GetOuterEnd(), b = to->GetOuterEnd(), corner(a.x, b.y);
        for (auto [p, q] : {std::pair{a, corner}, std::pair{corner, b}}) {
            if (p == q) continue;
            auto* w = new CWire(p, q);
            d->AddChild(w);
            d->JoinAt(w, 0);
            d->JoinAt(w, 1);
        }
    };
    CComponent* cell = add(new CBattery, 200, 300, 10.0);
    CComponent* r = add(new CResistor, 300, 200, 1000.0);
    CComponent* c = add(new CCapacitor, 300, 400, 1e-4);
    wire(cell->GetTerminal(0), r->GetTerminal(0));
    wire(r->GetTerminal(1), c->GetTerminal(0));
    wire(c->GetTerminal(1), cell->GetTerminal(1));
    auto* probe = new CProbe(d, c->GetRect().CenterPoint());
    d->AddChild(probe);
    probe->ConnectToPart();
    return {c, probe};
}

// The graph pane of the design window that holds the view, shown, at a time
// per division (value and unit code); null when the window has none.
inline CScopeWidget* OpenGraphPane(QWidget* view, double perDivision, int code)
{
    CTeskFrame* window = nullptr;
    for (QWidget* w = view; w && !window; w = w->parentWidget()) window = qobject_cast<CTeskFrame*>(w);
    if (!window) return nullptr;
    window->ShowGraph();
    QCoreApplication::processEvents();
    CScopeWidget* pane = window->GetGraphPane();
    if (!pane) return nullptr;
    pane->Scope().Settings().timePerDivision.SetValue(perDivision, code);
    pane->Scope().Relayout();
    return pane;
}

} // namespace graphtest
