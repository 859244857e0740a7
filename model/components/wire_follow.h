// The wires that follow a part that was moved or turned: a terminal that
// left its joint is led back to its own net by a run of wire that keeps
// clear of the part's body and of every other net.  The route editor
// (wire_route.h) draws what the pupil asks for; these routes are found.
#pragma once

#include "model/components/wire.h"

#include <vector>

class CCircuit;
class CComponent;
class CTerminal;

// The wires and terminals joined with `start` through their link words
// (start included), never passing through `except`.
std::vector<CWire*> CollectNet(CWire* start, const CWire* except = nullptr);

// The wires and terminals of start's net as the links make it, whichever
// way each link points (a tee's end names the wire it stands on, not the
// other way round), never passing through `except`.
std::vector<CWire*> WholeNet(CCircuit& design, CWire* start, const CWire* except = nullptr);

// A straight piece of plain wire, end to end, as it stood when taken.
struct CWirePiece {
    CPoint a, b;
};

// Whether a path of links joins a and b, whichever way each link points.
bool OnOneNet(CCircuit& design, CWire* a, CWire* b);

// For each terminal, the plain wires of the net it is joined to, as
// pieces: the net as the links make it, whichever way a link points (a
// tee's end names the wire it stands on, not the other way round), through
// other terminals.  One pass over the design's links serves every pin.
std::vector<std::vector<CWirePiece>> NetPieces(CCircuit& design, const std::vector<CTerminal*>& pins);

// Whether the terminal's outer end stands on the inside of a plain wire of
// another net than `own` (the pieces of the pin's net, taken before the
// part moved): a pin moved by a pin's pitch onto a wire that ran past it.
// A run ending at that end would make a tee on the wire and join its net to
// the pin's, so no run may be led to the pin where it stands.  A wire there
// is the pin's own when it lies along a piece of `own` through the end:
// wires of two nets never run along each other, and the runs of a move cut
// back, merge or split the pin's own wires only along their old lines (a
// part moved along its own wire stands on its own net).
bool StandsOnOtherWire(CCircuit& design, const CTerminal* pin, const std::vector<CWirePiece>& own);

// The box a component covers: its rect and every terminal's stub.
CRect ComponentBox(CPart* component);

// A component's body: its rect (normalised) less the band its pins'
// stubs cover where a rect takes them in (a chip's rect runs out to its
// pins' ends), so that a wire to a pin's end is not one on the body.
CRect PartBody(CPart* component);

// The bodies (PartBody) of the design's components but `except`: a run of
// wire laid for a moved part keeps out of them where it can.
std::vector<CRect> PartBodies(CCircuit& design, const CPart* except);

// Whether the straight piece a-b touches `body` (a normalised rect, its
// edges included): a wire drawn along a part's outline reads as joined to
// it as much as one drawn through it.
bool PieceMeetsBody(CPoint a, CPoint b, const CRect& body);

// Removes each plain wire of the nets of the part's pins that runs through
// or along its body (PartBody) where it did not meet the body's place
// `before` a move (a part dropped onto the middle of its own wire), as long
// as every terminal of its net stays joined to the others without it: a
// wire through a symbol reads as a bypass.  Returns how many went.
int RemoveWiresOverBody(CCircuit& design, CComponent& part, const CRect& before);

// Cuts back the run of plain wire that ends alone at `at` (terminals that
// are joined to nothing do not count) to where it leaves the closed box
// `zone`: the wires wholly inside are removed and the one that leaves is
// shortened to start on the box's edge.  A run that ends inside the box
// (a free end, a junction, a terminal) is left as it stands.  Returns the
// new end of the run, or `at` when nothing was cut.
CPoint RetractRun(CCircuit& design, CPoint at, const CRect& zone);

// Cuts back every run of plain wire that meets at the junction `at` (two or
// more wires end there and nothing else stands there) to where it leaves
// the closed box `zone`, as RetractRun does for one run: all of them or,
// when one ends inside the box or would be cut on another wire, none.
// Returns the runs' new ends (empty: nothing was cut).  The runs' far ends
// are then no longer joined to each other.
std::vector<CPoint> RetractJunction(CCircuit& design, CPoint at, const CRect& zone);

// Removes the run of plain wire that ends alone at `at` (terminals that are
// joined to nothing do not count) up to where anything else stands (a
// junction, a terminal) or the run ends free, and returns that point, from
// which a new run may be laid with fewer bends; returns `at` when nothing
// was removed.
CPoint TakeBackRun(CCircuit& design, CPoint at);

// After a turn that puts a part's pins where its pins stood (a half turn of
// an LED or a meter, a flip), the wiring stays where it is, as a part
// pulled out and pushed back turned round into the same holes: the
// terminal whose outer end now stands at or within `reach` of each old
// joint takes that joint over, a different terminal for every joint, of a
// kind that joins the wiring there (kinds[k], the kind of the pin that held
// joint k: a motor's shaft pin turned onto its electric pin's joint takes
// nothing over).  Returns the taker of each joint, in order; empty when
// some joint has none (a quarter turn), so that each pin keeps its own net
// instead.
std::vector<CTerminal*> TakeOverJoints(CComponent& part, const std::vector<CPoint>& joints,
                                       const std::vector<int>& kinds, int reach);

// Lays a run of wire from the terminal's outer end to the nearest point of
// the net `target` belongs to (or to `goal`, when given, whichever is
// cheaper; `target` may then be null), on the lattice of the design's grid (and the
// terminal's and the net's own coordinates), with as few bends as it can:
// no leg enters the open inside of `avoid`, runs along another wire, or
// touches another net other than by crossing a wire straight (a crossover),
// and where such a run exists none passes through another part's body nor
// runs beside a wire of another net closer than a grid step.
// Of runs of about the same length the one with fewer bends wins; a leg over
// one of the part's labels costs as much as a bend.
// With `outwards` (a run carried by a move) the run leaves the pin the way
// its stub points and keeps off the edges of `avoid` too, but where it
// meets the end of a pin of the target net (another pin of the part) end on.
// Returns the number of wires made; 0 when no clear run exists.
int LayClearRoute(CCircuit& design, CTerminal* from, CWire* target, const CRect& avoid,
                  const CPoint* goal = nullptr, bool outwards = false);

// Joins the free end `end` of the plain wire `wire` to the net of `target`
// by a run found as LayClearRoute finds one (leaving the end any way but
// back along the wire); else by one straight or L-shaped run to the net's
// nearest point, made without any check.  Returns the number of wires made;
// 0 also when the wire is on that net already.
int JoinEndToNet(CCircuit& design, CWire* wire, CPoint end, CWire* target, const CRect& avoid);

// The last resort: one straight or L-shaped run from the terminal's outer
// end to the nearest point of `target`'s wire (or its end, or `goal`), made without
// any check, so that the connection is kept even where it crosses or
// touches other wiring, except that it never passes a point of `keepOff`
// (the ends of the moved part's other pins, which it would join to this
// pin's net): then nothing is made.  Returns the number of wires made.
int LayDirectRoute(CCircuit& design, CTerminal* from, CWire* target, const CPoint* goal = nullptr,
                   const std::vector<CPoint>* keepOff = nullptr);

// Whether the run LayDirectRoute would lay from `from` meets a wire or pin
// that is not on target's net (an end or a corner of the one on the other,
// or the two lying along each other): laid, it would join the two nets.
bool DirectRouteJoinsOtherNet(CCircuit& design, CTerminal* from, CWire* target, const CPoint* goal = nullptr);

// Whether the plain wire w lies on a point of t's lead other than its
// outer end without running through that end (`at`: the first such point
// from the lead's end A).  Through the outer end the wire is joined to the
// lead there and may run on along it (a run from a pin a pixel or two off
// the grid, jogging off; a pupil's wire across a part from pin to pin).
// Only electric wires over electric leads count (shafts and sliders run
// past the stubs of mechanisms), and only wires along the grid's lines.
// With `before`, points one of those pieces lies on are passed over.
bool LiesOverLead(const CWire* w, const CTerminal* t, CPoint* at = nullptr,
                  const std::vector<CWirePiece>* before = nullptr);

// Whether a plain wire now lies over a point of a lead, other than its
// outer end, that none of the pieces `before` covered (the wiring as it
// stood before an edit), and neither runs through the lead's outer end
// nor is on the lead's net: the edit drew a wire that looks joined to the
// lead and is not.  `at`: the point.
bool LaidOverLead(CCircuit& design, const std::vector<CWirePiece>& before, CPoint* at = nullptr);
