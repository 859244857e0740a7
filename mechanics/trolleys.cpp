#include "mechanics/trolleys.h"

#include "components/knob.h"
#include "components/resize.h"
#include "mechanics/mech_text.h"
#include "model/circuit/circuit.h"
#include "model/circuit/simhost.h"
#include "model/display/bitmap256.h"
#include "model/display/colour.h"
#include "model/display/display.h"
#include "model/display/gdi.h"
#include "model/display/visual.h"
#include "model/parts/controlitem.h"
#include "model/text/value.h"
#include "platform/archive.h"
#include "platform/strings.h"

#include <algorithm>
#include <cmath>

WB_IMPLEMENT_SERIAL(CTrolleys, "CMechComp", 5)

namespace {

// The update rate used when the part stands in no design.
constexpr double kDefaultRate = 5.0;
// A label of no mass would divide the collision rule by zero: at least a
// milligram.
constexpr double kLeastMass = 1e-6;
// The right trolley's start, 0.1 m, which is the 100 mm the position number shows after a reset.
constexpr double kStartRight = 0.1;
// Velocities closer than this never collide (they would meet at infinity).
constexpr double kSameVelocity = 1e-24;
constexpr int kTrolleyTop = 2;
constexpr int kTrackY = 26;
constexpr int kPinX = 5;
constexpr int kPinY = 14;
// Pixels from the track's left end to the left trolley's left edge at
// x1 = 0, and to the right trolley's at x2 = 0 (one trolley further).
constexpr int kLeftOrigin = 5;
// Because the right trolley is counted from one trolley width further along, equal x1 and x2 put
// the two trolleys side by side, touching.
constexpr int kRightOrigin = kLeftOrigin + CTrolleys::kTrolleyWidth;
// The drag handle on a trolley, and the resize grips at the track's ends.
constexpr int kHandleInset = 13;
constexpr int kHandleY = 8;
constexpr int kRightGripFromEnd = 5;
constexpr int kLeftGrip = 1;
constexpr int kGripY = 19;
constexpr int kButtonPictures = 132;

const UINT kCollisionTexts[] = {235, 237, 246};
// Indexed like kCollisionTexts: type 0 is elastic (e = 1), type 1 sticks (e = 0), and type 2 keeps
// half the relative speed.
const double kRestitution[] = {1.0, 0.0, 0.5};

CVisual& TrolleyVisual()
{
    // One picture of a single trolley, shared and drawn twice, once per body.
    static CVisual visual(0, 0, 1317, 1, 0, 0, CTrolleys::kTrolleyWidth, CTrolleys::kTrolleyHeight);
    return visual;
}

bool Finite(std::initializer_list<double> values)
{
    // True only when every value is finite; a NaN or an infinity makes it false.
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

CTrolleys::CTrolleys()
{
    m_nOrientationMask = 1;
    m_pos1.Assign(0.0, 3, "m", 15);
    m_pos2.Assign(100.0, 3, "m", 15);
    m_vel1.Assign(0.0, 3, "m/s", 14);
    m_vel2.Assign(0.0, 3, "m/s", 14);
}

// A type outside 0..2 counts as elastic.
double CTrolleys::Restitution(int type) { return type >= 0 && type <= 2 ? kRestitution[type] : 1.0; }

double CTrolleys::Rate() const
{
    const CCircuit* d = GetDesign();
    return d ? d->GetUpdateRate() : kDefaultRate;
}

double CTrolleys::GetTrackLength() const
{
    // A part not yet laid out has the least track.
    return (std::max(m_rect.Width(), kMinWidth) - kTrackMargin) / kPixelsPerMetre;
}

CValue* CTrolleys::GetMassLabel(int i) const
{
    // Mass labels are found by their order among CValue children, so label 0 is the first CValue
    // child and label 1 the second.
    int n = 0;
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* v = dynamic_cast<CValue*>(c)) {
            if (n == i) return v;
            ++n;
        }
    return nullptr;
}

double CTrolleys::GetMassKg(int i) const
{
    const CValue* v = GetMassLabel(i);
    // The label holds grams. A missing label means 1 kg, and a NaN or anything below a milligram
    // is raised to 1e-6 kg.
    const double m = v ? v->GetValue() / 1000.0 : 1.0;
    return std::isfinite(m) && m >= kLeastMass ? m : kLeastMass;
}

void CTrolleys::SetMotion(int i, double x, double u)
{
    (i == 0 ? m_x1 : m_x2) = x;
    (i == 0 ? m_u1 : m_u2) = u;
    MirrorNumbers();
}

int CTrolleys::TrolleyLeft(int i) const
{
    return i == 0 ? MetresToPixels(m_x1) + kLeftOrigin : MetresToPixels(m_x2) + kRightOrigin;
}

CRect CTrolleys::GetLeftRect() const
{
    const int x = m_rect.left + TrolleyLeft(0), y = m_rect.top + kTrolleyTop;
    return CRect(x, y, x + kTrolleyWidth, y + kTrolleyHeight);
}

CRect CTrolleys::GetRightRect() const
{
    const int x = m_rect.left + TrolleyLeft(1), y = m_rect.top + kTrolleyTop;
    return CRect(x, y, x + kTrolleyWidth, y + kTrolleyHeight);
}

// ---------------------------------------------------------------- children

void CTrolleys::AddHandles()
{
    const CPoint corner = m_rect.TopLeft();
    for (int axis : {0, 1})
        if (!FindKnob(axis)) AppendChild(new CKnob(0, 0, -corner.x, -corner.y, axis, this));
    bool hasGrips = false;
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (dynamic_cast<CResize*>(c)) hasGrips = true;
    // Both grips are added together, and only when no grip exists at all: the right one
    // kRightGripFromEnd pixels in from the right end, the left one at kLeftGrip.
    if (!hasGrips) {
        AppendChild(new CResize(m_rect.Width() - kRightGripFromEnd, kGripY, -corner.x, -corner.y, this, 1,
                                CResize::kHorizontal));
        AppendChild(new CResize(kLeftGrip, kGripY, -corner.x, -corner.y, this, 1, CResize::kHorizontal));
    }
    PlaceHandles();
}

void CTrolleys::PlaceHandles()
{
    for (int axis : {0, 1})
        if (CKnob* k = FindKnob(axis)) k->SetAnchor(CPoint(TrolleyLeft(axis) + kHandleInset, kHandleY));
}

void CTrolleys::CreateChildren()
{
    const CPoint corner = m_rect.TopLeft();
    // This enforces the least width and the fixed height; a wider track keeps its width.
    if (m_rect.Width() < kMinWidth || m_rect.Height() != kHeight)
        m_rect.SetRect(corner.x, corner.y, corner.x + kMinWidth, corner.y + kHeight);
    if (m_terminals.empty()) {
        CMechPin pin;
        pin.kind = WIRE_LINEAR;
        pin.side = 3;
        pin.pin = corner + CPoint(kPinX, kPinY);
        AddMechTerminal(pin);
    }
    AddHandles();
    // The mass labels below the track at a quarter and three quarters.
    for (int i = 0; i < 2; ++i) {
        if (GetMassLabel(i)) continue;
        // With left = 40 and width 200, the labels are centred at x = 90 and x = 190 in rects 2
        // pixels wide.
        const int x = m_rect.left + (i == 0 ? m_rect.Width() / 4 : 3 * m_rect.Width() / 4);
        // The default is 1000 g, shown with the 'k' prefix as 1 kg.
        AppendChild(new CValue(1000.0, 1.0, 'k', "g", 2, CRect(x - 1, m_rect.top, x + 1, m_rect.bottom), 5));
    }
    MirrorNumbers();
}

// ---------------------------------------------------------------- archive

void CTrolleys::Serialize(CArchive& ar)
{
    CMechComp::Serialize(ar);
    if (ar.IsStoring()) {
        // The load below reads the fields in exactly this order.
        ar << m_x1 << m_x2 << m_u1 << m_u2 << m_wCollision << m_dwShown;
        return;
    }
    ar >> m_x1 >> m_x2 >> m_u1 >> m_u2 >> m_wCollision >> m_dwShown;
    // The record drives the motion: numbers that are not finite start the
    // trolleys again, a type or trolley no button has becomes the first.
    if (!Finite({m_x1, m_x2, m_u1, m_u2})) {
        m_x1 = 0.0;
        m_x2 = kStartRight;
        m_u1 = m_u2 = 0.0;
    }
    if (m_wCollision > 2) m_wCollision = 0;
    if (m_dwShown > 1) m_dwShown = 0;
    // The track length comes from the rect as read. Clamping x2 to no less than x1 keeps the right
    // trolley from starting behind the left one, and x1 is already at most L.
    const double L = GetTrackLength();
    m_x1 = std::clamp(m_x1, 0.0, L);
    m_x2 = std::clamp(m_x2, m_x1, L);
    MirrorNumbers();
}

void CTrolleys::SerializeLinks(CArchive& ar)
{
    CMechComp::SerializeLinks(ar);
    if (ar.IsStoring()) {
        // Links are refreshed first, so the references written are probes that still record this
        // part.
        LinkProbes();
        ar.WriteObjectRef(m_pProbe1);
        ar.WriteObjectRef(m_pProbe2);
        return;
    }
    // Only probes are linked; another part named here is no link.
    for (CPart** slot : {&m_pProbe1, &m_pProbe2}) {
        auto* p = dynamic_cast<CPart*>(ar.ReadObjectRef(RUNTIME_CLASS(CPart)));
        *slot = p && dynamic_cast<CProbeRecorder*>(p) ? p : nullptr;
    }
}

void CTrolleys::DropDeadLinks(const std::unordered_set<const CObject*>& gone)
{
    if (gone.count(m_pProbe1)) m_pProbe1 = nullptr;
    if (gone.count(m_pProbe2)) m_pProbe2 = nullptr;
    CMechComp::DropDeadLinks(gone);
}

// ---------------------------------------------------------------- probes

CPart* CTrolleys::FindProbeAt(const CRect& rect) const
{
    const CCircuit* d = GetDesign();
    if (!d || !d->m_pProbes) return nullptr;
    for (CPart* p = d->m_pProbes->GetFirstChild(); p; p = p->GetNextSibling())
        if (dynamic_cast<CProbeRecorder*>(p) && p->GetAttachedPart() == this && p->m_rect == rect) return p;
    return nullptr;
}

CPart* CTrolleys::FindLeftProbe() const { return FindProbeAt(GetLeftRect()); }

CPart* CTrolleys::FindRightProbe() const { return FindProbeAt(GetRightRect()); }

void CTrolleys::LinkProbes()
{
    // A link is kept while the probe stands in the design and records this
    // part (its rectangle may be emptied during a resize).
    const CCircuit* d = GetDesign();
    // True only when the probe is still among the design's probes and still attached to this part.
    const auto stillOurs = [&](CPart* probe) {
        if (!probe || !d || !d->m_pProbes) return false;
        for (CPart* p = d->m_pProbes->GetFirstChild(); p; p = p->GetNextSibling())
            if (p == probe) return p->GetAttachedPart() == this;
        return false;
    };
    // A lost link is sought again by rectangle; if both links end up on one probe, the right
    // trolley's link is dropped.
    if (!stillOurs(m_pProbe1)) m_pProbe1 = FindLeftProbe();
    if (!stillOurs(m_pProbe2)) m_pProbe2 = FindRightProbe();
    if (m_pProbe2 == m_pProbe1) m_pProbe2 = nullptr;
}

void CTrolleys::MoveProbes()
{
    if (m_pProbe1) m_pProbe1->m_rect = GetLeftRect();
    if (m_pProbe2) m_pProbe2->m_rect = GetRightRect();
}

void CTrolleys::FindAttachments(CPartTree*)
{
    // The linked probes' rects are emptied here, and UpdateAttachments puts them back on the
    // trolleys. While a rect is empty FindProbeAt cannot match it, which is why LinkProbes keeps a
    // link by membership.
    LinkProbes();
    for (CPart* p : {m_pProbe1, m_pProbe2})
        if (p) p->m_rect.SetRectEmpty();
}

void CTrolleys::UpdateAttachments(CPartTree*) { MoveProbes(); }

// ---------------------------------------------------------------- the track

int CTrolleys::AttachMechanism(int handle, int movement)
{
    const int width = m_rect.Width();
    // handle is the grip's anchor x, so an anchor past half the width is the right grip: with
    // width 300, the right grip's anchor of 295 is past 150.
    const bool rightEnd = handle > width / 2;
    // Dragging the left grip left (a negative movement) widens the track, as dragging the right
    // grip right does.
    int newWidth = width + (rightEnd ? movement : -movement);
    const bool clipped = newWidth < kMinWidth;
    if (clipped) newWidth = kMinWidth;
    const int change = newWidth - width;
    // The label centres are taken from the old rect, before it changes, so that the label offsets
    // below can be worked out.
    const int quarter = m_rect.left + width / 4, threeQuarters = m_rect.left + 3 * width / 4;
    if (rightEnd) {
        m_rect.right += change;
    } else {
        // The left end moves, and the trolleys (measured from it) with it.
        m_rect.left -= change;
        if (CTerminal* t = GetTerminal(0)) t->Offset(-change, 0);
        for (int axis : {0, 1})
            if (CKnob* k = FindKnob(axis)) k->Offset(-change, 0);
    }
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* g = dynamic_cast<CResize*>(c)) {
            // Only the right grip is re-anchored, to kRightGripFromEnd pixels in from the new
            // width; the left grip keeps its anchor.
            if (g->m_anchor.x > width / 2) g->MoveAnchor(CPoint(newWidth - kRightGripFromEnd, g->m_anchor.y));
            g->Place();
        }
    // The labels stay at a quarter and three quarters of the track.
    if (CValue* v = GetMassLabel(0)) v->Offset(m_rect.left + newWidth / 4 - quarter, 0);
    if (CValue* v = GetMassLabel(1)) v->Offset(m_rect.left + 3 * newWidth / 4 - threeQuarters, 0);
    // A shorter track may leave a trolley or a hold target past its end.
    ClampToTrack();
    PlaceHandles();
    return clipped ? 0 : 1;
}

void CTrolleys::AccumulateMotion(CPartTree*, int phase, int axis, double displacement)
{
    // Axis 0 tracks the left trolley and axis 1 the right one; any other axis is ignored.
    if (axis == 0)
        m_hold1.Track(phase, displacement, m_x1);
    else if (axis == 1)
        m_hold2.Track(phase, displacement, m_x2);
}

// ---------------------------------------------------------------- the step

void CTrolleys::PrepareStep()
{
    LinkProbes();
    const double r = Rate();
    const double L = GetTrackLength();
    const bool held1 = m_hold1.held != 0, held2 = m_hold2.held != 0;
    const double u1 = m_u1, u2 = m_u2;
    // p1 and p2 are where the trolleys would be after this step, u / r metres on.
    const double p1 = m_x1 + u1 / r, p2 = m_x2 + u2 / r;
    m_bCollision = false;
    // They would pass through each other during the step: the collision
    // rule gives the velocities after it, and the trolleys start the step
    // from where the new velocities bring both to the meeting point.
    if (!held1 && !held2 && p2 - p1 < 0.0 && std::fabs(u1 - u2) > kSameVelocity) {
        const double m1 = GetMassKg(0), m2 = GetMassKg(1), e = Restitution(m_wCollision);
        // Momentum is kept and the relative velocity is reversed and scaled by e. With m1 = m2, e
        // = 1, u1 = 1 and u2 = 0, this gives v1 = 0 and v2 = 1, so the velocities are exchanged.
        const double v1 = (u1 * (m1 - e * m2) + m2 * u2 * (1.0 + e)) / (m1 + m2);
        const double v2 = (u2 * (m2 - e * m1) + m1 * u1 * (1.0 + e)) / (m1 + m2);
        // This is the meeting point, from x1 + u1 t = x2 + u2 t. With x1 = 0, x2 = 0.1, u1 = 1 and
        // u2 = 0, the trolleys meet at c = 0.1.
        const double c = (u1 * m_x2 - u2 * m_x1) / (u1 - u2);
        // AfterStep adds v / r, so both trolleys finish the step at c. In the example with r = 5,
        // x2 starts at 0.1 - 0.2 = -0.1 and ends at 0.1.
        m_x1 = c - v1 / r;
        m_x2 = c - v2 / r;
        m_u1 = v1;
        m_u2 = v2;
        m_bCollision = true;
    }
    // The ends stop a trolley dead.
    if (!held1 && p1 < 0.0) m_x1 = m_u1 = 0.0;
    if (!held2 && p2 > L) {
        m_x2 = L;
        m_u2 = 0.0;
    }
    // These are skipped after a collision, whose start positions may lie past an end, as in the
    // worked example.
    if (!held1 && !m_bCollision && p1 > L) {
        m_x1 = L;
        m_u1 = 0.0;
    }
    if (!held2 && !m_bCollision && p2 < 0.0) m_x2 = m_u2 = 0.0;
    // A held trolley goes where the hand takes it, but not through the
    // other one nor past an end.
    if (held1) {
        const double t = m_hold1.target;
        if (t < 0.0) {
            m_x1 = m_u1 = 0.0;
        } else if (t <= m_x2 + u2 / r) {
            // The velocity is the hand's move in one step times the rate, so that the trolley
            // carries on at that speed when released.
            m_u1 = r * (t - m_x1);
            m_x1 = t;
        } else {
            m_x1 = m_x2;
            m_u1 = m_u2 = 0.0;
        }
    }
    if (held2) {
        const double t = m_hold2.target;
        if (t > L) {
            m_x2 = L;
            m_u2 = 0.0;
        } else if (t < m_x1 + u1 / r) {
            m_x2 = m_x1;
            m_u1 = m_u2 = 0.0;
        } else {
            m_u2 = r * (t - m_x2);
            m_x2 = t;
        }
    }
}

int CTrolleys::AfterStep()
{
    if (CMechComp::AfterStep()) return IsBroken();
    const double r = Rate();
    // A held trolley was already placed in PrepareStep, so only a free trolley is advanced.
    if (!m_hold1.held) m_x1 += m_u1 / r;
    if (!m_hold2.held) m_x2 += m_u2 / r;
    MoveProbes();
    MirrorNumbers();
    PlaceHandles();
    if (CCircuit* design = GetDesign()) {
        DrawMoving(0, design->GetRedrawFlags());
        design->SetChanged();
    }
    return 0;
}

void CTrolleys::ResetSimulation()
{
    CMechComp::ResetSimulation();
    m_x1 = 0.0;
    m_x2 = kStartRight;
    m_u1 = m_u2 = 0.0;
    m_hold1 = CHandHold();
    m_hold2 = CHandHold();
    m_wCollision = 0;
    m_dwShown = 0;
    m_bCollision = false;
    m_pos1.Assign(0.0, 3, "m", 15);
    m_pos2.Assign(100.0, 3, "m", 15);
    m_vel1.Assign(0.0, 3, "m/s", 14);
    m_vel2.Assign(0.0, 3, "m/s", 14);
    // Links are cleared here and found again by LinkProbes, for example at the next PrepareStep.
    m_pProbe1 = m_pProbe2 = nullptr;
    ResetState();
}

void CTrolleys::ResetState()
{
    m_hold1.Release();
    m_hold2.Release();
    for (int axis : {0, 1})
        if (CKnob* k = FindKnob(axis)) k->m_wState = 0;
    PlaceHandles();
}

void CTrolleys::ClampToTrack()
{
    const double L = GetTrackLength();
    m_x1 = std::clamp(m_x1, 0.0, L);
    // Each trolley is clamped to the whole track on its own, not relative to the other trolley.
    m_x2 = std::clamp(m_x2, 0.0, L);
    m_hold1.target = std::clamp(m_hold1.target, 0.0, L);
    m_hold2.target = std::clamp(m_hold2.target, 0.0, L);
    MirrorNumbers();
}

void CTrolleys::MirrorNumbers()
{
    // Metres are shown in millimetres: 0.1 m shows as 100.
    m_pos1.SetValue(m_x1 * 1000.0, 3);
    m_pos2.SetValue(m_x2 * 1000.0, 3);
    for (auto [n, u] : {std::pair{&m_vel1, m_u1}, std::pair{&m_vel2, m_u2}}) {
        // The velocity keeps the prefix it already shows. If that prefix's factor is 0.001, then
        // 0.25 m/s shows as 250.
        const int code = n->GetMantissa(nullptr);
        n->SetValue(u / PrefixFactor(code), code);
    }
}

// ---------------------------------------------------------------- probing and information

int CTrolleys::TrolleyAt(int x) const
{
    const CRect left = GetLeftRect(), right = GetRightRect();
    // The split lies halfway across the gap between the trolleys, so a point in the gap goes to
    // the nearer trolley's side.
    return x < (left.right + right.left) / 2 ? 0 : 1;
}

double CTrolleys::GetQuantity(int x, int, int code)
{
    const int i = TrolleyAt(x);
    const double u = GetU(i);
    switch (code) {
    case 4:
        return GetX(i);
    case 8:
        return u;
    case 256:
        // Code 4 gives position, 8 velocity, and 256 kinetic energy ½ m u²: a 2 kg trolley at 3
        // m/s has 9 J.
        return 0.5 * GetMassKg(i) * u * u;
    default:
        return 0.0;
    }
}

int CTrolleys::CanProbeAt(int x, int y)
{
    const CPoint p(x, y);
    return GetLeftRect().PtInRect(p) || GetRightRect().PtInRect(p) ? 1 : 0;
}

CRect CTrolleys::GetExtent(int x, int) { return TrolleyAt(x) == 0 ? GetLeftRect() : GetRightRect(); }

int CTrolleys::BuildInfo(CString& text, UINT, CPoint point)
{
    const int middle = (MetresToPixels(m_x2) + MetresToPixels(m_x1) + 76) / 2;
    const int i = point.x - m_rect.left < middle ? 0 : 1;
    const CUnitChoices units = MechUnitChoices(GetDesign());
    const double u = GetU(i);
    text = MechSpeedText(u, WIRE_LINEAR, units);
    text += ", ";
    text += MechPositionText(GetX(i), WIRE_LINEAR, units);
    return MechDirectionCode(u, 2);
}

// ---------------------------------------------------------------- property toolbar

int CTrolleys::FillProperties(CControlItemList& items)
{
    CString types;
    // The droplist entries are the three names in kCollisionTexts order, so an entry's index is
    // its collision type and restitution index.
    for (UINT id : kCollisionTexts) {
        if (!types.empty()) types += "\n";
        types += LoadResString(id);
    }
    items.Add(CControlItem(CI_DROPLIST, types, kCollisionItem, 76));
    items.Add(CControlItem(CI_STATIC, CString(), kGapItem, 8));
    items.Add(CControlItem(CI_EDIT, CString(), kMassNumber, -1));
    items.Add(CControlItem(CI_SPIN, CString(), kMassSpin, -1));
    items.Add(CControlItem(CI_EDIT, CString(), kMassPrefix, 28));
    items.Add(CControlItem(CI_SPIN, CString(), kMassPrefixSpin, -1));
    items.Add(CControlItem(CI_STATIC, CString("g"), kMassUnit, 20));
    items.Add(CControlItem(CI_EDIT, CString(), kPositionNumber, -1, CIO_EDIT_LOCKED | CIO_LIVE));
    items.Add(CControlItem(CI_SPIN, CString(), kPositionSpin, -1));
    items.Add(CControlItem(CI_STATIC, CString("mm"), kPositionUnit, 20));
    items.Add(CControlItem(CI_EDIT, CString(), kVelocityNumber, -1, CIO_EDIT_LOCKED | CIO_LIVE));
    items.Add(CControlItem(CI_SPIN, CString(), kVelocitySpin, -1));
    items.Add(CControlItem(CI_EDIT, CString(), kVelocityPrefix, 28));
    items.Add(CControlItem(CI_SPIN, CString(), kVelocityPrefixSpin, -1));
    items.Add(CControlItem(CI_STATIC, LoadResString(36530), kVelocityUnit, 20));
    // The two radio buttons choose the trolley the items show.
    items.Add(CControlItem(CI_TOOLBUTTON, CString(), kLeftTrolley, -1));
    items.Add(CControlItem(CI_TOOLBUTTON, CString(), kRightTrolley, -1));
    return 0;
}

int CTrolleys::GetPropertyTexts(CControlItemList& items)
{
    // An empty prefix is shown as a single space.
    const auto orBlank = [](const CString& s) { return s.empty() ? CString(" ") : s; };
    const int i = GetShownTrolley();
    if (const CValue* v = GetMassLabel(i)) {
        items.SetItemText(kMassNumber, v->GetNumberText(), -1);
        items.SetItemText(kMassPrefix, orBlank(v->GetPrefixText()), -1);
    }
    items.SetItemText(kPositionNumber, GetPositionNumber(i).Format(), -1);
    CString prefix;
    GetVelocityNumber(i).GetPrefixText(&prefix);
    items.SetItemText(kVelocityNumber, GetVelocityNumber(i).Format(), -1);
    items.SetItemText(kVelocityPrefix, orBlank(prefix), -1);
    // The index is capped at 2, so no type reads past the three names.
    items.SetItemText(kCollisionItem, LoadResString(kCollisionTexts[std::min<int>(m_wCollision, 2)]), -1);
    return 6;
}

int CTrolleys::GetPropertyBitmap(std::vector<int>& ids, CBitmap* bitmap)
{
    ids = {kLeftTrolley, kRightTrolley};
    if (!bitmap) return 2;
    return AttachPicture(bitmap, kButtonPictures) ? 2 : -1;
}

int CTrolleys::IsPropertyChecked(int commandId, int& flag)
{
    // flag is 1 for every id; an id that is not a trolley button reports unchecked.
    flag = 1;
    if (commandId == kLeftTrolley || commandId == kRightTrolley)
        return (commandId == kRightTrolley ? 1u : 0u) == m_dwShown ? 1 : 0;
    return 0;
}

int CTrolleys::OnPropertyCommand(int commandId, const CString& text)
{
    int result = 0;
    switch (commandId) {
    case kCollisionItem:
        for (WORD t = 0; t < 3; ++t)
            if (LoadResString(kCollisionTexts[t]) == text) {
                m_wCollision = t;
                return 1;
            }
        return 0;
    case kLeftTrolley:
    case kRightTrolley:
        m_dwShown = commandId == kRightTrolley ? 1 : 0;
        return 0x41;
    case kMassNumber:
    case kMassSpin:
    case kMassPrefix:
    case kMassPrefixSpin:
        if (CValue* v = GetMassLabel(GetShownTrolley())) result = v->OnPropertyCommand(commandId, text);
        break;
    case kMassInPlace:
        // Either trolley's mass label may be open on the canvas, whichever
        // trolley the toolbar shows: the one being edited takes the text,
        // as a component's own value label does, and the toolbar turns to
        // that trolley, so that it shows the mass being typed.
        for (int i : {0, 1})
            if (CValue* v = GetMassLabel(i); v && v->IsBeingEdited()) {
                // If both labels are being edited, the right one is handled last, so its result
                // and trolley win.
                result = v->OnPropertyCommand(commandId, text) | 0xC0;
                m_dwShown = static_cast<DWORD>(i);
            }
        break;
    case kPositionNumber:
    case kPositionSpin:
        result = EditPosition(commandId, text);
        break;
    case kVelocityNumber:
    case kVelocitySpin:
    case kVelocityPrefix:
    case kVelocityPrefixSpin:
        result = EditVelocity(commandId, text);
        break;
    default:
        return 0;
    }
    // After any handled edit the probes are moved back onto the trolleys; the cases that return
    // early skip this.
    MoveProbes();
    return result;
}

int CTrolleys::EditPosition(int commandId, const CString& text)
{
    LinkProbes();
    const int i = GetShownTrolley();
    CNumber& n = i == 0 ? m_pos1 : m_pos2;
    // In mm: the left trolley from the track's start to the right one, the
    // right one from the left one to the track's end.
    const double low = i == 0 ? 0.0 : m_x1 * 1000.0;
    const double high = i == 0 ? m_x2 * 1000.0 : GetTrackLength() * 1000.0;
    SetEditValueLimits(low, high, 3, 3);
    n.SetTypeCode(15);
    int result = 0;
    if (commandId == kPositionNumber) {
        result = n.SetFromText(text.c_str(), nullptr);
    } else if (const int amount = SpinAmount(text)) {
        result = n.StepValue(amount, nullptr);
    }
    // Only results 1 and 2 change the motion, and the number is clamped to the same range in
    // metres.
    if (result == 1 || result == 2) (i == 0 ? m_x1 : m_x2) = std::clamp(n.value, low / 1000.0, high / 1000.0);
    MirrorNumbers();
    PlaceHandles();
    return result;
}

int CTrolleys::EditVelocity(int commandId, const CString& text)
{
    const int i = GetShownTrolley();
    CNumber& n = i == 0 ? m_vel1 : m_vel2;
    int result = 0;
    switch (commandId) {
    case kVelocityNumber:
        result = n.SetFromText(text.c_str(), nullptr);
        break;
    case kVelocitySpin:
        if (const int amount = SpinAmount(text)) result = n.StepValue(amount, nullptr);
        break;
    case kVelocityPrefix:
        result = n.SetPrefixFromText(text.c_str(), nullptr);
        break;
    default:
        if (const int amount = SpinAmount(text)) result = n.StepPrefix(amount > 0 ? 1 : -1, nullptr);
        break;
    }
    // As with position, only results 1 and 2 take the new value.
    if (result == 1 || result == 2) (i == 0 ? m_u1 : m_u2) = n.value;
    return result;
}

// ---------------------------------------------------------------- drawing

int CTrolleys::Draw(DWORD flags) { return DrawMovingPart(flags, m_rect); }

void CTrolleys::DrawMovingBody(DWORD flags)
{
    const COLORREF ink = ColourRGB(0, 0, 0x80);
    const int l = m_rect.left, t = m_rect.top, r = m_rect.right;
    // The track and its two end blocks.
    CDisplay::DrawLine(l + kLeftOrigin - 2, t + kTrackY, r - kLeftOrigin + 2, t + kTrackY, ink, PS_SOLID, 1);
    CDisplay::FillRectColour(CRect(l + kLeftOrigin - 3, t + 12, l + kLeftOrigin - 1, t + kTrackY), ink);
    CDisplay::FillRectColour(CRect(r - kLeftOrigin + 1, t + 12, r - kLeftOrigin + 3, t + kTrackY), ink);
    // The trolleys stand where they are, running or not: the toolbar's
    // positions are the ones a run starts from.
    CVisual& trolley = TrolleyVisual();
    for (const CRect& body : {GetLeftRect(), GetRightRect()})
        trolley.DrawBitmap(body.left, body.top, 0, GetDrawVariant(), {0, 0}, trolley.GetSize(), 0, SRCAND);
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* g = dynamic_cast<CResize*>(c)) g->DrawHandle(flags);
    // The knobs are put back on the trolleys before they are drawn.
    PlaceHandles();
    for (int axis : {0, 1})
        if (CKnob* k = FindKnob(axis)) k->DrawOnOwner(flags, 1);
}
