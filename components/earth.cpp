/*
 * The earth part: every instance points at one static 16 x 16 picture, both given orientation mask
 * 15, and it declares a plain rating test.
 */
#include "components/earth.h"

#include "model/display/visual.h"

WB_IMPLEMENT_SERIAL(CEarth, "CVZero", 2)

namespace {
CVisual& EarthPicture()
{
    static CVisual picture(0, 0, 423, 1, 0, 0, 16, 16);
    return picture;
}
} // namespace

CEarth::CEarth()
{
    m_pVisual = &EarthPicture();
    SetOrientationMask(15);
    m_pVisual->SetOrientationMask(15);
    m_pVisual->SetOffsetRow(0);
    DeclarePlainRatingTest(RUNTIME_CLASS(CEarth), false, true);
}
