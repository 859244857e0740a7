/*
 * Gives every part its base behaviour: a node in a tree built from singly linked child lists
 * (m_pFirstChild, then m_pNext along the siblings). Most virtual operations either do nothing or
 * pass the call to each child in list order. Making or destroying a part, and linking a child in
 * or out, notes an edit in CEditGeneration. Hit searches and mouse presses keep their state in
 * shared file-scope objects, so pointers into parts must be cleared when a part dies. A press goes
 * OnPress/BeginPress, then StartDrag, then OnRelease, which drops the part into the design or
 * returns a code.
 */
#include "model/parts/part.h"

#include "model/display/animate.h"
#include "model/parts/controlitem.h"
#include "model/parts/edit_generation.h"
#include "model/parts/parttree.h"
#include "platform/strings.h"

WB_IMPLEMENT_SERIAL(CPart, "CObject", 2)

namespace {
// Shared by every hit search. HitTest reads skip, mask and options, and writes best; TakeResult
// hands best out and clears it.
CHitSearch g_hitSearch;
CPressState g_pressState;
CPart* g_hovered = nullptr;
} // namespace

CHitSearch& SharedHitSearch() { return g_hitSearch; }
CPressState& SharedPressState() { return g_pressState; }
CPart*& CPart::HoveredPart() { return g_hovered; }

// Falls back to def when no candidate was found. Clearing best lets the next search start empty.
CPart* CHitSearch::TakeResult(CPart* def)
{
    CPart* r = best ? best : def;
    best = nullptr;
    return r;
}

// A new part can change the pass plan, so each constructor notes an edit.
CPart::CPart() { CEditGeneration::Note(); }

CPart::CPart(const CRect& rect) : m_rect(rect) { CEditGeneration::Note(); }

// Clears every shared pointer that names this part so none is left pointing at freed memory, then
// deletes the whole subtree.
CPart::~CPart()
{
    CEditGeneration::Note();
    if (g_hovered == this) g_hovered = nullptr;
    if (g_hitSearch.best == this) g_hitSearch.best = nullptr;
    if (g_pressState.pendingOp == this) g_pressState.pendingOp = nullptr;
    DeleteChildren();
}

// The head is detached before deleting, and each next link is read before its part is deleted.
// Each deleted part's destructor deletes its own children in turn, so the whole subtree goes.
void CPart::DeleteChildren()
{
    CEditGeneration::Note();
    CPart* c = m_pFirstChild;
    m_pFirstChild = nullptr;
    while (c) {
        CPart* next = c->m_pNext;
        c->m_pNext = nullptr;
        delete c;
        c = next;
    }
}

// Counts direct children only, walking the list each time.
int CPart::ChildCount() const
{
    int n = 0;
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) ++n;
    return n;
}

// Adds the part at the tail, after walking the list; a null part is ignored. The part's own link
// is cleared first, so it ends the list even if it was linked somewhere else.
void CPart::AppendChild(CPart* part)
{
    if (!part) return;
    CEditGeneration::Note();
    part->m_pNext = nullptr;
    if (!m_pFirstChild) {
        m_pFirstChild = part;
        return;
    }
    CPart* last = m_pFirstChild;
    while (last->m_pNext) last = last->m_pNext;
    last->m_pNext = part;
}

// ---- virtual operations ----

int CPart::Initialise()
{
    // Builds the children and reports success with 1.
    CreateChildren();
    return 1;
}

void CPart::CreateChildren() {}

CRect CPart::BeginDragImage()
{
    // The drag image covers the part and its children with a 2-pixel margin.
    // Its pictures need a drawing scope; without one (headless editing) only
    // the press state records the image.
    CRect r = GetUnionRect();
    // For example, a union rect of (10,10,50,30) becomes (8,8,52,32).
    r.InflateRect(2, 2);
    if (CDisplay::GetCurrentDC()) BeginDragAnimation(this, 0x4);
    CPressState& s = SharedPressState();
    s.dragImage = true;
    s.dragRect = r;
    return r;
}

void CPart::ResetVisual()
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->ResetVisual();
}

void CPart::InitVariant(const CRuntimeClass*) {}

void CPart::SerializeLinks(CArchive& ar)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->SerializeLinks(ar);
}

// Children are finished first. The pending variant is cleared before InitVariant runs, so it is
// applied at most once. Parts from files older than version 400 become selectable when locked.
// They also become movable when locked unless the design's option word has bit 0x04000000.
void CPart::AfterLoad(CPartTree* design, DWORD flags, WORD version)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->AfterLoad(design, flags, version);
    if (m_pPendingVariant) {
        const CRuntimeClass* v = m_pPendingVariant;
        m_pPendingVariant = nullptr;
        InitVariant(v);
    }
    if (version < 400) {
        m_wFlags |= PF_CANSELECT_LOCKED;
        if (!(design && (design->GetOptionWord() & 0x04000000))) m_wFlags |= PF_MOVABLE_LOCKED;
    }
}

int CPart::QueryDefault13() { return 0; }

// A plain press starts with no drag and always reports 0.
int CPart::OnPress(CPartTree* design, int x, int y)
{
    BeginPress(design, CPoint(x, y), false);
    return 0;
}

int CPart::OnMouseDown(CPartTree* design, int x, int y, UINT) { return OnPress(design, x, y); }

CRect CPart::OnDrag(CPartTree*, CPoint) { return CRect(); }

// Returns 0 when there is no press with a drag image, and 9 after a drop. It returns 2 when the
// point is above the view, drops are blocked or the design is in progress, and 3 otherwise. With
// no design, canDrop was false from the start, so the result is 3.
int CPart::OnRelease(CPartTree* design, int, int)
{
    CPressState& s = SharedPressState();
    if (!s.pressed || !s.dragImage) return 0;
    if (s.canDrop && !(design && design->IsDropBlocked())) {
        Drop(design);
        return 9;
    }
    if (design && (design->IsAboveView(s.dragPoint) || design->IsDropBlocked() || design->IsInProgress())) return 2;
    return 3;
}

int CPart::SetInputValue(CPartTree*, int) { return 0; }
int CPart::DefersToParent() { return 0; }
void CPart::AfterParentPress() {}
int CPart::IsGroupBox() { return 0; }
// The flag is only recorded in the shared press state.
void CPart::OnChildPressed(int flag, CPart*) { SharedPressState().childFlag = flag; }
int CPart::TrackHandle(CPartTree*, CPoint) { return 0; }
int CPart::AttachMechanism(int, int) { return 0; }
void CPart::FindAttachments(CPartTree*) {}
void CPart::UpdateAttachments(CPartTree*) {}
void CPart::AccumulateMotion(CPartTree*, int, int, double) {}

// The origin is snapped to the design's grid before the drag image begins. Whether a drop is
// allowed is worked out once here, at the start of the drag.
void CPart::StartDrag(CPartTree* design, CPoint point)
{
    CPressState& s = SharedPressState();
    s.dragOrigin = design ? design->SnapToGrid(point) : point;
    s.dragPoint = s.dragOrigin;
    s.pressed = true;
    if (design) design->OnDragStarted(this);
    BeginDragImage();
    s.canDrop = CanDrop(design) != 0;
}

// Gives 0 without a design, or when the part's rect is not wholly inside the page. Otherwise the
// part can drop if its hit class has bit 0x10 or it overlaps nothing. For example, rect
// (0,0,20,20) against page (5,5,500,500) intersects as (5,5,20,20), which differs from the rect,
// so the answer is 0.
int CPart::CanDrop(CPartTree* design)
{
    if (!design) return 0;
    CRect page = design->GetPageRect();
    CRect inter;
    inter.IntersectRect(m_rect, page);
    if (!(inter == m_rect)) return 0;
    return (GetHitClass() & 0x10) || !design->Overlaps(this);
}

// The changed mark is cleared even when there is no design to drop into.
void CPart::Drop(CPartTree* design)
{
    m_bChanged = 0;
    if (!design) return;
    design->AddChild(this);
    FinishDrop(design);
}

void CPart::FinishDrop(CPartTree* design)
{
    if (!design) return;
    DrawTree(design->GetRedrawFlags());
    // Light coupling: a sensor looks 24 pixels left of its centre for a light
    // source; a source tells the part 24 pixels right of its centre.
    int role = CoupleLight(nullptr);
    // With the centre at (100,40), a sensor looks at (76,40) and a source at (124,40). A sensor
    // couples only with a part that answers 2; a source couples with any other part found there.
    CPoint c = m_rect.CenterPoint();
    if (role == 1) {
        CPart* other = design->FindPartAt(CPoint(c.x - 24, c.y), 1, 1, 0);
        if (other && other != this && other->CoupleLight(nullptr) == 2) CoupleLight(other);
    } else if (role == 2) {
        CPart* other = design->FindPartAt(CPoint(c.x + 24, c.y), 1, 1, 0);
        if (other && other != this) other->CoupleLight(this);
    }
}

// Only anchored parts in a circuit have a container. It is the first group box in the design's
// walk whose rect holds this non-empty rect whole.
CPart* CPart::FindContainer()
{
    CPartTree* design = GetCircuit();
    if (!HasFlag(PF_ANCHORED) || !design) return nullptr;
    CPartIterator it(design, 1);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent()) {
        if (p == this || !p->IsKindOf("CGroupBox") || !p->IsGroupBox()) continue;
        CRect inter;
        inter.IntersectRect(p->m_rect, m_rect);
        if (inter == m_rect && !m_rect.IsRectEmpty()) return p;
    }
    return nullptr;
}

// Puts the part at the head of the list, so children added this way come out newest first, unlike
// AppendChild.
CPart* CPart::AddChild(CPart* part)
{
    if (!part) return nullptr;
    CEditGeneration::Note();
    part->m_pNext = m_pFirstChild;
    m_pFirstChild = part;
    return part;
}

// Walking a pointer to each link means removing the head needs no special case. The part is
// unlinked but not deleted; the result is 1 when found and 0 otherwise.
int CPart::RemoveChild(CPart* part)
{
    if (!part) return 0;
    CEditGeneration::Note();
    CPart** link = &m_pFirstChild;
    while (*link) {
        if (*link == part) {
            *link = part->m_pNext;
            part->m_pNext = nullptr;
            return 1;
        }
        link = &(*link)->m_pNext;
    }
    return 0;
}

void CPart::MarkChanged() { m_bChanged = 1; }
int CPart::IsChanged() { return m_bChanged; }
int CPart::HasText() { return 0; }

// Gives 0 and leaves bubbleText as it was when there is no information at the point.
int CPart::ShowInfo(CPoint point, CString& bubbleText)
{
    if (!HasInfo(point.x, point.y)) return 0;
    CString text;
    BuildInfo(text, 36002, point);
    bubbleText = text;
    return 1;
}

DWORD CPart::GetProbeQuantities(int, int) { return 0; }
double CPart::GetQuantity(int, int, int) { return 0.0; }
int CPart::CanProbeAt(int, int) { return 0; }
CRect CPart::GetExtent(int, int) { return m_rect; }

CPart* CPart::FindLinkedControls(CPartTree* design, int matchExtent, int x, int y, int* count, CPart* skip)
{
    // The probes that are attached to this part (the PROBES group's parts
    // whose attached part is this one).
    int n = 0;
    CPart* last = nullptr;
    CPart* probes = design ? design->GetGroup(GROUP_PROBES) : nullptr;
    // With matchExtent set, a probe must also have exactly this part's extent at (x,y). The last
    // probe that matches is returned, or null when none does.
    for (CPart* p = probes ? probes->GetFirstChild() : nullptr; p; p = p->GetNextSibling()) {
        if (p == skip || p->GetAttachedPart() != this) continue;
        if (matchExtent && !(p->m_rect == GetExtent(x, y))) continue;
        ++n;
        last = p;
    }
    if (count) *count = n;
    return last;
}

void CPart::OnSimulationStopped() {}
void CPart::OnSimulationReset() {}
void CPart::OnRunStateChanged() {}
void CPart::UpdateChildWindow() {}
int CPart::QueryDefault47(CPart*) { return 0; }
int CPart::CollectEnclosed(CPartTree*) { return 0; }
int CPart::ReleaseEnclosed(CPartTree*) { return 0; }
int CPart::CanConnectKind(int) { return 0; }
int CPart::IsInert() { return 0; }
int CPart::IsWire() { return 0; }
int CPart::LiesWithin(const CRect&) { return 0; }

void CPart::JoinConnections(CPartTree* design)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->JoinConnections(design);
}

void CPart::RenumberNet(int oldNet, int newNet)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->RenumberNet(oldNet, newNet);
}

void CPart::VisitNets(int a, int b)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->VisitNets(a, b);
}

void CPart::NumberNets(int limit, int& counter)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->NumberNets(limit, counter);
}

void CPart::ClearNets()
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->ClearNets();
}

int CPart::CoupleLight(CPart*) { return 0; }
double CPart::GetLightOutput() { return 0.0; }
int CPart::IsControl() { return 0; }
int CPart::IsDesignItem() { return 0; }
// A free design item is a design item that is not anchored.
int CPart::IsFreeDesignItem() { return IsDesignItem() && !HasFlag(PF_ANCHORED); }
int CPart::IsBroken() { return 0; }
int CPart::IsWindowShown() { return 0; }
int CPart::OnHoverLeave() { return 0; }
int CPart::OnHoverEnter() { return 0; }
// Plain means none of the hit-class bits 0x70; the base class 2 is plain.
int CPart::IsPlainItem() { return (GetHitClass() & 0x70) == 0; }
CPart* CPart::GetLinkedSwitch() { return nullptr; }
CPart* CPart::GetNext() { return m_pNext; }
CPartTree* CPart::GetCircuit() { return nullptr; }
const char* CPart::GetLinkName() { return nullptr; }

// The part counts as resizable when it, or its first child, is a CPartResize.
bool CPart::HasResizeFrame()
{
    return IsKindOf("CPartResize") || (m_pFirstChild && m_pFirstChild->IsKindOf("CPartResize"));
}

bool CPart::CanMoveWhenLocked(CPartTree* design)
{
    return !(design && design->IsLocked() && !HasFlag(PF_MOVABLE_LOCKED));
}

int CPart::HasAlternateLook() { return 0; }
void CPart::UseAlternateLook() {}
// Information shows only when m_bInfo is set and the part is not broken.
int CPart::HasInfo(int, int) { return m_bInfo && !IsBroken(); }

// For ids above 9, only the text after the last newline is kept, so "Title\nBody" gives "Body".
// Ids 0 to 9 leave text unchanged.
int CPart::BuildInfo(CString& text, UINT messageId, CPoint)
{
    if (messageId > 9) {
        text = LoadResString(messageId);
        int nl = text.ReverseFind('\n');
        if (nl >= 0) text = text.Mid(nl + 1);
    }
    return 0;
}

void CPart::OnViewChanged(int code, void* view)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->OnViewChanged(code, view);
}

void CPart::SetRunning(int) {}

void CPart::OnPartChanged(CPart* part)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->OnPartChanged(part);
}

void CPart::AttachToCircuit(CPartTree*) {}
void CPart::SetRect(const CRect& rect) { m_rect = rect; }

// Searches depth first, children before the part itself; the first child that gives a result ends
// the search. Mask bit 1 accepts any hit class. Options bit 1 needs a design item, and bit 2 needs
// a probe point.
CPart* CPart::HitTest(CPoint point)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext)
        if (CPart* r = c->HitTest(point)) return r;
    CHitSearch& s = SharedHitSearch();
    if (this == s.skip || m_rect.IsRectEmpty() || !PtInPart(point)) return nullptr;
    DWORD hc = GetHitClass();
    if (!(s.mask & 1) && !(hc & s.mask)) return nullptr;
    if ((s.options & 1) && !IsDesignItem()) return nullptr;
    if ((s.options & 2) && !CanProbeAt(point.x, point.y)) return nullptr;
    CPart* best = s.best;
    // A 0x70-class part (wires, terminals, frames) is only a candidate: the
    // walk goes on looking for a plain part, which a candidate outranks.
    bool replace = !best || !(best->GetHitClass() & 0x70) ||
                   ((hc & 0x70) && (IsSelected() || !best->IsSelected()) && hc >= best->GetHitClass());
    if (replace) s.best = this;
    if (hc & 0x70) return nullptr;
    return s.best;
}

int CPart::PtInPart(CPoint point) { return m_rect.PtInRect(point); }

// A part with an empty rect never intersects by itself, though its children still can.
int CPart::IntersectsRect(const CRect& rect)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext)
        if (c->IntersectsRect(rect)) return 1;
    CRect inter;
    return !m_rect.IsRectEmpty() && inter.IntersectRect(m_rect, rect);
}

// Tests this part's and its children's rects against the other part's whole tree.
int CPart::IntersectsPart(CPart* other)
{
    if (!other) return 0;
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext)
        if (c->IntersectsPart(other)) return 1;
    return other->IntersectsRect(m_rect);
}

// Moves the whole subtree by the same amount.
void CPart::Offset(int dx, int dy)
{
    m_rect.OffsetRect(dx, dy);
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->Offset(dx, dy);
}

// Gives 0 when the rects don't meet; with whole set, the rect must hold this part entirely.
int CPart::IsInRect(const CRect& rect, int whole)
{
    CRect inter;
    if (!inter.IntersectRect(rect, m_rect)) return 0;
    return whole ? inter == m_rect : 1;
}

DWORD CPart::GetHitClass() { return 2; }
int CPart::GetPartKind() { return 0; }

void CPart::OnSettingsChanged(int value)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->OnSettingsChanged(value);
}

void CPart::RefreshState() {}
int CPart::QueryDefault94() { return 0; }

// The parent is drawn first, so its children are drawn over it.
void CPart::DrawTree(DWORD flags)
{
    Draw(flags);
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->DrawTree(flags);
}

void CPart::EraseTree()
{
    if (CPartDrawing* d = CPartDrawing::Current()) d->EraseRect(m_rect);
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->EraseTree();
}

// A part that meets the rect, when mode has bit 4 and flags lack 0x80000, redraws its whole
// subtree. Otherwise only its children are tried; the except part's subtree is skipped.
void CPart::DrawTreeInRect(DWORD flags, int mode, const CRect& rect, CPart* except)
{
    if (this == except) return;
    CRect inter;
    if ((mode & 4) && !(flags & 0x80000) && inter.IntersectRect(m_rect, rect)) {
        DrawTree(flags);
        return;
    }
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->DrawTreeInRect(flags, mode, rect, except);
}

void CPart::Redraw(DWORD flags) { DrawTree(flags); }
void CPart::SetHover(int, CPoint) {}

// The base drawing only frames the selection, and only when the part is selected or flag 0x200 is
// set.
int CPart::Draw(DWORD flags)
{
    if (!(m_bSelected || (flags & 0x200))) return 0;
    CPartDrawing* d = CPartDrawing::Current();
    return d ? d->FrameSelection(m_rect) : 0;
}

// Flag 0x80000 changes the state without redrawing.
void CPart::Select(DWORD flags)
{
    m_bSelected = 1;
    if (!(flags & 0x80000)) DrawTree(flags);
}

// Redraws only when the part was selected, so a part that was already deselected causes no
// drawing.
void CPart::Deselect(DWORD flags)
{
    int was = m_bSelected;
    m_bSelected = 0;
    if (was && !(flags & 0x80000)) DrawTree(flags);
}

void CPart::FollowSelection(CPartTree* design)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->FollowSelection(design);
}

void CPart::SelectIfInRect(const CRect& rect, DWORD flags, int whole)
{
    if (IsInRect(rect, whole)) Select(flags);
}

int CPart::IsDeletable() { return 0; }

bool CPart::CanSelectWhenLocked(CPartTree* design)
{
    return !(design && design->IsLocked() && !HasFlag(PF_CANSELECT_LOCKED));
}

CPart* CPart::GetPropertyOwner() { return nullptr; }

// Writes two records, so the caller's array must hold at least two.
int CPart::GetLabelPlacements(CLabelPlacement* records)
{
    records[0] = {5, 3, 0};
    records[1] = {5, 0, 0};
    return 2;
}

int CPart::AllowsSharedLabelSide() { return 0; }

// Only parts with a resize frame take the rect. The recursion stops at any child without one,
// leaving that child's subtree as it is.
void CPart::SetRectRecursive(const CRect& rect)
{
    if (!HasResizeFrame()) return;
    m_rect = rect;
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->SetRectRecursive(rect);
}

// Sides 0 to 3 place the part above, right of, below and left of the target, 4 pixels away and
// centred along that side. Any other side leaves it where it is. For example, a target of
// (100,100,140,120) and a 20 x 10 label on side 0 gives a top-left of (110,86).
void CPart::PlaceLabel(int side, CPart* part, const CPoint* offset)
{
    if (!part) return;
    CRect o = part->m_rect;
    if (offset) o.OffsetRect(*offset);
    const int w = m_rect.Width(), h = m_rect.Height();
    CPoint tl;
    switch (side) {
    case 0: tl = CPoint(o.left + (o.Width() - w) / 2, o.top - 4 - h); break;
    case 1: tl = CPoint(o.right + 4, o.top + (o.Height() - h) / 2); break;
    case 2: tl = CPoint(o.left + (o.Width() - w) / 2, o.bottom + 4); break;
    case 3: tl = CPoint(o.left - 4 - w, o.top + (o.Height() - h) / 2); break;
    default: return;
    }
    Offset(tl.x - m_rect.left, tl.y - m_rect.top);
}

int CPart::ApplySettingsText() { return 1; }
int CPart::ApplySettingsText(const CString&, int) { return 1; }
void CPart::OnWaveformChanged(CPart*) {}

int CPart::FillProperties(CControlItemList& items)
{
    items.AddStandardItems(4);
    return 0;
}

int CPart::GetPropertyTexts(CControlItemList&) { return 0; }
int CPart::GetPropertyBitmap(int) { return 0; }
int CPart::GetPropertyBitmap(std::vector<int>& ids, CBitmap*)
{
    ids.clear();
    return 0;
}
int CPart::IsPropertyChecked(int, int&) { return 0; }
int CPart::OnPropertyCommand(int, const CString&) { return 0; }
int CPart::IsFlowchartPart() { return 0; }

CPart* CPart::GetAttachedPart() { return nullptr; }

void CPart::DropDeadLinks(const std::unordered_set<const CObject*>& gone)
{
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->DropDeadLinks(gone);
}

// Collects the part and all its descendants.
void CollectTree(const CPart* part, std::unordered_set<const CObject*>& set)
{
    if (!part) return;
    set.insert(part);
    for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling()) CollectTree(c, set);
}

// Lets the archive forget every object in the subtree.
void ForgetTree(CArchive& ar, const CPart* part)
{
    std::unordered_set<const CObject*> set;
    CollectTree(part, set);
    ar.ForgetObjects(set);
}

// ---- plain operations ----

void CPart::ModifyFlags16(WORD bits, bool set)
{
    if (set)
        m_wFlags = static_cast<WORD>(m_wFlags | bits);
    else
        m_wFlags = static_cast<WORD>(m_wFlags & ~bits);
}

bool CPart::IsSelectableWhenLocked(CPartTree* design) const
{
    return !(design && design->IsLocked() && !HasFlag(PF_SELECTABLE_LOCKED));
}

// Grows rect in place to take in this part and every descendant.
void CPart::GetTotalRect(CRect& rect) const
{
    rect.UnionRect(rect, m_rect);
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->GetTotalRect(rect);
}

CRect CPart::GetUnionRect() const
{
    // Starts from an empty rect, which the union then widens to cover the tree.
    CRect r(0, 0, 0, 0);
    GetTotalRect(r);
    return r;
}

// Searches each part in the sibling list and, recursively, its descendants. Returns the direct
// parent of part, or null when it is in none of them.
CPart* CPart::FindParentOf(CPart* list, CPart* part)
{
    for (CPart* p = list; p; p = p->m_pNext) {
        for (CPart* c = p->m_pFirstChild; c; c = c->m_pNext)
            if (c == part) return p;
        if (CPart* r = FindParentOf(p->m_pFirstChild, part)) return r;
    }
    return nullptr;
}

CPart* CPart::HitTestExcept(CPoint point, CPart* skipped)
{
    CHitSearch& s = SharedHitSearch();
    // The previous skip is put back afterwards, so a search nested inside another keeps the outer
    // one's setting.
    CPart* saved = s.skip;
    s.skip = skipped;
    CPart* r = HitTest(point);
    s.skip = saved;
    return r;
}

// Otherwise only direct children other than part itself are checked, each with its subtree.
bool CPart::OverlapsOtherPart(CPart* part)
{
    if (!part) return false;
    // A design decides by its own overlap operation (its top-level parts).
    if (auto* tree = dynamic_cast<CPartTree*>(this)) return tree->Overlaps(part);
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) {
        if (c == part) continue;
        if (c->IntersectsPart(part)) return true;
    }
    return false;
}

// The part is selected in every case, but the press is recorded only when it is selectable while
// the design is locked.
void CPart::BeginPress(CPartTree* design, CPoint point, bool)
{
    CPressState& s = SharedPressState();
    s.dragOrigin = design ? design->SnapToGrid(point) : point;
    s.dragPoint = s.dragOrigin;
    Select(design ? design->GetRedrawFlags() : 0);
    if (IsSelectableWhenLocked(design)) {
        s.pressed = true;
        s.dropAllowed = true;
    }
}
