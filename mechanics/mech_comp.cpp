#include "mechanics/mech_comp.h"
#include "mechanics/crossing_wires.h"

#include "components/resize.h"
#include "model/circuit/circuit.h"
#include "model/components/wire.h"
#include "model/display/display.h"
#include "model/display/gdi.h"
#include "model/display/picture_source.h"
#include "model/display/visual.h"

#include <algorithm>
#include <cmath>
#include <vector>

WB_IMPLEMENT_SERIAL(CMechComp, "CComponent", 4)

bool CMechComp::IsRatedTerminal(const CTerminal* t) const { return t && t->GetKind() == WIRE_ELECTRIC; }

CTerminal* CMechComp::GetReferenceTerminal()
{
    for (CTerminal* t : m_terminals)
        if (IsRatedTerminal(t)) return t;
    return nullptr;
}

int CMechComp::OnPropertyCommand(int commandId, const CString& text)
{
    if (commandId == kFirstOrientCmd + m_nOrientation) return 0;
    return CComponent::OnPropertyCommand(commandId, text);
}

int CMechComp::OnePictureButton(std::vector<int>& ids, CBitmap* bitmap, PictureCell cell)
{
    constexpr int kPictures = 1301, kCell = 32;
    ids = {kFirstOrientCmd};
    if (!bitmap) return 1;
    const PictureSource* pictures = FindPicture(kPictures);
    if (!pictures || pictures->image.width() < (cell + 1) * kCell) return -1;
    return bitmap->Attach(pictures->image.copy(cell * kCell, 0, kCell, kCell)) ? 1 : -1;
}

void CMechComp::ResetSimulation()
{
    m_wStateWord = 0;
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) m->Rebase();
}

void CMechComp::CreateTerminals(int)
{
    if (!m_pVisual) return;
    for (const PinCell& cell : GetPinCells()) AddMechTerminal(DescribePin(cell.side, cell.pin));
    ApplyOrientation(m_nOrientation);
}

CMechPin CMechComp::DescribePin(int side, CPoint pin)
{
    CMechPin p;
    p.side = side;
    p.pin = pin;
    return p;
}

CMechTerm* CMechComp::AddMechTerminal(const CMechPin& pin)
{
    CCircuit* design = GetDesign();
    auto* t = new CMechTerm(pin, design ? design->NewNode() : 0);
    t->m_pOwner = this;
    AppendChild(t);
    m_terminals.push_back(t);
    m_wTerminalCount = static_cast<WORD>(m_terminals.size());
    return t;
}

int CMechComp::TrackHandle(CPartTree*, CPoint)
{
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* h = dynamic_cast<CResize*>(c); h && h->IsDragging()) {
            const int at = h->m_nMode == CResize::kHorizontal ? h->m_anchor.x : h->m_anchor.y;
            return AttachMechanism(at, h->GetMovement());
        }
    return 0;
}

void CHandHold::Track(int phase, double displacement, double position)
{
    switch (phase) {
    case 0:
        held = 1;
        target = position;
        break;
    case 1:
        if (std::isfinite(displacement)) target += displacement;
        break;
    case 2:
        held = 0;
        break;
    default:
        break;
    }
}

void CMechComp::DropKnobs(CArchive* ar)
{
    while (CKnob* k = FindKnob()) {
        if (ar) ForgetTree(*ar, k);
        RemoveChild(k);
        delete k;
    }
}

void CMechComp::Serialize(CArchive& ar)
{
    CComponent::Serialize(ar);
    if (ar.IsStoring()) return;
    // A mechanism that only stands upright was never turned: a turn code in
    // its record is damage, and the rectangle is the upright one.  Turned
    // back after loading, its width and height would swap under the lengths
    // and places its record measured on them (a long rack refused by the
    // next reader, trolleys moved on a shortened track).
    if (GetAllowedOrientations() == 1) m_nOrientation = 0;
    // A grip naming another part (a damaged file) would be placed from that
    // part's corner, and saved naming a part the next reader may not have
    // read yet: the same design would save differently twice.
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* g = dynamic_cast<CResize*>(c)) g->Operate(this);
}

void RedrawCrossingWires(const CComponent& part, const CRect& area, const std::vector<CWire*>& drawn, DWORD flags)
{
    CCircuit* design = part.GetDesign();
    CPart* wires = design ? design->GetGroup(GROUP_WIRES) : nullptr;
    CDC* dc = CDisplay::GetCurrentDC();
    if (!wires || !dc) return;
    // A wire draws up to 3 pixels beside its line (its join dot, its
    // selection frame).
    constexpr int kDrawnBeside = 3;
    const CRect kept = dc->GetClipBox();
    bool clipped = false;
    for (CPart* p = wires->GetFirstChild(); p; p = p->GetNextSibling()) {
        auto* wire = dynamic_cast<CWire*>(p);
        if (!wire || std::find(drawn.begin(), drawn.end(), wire) != drawn.end()) continue;
        CRect reach = wire->GetRect();
        reach.InflateRect(kDrawnBeside, kDrawnBeside);
        CRect meet;
        if (!meet.IntersectRect(reach, area)) continue;
        if (!clipped) {
            dc->IntersectClipRect(area);
            clipped = true;
        }
        wire->Draw(flags);
    }
    if (clipped) dc->SelectClipRect(&kept);
}

void CMechComp::DrawMoving(int flag, DWORD flags)
{
    if (!CDisplay::GetCurrentDC()) return;
    const CRect area = m_rect;
    const bool buffered = !flag && CDisplay::BeginBuffer(area);
    CDC* dc = CDisplay::GetCurrentDC();
    const CPoint old = buffered ? dc->SetWindowOrg(CDisplay::BufferOrigin()) : CPoint();
    DrawMovingBody(flags);
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) {
            if (buffered)
                m->Draw(flags);
            else
                m->DrawMarks(flags);
        }
    if (!buffered) return;
    dc->SetWindowOrg(old);
    CDisplay::EndBuffer(area, true);
    std::vector<CWire*> joined;
    for (CTerminal* t : m_terminals)
        if (CWire* wire = t->GetJoinedWire()) {
            wire->Draw(flags);
            joined.push_back(wire);
        }
    RedrawCrossingWires(*this, area, joined, flags);
    DrawProbesOnPart(flags);
}

void CMechComp::DrawProbesOnPart(DWORD flags)
{
    CPartTree* design = GetCircuit();
    CPart* probes = design ? design->GetGroup(GROUP_PROBES) : nullptr;
    for (CPart* p = probes ? probes->GetFirstChild() : nullptr; p; p = p->GetNextSibling())
        if (p->GetAttachedPart() == this) p->Draw(flags);
}

int CMechComp::DrawMovingPart(DWORD flags, const CRect& frame)
{
    for (CTerminal* t : m_terminals)
        if (auto* m = dynamic_cast<CMechTerm*>(t)) m->SetAuxValue(m_bSelected);
    DrawMoving(1, flags);
    // The hatched frame only while selected (flag 0x200 is the print flag
    // here, not a request for the frame).
    if (!m_bSelected) return 0;
    CPartDrawing* d = CPartDrawing::Current();
    return d ? d->FrameSelection(frame) : 0;
}
