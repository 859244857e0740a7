// The canvas view's state and rules, without a window: the widget feeds it
// plain events (press, move, release, key, timer, idle, drag and drop) in
// client pixels and it answers through CCanvasHost.  It paints the design
// through the drawing layer, runs the simulation clock of the active view,
// edits the design with the mouse (the floating design, delete mode, the
// rubber band), scrolls and zooms, and decides what the help bubble shows.
#pragma once

#include "app/canvas/bubble.h"
#include "app/canvas/canvas_edit_ops.h"
#include "app/canvas/canvas_host.h"
#include "model/circuit/simhost.h"
#include "model/components/wire_follow.h"
#include "model/parts/part.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCircuit;
class CComponent;
class CPart;
class CTerminal;
class CWire;
class CWireRoute;

// Key flags of mouse events.
enum : unsigned {
    MK_LBUTTON = 0x0001,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
};

// Keys the canvas scrolls with.
enum class CanvasKey { kOther, kPageUp, kPageDown, kEnd, kHome, kLeft, kUp, kRight, kDown, kEscape };

// Application cursor codes the canvas uses.
enum : int {
    CURSOR_ARROW = 1,
    CURSOR_DRAG = 3,
    CURSOR_DELETE_HOLDING = 7,
    CURSOR_DELETE = 8,
};

// While it lives, an edit of flowchart wiring is under way (a flowchart
// wire drawn or taken away, an element taken away): the stop that the edit
// makes counts it for the flowchart elements (the shared press state's
// flag), so the reset after it checks the flowcharts again.
class CFlowWireEdit {
public:
    explicit CFlowWireEdit(bool on) { SharedPressState().flowWireDrawn = on; }
    ~CFlowWireEdit() { SharedPressState().flowWireDrawn = false; }
    CFlowWireEdit(const CFlowWireEdit&) = delete;
    CFlowWireEdit& operator=(const CFlowWireEdit&) = delete;
};

// Timer ids of the view.
enum : int { TIMER_STEP = 1, TIMER_BUBBLE = 2010, TIMER_BUBBLE_SETTLE = 2011 };

class CCanvasController {
public:
    // ops: the design root's editing operations (null: the design's own).
    CCanvasController(CCanvasHost& host, CBubble& bubble, CCanvasEditOps* ops = nullptr);
    ~CCanvasController();
    CCanvasController(const CCanvasController&) = delete;
    CCanvasController& operator=(const CCanvasController&) = delete;

    // ---- the design (the document owns it) ----
    // hint 1: a new document.
    void OnUpdate(CCircuit* design, int hint);
    CCircuit* GetDesign() const { return m_design; }
    CCircuit* GetFloating() const { return m_floating.get(); }
    // The design is going away (the view closes): nothing refers to it after.
    void DetachDesign();
    // The design is already gone (the document replaced it): forget it
    // without touching it.
    void ForgetDesign();

    // ---- painting, scrolling, zoom ----
    int GetZoom() const;
    // Zooms in or out keeping the design's point under the anchor (client
    // pixels; the client area's centre by default) where it was.
    void SetZoom(bool x2);
    void SetZoom(bool x2, CPoint anchor);
    CPoint ToLogical(CPoint client) const;
    CPoint ToClient(CPoint logical) const;
    void RecalcScrollSizes(bool scroll);
    // The client area moved down on the screen by dy pixels (up for a
    // negative dy) as bars above it came or went: the scroll position moves
    // as far, so the design stays where it was on the screen.  Where that
    // passes the end of the scroll range the range grows to allow it.  A
    // page lower than the client area stays centred in it instead.
    void KeepPlaceOnScreen(int dy);
    // Paints the update rectangle (client pixels) onto the draw view.
    void Paint(const CRect& update);
    void OnSize();
    void OnKey(CanvasKey key);

    // ---- activation, the clock, idle ----
    void OnActivate(bool active);
    bool IsActiveView() const;
    static CCanvasController* ActiveView();
    void OnTimer(int id);
    // Returns whether more idle time is wanted.
    bool IdleStep(long count);
    // The idle step runs the passes a design owes in a batch: at most
    // kIdleBatchPasses, for at most kIdleBatchMs of the host's clock.
    static constexpr int kIdleBatchPasses = 256;
    static constexpr uint32_t kIdleBatchMs = 2;
    // Passes run by idle steps since the view was made.
    long GetIdlePasses() const { return m_idlePasses; }

    // ---- mouse editing ----
    void OnPress(CPoint client, unsigned flags);
    void OnMove(CPoint client, unsigned flags);
    void OnRelease(CPoint client, unsigned flags);
    // A drag lost the capture (the window was deactivated): finish it with a
    // release at the pointer.
    void FinishDragOnDeactivate();
    // Edit/Delete.
    void OnDelete();
    // Leaves delete mode (Escape, a right-click, a release over nothing);
    // false when it was not on.
    bool CancelDeleteMode();
    // Select All.
    void SelectAll();
    // Adds a new part (owned from here on); false when it was refused.
    bool AddPart(CPart* part, int propertyCommand = 0, bool alternateLook = false, bool keepInitialised = false,
                 bool asTemplate = false);
    // A plain click on a part-toolbar button: the part goes straight into
    // the design, at the first free spot of the visible canvas (scanned in
    // rows from the top left), or at the top left when nothing is free.
    bool AddPartAtOnce(CPart* part, int propertyCommand = 0);
    // The point a part-toolbar add starts at (logical; y is set to 8).
    void SetToolbarDropPoint(CPoint logical) { m_toolbarDropPoint = logical; }
    // Reads a design file into a new floating design at the pointer; false
    // when it was not read (the message was shown).
    bool AddModuleFromFile(const CString& path);
    // Edit/Paste: the clipboard's design floats at the pointer until the
    // next release; probes and the sound output the design already has
    // stay behind (message 36538).  False when nothing was left to place.
    bool PasteDesign(std::unique_ptr<CCircuit> pasted);
    // Drag and drop of a design file onto the canvas.
    bool OnDragEnter(const CString& path, CPoint client);
    void OnDragMove(CPoint client);
    void OnDrop(CPoint client);
    void OnDragLeave();

    void DeselectAll(bool redraw, bool discard);
    void DiscardFloating(bool refresh);
    // A move whose drop was refused and then given up (Select All, another
    // part taken from the toolbar): what it carried goes back where the
    // press found it, as a drop there puts it, and the design is reset.
    void ReturnCarriedParts();
    // Parts ride with the pointer in an edit not yet made: a move or a turn
    // that took them out of the design, or an add or a paste not yet
    // dropped.  Edit/Undo gives such an edit up (GiveUpCarriedEdit) and
    // the design goes back to its last undo step, not to the one before.
    bool CarriesUnfinishedEdit() const { return m_floating && (m_movedOut || m_addPending); }
    void GiveUpCarriedEdit();
    bool PickUp(CPart* part, bool select);
    void BeginDragSelection();
    // Returns false when the drag goes on.
    bool ApplyDropResult(int result);

    // ---- wiring and turning ----
    // The terminal or wire a press at a logical point draws from (null:
    // none): a terminal's outer end, its stub, then a wire.
    CWire* FindWireStart(CPoint logical) const;
    // A press within the pin's grab beside its stub that lands on a part's
    // own picture: it presses the part, not the pin.
    bool BesidePinOnBody(CTerminal* pin, CPoint logical) const;
    // A wire route is being drawn.
    bool IsRouting() const;
    const CWireRoute* GetRoute() const { return m_route.get(); }
    // Turns a part of the design by the settings text its last property
    // command left (an orientation): it is picked up, turned and dropped
    // where it stands, or carried by the pointer when it does not fit there.
    // Wires that were joined to it follow it.
    bool Reorient(CPart* part);

    // ---- hover, cursor, bubble ----
    void UpdateCursor();
    void OfferCursor(int code, int priority);
    void WithdrawCursor(int priority);
    void RefreshHover();
    void EndHover();
    // The bubble check at a client point: 0 hidden, 1 shown, 2 text updated.
    int CheckHover(CPoint client);
    const CBubble& GetBubble() const { return m_bubble; }
    void TickBubbleHelp();
    // The bubble's status prompt, passed on to the status bar; the idle
    // prompt leaves a kept message standing.
    void OnBubblePrompt(int id);
    // The message kept on the status bar (a refused wire's reason, a probe
    // dropped on nothing) until the next press of any button, a key, or
    // until the pointer comes to rest on another part than the one it stood
    // on; 0 when none is kept.
    int GetKeptPrompt() const { return m_keptPrompt; }
    // A text kept on the status bar in the same way (a flowchart's run
    // refused at the pupil's press, the reason named); empty when none is.
    const CString& GetKeptText() const { return m_keptText; }
    // Puts a text on the status bar and keeps it there as a prompt is kept.
    void KeepStatusText(const CString& text);
    // A key or a press of another button than the left: the kept message
    // has been read, and the hover ends (the idle prompt comes back).
    void EndHoverAndKeptPrompt()
    {
        ForgetKeptMessage();
        EndHover();
    }

    // ---- state, for the widget and tests ----
    int GetEditMode() const { return m_editMode; }
    // The wire being drawn would be refused where the pointer is.
    bool IsRouteRefused() const { return m_routeRefused; }
    bool IsBandActive() const { return m_bandActive; }
    CRect GetBandRect() const;
    bool IsReleasePending() const { return m_releasePending; }
    CPoint GetPendingReleasePoint() const { return m_pendingRelease; }
    bool IsAutoScrollArmed() const { return m_scrollSince != 0; }
    CSize GetDragOffset() const { return m_dragOffset; }
    CRect GetPageRect() const { return m_page; }
    CSize GetScrollRange() const { return m_scrollRange; }
    int GetHoverCode() const { return m_hoverCode; }
    int GetCursorCode() const { return m_cursor; }
    bool GetSelectWhenAdding() const { return m_selectWhenAdding; }
    void SetSelectWhenAdding(bool on) { m_selectWhenAdding = on; }
    int GetPressedSelected() const { return m_pressedSelected; }
    // The drag handle being worked, or null.
    CPart* GetHandle() const { return m_handle; }
    // The simulation host the design drives timer 1 through.
    void SetSimulationHost(CSimulationHost* host) { m_simHost = host; }

private:
    friend class CCanvasAutoScroll;
    CCanvasEditOps& Ops() { return *m_ops; }
    // click: the press made no move, nothing is carried.
    void PerformRelease(CPoint logical, unsigned flags, bool click = false);
    void DeleteHeldSelection();
    void RestoreParts(const std::vector<uint8_t>& bytes);
    bool InGroupList(CPart* part) const;
    // The part stands in the design (at the top of its group).
    bool HoldsPart(CPart* part) const;
    // Where a route meets what lies under a logical point: a terminal's
    // outer end, the grid point along a wire (or the point in line with the
    // route's other end, when given, where that stands off the grid), else
    // the point itself.
    CPoint RoutePoint(CPoint logical, const CPoint* other = nullptr) const;
    void BeginRoute(CPoint logical, CWire* from);
    void MoveRoute(CPoint logical);
    void FinishRoute();
    // Stops the design for an edit of flowchart wiring (a flowchart wire
    // drawn or deleted), so that the next reset checks the flowcharts.
    void StopForFlowWiring();
    // The joints of the parts about to move (each a component's joined
    // terminals), and the wires that join their terminals' new places to
    // them after the drop.  RecordJoints remembers the parts themselves;
    // when they travel as copies, SetJointParts names the copies, in the
    // same order.
    void RecordJoints(const std::vector<CPart*>& parts);
    void SetJointParts(const std::vector<CPart*>& parts);
    void ForgetJoints();
    // Each recorded terminal that did not come back to its joint is led
    // back to its own net: one it joined at its new place that is not its
    // own is left first; after a turn (m_turnZone not empty) the old wires
    // are cut back to the turn's box and laid round the part again.  The
    // last resort is a direct run; a pin that still stays unjoined is
    // reported.  A move that drops a pin onto the wiring of another pin of
    // the same part is treated as a turn over the box the part swept, so
    // that its own wires go with it and never join two of its pins.  Then
    // every free wire end left standing on another end is joined there, as
    // it is drawn.
    void LayFollowingWires();
    void LayFollowingRuns();
    // Joins each free plain wire end to the wire end or pin end it stands on
    // (a run cut back or a wire removed under a moved pin leaves the end
    // beside it free).
    void JoinEndsStandingTogether();
    // Removes the run of wire that ends free at a point (an old joint that
    // a following wire bypassed), back to the junction it hangs from.
    void PruneDanglingAt(CPoint at);
    // After a turn whose pins took over the old joints (TakeOverJoints):
    // each taker stays joined to, or is led the pixel or two to, the wiring
    // at its joint; every other pin is freed.  standingAt: what stands at a
    // point besides the turned part.
    void KeepWiringAtJoints(CComponent& part, const std::vector<CPoint>& joints, const std::vector<CTerminal*>& takers,
                            const std::function<CWire*(CPoint)>& standingAt);
    // The box a turn or a move sweeps (body and stubs before and after), a
    // grid step wider and out to grid lines: the old runs are cut back to it.
    CRect GridZone(const CRect& box) const;
    void PerformPendingRelease();
    // A part replaced with "Yes" that the design has destroyed again: once
    // its burst is over, the pupil is told that the fault is still there.
    void TellIfReplacedPartBurntAgain();
    // The passes a design owes, run in one batch; whether it owes more.
    bool RunIdlePasses();
    void EnsureFloating();
    // The design becomes the floating design, all selected, picked up at
    // the pointer.
    void FloatDesign(std::unique_ptr<CCircuit> module);
    // Moves a floating design's parts so that their top-left corner stands
    // on the grid point at the pointer (when the pointer is over the canvas).
    void BringToPointer(CCircuit& floating);
    void PrepareCopiedFloating();
    void RecalcPageRect();
    void RefreshEditState();
    // Auto-scroll: the test at a client point, and one step.
    void TestAutoScroll(CPoint client);
    void AutoScrollStep();
    void DisarmAutoScroll();
    void DrawBand();
    void SetCursorCode(int code);
    // The refusal cursor (a route that cannot be drawn where it stands).
    void ShowForbiddenCursor();
    void ShowPartProperties(CPart* part);
    // While a control is held (a slider being dragged, a key pressed), the
    // values it reports to its part show on the property toolbar at once.
    void RefreshControlledProperties();
    bool IsVisible(CPoint client) const;
    // The drag handle under a logical point while the design shows its
    // handles (animation and View/Handles), else null.
    CPart* FindHandleAt(CPoint logical) const;
    // The probe whose own hit area (its picture, or the band round the part
    // it measures) holds a logical point, else null.
    CPart* FindProbeAt(CPoint logical) const;
    // Puts a message on the status bar and keeps it there (GetKeptPrompt)
    // while the pointer rests on nothing or on the part it is over now.
    void KeepStatusPrompt(int id);
    // The part the pointer is over now, as the kept message is compared
    // with it.
    void NoteKeptOver();
    bool IsMessageKept() const { return m_keptPrompt || !m_keptText.empty(); }
    void ForgetKeptMessage()
    {
        m_keptPrompt = 0;
        m_keptText.clear();
    }
    // The probes the floating design carries, and after a drop the message
    // for those that landed on nothing.
    void CollectCarriedProbes(std::vector<CPart*>& probes) const;
    void TellOfProbesOnNothing(const std::vector<CPart*>& probes);
    // The part of the design whose body (PartBody, its pins' stubs left
    // out) holds a logical point, else null.
    CPart* FindBodyAt(CPoint logical) const;

    CCanvasHost& m_host;
    CBubble& m_bubble;
    std::unique_ptr<CCanvasEditOps> m_ownOps;
    CCanvasEditOps* m_ops;
    CSimulationHost* m_simHost = nullptr;

    CCircuit* m_design = nullptr;
    CPoint m_bandStart, m_bandEnd;
    bool m_bandActive = false;
    bool m_releasePending = false;
    // The part last replaced after a burn-out, until it burns again or
    // leaves the design (compared only, never followed, once it may be gone).
    CPart* m_replacedPart = nullptr;
    // The real point of the held-back release (logical) and its key flags.
    CPoint m_pendingRelease;
    unsigned m_pendingFlags = 0;
    int m_editMode = 0;
    std::unique_ptr<CCircuit> m_floating;
    CSize m_scrollStep;
    CSize m_dragOffset;
    uint32_t m_scrollSince = 0;
    bool m_floatingDrawn = false;
    bool m_selectWhenAdding = false;
    bool m_keepSelection = false;
    bool m_scrollLock = false;
    int m_pressedSelected = 0;
    int m_hoverCode = 0;
    uint16_t m_hoverPriority = 0;
    bool m_hoverCheckPending = false;
    // The idle step's look under the pointer: a move since, and when the
    // last look was (ticks), at most kHoverRefreshMs apart while a design runs.
    static constexpr uint32_t kHoverRefreshMs = 20;
    bool m_hoverMoved = true;
    uint32_t m_hoverRefreshed = 0;
    long m_idlePasses = 0;

    CRect m_page{0, 0, 1200, 800};
    CSize m_scrollRange;
    // Room below the design that KeepPlaceOnScreen added to the scroll
    // range (client pixels).
    int m_scrollReserve = 0;
    int m_cursor = 0;
    CPoint m_toolbarDropPoint{8, 8};
    CPoint m_lastHover{-1000, -1000};
    bool m_shownEditAllowed = false;
    bool m_knowEditAllowed = false;
    // The drag handle (a mechanism's knob) being worked: it takes the
    // press, the moves and the release in place of the part under it.
    CPart* m_handle = nullptr;
    // A part has been pressed (a drag may begin on the next move).
    bool m_pressed = false;
    CPoint m_pressPoint;
    // The floating design is carrying its parts (a drag, an add or a paste).
    bool m_dragging = false;
    // The floating design holds a part that still stands in the design.
    bool m_heldInDesign = false;
    // The floating design carries parts a move took out of the design; the
    // first of them stood at m_carriedFrom.  Only a drop or a deliberate
    // discard (a drop refused for good, Delete) ends that without putting
    // them back.
    bool m_movedOut = false;
    CPoint m_carriedFrom;
    // The held handle is a resize frame's (its release ends an edit).
    bool m_resizing = false;
    // The floating design carries parts new to the design (an add or a
    // module): their drop is an edit, reset and recorded for Undo.
    bool m_addPending = false;
    // A turned part rides with the pointer: where it stood it did not fit,
    // or a lead of it would lie across a wire.  Its drop, a click, waits for
    // a place clear of both.
    bool m_turnRides = false;
    // A design file dragged over the canvas, read into the floating design.
    bool m_dragEntered = false;
    // The wire being drawn.
    std::unique_ptr<CWireRoute> m_route;
    // The route is refused where the pointer stands (forbidden cursor, the
    // reason on the status bar).
    bool m_routeRefused = false;
    // Why the last move's or turn's runs are given up (0: they are not):
    // a pin could be led back to its net only by joining it to another
    // (kRunsJoinNets), or a run laid lies over a lead it is not joined to
    // (kRunsOverLead).  The edit is then given up whole.
    enum { kRunsJoinNets = 1, kRunsOverLead = 2 };
    int m_runsRefused = 0;
    // The wire a route started from (null: a terminal or a free point); a
    // click on it that draws nothing selects it.
    CWire* m_routePressedWire = nullptr;
    // Where the press that began the route was (logical).
    CPoint m_routePress;
    // The kept status bar message and the part the pointer stood on then
    // (compared only, never followed: it may be gone).
    int m_keptPrompt = 0;
    CString m_keptText;
    const CPart* m_keptOver = nullptr;
    // Where the terminals of the parts being moved were joined (index into
    // m_jointParts, terminal index, outer end), and the plain wires of the
    // pin's net as they stood before anything was cut: a wire the pin is
    // dropped onto is of its own net only if it lies along one of them.
    struct CJoint {
        size_t part;
        int terminal;
        CPoint at;
        std::vector<CWirePiece> net;
    };
    // Whether a pin of the part (m_jointParts[index], just dropped) stands
    // on the old joint of another of its pins or on a wire of that pin's
    // net as it stood before the move (not its own net, and one whose
    // wiring leaves `zone`, the box the move swept), or was joined by the
    // drop to the wiring standing at such a joint (pin >= 0: that pin
    // only, and only the joining counts).
    bool LandsOnOwnWiring(CComponent& part, size_t index, const std::vector<CJoint>& joints,
                          const std::function<CWire*(CPoint)>& standingAt, const CRect& zone,
                          int pin = -1) const;
    // Whether the one part being carried would leave a pin standing, unjoined,
    // where wires of another of its pins' nets end (a corner or a junction
    // of its own wiring, or an old joint where more than one wire ended):
    // the cuts of a move clear only a lone wire at an old joint, and a pin
    // there would be drawn joined to a net it is not on.
    bool DropWouldStrandPin() const;
    // Whether a lead of a part carried would lie across a plain wire
    // anywhere but at the lead's outer end (not a wire of the part's own
    // nets, which the drop cuts back and leads round it): a lead is never
    // split, so the two would cross unjoined with nothing drawn to say so.
    bool DropLaysLeadAcrossWire() const;
    // Whether a carried plain wire (pasted, or moved with several parts)
    // would lie across a lead of the design anywhere but at its outer end.
    bool DropLaysWireAcrossLead() const;
    std::vector<CJoint> m_joints;
    std::vector<CPart*> m_jointParts;
    // The box each of m_jointParts covered (ComponentBox) before it moved.
    std::vector<CRect> m_jointBoxes;
    // While a part turns: the box its body and stubs cover before and after
    // the turn, a grid step wider, on grid lines (empty for a move).
    CRect m_turnZone;
};
