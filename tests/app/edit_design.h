// The edit checker's view of a design: the operations and commands it
// drives, the bytes it reads them from, the parts in tree order and the
// joints as drawn against the joints in the model.
#pragma once

#include "app/canvas/tesk_view.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/document/tesk_item.h"
#include "app/frame/control_toolbar.h"
#include "app/frame/main_frame.h"
#include "flowchart/flow_programmer.h"
#include "flowchart/flow_start.h"
#include "flowchart/flow_substart.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/parts/catalogue.h"
#include "model/parts/parttree.h"
#include "model/text/value.h"
#include "mechanics/mech_term.h"
#include "platform/messagebox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace editcheck {

// Commands on the application's route.
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;
constexpr int kCopy = 36007;
constexpr int kPaste = 36006;
constexpr int kAnimation = 35011;
constexpr int kPause = 36009;
// The property toolbar's orientation buttons: 36043 + code.
constexpr int kFirstTurn = 36043;
// Passes run by the comparison after the reset of both designs.
constexpr int kComparePasses = 6;

// The operations a byte selects (its value modulo the count).
enum Op : int {
    kOpAdd, kOpWire, kOpMove, kOpTurn, kOpDelete, kOpUndo, kOpRedo, kOpCopyPaste,
    kOpProperty, kOpOperate, kOpPasses, kOpAnimation, kOpClickEmpty, kOpCount
};

// Catalogue classes the driver does not add, and why.
inline bool Excluded(const CRuntimeClass* rc)
{
    static const char* const kOut[] = {
        // Ask for a file in a modal dialog as they are added.
        "CPicture", "CFlashViewer",
        // A probe needs a part under its tip and rides the mouse until it
        // has one; graphs and sound are not part of what is compared.
        "CProbe", "CLoudSpeaker",
    };
    for (const char* o : kOut)
        if (PartCatalogue::IsKindOfByName(o, rc)) return true;
    return false;
}

// A byte source that gives 0 once the bytes run out.
class CBytes {
public:
    CBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    int Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    // -range .. range
    int Signed(int range) { return Next() % (2 * range + 1) - range; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

inline std::vector<CPart*> TopLevel(CCircuit* d)
{
    std::vector<CPart*> out;
    for (int g : {GROUP_COMPONENTS, GROUP_OTHERS, GROUP_WIRES})
        for (CPart* p = d->GetGroup(g) ? d->GetGroup(g)->GetFirstChild() : nullptr; p; p = p->GetNextSibling())
            out.push_back(p);
    return out;
}

inline std::vector<CComponent*> Components(CCircuit* d)
{
    std::vector<CComponent*> out;
    for (CPart* p : TopLevel(d))
        if (auto* c = dynamic_cast<CComponent*>(p)) out.push_back(c);
    return out;
}

// Every part of the design in tree order, children after their parent.
inline void Walk(CPart* p, std::vector<CPart*>& out)
{
    for (; p; p = p->GetNextSibling()) {
        out.push_back(p);
        Walk(p->GetFirstChild(), out);
    }
}

inline std::vector<CPart*> AllParts(CCircuit* d)
{
    std::vector<CPart*> out;
    Walk(d->GetFirstChild(), out);
    return out;
}

template <class T>
std::vector<T*> AllOf(CCircuit* d)
{
    std::vector<T*> out;
    for (CPart* p : AllParts(d))
        if (auto* t = dynamic_cast<T*>(p)) out.push_back(t);
    return out;
}

inline std::string Where(CPart* p)
{
    const CRect r = p->GetRect();
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s at (%ld, %ld, %ld, %ld)", p->GetRuntimeClass()->m_lpszClassName,
                  static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                  static_cast<long>(r.bottom));
    return buf;
}

// Joints as drawn against joints in the model: a wire end (a terminal's
// outer end among them) that stands on another's end must be linked to it,
// and a link must join ends that stand together or a wire's end on the
// other wire.  Returns the first disagreement, or "".
inline std::string CheckJoints(CCircuit* d)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    auto ends = [](CWire* w) {
        if (auto* t = dynamic_cast<CTerminal*>(w)) return std::vector<CPoint>{t->GetOuterEnd()};
        return std::vector<CPoint>{w->GetEndA(), w->GetEndB()};
    };
    auto onWire = [](CWire* w, CPoint p) {
        const CPoint a = w->GetEndA(), b = w->GetEndB();
        if (a.y == b.y && p.y == a.y) return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
        if (a.x == b.x && p.x == a.x) return p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
        return p == a || p == b;
    };
    auto linked = [](CWire* a, CWire* b) { return a->IsLinkedTo(b) || b->IsLinkedTo(a); };
    for (CWire* a : all) {
        for (CWire* b : all) {
            // Two pins standing on each other are no wire end: a drop joins
            // them only through a wire.
            if (a == b || (dynamic_cast<CTerminal*>(a) && dynamic_cast<CTerminal*>(b))) continue;
            bool together = false;
            for (CPoint pa : ends(a))
                for (CPoint pb : ends(b)) together = together || pa == pb;
            // Drawn joined: two ends on one point.  A plain wire's end that
            // stands on another wire's length is joined as a tee only when
            // the model says so (it is drawn with a dot), so it is checked
            // one way: a link must have the end on the other.
            if (together && !linked(a, b) && !dynamic_cast<CTerminal*>(a) && !dynamic_cast<CTerminal*>(b)) {
                // Two plain wires meeting end to end are one joint only
                // through a third part at that point (a chain is linked
                // pairwise); look for a path of links at that point.
                bool viaOther = false;
                for (CWire* c : all)
                    if (c != a && c != b && linked(a, c) && linked(b, c)) viaOther = true;
                if (!viaOther) return "ends drawn together but not joined: " + Where(a) + " and " + Where(b);
            }
            if (together && (dynamic_cast<CTerminal*>(a) || dynamic_cast<CTerminal*>(b)) && !linked(a, b)) {
                // A terminal's end on a wire's end: joined directly or through
                // the wires already joined there.
                bool viaOther = false;
                for (CWire* c : all)
                    if (c != a && c != b && linked(a, c) && linked(b, c)) viaOther = true;
                if (!viaOther) return "a pin drawn on a wire end but not joined: " + Where(a) + " and " + Where(b);
            }
            if (linked(a, b)) {
                bool met = together;
                for (CPoint pa : ends(a)) met = met || onWire(b, pa);
                for (CPoint pb : ends(b)) met = met || onWire(a, pb);
                if (!met) return "joined in the model but drawn apart: " + Where(a) + " and " + Where(b);
            }
        }
    }
    return "";
}

// Whether a straight wire runs through a body (a rectangle already grown by
// a pixel each way) or along its edges.
inline bool RunsThrough(const CWire* w, const CRect& body)
{
    const CPoint a = w->GetEndA(), b = w->GetEndB();
    const bool across = a.y == b.y && a.y > body.top && a.y < body.bottom && std::max(a.x, b.x) > body.left &&
                        std::min(a.x, b.x) < body.right;
    const bool down = a.x == b.x && a.x > body.left && a.x < body.right && std::max(a.y, b.y) > body.top &&
                      std::min(a.y, b.y) < body.bottom;
    return across || down;
}

// "(x0,y0)-(x1,y1)" of the first plain wire of the design (the pins' stubs
// are terminals, not plain wires) that runs through r or along its edges,
// where it is drawn on the part; "" when none does.
inline std::string WireThrough(CCircuit* design, CRect r)
{
    r.NormalizeRect();
    r.InflateRect(1, 1);
    std::vector<CWire*> all;
    design->CollectConnections(all);
    for (CWire* w : all) {
        if (dynamic_cast<CTerminal*>(w) || !RunsThrough(w, r)) continue;
        const CPoint a = w->GetEndA(), b = w->GetEndB();
        return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
               std::to_string(b.y) + ")";
    }
    return "";
}

// A flowchart's links among its parts: a start's current element, each
// element's flowchart and subroutine, a subroutine start's current element,
// members and waiting starts.  Each must be a part that stands in the
// design (or in the floating design, which carries parts of it), or none:
// a link left to a deleted part is used by the next stop or press (a stop
// deleted while lit was reset through its freed memory by its start).
// Only the pointers' values are compared, nothing is read through them.
// The first link that is not, or "".
inline std::string DeadFlowLink(CCircuit* d, CCircuit* floating)
{
    std::unordered_set<const CPart*> live;
    for (CCircuit* design : {d, floating})
        if (design)
            for (CPart* p : AllParts(design)) live.insert(p);
    auto dead = [&live](const CPart* p) { return p && !live.count(p); };
    for (CPart* p : AllParts(d)) {
        auto* f = dynamic_cast<CFlowObject*>(p);
        if (!f) continue;
        if (dead(f->m_pFlowStart)) return Where(f) + " keeps a flowchart start that is gone";
        if (dead(f->m_pSubStart)) return Where(f) + " keeps a subroutine start that is gone";
        if (auto* s = dynamic_cast<CFlowStart*>(f); s && dead(s->GetCurrentElement()))
            return Where(f) + " keeps a current element that is gone";
        if (auto* s = dynamic_cast<CFlowSubStart*>(f)) {
            if (dead(s->m_pCurrent)) return Where(f) + " keeps a current element that is gone";
            for (const CFlowSubStart::Member& m : s->m_members)
                if (dead(m.element)) return Where(f) + " keeps a member that is gone";
            for (const CFlowObject* q : s->m_queue)
                if (dead(q)) return Where(f) + " keeps a waiting start that is gone";
        }
    }
    return "";
}

} // namespace editcheck
