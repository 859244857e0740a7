/*
 * Runs the arrange commands on a design's selection: ordering parts in the part tree, aligning one
 * edge and giving parts a common size. Every command starts from the same list, built by walking
 * the design's parts with CPartIterator and keeping the selected parts that pass IsArrangeable, in
 * walk order. Align and same-size measure against a reference part that the caller supplies,
 * usually from ArrangeReference. Each command returns how many parts it changed.
 */
#include "app/frame/arrange_commands.h"

#include "model/circuit/circuit.h"
#include "model/parts/parttree.h"

#include <vector>

namespace {

constexpr unsigned kArrangeHitClasses = 0x70;
constexpr int kTreeFront = 16;
constexpr int kTreeBack = 2;

// Holds the walk order, which MoveSelectionInTree relies on and which makes front() the fallback
// reference in ArrangeReference.
std::vector<CPart*> Selection(CCircuit& design)
{
    std::vector<CPart*> out;
    CPartIterator it(&design, 0);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent())
        if (p->IsSelected() && IsArrangeable(p, design)) out.push_back(p);
    return out;
}

} // namespace

bool IsArrangeable(CPart* part, CCircuit& design)
{
    return part->IsSelected() && (part->GetHitClass() & kArrangeHitClasses) && part->CanSelectWhenLocked(&design);
}

// Order decides the result: if a selected wire without a resize frame comes before any arrangeable
// part, the answer is false, even when arrangeable parts come later.
bool CanArrange(CCircuit& design)
{
    if (design.IsLocked()) return false;
    CPartIterator it(&design, 0);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent()) {
        if (!p->IsSelected()) continue;
        if (p->IsWire() && !p->HasResizeFrame()) return false;
        if (IsArrangeable(p, design)) return true;
    }
    return false;
}

// A preferred part outside the arrangeable selection is ignored, so the result is always in the
// selection or null.
CPart* ArrangeReference(CCircuit& design, CPart* preferred)
{
    const std::vector<CPart*> parts = Selection(design);
    for (CPart* p : parts)
        if (p == preferred) return p;
    return parts.empty() ? nullptr : parts.front();
}

int MoveSelectionInTree(CCircuit& design, bool toFront)
{
    std::vector<CPart*> parts = Selection(design);
    // Each part moves once.  Taking the parts to the head in reverse walk
    // order keeps their order among themselves.
    if (toFront) {
        for (CPart* p : parts) design.MovePartInTree(p, kTreeFront);
    } else {
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) design.MovePartInTree(*it, kTreeBack);
    }
    return static_cast<int>(parts.size());
}

int AlignSelection(CCircuit& design, CPart* reference, EAlignEdge edge)
{
    const std::vector<CPart*> parts = Selection(design);
    // Needs at least two arrangeable parts, even when the reference itself is not one of them.
    if (!reference || parts.size() < 2) return 0;
    const CRect r = reference->GetRect();
    int moved = 0;
    for (CPart* p : parts) {
        if (p == reference) continue;
        const CRect& q = p->GetRect();
        int dx = 0, dy = 0;
        switch (edge) {
        // Example: the reference's left is 10 and the part's left is 40, so dx is -30 and the part
        // moves 30 to the left. Parts already in line are skipped and not counted.
        case EAlignEdge::Left: dx = r.left - q.left; break;
        case EAlignEdge::Top: dy = r.top - q.top; break;
        case EAlignEdge::Right: dx = r.right - q.right; break;
        case EAlignEdge::Bottom: dy = r.bottom - q.bottom; break;
        }
        if (dx == 0 && dy == 0) continue;
        p->Offset(dx, dy);
        ++moved;
    }
    return moved;
}

int SizeSelectionLike(CCircuit& design, CPart* reference)
{
    if (!reference) return 0;
    const CRect r = reference->GetRect();
    int changed = 0;
    for (CPart* p : Selection(design)) {
        if (p == reference || !p->HasResizeFrame()) continue;
        const CRect& q = p->GetRect();
        // Example: a reference 60 wide and 40 high, and a part whose top-left is (100, 20), gives
        // the part the rect (100, 20, 160, 60).
        p->SetRectRecursive(CRect(q.left, q.top, q.left + r.Width(), q.top + r.Height()));
        ++changed;
    }
    return changed;
}
