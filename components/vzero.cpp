/*
 * The 0 V rail ties its one terminal to ground with a link, both when stamped into the matrix and
 * when recording pass links, and shows a "0V" text child. Every instance points at the same static
 * picture; each constructor sets that picture's orientation mask and offset row again.
 */
#include "components/vzero.h"

#include "model/components/pass_links.h"
#include "model/components/terminal.h"
#include "model/display/visual.h"
#include "model/text/text.h"

WB_IMPLEMENT_SERIAL(CVZero, "CVoltRail", 2)

// Picture 310, and strip 338 for the orientation buttons: the symbol turned
// with its "0V" upright.
CVisual& ZeroRailPicture()
{
    static CVisual picture(0, 0, 310, 1, 0, 0, 16, 16, 338);
    return picture;
}

CVZero::CVZero()
{
    m_pVisual = &ZeroRailPicture();
    m_pVisual->SetOrientationMask(15);
    m_pVisual->SetOffsetRow(10);
    LoadRatings(45);
}

void CVZero::CreateChildren()
{
    CreateTerminals(0);
    AddChild(new CText("0V", 3, this));
}

void CVZero::Stamp(CMatrix* m) { m->AddLink(GetTerminal(0), nullptr); }

bool CVZero::RecordPassLinks(CPassLinks& out)
{
    out.AddLink(GetTerminal(0), nullptr);
    return true;
}
