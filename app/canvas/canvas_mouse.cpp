// Mouse editing on the canvas: press, move and release, the floating design
// that carries picked-up, added and dragged parts, the rubber band, delete
// mode and the view's reaction to each drop result.
#include "app/canvas/canvas_controller.h"

#include "measure/probe.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/components/wire_follow.h"
#include "model/components/wire_geometry.h"
#include "model/components/wire_route.h"
#include "model/display/animate.h"
#include "model/display/display.h"
#include "model/display/part_resize.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr DWORD kQuiet = 0x80000;
constexpr DWORD kOptStoppedForEdit = 0x200;
// "Delete: move onto a part and click to delete it ..."
constexpr int kStrDeleteMode = 62251;
// "This probe is not on a wire, a pin or a part, so it measures nothing ..."
constexpr int kStrProbeOnNothing = 62261;
// "The part was put back: there a pin would stand on ... its own wiring ..."
constexpr int kStrDropOnOwnJoint = 62201;
// "The part was put back: one of its leads would lie across a wire ..."
constexpr int kStrDropLeadOnWire = 62202;
// "A part cannot be put down here: one of its leads would lie across a wire ..."
constexpr int kStrLeadOnWireHere = 62203;
// "The part was put back: a wire led back to one of its pins would join ..."
constexpr int kStrDropJoinsNets = 62204;
// "The part was put back: a wire led back to one of its pins would have run
// over a lead ..."
constexpr int kStrDropRunOverLead = 62205;
// "The wire cannot be put down here: it would lie across a lead ..."
constexpr int kStrWireOnLeadHere = 62208;
// "The parts were put back: a wire moved with them would lie across a lead ..."
constexpr int kStrDropWireOnLead = 62209;

std::vector<CPart*> TopLevelParts(CCircuit* design)
{
    std::vector<CPart*> out;
    CPartIterator it(design, 0);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent()) out.push_back(p);
    return out;
}

bool InDesign(CCircuit* design, CPart* part)
{
    for (CPart* p : TopLevelParts(design))
        if (p == part) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- the floating design

void CCanvasController::EnsureFloating()
{
    if (m_floating || !m_design) return;
    m_floating = std::make_unique<CCircuit>();
    m_floating->m_bTemporary = 1;
    m_floating->SetNextNode(m_design->GetNextNode());
    m_floating->m_pDocument = m_design->m_pDocument;
    m_design->SetLinkedDesign(m_floating.get());
}

bool CCanvasController::PickUp(CPart* part, bool select)
{
    EnsureFloating();
    if (!m_floating) return false;
    Ops().HoldOnlyPart(*m_floating, part);
    m_heldInDesign = part && InDesign(m_design, part);
    if (part && select) part->Select(kQuiet);
    ShowPartProperties(part);
    m_host.Invalidate();
    return true;
}

void CCanvasController::DiscardFloating(bool refresh)
{
    if (!m_floating) return;
    // A part still standing in the design is only borrowed: let go of it
    // before the floating design and what it owns are deleted.
    if (m_heldInDesign) {
        Ops().HoldOnlyPart(*m_floating, nullptr);
    } else if (!m_jointParts.empty()) {
        // Joints recorded for parts this floating design owns (a move whose
        // drop was refused, then given up) would name deleted parts at the
        // next drop.
        const std::vector<CPart*> owned = TopLevelParts(m_floating.get());
        for (CPart* p : m_jointParts)
            if (std::find(owned.begin(), owned.end(), p) != owned.end()) {
                ForgetJoints();
                break;
            }
    }
    m_heldInDesign = false;
    if (m_design && m_design->GetLinkedDesign() == m_floating.get()) m_design->SetLinkedDesign(nullptr);
    // A carried add ended here (Deselect All, the pointer leaving) ends as a
    // release would: it armed the press, made a drag image and took the
    // mouse, and the next press would otherwise find all three its own.  So
    // does a carried move whose refused drop left its drag going on.
    if (m_addPending || m_movedOut) {
        CPressState& press = SharedPressState();
        if (press.pendingOp == m_floating.get() || m_floating->HoldsTopLevel(press.pendingOp))
            press.pendingOp = nullptr;
        press.pressed = false;
        EndDragAnimation();
        m_pressed = false;
        m_scrollLock = false;
        m_host.SetCapture(false);
    }
    m_floating.reset();
    m_dragging = false;
    m_addPending = false;
    m_movedOut = false;
    m_turnRides = false;
    if (refresh) ShowPartProperties(nullptr);
    m_host.Invalidate();
}

void CCanvasController::ReturnCarriedParts()
{
    const std::vector<CPart*> parts = m_floating ? TopLevelParts(m_floating.get()) : std::vector<CPart*>();
    if (!m_design || parts.empty()) {
        m_movedOut = false;
        return;
    }
    // The drag that the refused drop left going ends as a drop ends it.
    m_floating->EndDragOperation(0);
    // Back by what the drag moved them (the copies of a selection stood where
    // their originals did), then filed into the design as a drop files them.
    const CPoint now = parts.front()->GetRect().TopLeft();
    if (now != m_carriedFrom) m_floating->ForwardDrag(2, CSize(m_carriedFrom.x - now.x, m_carriedFrom.y - now.y));
    for (CPart* p : parts) {
        m_floating->ForgetPart(p);
        p->Drop(m_design);
    }
    // Their wires stand where they were left: a pin back at its joint is
    // joined to it again.
    LayFollowingWires();
    DisarmAutoScroll();
    DiscardFloating(true);
    if (m_design->GetOptions() & kOptStoppedForEdit) m_design->ResetRun(1);
}

void CCanvasController::GiveUpCarriedEdit()
{
    // What rides goes with the floating design; the design it left is
    // replaced by its last undo step next, so nothing is filed back.
    EndHover();
    DiscardFloating(true);
}

void CCanvasController::DeselectAll(bool redraw, bool discard)
{
    if (discard && m_movedOut) ReturnCarriedParts();
    if (m_design) {
        for (CPart* p : TopLevelParts(m_design)) p->Deselect(redraw ? 0 : kQuiet);
    }
    if (m_floating && !m_heldInDesign) {
        for (CPart* p : TopLevelParts(m_floating.get())) p->Deselect(kQuiet);
    }
    if (discard) DiscardFloating(true);
    m_host.Invalidate();
}

void CCanvasController::ShowPartProperties(CPart* part)
{
    if (!part && m_floating) part = m_floating->GetFirstPart();
    // A control (a sensor's thermometer, a potentiometer's knob) has no
    // properties of its own: the toolbar shows those of what it operates.
    if (part)
        if (CPart* owner = part->GetPropertyOwner()) part = owner;
    m_host.ShowPartProperties(part);
}

void CCanvasController::RefreshControlledProperties()
{
    CPart* held = m_floating ? m_floating->GetFirstPart() : nullptr;
    if (held && held->IsControl()) m_host.RefreshPartProperties();
}

void CCanvasController::PrepareCopiedFloating()
{
    CCircuit& f = *m_floating;
    f.m_bTemporary = 1;
    m_design->SetLinkedDesign(&f);
    const std::vector<CPart*> parts = TopLevelParts(&f);
    for (CPart* p : parts) p->ClearNets();
    int counter = m_design->GetNextNode() - 1;
    const int limit = counter;
    for (CPart* p : parts) p->NumberNets(limit, counter);
    const auto next = static_cast<uint16_t>(std::max<int>(counter + 1, m_design->GetNextNode()));
    f.SetNextNode(next);
    m_design->SetNextNode(next);
    f.OnSimulationStopped();
    f.m_pDocument = m_design->m_pDocument;
    Ops().AfterLoadFloating(f);
}

void CCanvasController::RestoreParts(const std::vector<uint8_t>& bytes)
{
    // The selected parts were taken out of the design but the floating
    // design could not be made: read them back from the copy and put them
    // where they were, joined to what they touch.
    CArchive ar(bytes);
    std::unique_ptr<CObject> o(ar.ReadNewObject(RUNTIME_CLASS(CCircuit)));
    auto* copy = dynamic_cast<CCircuit*>(o.get());
    if (!copy) return;
    copy->m_bTemporary = 1;
    copy->DeleteUnselected();
    const std::vector<CPart*> parts = TopLevelParts(copy);
    copy->DetachAll(false);
    for (CPart* p : parts) {
        p->SetNextSibling(nullptr);
        m_design->AddChild(p);
    }
    for (CPart* p : parts) {
        if (auto* w = dynamic_cast<CWire*>(p)) {
            m_design->JoinAt(w, 0);
            m_design->JoinAt(w, 1);
        }
        for (CPart* c = p->GetFirstChild(); c; c = c->GetNextSibling())
            if (auto* t = dynamic_cast<CTerminal*>(c)) m_design->JoinAt(t, 1);
    }
}

void CCanvasController::BeginDragSelection()
{
    EndHover();
    m_design->OnSimulationStopped();
    CPart* last = nullptr;
    const int count = m_design->CountSelected(&last, 0);
    if (count > 1) {
        bool deleted = false;
        std::vector<uint8_t> bytes;
        try {
            for (CPart* p : TopLevelParts(m_design)) {
                if (!p->IsSelected()) continue;
                p->CollectEnclosed(m_design);
            }
            if (m_design->IsLocked()) {
                for (CPart* p : TopLevelParts(m_design))
                    if (p->IsSelected() && !p->IsSelectableWhenLocked(m_design)) p->Deselect(kQuiet);
            }
            // The wires joined to the selection follow it when it is dropped.
            std::vector<CPart*> moving;
            for (CPart* p : TopLevelParts(m_design))
                if (p->IsSelected()) moving.push_back(p);
            RecordJoints(moving);
            {
                // Not a document: the parts' selected flags travel along.
                CArchive ar;
                ar.WriteObject(m_design);
                bytes = ar.GetBuffer();
            }
            CArchive in(bytes);
            std::unique_ptr<CObject> o(in.ReadNewObject(RUNTIME_CLASS(CCircuit)));
            auto* copy = dynamic_cast<CCircuit*>(o.get());
            if (!copy) throw CArchiveException(CArchiveException::badClass);
            o.release();
            DiscardFloating(false);
            m_floating.reset(copy);
            copy->m_bTemporary = 1;
            copy->DeleteUnselected();
            m_design->DeleteSelected();
            deleted = true;
            m_design->RefreshProbes();
            copy->RefreshProbes();
            PrepareCopiedFloating();
            SetJointParts(TopLevelParts(copy));
            if (CPart* first = copy->GetFirstPart()) {
                m_movedOut = true;
                m_carriedFrom = first->GetRect().TopLeft();
            }
        } catch (...) {
            ForgetJoints();
            if (m_floating && m_design->GetLinkedDesign() == m_floating.get()) m_design->SetLinkedDesign(nullptr);
            m_floating.reset();
            m_heldInDesign = false;
            if (deleted) RestoreParts(bytes);
            m_design->ResetRun(1);
            DeselectAll(true, true);
            throw;
        }
        m_heldInDesign = false;
    } else {
        if (!m_floating && last) PickUp(last, true);
        CPart* part = m_floating ? m_floating->GetFirstPart() : nullptr;
        if (!part) part = last;
        if (part && m_heldInDesign) {
            RecordJoints({part});
            m_design->RemovePart(part);
            part->SetNextSibling(nullptr);
            m_heldInDesign = false;
            Ops().HoldOnlyPart(*m_floating, part);
            m_movedOut = true;
            m_carriedFrom = part->GetRect().TopLeft();
        }
        m_pressedSelected = (m_pressedSelected == 1 && !m_selectWhenAdding) ? 2 : 0;
    }
    m_dragging = true;
    m_host.Invalidate();
    m_host.SetCapture(true);
}

// ---------------------------------------------------------------- press

CPart* CCanvasController::FindHandleAt(CPoint p) const
{
    // Hit class 8: the knobs and hands of mechanisms and stimuli.
    constexpr DWORD kHandleClass = 8;
    if (!m_design || (m_design->GetOptions() & 0x100080) != 0x100080) return nullptr;
    return m_design->FindPartAt(p, kHandleClass, kHandleClass, 0);
}

CPart* CCanvasController::FindProbeAt(CPoint p) const
{
    // Channels 0-3 and the loudspeaker's 4.
    constexpr int kChannels = 5;
    // While a part is carried or held (a new probe dropped with this press)
    // the press is the floating design's.
    if (!m_design || m_floating) return nullptr;
    for (int c = 0; c < kChannels; ++c)
        if (CPart* probe = m_design->FindProbe(c); probe && probe->PtInPart(p) && InDesign(m_design, probe))
            return probe;
    return nullptr;
}

CPart* CCanvasController::FindBodyAt(CPoint p) const
{
    for (CPart* part : TopLevelParts(m_design))
        if (dynamic_cast<CComponent*>(part) && PartBody(part).PtInRect(p)) return part;
    return nullptr;
}

void CCanvasController::OnPress(CPoint client, unsigned flags)
{
    // A press ends a kept message: the bubble's hide shows the idle prompt.
    ForgetKeptMessage();
    EndHover();
    if (!m_design) return;
    m_design->SetPaused(0);
    if (m_design->HasBlownPart() || m_host.HasCapture()) return;
    const CPoint p = ToLogical(client);
    const bool shift = (flags & MK_SHIFT) != 0;
    // A press on a shown drag handle works the handle (a wheel is turned,
    // a mass pulled); the part under it stays where it is.
    if (!shift)
        if (CPart* handle = FindHandleAt(p)) {
            m_handle = handle;
            handle->OnPress(m_design, p.x, p.y);
            m_host.SetCapture(true);
            m_host.Invalidate();
            return;
        }
    // A probe lies over the wire or the part it measures and takes a press
    // on itself first, so that its toolbar (Graph, Erase Data) is reached.
    CPart* part = FindProbeAt(p);
    // A press on a terminal or a wire draws a wire from it; on a part's
    // body it presses the part, whatever wire runs under it or whichever
    // stub ends beside it.
    CPart* body = part ? nullptr : FindBodyAt(p);
    if (!part && !shift && !m_design->IsLocked())
        if (CWire* from = FindWireStart(p); from) {
            auto* pin = dynamic_cast<CTerminal*>(from);
            if (pin ? !BesidePinOnBody(pin, p) : !body) {
                BeginRoute(p, from);
                return;
            }
        }
    if (!part) part = Ops().FindPressedPart(*m_design, p);
    if (body && (!part || part->IsWire())) part = body;
    // A pressed child that passed the press up to its parent (a value
    // label to its component) is told afterwards; a value opens for typing.
    CPart* child = nullptr;
    if (part && part->DefersToParent()) {
        CPart* cur = part;
        while (cur->DefersToParent()) {
            CPart* up = CPart::FindParentOf(m_design->GetFirstChild(), cur);
            if (!up || InGroupList(up)) break;
            up->OnChildPressed(1, part);
            cur = up;
        }
        if (cur != part) child = part;
        part = cur;
    } else if (part) {
        part->OnChildPressed(0, nullptr);
    }
    // A control is selected with the part it belongs to (a knob, a lever,
    // a length grip), yet a press on it works the control, not the
    // selection: the selection is given up first, with or without Shift,
    // and the control is pressed, dragged and released as that of a part
    // that is not selected.  Held as it is, the control's moves would carry
    // the selection out of the design.
    if (part && part->IsControl() && part->IsSelected()) DeselectAll(true, false);
    if ((!part || !part->IsSelected()) && m_floating && !shift) DeselectAll(true, part == nullptr);
    if (part && part->IsWire()) {
        if (shift) return;
        DeselectAll(true, true);
    }
    if (part && shift && part->IsSelected() && !part->IsControl()) {
        part->Deselect(0);
        CPart* remaining = nullptr;
        if (m_design->CountSelected(&remaining, 0) == 1)
            PickUp(remaining, true);
        else
            DiscardFloating(true);
        m_host.Invalidate();
        return;
    }
    if (part) {
        const bool wasSelected = part->IsSelected();
        const int down = part->OnMouseDown(m_design, p.x, p.y, flags);
        if (wasSelected) {
            m_pressedSelected = 0;
        } else {
            // A control is worked, never selected on its own: held selected
            // it drew a selection frame round itself alone after the press.
            const bool select = !part->IsControl() && (m_selectWhenAdding || m_floating || part->IsGroupBox());
            PickUp(part, select);
            m_pressedSelected = select ? 0 : 1;
        }
        if (child) child->AfterParentPress();
        if (down & 1) ShowPartProperties(part);
        // A press on a resize handle of the part's frame starts the frame's
        // own drag: it takes the moves and the release as a handle does,
        // and the part stays where it stands.
        if (auto* frame = dynamic_cast<CPartResize*>(SharedPressState().pendingOp); frame && frame->IsResizing()) {
            m_handle = frame;
            m_resizing = true;
            m_host.SetCapture(true);
            m_host.Invalidate();
            return;
        }
        m_pressed = true;
        m_pressPoint = p;
        // The pressed part may be dragged: keep the mouse until the release.
        m_host.SetCapture(true);
        m_host.Invalidate();
        return;
    }
    // Empty canvas puts away whatever settings the property toolbar shows:
    // a part's went with the floating design above, the graph's (shown by
    // a press in the graph, with nothing held) go here.
    if (!shift) ShowPartProperties(nullptr);
    m_bandStart = m_bandEnd = p;
    m_bandActive = true;
    m_host.SetCapture(true);
}

// ---------------------------------------------------------------- move

void CCanvasController::OnMove(CPoint client, unsigned)
{
    m_hoverMoved = true;
    if (!m_design || m_design->HasBlownPart()) return;
    if (!m_host.HasCapture()) {
        UpdateCursor();
        m_hoverCheckPending = true;
        return;
    }
    const CPoint p = ToLogical(client);
    if (m_handle) {
        m_handle->OnDrag(m_design, p);
        m_host.Invalidate();
        return;
    }
    if (m_route) {
        MoveRoute(p);
        return;
    }
    if (m_bandActive) {
        m_bandEnd = p;
        TestAutoScroll(client);
        m_host.Invalidate();
        return;
    }
    if (m_editMode) {
        if (IsVisible(client)) {
            m_editMode = 2;
            if (CPart* part = Ops().FindPartAtPoint(*m_design, p))
                PickUp(part, false);
            else
                DeselectAll(true, true);
        } else if (m_editMode == 2) {
            CancelDeleteMode();
            return;
        }
        UpdateCursor();
        return;
    }
    if (!m_dragging && m_pressed && Ops().IsDragIdle() && Ops().HasPointMoved(*m_design, p, true)) {
        if (m_design->IsLocked()) {
            for (CPart* s : TopLevelParts(m_design))
                if (s->IsSelected() && !s->IsSelectableWhenLocked(m_design)) return;
        }
        BeginDragSelection();
        m_floating->BeginDragImage();
    }
    if (!m_dragging || !m_floating) return;
    TestAutoScroll(client);
    if (!(m_scrollSince && IsRouting())) {
        Ops().DragFloating(*m_floating, *m_design, p);
        m_floatingDrawn = true;
        RefreshControlledProperties();
        m_host.Invalidate();
    }
}

// ---------------------------------------------------------------- release

void CCanvasController::OnRelease(CPoint client, unsigned flags)
{
    EndHover();
    if (!m_design) return;
    const CPoint p = ToLogical(client);
    if (m_handle) {
        CPart* handle = m_handle;
        m_handle = nullptr;
        handle->OnRelease(m_design, p.x, p.y);
        m_host.SetCapture(false);
        if (m_resizing) {
            // The resize is an edit: the drag operation ends, and the
            // design is stopped and reset (one undo step; the frame redraws).
            m_resizing = false;
            m_design->EndDragOperation(0);
            m_design->OnSimulationStopped();
            m_design->ResetRun(1);
        }
        m_host.Invalidate();
        return;
    }
    if (m_route) {
        MoveRoute(p);
        FinishRoute();
        return;
    }
    // Delete mode ends with this release: over a part it deletes it (below),
    // over nothing it ends without deleting anything.
    if (m_editMode == 1 || (m_editMode == 2 && !m_floating)) {
        CancelDeleteMode();
        return;
    }
    if (m_bandActive) {
        m_bandActive = false;
        m_host.SetCapture(false);
        DisarmAutoScroll();
        m_bandEnd = p;
        const CRect band = GetBandRect();
        // A new band makes a new selection; with Shift it adds to it.
        if (!(flags & MK_SHIFT))
            for (CPart* part : TopLevelParts(m_design)) part->Deselect(kQuiet);
        for (CPart* part : TopLevelParts(m_design)) part->SelectIfInRect(band, kQuiet, 1);
        for (CPart* part : TopLevelParts(m_design)) {
            if (!part->IsSelected()) continue;
            CPart* container = part->FindContainer();
            if (container && !container->IsSelected()) part->Deselect(kQuiet);
        }
        CPart* single = nullptr;
        if (m_design->CountSelected(&single, 0) == 1 && !m_floating) PickUp(single, true);
        m_host.Invalidate();
        return;
    }
    m_pressed = false;
    if (!m_floating) {
        m_host.SetCapture(false);
        return;
    }
    if (!m_dragging && m_editMode != 2) {
        // A press and release without a move is a click: the part stays
        // picked up where it stands and hears the release (a picture runs
        // its click actions, a control operates).
        PerformRelease(p, flags, true);
        return;
    }
    if (m_design->HasBlownPart()) {
        // Held back until the blow is over, at the point where it happened.
        m_releasePending = true;
        m_pendingRelease = p;
        m_pendingFlags = flags;
        return;
    }
    PerformRelease(p, flags);
}

void CCanvasController::PerformRelease(CPoint p, unsigned, bool click)
{
    m_host.SetCapture(false);
    m_pressed = false;
    if (!m_floating || !m_design) return;
    int result;
    // The probes this release drops.
    std::vector<CPart*> dropped;
    int putBack = 0;
    // A single part added (a click on its part-toolbar button, a drag off
    // it, the Add menu) shows its settings once it lands (9), even when the
    // drop leaves it unselected: the pupil sets the value of what was just
    // put down.
    CPart* added = m_addPending && TopLevelParts(m_floating.get()).size() == 1 ? m_floating->GetFirstPart() : nullptr;
    // Parts riding with the pointer (added, pasted, or turned where they did
    // not fit) are put down where the release is, which need not be where
    // the last move left them (a click with no move before it): brought
    // there first, so that what is asked of their place below is asked of
    // the place they land on.
    if (m_editMode != 2 && m_dragging && !m_heldInDesign && (m_turnRides || !m_movedOut))
        Ops().DragFloating(*m_floating, *m_design, p);
    // The prompt saying what a carried lead (leadText) or carried wire
    // (wireText) would lie across where the release is; 0: nothing.
    auto crossing = [this](int leadText, int wireText) {
        return DropLaysLeadAcrossWire() ? leadText : DropLaysWireAcrossLead() ? wireText : 0;
    };
    if (m_editMode == 2) {
        m_editMode = 0;
        DeleteHeldSelection();
        UpdateCursor();
        m_host.SetStatusPrompt(0);
        result = 5;
    } else if (m_turnRides && DropLaysLeadAcrossWire()) {
        // A turned part rides on until it is put down clear of every wire:
        // put back, it would stand turned where it was, across the wire.
        putBack = kStrLeadOnWireHere;
        result = 3;
    } else if (const int why = !click && m_movedOut
                                   ? (TopLevelParts(m_floating.get()).size() == 1 && DropWouldStrandPin()
                                          ? kStrDropOnOwnJoint
                                          : crossing(kStrDropLeadOnWire, kStrDropWireOnLead))
                                   : 0) {
        // A pin would come to stand on a joint of the part's own other
        // wiring that no cut can clear, or a lead across a wire it cannot
        // join (or a wire moved with several parts across a lead): the
        // parts go back where they were, and the status bar says why (a
        // part that springs back unexplained looks like a fault).
        putBack = why;
        DeselectAll(true, true);
        result = 7;
    } else if (const int why = !m_movedOut && !m_heldInDesign ? crossing(kStrLeadOnWireHere, kStrWireOnLeadHere) : 0) {
        // An added or pasted part with a lead across a wire, or a pasted
        // wire across a lead: it stays with the pointer until it is put
        // down clear.
        putBack = why;
        result = 3;
    } else {
        if (!click) CollectCarriedProbes(dropped);
        result = click ? Ops().ClickFloating(*m_floating, *m_design, p) : Ops().ReleaseFloating(*m_floating, *m_design, p);
        RefreshControlledProperties();
        m_dragging = result == 3 || result == 4;
        // Dropped: the wires it was joined to follow it; refused for good:
        // its old joints are forgotten.
        if (result == 9) LayFollowingWires();
        if (!m_dragging) ForgetJoints();
        if (result == 9 && m_runsRefused) {
            // A pin could be led back to its net only across another net,
            // or a run led back lies over a lead: the design goes back to
            // where the drag began, the part with it, and the status bar
            // says why.
            const int why = m_runsRefused == kRunsJoinNets ? kStrDropJoinsNets : kStrDropRunOverLead;
            m_runsRefused = 0;
            m_movedOut = false;
            m_pressedSelected = 0;
            m_addPending = false;
            DisarmAutoScroll();
            if (m_host.RestoreLastStep()) {
                KeepStatusPrompt(why);
                m_host.Invalidate();
                return;
            }
        }
        if (result == 10) {
            CPart* first = m_floating->GetFirstPart();
            CPart* parent = first && !first->IsControl() ? CPart::FindParentOf(m_design->GetFirstChild(), first) : nullptr;
            if (parent && InGroupList(parent)) parent = nullptr;
            if (parent) {
                parent->Select(0);
                first->Deselect(0);
                PickUp(parent, true);
            }
            result = 0;
        }
    }
    if (result != 9) added = nullptr;
    if (m_addPending && result != 3 && result != 4) {
        // The add ends here.  Dropped (9), its parts are in the design: it
        // is stopped for the edit as a drag stops it at its start, so that
        // the reset below makes the add one undo step.  Not stopped while
        // the parts were carried: a text box's frame reads the stopped bit
        // as a drop of its own.  Refused, nothing entered the design.
        m_addPending = false;
        if (result == 9) m_design->OnSimulationStopped();
    }
    if (m_pressedSelected == 2 && (result == 8 || result == 9)) {
        ApplyDropResult(1);
    } else if (m_pressedSelected != 3 || result == 3) {
        ApplyDropResult(result);
    } else {
        CPart* dropped = m_floating ? m_floating->GetFirstPart() : nullptr;
        if (!dropped || result == 2) {
            ApplyDropResult(8);
        } else {
            ApplyDropResult(11);
            dropped->Select(0);
            PickUp(dropped, true);
        }
    }
    if (result != 3) m_pressedSelected = 0;
    if (result != 3 && result != 4) m_turnRides = false;
    if (added && !m_floating && HoldsPart(added)) ShowPartProperties(added);
    TellOfProbesOnNothing(dropped);
    if (putBack) KeepStatusPrompt(putBack);
    m_host.Invalidate();
    if (result >= 12 && result <= 14) m_host.RunPageAction(result);
}

namespace {

// Whether a lead of c lies across one of the plain wires `all` (not one
// `own` names) anywhere but at its outer end.
bool LeadAcrossWire(CComponent& c, const std::vector<CWire*>& all, const std::function<bool(const CWire*)>& own)
{
    for (int i = 0; i < c.GetTerminalCount(); ++i) {
        const CTerminal* t = c.GetTerminal(i);
        if (!t) continue;
        for (CWire* w : all)
            if (!own(w) && LiesOverLead(w, t)) return true;
    }
    return false;
}

} // namespace

bool CCanvasController::DropLaysLeadAcrossWire() const
{
    if (!m_floating || !m_design) return false;
    std::vector<CWire*> all;
    m_design->CollectConnections(all);
    auto own = [this](const CWire* w) {
        const CPoint a = w->GetEndA(), b = w->GetEndB();
        for (const CJoint& j : m_joints)
            for (const CWirePiece& s : j.net)
                if ((s.a == a && s.b == b) || (s.a == b && s.b == a)) return true;
        return false;
    };
    for (CPart* part : TopLevelParts(m_floating.get())) {
        auto* c = dynamic_cast<CComponent*>(part);
        if (c && LeadAcrossWire(*c, all, own)) return true;
    }
    return false;
}

bool CCanvasController::DropLaysWireAcrossLead() const
{
    if (!m_floating || !m_design) return false;
    std::vector<CWire*> all, carried;
    m_design->CollectConnections(all);
    m_floating->CollectConnections(carried);
    for (CWire* w : carried) {
        if (dynamic_cast<CTerminal*>(w)) continue;
        for (CWire* o : all)
            if (auto* t = dynamic_cast<CTerminal*>(o); t && LiesOverLead(w, t)) return true;
    }
    return false;
}


void CCanvasController::CollectCarriedProbes(std::vector<CPart*>& probes) const
{
    probes.clear();
    for (CPartIterator it(m_floating.get(), 0); it.GetCurrent(); it.Next())
        if (dynamic_cast<CProbe*>(it.GetCurrent())) probes.push_back(it.GetCurrent());
}

void CCanvasController::TellOfProbesOnNothing(const std::vector<CPart*>& probes)
{
    // A probe that landed in the design touching no wire, pin or part
    // measures nothing; the pupil is told so on the status bar, and its
    // bubble says it too.  Those still carried, or gone, are not looked at.
    for (CPart* part : probes)
        if (HoldsPart(part) && !static_cast<CProbe*>(part)->GetProbedPart()) {
            KeepStatusPrompt(kStrProbeOnNothing);
            return;
        }
}

bool CCanvasController::ApplyDropResult(int result)
{
    // Dropped (8, 9, and 1 after either) or refused for good (2, 7, 11):
    // what a move carried is not put back.  0, 3 and 4 leave it carried.
    if (result != 0 && result != 3 && result != 4) m_movedOut = false;
    switch (result) {
    case 0:
        if (m_pressedSelected == 1) ShowPartProperties(nullptr);
        return true;
    case 1:
    case 2:
    case 7:
    case 11: {
        DisarmAutoScroll();
        const bool stopped = (m_design->GetOptions() & kOptStoppedForEdit) != 0;
        DeselectAll(!stopped, result != 11);
        if (stopped) m_design->ResetRun(result != 7);
        return true;
    }
    case 3:
        m_dragging = true;
        m_host.SetCapture(true);
        return false;
    case 4: {
        CPart* current = m_floating ? m_floating->GetFirstPart() : nullptr;
        DeselectAll(true, false);
        if (current) PickUp(current, true);
        m_dragging = true;
        m_host.SetCapture(true);
        return false;
    }
    case 8:
    case 9: {
        DiscardFloating(true);
        DisarmAutoScroll();
        m_design->ResetRun(1);
        CPart* single = nullptr;
        if (m_design->CountSelected(&single, 0) == 1 && !m_floating) PickUp(single, true);
        return true;
    }
    default:
        return true;
    }
}

// ---------------------------------------------------------------- delete, select all

void CCanvasController::DeleteHeldSelection()
{
    if (!m_floating) return;
    if (!m_heldInDesign) {
        // The floating design owns what it carries: deleting the selection
        // is discarding it (its parts are not in the design).  Parts a move
        // took out of the design leave it for good: the design is reset, so
        // that its numbering, its junction dots and Undo see them gone.
        const bool movedOut = m_movedOut;
        m_movedOut = false;
        DiscardFloating(true);
        if (movedOut && (m_design->GetOptions() & kOptStoppedForEdit)) m_design->ResetRun(1);
        return;
    }
    m_design->SetLinkedDesign(m_floating.get());
    // A flowchart wire or element taken away changes what the elements lead
    // to (an exit left loose): the stop that the deletion makes counts it,
    // so the reset checks again.  The stop comes after the deletion, when
    // no selected element is left to tell it.
    bool flowEdit = false;
    auto isFlowEdit = [](CPart* p) {
        auto* w = dynamic_cast<CWire*>(p);
        if (w && !dynamic_cast<CTerminal*>(w)) return w->GetKind() == WIRE_SHORT_STUB;
        return !w && p->IsFlowchartPart() != 0;
    };
    CPart* held = m_floating->GetFirstPart();
    if (held) flowEdit = isFlowEdit(held);
    for (CPart* p : TopLevelParts(m_design)) flowEdit = flowEdit || (p->IsSelected() && isFlowEdit(p));
    const bool wasBroken = held && held->IsBroken();
    {
        const CFlowWireEdit edit(flowEdit);
        Ops().DeleteSelection(*m_design);
    }
    // Replaced ("Yes"): still in the design and working again.  Should the
    // design destroy it again, the pupil is told the fault is still there.
    if (wasBroken && InDesign(m_design, held) && !held->IsBroken()) m_replacedPart = held;
    // The held part may be gone with the selection: let go without looking.
    Ops().HoldOnlyPart(*m_floating, nullptr);
    m_heldInDesign = false;
    DeselectAll(true, true);
}

void CCanvasController::OnDelete()
{
    if (!m_design || m_design->HasBlownPart() || m_host.HasCapture()) return;
    ForgetKeptMessage();
    EndHover();
    if (!m_floating) {
        m_editMode = 1;
        UpdateCursor();
        m_host.SetCapture(true);
        // The pupil is told what the pointer now does and how to stop it.
        m_host.SetStatusPrompt(kStrDeleteMode);
        return;
    }
    CPart* first = m_floating->GetFirstPart();
    if (first && first->IsDesignItem()) DeleteHeldSelection();
}

bool CCanvasController::CancelDeleteMode()
{
    if (!m_editMode) return false;
    m_editMode = 0;
    DeselectAll(true, true);
    m_host.SetCapture(false);
    UpdateCursor();
    m_host.SetStatusPrompt(0);
    return true;
}

void CCanvasController::SelectAll()
{
    if (!m_design) return;
    DeselectAll(false, true);
    for (CPart* p : TopLevelParts(m_design)) p->Select(kQuiet);
    CPart* single = nullptr;
    if (m_design->CountSelected(&single, 0) == 1) PickUp(single, true);
    m_host.Invalidate();
}

bool CCanvasController::HoldsPart(CPart* part) const { return m_design && InDesign(m_design, part); }

bool CCanvasController::InGroupList(CPart* part) const
{
    // The design's own child list holds the five groups.
    for (CPart* g = m_design->GetFirstChild(); g; g = g->GetNextSibling())
        if (g == part) return true;
    return false;
}
