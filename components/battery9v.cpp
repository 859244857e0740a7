#include "components/battery9v.h"

#include "model/components/terminal.h"
#include "model/display/visual.h"
#include "model/text/valuevariants.h"

WB_IMPLEMENT_SERIAL(CBattery9V, "CBattery", 2)

namespace {
// The 9 V battery's own picture set: the bitmap of the cell's alternate
// look, turned with offset row 0 where the cell's alternate look uses row
// 1.  One set shared by both would take the row of whichever part was made
// last.
CVisual& Own9VPicture()
{
    static CVisual picture(0, 0, 419, 1, 0, 0, 24, 24);
    static const bool ready = (picture.SetOrientationMask(5), picture.SetOffsetRow(0), true);
    (void)ready;
    return picture;
}
} // namespace

CBattery9V::CBattery9V()
{
    SetOrientationMask(1);
    UseAlternateLook();
    m_pVisual = &Own9VPicture();
}

void CBattery9V::CreateChildren()
{
    m_pVisual = &Own9VPicture();
    CreateTerminals(0);
    AddChild(new CDummyValue(9.0, 1.0, ' ', "V", 5));
}
