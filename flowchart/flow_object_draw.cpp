#include "flowchart/flow_object.h"

#include "flowchart/flow_visuals.h"
#include "flowchart/meter_message.h"
#include "model/components/terminal.h"
#include "model/display/visual.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// A table of the picture's ink for quick emptiness tests of rectangles: a
// pixel counts as ink when it differs from the background in any frame
// (the filled looks colour the inside of the symbol too).
class InkTable {
public:
    InkTable(CVisual& picture, int orientation) : m_size(picture.GetSize(orientation))
    {
        m_sum.assign(static_cast<size_t>((m_size.cx + 1) * (m_size.cy + 1)), 0);
        CBitmap256* bitmap = picture.GetBitmap(orientation);
        if (!bitmap) return;
        // Read row by row in one pixel format (the frames are 32-bit already,
        // so this is no copy).
        const QImage img = bitmap->Image().convertToFormat(QImage::Format_RGB32);
        if (img.isNull()) return;
        const QRgb background = img.pixel(0, 0) | 0xFF000000u;
        std::vector<CPoint> origins;
        for (int k = 0; k < picture.GetFrameCount(); ++k) origins.push_back(picture.GetFrameOrigin(k, orientation));
        std::vector<char> ink(static_cast<size_t>(m_size.cx), 0);
        for (int y = 0; y < m_size.cy; ++y) {
            std::fill(ink.begin(), ink.end(), 0);
            for (const CPoint& o : origins) {
                const int py = o.y + y;
                if (py < 0 || py >= img.height()) continue;
                const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(py));
                for (int x = 0; x < m_size.cx; ++x) {
                    const int px = o.x + x;
                    if (px >= 0 && px < img.width() && (row[px] | 0xFF000000u) != background) ink[static_cast<size_t>(x)] = 1;
                }
            }
            for (int x = 0; x < m_size.cx; ++x)
                At(x + 1, y + 1) = ink[static_cast<size_t>(x)] + At(x, y + 1) + At(x + 1, y) - At(x, y);
        }
    }
    // No ink in the rectangle, which lies inside the frame.
    bool IsClear(const CRect& r) const
    {
        return At(r.right, r.bottom) - At(r.left, r.bottom) - At(r.right, r.top) + At(r.left, r.top) == 0;
    }

private:
    int& At(int x, int y) { return m_sum[static_cast<size_t>(y * (m_size.cx + 1) + x)]; }
    int At(int x, int y) const { return m_sum[static_cast<size_t>(y * (m_size.cx + 1) + x)]; }
    CSize m_size;
    std::vector<int> m_sum;
};

// Squared distance, in doubled pixels so that a label's middle is exact.
long Distance2(CPoint a, CPoint b)
{
    const long dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

CPoint Doubled(CPoint p, CPoint corner) { return CPoint(2 * (p.x - corner.x), 2 * (p.y - corner.y)); }

} // namespace

CPoint CFlowObject::GetExitLabelPlace(int exit, bool yes)
{
    const CPoint none(-1, -1);
    CVisual* label = FlowExitLabel(yes);
    const CTerminal* own = GetTerminal(exit);
    if (!m_pVisual || !label || !own || !m_pVisual->LoadFrames() || !label->LoadFrames()) return none;
    const InkTable ink(*m_pVisual, m_nOrientation);
    const CSize frame = m_pVisual->GetSize(m_nOrientation), size = label->GetSize();
    const CPoint corner = m_rect.TopLeft();
    CRect caption;
    if (const CFlowMeterMessage* m = GetMessageLabel()) {
        caption = m->GetRect();
        caption.OffsetRect(-corner.x, -corner.y);
    }
    std::vector<CPoint> others;
    for (const CTerminal* t : m_terminals)
        if (t != own) others.push_back(Doubled(t->GetPinPoint(), corner));
    const CPoint pin = Doubled(own->GetPinPoint(), corner);
    CPoint best = none;
    long bestDistance = LONG_MAX;
    for (int y = 0; y + size.cy <= frame.cy; ++y)
        for (int x = 0; x + size.cx <= frame.cx; ++x) {
            const CRect r(x, y, x + size.cx, y + size.cy);
            const CPoint middle(2 * x + size.cx, 2 * y + size.cy);
            const long d = Distance2(middle, pin);
            if (d >= bestDistance) continue;
            // The label's own white border is its margin to the ink.
            if (!ink.IsClear(r)) continue;
            CRect overlap;
            if (overlap.IntersectRect(r, caption)) continue;
            bool nearest = true;
            for (const CPoint& o : others)
                if (Distance2(middle, o) <= d) nearest = false;
            if (!nearest) continue;
            best = CPoint(x, y);
            bestDistance = d;
        }
    return best;
}

int CFlowObject::Draw(DWORD flags)
{
    if (m_pVisual) {
        int frame = ((flags & 0x4) || m_wStateWord == FLOW_LOOK_ERROR) ? static_cast<int>(m_wStateWord) : static_cast<int>(FLOW_LOOK_IDLE);
        if (frame >= m_pVisual->GetFrameCount()) frame = FLOW_LOOK_IDLE;
        m_pVisual->DrawWhole(m_rect.left, m_rect.top, frame, GetDrawVariant(), m_nOrientation);
        if (IsBranching()) {
            // The search reads the whole frame (about 0.7 ms a label in the
            // sanitizer build), so it runs again only when the element turned,
            // its pins moved against it or its caption changed size.
            const CPoint corner = m_rect.TopLeft();
            std::vector<CPoint> pins;
            for (const CTerminal* t : m_terminals) pins.push_back(t->GetPinPoint() - corner);
            CRect caption;
            if (const CFlowMeterMessage* m = GetMessageLabel()) {
                caption = m->GetRect();
                caption.OffsetRect(-corner.x, -corner.y);
            }
            ExitLabelPlaces& known = m_exitLabels;
            if (known.orientation != m_nOrientation || known.pins != pins || known.caption != caption) {
                known.orientation = m_nOrientation;
                known.pins = pins;
                known.caption = caption;
                known.yes = GetExitLabelPlace(ExitForResult(true, m_nOrientation), true);
                known.no = GetExitLabelPlace(ExitForResult(false, m_nOrientation), false);
            }
            for (bool yes : {true, false}) {
                const CPoint at = yes ? known.yes : known.no;
                if (at.x >= 0) FlowExitLabel(yes)->DrawWhole(m_rect.left + at.x, m_rect.top + at.y, 0, GetDrawVariant(), 0);
            }
        }
    }
    return CPartCircuit::Draw(flags);
}
