/*
 * Keeps a design's parts filed in up to five groups (COMPONENTS, OTHERS, PROBES, WIRES,
 * FLOWOBJECTS), each a CPart in the design's own child list whose children are the parts of that
 * kind. Parts are filed by class when added and are taken out per group. A group named in the name
 * map is what the archive reads and writes: designs with a version family store named groups with
 * separators, older ones an unnamed chain that is converted afterwards. After reading, unknown
 * groups and placeholders are deleted and missing groups are created. Hit searches and
 * CPartIterator walk the groups in fixed orders and share the held-part and grid state.
 */
#include "model/parts/parttree.h"

#include "model/parts/part_records.h"

#include <cmath>
#include <vector>

// Gives the name a group is stored and mapped under; GROUP_PARTLIST and other codes give null.
const char* GroupName(int code)
{
    switch (code) {
    case GROUP_COMPONENTS: return "COMPONENTS";
    case GROUP_OTHERS: return "OTHERS";
    case GROUP_PROBES: return "PROBES";
    case GROUP_WIRES: return "WIRES";
    case GROUP_FLOWOBJECTS: return "FLOWOBJECTS";
    default: return nullptr;
    }
}

namespace {
// The five filed groups, in the order RemovePart, IsEmpty, DetachAll and DeletePlaceholders visit
// them; GROUP_PARTLIST is not among them.
const int kAllGroups[] = {GROUP_COMPONENTS, GROUP_OTHERS, GROUP_PROBES, GROUP_WIRES, GROUP_FLOWOBJECTS};

// Maps a stored name back to its code; any name outside the five gives -1, which AdoptNamedGroups
// treats as a group to drop.
int CodeOfName(const CString& name)
{
    for (int code : kAllGroups)
        if (name == GroupName(code)) return code;
    return -1;
}
} // namespace

CPartTree::CPartTree() = default;

CPartTree::~CPartTree()
{
    // Parts deleted from here on see a plain tree, as a cast would.
    m_pAsDesign = nullptr;
}

CPoint CPartTree::SnapToGrid(CPoint p) const
{
    const int g = GetGridStep();
    if (g <= 0) return p;
    // Rounds to the nearest multiple, halves upwards: with g 10, 14 gives 10, 15 gives 20 and -6
    // gives -10; a step of 0 or less leaves the point unchanged.
    auto snap = [g](int v) { return static_cast<int>(std::floor((v + g / 2.0) / g)) * g; };
    return CPoint(snap(p.x), snap(p.y));
}

// Filter 1 visits every group; the part itself is skipped, and a null part overlaps nothing.
bool CPartTree::Overlaps(CPart* part)
{
    if (!part) return false;
    CPartIterator it(this, 1);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent())
        if (p != part && p->IntersectsPart(part)) return true;
    return false;
}

// ---- groups ----

int CPartTree::FileByClass(const CPart* part)
{
    // The tests run in this order and the first match decides; a part matching none is filed in
    // OTHERS.
    if (part->IsKindOf("CComponent")) return GROUP_COMPONENTS;
    if (part->IsKindOf("CWire")) return GROUP_WIRES;
    if (part->IsKindOf("CProbe")) return GROUP_PROBES;
    if (part->IsKindOf("CFlowObject")) return GROUP_FLOWOBJECTS;
    return GROUP_OTHERS;
}

// Gives the member itself so callers can set it; codes other than the five give null, which
// callers only pass when the code comes from a group name.
CPart** CPartTree::GroupSlot(int code)
{
    switch (code) {
    case GROUP_COMPONENTS: return &m_pComponents;
    case GROUP_OTHERS: return &m_pOthers;
    case GROUP_PROBES: return &m_pProbes;
    case GROUP_WIRES: return &m_pWires;
    case GROUP_FLOWOBJECTS: return &m_pFlowObjects;
    default: return nullptr;
    }
}

CPart* CPartTree::GetGroup(int code, CPart* list) const
{
    switch (code) {
    case GROUP_COMPONENTS: return m_pComponents;
    case GROUP_OTHERS: return m_pOthers;
    case GROUP_PROBES: return m_pProbes;
    case GROUP_WIRES: return m_pWires;
    case GROUP_FLOWOBJECTS: return m_pFlowObjects;
    // GROUP_PARTLIST hands back the caller's list, so a walk can cover parts held outside the five
    // groups.
    case GROUP_PARTLIST: return list;
    default: return nullptr;
    }
}

void CPartTree::CreateMissingGroups()
{
    // Pushed at the front in this order, so a new design lists OTHERS,
    // COMPONENTS, WIRES, PROBES, FLOWOBJECTS.
    for (int code : {GROUP_FLOWOBJECTS, GROUP_PROBES, GROUP_WIRES, GROUP_COMPONENTS, GROUP_OTHERS}) {
        CPart** slot = GroupSlot(code);
        if (*slot) continue;
        *slot = new CPart;
        // The base AddChild is named so the group goes into the design's own child list;
        // CPartTree::AddChild would instead file it by class.
        CPart::AddChild(*slot);
        m_mapGroups[GroupName(code)] = *slot;
    }
}

void CPartTree::PushFrontByClass(CPart* part)
{
    if (!part) return;
    CPart* g = GetGroup(FileByClass(part));
    if (!g) {
        CreateMissingGroups();
        // FileByClass always yields one of the five codes, so after creating the missing groups
        // the second lookup finds one.
        g = GetGroup(FileByClass(part));
    }
    g->CPart::AddChild(part);
}

void CPartTree::AppendByClass(CPart* part)
{
    if (!part) return;
    CPart* g = GetGroup(FileByClass(part));
    if (!g) {
        CreateMissingGroups();
        g = GetGroup(FileByClass(part));
    }
    // Appending keeps the reading order, whereas PushFrontByClass reverses it.
    g->AppendChild(part);
}

CPart* CPartTree::InsertByClass(CPart* part, CPart* listPart)
{
    if (!part) return nullptr;
    if (!listPart) {
        AppendByClass(part);
        return part;
    }
    for (CPart* p = listPart; p; p = p->GetNextSibling()) {
        // The first part of the list that accepts the new part through QueryDefault47 takes it;
        // when none does, null is returned and the part stays unplaced.
        if (p->QueryDefault47(part)) {
            p->AddChild(part);
            return part;
        }
    }
    return nullptr;
}

CPart* CPartTree::AddChild(CPart* part) { return InsertByClass(part); }

CPart* CPartTree::PopFront(int code)
{
    CPart* g = GetGroup(code);
    CPart* first = g ? g->GetFirstChild() : nullptr;
    if (!first) return nullptr;
    // The part leaves the group as a single part: its sibling link is cut so it drags no followers
    // along.
    g->SetFirstChild(first->GetNextSibling());
    first->SetNextSibling(nullptr);
    return first;
}

CPart* CPartTree::PopBack(int code)
{
    CPart* g = GetGroup(code);
    CPart* p = g ? g->GetFirstChild() : nullptr;
    if (!p) return nullptr;
    // The predecessor is tracked so its link can be cut; a group of one part is emptied through
    // its first-child link.
    CPart* prev = nullptr;
    while (p->GetNextSibling()) {
        prev = p;
        p = p->GetNextSibling();
    }
    if (prev)
        prev->SetNextSibling(nullptr);
    else
        g->SetFirstChild(nullptr);
    return p;
}

CPart* CPartTree::GetBeforeLast(int code) const
{
    CPart* g = GetGroup(code);
    CPart* p = g ? g->GetFirstChild() : nullptr;
    // For A, B, C this gives B; a group of one part gives that part, and an empty group gives
    // null.
    if (!p || !p->GetNextSibling()) return p;
    while (p->GetNextSibling()->GetNextSibling()) p = p->GetNextSibling();
    return p;
}

int CPartTree::RemoveFromGroup(int code, CPart* listPart, CPart* part)
{
    // For a part list, each part of listPart is asked to remove the part; the first that succeeds
    // ends the search.
    if (code == GROUP_PARTLIST || code == GROUP_PARTLIST2) {
        for (CPart* p = listPart; p; p = p->GetNextSibling())
            if (p->RemoveChild(part)) return 1;
        return 0;
    }
    CPart* g = GetGroup(code);
    // When the held part heads the group, the group's first-child link is cleared outright and the
    // held mark dropped, instead of calling RemoveChild.
    if (g && part && part == m_pHeldPart && g->GetFirstChild() == part) {
        g->SetFirstChild(nullptr);
        m_pHeldPart = nullptr;
        return 1;
    }
    return g ? g->RemoveChild(part) : 0;
}

int CPartTree::RemovePart(CPart* part)
{
    if (!part) return 0;
    // Returns 1 at the first group that gives the part up.
    for (int code : kAllGroups)
        if (RemoveFromGroup(code, nullptr, part)) return 1;
    return 0;
}

bool CPartTree::IsEmpty() const
{
    for (int code : kAllGroups) {
        CPart* g = GetGroup(code);
        if (g && g->GetFirstChild()) return false;
    }
    return true;
}

void CPartTree::DetachAll(bool deleteFlag)
{
    // With deleteFlag the group pointers are simply forgotten; otherwise the groups stay and only
    // their lists are emptied, without deleting any part.
    if (deleteFlag) {
        m_pComponents = m_pOthers = m_pProbes = m_pWires = m_pFlowObjects = nullptr;
        return;
    }
    m_pHeldPart = nullptr;
    for (int code : kAllGroups)
        if (CPart* g = GetGroup(code)) g->SetFirstChild(nullptr);
}

void CPartTree::DeleteGroups()
{
    // A group headed by the held part is unlinked first, so DeleteChildren does not delete the
    // held part or anything chained after it.
    if (m_pHeldPart) {
        for (int code : kAllGroups)
            if (CPart* g = GetGroup(code); g && g->GetFirstChild() == m_pHeldPart) g->SetFirstChild(nullptr);
        m_pHeldPart = nullptr;
    }
    DeleteChildren();
    m_pComponents = m_pOthers = m_pProbes = m_pWires = m_pFlowObjects = nullptr;
    m_mapGroups.clear();
}

void CPartTree::RebuildNameMap()
{
    m_mapGroups.clear();
    // Used after an old chain, which has no FLOWOBJECTS; CreateMissingGroups adds that group and
    // its name later.
    for (int code : {GROUP_PROBES, GROUP_WIRES, GROUP_COMPONENTS, GROUP_OTHERS})
        if (CPart* g = GetGroup(code)) m_mapGroups[GroupName(code)] = g;
}

void CPartTree::AdoptNamedGroups(CArchive* ar)
{
    std::vector<CPart*> dropped;
    for (auto it = m_mapGroups.begin(); it != m_mapGroups.end();) {
        CPart* g = it->second;
        int code = CodeOfName(it->first);
        // A known name takes its group slot. When the same group stands under two names, the later
        // one in map order wins.
        if (code >= 0) {
            *GroupSlot(code) = g;
            ++it;
            continue;
        }
        // A group under a name this program does not know: its parts are told
        // to let go of their connections and are deleted with it.
        if (!CPart::RemoveChild(g)) {
            // A group that is not among the design's children stays in the map untouched.
            ++it;
            continue;
        }
        for (CPart* p = g->GetFirstChild(); p; p = p->GetNextSibling()) {
            p->RefreshState();
            p->JoinConnections(this);
        }
        dropped.push_back(g);
        it = m_mapGroups.erase(it);
    }
    // Every dropped group, its parts and their descendants are deleted in one pass.
    DeleteDetached(dropped, ar);
}

void CPartTree::DeleteDetached(const std::vector<CPart*>& parts, CArchive* ar)
{
    if (parts.empty()) return;
    std::unordered_set<const CObject*> gone;
    // The archive forgets them first so later back references fail, and links to them are cleared
    // in the remaining parts before anything is freed, so no part keeps a pointer to deleted
    // memory.
    for (CPart* p : parts) CollectTree(p, gone);
    if (ar) ar->ForgetObjects(gone);
    DropDeadLinks(gone);
    for (CPart* p : parts) delete p;
}

CString CPartTree::NameOfGroup(const CPart* part) const
{
    // A linear search by pointer. A group not in the map gives an empty name, and WriteGroups
    // writes that as its name.
    for (const auto& [name, g] : m_mapGroups)
        if (g == part) return name;
    return CString();
}

void CPartTree::ConvertOldChain(WORD storedVersion, CArchive* ar)
{
    std::vector<CPart*> chain;
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling()) chain.push_back(c);
    size_t i = 0;
    CPart* others = nullptr;
    CPart* components = nullptr;
    // With version 2 and chain [C, W, P], a new OTHERS is pushed in front and i is 1, so wires is
    // chain[1] and probes chain[2]. From version 3 on, [O, C, W, P] gives i 2.
    if (storedVersion < 3) {
        // Before OTHERS existed the chain begins with COMPONENTS.
        others = new CPart;
        CPart::AddChild(others);
        components = chain.empty() ? nullptr : chain[0];
        i = 1;
    } else {
        others = chain.size() > 0 ? chain[0] : nullptr;
        components = chain.size() > 1 ? chain[1] : nullptr;
        i = 2;
    }
    // The chain must reach PROBES: at least 3 parts before version 3, 4 after, or the read fails
    // as a bad class.
    if (chain.size() < i + 2) throw CArchiveException(CArchiveException::badClass);
    CPart* wires = chain[i];
    CPart* probes = chain[i + 1];
    // The groups of an old chain are plain parts.  A component in a group's
    // place (a damaged file) would be joined to wires by the after-load
    // fix-ups, and the next save would write the group it is joined to
    // inside its own record, where no reader of the chain takes it.
    for (CPart* g : {others, components, wires, probes})
        if (g && g->GetRuntimeClass() != RUNTIME_CLASS(CPart)) throw CArchiveException(CArchiveException::badClass);
    // Whatever follows PROBES is dropped, however many parts that is.
    std::vector<CPart*> extras;
    // Each extra is unlinked from PROBES one at a time, so that PROBES ends the chain.
    while (CPart* extra = probes->GetNextSibling()) {
        probes->SetNextSibling(extra->GetNextSibling());
        extra->SetNextSibling(nullptr);
        extras.push_back(extra);
    }
    DeleteDetached(extras, ar);
    m_pOthers = others;
    m_pComponents = components;
    m_pWires = wires;
    m_pProbes = probes;
}

void CPartTree::DeletePlaceholders(CArchive* ar)
{
    std::vector<CPart*> placeholders;
    for (int code : kAllGroups) {
        CPart* g = GetGroup(code);
        if (!g) continue;
        CPart* p = g->GetFirstChild();
        while (p) {
            // The next part is saved before the removal, so the walk goes on whatever RemoveChild
            // does to p's link. Only the groups' direct children are checked.
            CPart* next = p->GetNextSibling();
            if (p->HasFlag(PF_PLACEHOLDER)) {
                g->RemoveChild(p);
                placeholders.push_back(p);
            }
            p = next;
        }
    }
    DeleteDetached(placeholders, ar);
}

// ---- the part tree in the archive ----

void CPartTree::WriteGroups(CArchive& ar)
{
    // Each group is written as its name, then its record with the one-shot tree flag set (mode 1,
    // no trailer), then the separator. The flag is taken again afterwards so it cannot carry over
    // to a later object.
    for (CPart* g = GetFirstChild(); g; g = g->GetNextSibling()) {
        ar << NameOfGroup(g);
        ar.SetTreeFlag();
        ar.WriteObject(g);
        ar.TakeTreeFlag();
        ar.Write(kSepTree, 8);
    }
    // The NULLTREE name followed by a null object ends the list; ReadGroups stops at the null
    // object.
    ar << CString(kNullTree);
    ar.WriteObject(nullptr);
}

void CPartTree::ReadGroups(CArchive& ar)
{
    m_mapGroups.clear();
    bool first = true;
    for (;;) {
        // The tree flag is set before the name, so it is in place when the group's record is read.
        try {
            CString name;
            ar.SetTreeFlag();
            ar >> name;
            CPart* g = ReadPart(ar);
            ar.TakeTreeFlag();
            if (!g) break;
            // Groups are plain parts.  Anything else in a group's place (a
            // whole design, a component: a damaged file) is dropped as a
            // group that cannot be read is: saved as it stood, a design in
            // there was read back as something else again.
            if (g->GetRuntimeClass() != RUNTIME_CLASS(CPart)) {
                // The dropped object's separator is still consumed, keeping the archive aligned on
                // the next group.
                DeleteDetached({g}, &ar);
                char sep[8];
                ar.ReadExact(sep, 8);
                first = false;
                continue;
            }
            // A second group of one name replaces the first.  The new group
            // joins the tree first, so that its parts' links into the old
            // one are dropped with it.
            auto old = m_mapGroups.find(name);
            CPart* replaced = old != m_mapGroups.end() ? old->second : nullptr;
            AppendChild(g);
            m_mapGroups[name] = g;
            if (replaced) {
                CPart::RemoveChild(replaced);
                DeleteDetached({replaced}, &ar);
            }
            char sep[8];
            ar.ReadExact(sep, 8);
        } catch (const CException&) {
            // The failed read may have left the flag set; it is cleared before the archive is
            // searched for the next separator.
            ar.TakeTreeFlag();
            // A group that cannot be read is dropped when its separator is
            // found; the first group is not guarded.
            if (first || !ResyncArchive(ar, kSepTree, 8)) throw;
        }
        first = false;
    }
}

void CPartTree::WriteOldChain(CArchive& ar)
{
    // From version 3 on, the chain opens with OTHERS, matching the split ConvertOldChain makes on
    // the stored version.
    if (ar.GetVersion() >= 3) ar.WriteObject(m_pOthers);
    ar.WriteObject(m_pComponents);
    ar.WriteObject(m_pWires);
    ar.WriteObject(m_pProbes);
    ar.WriteObject(nullptr);
}

void CPartTree::ReadOldChain(CArchive& ar)
{
    const WORD v = ar.GetVersion();
    for (;;) {
        // A failure that consumed no bytes is rethrown; skipping it would repeat the same read for
        // ever.
        size_t before = ar.GetPosition();
        try {
            CPart* p = ReadPart(ar);
            if (!p) break;
            AppendChild(p);
        } catch (const CArchiveException& e) {
            // Files of versions 400 and 401 may hold parts that cannot be read;
            // they are skipped.  The end of the data is never skipped.
            if ((v != 400 && v != 401) || e.m_cause == CArchiveException::endOfFile ||
                ar.GetPosition() == before)
                throw;
        }
    }
    ConvertOldChain(v, &ar);
}

void CPartTree::SerializeTree(CArchive& ar)
{
    const bool family = HasFamily(ar.GetVersion());
    if (ar.IsStoring()) {
        if (family)
            WriteGroups(ar);
        else
            WriteOldChain(ar);
        SerializeBase(ar);
        SerializeLinks(ar);
        return;
    }
    // Existing groups are deleted first, because reading rebuilds the child list and name map from
    // scratch.
    DeleteGroups();
    if (family)
        ReadGroups(ar);
    else
        ReadOldChain(ar);
    SerializeBase(ar);
    SerializeLinks(ar);
    // The design's settings follow and may refer to parts: the indices of
    // parts deleted here die with them.
    if (family)
        AdoptNamedGroups(&ar);
    else
        RebuildNameMap();
    // Missing groups are created once the loaded ones hold their slots; placeholders are deleted
    // last, when every group is in place.
    CreateMissingGroups();
    DeletePlaceholders(&ar);
}

// ---- hit search ----

CPart* CPartTree::SearchAt(CPoint p)
{
    // Up to four points are tried: the exact point, the point snapped only on the axis nearer its
    // grid line, a half-grid point, and the fully snapped point. With grid 10 and p (13, 27): (13,
    // 27), (13, 30), (15, 25), then (10, 30).
    CHitSearch& s = SharedHitSearch();
    if (CPart* r = s.TakeResult(HitTest(p))) return r;
    const CPoint snapped = SnapToGrid(p);
    CPoint near = std::abs(p.x - snapped.x) < std::abs(p.y - snapped.y) ? CPoint(snapped.x, p.y)
                                                                          : CPoint(p.x, snapped.y);
    if (CPart* r = s.TakeResult(HitTest(near))) return r;
    const int grid = GetGridStep();
    const int h = grid / 2;
    if (h > 0) {
        CPoint half(h * ((p.x + grid / 4) / h), h * ((p.y + grid / 4) / h));
        if (CPart* r = s.TakeResult(HitTest(half))) return r;
    }
    return s.TakeResult(HitTest(snapped));
}

CPart* CPartTree::FindPartAt(CPoint point, DWORD mask, DWORD stopMask, WORD options)
{
    CHitSearch& s = SharedHitSearch();
    s.mask = mask;
    s.options = options;
    s.best = nullptr;
    CPart* found = SearchAt(point);
    while (!found) {
        if ((stopMask & mask) || (mask & 1)) break;
        // The mask widens by shifting its bits right while bits 7 and 8 stay put: 0x8 gives 0x4,
        // 0x2, then 0x1.
        DWORD wider = ((mask >> 1) & 0x7F3F) | (mask & 0x180);
        // A mask that no longer changes (0x180 keeps itself) would search
        // the same way for ever.
        if (wider == mask) break;
        mask = wider;
        // Reaching bit 0 (every class) ends the search unless stopMask allows it. If it does, one
        // all-class search runs, after which the stop test breaks the loop.
        if ((mask & 1) && !(stopMask & 1)) break;
        s.mask = mask;
        found = SearchAt(point);
    }
    // The shared record is returned to its defaults, so the next search starts clean.
    s.Reset();
    return found;
}

// ---- the walk ----

CPartIterator::CPartIterator(CPartTree* design, int filter, CPart* list) : m_pDesign(design), m_pList(list)
{
    static const int order0[] = {GROUP_COMPONENTS, GROUP_FLOWOBJECTS, GROUP_PROBES, GROUP_WIRES, GROUP_OTHERS};
    static const int order1[] = {GROUP_OTHERS, GROUP_COMPONENTS, GROUP_FLOWOBJECTS, GROUP_PROBES, GROUP_WIRES};
    const int* order = filter == 0 ? order0 : order1;
    // With a list, the walk begins with the list and then takes the groups from PROBES onwards:
    // PROBES, WIRES, OTHERS for filter 0, and PROBES, WIRES for any other filter.
    if (list) {
        m_order[m_nSteps++] = GROUP_PARTLIST;
        bool after = false;
        for (int i = 0; i < 5; ++i) {
            if (order[i] == GROUP_PROBES) after = true;
            if (after) m_order[m_nSteps++] = order[i];
        }
    } else {
        for (int i = 0; i < 5; ++i) m_order[m_nSteps++] = order[i];
    }
    Reset();
}

void CPartIterator::Reset()
{
    // A temporary design with selection scope 0 is walked only up to the end of its first
    // non-empty group.
    m_bRestricted = m_pDesign && m_pDesign->IsTemporary() && m_pDesign->GetSelectionScope() == 0;
    EnterFrom(0);
}

void CPartIterator::EnterFrom(int step)
{
    // Enters the first non-empty group from step onwards; when there is none, or no design, the
    // walk ends with a null current part.
    for (int s = step; m_pDesign && s < m_nSteps; ++s) {
        CPart* list = m_pDesign->GetGroup(m_order[s], m_pList);
        if (list && list->GetFirstChild()) {
            m_nStep = s;
            m_pCurrent = list->GetFirstChild();
            return;
        }
    }
    m_nStep = m_nSteps;
    m_pCurrent = nullptr;
}

CPart* CPartIterator::Next()
{
    CPart* cur = m_pCurrent;
    if (!cur) return nullptr;
    // The held part counts as the end of its group, so parts chained after it are not visited.
    // Next returns the part it stood on.
    if (cur->GetNextSibling() && cur != m_pDesign->m_pHeldPart)
        m_pCurrent = cur->GetNextSibling();
    else if (m_bRestricted)
        m_pCurrent = nullptr;
    else
        EnterFrom(m_nStep + 1);
    return cur;
}
