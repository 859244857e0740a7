// What the drawing says about joins, held against the model: the edit
// checker's view (edit_checker.h) of junction dots, crossings and the
// joins a drawn wire shows while it is dragged.
//   - A junction dot stands where three or more ends meet (wire ends of
//     some length, pins' outer ends): on two wires meeting it says a join
//     the eye cannot count.
//   - Two plain wires crossing without a joint carry a crossover pair at
//     the crossing, and no wire drawn with the mouse lies over a lead
//     anywhere but at the lead's outer end, where it is joined: a wire
//     drawn straight over a lead's middle looks joined and is not.  A part
//     moved or turned is held to it too: no wire of another net lies
//     across its leads, and none of the runs laid after the edit lies over
//     a lead where no wire lay before, unless it is on the lead's net
//     (CMovedLeadsCheck).  (Wires moved or pasted, parts added, and
//     the part's own wiring after a move, cut or laid again, across its own
//     leads, are not held to this yet: a run led back to a pin may run on
//     along the pin's lead from its end and jog off it.)
//   - A wire drawn with the mouse joins only what its route showed with
//     the hover marker while it was dragged (CRouteJoinsCheck).
#pragma once

#include "edit_design.h"
#include "edit_intent.h"
#include "model/components/wire_geometry.h"
#include "model/components/wire_route.h"

#include <memory>

namespace editcheck {

inline std::string PointText(CPoint p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// The first junction dot drawn where fewer than three ends meet, or "".
inline std::string DotWithoutThreeEnds(CCircuit* d)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    for (CWire* w : all) {
        if (!w->m_bJoin) continue;
        const CPoint p = w->m_ptJoin + CPoint(3, 3);
        int ends = 0;
        for (CWire* o : all) {
            if (auto* t = dynamic_cast<CTerminal*>(o)) {
                ends += t->GetOuterEnd() == p;
            } else if (o->GetEndA() != o->GetEndB()) {
                ends += (o->GetEndA() == p) + (o->GetEndB() == p);
            }
        }
        if (ends < 3)
            return "a junction dot at " + PointText(p) + " where " + std::to_string(ends) + " ends meet";
    }
    return "";
}

// The plain wires of a design.
inline std::vector<CWire*> AllWires(CCircuit* d)
{
    std::vector<CWire*> all, out;
    d->CollectConnections(all);
    for (CWire* w : all)
        if (!dynamic_cast<CTerminal*>(w)) out.push_back(w);
    return out;
}

// Whether the wire w has a crossover half partnered with one of o's at p.
inline bool CrossoverAt(CWire* w, CWire* o, CPoint p)
{
    for (CPart* c = w->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* h = dynamic_cast<CCrossOver*>(c))
            if (h->m_pPartner && h->m_pPartner->m_pWire == o && h->GetRect().CenterPoint() == p) return true;
    return false;
}

// A piece of wire as it stood before an edit, end to end.
struct CPieceBefore {
    CPoint a, b;
};

// Whether one of the pieces held p.
inline bool HeldBefore(const std::vector<CPieceBefore>& before, CPoint p)
{
    for (const CPieceBefore& s : before) {
        const bool inX = p.x >= std::min(s.a.x, s.b.x) && p.x <= std::max(s.a.x, s.b.x);
        const bool inY = p.y >= std::min(s.a.y, s.b.y) && p.y <= std::max(s.a.y, s.b.y);
        // Pieces along the grid only: a slanting one is never laid.
        if (inX && inY && (s.a.x == s.b.x || s.a.y == s.b.y)) return true;
    }
    return false;
}

// The pieces of the plain wires of a design.
inline std::vector<CPieceBefore> PiecesOf(CCircuit* d)
{
    std::vector<CPieceBefore> out;
    std::vector<CWire*> all;
    d->CollectConnections(all);
    for (CWire* w : all)
        if (!dynamic_cast<CTerminal*>(w)) out.push_back({w->GetEndA(), w->GetEndB()});
    return out;
}

// The first point of a lead other than its outer end that the plain wire
// w lies on (false when none does).  A wire that runs on along the lead
// from its outer end (a pupil's wire across a part from pin to pin) lies
// over a lead it meets at the end, where the two are joined.
// With `before`, points of the lead one of those pieces already lay on
// are passed over: the edit did not draw them.
inline bool OverLead(CWire* w, CTerminal* t, CPoint* at, const std::vector<CPieceBefore>* before = nullptr)
{
    const CPoint outer = t->GetOuterEnd(), a = t->GetEndA(), b = t->GetEndB();
    if (WireContains(w, outer, false)) return false;
    const CPoint unit((b.x > a.x) - (b.x < a.x), (b.y > a.y) - (b.y < a.y));
    const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int k = 0; k <= n; ++k) {
        const CPoint p(a.x + k * unit.x, a.y + k * unit.y);
        if (p != outer && WireContains(w, p, false) && !(before && HeldBefore(*before, p))) {
            *at = p;
            return true;
        }
    }
    return false;
}

// Whether the wire w is on t's net (one a pin stands on).
inline bool OnNetOf(const CNets& nets, const CTerminal* t, const CWire* w)
{
    const auto it = nets.ofWire.find(w);
    return nets.NetOf(t) >= 0 && it != nets.ofWire.end() && it->second == nets.NetOf(t);
}

// The first crossing of the plain wires `wires` that is not drawn as what
// it is: over a lead off its end (when `leads`), or over a plain wire
// without a joint and without a crossover pair.  "" when every crossing
// shows itself.  With `before` (the pieces of wire before an edit that
// laid `wires`), what lay over a lead already, and a run on the lead's own
// net, are not held against the edit.
inline std::string CrossingNotShown(CCircuit* d, const std::vector<CWire*>& wires, bool leads = true,
                                    const std::vector<CPieceBefore>* before = nullptr)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    std::unique_ptr<CNets> nets;
    for (CWire* w : wires) {
        if (dynamic_cast<CTerminal*>(w) || !WireIsLattice(w)) continue;
        for (CWire* o : all) {
            if (o == w) continue;
            CPoint x;
            if (auto* t = dynamic_cast<CTerminal*>(o)) {
                // Met at its outer end by one of the wires, the lead may
                // run on along it (a jog from a pin off the grid, a wire
                // across a part from pin to pin).
                const bool met = std::any_of(wires.begin(), wires.end(),
                                             [t](CWire* v) { return WireContains(v, t->GetOuterEnd(), false); });
                // Runs laid after an edit (`before`): one on the lead's own
                // net is joined to it, whatever the drawing.
                if (before && !nets) nets = std::make_unique<CNets>(NetsOf(d));
                const bool sameNet = before && OnNetOf(*nets, t, w);
                if (leads && !met && !sameNet && KindsJoin(t->GetKind(), WIRE_ELECTRIC) &&
                    KindsJoin(w->GetKind(), WIRE_ELECTRIC) && OverLead(w, t, &x, before))
                    return "a wire " + Where(w) + " over the lead of " + Where(t) + " at " +
                           PointText(x) + ", not joined there";
                continue;
            }
            if (!WireIsLattice(o) || w->IsLinkedTo(o) || o->IsLinkedTo(w) || !WiresCross(w, o, &x)) continue;
            if (!CrossoverAt(w, o, x) || !CrossoverAt(o, w, x))
                return "wires " + Where(w) + " and " + Where(o) + " cross at " + PointText(x) + " with no crossover";
        }
    }
    return "";
}

// After any edit: the first wire that now lies over a lead's middle where
// none of the pieces `before` lay, neither running through the lead's
// outer end nor on the lead's net ("" when none does).  Drawn there it
// looks joined to the lead and is not, whatever edit put it there (a
// paste, parts moved together with their wires).
inline std::string NewlyOverLead(CCircuit* d, const std::vector<CPieceBefore>& before)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    std::unique_ptr<CNets> nets;
    for (CWire* o : all) {
        auto* t = dynamic_cast<CTerminal*>(o);
        if (!t || !KindsJoin(t->GetKind(), WIRE_ELECTRIC)) continue;
        for (CWire* w : all) {
            CPoint x;
            if (dynamic_cast<CTerminal*>(w) || !WireIsLattice(w) || !KindsJoin(w->GetKind(), WIRE_ELECTRIC) ||
                !OverLead(w, t, &x, &before))
                continue;
            if (!nets) nets = std::make_unique<CNets>(NetsOf(d));
            if (OnNetOf(*nets, t, w)) continue;
            return "a wire " + Where(w) + " over the lead of " + Where(t) + " at " + PointText(x) + ", not joined there";
        }
    }
    return "";
}

// The wires (not terminals) the design holds that `old` does not: those an
// edit made.
inline std::vector<CWire*> WiresNotIn(CCircuit* d, const std::vector<CWire*>& old)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    std::vector<CWire*> made;
    for (CWire* w : all)
        if (!dynamic_cast<CTerminal*>(w) && std::find(old.begin(), old.end(), w) == old.end()) made.push_back(w);
    return made;
}

// A part moved with the mouse or turned: after the drop no plain wire of another net
// lies across one of its leads anywhere but at the lead's outer end, and no
// wire the move laid lies over any lead.
class CMovedLeadsCheck {
public:
    CMovedLeadsCheck(CCircuit* d, CComponent* moved) : m_moved(moved), m_was(moved->GetRect()), m_before(PiecesOf(d))
    {
        d->CollectConnections(m_old);
        const CNets nets = NetsOf(d);
        std::vector<int> own;
        for (int i = 0; i < moved->GetTerminalCount(); ++i)
            if (CTerminal* t = moved->GetTerminal(i); t && nets.NetOf(t) >= 0) own.push_back(nets.NetOf(t));
        for (CWire* w : m_old) {
            const auto it = nets.ofWire.find(w);
            if (it != nets.ofWire.end() && std::find(own.begin(), own.end(), it->second) != own.end())
                m_own.push_back(w);
        }
    }

    // "" or the first wire lying over a lead.
    std::string Check(CCircuit* d) const
    {
        const std::vector<CWire*> made = WiresNotIn(d, m_old);
        if (std::string crossing = CrossingNotShown(d, made, true, &m_before); !crossing.empty()) return crossing;
        // Put back (or copied in as a selection), its leads stand where
        // they stood: what lay across them was there before the move.
        // (Compared by address only: a move in delete mode deletes it.)
        bool held = false;
        for (CPartIterator it(d, 0); it.GetCurrent() && !held; it.Next()) held = it.GetCurrent() == m_moved;
        if (!held || m_moved->GetRect() == m_was) return "";
        for (int i = 0; i < m_moved->GetTerminalCount(); ++i) {
            CTerminal* t = m_moved->GetTerminal(i);
            if (!t || !KindsJoin(t->GetKind(), WIRE_ELECTRIC)) continue;
            for (CWire* w : AllWires(d)) {
                CPoint x;
                // The runs the move laid are held above (they may run on
                // along a lead from its end); the part's own old wiring is
                // not held yet.
                if (std::find(m_old.begin(), m_old.end(), w) == m_old.end() ||
                    std::find(m_own.begin(), m_own.end(), w) != m_own.end())
                    continue;
                if (WireIsLattice(w) && KindsJoin(w->GetKind(), WIRE_ELECTRIC) && OverLead(w, t, &x)) {
                    return "a wire " + Where(w) + " across the lead of " + Where(t) + " at " + PointText(x) +
                           ", not joined there";
                }
            }
        }
        return "";
    }

private:
    CComponent* m_moved;
    CRect m_was;
    std::vector<CWire*> m_old;
    // Where wire lay before the move: a made wire (a half of a split one)
    // may lie where the old one lay over a lead.
    std::vector<CPieceBefore> m_before;
    // The wires of the moved part's nets before the move: a piece of them
    // that the cuts of the move leave across one of its leads is not held
    // to this yet.
    std::vector<CWire*> m_own;
};

// A wire drawn with the mouse: taken while the route is dragged (after its
// last move, before the release), what it shows; checked after the
// release, what the new wires joined.  Every pin the release put on the
// route's net was on the net of a wire or pin the route showed.
class CRouteJoinsCheck {
public:
    CRouteJoinsCheck(CCircuit* d, const CWireRoute* route) : m_before(NetsOf(d))
    {
        d->CollectConnections(m_old);
        if (!route || !route->IsValid()) return;
        m_valid = true;
        for (const CWireBend& b : route->GetBends())
            if (auto* w = dynamic_cast<CWire*>(b.part)) m_shown.push_back(w);
    }

    // "" or the first pin the new wires joined that the drag did not show.
    std::string Check(CCircuit* d) const
    {
        const std::vector<CWire*> made = WiresNotIn(d, m_old);
        if (made.empty()) return "";
        if (!m_valid) return "wires made from a route refused while it was dragged";
        if (std::string crossing = CrossingNotShown(d, made); !crossing.empty()) return crossing;
        // The nets the shown parts stood on before the release.
        std::vector<int> shownNets;
        std::vector<const CWire*> shownWires(m_shown.begin(), m_shown.end());
        for (CWire* w : m_shown) {
            const auto it = m_before.ofWire.find(w);
            if (it != m_before.ofWire.end() && it->second >= 0) shownNets.push_back(it->second);
        }
        const CNets after = NetsOf(d);
        const int net = after.ofWire.at(made.front());
        // Every lead end a new wire passes over, across it or in line with
        // it, and every lead end the drag showed, is on the wire's net.
        for (size_t i = 0; i < after.pins.size(); ++i) {
            CTerminal* t = after.pins[i];
            if (!KindsJoin(t->GetKind(), made.front()->GetKind())) continue;
            const bool shownPin = std::find(shownWires.begin(), shownWires.end(), t) != shownWires.end();
            const bool under = std::any_of(made.begin(), made.end(),
                                           [t](CWire* v) { return WireContains(v, t->GetOuterEnd(), false); });
            if ((shownPin || under) && after.net[i] != net)
                return "a wire drawn over the end of " + Where(t) + " at " + PointText(t->GetOuterEnd()) +
                       (shownPin ? ", shown joined while it was dragged," : "") + " not joined to it";
        }
        for (size_t i = 0; i < after.pins.size(); ++i) {
            if (after.net[i] != net || net < 0) continue;
            CTerminal* t = after.pins[i];
            const int was = m_before.NetOf(t);
            const bool shown = std::find(shownWires.begin(), shownWires.end(), t) != shownWires.end() ||
                               std::find(shownNets.begin(), shownNets.end(), was) != shownNets.end();
            if (!shown) return "a wire joined " + Where(t) + ", which its drag did not show";
        }
        return "";
    }

private:
    CNets m_before;
    std::vector<CWire*> m_old;
    std::vector<CWire*> m_shown;
    bool m_valid = false;
};

} // namespace editcheck
