#include "model/components/wire.h"

#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/parts/part_records.h"

#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <vector>

WB_IMPLEMENT_SERIAL(CWire, "CPart", 2)
WB_IMPLEMENT_SERIAL(CCrossOver, "CPart", 2)

namespace {
// A reference read from the archive, which must be an object of C++ class T
// (a record may claim a base by name that its C++ class does not have).
template <class T>
T* ReadRef(CArchive& ar, const char* name)
{
    CObject* o = ar.ReadObjectRef(name);
    if (!o) return nullptr;
    auto* t = dynamic_cast<T*>(o);
    if (!t) throw CArchiveException(CArchiveException::badClass);
    return t;
}

int KindFamily(int kind) { return (kind == WIRE_ELECTRIC || kind == WIRE_LONG_STUB || kind == WIRE_MID_STUB) ? 0 : kind; }
} // namespace

bool KindsJoin(int a, int b) { return KindFamily(a) == KindFamily(b); }

CWire::CWire(CPoint a, CPoint b, int kind) : m_nKind(kind) { SetEndPoints(a, b); }

CWire::~CWire() = default;

void CWire::SetEndPoints(CPoint a, CPoint b)
{
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) {
        std::swap(a, b);
        std::swap(m_pLinkA, m_pLinkB);
    }
    m_rect.SetRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
    if (IsInert()) return;
    int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    if (dy < dx)
        m_nOrientation = WIRE_HORIZONTAL;
    else if (KindFamily(m_nKind) == 0 || m_nKind == WIRE_SHORT_STUB || dx == 0)
        m_nOrientation = WIRE_VERTICAL;
    else
        m_nOrientation = b.y < a.y ? WIRE_DIAGONAL_UP : WIRE_DIAGONAL_DOWN;
}

CPoint CWire::GetEndA() const
{
    if (m_nOrientation == WIRE_DIAGONAL_UP) return CPoint(m_rect.left, m_rect.bottom - 1);
    return CPoint(m_rect.left, m_rect.top);
}

CPoint CWire::GetEndB() const
{
    if (m_nOrientation == WIRE_DIAGONAL_UP) return CPoint(m_rect.right - 1, m_rect.top);
    return CPoint(m_rect.right - 1, m_rect.bottom - 1);
}

int CWire::EndAt(CPoint p) const
{
    if (p == GetEndA()) return 0;
    if (p == GetEndB()) return 1;
    return -1;
}

void CWire::UnlinkFrom(const CWire* w)
{
    if (!w || !IsLinkedTo(w)) return;
    if (m_pLinkA == w) m_pLinkA = nullptr;
    if (m_pLinkB == w) m_pLinkB = nullptr;
    CEditGeneration::Note();
}

void CWire::Join(CWire* a, int ea, CWire* b, int eb)
{
    if (!a || !b || a == b) return;
    a->SetLink(ea, b);
    b->SetLink(eb, a);
}

int CWire::LiesWithin(const CRect& rect)
{
    CPoint a = GetEndA(), b = GetEndB();
    return rect.PtInRect(a) && rect.PtInRect(b) ? 1 : 0;
}

void CWire::RenumberNet(int oldNet, int newNet)
{
    if (m_wNode == oldNet) NumberNode(static_cast<uint16_t>(newNet));
}

void CWire::NumberNets(int limit, int& counter)
{
    if (m_wNode > limit && m_wNode <= counter) return;
    ++counter;
    // Spread along the joined wires (an explicit stack: nets can be long).
    std::vector<CWire*> stack{this};
    NumberNode(static_cast<uint16_t>(counter));
    while (!stack.empty()) {
        CWire* w = stack.back();
        stack.pop_back();
        for (CWire* n : {w->m_pLinkA, w->m_pLinkB}) {
            if (!n || n->m_wNode == counter) continue;
            n->NumberNode(static_cast<uint16_t>(counter));
            stack.push_back(n);
        }
    }
}

void CWire::ClearNets() { NumberNode(0); }

DWORD CWire::GetProbeQuantities(int, int)
{
    switch (m_nKind) {
    case WIRE_ELECTRIC:
    case WIRE_LONG_STUB:
    case WIRE_MID_STUB:
        return 3;
    case WIRE_ROTATIONAL:
        return 64;
    case WIRE_LINEAR:
        return 8;
    default:
        return 0;
    }
}

double CWire::GetQuantity(int, int, int code)
{
    double v = 0.0, i = 0.0;
    TraceConnectedValues(&v, &i, nullptr, nullptr);
    // Its own current, not the sum the walk gives of every pin of the net
    // (which counts a series current twice, or cancels it to 0).
    if (KindFamily(m_nKind) == 0) return code == 1 ? v : code == 2 ? CurrentTowardsB() : 0.0;
    if (m_nKind == WIRE_ROTATIONAL || m_nKind == WIRE_LINEAR) return v;
    return 0.0;
}

void CWire::TraceConnectedValues(double* value, double* current, CWire* from, CWire* before, int depth)
{
    // The walk follows a chain of wires; a terminal ends it.  The depth guard
    // stops a ring of wires that links back on itself.
    if (depth > 4096) return;
    for (CWire* n : {m_pLinkB, m_pLinkA}) {
        if (!n || n == from || n == this) continue;
        n->TraceConnectedValues(value, current, this, from, depth + 1);
        if (KindFamily(m_nKind) != 0 && *value != 0.0) return;
    }
}

CCircuit* CWire::FindDesign() const
{
    // A wire keeps no pointer to its design; a pin does, through the
    // component that owns it.  The first pin the links reach tells.
    std::vector<const CWire*> stack{this};
    std::unordered_set<const CWire*> seen;
    while (!stack.empty()) {
        const CWire* w = stack.back();
        stack.pop_back();
        if (!seen.insert(w).second) continue;
        if (const auto* t = dynamic_cast<const CTerminal*>(w))
            if (const auto* owner = dynamic_cast<const CComponent*>(t->GetOwner()))
                if (CCircuit* design = owner->GetDesign()) return design;
        for (const CWire* n : {w->m_pLinkA, w->m_pLinkB})
            if (n) stack.push_back(n);
    }
    return nullptr;
}

double CWire::CurrentTowardsB() const
{
    // Kirchhoff: what flows along this wire from end A to end B is what the
    // components on its B side take in at their pins, and what those on its
    // A side give out.  In a solved net the two sums agree; their mean keeps
    // a net whose currents are not yet balanced (no pass since an edit) from
    // showing one side only.
    //
    // A link is kept one way only: a wire dropped onto another's end or onto
    // the middle of one (which splits it) links to it, not back.  So the net
    // is gathered first: what the links reach from here, then every wire or
    // pin of the design that links into it (with what that reaches), until
    // nothing more joins.  Within the net both directions of every link are
    // walked; a side starts from this wire's own link at that end and from
    // every wire whose linked end stands there, and never crosses this wire.
    // Cost: one look at each of the design's wires and pins per question
    // (the hover bubble, a probe reading a wire's current), a few passes
    // over them only where links point into the net from outside it.
    std::vector<CWire*> all;
    if (CCircuit* design = FindDesign()) design->CollectConnections(all);
    std::unordered_set<const CWire*> inNet;
    std::vector<const CWire*> net; // in the order found, so the sums are too
    std::vector<const CWire*> stack{this};
    auto reach = [&] {
        while (!stack.empty()) {
            const CWire* w = stack.back();
            stack.pop_back();
            if (!inNet.insert(w).second) continue;
            net.push_back(w);
            for (const CWire* n : {w->m_pLinkA, w->m_pLinkB})
                if (n && !inNet.count(n)) stack.push_back(n);
        }
    };
    reach();
    for (bool grew = true; grew;) {
        grew = false;
        for (const CWire* w : all) {
            if (inNet.count(w)) continue;
            if ((w->m_pLinkA && inNet.count(w->m_pLinkA)) || (w->m_pLinkB && inNet.count(w->m_pLinkB))) {
                stack.push_back(w);
                reach();
                grew = true;
            }
        }
    }
    std::unordered_map<const CWire*, std::vector<const CWire*>> next;
    std::vector<const CWire*> atA, atB;
    if (m_pLinkA) atA.push_back(m_pLinkA);
    if (m_pLinkB) atB.push_back(m_pLinkB);
    for (const CWire* w : net)
        for (int end = 0; end < 2; ++end) {
            const CWire* n = w->GetLink(end);
            if (!n) continue;
            next[w].push_back(n);
            next[n].push_back(w);
            if (n != this || w == this) continue;
            const CPoint at = end ? w->GetEndB() : w->GetEndA();
            if (at == GetEndA()) atA.push_back(w);
            else if (at == GetEndB()) atB.push_back(w);
        }
    auto takenIn = [this, &next](const std::vector<const CWire*>& starts) {
        double sum = 0.0;
        std::vector<const CWire*> stack(starts.begin(), starts.end());
        std::unordered_set<const CWire*> seen{this};
        while (!stack.empty()) {
            const CWire* w = stack.back();
            stack.pop_back();
            if (!seen.insert(w).second) continue;
            if (const auto* t = dynamic_cast<const CTerminal*>(w)) sum += t->GetCurrent();
            const auto found = next.find(w);
            if (found == next.end()) continue;
            for (const CWire* n : found->second)
                if (!seen.count(n)) stack.push_back(n);
        }
        return sum;
    };
    // End A is the left (or top) end: a positive current flows right (or
    // down), as a terminal's traced current does.
    return (takenIn(atB) - takenIn(atA)) / 2.0;
}

void CWire::Drop(CPartTree* design)
{
    m_bChanged = 0;
    auto* c = dynamic_cast<CCircuit*>(design);
    if (!c) return;
    c->AddChild(this);
    c->LayWire(this);
    FinishDrop(design);
}

int CWire::CanDrop(CPartTree* design)
{
    if (!design) return 0;
    CRect page = design->GetPageRect();
    return page.PtInRect(GetEndA()) && page.PtInRect(GetEndB()) ? 1 : 0;
}

void CWire::Serialize(CArchive& ar)
{
    CPart::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(m_nKind) << m_wNode << static_cast<WORD>(0);
        return;
    }
    WORD version = ar.GetVersion();
    WORD w = 0;
    if (version < 3) {
        m_nKind = WIRE_ELECTRIC;
        if (!IsInert()) SetEndPoints(GetEndA(), GetEndB());
    } else {
        ar >> w;
        m_nKind = w;
        if (version == 3) {
            // Kept as the part record keeps a side it reads (0..7 and the
            // two diagonals): any other code is written back as it stands
            // and read the next time as 0, so the file would not save to
            // the same bytes again.
            ar >> w;
            m_nOrientation = w <= 7 || w == 16 || w == 18 ? w : 0;
        }
    }
    ar >> m_wNode;
    if (HasFamily(version)) ar >> w;
}

void CWire::SerializeLinks(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteObjectRef(m_pLinkA);
        ar.WriteObjectRef(m_pLinkB);
    } else {
        m_pLinkA = ReadRef<CWire>(ar, "CWire");
        m_pLinkB = ReadRef<CWire>(ar, "CWire");
    }
    CPart::SerializeLinks(ar);
}

void CWire::DropDeadLinks(const std::unordered_set<const CObject*>& gone)
{
    if (gone.count(m_pLinkA)) m_pLinkA = nullptr;
    if (gone.count(m_pLinkB)) m_pLinkB = nullptr;
    CPart::DropDeadLinks(gone);
}

// ---- CCrossOver ----

CCrossOver::CCrossOver(CWire* wire, CPoint at) : m_pWire(wire)
{
    m_rect.SetRect(at.x - 2, at.y - 4, at.x + 2, at.y + 4);
}

// A half touches nothing when it is deleted: its wire may be going too (a
// design deletes its wires in any order), and a damaged file may pair halves
// crosswise.  Removing a wire from the design takes the partners along
// (CWire::JoinConnections).
CCrossOver::~CCrossOver() = default;

void CCrossOver::DeletePartnersOf(CWire* wire)
{
    for (CPart* c = wire->GetFirstChild(); c; c = c->GetNextSibling()) {
        auto* half = dynamic_cast<CCrossOver*>(c);
        CCrossOver* partner = half ? half->m_pPartner : nullptr;
        if (!partner) continue;
        half->m_pPartner = nullptr;
        CWire* other = partner->m_pWire;
        if (partner->m_pPartner == half) partner->m_pPartner = nullptr;
        // Only a half that its own wire really holds (and not one of this
        // wire's own halves) is taken out and deleted.
        if (other && other != wire && other->CPart::RemoveChild(partner)) delete partner;
    }
}

int CCrossOver::BridgeStyle(const CWire* a, const CWire* b)
{
    if (a->m_nKind == WIRE_ELECTRIC && b->m_nKind == WIRE_ELECTRIC) return 0;
    bool diagonal = a->m_nOrientation == WIRE_DIAGONAL_UP || b->m_nOrientation == WIRE_DIAGONAL_UP;
    if (!diagonal) return 0;
    bool vertical = a->m_nOrientation == WIRE_VERTICAL || b->m_nOrientation == WIRE_VERTICAL;
    return vertical ? 2 : 1;
}

void CCrossOver::MakePair(CWire* a, CWire* b, CPoint at)
{
    auto* ha = new CCrossOver(a, at);
    auto* hb = new CCrossOver(b, at);
    ha->m_pPartner = hb;
    hb->m_pPartner = ha;
    ha->m_nStyle = hb->m_nStyle = static_cast<int16_t>(BridgeStyle(a, b));
    a->AppendChild(ha);
    b->AppendChild(hb);
}

void CCrossOver::Serialize(CArchive& ar)
{
    CPart::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(m_nStyle);
    } else if (ar.GetVersion() < 3) {
        m_rect.left -= 2;
    } else {
        WORD w = 0;
        ar >> w;
        m_nStyle = static_cast<int16_t>(w);
    }
}

void CCrossOver::SerializeLinks(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteObjectRef(m_pWire);
        ar.WriteObjectRef(m_pPartner);
    } else {
        m_pWire = ReadRef<CWire>(ar, "CWire");
        // Partners name each other.  A damaged file may pair halves
        // crosswise (a names b, b names c): a half deleted with its wire
        // would stay named by one it did not name.  Read in file order, a
        // half claims the partner it names until that one reads its own
        // link; a claim that is not returned is dropped, and so is the link
        // of a half whose partner already names another.
        auto* partner = ReadRef<CCrossOver>(ar, "CCrossOver");
        if (m_pPartner && m_pPartner != partner && m_pPartner->m_pPartner == this) m_pPartner->m_pPartner = nullptr;
        m_pPartner = nullptr;
        if (partner && partner != this) {
            if (!partner->m_pPartner) partner->m_pPartner = this;
            if (partner->m_pPartner == this) m_pPartner = partner;
        }
    }
}

void CCrossOver::DropDeadLinks(const std::unordered_set<const CObject*>& gone)
{
    if (gone.count(m_pWire)) m_pWire = nullptr;
    if (gone.count(m_pPartner)) m_pPartner = nullptr;
}

void CCrossOver::AfterLoad(CPartTree* design, DWORD flags, WORD version)
{
    CPart::AfterLoad(design, flags, version);
    if (m_pWire && m_pPartner && m_pPartner->m_pWire) m_nStyle = static_cast<int16_t>(BridgeStyle(m_pWire, m_pPartner->m_pWire));
}
