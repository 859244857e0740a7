#include "mechanics/rot_couple.h"

#include "model/display/bitmap256.h"
#include "model/display/visual.h"

WB_IMPLEMENT_SERIAL(CMechRotCouple, "CMechComp", 1)

namespace {

// 20 x 20: a shaft from the right and one from below meet in a block.
CVisual& CoupleVisual()
{
    static CVisual visual(0, 0, 400, 1, 0, 0, 20, 20);
    static const bool ready = (visual.SetOrientationMask(0xFF), true);
    (void)ready;
    return visual;
}

constexpr int kHalf = 10;
struct CPin {
    int side;
    CPoint fromMiddle;
};
constexpr CPin kPins[] = {{1, CPoint(8, -8)}, {2, CPoint(-8, 8)}};
// Where the coupling stands from the point it is added at.
constexpr CPoint kPlaced(-12, 4);

} // namespace

CMechRotCouple::CMechRotCouple() { m_pVisual = &CoupleVisual(); }

void CMechRotCouple::CreateChildren()
{
    // A coupling from a file keeps the terminals its record placed.
    if (!m_terminals.empty()) return;
    const CPoint at = m_rect.TopLeft();
    m_rect.SetRect(at.x - kHalf, at.y - kHalf, at.x + kHalf, at.y + kHalf);
    // Each shaft leaves on the line the picture draws it on, 8 pixels
    // across and 8 up (or down) from the middle: the one on the right
    // (8, -8), the lower one (-8, 8).  Their stub ends then lie 36 pixels
    // apart each way, so both stand on the half grid when one does.
    for (const CPin& p : kPins) {
        CMechPin pin;
        pin.kind = WIRE_ROTATIONAL;
        pin.side = p.side;
        pin.pin = at + p.fromMiddle;
        AddMechTerminal(pin);
    }
    ApplyOrientation(m_nOrientation);
    Offset(kPlaced.x, kPlaced.y);
}

int CMechRotCouple::GetPropertyBitmap(std::vector<int>& ids, CBitmap* bitmap)
{
    constexpr int kAddCoupling = 33920, kButtonPicture = 402;
    ids = {kAddCoupling};
    if (!bitmap) return 1;
    return AttachPicture(bitmap, kButtonPicture) ? 1 : -1;
}

void CMechRotCouple::Stamp(CMatrix* m)
{
    if (m_terminals.size() < 2) return;
    m->AddLink(GetTerminal(0), GetTerminal(1));
}
