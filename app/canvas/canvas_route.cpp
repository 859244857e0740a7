// Wiring with the mouse: a press on a terminal or a wire starts a route
// (CWireRoute) whose corner follows the pointer and whose legs become wires
// on release.  Also here: the wires that follow a part that was moved or
// turned, and turning a part of the design.
#include "app/canvas/canvas_controller.h"

#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire_edit.h"
#include "model/components/wire_follow.h"
#include "model/components/wire_geometry.h"
#include "model/components/wire_route.h"
#include "platform/strings.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <cstdlib>

namespace {

// How far from a wire or a terminal's stub a press still takes it (design
// units): a pupil's click lands within a few pixels.
constexpr int kGrab = 3;

// "A wire could not be led back to a pin ..."
constexpr int kStrPinLeftUnjoined = 62200;
// "No wire can be drawn here: ..."
constexpr int kStrRouteRefused = 62252;
// "A part cannot be put down here: one of its leads would lie across a wire ..."
constexpr int kStrTurnLeadOnWire = 62203;
// "The part was not turned: a wire led back to one of its pins would have
// joined it to another wire ..."
constexpr int kStrTurnJoinsNets = 62206;
// "The part was not turned: ... would have run over a lead ..."
constexpr int kStrTurnRunOverLead = 62207;

bool Near(CWire* w, CPoint p)
{
    CRect r = w->GetRect();
    r.InflateRect(kGrab, kGrab);
    return r.PtInRect(p) != 0;
}

} // namespace

CWire* CCanvasController::FindWireStart(CPoint p) const
{
    if (!m_design) return nullptr;
    std::vector<CWire*> all;
    m_design->CollectConnections(all);
    // A terminal's outer end first, then its stub, then a wire.
    CWire* stub = nullptr;
    CWire* wire = nullptr;
    for (CWire* w : all) {
        if (auto* t = dynamic_cast<CTerminal*>(w)) {
            const CPoint end = t->GetOuterEnd();
            if (std::abs(end.x - p.x) <= kGrab && std::abs(end.y - p.y) <= kGrab) return t;
            if (!stub && Near(t, p)) stub = t;
        } else if (!wire && Near(w, p)) {
            wire = w;
        }
    }
    return stub ? stub : wire;
}

bool CCanvasController::BesidePinOnBody(CTerminal* pin, CPoint p) const
{
    // A pin is taken at its outer end, where wires join, and on its stub
    // (the hit search gives the terminal itself there).  The few pixels of
    // grab beside the stub are the pin's only off any part: where the hit
    // search finds a part's own picture, the pupil pressed the part (a
    // small part whose stub starts at its edge, a pinion whose shaft
    // stands inside its wheel).
    const CPoint end = pin->GetOuterEnd();
    if (std::abs(end.x - p.x) <= kGrab && std::abs(end.y - p.y) <= kGrab) return false;
    CPart* under = m_ops->FindPressedPart(*m_design, p);
    return under && !under->IsWire() && dynamic_cast<CComponent*>(under);
}

CPoint CCanvasController::RoutePoint(CPoint p, const CPoint* other) const
{
    CWire* w = FindWireStart(p);
    if (!w) return p;
    // A terminal is met at its outer end, where wires join.
    if (auto* t = dynamic_cast<CTerminal*>(w)) return t->GetOuterEnd();
    // A wire at the grid point nearest along it (its ends at the most), or
    // in line with the route's other end when that lies off the grid (a
    // pin's end) and the pointer's grid point is its nearest: a straight
    // wire to a pin that stands off the grid would otherwise need a jog
    // along the wire, which is refused, or a jog at the pin.
    const CPoint a = w->GetEndA(), b = w->GetEndB();
    const CPoint g = m_design->SnapToGrid(p);
    const auto along = [this, other](int grid, int lo, int hi, bool across) {
        const int at = std::clamp(grid, lo, hi);
        if (!other) return at;
        const int line = across ? other->x : other->y;
        const CPoint snapped = m_design->SnapToGrid(*other);
        const bool nearest = (across ? snapped.x : snapped.y) == grid;
        return nearest && line >= lo && line <= hi ? line : at;
    };
    if (a.y == b.y) return CPoint(along(g.x, std::min(a.x, b.x), std::max(a.x, b.x), true), a.y);
    if (a.x == b.x) return CPoint(a.x, along(g.y, std::min(a.y, b.y), std::max(a.y, b.y), false));
    return p;
}

bool CCanvasController::IsRouting() const { return m_route && m_route->IsActive(); }

void CCanvasController::BeginRoute(CPoint p, CWire* from)
{
    DeselectAll(true, true);
    m_route = std::make_unique<CWireRoute>(*m_design);
    m_route->Begin(RoutePoint(p), from);
    m_routeRefused = false;
    m_routePressedWire = dynamic_cast<CTerminal*>(from) ? nullptr : from;
    m_routePress = p;
    m_host.SetCapture(true);
    m_host.Invalidate();
}

void CCanvasController::MoveRoute(CPoint p)
{
    // A route pressed on a wire leaves it in line with the end it is drawn
    // to, as a route drawn the other way meets the wire.
    CPoint end = RoutePoint(p);
    if (m_routePressedWire) {
        const CPoint start = RoutePoint(m_routePress, &end);
        if (start != m_route->GetStart()) m_route->Begin(start, m_routePressedWire);
    }
    const CPoint start = m_route->GetStart();
    end = RoutePoint(p, &start);
    // A route that would run along another wire or through a pin it cannot
    // join makes nothing on release: the pointer and the status bar say so
    // while it is dragged (the pointer back on its start is no refusal).
    const bool refused = !m_route->MoveTo(end) && m_route->GetEnd() != m_route->GetStart();
    if (refused != m_routeRefused) {
        m_routeRefused = refused;
        if (refused) {
            ShowForbiddenCursor();
            m_host.SetStatusPrompt(kStrRouteRefused);
        } else {
            SetCursorCode(CURSOR_ARROW);
            m_host.SetStatusPrompt(0);
        }
    }
    m_host.Invalidate();
}

void CCanvasController::FinishRoute()
{
    std::unique_ptr<CWireRoute> route = std::move(m_route);
    m_host.SetCapture(false);
    DisarmAutoScroll();
    // The reason for a refusal stays on the status bar (the release ended
    // the hover, which put the idle prompt there); the pointer is itself
    // again.
    const bool refused = m_routeRefused;
    if (refused) {
        SetCursorCode(CURSOR_ARROW);
        KeepStatusPrompt(kStrRouteRefused);
    }
    m_routeRefused = false;
    CWire* clicked = route->GetEnd() == route->GetStart() ? m_routePressedWire : nullptr;
    m_routePressedWire = nullptr;
    if (clicked) {
        std::vector<CWire*> all;
        m_design->CollectConnections(all);
        if (std::find(all.begin(), all.end(), clicked) == all.end() || !m_design->HoldsTopLevel(clicked))
            clicked = nullptr;
    }
    if (route->Finish() > 0) {
        // New flowchart wires change what its elements lead to: the design
        // is stopped for the edit with the wiring flag up, and the reset
        // checks the flowcharts again.  Any other wire stops it for the
        // edit as a move or an add does, and the stop re-bases every
        // mechanism's motion: the shafts and sliders the wire joins count
        // their travel from one place again.  Left counting from the last
        // reset, a motor's shaft that had turned 1,500 rad joined a rack's
        // that had not, and the next pass read the difference as one step:
        // 30,000 rad/s, 50 A, burnt out.
        if (route->GetKind() == WIRE_SHORT_STUB)
            StopForFlowWiring();
        else
            m_design->OnSimulationStopped();
        m_design->ResetRun(1);
    } else if (clicked) {
        // A click on a wire selects it (Delete then deletes it).
        PickUp(clicked, true);
    }
    m_host.Invalidate();
}

void CCanvasController::StopForFlowWiring()
{
    const CFlowWireEdit edit(true);
    m_design->OnSimulationStopped();
}

// ---------------------------------------------------------------- wires that follow

void CCanvasController::RecordJoints(const std::vector<CPart*>& parts)
{
    ForgetJoints();
    std::vector<CTerminal*> pins;
    for (CPart* part : parts) {
        auto* c = dynamic_cast<CComponent*>(part);
        if (!c) continue;
        const size_t index = m_jointParts.size();
        m_jointParts.push_back(part);
        m_jointBoxes.push_back(ComponentBox(part));
        for (int i = 0; i < c->GetTerminalCount(); ++i) {
            CTerminal* t = c->GetTerminal(i);
            if (!t || !t->IsJoined()) continue;
            m_joints.push_back({index, i, t->GetOuterEnd(), {}});
            pins.push_back(t);
        }
    }
    // Each pin's net as it stands before the move cuts anything.
    if (m_design && !pins.empty()) {
        std::vector<std::vector<CWirePiece>> nets = NetPieces(*m_design, pins);
        for (size_t k = 0; k < m_joints.size(); ++k) m_joints[k].net = std::move(nets[k]);
    }
    if (m_joints.empty()) {
        m_jointParts.clear();
        m_jointBoxes.clear();
    }
}

void CCanvasController::SetJointParts(const std::vector<CPart*>& parts)
{
    std::vector<CPart*> components;
    for (CPart* p : parts)
        if (dynamic_cast<CComponent*>(p)) components.push_back(p);
    // The copies stand in the order of the originals; anything else means
    // the copy is not what was recorded, and no wire follows.
    if (components.size() != m_jointParts.size())
        ForgetJoints();
    else
        m_jointParts = std::move(components);
}

void CCanvasController::ForgetJoints()
{
    m_joints.clear();
    m_jointParts.clear();
    m_jointBoxes.clear();
}

namespace {

// The point of a straight wire nearest to p (p itself for other wires).
CPoint NearestOn(CWire* w, CPoint p)
{
    CPoint q = p;
    NearestOnStraight(w, p, &q);
    return q;
}

// Whether the straight piece a-b passes p (ends included).
bool PieceHolds(CPoint a, CPoint b, CPoint p)
{
    if (a.y == b.y && p.y == a.y) return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x);
    if (a.x == b.x && p.x == a.x) return p.y >= std::min(a.y, b.y) && p.y <= std::max(a.y, b.y);
    return p == a || p == b;
}

// Whether the straight wire w, which passes p, lies along one of the pieces
// through p (a wire of the net the pieces were taken from: wires of two nets
// never run along each other).
bool AlongPieces(const std::vector<CWirePiece>& pieces, const CWire* w, CPoint p)
{
    const CPoint a = w->GetEndA(), b = w->GetEndB();
    return std::any_of(pieces.begin(), pieces.end(), [&](const CWirePiece& s) {
        if (!PieceHolds(s.a, s.b, p)) return false;
        return (s.a.y == s.b.y && a.y == b.y && a.y == s.a.y) || (s.a.x == s.b.x && a.x == b.x && a.x == s.a.x);
    });
}

// Whether p lies on one of the pieces (ends included).
bool OnPieces(const std::vector<CWirePiece>& pieces, CPoint p)
{
    return std::any_of(pieces.begin(), pieces.end(), [p](const CWirePiece& s) { return PieceHolds(s.a, s.b, p); });
}

// Whether one of `pins` stands less than a grid step from a piece of `net`
// that meets the joint `at`, beside a point of it inside the closed `zone`
// (where the piece may be cut back): a pin turned onto the lattice line
// next to another net's joint, whose run could only be laid beside that
// net's wires, drawn as one with them.
bool CrowdsJoint(const std::vector<CWirePiece>& net, CPoint at, const std::vector<CPoint>& pins, const CRect& zone,
                 int grid)
{
    for (const CWirePiece& s : net) {
        if (s.a != at && s.b != at) continue;
        for (CPoint p : pins) {
            const CPoint q(std::clamp(p.x, std::min(s.a.x, s.b.x), std::max(s.a.x, s.b.x)),
                           std::clamp(p.y, std::min(s.a.y, s.b.y), std::max(s.a.y, s.b.y)));
            if (q.x < zone.left || q.x > zone.right || q.y < zone.top || q.y > zone.bottom) continue;
            if (std::max(std::abs(p.x - q.x), std::abs(p.y - q.y)) < grid) return true;
        }
    }
    return false;
}

// Whether the straight piece a-b runs through the open inside of r.
bool PieceCrosses(CPoint a, CPoint b, CRect r)
{
    r.NormalizeRect();
    if (a.y == b.y)
        return a.y > r.top && a.y < r.bottom && std::max(a.x, b.x) > r.left && std::min(a.x, b.x) < r.right;
    if (a.x == b.x)
        return a.x > r.left && a.x < r.right && std::max(a.y, b.y) > r.top && std::min(a.y, b.y) < r.bottom;
    return false;
}

// Whether the straight piece a-b touches the closed r anywhere but at the
// point `except` (a pin's end on the edge of its part's box): a piece along
// the box's edge is drawn on the part.
bool PieceTouches(CPoint a, CPoint b, CRect r, CPoint except)
{
    r.NormalizeRect();
    const bool horizontal = a.y == b.y;
    if (!horizontal && a.x != b.x) return false;
    const int across = horizontal ? a.y : a.x;
    if (horizontal ? across < r.top || across > r.bottom : across < r.left || across > r.right) return false;
    const int from = std::max(horizontal ? std::min(a.x, b.x) : std::min(a.y, b.y), horizontal ? r.left : r.top);
    const int to = std::min(horizontal ? std::max(a.x, b.x) : std::max(a.y, b.y), horizontal ? r.right : r.bottom);
    if (from > to) return false;
    return from < to || (horizontal ? CPoint(from, across) : CPoint(across, from)) != except;
}

// Whether the leg from the pin's outer end `end` to `next` leaves the pin
// outwards, in the direction its stub points: a leg that meets the end from
// the side or from the body runs along the part, where it reads as a wire
// bypassing it.
bool LeavesOutwards(const CTerminal* pin, CPoint end, CPoint next)
{
    static const CPoint kOut[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const CPoint out = kOut[pin->GetSide() & 3];
    const CPoint d = next - end;
    return (d.x > 0) - (d.x < 0) == out.x && (d.y > 0) - (d.y < 0) == out.y;
}

// Draws one route from a to b (leaving from `from` the way it runs, or by
// the larger move when null); true when wires were made.  With an owner,
// a route for its pin `pin` that would run through the owner's body or its
// stubs, meet the pin other than outwards, pass over the end of another
// of its pins (which the new wire would join to the pin's own net) or run
// through or along another part's body is not made.
bool TryRoute(CCircuit& design, CPoint a, CWire* from, CPoint b, CComponent* owner = nullptr,
              const CTerminal* pin = nullptr)
{
    if (a == b) return false;
    CWireRoute route(design);
    route.Begin(a, from);
    if (!route.MoveTo(b)) {
        route.Cancel();
        return false;
    }
    if (owner) {
        // Every end standing on the route between its own two ends (another
        // pin's end, a wire's end such as another pin's old joint) would be
        // joined to the pin's net by the new wire.
        std::vector<CWire*> all;
        design.CollectConnections(all);
        std::vector<CPoint> ends;
        for (CWire* w : all) {
            if (w == pin) continue;
            if (auto* t = dynamic_cast<CTerminal*>(w)) {
                ends.push_back(t->GetOuterEnd());
            } else {
                ends.push_back(w->GetEndA());
                ends.push_back(w->GetEndB());
            }
        }
        const CPoint corners[3] = {route.GetStart(), route.GetCorner(), route.GetEnd()};
        if (pin) {
            // The corner next to the pin's end along the route.
            const CPoint end = pin->GetOuterEnd();
            const int at = corners[0] == end ? 0 : corners[2] == end ? 2 : -1;
            const int step = at == 0 ? 1 : -1;
            CPoint next = end;
            for (int i = at + step; at >= 0 && i >= 0 && i < 3 && next == end; i += step) next = corners[i];
            if (at >= 0 && next != end && !LeavesOutwards(pin, end, next)) {
                route.Cancel();
                return false;
            }
        }
        const CRect box = ComponentBox(owner);
        const std::vector<CRect> bodies = PartBodies(design, owner);
        for (int leg = 0; leg < 2; ++leg) {
            const CPoint p = corners[leg], q = corners[leg + 1];
            if (p == q) continue;
            bool blocked = pin ? PieceTouches(p, q, box, pin->GetOuterEnd()) : PieceCrosses(p, q, box);
            for (size_t r = 0; r < bodies.size() && !blocked; ++r) blocked = PieceMeetsBody(p, q, bodies[r]);
            for (int i = 0; i < owner->GetTerminalCount() && !blocked; ++i) {
                const CTerminal* t = owner->GetTerminal(i);
                if (t && t != pin && PieceHolds(p, q, t->GetOuterEnd())) blocked = true;
            }
            for (size_t e = 0; e < ends.size() && !blocked; ++e)
                if (ends[e] != a && ends[e] != b && PieceHolds(p, q, ends[e])) blocked = true;
            if (blocked) {
                route.Cancel();
                return false;
            }
        }
    }
    return route.Finish() > 0;
}

} // namespace

void CCanvasController::LayFollowingWires()
{
    if (!m_design) return;
    std::vector<CWire*> all;
    m_design->CollectConnections(all);
    std::vector<CWirePiece> before;
    for (CWire* w : all)
        if (!dynamic_cast<CTerminal*>(w)) before.push_back({w->GetEndA(), w->GetEndB()});
    LayFollowingRuns();
    JoinEndsStandingTogether();
    // Drawn over a lead's middle a run looks joined to it and is not: the
    // edit is given up rather than left to mislead.
    if (!m_runsRefused && LaidOverLead(*m_design, before)) m_runsRefused = kRunsOverLead;
}

void CCanvasController::JoinEndsStandingTogether()
{
    if (!m_design) return;
    std::vector<CWire*> all;
    m_design->CollectConnections(all);
    // Pin ends and wire ends by point: one pass over the design (JoinAt
    // walks it again only for an end that is free and meets another).
    std::unordered_map<long long, int> endsAt;
    auto key = [](CPoint p) { return (static_cast<long long>(p.x) << 32) ^ static_cast<unsigned int>(p.y); };
    for (CWire* w : all) {
        if (auto* t = dynamic_cast<CTerminal*>(w)) {
            ++endsAt[key(t->GetOuterEnd())];
            continue;
        }
        ++endsAt[key(w->GetEndA())];
        ++endsAt[key(w->GetEndB())];
    }
    for (CWire* w : all) {
        if (dynamic_cast<CTerminal*>(w)) continue;
        for (int end = 0; end < 2; ++end)
            if (!w->GetLink(end) && endsAt[key(end ? w->GetEndB() : w->GetEndA())] > 1) m_design->JoinAt(w, end);
    }
}

void CCanvasController::LayFollowingRuns()
{
    m_runsRefused = 0;
    const std::vector<CJoint> joints = std::move(m_joints);
    const std::vector<CPart*> parts = std::move(m_jointParts);
    const std::vector<CRect> boxes = std::move(m_jointBoxes);
    const bool turned = !m_turnZone.IsRectEmpty();
    CRect zone = m_turnZone;
    ForgetJoints();
    m_turnZone.SetRectEmpty();
    if (!m_design) return;
    std::vector<CTerminal*> terminals(joints.size(), nullptr);
    std::unordered_set<CWire*> moved;
    for (size_t k = 0; k < joints.size(); ++k) {
        auto* c = joints[k].part < parts.size() ? dynamic_cast<CComponent*>(parts[joints[k].part]) : nullptr;
        terminals[k] = c ? c->GetTerminal(joints[k].terminal) : nullptr;
        if (c)
            for (int i = 0; i < c->GetTerminalCount(); ++i) moved.insert(c->GetTerminal(i));
    }
    std::vector<CWire*> all;
    // What stands at a point and is not one of the moved parts' terminals: a
    // wire's end or another part's terminal.
    auto standingAt = [&](CPoint at) -> CWire* {
        m_design->CollectConnections(all);
        for (CWire* w : all) {
            if (moved.count(w)) continue;
            auto* other = dynamic_cast<CTerminal*>(w);
            if (other ? other->GetOuterEnd() == at : w->EndAt(at) >= 0) return w;
        }
        return nullptr;
    };
    // A pin of a moved part dropped onto the wiring of another of its pins
    // (a resistor turned a quarter and moved its own length along itself,
    // one lead onto the other's old joint): the runs from the old joints
    // cannot simply be carried to the new places, since the first would
    // start where a pin now stands and join the two.  The move is then
    // handled as a turn over the box the part swept: its old runs are cut
    // back to that box and laid again round the part.
    // A pin the drop joined to the wiring of another of its pins leaves it;
    // one dropped onto another net keeps it, as in any move.
    if (!turned && parts.size() == 1 && boxes.size() == 1)
        if (auto* c = dynamic_cast<CComponent*>(parts[0])) {
            CRect swept = ComponentBox(c);
            swept.UnionRect(swept, boxes[0]);
            const CRect sweptZone = GridZone(swept);
            if (LandsOnOwnWiring(*c, 0, joints, standingAt, sweptZone)) {
                zone = sweptZone;
                for (int i = 0; i < c->GetTerminalCount(); ++i)
                    if (CTerminal* t = c->GetTerminal(i); t && LandsOnOwnWiring(*c, 0, joints, standingAt, zone, i))
                        t->JoinConnections(m_design);
            }
        }
    // A turn that leaves a pin at (or a pixel or two beside) every old joint
    // keeps the wiring where it is: a half-turned LED or meter is turned
    // round in its place, as in a real circuit, so no run goes round it.
    if (turned && parts.size() == 1)
        if (auto* c = dynamic_cast<CComponent*>(parts[0])) {
            std::vector<CPoint> at;
            std::vector<int> kinds;
            for (size_t k = 0; k < joints.size(); ++k) {
                at.push_back(joints[k].at);
                kinds.push_back(terminals[k] ? terminals[k]->GetKind() : -1);
            }
            const std::vector<CTerminal*> takers = TakeOverJoints(*c, at, kinds, std::max(4, m_design->GetGridStep()));
            // Only while every other pin stands clear of the wiring: a pin
            // that lands on a run's corner (a microcontroller grown by a
            // change of class) would stand on it unjoined, so then the runs
            // are laid again round the part instead.
            bool clear = true;
            for (int i = 0; i < c->GetTerminalCount() && clear; ++i) {
                CTerminal* t = c->GetTerminal(i);
                if (t && std::find(takers.begin(), takers.end(), t) == takers.end() && standingAt(t->GetOuterEnd()))
                    clear = false;
            }
            if (!takers.empty() && clear) {
                KeepWiringAtJoints(*c, at, takers, standingAt);
                return;
            }
        }
    // A turned terminal that the drop joined at its new place to another
    // net (a quarter turn that does not leave a pin at every joint) leaves
    // it first, and each pin is led back to its own net.  (A part carried
    // by the pupil onto a wire end joins it.)
    for (size_t k = 0; k < joints.size() && turned; ++k) {
        CTerminal* t = terminals[k];
        if (!t || !t->IsJoined() || t->GetOuterEnd() == joints[k].at) continue;
        CWire* there = standingAt(joints[k].at);
        const std::vector<CWire*> net = WholeNet(*m_design, t);
        if (there && std::find(net.begin(), net.end(), there) != net.end()) continue;
        t->JoinConnections(m_design);
    }
    // A turned pin that had no joint and that the drop joined to wiring
    // leaves it too: it had no net of its own to be led back to.
    for (size_t p = 0; p < parts.size() && turned; ++p)
        if (auto* c = dynamic_cast<CComponent*>(parts[p]))
            for (int i = 0; i < c->GetTerminalCount(); ++i) {
                CTerminal* t = c->GetTerminal(i);
                if (t && t->IsJoined() && std::find(terminals.begin(), terminals.end(), t) == terminals.end())
                    t->JoinConnections(m_design);
            }
    // After a turn the wires that ran to the old joints are cut back to the
    // turn's box, so that no pin's new place stands on them and the new
    // runs go round the part.
    // The rest of the run goes too, up to a junction, a terminal or its free
    // end: the new run is laid from there, so a run round the turned part
    // needs one corner where the cut run and a new one made a zigzag.
    // An old joint where the pupil's wires meet (a pin wired to two
    // others) stays where it is, unless another pin of the part now stands
    // within a grid step of its wires: then every wire of it is cut back to
    // the box too, and the cut ends are joined again clear of the part.
    std::vector<CPoint> from(joints.size());
    std::vector<bool> takenBack(joints.size(), false);
    std::vector<std::vector<CPoint>> branches(joints.size());
    for (size_t k = 0; k < joints.size(); ++k) {
        from[k] = joints[k].at;
        if (!zone.IsRectEmpty() && terminals[k] && !terminals[k]->IsJoined()) {
            const CPoint cut = RetractRun(*m_design, joints[k].at, zone);
            // The part's other pins, but those whose old joint was on this
            // net (a part wired across itself).  Where a pin stands now
            // does not make it one of the net's: a resistor slid up its own
            // supply wire puts its lower pin on that wire, crowding the
            // joint its upper pin left, where the pupil's wires meet.
            std::vector<CPoint> others;
            if (auto* c = dynamic_cast<CComponent*>(parts[joints[k].part]))
                for (int i = 0; i < c->GetTerminalCount(); ++i) {
                    CTerminal* o = c->GetTerminal(i);
                    if (!o || o == terminals[k]) continue;
                    bool same = false;
                    for (const CJoint& j : joints)
                        same = same || (j.part == joints[k].part && j.terminal == i && OnPieces(joints[k].net, j.at));
                    if (!same) others.push_back(o->GetOuterEnd());
                }
            if (cut == joints[k].at &&
                CrowdsJoint(joints[k].net, joints[k].at, others, zone, std::max(1, m_design->GetGridStep()))) {
                std::vector<CPoint> ends = RetractJunction(*m_design, joints[k].at, zone);
                if (!ends.empty()) {
                    // The run from the pin goes to the nearest cut end.
                    const CPoint pin = terminals[k]->GetOuterEnd();
                    const auto distance = [pin](CPoint p) { return std::abs(p.x - pin.x) + std::abs(p.y - pin.y); };
                    std::sort(ends.begin(), ends.end(),
                              [&](CPoint a, CPoint b) { return distance(a) < distance(b); });
                    from[k] = ends[0];
                    branches[k].assign(ends.begin() + 1, ends.end());
                    continue;
                }
            }
            from[k] = TakeBackRun(*m_design, cut);
            takenBack[k] = from[k] != cut;
        }
    }
    // The old joints whose runs may lead nowhere once every pin is joined:
    // pruned at the end, so that no prune takes away a wire that a pin
    // still to be joined needs (two pins of one net).
    std::vector<CPoint> prune;
    // A pin dropped onto a wire of its own net (a part slid along its own
    // wire) is joined where it stands, before any run is laid: a run from
    // the old joint would bend round to the pin along the part instead.
    for (size_t k = 0; k < joints.size() && zone.IsRectEmpty(); ++k) {
        CTerminal* t = terminals[k];
        const CPoint to = t ? t->GetOuterEnd() : CPoint();
        if (!t || t->IsJoined() || !OnPieces(joints[k].net, to)) continue;
        // Only the pin's own wiring may stand there: a wire of it runs
        // through the pin's end or ends there, and nothing else does.
        m_design->CollectConnections(all);
        CWire* through = nullptr;
        bool own = true;
        for (CWire* w : all) {
            if (moved.count(w)) continue;
            if (auto* other = dynamic_cast<CTerminal*>(w)) {
                own = own && other->GetOuterEnd() != to;
                continue;
            }
            const bool inside = WireContains(w, to, true);
            if (!inside && w->EndAt(to) < 0) continue;
            own = own && AlongPieces(joints[k].net, w, to);
            if (inside) through = w;
        }
        if (!own) continue;
        if (through) m_design->SplitWire(through, to);
        m_design->JoinAt(t, t->GetOuterEndIndex());
        if (t->IsJoined()) prune.push_back(joints[k].at);
    }
    // Leads pin k back to its net: to `there`, what stands at from[k] (the
    // old joint, or where its run was cut or taken back to), or, with
    // `toMate`, another pin of its own net standing at from[k].  Returns
    // the connections it could not make.
    auto lead = [&](size_t k, CWire* there, bool toMate) -> int {
        CTerminal* t = terminals[k];
        const CJoint& j = joints[k];
        const CPoint to = t->GetOuterEnd();
        // The run goes to where the old run now ends (a taken-back wire may
        // leave nothing there) or joins the net elsewhere, but not at its
        // other free ends.
        const CPoint* goal = &from[k];
        int missed = 0;
        // A pin that now stands on the middle of another net's wire (a part
        // moved by a pin's pitch along a wire that ran past its pins): a run
        // to it would tee onto that wire and join the two nets, so it is
        // left unjoined, and the pupil is told.  The pin's own net is the
        // one it had before the move: asked now, it would be what the cuts
        // of this move left of it (a part moved along its own wire past the
        // next pin would take the wire beyond for another net's).
        if (StandsOnOtherWire(*m_design, t, j.net)) return 1;
        auto* owner = dynamic_cast<CComponent*>(parts[j.part]);
        const CRect body = ComponentBox(owner);
        // The cut ends of a junction are joined to each other first, a grid
        // step clear of the part's box: the pupil's net is whole again
        // before the pin is led back to it.
        if (!branches[k].empty()) {
            CRect clear = body;
            clear.InflateRect(m_design->GetGridStep(), m_design->GetGridStep());
            // A wire ending at p or running through it (a leg laid in line
            // with a cut wire merges with it).
            auto wireAt = [&](CPoint p) -> CWire* {
                if (CWire* w = standingAt(p)) return w;
                for (CWire* w : all)
                    if (!moved.count(w) && !dynamic_cast<CTerminal*>(w) && WireContains(w, p, false)) return w;
                return nullptr;
            };
            for (CPoint end : branches[k]) {
                CWire* cut = standingAt(end);
                if (!cut || dynamic_cast<CTerminal*>(cut)) continue;
                JoinEndToNet(*m_design, cut, end, there, clear);
                there = wireAt(from[k]);
                cut = wireAt(end);
                if (!there || !cut || !OnOneNet(*m_design, cut, there)) ++missed;
            }
            there = wireAt(from[k]);
            if (!there) return missed + 1;
        }
        if (zone.IsRectEmpty() && !toMate) {
            // From the old joint the way the wire ran there; else from the
            // new place to the nearest point of that wire; else from the new
            // place to the old joint by the larger move first.
            if (TryRoute(*m_design, j.at, there, to, owner, t) && t->IsJoined()) return missed;
            if (!dynamic_cast<CTerminal*>(there) && TryRoute(*m_design, to, t, NearestOn(there, to), owner, t)) {
                // The new wire joined the old one part way along it: the
                // piece from that junction to the old joint leads nowhere now.
                prune.push_back(j.at);
                return missed;
            }
            if (TryRoute(*m_design, to, nullptr, j.at, owner, t) && t->IsJoined()) return missed;
        }
        // A run round the part and clear of the other nets; else the direct
        // run, which keeps the connection whatever it crosses.
        // The direct run never passes another pin of the part.
        std::vector<CPoint> ownPins;
        for (int i = 0; owner && i < owner->GetTerminalCount(); ++i)
            if (CTerminal* o = owner->GetTerminal(i); o && o != t) ownPins.push_back(o->GetOuterEnd());
        bool laid = LayClearRoute(*m_design, t, there, body, goal, !turned) > 0;
        if (!laid && DirectRouteJoinsOtherNet(*m_design, t, there, goal)) {
            // The direct run would join this pin's net to another: a drag
            // or a turn never changes the circuit, so it is given up whole.
            m_runsRefused = kRunsJoinNets;
            return missed + 1;
        }
        if (!laid) laid = LayDirectRoute(*m_design, t, there, goal, &ownPins) > 0;
        if (laid && t->IsJoined()) {
            // The run may have joined the old wire part way along it: the
            // piece from there to the old joint leads nowhere now.  (A run
            // laid from a taken-back wire's far end leaves the pupil's
            // wiring beyond it as it was.)
            if (!takenBack[k] && !toMate) prune.push_back(from[k]);
            return missed;
        }
        return missed + 1;
    };
    // For each pin, the other pins of its part that shared its net before
    // the move.
    std::vector<std::vector<size_t>> mates(joints.size());
    for (size_t k = 0; k < joints.size(); ++k)
        for (size_t m = 0; m < joints.size(); ++m)
            if (m != k && joints[m].part == joints[k].part && terminals[m] && OnPieces(joints[k].net, joints[m].at))
                mates[k].push_back(m);
    int lost = 0;
    // Pins with nothing left at their old joint (a net wired between the
    // part's own pins, cut back whole when the part slid along it, or a
    // taken-back run whose far end went with another pin's cut) wait until
    // every other run is laid.
    std::vector<size_t> waiting;
    for (size_t k = 0; k < joints.size(); ++k) {
        CTerminal* t = terminals[k];
        if (!t || t->IsJoined()) continue;
        CWire* there = standingAt(from[k]);
        if (!there && (!takenBack[k] || !mates[k].empty())) {
            waiting.push_back(k);
            continue;
        }
        lost += lead(k, there, false);
    }
    // Each waiting pin is led to a pin of its own net that is joined again,
    // the nearest such pair first, so that the net grows from the pins
    // already on it as a pupil would wire it.  A net none of whose pins got
    // a run (cut away whole) is given one of its waiting pins as an anchor,
    // the one nearest the others (least distance summed), and the others
    // are led to it.  Each round settles one waiting pin.
    std::vector<size_t> anchors;
    const auto apart = [&](size_t k, size_t m) {
        const CPoint a = terminals[k]->GetOuterEnd(), b = terminals[m]->GetOuterEnd();
        return std::abs(a.x - b.x) + std::abs(a.y - b.y);
    };
    while (!waiting.empty()) {
        size_t pick = waiting.size(), to = 0;
        int nearest = 0;
        for (size_t w = 0; w < waiting.size(); ++w)
            for (size_t m : mates[waiting[w]]) {
                const bool ready =
                    terminals[m]->IsJoined() || std::find(anchors.begin(), anchors.end(), m) != anchors.end();
                if (ready && (pick == waiting.size() || apart(waiting[w], m) < nearest)) {
                    pick = w;
                    to = m;
                    nearest = apart(waiting[w], m);
                }
            }
        if (pick < waiting.size()) {
            const size_t k = waiting[pick];
            waiting.erase(waiting.begin() + static_cast<long>(pick));
            if (terminals[k]->IsJoined()) continue;
            from[k] = terminals[to]->GetOuterEnd();
            lost += lead(k, terminals[to], true);
            continue;
        }
        // The first waiting pin and those of its net still waiting.
        std::vector<size_t> net{waiting.front()};
        for (size_t m : mates[waiting.front()])
            if (std::find(waiting.begin(), waiting.end(), m) != waiting.end()) net.push_back(m);
        size_t anchor = net.front();
        int least = -1;
        for (size_t a : net) {
            int sum = 0;
            for (size_t m : net) sum += apart(a, m);
            if (least < 0 || sum < least) {
                least = sum;
                anchor = a;
            }
        }
        waiting.erase(std::find(waiting.begin(), waiting.end(), anchor));
        // A pin with no other pin of its net left to wait with: nothing to
        // lead it to.
        if (net.size() == 1)
            ++lost;
        else
            anchors.push_back(anchor);
    }
    for (size_t k : anchors)
        if (!terminals[k]->IsJoined()) ++lost;
    for (CPoint at : prune) PruneDanglingAt(at);
    // A part moved onto a wire of its own nets: a piece left running
    // through its body that the nets do not need goes.
    if (!turned && parts.size() == 1 && boxes.size() == 1)
        if (auto* c = dynamic_cast<CComponent*>(parts[0])) {
            const CRect now = ComponentBox(c);
            CRect before = PartBody(c);
            before.OffsetRect(boxes[0].left - now.left, boxes[0].top - now.top);
            RemoveWiresOverBody(*m_design, *c, before);
        }
    if (lost && !m_runsRefused) m_host.ShowMessage(LoadResString(kStrPinLeftUnjoined));
}

CRect CCanvasController::GridZone(const CRect& box) const
{
    const int grid = std::max(1, m_design->GetGridStep());
    auto down = [grid](int v) { return (v >= 0 ? v / grid : -((-v + grid - 1) / grid)) * grid; };
    return CRect(down(box.left) - grid, down(box.top) - grid, down(box.right) + 2 * grid, down(box.bottom) + 2 * grid);
}

bool CCanvasController::LandsOnOwnWiring(CComponent& part, size_t index, const std::vector<CJoint>& joints,
                                         const std::function<CWire*(CPoint)>& standingAt, const CRect& zone,
                                         int pin) const
{
    // Whether a net's wiring leaves the zone, where its runs are cut back
    // to and laid again from.
    auto leaves = [&zone](const std::vector<CWirePiece>& net) {
        const auto outside = [&zone](CPoint p) {
            return p.x < zone.left || p.x > zone.right || p.y < zone.top || p.y > zone.bottom;
        };
        return std::any_of(net.begin(), net.end(), [&](const CWirePiece& s) { return outside(s.a) || outside(s.b); });
    };
    for (int i = 0; i < part.GetTerminalCount(); ++i) {
        CTerminal* t = part.GetTerminal(i);
        if (!t || (pin >= 0 && i != pin)) continue;
        const CPoint end = t->GetOuterEnd();
        // The net the drop joined the pin to, if any.
        const std::vector<CWire*> net = t->IsJoined() ? WholeNet(*m_design, t) : std::vector<CWire*>();
        // The pin's own joint, if it had one: a net it shares with another
        // pin (a part the pupil wired across itself) is its own.
        const CJoint* own = nullptr;
        for (const CJoint& j : joints)
            if (j.part == index && j.terminal == i) own = &j;
        for (const CJoint& j : joints) {
            if (j.part != index || j.terminal == i || (own && OnPieces(j.net, own->at))) continue;
            if (pin < 0 && end == j.at) return true;
            // Standing on the middle of a wire of another pin's net, which
            // the drop does not join (a resistor dragged up its own supply
            // wire past the wire's bend, its lower lead on that wire): a
            // run led to the pin would tee onto that wire and join the two
            // nets, so the runs are cut back round the part instead, as
            // long as that net goes on beyond the part (a net wired only
            // between its own pins would be cut away whole).
            if (pin < 0 && OnPieces(j.net, end) && leaves(j.net)) return true;
            CWire* there = standingAt(j.at);
            if (there && std::find(net.begin(), net.end(), there) != net.end()) return true;
        }
    }
    return false;
}

bool CCanvasController::DropWouldStrandPin() const
{
    if (m_jointParts.size() != 1 || !m_turnZone.IsRectEmpty()) return false;
    auto* c = dynamic_cast<CComponent*>(m_jointParts[0]);
    for (int i = 0; c && i < c->GetTerminalCount(); ++i) {
        const CTerminal* t = c->GetTerminal(i);
        if (!t) continue;
        const CPoint end = t->GetOuterEnd();
        const CJoint* own = nullptr;
        for (const CJoint& j : m_joints)
            if (j.terminal == i) own = &j;
        for (const CJoint& j : m_joints) {
            if (j.terminal == i || (own && OnPieces(j.net, own->at))) continue;
            // The wires of another pin's net that end at the pin's new end,
            // and those that run on through it.
            int ending = 0, passing = 0;
            for (const CWirePiece& s : j.net) {
                if (s.a == end || s.b == end)
                    ++ending;
                else if (PieceHolds(s.a, s.b, end))
                    ++passing;
            }
            // Nothing ends there (a wire's middle is left to the runs), or
            // the other pin's old joint with its one wire, which the cut
            // back round the part takes away.
            if (ending == 0 || (end == j.at && ending == 1 && passing == 0)) continue;
            return true;
        }
    }
    return false;
}

void CCanvasController::KeepWiringAtJoints(CComponent& part, const std::vector<CPoint>& joints,
                                           const std::vector<CTerminal*>& takers,
                                           const std::function<CWire*(CPoint)>& standingAt)
{
    // What stands at each old joint: the wiring the pins take over.
    std::vector<CWire*> there;
    for (CPoint at : joints) there.push_back(standingAt(at));
    // A pin that the drop joined to anything else (a pin that took over no
    // joint, landing on a wire) leaves it.
    for (int i = 0; i < part.GetTerminalCount(); ++i) {
        CTerminal* t = part.GetTerminal(i);
        if (!t || !t->IsJoined()) continue;
        const auto k = std::find(takers.begin(), takers.end(), t) - takers.begin();
        if (k < static_cast<long>(takers.size()) && there[static_cast<size_t>(k)]) {
            const std::vector<CWire*> net = WholeNet(*m_design, t);
            if (std::find(net.begin(), net.end(), there[static_cast<size_t>(k)]) != net.end()) continue;
        }
        t->JoinConnections(m_design);
    }
    // A pin standing a pixel or two beside its joint (a picture whose pins
    // are off its centre line) gets the short run there.
    const CRect body = ComponentBox(&part);
    int lost = 0;
    for (size_t k = 0; k < takers.size(); ++k) {
        CTerminal* t = takers[k];
        if (t->IsJoined()) continue;
        // Asked again: a run laid for an earlier pin may have merged away
        // the wire that stood here (two wires meeting in line become one).
        CWire* wiring = standingAt(joints[k]);
        if (wiring && (LayClearRoute(*m_design, t, wiring, body, &joints[k]) > 0 ||
                       LayDirectRoute(*m_design, t, wiring, &joints[k]) > 0) &&
            t->IsJoined())
            continue;
        ++lost;
    }
    if (lost) m_host.ShowMessage(LoadResString(kStrPinLeftUnjoined));
}

void CCanvasController::PruneDanglingAt(CPoint at)
{
    // Wire by wire from the free end back to where the piece hangs from:
    // each removed wire may leave the next one of an L ending free.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<CWire*> all;
        m_design->CollectConnections(all);
        CWire* loose = nullptr;
        int others = 0;
        for (CWire* w : all) {
            auto* t = dynamic_cast<CTerminal*>(w);
            const int end = t ? (t->GetOuterEnd() == at ? 1 : -1) : w->EndAt(at);
            if (end < 0) continue;
            if (!t && !w->GetLink(end) && m_design->HoldsTopLevel(w) && !loose)
                loose = w;
            else
                ++others;
        }
        // Only a wire that ends alone at the point leads nowhere.
        if (!loose || others) return;
        const CPoint next = loose->EndAt(at) == 0 ? loose->GetEndB() : loose->GetEndA();
        DeleteWire(*m_design, loose);
        // Where it hung from: a junction's halves lie in line again.
        m_design->MergeAt(next);
        at = next;
    }
}

// ---------------------------------------------------------------- turning

bool CCanvasController::Reorient(CPart* part)
{
    if (!m_design || !part || m_design->HasBlownPart() || m_host.HasCapture() || !HoldsPart(part)) return false;
    EndHover();
    DeselectAll(false, true);
    // A press at the part's top-left corner and the start of its drag take
    // it out of the design; then it turns.
    const CPoint corner = part->GetRect().TopLeft();
    const CRect stood = part->GetRect();
    const CRuntimeClass* kind = part->GetRuntimeClass();
    part->BeginPress(m_design, corner, false);
    PickUp(part, true);
    m_pressed = true;
    m_pressPoint = corner;
    const CRect before = ComponentBox(part);
    BeginDragSelection();
    m_floating->BeginDragImage();
    part->ApplySettingsText();
    // The box the turn sweeps, a grid step wider and out to grid lines: the
    // old wires are cut back to it and the new ones laid round the part.
    CRect zone = ComponentBox(part);
    zone.UnionRect(zone, before);
    m_turnZone = GridZone(zone);
    const bool leadAcross = DropLaysLeadAcrossWire();
    if (!part->CanDrop(m_design) || leadAcross) {
        // It does not fit where it stands, or a lead of it would lie across
        // a wire it cannot join (drawn there, it would look joined): it
        // follows the pointer, which keeps its offset to the part's corner,
        // until a release puts it down clear.
        m_turnZone.SetRectEmpty();
        m_turnRides = true;
        m_host.SetCursorPos(ToClient(corner));
        SetCursorCode(CURSOR_DRAG);
        if (leadAcross) KeepStatusPrompt(kStrTurnLeadOnWire);
        return true;
    }
    const int result = Ops().ReleaseFloating(*m_floating, *m_design, corner);
    m_host.SetCapture(false);
    m_dragging = m_pressed = false;
    if (result == 9) LayFollowingWires();
    ForgetJoints();
    m_turnZone.SetRectEmpty();
    if (result == 9 && m_runsRefused) {
        // The wiring could follow the turn only by joining a pin to another
        // net or by running over a lead: the design goes back to before the
        // turn, and the status bar says why.  (With undo off the runs stay.)
        const int why = m_runsRefused == kRunsJoinNets ? kStrTurnJoinsNets : kStrTurnRunOverLead;
        m_runsRefused = 0;
        if (m_host.RestoreLastStep()) {
            // The design read back holds a new part where the old one stood:
            // it stays selected, its settings on the toolbar, for the pupil
            // to move it clear.
            for (CPart* p = m_design ? m_design->GetFirstPart() : nullptr; p; p = p->GetNextSibling())
                if (p->GetRuntimeClass() == kind && p->GetRect() == stood) {
                    PickUp(p, true);
                    break;
                }
            KeepStatusPrompt(why);
            m_host.Invalidate();
            return true;
        }
    }
    // The turn stopped the design (the drag began), so the drop result's
    // reset is the turn's one undo snapshot; a second reset here took
    // another, and Undo went back only to the turned part.
    ApplyDropResult(11);
    part->Select(0);
    PickUp(part, true);
    m_host.Invalidate();
    return true;
}
