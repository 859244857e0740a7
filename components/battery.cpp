#include "components/battery.h"

#include "components/component_kit.h"
#include "model/circuit/circuit.h"
#include "model/components/bubble_text.h"
#include "model/components/pass_links.h"
#include "model/components/pass_stamps.h"
#include "model/components/terminal.h"
#include "model/display/visual.h"
#include "model/text/valuevariants.h"

WB_IMPLEMENT_SERIAL(CBattery, "CComponent", 2)

namespace {
// The cell's alternate look: the 9 V battery's bitmap (the 9 V battery
// itself has its own set, battery9v.cpp).
CVisual& AlternatePicture()
{
    static CVisual picture(0, 0, 419, 1, 0, 0, 24, 24);
    return picture;
}

CVisual& BatteryPicture()
{
    static CVisual picture(0, 0, 308, 1, 0, 0, 24, 24, 0, nullptr, &AlternatePicture());
    return picture;
}
constexpr double kLeak = 5e-10;
} // namespace

CBattery::CBattery()
{
    m_pVisual = &BatteryPicture();
    SetOrientationMask(195);
    m_pVisual->SetOrientationMask(195);
    m_pVisual->SetOffsetRow(1);
    m_pVisual->GetAlternate()->SetOrientationMask(5);
    DeclarePlainRatingTest(RUNTIME_CLASS(CBattery), false, true);
    m_pVisual->GetAlternate()->SetOffsetRow(1);
    LoadRatings(39);
}

void CBattery::CreateChildren()
{
    if (m_bAlternateLook && m_pVisual->GetAlternate()) m_pVisual = m_pVisual->GetAlternate();
    CreateTerminals(0);
    if (m_bAlternateLook)
        AddChild(new CDummyValue(1.5, 1.0, ' ', "V", 5));
    else
        AddChild(new CValue(9.0, 1.0, ' ', "V", 3, m_rect, 5));
}

void CBattery::InitVariant(const CRuntimeClass* variant)
{
    const bool right = variant && variant->IsNamed("CBatteryR");
    const bool left = variant && variant->IsNamed("CBatteryL");
    if (right || left) {
        m_rect.InflateRect(0, 2);
        if (right && GetFirstChild()) GetFirstChild()->Offset(0, -2);
        SetOrientation(right ? 1 : 7, m_nOrientation, 0, nullptr);
    } else if (variant && variant->IsNamed("CBatteryD")) {
        m_nOrientation = 6;
    } else {
        SetOrientation(0, m_nOrientation, 0, nullptr);
    }
    m_rcPicture.SetRect(-12, 0, 12, 24);
}

int CBattery::SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor)
{
    const int before = m_nOrientation;
    CComponent::SetOrientation(newCode, oldCode, flag, anchor);
    if (before != m_nOrientation && (m_nOrientation & 1) && GetFirstChild()) GetFirstChild()->Offset(0, 1);
    return 0;
}

double CBattery::GetEmf() { return LabelValue(this); }

void CBattery::PrepareStep()
{
    m_passEmf.Take(this, [this] { return GetEmf(); });
}

void CBattery::ReadSolution(const double* nodeValues)
{
    m_passEmf.Drop();
    CComponent::ReadSolution(nodeValues);
}

void CBattery::StampSource(CMatrix& m, CTerminal* positive, CTerminal* negative, double v, bool internal)
{
    if (internal)
        m.StampTransfer(1.0, -v, positive, negative, positive, negative);
    else
        m.AddVoltageSource(v, positive, negative);
    m.StampConductance(kLeak, negative, nullptr);
}

// In the stamp rounds the ideal source's link does nothing (CMatrix::
// AddIdealLink reports only in the link read-back).
void CBattery::StampSource(CPassStamps& out, CTerminal* positive, CTerminal* negative, double v, bool internal)
{
    if (internal) out.Transfer(1.0, -v, positive, negative, positive, negative);
    out.Conductance(kLeak, negative, nullptr);
}

// In the link rounds the stamps do nothing (CMatrix::TakesStamps).
void CBattery::StampSource(CPassLinks& out, CTerminal* positive, CTerminal* negative, double v, bool internal)
{
    if (!internal) out.AddVoltageSource(v, positive, negative);
}

template <class S>
void CBattery::StampInto(S& s)
{
    const double v = m_passEmf.Get([this] { return GetEmf(); });
    CCircuit* design = GetDesign();
    const bool internal = design && design->TestOptions(OPT_INTERNAL_RESISTANCE);
    const int positive = PositivePole();
    StampSource(s, GetTerminal(positive), GetTerminal(1 - positive), v, internal);
}

// Stamped by the part in every round (the two link rounds and about three
// matrix rounds a pass), the ten cells of bench_parts' 200 catalogue parts
// took 8.9k instructions a pass: the label's value, the design's option and
// a link that does nothing in the matrix rounds; with the stamps recorded
// every pass and the links declared by the part, 4.5k, most of it the link
// rounds; with both recorded and kept, the option compared by the design
// once a pass, 1.6k (the solver's own link declarations).
bool CBattery::RecordPassStamps(CPassStamps& out)
{
    StampInto(out);
    return true;
}

bool CBattery::RecordPassLinks(CPassLinks& out)
{
    StampInto(out);
    return true;
}

bool CBattery::KeepsPassStamps() { return GetDesign() == m_pFiledIn; }

int CBattery::BuildInfo(CString& text, UINT messageId, CPoint point)
{
    if (m_terminals.size() != 2 || IsBroken()) return CComponent::BuildInfo(text, messageId, point);
    CTerminal* positive = GetTerminal(0);
    const double across = positive->GetVoltage() - GetTerminal(1)->GetVoltage();
    // A terminal's current flows into the part: out of the positive pole
    // is its negative.
    const double out = -positive->GetCurrent();
    text = AcrossCurrentPowerText(across, out);
    CString own;
    return positive->BuildInfo(own, messageId, point);
}

void CBattery::Stamp(CMatrix* m) { StampInto(*m); }
