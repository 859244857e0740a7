// The differential edit checker: a sequence of edits made the way the mouse
// and the toolbars make them (the canvas controller through the real view,
// the property toolbar's rules, the application's command route), with
// simulation passes in between, must leave a design that runs as its own
// reload runs.  After the sequence the design is saved and read into a
// second design, and the two must agree on:
//   - the partition of the terminals into nodes (tree order is kept by a
//     save, so the n-th terminal of one is the n-th of the other);
//   - the node values and the parts' shown states (state words, value
//     labels) after a reset of both and the same number of passes;
//   - joints: every wire or terminal end that stands on another's end is
//     joined to it in the model, and every joined pair stands together;
//   - the junction dots drawn;
//   - the bytes: the live design saved as the sequence left it, and again
//     after the compared passes, and the reload saved, each reopened and
//     saved again, give the same bytes.
// Each move and turn is also checked against what the pupil meant
// (CIntentCheck): it keeps the nets, but where a pin is dropped.  Whatever a
// reload says, a pause never shortens the recording
// (CEditDriver::RecordingFault).
// The operations come from bytes (a seeded generator in the test suite, the
// input itself under libFuzzer), so a failing sequence is a file.
#pragma once

#include "app/canvas/tesk_view.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/document/tesk_item.h"
#include "app/frame/control_toolbar.h"
#include "app/frame/main_frame.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/components/wire_follow.h"
#include "model/parts/catalogue.h"
#include "model/parts/parttree.h"
#include "model/text/value.h"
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

// The nets as the links make them: every top-level component's terminal,
// in tree order, with the index (in that order) of the first terminal of
// its net.  Two terminals share a net when a path of links joins them.
struct CNets {
    std::vector<CTerminal*> pins;
    std::vector<int> net;
    // The net of every wire and terminal (-1: a net without a terminal).
    std::map<const CWire*, int> ofWire;
    int NetOf(const CTerminal* t) const
    {
        const auto it = std::find(pins.begin(), pins.end(), t);
        return it == pins.end() ? -1 : net[static_cast<size_t>(it - pins.begin())];
    }
};

inline CNets NetsOf(CCircuit* d)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    std::map<const CWire*, const CWire*> up;
    auto find = [&](const CWire* w) {
        if (!up.count(w)) up[w] = w;
        while (up[w] != w) w = up[w] = up[up[w]];
        return w;
    };
    // A link joins whichever way it points (a tee's end names the wire it
    // stands on, not the other way round).
    for (CWire* w : all)
        for (int end = 0; end < 2; ++end)
            if (CWire* o = w->GetLink(end)) up[find(w)] = find(o);
    CNets out;
    std::map<const CWire*, int> first;
    for (CComponent* c : Components(d))
        for (int i = 0; i < c->GetTerminalCount(); ++i) {
            CTerminal* t = c->GetTerminal(i);
            if (!t) continue;
            out.pins.push_back(t);
            out.net.push_back(first.emplace(find(t), static_cast<int>(out.net.size())).first->second);
        }
    for (CWire* w : all) {
        const auto it = first.find(find(w));
        out.ofWire[w] = it == first.end() ? -1 : it->second;
    }
    return out;
}

// A drag of a part along its own wiring: straight across or straight up or
// down, a pin coming to stand on a wire of one of the part's nets (a net
// that reaches another part) that runs the way the part moved, and no pin
// on anything else.  The pupil slid the part along its wire, so every pin
// keeps its net, terminal for terminal: none is left unjoined, no message
// is shown, and no wire of the part's nets runs through or along its body
// (unless one did before the drag).  Nor along or through another part's
// body, when none of them did before: the wiring slid along its own lines
// would not, and a run laid round the part keeps out of the bodies where
// it can (only a wire that meets a body at one of the moved pins' ends,
// where any wire to that pin meets it, is let pass).  A turn, a diagonal
// drag, or a pin dropped onto another net is not such a drag.
class COwnWiringCheck {
public:
    COwnWiringCheck(CCircuit* d, CComponent* moved)
        : m_part(moved), m_rect(moved->GetRect()), m_orientation(moved->m_nOrientation)
    {
        m_box.prev = SetMessageBoxService(&m_box);
        const CNets nets = NetsOf(d);
        for (int i = 0; i < moved->GetTerminalCount(); ++i)
            if (CTerminal* t = moved->GetTerminal(i)) {
                m_pins.push_back(t);
                m_joined.push_back(t->IsJoined());
                m_mates.push_back(Mates(nets, t));
            }
        // Which nets are the part's and reach another part.
        std::vector<int> own;
        for (size_t i = 0; i < nets.pins.size(); ++i) {
            if (IsPin(nets.pins[i])) continue;
            for (CTerminal* t : m_pins)
                if (nets.NetOf(t) == nets.net[i]) own.push_back(nets.net[i]);
        }
        std::vector<CWire*> all;
        d->CollectConnections(all);
        for (CWire* w : all) {
            auto* t = dynamic_cast<CTerminal*>(w);
            if (t && IsPin(t)) continue;
            const int net = nets.ofWire.at(w);
            const bool ours = net >= 0 && std::find(own.begin(), own.end(), net) != own.end();
            if (t)
                m_others.push_back({t->GetOuterEnd(), t->GetOuterEnd()});
            else
                (ours ? m_own : m_others).push_back({w->GetEndA(), w->GetEndB()});
        }
        m_throughBefore = !WireOfPinsThrough(d, nets, PartBody(moved)).empty();
        m_othersBefore = !WireOfPinsOnOthers(d, nets).empty();
    }
    ~COwnWiringCheck() { SetMessageBoxService(m_box.prev); }
    COwnWiringCheck(const COwnWiringCheck&) = delete;
    COwnWiringCheck& operator=(const COwnWiringCheck&) = delete;

    // "" or how the drag went against the pupil's intent.
    std::string Check(CCircuit* d) const
    {
        const CNets after = NetsOf(d);
        for (CTerminal* t : m_pins)
            if (after.NetOf(t) < 0) return "";
        const CRect now = m_part->GetRect();
        const int dx = now.left - m_rect.left, dy = now.top - m_rect.top;
        if (m_part->m_nOrientation != m_orientation || now.Width() != m_rect.Width() ||
            now.Height() != m_rect.Height() || (dx != 0) == (dy != 0))
            return "";
        bool along = false;
        for (CTerminal* t : m_pins) {
            const CPoint p = t->GetOuterEnd();
            for (const Piece& s : m_others)
                if (OnPiece(s, p)) return "";
            for (const Piece& s : m_own)
                if (OnPiece(s, p) && (dx != 0 ? s.a.y == s.b.y : s.a.x == s.b.x)) along = true;
        }
        if (!along) return "";
        const std::string name = Where(m_part);
        if (m_box.count) return "a message shown after " + name + " was dragged along its own wiring";
        for (size_t i = 0; i < m_pins.size(); ++i) {
            if (m_joined[i] && !m_pins[i]->IsJoined())
                return "a pin of " + name + " left unjoined after a drag along its own wiring";
            if (Mates(after, m_pins[i]) != m_mates[i])
                return "a pin of " + name + " changed nets in a drag along its own wiring";
        }
        if (!m_throughBefore) {
            const std::string through = WireOfPinsThrough(d, after, PartBody(m_part));
            if (!through.empty()) return "a wire " + through + " through " + name + " after a drag along its own wiring";
        }
        if (!m_othersBefore) {
            const std::string on = WireOfPinsOnOthers(d, after);
            if (!on.empty()) return "a wire " + on + " after a drag of " + name + " along its own wiring";
        }
        return "";
    }

private:
    struct Piece {
        CPoint a, b;
    };
    // Counts the messages shown while it is installed and passes each on
    // to the service it replaced (the silent default answers OK).
    struct CCountingBox : IMessageBox {
        int Show(const CString& text, unsigned type) override
        {
            ++count;
            return prev ? prev->Show(text, type) : IDOK;
        }
        IMessageBox* prev = nullptr;
        int count = 0;
    };
    bool IsPin(const CTerminal* t) const { return std::find(m_pins.begin(), m_pins.end(), t) != m_pins.end(); }
    // The other terminals on a terminal's net.
    static std::vector<const CTerminal*> Mates(const CNets& nets, const CTerminal* t)
    {
        std::vector<const CTerminal*> out;
        const int net = nets.NetOf(t);
        for (size_t i = 0; i < nets.pins.size(); ++i)
            if (nets.pins[i] != t && nets.net[i] == net) out.push_back(nets.pins[i]);
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool OnPiece(const Piece& s, CPoint p)
    {
        if (p == s.a || p == s.b) return true;
        if (s.a.y == s.b.y && p.y == s.a.y) return p.x >= std::min(s.a.x, s.b.x) && p.x <= std::max(s.a.x, s.b.x);
        if (s.a.x == s.b.x && p.x == s.a.x) return p.y >= std::min(s.a.y, s.b.y) && p.y <= std::max(s.a.y, s.b.y);
        return false;
    }
    // A plain wire of a net of the part's pins that runs through its body
    // (PartBody: its pins' stubs left out) or along the body's edges (""
    // when none does).
    std::string WireOfPinsThrough(CCircuit* d, const CNets& nets, CRect body) const
    {
        body.NormalizeRect();
        body.InflateRect(1, 1);
        std::vector<int> ours;
        for (CTerminal* t : m_pins) ours.push_back(nets.NetOf(t));
        std::vector<CWire*> all;
        d->CollectConnections(all);
        for (CWire* w : all) {
            if (dynamic_cast<CTerminal*>(w) || std::find(ours.begin(), ours.end(), nets.ofWire.at(w)) == ours.end())
                continue;
            const CPoint a = w->GetEndA(), b = w->GetEndB();
            const bool across = a.y == b.y && a.y > body.top && a.y < body.bottom && std::max(a.x, b.x) > body.left &&
                                std::min(a.x, b.x) < body.right;
            const bool down = a.x == b.x && a.x > body.left && a.x < body.right && std::max(a.y, b.y) > body.top &&
                              std::min(a.y, b.y) < body.bottom;
            if (across || down) return Where(w);
        }
        return "";
    }

    // A plain wire of a net of the part's pins that meets the body
    // (PartBody, edges included) of another component, other than only at
    // one of the part's pins' ends ("" when none does).
    std::string WireOfPinsOnOthers(CCircuit* d, const CNets& nets) const
    {
        std::vector<int> ours;
        for (CTerminal* t : m_pins) ours.push_back(nets.NetOf(t));
        std::vector<CWire*> all;
        d->CollectConnections(all);
        for (CComponent* c : Components(d)) {
            if (c == m_part) continue;
            const CRect body = PartBody(c);
            if (body.IsRectEmpty()) continue;
            for (CWire* w : all) {
                if (dynamic_cast<CTerminal*>(w) || std::find(ours.begin(), ours.end(), nets.ofWire.at(w)) == ours.end())
                    continue;
                const CPoint a = w->GetEndA(), b = w->GetEndB();
                const bool horizontal = a.y == b.y;
                if (!horizontal && a.x != b.x) continue;
                const int across = horizontal ? a.y : a.x;
                if (horizontal ? across < body.top || across > body.bottom : across < body.left || across > body.right)
                    continue;
                const int from = std::max(horizontal ? std::min(a.x, b.x) : std::min(a.y, b.y),
                                          horizontal ? int(body.left) : int(body.top));
                const int to = std::min(horizontal ? std::max(a.x, b.x) : std::max(a.y, b.y),
                                        horizontal ? int(body.right) : int(body.bottom));
                if (from > to) continue;
                const CPoint only = horizontal ? CPoint(from, across) : CPoint(across, from);
                bool atPin = false;
                for (CTerminal* t : m_pins) atPin = atPin || t->GetOuterEnd() == only;
                if (from < to || !atPin) return Where(w) + " on " + Where(c);
            }
        }
        return "";
    }

    CComponent* m_part;
    CRect m_rect;
    int m_orientation;
    CCountingBox m_box;
    std::vector<CTerminal*> m_pins;
    std::vector<bool> m_joined;
    std::vector<std::vector<const CTerminal*>> m_mates;
    std::vector<Piece> m_own, m_others;
    bool m_throughBefore = false;
    bool m_othersBefore = false;
};

// What a move or a turn of one component may do to the nets.  Before it,
// the nets of the terminals are taken, and for every point where a wire
// ends, a wire runs straight through or another part's pin ends, the nets
// standing there.  After it:
//   - two pins of the moved part that were on different nets still are;
//   - two other terminals that shared a net still do (nothing is split);
//   - two other terminals that were apart are together only where a pin of
//     the moved part now stands on a point that held one of their nets (a
//     pin dropped onto a pin or a wire), the pin's own net with it.
class CIntentCheck {
public:
    CIntentCheck(CCircuit* d, CComponent* moved) : m_name(Where(moved)), m_before(NetsOf(d)), m_ownWiring(d, moved)
    {
        for (int i = 0; i < moved->GetTerminalCount(); ++i)
            if (CTerminal* t = moved->GetTerminal(i)) m_movedPins.push_back(t);
        std::vector<CWire*> all;
        d->CollectConnections(all);
        for (CWire* w : all) {
            auto* t = dynamic_cast<CTerminal*>(w);
            if (t && IsMovedPin(t)) continue;
            const int net = m_before.ofWire[w];
            if (net < 0) continue;
            if (t) {
                m_standing.push_back({t->GetOuterEnd(), t->GetOuterEnd(), net});
            } else {
                m_standing.push_back({w->GetEndA(), w->GetEndB(), net});
            }
        }
    }

    // "" or what went against the pupil's intent.
    std::string Check(CCircuit* d) const
    {
        if (std::string why = m_ownWiring.Check(d); !why.empty()) return why;
        const CNets after = NetsOf(d);
        // A part moved with others is copied into the design: its pins are
        // new, and what went where is not this check's to say.
        for (CTerminal* t : m_movedPins)
            if (after.NetOf(t) < 0) return "";
        // The nets before, merged where a moved pin now stands on them.
        std::map<int, int> up;
        auto find = [&](int n) {
            if (!up.count(n)) up[n] = n;
            while (up[n] != n) n = up[n] = up[up[n]];
            return n;
        };
        for (size_t i = 0; i < m_before.pins.size(); ++i) {
            CTerminal* t = m_before.pins[i];
            if (!IsMovedPin(t)) continue;
            const CPoint p = t->GetOuterEnd();
            for (const Standing& s : m_standing)
                if (OnPiece(s.a, s.b, p)) up[find(m_before.net[i])] = find(s.net);
        }
        for (size_t i = 0; i < m_before.pins.size(); ++i)
            for (size_t j = i + 1; j < m_before.pins.size(); ++j) {
                CTerminal* a = m_before.pins[i];
                CTerminal* b = m_before.pins[j];
                const int na = after.NetOf(a), nb = after.NetOf(b);
                if (na < 0 || nb < 0) continue;
                const bool wereTogether = m_before.net[i] == m_before.net[j];
                const bool together = na == nb;
                const bool movedA = IsMovedPin(a), movedB = IsMovedPin(b);
                if (movedA && movedB) {
                    if (together && !wereTogether) return "two pins of " + m_name + " joined";
                    continue;
                }
                if (movedA || movedB) continue;
                if (wereTogether && !together) return "a net split: " + Where(a) + " and " + Where(b) + " parted";
                if (!wereTogether && together && find(m_before.net[i]) != find(m_before.net[j]))
                    return "nets merged where no pin was dropped: " + Where(a) + " and " + Where(b);
            }
        return "";
    }

private:
    struct Standing {
        CPoint a, b;
        int net;
    };
    bool IsMovedPin(const CTerminal* t) const
    {
        return std::find(m_movedPins.begin(), m_movedPins.end(), t) != m_movedPins.end();
    }
    static bool OnPiece(CPoint a, CPoint b, CPoint p)
    {
        if (p == a || p == b) return true;
        if (a.y == b.y && p.y == a.y) return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
        if (a.x == b.x && p.x == a.x) return p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
        return false;
    }

    std::string m_name;
    std::vector<CTerminal*> m_movedPins;
    CNets m_before;
    std::vector<Standing> m_standing;
    COwnWiringCheck m_ownWiring;
};

// The design read back from its own saved bytes, after-load fix-ups done.
inline std::unique_ptr<CCircuit> Reload(CCircuit* live, std::vector<uint8_t>* bytesOut = nullptr)
{
    const std::vector<uint8_t> bytes = CTeskItem::WriteDesign(live, true);
    if (bytesOut) *bytesOut = bytes;
    CTeskItem::ReadResult r = CTeskItem::ReadResult::kOk;
    std::unique_ptr<CCircuit> copy = CTeskItem::ReadDesign(bytes, true, &r);
    if (copy) copy->AfterLoad(copy.get(), 0, copy->m_wVersionWord);
    return copy;
}

inline std::string Num(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// The terminals' partition into nodes: the same in both.
inline std::string CompareNodes(CCircuit* live, CCircuit* copy)
{
    const std::vector<CTerminal*> a = AllOf<CTerminal>(live), b = AllOf<CTerminal>(copy);
    if (a.size() != b.size())
        return "terminal count " + std::to_string(a.size()) + " live, " + std::to_string(b.size()) + " reloaded";
    std::map<int, int> ab, ba;
    for (size_t i = 0; i < a.size(); ++i) {
        const int na = a[i]->GetNode(), nb = b[i]->GetNode();
        auto [ia, newA] = ab.emplace(na, nb);
        auto [ib, newB] = ba.emplace(nb, na);
        if (ia->second != nb || ib->second != na)
            return "terminal " + std::to_string(i) + " of " + Where(a[i]) + " is on node " + std::to_string(na) +
                   " live and " + std::to_string(nb) + " reloaded, which do not pair";
    }
    return "";
}

// One whole pass.  A live design's pass gives way to input, or to the end
// of its time budget (a slow build runs out of it), before reading its
// solution back, and the running program redoes it; a sequence must not
// depend on the machine's speed, so an interrupted pass is redone here too.
inline void RunPass(CCircuit* d)
{
    for (int tries = 0; tries < 64; ++tries) {
        d->RunSolverPass();
        if (!d->WasLastPassInterrupted()) return;
    }
}

// Node values and shown states after a reset of both and the same passes.
inline std::string CompareRuns(CCircuit* live, CCircuit* copy, int passes)
{
    for (CCircuit* d : {live, copy}) {
        d->OnSimulationStopped();
        d->ResetRun(0);
        d->SetResolveCap(6);
    }
    std::string nodes = CompareNodes(live, copy);
    if (!nodes.empty()) return "after a reset: " + nodes;
    // Without a reference part no net is node 0 and the network floats: its
    // voltages are whatever the elimination order makes of a singular
    // system (a lone current source reads 0 V one way, 4e10 V the other),
    // so only the states are compared.
    const bool grounded = live->GetReferencePart() && copy->GetReferencePart();
    for (int pass = 1; pass <= passes; ++pass) {
        RunPass(live);
        RunPass(copy);
        const std::vector<CTerminal*> a = AllOf<CTerminal>(live), b = AllOf<CTerminal>(copy);
        for (size_t i = 0; grounded && i < a.size(); ++i) {
            const double va = a[i]->GetVoltage(), vb = b[i]->GetVoltage();
            if (!(std::fabs(va - vb) <= 1e-6 + 1e-6 * std::max(std::fabs(va), std::fabs(vb))) &&
                !(std::isnan(va) && std::isnan(vb)))
                return "pass " + std::to_string(pass) + ": terminal " + std::to_string(i) + " of " + Where(a[i]) +
                       " at " + Num(va) + " V live, " + Num(vb) + " V reloaded";
        }
        const std::vector<CComponent*> ca = AllOf<CComponent>(live), cb = AllOf<CComponent>(copy);
        if (ca.size() != cb.size()) return "component count differs";
        for (size_t i = 0; i < ca.size(); ++i) {
            if (ca[i]->m_wStateWord != cb[i]->m_wStateWord)
                return "pass " + std::to_string(pass) + ": " + Where(ca[i]) + " shows state " +
                       std::to_string(ca[i]->m_wStateWord) + " live, " + std::to_string(cb[i]->m_wStateWord) +
                       " reloaded";
            if (ca[i]->IsBroken() != cb[i]->IsBroken()) return Where(ca[i]) + " broken in one design only";
        }
        const std::vector<CValue*> la = AllOf<CValue>(live), lb = AllOf<CValue>(copy);
        if (la.size() != lb.size()) return "value label count differs";
        for (size_t i = 0; i < la.size(); ++i) {
            const double va = la[i]->GetValue(), vb = lb[i]->GetValue();
            if (!(std::fabs(va - vb) <= 1e-9 * std::max(1.0, std::fabs(va))) && !(std::isnan(va) && std::isnan(vb)))
                return "pass " + std::to_string(pass) + ": " + Where(la[i]) + " reads " + Num(va) + " live, " +
                       Num(vb) + " reloaded";
        }
    }
    return "";
}

// "" when two saves of a design are the same bytes, else where they part.
inline std::string SameBytes(const std::vector<uint8_t>& one, const std::vector<uint8_t>& two)
{
    if (one == two) return "";
    size_t at = 0;
    while (at < one.size() && at < two.size() && one[at] == two[at]) ++at;
    return "saved again after a reopen, the bytes differ from byte " + std::to_string(at) + " (" +
           std::to_string(one.size()) + " bytes, then " + std::to_string(two.size()) + ")";
}

// A design built live, saved as it stands (after a run too), reopened and
// saved again: the same bytes.  A file keeps no word of a run that a
// reopened design would start without.
inline std::string CheckSavedBytes(CCircuit* live)
{
    std::vector<uint8_t> saved;
    std::unique_ptr<CCircuit> copy = Reload(live, &saved);
    if (!copy) return "the saved design does not read";
    return SameBytes(saved, CTeskItem::WriteDesign(copy.get(), true));
}

// The points where junction dots are drawn, sorted.
inline std::vector<std::pair<int, int>> DotPoints(CCircuit* d)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    std::vector<std::pair<int, int>> dots;
    for (CWire* w : all)
        if (w->m_bJoin) dots.emplace_back(w->m_ptJoin.x + 3, w->m_ptJoin.y + 3);
    std::sort(dots.begin(), dots.end());
    dots.erase(std::unique(dots.begin(), dots.end()), dots.end());
    return dots;
}

// The whole comparison of a live design with its reload.
inline std::string CheckDesign(CCircuit* live)
{
    std::string joints = CheckJoints(live);
    if (!joints.empty()) return "live: " + joints;
    std::vector<uint8_t> liveBytes;
    std::unique_ptr<CCircuit> copy = Reload(live, &liveBytes);
    if (!copy) return "the saved design does not read";
    // Saved live, as the sequence left it (its passes run), then reopened
    // and saved: the same bytes.
    std::string bytes = SameBytes(liveBytes, CTeskItem::WriteDesign(copy.get(), true));
    if (!bytes.empty()) return "live: " + bytes;
    joints = CheckJoints(copy.get());
    if (!joints.empty()) return "reloaded: " + joints;
    const auto liveDots = DotPoints(live), copyDots = DotPoints(copy.get());
    if (liveDots != copyDots)
        return "junction dots: " + std::to_string(liveDots.size()) + " drawn live, " +
               std::to_string(copyDots.size()) + " reloaded";
    // Reopened and saved, then reopened and saved again: the same bytes.
    std::vector<uint8_t> first;
    std::unique_ptr<CCircuit> again = Reload(copy.get(), &first);
    if (!again) return "the design saved from its reload does not read";
    bytes = SameBytes(first, CTeskItem::WriteDesign(again.get(), true));
    if (!bytes.empty()) return "reloaded: " + bytes;
    copy->ResetRun(0);
    // The live design's own numbering, as its last reset left it.
    std::string nodes = CompareNodes(live, copy.get());
    if (!nodes.empty()) return nodes;
    const std::string runs = CompareRuns(live, copy.get(), kComparePasses);
    if (!runs.empty()) return runs;
    // Saved live in the middle of a run (meters ranged, lamps lit), then
    // reopened and saved: the same bytes.
    bytes = CheckSavedBytes(live);
    return bytes.empty() ? "" : "live, after a run: " + bytes;
}

// Applies operations to the active design of a running application, as the
// mouse and the toolbars do.
class CEditDriver {
public:
    explicit CEditDriver(CTeskApp& app) : m_app(app)
    {
        // A sequence pastes only what it copied itself.
        QGuiApplication::clipboard()->clear();
        const PartCatalogue& cat = PartCatalogue::Get();
        for (int i = 0; i < cat.GetCount(); ++i) {
            const PartCatalogueEntry& row = cat.GetRow(i);
            if (!row.className) continue;
            if (cat.GetRowStatus(i) != PartCatalogue::rowReady) continue;
            m_rows.push_back(i);
        }
    }

    CTeskView* View() const { return m_app.GetActiveView(); }
    CCircuit* Design() const { return View() ? View()->GetDesign() : nullptr; }
    long Operations() const { return m_ops; }
    const std::vector<int>& Rows() const { return m_rows; }
    // A text of the operations applied so far (for a failing sequence).
    const std::string& Log() const { return m_log; }
    // The first move or turn that went against what the pupil meant ("":
    // none), with the operation that did it.
    const std::string& Intent() const { return m_intent; }

    // Applies the operations the bytes give; returns how many.
    int Apply(const uint8_t* data, size_t size)
    {
        CBytes in(data, size);
        int n = 0;
        while (!in.Done() && Design()) {
            ApplyOne(in);
            ++n;
            ++m_ops;
        }
        Settle();
        return n;
    }

    // Ends whatever the mouse left going (a carried part, a route).
    void Settle()
    {
        if (!View()) return;
        CCanvasController& c = View()->Controller();
        // A click on the free corner of the visible canvas drops it.
        if (c.GetFloating() || c.IsRouting()) {
            ClickClient(QPoint(Port()->width() - 40, Port()->height() - 40));
        }
        if (c.GetFloating()) c.DeselectAll(true, true);
    }

private:
    QWidget* Port() const { return View()->viewport(); }
    QPoint Client(CPoint logical) const
    {
        const CPoint c = View()->Controller().ToClient(logical);
        return QPoint(c.x, c.y);
    }
    // Mouse events are sent straight to the canvas (no event loop runs, so
    // no timer makes passes of its own and a sequence always runs alike).
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QWidget* w = Port();
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    void Drag(CPoint from, CPoint to)
    {
        const QPoint a = Client(from), b = Client(to);
        Send(QEvent::MouseButtonPress, a, Qt::LeftButton);
        Send(QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
        Send(QEvent::MouseMove, b, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, b, Qt::NoButton);
    }
    void ClickClient(QPoint at)
    {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void Click(CPoint at) { ClickClient(Client(at)); }
    void Note(const std::string& s)
    {
        m_last = s;
        m_log += s + "\n";
        // WB_EDIT_TRACE: each operation as it starts (a crash loses the log).
        if (std::getenv("WB_EDIT_TRACE")) std::fprintf(stderr, "op: %s\n", s.c_str());
    }
    CControlBar& Bar() { return m_app.GetMainFrame()->ControlBar()->Model(); }

    template <class T>
    T* Pick(const std::vector<T*>& from, CBytes& in)
    {
        return from.empty() ? nullptr : from[static_cast<size_t>(in.Next()) % from.size()];
    }

    // Up to four grid steps each way, x from the first byte and y from the
    // second.  (Read in two statements: the order in which a call's
    // arguments are worked out is the compiler's choice, and a sequence
    // found by the clang fuzz build must do the same in the gcc tests.)
    static CPoint Step(CBytes& in, int grid)
    {
        const int dx = in.Signed(4) * grid;
        const int dy = in.Signed(4) * grid;
        return CPoint(dx, dy);
    }

    void ApplyOne(CBytes& in)
    {
        CCircuit* d = Design();
        const int op = in.Next() % kOpCount;
        const int grid = std::max(4, d->GetGridStep());
        switch (op) {
        case kOpAdd: {
            if (m_rows.empty() || Components(d).size() >= 12) break;
            const int row = m_rows[static_cast<size_t>(in.Next()) % m_rows.size()];
            // Excluded classes are chosen and skipped (before they are made:
            // a picture asks for its file as it is made), so that a kept
            // sequence chooses the same classes whatever is excluded.
            const PartCatalogueEntry& entry = PartCatalogue::Get().GetRow(row);
            const CRuntimeClass* rc =
                CRuntimeClass::FromName(entry.replacementName ? entry.replacementName : entry.className);
            if (!rc || Excluded(rc)) break;
            int extra = 0;
            CObject* made = PartCatalogue::Get().CreateAt(row, View(), &extra);
            auto* part = dynamic_cast<CPart*>(made);
            if (!part || Excluded(part->GetRuntimeClass())) {
                delete made;
                break;
            }
            Note(std::string("add ") + PartCatalogue::Get().GetRow(row).className);
            View()->Controller().AddPartAtOnce(part, extra);
            break;
        }
        case kOpWire: {
            std::vector<CTerminal*> pins;
            for (CComponent* c : Components(d))
                for (int i = 0; i < c->GetTerminalCount(); ++i) pins.push_back(c->GetTerminal(i));
            CTerminal* a = Pick(pins, in);
            CTerminal* b = Pick(pins, in);
            if (!a || !b) break;
            const CPoint from = a->GetOuterEnd();
            // Now and then to a free point beside the pin instead.
            CPoint to = b->GetOuterEnd();
            if (in.Next() % 4 == 0) to = from + Step(in, grid);
            Note("wire " + Where(a) + " to (" + std::to_string(to.x) + ", " + std::to_string(to.y) + ")");
            Drag(from, to);
            break;
        }
        case kOpMove: {
            CPart* p = Pick(TopLevel(d), in);
            if (!p) break;
            const CPoint at = p->GetRect().CenterPoint();
            const CPoint by = Step(in, grid);
            Note("move " + Where(p) + " by " + std::to_string(by.x) + ", " + std::to_string(by.y));
            if (auto* c = dynamic_cast<CComponent*>(p)) m_check = std::make_unique<CIntentCheck>(d, c);
            Drag(at, at + by);
            break;
        }
        case kOpTurn: {
            CComponent* c = Pick(Components(d), in);
            if (!c) break;
            const int code = in.Next() % 8;
            Click(c->GetRect().CenterPoint());
            if (Bar().Part() != c || Bar().Items().FindById(kFirstTurn + code) < 0) break;
            Note("turn " + Where(c) + " to " + std::to_string(code));
            m_check = std::make_unique<CIntentCheck>(d, c);
            Bar().Command(kFirstTurn + code, CString());
            break;
        }
        case kOpDelete: {
            CPart* p = Pick(TopLevel(d), in);
            if (!p) break;
            Note("delete " + Where(p));
            Click(p->GetRect().CenterPoint());
            View()->Controller().OnDelete();
            break;
        }
        case kOpUndo:
            Note("undo");
            m_app.RouteCommand(kUndo);
            break;
        case kOpRedo:
            Note("redo");
            m_app.RouteCommand(kRedo);
            break;
        case kOpCopyPaste: {
            CPart* p = Pick(TopLevel(d), in);
            if (!p) break;
            Note("copy and paste " + Where(p));
            Click(p->GetRect().CenterPoint());
            m_app.RouteCommand(kCopy);
            m_app.RouteCommand(kPaste);
            break;
        }
        case kOpProperty: {
            CComponent* c = Pick(Components(d), in);
            if (!c) break;
            Click(c->GetRect().CenterPoint());
            if (Bar().Part() != c) break;
            const CControlItemList& items = Bar().Items();
            std::vector<int> ids;
            for (int i = 0; i < items.GetCount(); ++i)
                // Boxes, lists and spinners: the toolbar's buttons open dialogs
                // (modal, with nobody to answer them) or add parts.
                if (items[i].id && !CControlBar::IsRoutedCommand(items[i].id) &&
                    (items[i].type == CI_EDIT || items[i].type == CI_SPIN || items[i].type == CI_DROPLIST))
                    ids.push_back(items[i].id);
            if (ids.empty()) break;
            const int id = ids[static_cast<size_t>(in.Next()) % ids.size()];
            // Turns are their own operation.
            if (id >= kFirstTurn && id < kFirstTurn + 8) break;
            static const char* const kTexts[] = {"1", "4.7", "100", "0.5", "22", "0", "9", "1000", ""};
            const char* text = kTexts[in.Next() % 9];
            Note("property " + std::to_string(id) + " '" + text + "' on " + Where(c));
            Bar().Command(id, CString(text));
            break;
        }
        case kOpOperate: {
            std::vector<CPart*> controls;
            for (CPart* p : AllParts(d))
                if (p->IsControl()) controls.push_back(p);
            CPart* k = Pick(controls, in);
            if (!k) break;
            const CPoint at = k->GetRect().CenterPoint();
            const int dy = in.Signed(12);
            Note("operate " + Where(k) + " by " + std::to_string(dy));
            if (dy == 0)
                Click(at);
            else
                Drag(at, at + CPoint(0, dy));
            break;
        }
        case kOpPasses: {
            const int n = 1 + in.Next() % 8;
            Note("passes " + std::to_string(n));
            if (d->GetOptions() & 0x4)
                for (int i = 0; i < n && !d->HasBlownPart(); ++i) RunPass(d);
            CheckPauseKeepsRecording(d);
            break;
        }
        case kOpAnimation:
            Note("animation");
            m_app.RouteCommand(kAnimation);
            break;
        case kOpClickEmpty:
        default:
            Note("click on the empty canvas");
            Click(CPoint(900 + in.Next(), 700));
            break;
        }
        Settle();
        if (m_check) {
            const std::string why = Design() == d ? m_check->Check(d) : std::string();
            m_check.reset();
            if (!why.empty() && m_intent.empty()) m_intent = "intent: " + why + ", at: " + m_last;
        }
    }

    // A pause (Measure/Pause, twice) and the pause a dialog holds while it
    // is open never shorten the recording.  Takes no bytes, so a kept
    // sequence means what it meant before.
    void CheckPauseKeepsRecording(CCircuit* d)
    {
        const int recorded = d->GetSampleCount();
        auto check = [&](const char* what) {
            if (m_recordingFault.empty() && d->GetSampleCount() < recorded)
                m_recordingFault = std::string(what) + " shortened the recording from " + std::to_string(recorded) +
                                   " to " + std::to_string(d->GetSampleCount()) + " samples";
        };
        m_app.RouteCommand(kPause);
        check("a pause");
        m_app.RouteCommand(kPause);
        check("resuming");
        {
            CSimulationPause dialog(d);
            check("a dialog's pause");
        }
        check("the end of a dialog's pause");
    }

public:
    // The first pause that lost recorded samples, with the operations that
    // led to it; empty when none did.
    const std::string& RecordingFault() const { return m_recordingFault; }

private:
    CTeskApp& m_app;
    std::vector<int> m_rows;
    long m_ops = 0;
    std::string m_log;
    std::unique_ptr<CIntentCheck> m_check;
    std::string m_intent;
    std::string m_last;
    std::string m_recordingFault;
};

// What a sequence left: the first move or turn against the pupil's intent,
// else the comparison of the design with its reload ("" when all holds).
inline std::string CheckSequence(const CEditDriver& driver)
{
    if (!driver.Intent().empty()) return driver.Intent();
    const std::string why = driver.Design() ? CheckDesign(driver.Design()) : std::string("no design");
    return why.empty() ? driver.RecordingFault() : why;
}

} // namespace editcheck
