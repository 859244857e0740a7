// Mouse input: button tracking, text-field selection, dragging and the
// pan of a zoomed view.  Keys and focus are in focus.cpp.
#include <algorithm>
#include <cstdint>

#include "movieplayer/player/player.h"

namespace movie {

namespace {

// Instance space to buffer units: the instance's matrix, its ancestors',
// then the stage's.
MovieMatrix DeviceMatrix(DisplayList& d, const Instance* inst)
{
    MovieMatrix m = inst->matrix;
    // Each ancestor's matrix is applied after the matrices of the instances below it, stopping
    // below the stage root, whose place the stage matrix then takes.
    for (const Instance* p = inst->parent; p && p != &d.Root(); p = p->parent) {
        MovieMatrix up;
        MatrixConcatRound(m, p->matrix, up);
        m = up;
    }
    MovieMatrix out;
    MatrixConcatRound(m, d.StageMatrix(), out);
    return out;
}

// A point in buffer pixels mapped into an instance's own twips.
MoviePoint ToInstance(DisplayList& d, const Instance* inst, MoviePoint pixels)
{
    // With anti-aliasing a pixel is four buffer units, so pixel (10, 3) becomes (40, 12) before
    // the inverse is applied.
    MoviePoint p = d.Antialias() ? PointShift(pixels, 2) : pixels;
    MovieMatrix inv;
    MatrixInvert(DeviceMatrix(d, inst), inv);
    return MatrixMapPoint(inv, p);
}

// Buffer pixels to the coordinates of the space an instance is placed in
// (its parent's).
MoviePoint ToParent(DisplayList& d, const Instance* inst, MoviePoint pixels)
{
    MoviePoint p = d.Antialias() ? PointShift(pixels, 2) : pixels;
    MovieMatrix m = d.StageMatrix();
    // An instance placed directly on the stage root only needs the stage matrix.
    if (inst->parent && inst->parent != &d.Root()) m = DeviceMatrix(d, inst->parent);
    MovieMatrix inv;
    MatrixInvert(m, inv);
    return MatrixMapPoint(inv, p);
}

}  // namespace

// Returns whether a press was taken by a field or a button. Over a field, a press moves focus
// there, blurring the old field and clearing button focus, and starts a selection. Elsewhere a
// press blurs the focused field, and buttons are hit-tested. A button transition runs the queued
// actions, and redraws if update is set.
bool SPlayer::TrackMouse(MoviePoint p, int state, bool update)
{
    const bool down = state == 1;
    bool took = false;
    Instance* hit = display_.HitTest(p);
    Instance* field = display_.focusField;
    Instance* button = nullptr;
    if (hit && hit->Kind() == kCharEditText && hit->editText) {
        EditText& e = *hit->editText;
        // A press while another field is mid-selection does not move focus.
        if (down && !(field && field->editText && field->editText->Selecting())) {
            if (field != hit) {
                if (field && field->editText) {
                    field->editText->Blur();
                    display_.MarkChanged(field);
                }
                SetFocusObject(nullptr, 0, false);
                display_.focusField = hit;
                e.blink = true;
            }
            e.MouseDown(ToInstance(display_, hit, p), GetTime());
            display_.MarkChanged(hit);
            took = true;
        }
        // CursorType reads overText_; fields marked kEditNoSelect do not show the I-beam.
        overText_ = !e.Has(kEditNoSelect);
    } else {
        overText_ = false;
        if (down && field && field->editText && !field->editText->Selecting()) {
            field->editText->Blur();
            display_.MarkChanged(field);
            display_.focusField = nullptr;
        }
        // Over a field, button stays null, so the tracked button is released.
        button = display_.HitTestButtons(p);
    }
    Instance* before = display_.TrackedButton();
    // A negative result means the buttons did not change state.
    if (display_.ButtonTransition(button, down) >= 0) {
        Instance* now = display_.TrackedButton();
        took = took || (down && now);
        display_.focusButton = now;
        ShowFocus(now);
        DoActions();
        if (update) UpdateScreen();
    } else if (before && down && before == button) {
        took = true;
    }
    // The cursor follows what lies under the mouse (an I-beam over a field
    // that can be selected), asked of the host only when it changes.
    const int cursor = CursorType();
    if (cursor != cursorShown_) {
        cursorShown_ = cursor;
        SetCursor(cursor);
    }
    const MovieRect screen = GetScreenRect();
    // An empty or zero-width screen counts every point as inside. Outside it, mouseState_ -1 makes
    // DoPlay skip re-tracking and BeginDrag skip its offset.
    if (RectContainsPoint(screen, p) || RectIsEmpty(screen) || screen.xmax <= screen.xmin) {
        mouse_ = p;
        mouseState_ = state;
    } else {
        mouseState_ = -1;
    }
    return took;
}

// Invalidates the old rectangle after converting it to buffer units. The new bounds are
// invalidated in buffer units and stored in pixels rounded outward: with shift 2, xmin 5 becomes 1
// and xmax 9 becomes 3.
void SPlayer::ShowFocus(Instance* inst)
{
    // The focus rectangle is kept in pixels; the dirty list is in buffer units.
    const int shift = display_.Antialias() ? 2 : 0;
    MovieRect old = display_.FocusRect();
    if (!RectIsEmpty(old)) {
        RectShift(old, shift);
        display_.Invalidate(old);
    }
    MovieRect r;
    if (inst && focusRect) {
        r = display_.FocusBounds(inst);
        if (!RectIsEmpty(r)) {
            display_.Invalidate(r);
            r.xmin >>= shift;
            r.ymin >>= shift;
            // Rounded up in 64 bits: bounds from a file can reach INT_MAX.
            r.xmax = int((int64_t(r.xmax) + (1 << shift) - 1) >> shift);
            r.ymax = int((int64_t(r.ymax) + (1 << shift) - 1) >> shift);
        }
    }
    display_.SetFocusRect(r);
}

// Handled in order: a live drag moves first, then an active text selection takes the move alone,
// then a pending click on a zoomed view pans, and otherwise the mouse is tracked as usual.
void SPlayer::MouseMove(int x, int y, bool buttonDown)
{
    const MoviePoint p{x, y};
    const MoviePoint last = mouse_;
    mouse_ = p;
    if (dragged && display_.IsLive(dragged)) MoveDragged();
    Instance* field = display_.focusField;
    if (field && field->editText && field->editText->Selecting()) {
        field->editText->MouseDrag(ToInstance(display_, field, p));
        display_.MarkChanged(field);
        UpdateScreen();
        return;
    }
    if (pendingClick_ && !RectIsEmpty(zoom_)) {
        // Pan the zoomed view by the mouse offset, kept inside the frame.
        const MovieRect screen = GetScreenRect();
        const int32_t sw = std::max(1, screen.xmax - screen.xmin), sh = std::max(1, screen.ymax - screen.ymin);
        // Pixel motion is scaled to zoom twips: with a 400-pixel screen and an 8000-twip view,
        // moving 10 pixels left gives dx = +200, so the view moves opposite to the mouse.
        const int64_t dx = int64_t(last.x - x) * (int64_t(zoom_.xmax) - zoom_.xmin) / sw;
        const int64_t dy = int64_t(last.y - y) * (int64_t(zoom_.ymax) - zoom_.ymin) / sh;
        MovieRect z = zoom_;
        Timeline* r = Root();
        // Until the movie's header is read, the frame is taken as 1440 twips square.
        MovieRect frame{0, 1440, 0, 1440};
        if (r && r->Movie().HeaderRead())
            frame = MovieRect{r->Movie().FrameXMin(), r->Movie().FrameXMax(), r->Movie().FrameYMin(), r->Movie().FrameYMax()};
        // Limits the move so the view's edges stay within the frame's edges.
        const int64_t mx = std::clamp<int64_t>(dx, int64_t(frame.xmin) - z.xmin, int64_t(frame.xmax) - z.xmax);
        const int64_t my = std::clamp<int64_t>(dy, int64_t(frame.ymin) - z.ymin, int64_t(frame.ymax) - z.ymax);
        z.xmin = int32_t(z.xmin + mx);
        z.xmax = int32_t(z.xmax + mx);
        z.ymin = int32_t(z.ymin + my);
        z.ymax = int32_t(z.ymax + my);
        if (!(z == zoom_)) {
            zoom_ = z;
            SetCamera(1);
        }
        return;
    }
    TrackMouse(p, buttonDown ? 1 : 0, true);
    if (dragged) UpdateScreen();
}

void SPlayer::MouseLeave()
{
    overText_ = false;
    mouseState_ = -1;
    if (display_.ButtonTransition(nullptr, false) >= 0) {
        display_.focusButton = display_.TrackedButton();
        ShowFocus(display_.focusButton);
        DoActions();
        UpdateScreen();
    }
    const int cursor = CursorType();
    if (cursor != cursorShown_) {
        cursorShown_ = cursor;
        SetCursor(cursor);
    }
}

void SPlayer::MouseDown(int x, int y)
{
    const MoviePoint p{x, y};
    const bool took = TrackMouse(p, 1, true);
    Instance* field = display_.focusField;
    if (field) UpdateScreen();
    // A pending click is set only on a zoomed view when the press hit neither a field nor a
    // button. Later moves pan the view, and the release just ends the pan without reaching the
    // buttons.
    pendingClick_ = !took && !field && !RectIsEmpty(zoom_);
    if (pendingClick_) clickPoint_ = p;
}

void SPlayer::MouseUp(int x, int y)
{
    const MoviePoint p{x, y};
    Instance* field = display_.focusField;
    if (field && field->editText && field->editText->Selecting()) {
        field->editText->MouseUp(ToInstance(display_, field, p));
        display_.MarkChanged(field);
        UpdateScreen();
        return;
    }
    if (pendingClick_) {
        pendingClick_ = false;
        return;
    }
    TrackMouse(p, 0, true);
}

// ---- Dragging -------------------------------------------------------------------

void SPlayer::BeginDrag()
{
    // The offset is marked unknown, so MoveDragged takes it on the first move when it cannot be
    // taken here.
    dragOffsetSet_ = false;
    Instance* inst = dragged && display_.IsLive(dragged) ? dragged->GetInstance() : nullptr;
    if (!inst || !inst->parent) return;
    // Unless the centre is locked, the offset between the mouse and the sprite's origin, both in
    // parent space, is kept so the sprite does not jump. For example, the mouse at (500, 300) and
    // the sprite at (400, 300) give an offset of (100, 0).
    if (!dragLockCentre && mouseState_ >= 0) {
        const MoviePoint m = ToParent(display_, inst, mouse_);
        dragOffset_ = MoviePoint{m.x - inst->matrix.tx, m.y - inst->matrix.ty};
        dragOffsetSet_ = true;
    }
    dropOwner_ = dragged;
    dropTarget_.clear();
}

// Callers check that dragged is set and live. The mouse is mapped to parent space, moved by the
// offset and clamped to the constraint. The translation is written only when it changes, and the
// drop target is recomputed on every move.
void SPlayer::MoveDragged()
{
    Instance* inst = dragged->GetInstance();
    if (!inst || !inst->parent) return;
    MoviePoint m = ToParent(display_, inst, mouse_);
    if (!dragLockCentre) {
        if (!dragOffsetSet_) {
            dragOffset_ = MoviePoint{m.x - inst->matrix.tx, m.y - inst->matrix.ty};
            dragOffsetSet_ = true;
        }
        m.x -= dragOffset_.x;
        m.y -= dragOffset_.y;
    }
    if (!RectIsEmpty(dragConstraint)) {
        // The max keeps the upper bound from going below the lower one, so a reversed constraint
        // pins the sprite to xmin or ymin.
        m.x = std::clamp(m.x, dragConstraint.xmin, std::max(dragConstraint.xmin, dragConstraint.xmax));
        m.y = std::clamp(m.y, dragConstraint.ymin, std::max(dragConstraint.ymin, dragConstraint.ymax));
    }
    if (inst->matrix.tx != m.x || inst->matrix.ty != m.y) {
        inst->matrix.tx = m.x;
        inst->matrix.ty = m.y;
        inst->scriptLocked = true;
        display_.MarkChanged(inst);
    }
    UpdateDropTarget();
}

void SPlayer::UpdateDropTarget()
{
    Instance* inst = dragged ? dragged->GetInstance() : nullptr;
    if (!inst) return;
    dropOwner_ = dragged;
    // What lies under the mouse apart from the dragged sprite itself.
    const bool wasVisible = inst->visible;
    // The dragged sprite is hidden for the hit test so it finds what lies beneath, then restored.
    // The walk up takes the first instance that has a timeline.
    inst->visible = false;
    Instance* under = display_.HitTest(mouse_);
    inst->visible = wasVisible;
    Timeline* target = nullptr;
    for (Instance* i = under; i && i != &display_.Root(); i = i->parent) {
        if (i->sprite || i->boundTimeline) {
            target = i->PlayedBy();
            break;
        }
    }
    dropTarget_ = target ? TargetPath(target) : std::string();
}

// ---- Zoom ----------------------------------------------------------------------

void SPlayer::Zoom(MoviePoint centre, int percent)
{
    Timeline* r = Root();
    if (!r || !r->Movie().HeaderRead()) return;
    const MovieRect frame{r->Movie().FrameXMin(), r->Movie().FrameXMax(), r->Movie().FrameYMin(),
                          r->Movie().FrameYMax()};
    // A percent of zero or less clears the zoom.
    if (percent <= 0) {
        RectSetEmpty(zoom_);
        SetCamera(1);
        return;
    }
    const MovieRect view = RectIsEmpty(zoom_) ? frame : zoom_;
    const MovieRect screen = GetScreenRect();
    // At most one twip per pixel.
    int64_t w = std::max<int64_t>((int64_t(view.xmax) - view.xmin) * percent / 100, screen.xmax - screen.xmin);
    int64_t h = std::max<int64_t>((int64_t(view.ymax) - view.ymin) * percent / 100, screen.ymax - screen.ymin);
    const int64_t fw = int64_t(frame.xmax) - frame.xmin, fh = int64_t(frame.ymax) - frame.ymin;
    // A view that would cover the whole frame clears the zoom instead.
    if (w >= fw && h >= fh) {
        RectSetEmpty(zoom_);
        SetCamera(1);
        return;
    }
    w = std::min(w, fw);
    h = std::min(h, fh);
    // The view is centred on centre and clamped inside the frame: with frame 0..8000, w = 4000 and
    // centre x 7000, x0 = 5000 is clamped to 4000, giving 4000..8000.
    int64_t x0 = std::clamp<int64_t>(centre.x - w / 2, frame.xmin, frame.xmax - w);
    int64_t y0 = std::clamp<int64_t>(centre.y - h / 2, frame.ymin, frame.ymax - h);
    zoom_ = MovieRect{int32_t(x0), int32_t(x0 + w), int32_t(y0), int32_t(y0 + h)};
    SetCamera(1);
}

int SPlayer::CursorType()
{
    // In order of priority: a selectable field under the mouse, then a tracked button, then a
    // zoomed view, then the arrow.
    if (overText_) return kCursorText;
    if (display_.TrackedButton()) return kCursorButton;
    if (!RectIsEmpty(zoom_)) return kCursorZoomed;
    return kCursorArrow;
}

}  // namespace movie
