/*
 * Helpers that the component classes share: reading a part's value label, reordering its terminals
 * (by a given list, by their place around the picture, or kept through a turn), recording a
 * switch's state, finding a light source beside a sensor, finding a slider child, and parsing
 * rating limits from one resource string.
 */
#include "components/component_kit.h"

#include "components/pass_value.h"

#include "components/slider.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "platform/strings.h"
#include "model/display/visual.h"

#include <algorithm>

CValue* ValueLabelOf(CComponent* part) { return part ? part->GetValueLabelAsValue() : nullptr; }

bool CPassValue::CachesOn(const CComponent* part)
{
    // A part with no design counts as having the caches off.
    const CCircuit* design = part->GetDesign();
    return design && design->UsesPassCaches();
}

double LabelValue(CComponent* part, bool scaled)
{
    CValue* v = ValueLabelOf(part);
    if (!v) return 0.0;
    return scaled ? v->GetValue() * v->number.scale : v->GetValue();
}

void SetTerminalOrder(CComponent* part, const std::vector<CTerminal*>& order)
{
    // A list of the wrong length leaves the terminals as they are.
    if (order.size() != part->m_terminals.size()) return;
    // Each terminal is removed and then appended in the new order, so the child list and
    // m_terminals agree.
    for (CTerminal* t : order) part->CPart::RemoveChild(t);
    for (CTerminal* t : order) part->AppendChild(t);
    part->m_terminals = order;
}

void OrderTerminalsByPicture(CComponent* part)
{
    if (!part->m_pVisual || part->m_terminals.size() < 2) return;
    const CSize size0 = part->m_pVisual->GetSize();
    const double W = size0.cx, H = size0.cy;
    const int o = part->GetOrientation();
    const CRect& r = part->m_rect;
    // The key walks the unturned frame's edge clockwise: down the right edge, leftward along the
    // bottom, up the left edge, rightward along the top. Ties between edges go to the one tested
    // first. With W = H = 24, a pin at (23, 12) keys 12 and one at (12, 23) keys 24 + 11 = 35.
    auto key = [&](CTerminal* t) {
        const CPoint p = t->GetPinPoint() - r.TopLeft();
        // Doubled coordinates about the frame centre turn back exactly.
        const CPoint d(2 * p.x - (r.Width() - 1), 2 * p.y - (r.Height() - 1));
        const CPoint u = TurnPoint(d, CPoint(0, 0), 0, o);
        const double x = (u.x + W - 1) / 2.0, y = (u.y + H - 1) / 2.0;
        const double toRight = W - 1 - x, toBottom = H - 1 - y, toLeft = x, toTop = y;
        const double nearest = std::min({toRight, toBottom, toLeft, toTop});
        if (nearest == toRight) return y;
        if (nearest == toBottom) return H + (W - 1 - x);
        if (nearest == toLeft) return H + W + (H - 1 - y);
        return 2 * H + W + x;
    };
    std::vector<CTerminal*> order = part->m_terminals;
    // The sort is stable, so pins with equal keys keep their present order.
    std::stable_sort(order.begin(), order.end(), [&](CTerminal* a, CTerminal* b) { return key(a) < key(b); });
    SetTerminalOrder(part, order);
}

int TurnKeepingTerminalOrder(CComponent* part, int newCode, int oldCode, int flag, const CPoint* anchor)
{
    // The order is copied before the base turn, which may reorder the terminals, and put back
    // afterwards.
    const std::vector<CTerminal*> order = part->m_terminals;
    const int result = part->CComponent::SetOrientation(newCode, oldCode, flag, anchor);
    SetTerminalOrder(part, order);
    return result;
}

void SwitchStateChanged(CComponent* part, CPartTree* design, int state)
{
    part->m_wStateWord = static_cast<WORD>(state);
    if (!design) return;
    part->DrawTree(design->GetOptionWord());
    // The simulation is told of the change only when the design is a CCircuit.
    if (auto* root = dynamic_cast<CCircuit*>(design)) root->ControlSimulation(SIM_SWITCH_CHANGED);
}

CPart* FindLightSourceLeftOf(CPart* sensor)
{
    auto* design = sensor ? dynamic_cast<CCircuit*>(sensor->GetCircuit()) : nullptr;
    if (!design) return nullptr;
    // The point 24 pixels left of the sensor's centre; the first other component there whose
    // CoupleLight(nullptr) answers 2 is returned.
    const CPoint at = sensor->m_rect.CenterPoint() - CPoint(24, 0);
    for (CPart* p : design->CollectParts(GROUP_COMPONENTS, "CComponent"))
        if (p != sensor && p->CoupleLight(nullptr) == 2 && p->m_rect.PtInRect(at)) return p;
    return nullptr;
}

CSlider* SliderOf(CPart* part)
{
    // Only direct children are searched, and the first CSlider wins.
    for (CPart* c = part ? part->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (auto* s = dynamic_cast<CSlider*>(c)) return s;
    return nullptr;
}

void LoadRatingLimits(UINT stringId, std::initializer_list<CRatingLimit> limits)
{
    const CString text = LoadResString(stringId);
    for (const CRatingLimit& l : limits) ParseRatingValue(text, l.key, l.value);
}
