/*
 * Implements the resize frame. Every question about views, selection, the design's area and redraw
 * goes through CResizeHost::Current(), which is the installed host or a default one. Hit-testing
 * runs EdgeTest first, then the eight HandleRect squares in kHandleOrder. OnPress records the
 * pressed handle and draws the XOR outline. Each OnDrag erases that outline, moves the handle's
 * edges, corrects the rectangle against size limits, area and overlap, draws the outline again and
 * hands the rectangle to the framed part. m_lastRect keeps the last drawn rectangle, so Deselect
 * and OnSimulationReset can redraw the union of the old and new frames.
 */
#include "model/display/part_resize.h"

WB_IMPLEMENT_SERIAL(CPartResize, "CPart", 1)

namespace {

// Used whenever g_host is null. g_host is set only by Install, and nothing here deletes it, so an
// installed host must outlive its installation.
CResizeHost g_defaultHost;
CResizeHost* g_host = nullptr;

// Handle codes in the order HandleAt tries their squares.
constexpr int kHandleOrder[8] = {RH_TOPLEFT, RH_TOP, RH_TOPRIGHT, RH_RIGHT,
                                 RH_BOTTOMRIGHT, RH_BOTTOM, RH_BOTTOMLEFT, RH_LEFT};

// Which edges a handle moves: left, top, right, bottom.
struct Edges {
    bool left, top, right, bottom;
};
// A corner handle moves two edges and a side handle moves one. RH_NONE, RH_BAND and any other code
// move none, so OnDrag leaves the rectangle alone for them.
Edges EdgesOf(int code)
{
    switch (code) {
    case RH_TOP: return {false, true, false, false};
    case RH_RIGHT: return {false, false, true, false};
    case RH_BOTTOM: return {false, false, false, true};
    case RH_LEFT: return {true, false, false, false};
    case RH_TOPLEFT: return {true, true, false, false};
    case RH_TOPRIGHT: return {false, true, true, false};
    case RH_BOTTOMRIGHT: return {false, false, true, true};
    case RH_BOTTOMLEFT: return {true, false, false, true};
    default: return {false, false, false, false};
    }
}

// Rounds towards negative infinity when b > 0, unlike C++ division, which truncates. For example
// FloorDiv(-1, 4) = -((1 + 3) / 4) = -1, where -1 / 4 gives 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

CResizeHost& CResizeHost::Current() { return g_host ? *g_host : g_defaultHost; }

// The old host is returned, not deleted, so the caller can put it back later.
CResizeHost* CResizeHost::Install(CResizeHost* host)
{
    CResizeHost* old = g_host;
    g_host = host;
    return old;
}

// Returns 9 even when either pointer is null and nothing was dropped.
int DropResizedPart(CPart* framed, CPartTree* design)
{
    if (framed && design) framed->Drop(design);
    return 9;
}

// A single function-local static shared by every frame; only Draw sets it here.
int& CPartResize::FrameDrawn()
{
    static int drawn = 0;
    return drawn;
}

// m_lastRect starts equal to m_rect, so OnSimulationReset finds no pending move on a new frame.
CPartResize::CPartResize(CPart* framed) : m_framed(framed)
{
    m_rect = framed ? framed->m_rect : CRect();
    m_lastRect = m_rect;
}

void CPartResize::Serialize(CArchive& ar)
{
    CPart::Serialize(ar);
    if (ar.IsStoring()) {
        // Snap and outer band share one WORD: the snap in the high byte, the band in the low byte.
        // For example, snap 1 and band 2 are stored as 258.
        ar << static_cast<WORD>(m_snap * 256 + (m_outerBand & 0xFF)) << m_handleSize << m_idleBand
           << static_cast<WORD>(m_activeHandle);
        ar.WriteObjectRef(m_framed);
        ar << m_minSize;
    } else {
        WORD band = 0, active = 0;
        ar >> band >> m_handleSize >> m_idleBand >> active;
        m_snap = static_cast<BYTE>(band >> 8);
        m_outerBand = band & 0xFF;
        // A loaded band above 20 falls back to the default of 2.
        if (m_outerBand > 20) m_outerBand = 2;
        m_activeHandle = active;
        m_framed = static_cast<CPart*>(ar.ReadObjectRef(RUNTIME_CLASS(CPart)));
        ar >> m_minSize;
        // Resetting m_lastRect makes a freshly loaded frame look as if it were already drawn at
        // its rectangle.
        m_lastRect = m_rect;
    }
}

int CPartResize::DefersToParent() { return m_framed != this; }

DWORD CPartResize::GetHitClass()
{
    // 16 is returned for a frame with no framed part or one that frames itself. Otherwise the
    // framed part's class is returned, which OnDrag tests against 0x70.
    if (m_framed == this || !m_framed) return 16;
    return m_framed->GetHitClass();
}

// The outer band o reaches inward from each edge, and i reaches outward. i is the handle size
// while the framed part is selected and the idle band otherwise. Right and left are tested before
// top and bottom, so corners report a side code. Example: rect (10,10,110,60), selected, size 8, o
// 2. The point (115,30) passes 108 <= x <= 118 with 2 < y < 68, giving RH_RIGHT. The interior
// point (50,30) gives RH_NONE.
int CPartResize::EdgeTest(CPoint p)
{
    const int o = m_outerBand;
    const int i = (m_framed && m_framed->IsSelected()) ? m_handleSize : m_idleBand;
    const CRect& r = m_rect;
    const bool ySpan = r.top - i < p.y && p.y < r.bottom + i;
    const bool xSpan = r.left - i < p.x && p.x < r.right + i;
    if (p.x >= r.right - o && p.x <= r.right + i && ySpan) return RH_RIGHT;
    if (p.x >= r.left - i && p.x <= r.left + o && ySpan) return RH_LEFT;
    if (p.y >= r.top - i && p.y <= r.top + o && xSpan) return RH_TOP;
    if (p.y >= r.bottom - o && p.y <= r.bottom + i && xSpan) return RH_BOTTOM;
    return RH_NONE;
}

// The squares lie just outside the rectangle, and side handles are centred on the edge's midpoint.
// With s 8 and rect (10,10,110,60), mx is 60, so RH_TOP is (56,2,64,10).
CRect CPartResize::HandleRect(int code) const
{
    const CRect& r = m_rect;
    const int s = m_handleSize;
    const int mx = r.left + (r.right - r.left) / 2;
    const int my = r.top + (r.bottom - r.top) / 2;
    switch (code) {
    case RH_TOP: return {mx - s / 2, r.top - s, mx + s / 2, r.top};
    case RH_RIGHT: return {r.right, my - s / 2, r.right + s, my + s / 2};
    case RH_BOTTOM: return {mx - s / 2, r.bottom, mx + s / 2, r.bottom + s};
    case RH_LEFT: return {r.left - s, my - s / 2, r.left, my + s / 2};
    case RH_TOPLEFT: return {r.left - s, r.top - s, r.left, r.top};
    case RH_TOPRIGHT: return {r.right, r.top - s, r.right + s, r.top};
    case RH_BOTTOMRIGHT: return {r.right, r.bottom, r.right + s, r.bottom + s};
    case RH_BOTTOMLEFT: return {r.left - s, r.bottom, r.left, r.bottom + s};
    default: return {};
    }
}

int CPartResize::HandleAt(CPoint p)
{
    // The band check comes first, so a point inside a handle square but outside the band is still
    // RH_NONE. The first square containing the point wins; PtInRect excludes the right and bottom
    // edges.
    if (EdgeTest(p) == RH_NONE) return RH_NONE;
    for (int code : kHandleOrder)
        if (HandleRect(code).PtInRect(p)) return code;
    return RH_BAND;
}

int CPartResize::CursorOf(int code)
{
    switch (code) {
    // Opposite handles share one cursor index; any other code gives 0.
    case RH_TOP: case RH_BOTTOM: return 22;
    case RH_RIGHT: case RH_LEFT: return 18;
    case RH_TOPLEFT: case RH_BOTTOMRIGHT: return 23;
    case RH_TOPRIGHT: case RH_BOTTOMLEFT: return 24;
    default: return 0;
    }
}

CPoint CPartResize::RoundToHalfGrid(CPoint p, int step)
{
    // Step 8 gives h 4, and x is biased by 2 before floor division. So 5 becomes 4, 6 becomes 8,
    // -1 becomes 0 and -3 becomes -4. Steps below 2 leave the point unchanged.
    const int h = step / 2;
    if (h <= 0) return p;
    return {h * FloorDiv(p.x + step / 4, h), h * FloorDiv(p.y + step / 4, h)};
}

int CPartResize::PtInPart(CPoint point) { return EdgeTest(point) != RH_NONE; }

bool CPartResize::CanEdit(CPartTree* design)
{
    CResizeHost& host = CResizeHost::Current();
    // Only a real handle counts. The host must permit selection and have an active view, and no
    // other part may hold the mouse capture.
    if (m_activeHandle == RH_NONE || m_activeHandle == RH_BAND) return false;
    if (!host.CanSelect(design, m_framed)) return false;
    if (!host.HasActiveView()) return false;
    CPart* captured = host.GetCapturedPart();
    return !captured || captured == m_framed;
}

void CPartResize::DrawOutline(const CRect& r)
{
    // The rubber band from the top-left corner to the bottom-right corner
    // less one pixel; drawn twice it disappears.
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    DrawXorLine(l, t, rr, t, 0);
    DrawXorLine(rr, t, rr, b, 0);
    DrawXorLine(rr, b, l, b, 0);
    DrawXorLine(l, b, l, t, 0);
}

// m_activeHandle is set before anything else is checked. The press point is rounded with step 8
// when there is no design. It is stored even if CanEdit then refuses, in which case the handle is
// cleared so IsResizing reports false.
int CPartResize::OnPress(CPartTree* design, int x, int y)
{
    CResizeHost& host = CResizeHost::Current();
    m_activeHandle = HandleAt({x, y});
    if (!host.HasActiveView() || m_activeHandle == RH_NONE) return 0;
    if (!m_framed || !m_framed->IsSelectableWhenLocked(design)) return 0;
    SharedPressState().dragPoint = RoundToHalfGrid({x, y}, design ? design->GetGridStep() : 8);
    if (!CanEdit(design)) {
        m_activeHandle = RH_NONE;
        return 0;
    }
    m_framed->Select(design ? design->GetRedrawFlags() : 0);
    // Unless bit 512 of the design's option word is set, the design is told about the drag and the
    // outline is drawn once. OnDrag's first DrawOutline then erases it.
    if (!(design && (design->GetOptionWord() & 512))) {
        if (design) design->OnDragStarted(this);
        DrawOutline(m_rect);
    }
    host.SetCursor(CursorOf(m_activeHandle));
    return 0;
}

CRect CPartResize::OnDrag(CPartTree* design, CPoint p)
{
    CResizeHost& host = CResizeHost::Current();
    if (!IsSelectableWhenLocked(design)) return CRect();
    // When permission bit 4 is allowed, the point is rounded to the half grid if m_snap is set,
    // and otherwise snapped to the design's grid.
    if (design && host.IsAllowed(design, 4))
        p = m_snap ? RoundToHalfGrid(p, design->GetGridStep()) : design->SnapToGrid(p);
    const Edges e = EdgesOf(m_activeHandle);
    if (e.left || e.top || e.right || e.bottom) {
        // XOR-erases the outline drawn at the old rectangle before any edge moves, so the draw and
        // erase calls stay paired.
        DrawOutline(m_rect);
        const CRect remembered = m_rect;
        CRect& r = m_rect;
        if (e.left) r.left = p.x;
        if (e.top) r.top = p.y;
        if (e.right) r.right = p.x;
        if (e.bottom) r.bottom = p.y;
        bool corrected = false;
        // Size limits: the edge being dragged gives way, the other stays.
        const bool rightMoves = e.right;
        const bool topMoves = e.top;
        auto fitWidth = [&](int width) {
            if (rightMoves) r.right = r.left + width;
            else r.left = r.right - width;
            corrected = true;
        };
        auto fitHeight = [&](int height) {
            if (topMoves) r.top = r.bottom - height;
            else r.bottom = r.top + height;
            corrected = true;
        };
        // Maxima are applied before minima, so the minimum wins if it exceeds the maximum.
        if (r.Width() > m_maxWidth) fitWidth(m_maxWidth);
        if (r.Height() > m_maxHeight) fitHeight(m_maxHeight);
        if (r.Width() < m_minSize) fitWidth(m_minSize);
        if (r.Height() < m_minSize) fitHeight(m_minSize);
        // The design's area.
        CRect area;
        bool limitX = false, limitY = false;
        host.GetArea(design, area, limitX, limitY);
        // Only one side per axis is clamped in a step, and the right or bottom side is tested
        // first.
        if (limitX) {
            if (r.right > area.right) r.right = area.right;
            else if (r.left < area.left) r.left = area.left;
        }
        if (limitY) {
            if (r.bottom > area.bottom) r.bottom = area.bottom;
            else if (r.top < area.top) r.top = area.top;
        }
        // No overlap with other parts unless the class may overlap.
        if (design && m_framed && !(GetHitClass() & 0x70)) {
            const CRect designRect = design->m_rect;
            const CRect framedRect = m_framed->m_rect;
            design->m_rect = CRect();
            m_framed->m_rect = r;
            if (design->Overlaps(m_framed)) {
                r = remembered;
                corrected = true;
            }
            design->m_rect = designRect;
            m_framed->m_rect = framedRect;
        }
        if (corrected) host.SetForbiddenCursor();
        else host.SetCursor(CursorOf(m_activeHandle));
        // Redraws the outline at the final rectangle, ready to be erased by the next drag step.
        DrawOutline(m_rect);
    }
    // The framed part is given the rectangle even when the handle moves no edge.
    if (m_framed) m_framed->SetRect(m_rect);
    return m_rect;
}

// 8 ends a resize of the framed part.  Only a release of a pressed handle
// ends one: a release of a moved part whose frame holds no handle is the
// part's own (answered 8, the part was never dropped and went with the
// floating design).
int CPartResize::OnRelease(CPartTree* design, int, int)
{
    return (IsResizing() && design && (design->GetOptionWord() & 512)) ? 8 : 0;
}

// Takes back the framed part's rectangle.
void CPartResize::Drop(CPartTree*)
{
    if (m_framed) m_rect = m_framed->m_rect;
}

int CPartResize::ShowInfo(CPoint point, CString&)
{
    CPartTree* design = Design();
    CResizeHost& host = CResizeHost::Current();
    const bool canSelect = host.CanSelect(design, m_framed);
    // 0 is returned when nothing is framed, or when the part is not selectable while locked and
    // the host refuses selection. 3 is returned on the band or when selection is refused;
    // otherwise the handle's cursor index.
    if (!m_framed || (!m_framed->IsSelectableWhenLocked(design) && !canSelect)) return 0;
    const int code = HandleAt(point);
    if (code == RH_BAND || !canSelect) return 3;
    return CursorOf(code);
}

void CPartResize::OnSimulationStopped()
{
    // Remembers the rectangle only while the framed part is selected and a handle is recorded.
    if (m_framed && m_framed->IsSelected() && m_activeHandle != RH_NONE) m_lastRect = m_rect;
}

void CPartResize::OnSimulationReset()
{
    if (m_framed && m_framed->IsSelected()) {
        if (m_activeHandle != RH_NONE) {
            // EraseTree reads m_rect, so m_rect is swapped to erase at the old position and then
            // at the new one.
            if (!(m_rect == m_lastRect)) {
                const CRect now = m_rect;
                m_rect = m_lastRect;
                EraseTree();
                m_rect = now;
                EraseTree();
            }
            CRect u;
            u.UnionRect(m_rect, m_lastRect);
            // The union is inflated by the handle size so the handles outside both rectangles are
            // repainted too.
            u.InflateRect(m_handleSize, m_handleSize);
            CResizeHost::Current().RedrawDesign(Design(), u);
        } else {
            CDisplay::DrawFrame(m_rect.TopLeft(), m_rect.BottomRight(), kWhite, 255, m_handleSize);
        }
    }
    // Cleared in every case, so no resize survives a reset.
    m_activeHandle = RH_NONE;
}

void CPartResize::EraseHandles()
{
    for (int code : kHandleOrder) CDisplay::EraseRect(HandleRect(code));
}

// The top and bottom strips run the full width plus s on each side and so cover the corner
// handles; the left and right strips fill between them. Handles and then every child are erased
// afterwards.
void CPartResize::EraseTree()
{
    const int s = m_handleSize;
    const CRect& r = m_rect;
    CDisplay::EraseRect(CRect(r.left - s, r.top - s, r.right + s, r.top));
    CDisplay::EraseRect(CRect(r.left - s, r.bottom, r.right + s, r.bottom + s));
    CDisplay::EraseRect(CRect(r.left - s, r.top, r.left, r.bottom));
    CDisplay::EraseRect(CRect(r.right, r.top, r.right + s, r.bottom));
    EraseHandles();
    for (CPart* c = m_pFirstChild; c; c = c->m_pNext) c->EraseTree();
}

int CPartResize::Draw(DWORD)
{
    if (!m_framed || !m_framed->IsSelected() || SharedPressState().dragImage) return 0;
    CResizeHost& host = CResizeHost::Current();
    if (!host.CanSelect(Design(), m_framed)) return 0;
    // A text label draws no frame in a locked design: a pupil who clicks
    // the answer box to type would take the handles for something to work.
    if (m_framed->HasText() && Design() && Design()->IsLocked()) return 0;
    // Recording the drawn rectangle lets Deselect and OnSimulationReset repaint where the frame
    // last was.
    m_lastRect = m_rect;
    CDisplay::DrawFrame(m_rect.TopLeft(), m_rect.BottomRight(), kBlack, m_framed->IsWindowShown() ? 3 : 2,
                        m_handleSize);
    const bool captured = host.GetCapturedPart() == m_framed;
    for (int code : kHandleOrder) {
        CRect h = HandleRect(code);
        // While the framed part holds the capture, each handle is a black square shrunk by one
        // pixel. Otherwise it is white with a black outline.
        if (captured) {
            h.DeflateRect(1, 1);
            CDisplay::FillRectColour(h, kBlack);
        } else {
            CDisplay::FillRectColour(h, kWhite);
            CDisplay::DrawRect(h.TopLeft(), CPoint(h.right - 1, h.bottom - 1), kBlack);
        }
    }
    FrameDrawn() = 1;
    return 1;
}

void CPartResize::Deselect(DWORD flags)
{
    m_bSelected = 0;
    // With flag 0x80000 only the selection flag is cleared and nothing is painted.
    if (flags & 0x80000) return;
    CDisplay::DrawFrame(m_rect.TopLeft(), m_rect.BottomRight(), kWhite, 255, m_handleSize + 1);
    EraseHandles();
    CRect u;
    u.UnionRect(m_rect, m_lastRect);
    u.InflateRect(m_handleSize, m_handleSize);
    CResizeHost::Current().RedrawDesign(Design(), u);
}

void CPartResize::DropDeadLinks(const std::unordered_set<const CObject*>& gone)
{
    // Unlinks the framed part if it is among the objects being removed, then lets the base class
    // do the same.
    if (gone.count(m_framed)) m_framed = nullptr;
    CPart::DropDeadLinks(gone);
}
