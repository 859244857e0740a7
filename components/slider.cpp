/*
 * Draws and drives a slider part made of a track picture and a knob whose position is m_wState,
 * clamped by SetPosition. PlaceLabel sizes the rect and sets m_nOrientation, which KnobOrigin,
 * DistanceAlong and the mark and erase helpers all read to tell an upright track from a lying one.
 * A press records where the pointer grabbed the knob, each drag erases the knob, moves it by that
 * grab offset and reports the value, and a release redraws it resting. The large look swaps in
 * other pictures and skips the marks, erasing and turning.
 */
#include "components/slider.h"

#include "model/display/display.h"
#include "model/display/visual.h"
#include "model/parts/parttree.h"
#include "platform/archive.h"

#include <algorithm>

WB_IMPLEMENT_SERIAL(CSlider, "CToggle", 2)

namespace {
// The track stands upright; lying sliders draw it a quarter turn round.
CVisual& TrackPicture()
{
    static CVisual picture(0, 0, 156, 1, 0, 0, 10, 40);
    // The lambda runs once, so the orientation mask is set on the first call only and every later
    // call returns the same picture unchanged.
    static const bool turns = [] {
        picture.SetOrientationMask(15);
        return true;
    }();
    (void)turns;
    return picture;
}
CVisual& LargeTrackPicture()
{
    static CVisual picture(0, 0, 453, 1, 0, 0, 170, 38);
    return picture;
}
// Knob frames: 0 resting, 1 held, 2 the track behind it (erases it).
CVisual& KnobPicture()
{
    static CVisual picture(0, 0, 157, 3, 0, 0, 15, 15);
    return picture;
}
CVisual& LargeKnobPicture()
{
    static CVisual picture(0, 0, 455, 3, 0, 0, 22, 36);
    return picture;
}
CVisual& MarkPicture()
{
    static CVisual picture(0, 0, 329, 1, 0, 0, 6, 6);
    return picture;
}
} // namespace

CVisual& SmallSliderKnob()
{
    static CVisual picture(0, 0, 210, 3, 0, 0, 15, 15);
    return picture;
}

CSlider::CSlider()
{
    m_pTrack = &TrackPicture();
    m_pKnob = &KnobPicture();
    m_pMarks = &MarkPicture();
    m_pVisual = m_pTrack;
    // A new slider starts at position 13, the same position DrawSlider treats as the track's
    // middle.
    m_wState = 13;
}

CSlider::CSlider(int side, CPart* beside, CPart* operated, const CPoint* offset, int large) : CSlider()
{
    m_pOperated = operated;
    // This must come before PlaceLabel, which picks the rect size from m_bLarge.
    if (large) UseAlternateLook();
    PlaceLabel(side, beside, offset);
}

void CSlider::Serialize(CArchive& ar)
{
    CToggle::Serialize(ar);
    // A loaded state may lie outside the current range; this clamps it.
    if (ar.IsLoading()) SetPosition(m_wState);
}

void CSlider::UseAlternateLook()
{
    m_bAlternateLook = 1;
    m_bLarge = 1;
    m_pTrack = &LargeTrackPicture();
    m_pKnob = &LargeKnobPicture();
    m_pVisual = m_pTrack;
}

void CSlider::SetPosition(int position)
{
    // Positions below MinPosition() or above MaxPosition() are stored as the nearest end, so
    // m_wState never leaves that range.
    m_wState = static_cast<WORD>(std::clamp(position, MinPosition(), MaxPosition()));
}

void CSlider::PlaceLabel(int side, CPart* part, const CPoint* offset)
{
    CSize size = m_bLarge ? CSize(170, 38) : (side == 0 || side == 2) ? CSize(40, 15) : CSize(15, 40);
    // The size is applied from the current top-left corner before the base class moves the rect
    // beside the part.
    m_rect.SetRect(m_rect.left, m_rect.top, m_rect.left + size.cx, m_rect.top + size.cy);
    CPart::PlaceLabel(side, part, offset);
    if (m_bLarge)
        Offset(-2, 0);
    else if (side == 0 || side == 2)
        Offset(1, 0);
    // Side 0 maps to orientation 3 and sides 1 to 3 map to 0 to 2; SetOrientation undoes this with
    // (m_nOrientation + 1) & 3.
    m_nOrientation = side == 0 ? 3 : side - 1;
}

int CSlider::SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor)
{
    // Only the small track of the lengths PlaceLabel gives it (the
    // thermometer and the tank keep their own shapes).
    const bool track = (m_rect.Width() == 40 && m_rect.Height() == 15) || (m_rect.Width() == 15 && m_rect.Height() == 40);
    if (m_bLarge || !track) return CToggle::SetOrientation(newCode, oldCode, flag, anchor);
    static const CPoint kOut[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const CPoint a = anchor ? *anchor : m_rect.CenterPoint();
    // Centres and the anchor are doubled so a rect with an odd width or height still has an
    // integer centre to turn.
    const CPoint c2(m_rect.left + m_rect.right, m_rect.top + m_rect.bottom);
    const CPoint t = TurnPoint(c2, CPoint(2 * a.x, 2 * a.y), newCode, oldCode);
    const int side = (m_nOrientation + 1) & 3;
    // Turning the outward direction of the side, rather than the rect, tells which side the slider
    // faces after the turn; the loop matches it back to a kOut index.
    const CPoint out = TurnPoint(kOut[side], CPoint(0, 0), newCode, oldCode);
    int turned = side;
    for (int s = 0; s < 4; ++s)
        if (kOut[s] == out) turned = s;
    CentreRectOn(t, (turned == 0 || turned == 2) ? CSize(40, 15) : CSize(15, 40));
    m_nOrientation = turned == 0 ? 3 : turned - 1;
    return flag;
}

CPoint CSlider::KnobOrigin() const
{
    // Position grows downwards on an upright track and leftwards on a lying one, where the knob's
    // width is taken off so position 0 leaves it flush with the right end.
    const int offset = m_wState * Step();
    if (IsVertical()) return CPoint(m_rect.left, m_rect.top + offset);
    return CPoint(m_rect.right - offset - kKnob, m_rect.top);
}

int CSlider::DistanceAlong(CPoint point) const
{
    // Measured from the same end as KnobOrigin, so a distance and a position times Step() are
    // directly comparable.
    return IsVertical() ? point.y - m_rect.top : m_rect.right - point.x;
}

void CSlider::DrawKnob(int frame)
{
    if (!m_pKnob) return;
    const CPoint k = KnobOrigin();
    m_pKnob->DrawWhole(k.x, k.y, frame, 0, 0);
}

int CSlider::OnPress(CPartTree* design, int x, int y)
{
    if (!Animating(design)) return 0;
    // Keeping the grab offset stops the knob jumping so that its end sits under the pointer.
    m_nDragOffset = DistanceAlong(CPoint(x, y)) - m_wState * Step();
    DrawKnob(1);
    return 0;
}

CRect CSlider::OnDrag(CPartTree* design, CPoint point)
{
    if (!Animating(design)) return CRect();
    // Frame 2 paints the track over the knob at its old place before the position changes.
    DrawKnob(2);
    // C++ division truncates towards zero; the clamp takes what lies
    // beyond either end.
    SetPosition((DistanceAlong(point) - m_nDragOffset) / Step());
    DrawKnob(1);
    Report(design, GetReported());
    return m_rect;
}

CRect CSlider::DragWhole(CPartTree* design, CPoint point)
{
    if (!Animating(design)) return CRect();
    // Here the position is the pixel distance down from the top, less the grab offset, with no
    // division by Step().
    SetPosition(point.y - (m_nDragOffset + m_rect.top));
    RedrawFor(design);
    Report(design, GetReported());
    return m_rect;
}

int CSlider::OnRelease(CPartTree* design, int, int)
{
    if (!Animating(design)) return 0;
    DrawKnob(0);
    return 10;
}

int CSlider::Draw(DWORD flags)
{
    // Small sliders draw only when flag 0x80 is set; large ones always draw.
    if (!((flags & 0x80) || m_bLarge)) return 0;
    if (m_pTrack) {
        if (m_bLarge) {
            m_pTrack->DrawWhole(m_rect.left, m_rect.top, 0, 0, 0);
        } else if (IsVertical()) {
            // Small tracks are inset by 2 across their width; only the lying one passes 1 as the
            // last argument.
            m_pTrack->DrawWhole(m_rect.left + 2, m_rect.top, 0, 0, 0);
        } else {
            m_pTrack->DrawWhole(m_rect.left, m_rect.top + 2, 0, 0, 1);
        }
    }
    DrawKnob(0);
    return CPart::Draw(flags);
}

void CSlider::DrawSlider(DWORD flags)
{
    if (m_bLarge || !m_pMarks) return;
    // The mark points at the knob's middle (or the track's middle) from the
    // side of the track that faces away from the operated part; a line down
    // the mark's middle joins it to the middle of the track, where a short
    // tick across the strip stands, so the knob's distance from the middle
    // shows beside the track.
    const int middle = 13 + kKnob / 2;
    // Without flag 0x4, at equals middle, so the joining line has no length and the mark points at
    // the middle.
    const int at = ((flags & 0x4) ? m_wState : 13) + kKnob / 2;
    const CRect& r = m_rect;
    const COLORREF ink = ColourRGB(0, 0, 0);
    switch (m_nOrientation & 3) {
    case 0:
        CDisplay::DrawLine(r.left - 3, r.top + middle, r.left - 3, r.top + at, ink, 0, 1);
        CDisplay::DrawLine(r.left - 6, r.top + middle, r.left, r.top + middle, ink, 0, 1);
        m_pMarks->DrawWhole(r.left - 6, r.top + at - 3, 0, 0, 0);
        break;
    case 2:
        CDisplay::DrawLine(r.right + 2, r.top + middle, r.right + 2, r.top + at, ink, 0, 1);
        CDisplay::DrawLine(r.right, r.top + middle, r.right + 6, r.top + middle, ink, 0, 1);
        m_pMarks->DrawWhole(r.right, r.top + at - 3, 0, 0, 0);
        break;
    case 1:
        CDisplay::DrawLine(r.right - middle, r.top - 3, r.right - at, r.top - 3, ink, 0, 1);
        CDisplay::DrawLine(r.right - middle, r.top - 6, r.right - middle, r.top, ink, 0, 1);
        m_pMarks->DrawWhole(r.right - at - 3, r.top - 6, 0, 0, 0);
        break;
    default:
        CDisplay::DrawLine(r.right - middle, r.bottom + 2, r.right - at, r.bottom + 2, ink, 0, 1);
        CDisplay::DrawLine(r.right - middle, r.bottom, r.right - middle, r.bottom + 6, ink, 0, 1);
        m_pMarks->DrawWhole(r.right - at - 3, r.bottom, 0, 0, 0);
        break;
    }
}

void CSlider::InvalidateTrack()
{
    if (m_bLarge) return;
    CPartDrawing* d = CPartDrawing::Current();
    if (!d) return;
    const CRect& r = m_rect;
    switch (m_nOrientation & 3) {
    case 0:
        // Each case clears 6 pixels on the side where DrawSlider puts the mark and 3 on the other,
        // one pixel past each end of the track.
        d->EraseRect(CRect(r.left - 6, r.top - 1, r.left, r.bottom + 1));
        d->EraseRect(CRect(r.right, r.top - 1, r.right + 3, r.bottom + 1));
        break;
    case 2:
        d->EraseRect(CRect(r.left - 3, r.top - 1, r.left, r.bottom + 1));
        d->EraseRect(CRect(r.right, r.top - 1, r.right + 6, r.bottom + 1));
        break;
    case 1:
        d->EraseRect(CRect(r.left - 1, r.top - 6, r.right + 1, r.top));
        d->EraseRect(CRect(r.left - 1, r.bottom, r.right + 1, r.bottom + 3));
        break;
    default:
        d->EraseRect(CRect(r.left - 1, r.top - 3, r.right + 1, r.top));
        d->EraseRect(CRect(r.left - 1, r.bottom, r.right + 1, r.bottom + 6));
        break;
    }
}
