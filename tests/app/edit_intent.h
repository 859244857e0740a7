// What a move or a turn of one component may do to the nets, and what a
// drag along the part's own wiring must keep: the intent checks of the
// edit checker (edit_checker.h).
#pragma once

#include "edit_design.h"
#include "model/components/wire_follow.h"

namespace editcheck {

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
// (unless one did before the drag).  Whether a run laid round the part
// keeps out of other parts' bodies is left to the move tests, whose designs
// leave a clear way: a part's rectangle holds its pins' stubs and the
// space beside a slim symbol, so a wire on its edge is no wire through it.
// A turn, a diagonal drag, or a pin dropped onto another net is not such a
// drag.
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
            if (RunsThrough(w, body)) return Where(w);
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
// A turn that leaves a pin on or beside every old joint of the part (within
// a grid step, at least 4 px, each joint its own pin) turns the part round
// in its place, as in a real circuit: the wiring stays and each joint's net
// goes to the pin now beside it, so the part's pins are judged by place.
// Two pins that stand at two joints of one net are then rightly together.
class CIntentCheck {
public:
    CIntentCheck(CCircuit* d, CComponent* moved, bool turn = false)
        : m_name(Where(moved)), m_before(NetsOf(d)), m_ownWiring(d, moved), m_turn(turn),
          m_reach(std::max(4, d->GetGridStep()))
    {
        for (int i = 0; i < moved->GetTerminalCount(); ++i)
            if (CTerminal* t = moved->GetTerminal(i)) {
                m_movedPins.push_back(t);
                if (t->IsJoined()) m_joints.push_back({t->GetOuterEnd(), t->GetOuterEnd(), m_before.NetOf(t)});
            }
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
        for (const auto& [pin, joint] : TakenOverJoints())
            up[find(m_before.NetOf(pin))] = find(joint->net);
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
                    if (together && !wereTogether && find(m_before.net[i]) != find(m_before.net[j]))
                        return "two pins of " + m_name + " joined";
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
    // After a turn, the pin nearest each old joint of the part, when every
    // joint has one of its own within reach; else none.
    std::vector<std::pair<const CTerminal*, const Standing*>> TakenOverJoints() const
    {
        std::vector<std::pair<const CTerminal*, const Standing*>> out;
        if (!m_turn) return out;
        for (const Standing& j : m_joints) {
            const CTerminal* best = nullptr;
            long bestDistance = 0;
            for (const CTerminal* t : m_movedPins) {
                const CPoint e = t->GetOuterEnd();
                const long dx = e.x - j.a.x, dy = e.y - j.a.y;
                if (std::abs(dx) > m_reach || std::abs(dy) > m_reach) continue;
                if (!best || dx * dx + dy * dy < bestDistance) {
                    best = t;
                    bestDistance = dx * dx + dy * dy;
                }
            }
            const bool taken = std::any_of(out.begin(), out.end(), [&](const auto& o) { return o.first == best; });
            if (!best || taken) return {};
            out.emplace_back(best, &j);
        }
        return out;
    }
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
    bool m_turn;
    int m_reach;
    // The part's pins' joints before the edit, with their nets.
    std::vector<Standing> m_joints;
};

} // namespace editcheck
