// Hit tests: a point is inside an instance when it lies in its device
// bounds and, casting a ray towards +x, the fills of the edges the ray
// crosses leave some fill inside (parity for shape fills, winding count for
// glyphs), or when it lies within half a line's width of a stroked edge.
#include <map>

#include "movieplayer/character/character.h"
#include "movieplayer/character/timeline.h"
#include "movieplayer/display/display_list.h"
#include "movieplayer/render/outline.h"
#include "movieplayer/stream/records.h"
#include "movieplayer/stream/tag_codes.h"
#include "movieplayer/stream/tag_stream.h"

namespace movie {

namespace {

class HitSink : public OutlineSink {
public:
    HitSink(MoviePoint p, int32_t minStroke) : p_(p), minStroke_(minStroke) {}

    void Styles(const std::vector<FillStyle>&, const std::vector<LineStyle>&, int styleBase) override
    {
        base_ = styleBase;
    }
    void TextColour(uint32_t) override { base_ += 1 << 20; }   // each colour is a fill of its own

    void FillEdge(const Curve& c, int a, int b, int rule) override
    {
        Curve pieces[2];
        int n = SplitMonotonicY(c, pieces);
        for (int i = 0; i < n; ++i) {
            if (Crossings(pieces[i], p_) & 1) {
                if (rule == kRuleWinding) {
                    winding_[base_ + a] += pieces[i].end.y > pieces[i].start.y ? 1 : -1;
                } else {
                    parity_[base_ + a] ^= 1;
                    if (rule == kRuleTwoFillsParity && b) parity_[base_ + b] ^= 1;
                }
            }
        }
    }
    void BeginStroke(int, int32_t width) override { half_ = std::max(width, minStroke_) / 2 + 1; }
    void StrokeSegment(const Curve& c) override
    {
        if (!strokeHit_ && Nearest(c, p_, half_) != -0x10000) strokeHit_ = true;
    }

    bool Inside() const
    {
        if (strokeHit_) return true;
        for (const auto& [key, v] : parity_)
            if (v) return true;
        for (const auto& [key, v] : winding_)
            if (v) return true;
        return false;
    }

private:
    MoviePoint p_;
    int32_t minStroke_;
    int base_ = 0;
    int32_t half_ = 1;
    bool strokeHit_ = false;
    std::map<int, int> parity_;
    std::map<int, int> winding_;
};

const CharacterDictionary* DictionaryOf(const Instance* inst)
{
    Timeline* t = inst->context;
    return t && t->RootTimeline() ? &t->RootTimeline()->Dictionary() : nullptr;
}

bool OutlineHolds(const Character& ch, const CharacterDictionary& dict, const MovieMatrix& m, uint16_t ratio,
                  MoviePoint p, bool antialias)
{
    HitSink sink(p, antialias ? 4 : 1);
    if (!WalkCharacter(ch, dict, m, ratio, sink)) return false;
    return sink.Inside();
}

// Work limit of one button's hit test: sprites that place sprites
// multiply, so the objects looked at are counted across the nesting and
// the button's records.
struct HitBudget {
    int nesting = 0;
    int objects = 4096;
};

bool CharacterHolds(const Character& ch, const CharacterDictionary& dict, const MovieMatrix& m, MoviePoint p,
                    bool antialias, HitBudget& budget);

// A sprite (or a graphic symbol, which movies store as a sprite) named by a
// button's hit-test record: the objects of its first frame, placed as its
// timeline would place them.  Later placements at a depth replace earlier
// ones; clip layers only mask and are left out.
bool SpriteFirstFrameHolds(const Character& sprite, const CharacterDictionary& dict, const MovieMatrix& m,
                           MoviePoint p, bool antialias, HitBudget& budget)
{
    if (budget.nesting >= DisplayList::kMaxSpriteNesting) return false;
    const StreamCursor all = sprite.Cursor();
    if (!all.Data()) return false;
    TagStream tags(all.Data(), all.Pos(), all.End());
    struct Placed {
        const Character* character = nullptr;
        MovieMatrix matrix;
        bool clip = false;
    };
    std::map<uint16_t, Placed> placed;
    for (; budget.objects > 0; --budget.objects) {
        const TagRecord t = tags.Next();
        if (t.code <= kTagShowFrame) break;
        StreamCursor c = tags.Body(t);
        if (t.code == kTagRemoveObject || t.code == kTagRemoveObject2) {
            if (t.code == kTagRemoveObject) c.UI16();
            placed.erase(c.UI16());
        } else if (t.code == kTagPlaceObject || t.code == kTagPlaceObject2) {
            Placement record;
            if (!Timeline::ReadPlacement(t.code, c, dict, record)) continue;
            Placed& e = placed[record.depth];
            if (t.code == kTagPlaceObject) e = Placed{};  // places afresh
            if (record.flags & kPlaceCharacter) e.character = record.character;
            if (record.flags & kPlaceMatrix) e.matrix = record.matrix;
            if (record.flags & kPlaceClipDepth) e.clip = true;
        }
    }
    for (const auto& [depth, e] : placed) {
        if (!e.character || e.clip || budget.objects <= 0) continue;
        --budget.objects;
        MovieMatrix full;
        MatrixConcatRound(e.matrix, m, full);
        ++budget.nesting;
        const bool hit = CharacterHolds(*e.character, dict, full, p, antialias, budget);
        --budget.nesting;
        if (hit) return true;
    }
    return false;
}

bool CharacterHolds(const Character& ch, const CharacterDictionary& dict, const MovieMatrix& m, MoviePoint p,
                    bool antialias, HitBudget& budget)
{
    if (ch.kind == kCharSprite) return SpriteFirstFrameHolds(ch, dict, m, p, antialias, budget);
    if (ch.kind == kCharButton || ch.kind == kCharEditText) return false;
    const MovieRect bounds = MatrixMapRect(m, ch.bounds);
    if (ch.kind != kCharMorphShape && (RectIsEmpty(bounds) || !RectContainsPoint(bounds, p))) return false;
    return OutlineHolds(ch, dict, m, 0, p, antialias);
}

bool InstanceHolds(const Instance* inst, const MovieMatrix& m, MoviePoint p, bool antialias)
{
    if (!inst->character || RectIsEmpty(inst->deviceBounds) || !RectContainsPoint(inst->deviceBounds, p))
        return false;
    const CharacterDictionary* dict = DictionaryOf(inst);
    if (!dict) return false;
    if (inst->Kind() == kCharEditText) {
        // The second flags byte after the bounds: 0x10 no selection.
        StreamCursor c = inst->character->Cursor();
        c.UI8();
        if (c.UI8() & 0x10) return false;
        MovieMatrix inv;
        MatrixInvert(m, inv);
        return RectContainsPoint(inst->character->bounds, MatrixMapPoint(inv, p));
    }
    return OutlineHolds(*inst->character, *dict, m, inst->ratio, p, antialias);
}

// The topmost hit among the children of parent (later siblings win).
Instance* HitChildren(Instance* parent, const MovieMatrix& pm, MoviePoint p, bool antialias, bool buttons)
{
    Instance* hit = nullptr;
    for (Instance* c = parent->children; c; c = c->next) {
        if (!c->visible) continue;
        MovieMatrix m;
        MatrixConcatRound(c->matrix, pm, m);
        if (c->clipDepth) {
            if (!InstanceHolds(c, m, p, antialias)) {
                uint16_t clip = c->clipDepth;
                while (c->next && c->next->depth <= clip) c = c->next;
            }
            continue;
        }
        Instance* h = nullptr;
        if (buttons && c->Kind() == kCharButton) {
            // The records with the hit-test state bit, placed as the button
            // would place them.
            Character* ch = c->character;
            const CharacterDictionary* dict = DictionaryOf(c);
            StreamCursor cur = ch->Cursor();
            bool second = ch->tagCode == kTagDefineButton2;
            if (second) cur.UI16();
            HitBudget budget;
            for (int n = 0; n < 256 && dict; ++n) {
                int flags = cur.UI8();
                if (flags == 0 || cur.Overrun()) break;
                uint16_t id = cur.UI16();
                cur.UI16();
                MovieMatrix rm = ReadMatrix(cur);
                if (second) ReadColorTransform(cur, true);
                if (cur.Overrun()) break;
                const Character* rc = dict->Find(id);
                if (!(flags & 0x08) || !rc) continue;
                MovieMatrix full;
                MatrixConcatRound(rm, m, full);
                if (CharacterHolds(*rc, *dict, full, p, antialias, budget)) {
                    h = c;
                    break;
                }
            }
        } else if (InstanceHolds(c, m, p, antialias)) {
            h = c;
        }
        if (!h && c->children) h = HitChildren(c, m, p, antialias, buttons);
        if (h) hit = buttons ? (h->Kind() == kCharButton ? h : hit) : h;
    }
    return hit;
}

}  // namespace

Instance* DisplayList::HitTest(MoviePoint p)
{
    if (antialias_) p = PointShift(p, 2);
    UpdatePass();
    return HitChildren(&root_, stageMatrix_, p, antialias_, false);
}

Instance* DisplayList::HitTestButtons(MoviePoint p)
{
    if (antialias_) p = PointShift(p, 2);
    if (!RectContainsPoint(stageRect_, p)) return nullptr;
    UpdatePass();
    return HitChildren(&root_, stageMatrix_, p, antialias_, true);
}

}  // namespace movie
