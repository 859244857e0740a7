#include "model/components/wire_follow.h"

#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire_edit.h"
#include "model/components/wire_geometry.h"
#include "model/components/wire_route.h"
#include "model/text/text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <queue>
#include <unordered_map>
#include <unordered_set>

static std::unordered_map<CWire*, std::vector<CWire*>> LinksBothWays(const std::vector<CWire*>& all);

// The wires and terminals of start's net as the links make it, whichever
// way each link points, never passing through `except`.  Following the
// link words alone (CollectNet) misses every wire whose end names a wire
// of the net that does not name it back: at a joint of three, at a tee,
// at a pin whose wire was laid to it.  A run led to such a net found no
// point of it to end on where the missing wires stood, and a pin of a
// part slid along its wiring was left unjoined.
std::vector<CWire*> WholeNet(CCircuit& design, CWire* start, const CWire* except)
{
    std::vector<CWire*> net;
    if (!start || start == except) return net;
    std::vector<CWire*> all;
    design.CollectConnections(all);
    std::unordered_map<CWire*, std::vector<CWire*>> linked = LinksBothWays(all);
    std::unordered_set<CWire*> seen{start};
    net.push_back(start);
    for (size_t i = 0; i < net.size(); ++i) {
        const auto it = linked.find(net[i]);
        if (it == linked.end()) continue;
        for (CWire* o : it->second)
            if (o != except && seen.insert(o).second) net.push_back(o);
    }
    return net;
}

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

const CPoint kStep[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

bool InClosed(const CRect& r, CPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// The point of a wire nearest to p: a terminal's outer end, the nearest
// point of a straight wire, the nearer end of a slanted one.
CPoint NearestOn(const CWire* w, CPoint p)
{
    if (auto* t = dynamic_cast<const CTerminal*>(w)) return t->GetOuterEnd();
    CPoint q;
    if (NearestOnStraight(w, p, &q)) return q;
    const CPoint a = w->GetEndA(), b = w->GetEndB();
    return std::abs(a.x - p.x) + std::abs(a.y - p.y) <= std::abs(b.x - p.x) + std::abs(b.y - p.y) ? a : b;
}

long Distance(CPoint a, CPoint b) { return std::labs(long(a.x) - b.x) + std::labs(long(a.y) - b.y); }

// A straight piece from a to b (a != b), as the lattice questions want it.
struct CSegment {
    CPoint a, b;
    bool Horizontal() const { return a.y == b.y; }
    bool Contains(CPoint p, bool interior) const
    {
        const int lo = Horizontal() ? std::min(a.x, b.x) : std::min(a.y, b.y);
        const int hi = Horizontal() ? std::max(a.x, b.x) : std::max(a.y, b.y);
        const int along = Horizontal() ? p.x : p.y;
        if ((Horizontal() ? p.y != a.y : p.x != a.x)) return false;
        return interior ? along > lo && along < hi : along >= lo && along <= hi;
    }
};

// The run finder: a shortest path with a cost for every bend over a lattice
// of lines (the grid, and the coordinates of the start and of the net).
class CFollowRouter {
public:
    // The run starts at `start`, a terminal's outer end or the free end of
    // a plain wire `from`, and ends on the net of `target` or, with `goal`,
    // on that point.  With `bodies` the run also keeps out of the other
    // parts' bodies, from beside another net's wires a pixel or two off
    // and, with a `spacing`, at least that far from any wire of another net
    // that it does not cross.
    CFollowRouter(CCircuit& design, CWire* from, CPoint start, CWire* target, const CRect& avoid,
                  const CPoint* goal, bool outwards, const std::vector<CRect>* bodies = nullptr, int spacing = 0)
        : m_from(from), m_pin(dynamic_cast<CTerminal*>(from)), m_avoid(avoid), m_hasGoal(goal != nullptr),
          m_goal(goal ? *goal : CPoint()), m_outwards(outwards && m_pin), m_spacing(spacing)
    {
        for (CWire* w : WholeNet(design, target, from)) m_target.insert(w);
        m_start = start;
        // The labels of the part (its value, a meter's reading): a run may
        // pass over them only at a cost.
        CPart* owner = m_pin ? CPart::FindParentOf(design.GetFirstChild(), m_pin) : nullptr;
        for (CPart* c = owner ? owner->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
            if (dynamic_cast<CText*>(c) && !c->GetRect().IsRectEmpty()) {
                CRect r = c->GetRect();
                r.NormalizeRect();
                m_labels.push_back(r);
            }
        m_grid = std::max(1, design.GetGridStep());
        // The window: the part, the start and the nearest point of the net,
        // with room to go round.
        CRect window(avoid);
        window.NormalizeRect();
        auto include = [&](CPoint p) {
            window.left = std::min<int>(window.left, p.x);
            window.top = std::min<int>(window.top, p.y);
            window.right = std::max<int>(window.right, p.x);
            window.bottom = std::max<int>(window.bottom, p.y);
        };
        include(m_start);
        long best = LONG_MAX;
        CPoint nearest = m_start;
        if (m_hasGoal) {
            best = Distance(m_goal, m_start);
            nearest = m_goal;
        }
        for (CWire* w : m_target) {
            if (w == from) continue;
            const CPoint q = NearestOn(w, m_start);
            if (Distance(q, m_start) < best) {
                best = Distance(q, m_start);
                nearest = q;
            }
        }
        include(nearest);
        const int margin = 4 * m_grid;
        window.InflateRect(margin, margin);
        m_window = window;
        m_tidy = bodies != nullptr;
        if (bodies)
            for (const CRect& r : *bodies)
                if (r.right > window.left && r.left < window.right && r.bottom > window.top && r.top < window.bottom)
                    m_bodies.push_back(r);
        std::vector<CWire*> all;
        design.CollectConnections(all);
        for (CWire* w : all) {
            if (w == from) continue;
            CRect r(w->GetEndA(), w->GetEndB());
            r.NormalizeRect();
            if (r.right < window.left || r.left > window.right || r.bottom < window.top || r.top > window.bottom) continue;
            m_near.push_back(w);
        }
        // The lattice lines.
        auto lines = [&](int lo, int hi, int own, bool xAxis) {
            std::vector<int> v;
            for (int c = (lo / m_grid) * m_grid; c <= hi; c += m_grid)
                if (c >= lo) v.push_back(c);
            v.push_back(own);
            if (m_hasGoal) {
                const int c = xAxis ? m_goal.x : m_goal.y;
                if (c >= lo && c <= hi) v.push_back(c);
            }
            for (CWire* w : m_target) {
                if (w == from) continue;
                for (CPoint p : {w->GetEndA(), w->GetEndB(), NearestOn(w, m_start)}) {
                    const int c = xAxis ? p.x : p.y;
                    if (c >= lo && c <= hi) v.push_back(c);
                }
            }
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
            return v;
        };
        m_xs = lines(window.left, window.right, m_start.x, true);
        m_ys = lines(window.top, window.bottom, m_start.y, false);
    }

    // The corner points of the cheapest run (empty: none).
    std::vector<CPoint> Find()
    {
        const int nx = int(m_xs.size()), ny = int(m_ys.size());
        // A lattice this large would be slow to search; such a window means
        // the net is far off and the direct run is as good.
        if (long(nx) * ny > 40000) return {};
        const int sx = int(std::lower_bound(m_xs.begin(), m_xs.end(), m_start.x) - m_xs.begin());
        const int sy = int(std::lower_bound(m_ys.begin(), m_ys.end(), m_start.y) - m_ys.begin());
        if (Blocked(m_start, true)) return {};
        // With `outwards` the run leaves the pin the way its stub points: a
        // first leg across the pin's end would run along the part's body.
        // Never back into the pin, nor back along the wire it starts from.
        int outward = -1, inward = -1;
        if (m_pin) {
            outward = m_pin->GetSide() & 3;
            inward = (outward + 2) & 3;
        } else {
            const CPoint other = m_from->EndAt(m_start) == 0 ? m_from->GetEndB() : m_from->GetEndA();
            const CPoint back(Sign(other.x - m_start.x), Sign(other.y - m_start.y));
            for (int nd = 0; nd < 4; ++nd)
                if (kStep[nd] == back) inward = nd;
        }
        const long bend = 3L * m_grid;
        const int states = nx * ny * 5;
        std::vector<long> cost(states, LONG_MAX);
        std::vector<int> back(states, -1);
        auto id = [&](int ix, int iy, int d) { return (iy * nx + ix) * 5 + d; };
        using Item = std::pair<long, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        cost[id(sx, sy, 4)] = 0;
        open.push({0, id(sx, sy, 4)});
        // Node answers, asked once each.
        std::vector<signed char> kind(size_t(nx) * ny, -1);
        auto nodeKind = [&](int ix, int iy) {
            signed char& k = kind[size_t(iy) * nx + ix];
            if (k < 0) k = Classify(CPoint(m_xs[ix], m_ys[iy]));
            return k;
        };
        int found = -1;
        while (!open.empty()) {
            const auto [c, s] = open.top();
            open.pop();
            if (c != cost[s]) continue;
            const int d = s % 5, node = s / 5, ix = node % nx, iy = node / nx;
            const CPoint here(m_xs[ix], m_ys[iy]);
            if (d != 4 && nodeKind(ix, iy) == kTarget) {
                found = s;
                break;
            }
            for (int nd = 0; nd < 4; ++nd) {
                if (d == 4 && (m_outwards ? nd != outward : nd == inward)) continue;
                if (d != 4 && nd == ((d + 2) & 3)) continue;
                if (d != 4 && nodeKind(ix, iy) == kCrossing && nd != d) continue;
                const int jx = ix + kStep[nd].x, jy = iy + kStep[nd].y;
                if (jx < 0 || jy < 0 || jx >= nx || jy >= ny) continue;
                const signed char k = nodeKind(jx, jy);
                if (k == kBlocked) continue;
                const CPoint there(m_xs[jx], m_ys[jy]);
                if (!EdgeClear(CSegment{here, there})) continue;
                const long nc = c + Distance(here, there) + (d != 4 && nd != d ? bend : 0) +
                                 (OverLabel(CSegment{here, there}) ? bend : 0);
                const int ns = id(jx, jy, nd);
                if (nc < cost[ns]) {
                    cost[ns] = nc;
                    back[ns] = s;
                    open.push({nc, ns});
                }
            }
        }
        if (found < 0) return {};
        std::vector<CPoint> path;
        for (int s = found; s >= 0; s = back[s]) {
            const int node = s / 5;
            path.push_back(CPoint(m_xs[node % nx], m_ys[node / nx]));
        }
        std::reverse(path.begin(), path.end());
        // Corners only.
        std::vector<CPoint> corners;
        for (size_t i = 0; i < path.size(); ++i) {
            if (i > 0 && i + 1 < path.size()) {
                const CPoint d1 = path[i] - path[i - 1], d2 = path[i + 1] - path[i];
                if (CPoint(Sign(d1.x), Sign(d1.y)) == CPoint(Sign(d2.x), Sign(d2.y))) continue;
            }
            corners.push_back(path[i]);
        }
        return corners;
    }

    // The start stands on the net (an end or a wire's middle) and on no
    // other.
    bool StartsOnNet() const
    {
        if (Blocked(m_start, true)) return false;
        for (CWire* w : m_target) {
            if (w == m_from) continue;
            if (auto* t = dynamic_cast<CTerminal*>(w)) {
                if (t->GetOuterEnd() == m_start) return true;
            } else if (WireContains(w, m_start, false)) {
                return true;
            }
        }
        return false;
    }

private:
    enum : signed char { kFree = 0, kBlocked = 1, kCrossing = 2, kTarget = 3 };

    bool IsTarget(CWire* w) const { return m_target.count(w) != 0; }

    // Whether p touches another net (a wire's end, a terminal's stub);
    // `start`: p is the run's start, where only the terminal itself stands.
    bool Blocked(CPoint p, bool start) const
    {
        for (CWire* w : m_near) {
            if (IsTarget(w)) continue;
            if (auto* t = dynamic_cast<CTerminal*>(w)) {
                if (WireContains(t, p, false)) return true;
            } else if (w->EndAt(p) >= 0 || (start && WireContains(w, p, false))) {
                return true;
            }
        }
        return false;
    }

    signed char Classify(CPoint p) const
    {
        if (p == m_start) return kBlocked;
        if (InOpen(p)) return kBlocked;
        bool crossing = false, target = false;
        for (CWire* w : m_near) {
            auto* t = dynamic_cast<CTerminal*>(w);
            if (IsTarget(w)) {
                // With a goal, the net's other free ends are left as they
                // are: joining one in line would carry the pupil's end on.
                if (!t && m_hasGoal && p != m_goal && w->EndAt(p) >= 0 && IsFreeEnd(w, p)) return kBlocked;
                if (t ? t->GetOuterEnd() == p : WireContains(w, p, false)) target = true;
                else if (t && WireContains(t, p, false)) return kBlocked;
                continue;
            }
            if (t) {
                if (WireContains(t, p, false)) return kBlocked;
            } else if (w->EndAt(p) >= 0) {
                return kBlocked;
            } else if (WireContains(w, p, true)) {
                crossing = true;
            }
        }
        if (crossing) return kCrossing;
        return target || (m_hasGoal && p == m_goal) ? kTarget : kFree;
    }

    // Whether p is the outer end of a terminal of the net led to.
    bool IsTargetPinEnd(CPoint p) const
    {
        for (CWire* w : m_target)
            if (auto* t = dynamic_cast<CTerminal*>(w); t && w != m_from && t->GetOuterEnd() == p) return true;
        return false;
    }

    // Nothing of the net but w stands at its end p.
    bool IsFreeEnd(const CWire* w, CPoint p) const
    {
        for (CWire* o : m_target) {
            if (o == w || o == m_from) continue;
            if (auto* t = dynamic_cast<CTerminal*>(o)) {
                if (t->GetOuterEnd() == p) return false;
            } else if (WireContains(o, p, false)) {
                return false;
            }
        }
        return true;
    }

    bool OverLabel(const CSegment& s) const
    {
        CRect line(std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x) + 1,
                   std::max(s.a.y, s.b.y) + 1);
        CRect overlap;
        for (const CRect& r : m_labels)
            if (overlap.IntersectRect(line, r)) return true;
        return false;
    }

    bool InOpen(CPoint p) const
    {
        if (p.x > m_avoid.left && p.x < m_avoid.right && p.y > m_avoid.top && p.y < m_avoid.bottom) return true;
        for (const CRect& r : m_bodies)
            if (InClosed(r, p)) return true;
        return false;
    }

    // Nothing between the two nodes but straight crossings.
    bool EdgeClear(const CSegment& s) const
    {
        // Through the part's body; with `outwards` also along its edges
        // (drawn there, a leg reads as a wire bypassing the part): of the
        // closed box a leg may then touch only the pin's end it starts from.
        const int lo = s.Horizontal() ? std::min(s.a.x, s.b.x) : std::min(s.a.y, s.b.y);
        const int hi = s.Horizontal() ? std::max(s.a.x, s.b.x) : std::max(s.a.y, s.b.y);
        const int across = s.Horizontal() ? s.a.y : s.a.x;
        const int boxLo = s.Horizontal() ? m_avoid.left : m_avoid.top;
        const int boxHi = s.Horizontal() ? m_avoid.right : m_avoid.bottom;
        const bool inBand = s.Horizontal() ? across >= m_avoid.top && across <= m_avoid.bottom
                                           : across >= m_avoid.left && across <= m_avoid.right;
        const int from = std::max(lo, boxLo), to = std::min(hi, boxHi);
        if (!m_outwards) {
            const bool inOpenBand = s.Horizontal() ? across > m_avoid.top && across < m_avoid.bottom
                                                   : across > m_avoid.left && across < m_avoid.right;
            if (inOpenBand && to > from) return false;
        } else if (inBand && from <= to) {
            // A leg meeting the box at one point meets it end on, from
            // outside: at the pin it leaves, or at a pin of the net it is
            // led to (another pin of the part), which it enters outwards.
            const CPoint only = s.Horizontal() ? CPoint(from, across) : CPoint(across, from);
            if (from < to || (only != m_start && !IsTargetPinEnd(only))) return false;
        }
        for (const CRect& r : m_bodies)
            if (PieceMeetsBody(s.a, s.b, r)) return false;
        CWire piece(s.a, s.b, WIRE_ELECTRIC);
        for (CWire* w : m_near) {
            const CPoint a = w->GetEndA(), b = w->GetEndB();
            // Beside another net's wire a pixel or two off (a pin off the
            // grid by the pixel a quarter turn moves it): drawn as one
            // thick wire, the two read as joined.  Kept off where it can
            // be.  (Beside its own net's wire is the short jog to a pin a
            // pixel or two off its joint.)
            if (m_tidy && !IsTarget(w) && (a.y == b.y) == s.Horizontal() && (a.x == b.x) != s.Horizontal()) {
                const int off = s.Horizontal() ? std::abs(a.y - s.a.y) : std::abs(a.x - s.a.x);
                const int wlo = s.Horizontal() ? std::min(a.x, b.x) : std::min(a.y, b.y);
                const int whi = s.Horizontal() ? std::max(a.x, b.x) : std::max(a.y, b.y);
                if (off > 0 && off <= 2 && std::min(hi, whi) > std::max(lo, wlo)) return false;
            }
            // With a wider spacing, nowhere nearer to another net's wire
            // than that but where it crosses it or meets it: beside it, or
            // a corner or an end a few pixels short of it, the two are seen
            // as one wire or as touching.
            if (m_tidy && m_spacing > 2 && !IsTarget(w) && (a.x == b.x || a.y == b.y)) {
                const int gapX = std::max(std::min(a.x, b.x) - std::max(s.a.x, s.b.x),
                                          std::min(s.a.x, s.b.x) - std::max(a.x, b.x));
                const int gapY = std::max(std::min(a.y, b.y) - std::max(s.a.y, s.b.y),
                                          std::min(s.a.y, s.b.y) - std::max(a.y, b.y));
                const int gap = std::max(gapX, gapY);
                if (gap > 0 && gap < m_spacing) return false;
            }
            // Lying along it for any length: a doubled wire.  (Meeting
            // end to end is a question of the nodes.)
            if (WiresInLine(w, &piece)) {
                const bool horizontal = s.Horizontal();
                if (a != b && (a.y == b.y) != horizontal) continue;
                const int wlo = horizontal ? std::min(a.x, b.x) : std::min(a.y, b.y);
                const int whi = horizontal ? std::max(a.x, b.x) : std::max(a.y, b.y);
                if (std::min(hi, whi) > std::max(lo, wlo)) return false;
                continue;
            }
            // An end or a stub standing on the piece's inside.
            if (auto* t = dynamic_cast<CTerminal*>(w)) {
                if (WireIsLattice(t)) {
                    CPoint at;
                    if (WiresCross(t, &piece, &at)) return false;
                    for (CPoint p : {a, b})
                        if (s.Contains(p, true)) return false;
                }
                continue;
            }
            for (CPoint p : {a, b})
                if (s.Contains(p, true)) return false;
        }
        return true;
    }

    CWire* m_from;
    CTerminal* m_pin;
    CRect m_avoid;
    bool m_hasGoal = false;
    CPoint m_goal;
    bool m_outwards = false;
    int m_spacing = 0;
    std::vector<CRect> m_labels;
    CRect m_window;
    CPoint m_start;
    int m_grid = 8;
    std::unordered_set<CWire*> m_target;
    std::vector<CWire*> m_near;
    std::vector<CRect> m_bodies;
    bool m_tidy = false;
    std::vector<int> m_xs, m_ys;
};

int LayLegs(CCircuit& design, CWire* from, const std::vector<CPoint>& corners)
{
    CWireRoute route(design);
    route.Begin(corners.front(), from);
    int made = 0;
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        if (route.CreateLeg(corners[i], corners[i + 1])) ++made;
    route.Cancel();
    return made;
}

// The corners of a run found clear of the moved part's box and of the other
// nets: first one that also goes round the other parts' bodies (a wire drawn
// through a part's symbol reads as joined to it) and keeps a grid step off
// any wire of another net it runs beside, so that the two are seen as two;
// then one that goes round the bodies and keeps off only where it would be
// a pixel or two beside such a wire;
// else one that only keeps clear of the moved part and the other nets.
// (Each finder is a search over the window's lattice; the night-light turn
// finds its first run in the first.)
std::vector<CPoint> ClearCorners(CCircuit& design, CWire* from, CPoint start, CWire* target, const CRect& avoid,
                                 const CPoint* goal, bool outwards, const CPart* owner)
{
    const std::vector<CRect> bodies = PartBodies(design, owner);
    const int grid = std::max(1, design.GetGridStep());
    for (int spacing : {grid, 0}) {
        std::vector<CPoint> corners =
            CFollowRouter(design, from, start, target, avoid, goal, outwards, &bodies, spacing).Find();
        if (corners.size() >= 2) return corners;
    }
    return CFollowRouter(design, from, start, target, avoid, goal, outwards).Find();
}

} // namespace

std::vector<CWire*> CollectNet(CWire* start, const CWire* except)
{
    std::vector<CWire*> net;
    if (!start || start == except) return net;
    std::unordered_set<CWire*> seen{start};
    net.push_back(start);
    for (size_t i = 0; i < net.size(); ++i)
        for (int end = 0; end < 2; ++end) {
            CWire* next = net[i]->GetLink(end);
            if (next && next != except && seen.insert(next).second) net.push_back(next);
        }
    return net;
}

// Every wire's links, both ways: a tee's end names the wire it stands on,
// not the other way round.
static std::unordered_map<CWire*, std::vector<CWire*>> LinksBothWays(const std::vector<CWire*>& all)
{
    std::unordered_map<CWire*, std::vector<CWire*>> linked;
    for (CWire* w : all)
        for (int end = 0; end < 2; ++end)
            if (CWire* o = w->GetLink(end)) {
                linked[w].push_back(o);
                linked[o].push_back(w);
            }
    return linked;
}

bool OnOneNet(CCircuit& design, CWire* a, CWire* b)
{
    std::vector<CWire*> all;
    design.CollectConnections(all);
    std::unordered_map<CWire*, std::vector<CWire*>> linked = LinksBothWays(all);
    std::unordered_set<CWire*> seen{a};
    std::vector<CWire*> open{a};
    while (!open.empty()) {
        CWire* w = open.back();
        open.pop_back();
        if (w == b) return true;
        for (CWire* o : linked[w])
            if (seen.insert(o).second) open.push_back(o);
    }
    return false;
}

std::vector<std::vector<CWirePiece>> NetPieces(CCircuit& design, const std::vector<CTerminal*>& pins)
{
    std::vector<CWire*> all;
    design.CollectConnections(all);
    std::unordered_map<CWire*, std::vector<CWire*>> linked = LinksBothWays(all);
    std::vector<std::vector<CWirePiece>> out;
    for (CTerminal* pin : pins) {
        std::vector<CWirePiece>& pieces = out.emplace_back();
        std::vector<CWire*> net{pin};
        std::unordered_set<CWire*> seen{pin};
        for (size_t i = 0; i < net.size(); ++i) {
            if (!dynamic_cast<CTerminal*>(net[i])) pieces.push_back({net[i]->GetEndA(), net[i]->GetEndB()});
            const auto it = linked.find(net[i]);
            if (it == linked.end()) continue;
            for (CWire* o : it->second)
                if (seen.insert(o).second) net.push_back(o);
        }
    }
    return out;
}

bool StandsOnOtherWire(CCircuit& design, const CTerminal* pin, const std::vector<CWirePiece>& own)
{
    const CPoint p = pin->GetOuterEnd();
    // Whether p lies on the closed piece a-b, and the piece runs the way d
    // does (d crossed with the piece's direction is 0).
    auto along = [p](const CWirePiece& s, CPoint d) {
        const CPoint e = s.b - s.a, f = p - s.a;
        if (e == CPoint(0, 0)) return false;
        if (long(e.x) * d.y - long(e.y) * d.x != 0 || long(e.x) * f.y - long(e.y) * f.x != 0) return false;
        const long at = long(e.x) * f.x + long(e.y) * f.y;
        return at >= 0 && at <= long(e.x) * e.x + long(e.y) * e.y;
    };
    std::vector<CWire*> all;
    design.CollectConnections(all);
    for (CWire* w : all) {
        if (dynamic_cast<CTerminal*>(w) || !WireContains(w, p, true)) continue;
        const CPoint d = w->GetEndB() - w->GetEndA();
        if (std::none_of(own.begin(), own.end(), [&](const CWirePiece& s) { return along(s, d); })) return true;
    }
    return false;
}

std::vector<CTerminal*> TakeOverJoints(CComponent& part, const std::vector<CPoint>& joints,
                                       const std::vector<int>& kinds, int reach)
{
    std::vector<CTerminal*> takers;
    for (size_t k = 0; k < joints.size(); ++k) {
        const CPoint at = joints[k];
        CTerminal* best = nullptr;
        long bestDistance = LONG_MAX;
        for (int i = 0; i < part.GetTerminalCount(); ++i) {
            CTerminal* t = part.GetTerminal(i);
            if (!t || (k < kinds.size() && !KindsJoin(t->GetKind(), kinds[k]))) continue;
            const CPoint end = t->GetOuterEnd();
            const long d = Distance(end, at);
            if (std::abs(end.x - at.x) <= reach && std::abs(end.y - at.y) <= reach && d < bestDistance) {
                best = t;
                bestDistance = d;
            }
        }
        if (!best || std::find(takers.begin(), takers.end(), best) != takers.end()) return {};
        takers.push_back(best);
    }
    return takers;
}

CRect PartBody(CPart* part)
{
    CRect body = part->GetRect();
    body.NormalizeRect();
    if (auto* c = dynamic_cast<CComponent*>(part))
        for (int i = 0; i < c->GetTerminalCount(); ++i) {
            const CTerminal* t = c->GetTerminal(i);
            if (!t) continue;
            const CPoint a = t->GetEndA(), b = t->GetEndB();
            // The stub runs outwards from its inner end: the body stops there.
            switch (t->GetSide() & 3) {
            case 0: body.top = std::max<int>(body.top, std::max(a.y, b.y)); break;
            case 1: body.right = std::min<int>(body.right, std::min(a.x, b.x)); break;
            case 2: body.bottom = std::min<int>(body.bottom, std::min(a.y, b.y)); break;
            default: body.left = std::max<int>(body.left, std::max(a.x, b.x)); break;
            }
        }
    if (body.right < body.left) body.right = body.left;
    if (body.bottom < body.top) body.bottom = body.top;
    return body;
}

std::vector<CRect> PartBodies(CCircuit& design, const CPart* except)
{
    std::vector<CRect> bodies;
    CPart* group = design.GetGroup(GROUP_COMPONENTS);
    for (CPart* p = group ? group->GetFirstChild() : nullptr; p; p = p->GetNextSibling()) {
        if (p == except || !dynamic_cast<CComponent*>(p)) continue;
        const CRect r = PartBody(p);
        if (!r.IsRectEmpty()) bodies.push_back(r);
    }
    return bodies;
}

bool PieceMeetsBody(CPoint a, CPoint b, const CRect& body)
{
    if (a.y == b.y)
        return a.y >= body.top && a.y <= body.bottom && std::max(a.x, b.x) >= body.left &&
               std::min(a.x, b.x) <= body.right;
    if (a.x == b.x)
        return a.x >= body.left && a.x <= body.right && std::max(a.y, b.y) >= body.top &&
               std::min(a.y, b.y) <= body.bottom;
    return false;
}

int RemoveWiresOverBody(CCircuit& design, CComponent& part, const CRect& before)
{
    const CRect body = PartBody(&part);
    int removed = 0;
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<CWire*> all;
        design.CollectConnections(all);
        // The links both ways, and ends that stand on one point, which the
        // move joins at its end.
        std::unordered_map<CWire*, std::vector<CWire*>> linked = LinksBothWays(all);
        std::unordered_map<long long, std::vector<CWire*>> endsAt;
        auto key = [](CPoint p) { return (static_cast<long long>(p.x) << 32) ^ static_cast<unsigned int>(p.y); };
        for (CWire* w : all) {
            if (auto* t = dynamic_cast<CTerminal*>(w)) {
                endsAt[key(t->GetOuterEnd())].push_back(w);
            } else {
                endsAt[key(w->GetEndA())].push_back(w);
                if (w->GetEndB() != w->GetEndA()) endsAt[key(w->GetEndB())].push_back(w);
            }
        }
        for (const auto& [at, there] : endsAt)
            for (size_t i = 0; i < there.size(); ++i)
                for (size_t j = i + 1; j < there.size(); ++j) {
                    linked[there[i]].push_back(there[j]);
                    linked[there[j]].push_back(there[i]);
                }
        // The wires and terminals reached from `from` without passing `skip`.
        auto reach = [&](CWire* from, const CWire* skip) {
            std::unordered_set<CWire*> seen{from};
            std::vector<CWire*> open{from};
            while (!open.empty()) {
                CWire* w = open.back();
                open.pop_back();
                for (CWire* o : linked[w])
                    if (o != skip && seen.insert(o).second) open.push_back(o);
            }
            return seen;
        };
        std::unordered_set<CWire*> ours;
        for (int i = 0; i < part.GetTerminalCount(); ++i)
            if (CTerminal* t = part.GetTerminal(i); t && t->IsJoined())
                for (CWire* w : reach(t, nullptr)) ours.insert(w);
        CWire* needless = nullptr;
        for (CWire* w : all) {
            if (dynamic_cast<CTerminal*>(w) || !ours.count(w) || !design.HoldsTopLevel(w)) continue;
            const CPoint a = w->GetEndA(), b = w->GetEndB();
            if (!PieceMeetsBody(a, b, body) || PieceMeetsBody(a, b, before)) continue;
            // Needless when the terminals of its net stay together without it.
            std::vector<CTerminal*> terminals;
            for (CWire* o : reach(w, nullptr))
                if (auto* t = dynamic_cast<CTerminal*>(o)) terminals.push_back(t);
            if (terminals.empty()) continue;
            const std::unordered_set<CWire*> without = reach(terminals[0], w);
            if (std::all_of(terminals.begin(), terminals.end(), [&](CTerminal* t) { return without.count(t) != 0; })) {
                needless = w;
                break;
            }
        }
        if (!needless) break;
        DeleteWire(design, needless);
        ++removed;
    }
    return removed;
}

CRect ComponentBox(CPart* part)
{
    CRect box = part->GetRect();
    box.NormalizeRect();
    if (auto* c = dynamic_cast<CComponent*>(part))
        for (int i = 0; i < c->GetTerminalCount(); ++i)
            if (CTerminal* t = c->GetTerminal(i))
                for (CPoint p : {t->GetEndA(), t->GetEndB()}) {
                    box.left = std::min<int>(box.left, p.x);
                    box.top = std::min<int>(box.top, p.y);
                    box.right = std::max<int>(box.right, p.x);
                    box.bottom = std::max<int>(box.bottom, p.y);
                }
    return box;
}

namespace {

// What stands at a point: the plain wires ending there (into `wires`), and
// the count of terminals joined to something whose outer end is there and
// of wires that run on through it.
int StandingAt(const std::vector<CWire*>& all, CPoint p, std::vector<CWire*>& wires)
{
    int others = 0;
    wires.clear();
    for (CWire* w : all) {
        if (auto* t = dynamic_cast<CTerminal*>(w)) {
            if (t->GetOuterEnd() == p && t->IsJoined()) ++others;
        } else if (w->EndAt(p) >= 0) {
            wires.push_back(w);
        } else if (WireContains(w, p, true)) {
            ++others;
        }
    }
    return others;
}

// The cut of one run of plain wire back to a box: the wires wholly inside,
// and the one that leaves it, shortened to start at `cut` on the box's edge.
struct CRetraction {
    std::vector<CWire*> inside;
    CWire* leaving = nullptr;
    CPoint from, cut, far;
};

// Follows the run that leaves `at` by the wire `w` to where it leaves the
// closed `zone`; false when it ends inside (a free end, a junction, a
// terminal) or would be cut on another wire.
bool PlanRetraction(CCircuit& design, const std::vector<CWire*>& all, CWire* w, CPoint at, const CRect& zone,
                    CRetraction& out)
{
    const int kind = w->GetKind();
    CPoint p = at;
    out = CRetraction();
    for (int guard = 0; guard < 256; ++guard) {
        if (!WireIsLattice(w) || w->GetKind() != kind || !design.HoldsTopLevel(w)) return false;
        const int end = w->EndAt(p);
        const CPoint far = end == 0 ? w->GetEndB() : w->GetEndA();
        if (!InClosed(zone, far)) {
            // The wire leaves the box: it is cut on the box's edge.
            const CPoint step = CPoint(Sign(far.x - p.x), Sign(far.y - p.y));
            CPoint cut = p;
            while (InClosed(zone, cut + step)) cut += step;
            // A cut point on another wire would join it.
            for (CWire* o : all)
                if (o != w && std::find(out.inside.begin(), out.inside.end(), o) == out.inside.end() &&
                    (WireContains(o, cut, false) || (dynamic_cast<CTerminal*>(o) && o->EndAt(cut) >= 0)))
                    return false;
            out.leaving = w;
            out.from = p;
            out.cut = cut;
            out.far = far;
            return true;
        }
        // Wholly inside: the run goes on only through a plain joint.
        out.inside.push_back(w);
        std::vector<CWire*> there;
        if (StandingAt(all, far, there) || there.size() != 2) return false;
        CWire* next = there[0] == w ? there[1] : there[0];
        if (!next->IsLinkedTo(w) || !w->IsLinkedTo(next)) return false;
        w = next;
        p = far;
    }
    return false;
}

void ApplyRetraction(CCircuit& design, const CRetraction& r)
{
    for (CWire* w : r.inside) DeleteWire(design, w);
    if (r.cut == r.from) return;
    const int kind = r.leaving->GetKind();
    DeleteWire(design, r.leaving);
    auto* piece = new CWire(r.cut, r.far, kind);
    piece->AttachToCircuit(&design);
    piece->Drop(&design);
}

} // namespace

CPoint RetractRun(CCircuit& design, CPoint at, const CRect& zone)
{
    std::vector<CWire*> all;
    design.CollectConnections(all);
    std::vector<CWire*> here;
    if (StandingAt(all, at, here) || here.size() != 1) return at;
    CRetraction r;
    if (!PlanRetraction(design, all, here[0], at, zone, r)) return at;
    ApplyRetraction(design, r);
    return r.cut;
}

std::vector<CPoint> RetractJunction(CCircuit& design, CPoint at, const CRect& zone)
{
    std::vector<CWire*> all;
    design.CollectConnections(all);
    std::vector<CWire*> here;
    if (StandingAt(all, at, here) || here.size() < 2) return {};
    // Every branch planned before anything is cut: all of them go back to
    // the box, each by its own wires, or none does.
    std::vector<CRetraction> plans(here.size());
    std::unordered_set<CWire*> used;
    std::vector<CPoint> cuts;
    for (size_t i = 0; i < here.size(); ++i) {
        if (!PlanRetraction(design, all, here[i], at, zone, plans[i]) || plans[i].cut == at) return {};
        for (CWire* w : plans[i].inside)
            if (!used.insert(w).second) return {};
        if (!used.insert(plans[i].leaving).second) return {};
        if (std::find(cuts.begin(), cuts.end(), plans[i].cut) != cuts.end()) return {};
        cuts.push_back(plans[i].cut);
    }
    for (const CRetraction& r : plans) ApplyRetraction(design, r);
    return cuts;
}

CPoint TakeBackRun(CCircuit& design, CPoint at)
{
    std::vector<CWire*> all;
    design.CollectConnections(all);
    // The one plain wire that ends at p when nothing else stands there.
    auto alone = [&](CPoint p, const CWire* except) -> CWire* {
        CWire* found = nullptr;
        for (CWire* w : all) {
            if (w == except) continue;
            if (auto* t = dynamic_cast<CTerminal*>(w)) {
                if (t->GetOuterEnd() == p && t->IsJoined()) return nullptr;
            } else if (w->EndAt(p) >= 0) {
                if (found) return nullptr;  // a joint of more wires
                found = w;
            } else if (WireContains(w, p, true)) {
                return nullptr;  // a junction on another wire's middle
            }
        }
        return found;
    };
    CWire* w = alone(at, nullptr);
    if (!w) return at;
    const int kind = w->GetKind();
    std::vector<CWire*> run;
    CPoint p = at;
    for (int guard = 0; w && guard < 64; ++guard) {
        if (!WireIsLattice(w) || w->GetKind() != kind || !design.HoldsTopLevel(w)) break;
        run.push_back(w);
        p = w->EndAt(p) == 0 ? w->GetEndB() : w->GetEndA();
        w = alone(p, w);
    }
    for (CWire* r : run) DeleteWire(design, r);
    return p;
}

int LayClearRoute(CCircuit& design, CTerminal* from, CWire* target, const CRect& avoid, const CPoint* goal,
                  bool outwards)
{
    if (!from || (!target && !goal) || from->IsJoined()) return 0;
    // A pin that stands on its own net already is joined where it stands.
    const CPoint p = from->GetOuterEnd();
    CFollowRouter router(design, from, p, target, avoid, goal, outwards);
    if (router.StartsOnNet()) {
        for (CWire* w : WholeNet(design, target, from))
            if (!dynamic_cast<CTerminal*>(w) && WireContains(w, p, true)) {
                design.SplitWire(w, p);
                break;
            }
        design.JoinAt(from, from->GetOuterEndIndex());
        if (from->IsJoined()) return 1;
        return 0;
    }
    const std::vector<CPoint> corners =
        ClearCorners(design, from, p, target, avoid, goal, outwards, CPart::FindParentOf(design.GetFirstChild(), from));
    if (corners.size() < 2) return 0;
    return LayLegs(design, from, corners);
}

int JoinEndToNet(CCircuit& design, CWire* wire, CPoint end, CWire* target, const CRect& avoid)
{
    if (!wire || !target || dynamic_cast<CTerminal*>(wire) || wire->EndAt(end) < 0) return 0;
    if (OnOneNet(design, wire, target)) return 0;
    const std::vector<CWire*> net = WholeNet(design, target);
    std::vector<CPoint> corners = ClearCorners(design, wire, end, target, avoid, nullptr, false, nullptr);
    if (corners.size() < 2) {
        // The direct run: to the nearest point of the net, across the
        // wire's line first.
        long best = LONG_MAX;
        CPoint q = end;
        for (CWire* w : net) {
            const CPoint n = NearestOn(w, end);
            if (Distance(n, end) < best) {
                best = Distance(n, end);
                q = n;
            }
        }
        if (q == end) return 0;
        const bool horizontal = wire->GetEndA().y == wire->GetEndB().y;
        const CPoint corner = horizontal ? CPoint(end.x, q.y) : CPoint(q.x, end.y);
        // Straight back along the wire itself would lie on it.
        const CPoint other = wire->EndAt(end) == 0 ? wire->GetEndB() : wire->GetEndA();
        if (corner == end && long(q.x - end.x) * (other.x - end.x) + long(q.y - end.y) * (other.y - end.y) > 0)
            return 0;
        corners = {end};
        if (corner != end && corner != q) corners.push_back(corner);
        corners.push_back(q);
    }
    return LayLegs(design, wire, corners);
}

// The corners of the direct run from `from`'s outer end to the nearest
// point of target's net (or `goal`): along the stub first, then across.
// Empty when the pin stands there already.
static std::vector<CPoint> DirectCorners(CCircuit& design, CTerminal* from, CWire* target, const CPoint* goal)
{
    const CPoint p = from->GetOuterEnd();
    long best = goal ? Distance(*goal, p) : LONG_MAX;
    CPoint q = goal ? *goal : p;
    for (CWire* w : WholeNet(design, target, from)) {
        const CPoint n = NearestOn(w, p);
        if (Distance(n, p) < best) {
            best = Distance(n, p);
            q = n;
        }
    }
    if (q == p) return {};
    const bool horizontal = from->GetSide() == 1 || from->GetSide() == 3;
    const CPoint corner = horizontal ? CPoint(q.x, p.y) : CPoint(p.x, q.y);
    std::vector<CPoint> corners{p};
    if (corner != p && corner != q) corners.push_back(corner);
    corners.push_back(q);
    return corners;
}

int LayDirectRoute(CCircuit& design, CTerminal* from, CWire* target, const CPoint* goal,
                   const std::vector<CPoint>* keepOff)
{
    if (!from || (!target && !goal)) return 0;
    const std::vector<CPoint> corners = DirectCorners(design, from, target, goal);
    if (corners.size() < 2) return 0;
    if (keepOff)
        for (size_t i = 0; i + 1 < corners.size(); ++i)
            for (CPoint k : *keepOff)
                if (CSegment{corners[i], corners[i + 1]}.Contains(k, false)) return 0;
    return LayLegs(design, from, corners);
}

bool DirectRouteJoinsOtherNet(CCircuit& design, CTerminal* from, CWire* target, const CPoint* goal)
{
    if (!from || (!target && !goal)) return false;
    const std::vector<CPoint> corners = DirectCorners(design, from, target, goal);
    if (corners.size() < 2) return false;
    std::unordered_set<CWire*> own;
    if (target)
        for (CWire* w : WholeNet(design, target, from)) own.insert(w);
    own.insert(from);
    std::vector<CWire*> all;
    design.CollectConnections(all);
    // A run meets a wire where one's end lies on the other (a run lying
    // along a wire has one of those four ends on the other too); it only
    // crosses a wire whose middle it passes square, and a crossing is no
    // join.
    for (CWire* w : all) {
        if (own.count(w)) continue;
        auto* t = dynamic_cast<CTerminal*>(w);
        for (size_t i = 0; i + 1 < corners.size(); ++i) {
            const CSegment leg{corners[i], corners[i + 1]};
            if (t) {
                if (leg.Contains(t->GetOuterEnd(), true)) return true;
                continue;
            }
            if (leg.Contains(w->GetEndA(), true) || leg.Contains(w->GetEndB(), true) ||
                WireContains(w, corners[i], true) || WireContains(w, corners[i + 1], true))
                return true;
        }
    }
    return false;
}

bool LiesOverLead(const CWire* w, const CTerminal* t, CPoint* at, const std::vector<CWirePiece>* before)
{
    if (!w || !t || dynamic_cast<const CTerminal*>(w) || !WireIsLattice(w)) return false;
    if (!KindsJoin(t->GetKind(), WIRE_ELECTRIC) || !KindsJoin(w->GetKind(), WIRE_ELECTRIC)) return false;
    const CPoint outer = t->GetOuterEnd(), a = t->GetEndA(), b = t->GetEndB();
    if (WireContains(w, outer, false)) return false;
    auto covered = [before](CPoint p) {
        if (before)
            for (const CWirePiece& s : *before)
                if (s.a == s.b ? s.a == p : CSegment{s.a, s.b}.Contains(p, false)) return true;
        return false;
    };
    const CPoint unit(Sign(b.x - a.x), Sign(b.y - a.y));
    const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int k = 0; k <= n; ++k) {
        const CPoint p(a.x + k * unit.x, a.y + k * unit.y);
        if (p != outer && WireContains(w, p, false) && !covered(p)) {
            if (at) *at = p;
            return true;
        }
    }
    return false;
}

bool LaidOverLead(CCircuit& design, const std::vector<CWirePiece>& before, CPoint* at)
{
    std::vector<CWire*> all;
    design.CollectConnections(all);
    for (CWire* o : all) {
        auto* t = dynamic_cast<CTerminal*>(o);
        if (!t) continue;
        CRect lead(t->GetEndA(), t->GetEndB());
        lead.NormalizeRect();
        for (CWire* w : all) {
            CRect r(w->GetEndA(), w->GetEndB());
            r.NormalizeRect();
            if (r.right < lead.left || r.left > lead.right || r.bottom < lead.top || r.top > lead.bottom) continue;
            // On the lead's own net the wire is joined to it whatever the
            // drawing: a run led to a corner that the pupil's wire makes on
            // the lead, or one that runs along the lead to the pin's end.
            if (LiesOverLead(w, t, at, &before) && !OnOneNet(design, w, t)) return true;
        }
    }
    return false;
}
