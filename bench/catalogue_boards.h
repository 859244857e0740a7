// Boards of 20 catalogue parts as a pupil builds them, for the pass
// benchmark (bench_parts) and the test that checks the pass's fast paths
// against their plain references on the same design.  Each part is made by
// the part catalogue from its class name, placed and dropped into the
// design, and joined by straight wires between terminal ends.  A board is
//   a 9 V cell and an earth on its negative pole;
//   a 555 astable (1 kOhm, 10 kOhm and 10 uF: a blinker of about 7 Hz; on
//   the first board 100 nF: a tone of about 700 Hz);
//   the 555's output lighting an LED through 470 Ohm, switching an NPN
//   transistor (10 kOhm into the base) that lights a second LED through
//   470 Ohm, and, through a divider, driving a NAND gate wired as an
//   inverter (both inputs on one node) whose output lights a third LED
//   through 470 Ohm;
//   a pilot LED on the cell through 1 kOhm;
//   a divider of two 10 kOhm across the 555's output, its middle on the
//   gate's inputs, and a 1 kOhm load on the output; on the first board the
//   loudspeaker through 100 Ohm instead (a design holds one loudspeaker),
//   and 10 kOhm from the output to the gate's inputs and on through the
//   base resistor, which makes the divider there.
// The gate's inputs stay inside the logic family's 0-5 V supply (a gate
// burns out more than 1 V beyond it, as each did with an input on the 9 V
// pole): the 555's output high, 8.7 V behind its 12.5 ohm (7.9 V with the
// loudspeaker), puts them at 4.3 V, a sure logic high (above 2 V), and its
// low at 0 V.  The gate's output, 5 V behind the family's 16.7 ohm, lights
// its LED with 6.4 mA of its 50 mA.  No part of the boards burns out.
#pragma once

#include "components/component_kit.h"
#include "components/c555.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/parts/catalogue.h"
#include "model/text/value.h"

class BoardBuilder {
public:
    explicit BoardBuilder(CCircuit& d) : m_d(d) {}

    // One catalogue part, made from its row as the Add menu makes it.
    CComponent* Add(const char* className, int x, int y)
    {
        const PartCatalogue& cat = PartCatalogue::Get();
        CObject* obj = cat.CreateAt(cat.FindClass(className), nullptr, nullptr);
        auto* p = dynamic_cast<CComponent*>(obj);
        if (!p) {
            delete obj;
            return nullptr;
        }
        p->m_rect = CRect(x, y, x, y);
        p->m_pCircuit = &m_d;
        p->InitVariant(p->GetRuntimeClass());
        p->Initialise();
        m_d.AddChild(p);
        p->Drop(&m_d);
        ++m_nParts;
        return p;
    }
    static void Label(CComponent* p, double value)
    {
        if (CValue* v = ValueLabelOf(p)) v->SetBaseValue(value);
    }
    // Down from each end to a lane of its own below the boards and along
    // it; wires join at their ends only.
    void Wire(CTerminal* a, CTerminal* b)
    {
        const CPoint pa = a->GetOuterEnd(), pb = b->GetOuterEnd();
        const int lane = 4000 + 10 * m_nLanes++;
        Segment(pa, CPoint(pa.x, lane));
        Segment(CPoint(pa.x, lane), CPoint(pb.x, lane));
        Segment(CPoint(pb.x, lane), pb);
    }
    void Segment(CPoint a, CPoint b)
    {
        if (a == b) return;
        auto* w = new CWire(a, b);
        m_d.AddChild(w);
        m_d.JoinAt(w, 0);
        m_d.JoinAt(w, 1);
    }

    void Board(int index)
    {
        // Every board has its own stretch of the page; parts stand in a row
        // 80 units apart so no two terminals share a column.
        int x = index * 2000;
        auto next = [&x]() { return x += 80; };
        CComponent* cell = Add("CBattery", next(), 100);
        Label(cell, 9.0);
        CTerminal* plus = cell->GetTerminal(0);
        CTerminal* minus = cell->GetTerminal(1);
        CComponent* earth = Add("CEarth", next(), 100);
        Wire(minus, earth->GetTerminal(0));

        CComponent* timer = Add("C555", next() + 100, 100);
        next();
        next();
        CComponent* r1 = Add("CResistor", next(), 100);
        CComponent* r2 = Add("CResistor", next(), 100);
        CComponent* c = Add("CCapacitor", next(), 100);
        Label(r1, 1000.0);
        Label(r2, 10000.0);
        // The first board sounds a tone of about 700 Hz in the loudspeaker;
        // the others blink their lamps at about 7 Hz.
        Label(c, index == 0 ? 100e-9 : 10e-6);
        CTerminal* out = timer->GetTerminal(C555::kOutput);
        Wire(plus, timer->GetTerminal(C555::kSupply));
        Wire(plus, timer->GetTerminal(C555::kReset));
        Wire(minus, timer->GetTerminal(C555::kGround));
        Wire(plus, r1->GetTerminal(0));
        Wire(r1->GetTerminal(1), timer->GetTerminal(C555::kDischarge));
        Wire(timer->GetTerminal(C555::kDischarge), r2->GetTerminal(0));
        Wire(r2->GetTerminal(1), timer->GetTerminal(C555::kThreshold));
        Wire(timer->GetTerminal(C555::kThreshold), timer->GetTerminal(C555::kTrigger));
        Wire(timer->GetTerminal(C555::kThreshold), c->GetTerminal(0));
        Wire(c->GetTerminal(1), minus);

        // An LED lit from a terminal through a resistor, to the negative pole.
        auto lamp = [&](CTerminal* from, double ohms, CTerminal* to) {
            CComponent* r = Add("CResistor", next(), 100);
            CComponent* led = Add("CLED", next(), 100);
            Label(r, ohms);
            Wire(from, r->GetTerminal(0));
            Wire(r->GetTerminal(1), led->GetTerminal(0));
            Wire(led->GetTerminal(1), to);
        };
        lamp(out, 470.0, minus);

        CComponent* rb = Add("CResistor", next(), 100);
        CComponent* q = Add("CNPN", next(), 100);
        Label(rb, 10000.0);
        // The first board feeds the base from the gate's inputs (below).
        if (index != 0) Wire(out, rb->GetTerminal(0));
        Wire(rb->GetTerminal(1), q->GetTerminal(1));
        Wire(q->GetTerminal(2), minus);
        lamp(plus, 470.0, q->GetTerminal(0));

        // The gate wired as an inverter: both inputs on one node, which the
        // boards' dividers below hold at half the timer's output.
        CComponent* gate = Add("CNAND", next(), 100);
        CTerminal* inputs = gate->GetTerminal(0);
        Wire(inputs, gate->GetTerminal(1));
        lamp(gate->GetTerminal(2), 470.0, minus);

        lamp(plus, 1000.0, minus);

        if (index == 0) {
            // The loudspeaker through 100 Ohm from the 555's output (wired
            // straight on, its 8 Ohm would burn out the chip's output), and
            // 10 kOhm from the output to the gate's inputs and on through
            // the base resistor: the inputs sit half way between the output
            // and the base's 0.7 V.
            CComponent* series = Add("CResistor", next(), 100);
            CComponent* speaker = Add("CLoudSpeaker", next(), 100);
            CComponent* feed = Add("CResistor", next(), 100);
            Label(series, 100.0);
            Label(feed, 10000.0);
            Wire(out, series->GetTerminal(0));
            Wire(series->GetTerminal(1), speaker->GetTerminal(0));
            Wire(speaker->GetTerminal(1), minus);
            Wire(out, feed->GetTerminal(0));
            Wire(feed->GetTerminal(1), inputs);
            Wire(inputs, rb->GetTerminal(0));
            return;
        }
        // Two 10 kOhm across the timer's output, their middle on the gate's
        // inputs.
        CComponent* top = Add("CResistor", next(), 100);
        CComponent* bottom = Add("CResistor", next(), 100);
        Label(top, 10000.0);
        Label(bottom, 10000.0);
        Wire(out, top->GetTerminal(0));
        Wire(top->GetTerminal(1), bottom->GetTerminal(0));
        Wire(bottom->GetTerminal(1), minus);
        Wire(top->GetTerminal(1), inputs);
        CComponent* load = Add("CResistor", next(), 100);
        Label(load, 1000.0);
        Wire(out, load->GetTerminal(0));
        Wire(load->GetTerminal(1), minus);
    }

    int Parts() const { return m_nParts; }

private:
    CCircuit& m_d;
    int m_nLanes = 0;
    int m_nParts = 0;
};
