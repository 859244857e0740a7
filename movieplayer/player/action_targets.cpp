// Target paths, variables and properties of the action interpreter.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "movieplayer/player/number_text.h"
#include "movieplayer/player/player.h"

namespace movie {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Walks the parent's child list in order and returns the first sprite, edit text or loaded-movie
// child whose name matches, ignoring case. Children of other kinds are skipped even when their
// names match. A null parent gives null.
Instance* NamedChild(Instance* parent, const std::string& name)
{
    if (!parent) return nullptr;
    for (Instance* c = parent->children; c; c = c->next) {
        int k = c->Kind();
        if ((k == kCharSprite || k == kCharEditText || k == kCharLoadedMovie) && EqualNoCase(c->name, name)) return c;
    }
    return nullptr;
}

// The timeline that plays an instance (sprites, loaded movies and level
// roots; an edit text has none of its own).
Timeline* TimelineOf(Instance* inst)
{
    return inst ? inst->PlayedBy() : nullptr;
}

// Saturating conversion of a script value to twips or an 8.8 multiplier.
int32_t ToInt(double v)
{
    return SaturateDouble(v);
}

}  // namespace

// Walks the path one slash-separated component at a time. A leading "/" starts at the current
// level's root. A first "_levelN" or "_flashN" component of a relative path jumps to that level,
// ".." climbs to the parent, and any other name picks a child through NamedChild. A failed step
// makes the whole result null. For example, "../ball" from a sprite goes to its parent and then to
// that parent's child "ball".
Timeline* SPlayer::ResolveTarget(Timeline* from, const std::string& path) const
{
    if (!from) return nullptr;
    Instance* cur = nullptr;
    size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        // The root of the current level.
        Timeline* level = FindLevel(from->Level());
        // If no level has that number, the caller's own root timeline is used instead.
        cur = (level ? level : from->RootTimeline())->GetInstance();
        i = 1;
    } else {
        cur = from->GetInstance();
    }
    bool first = true;
    while (i < path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        // Each component is cut to 127 characters, so a longer name only matches a child whose
        // name equals its first 127 characters.
        std::string comp = path.substr(i, std::min<size_t>(slash - i, 127));
        i = slash + 1;
        // Empty components from doubled or trailing slashes, as in "a//b" or "a/", are skipped.
        if (comp.empty()) continue;
        // Only the first component of a relative path can name a level. In "/_level1", the
        // component is looked up as a child name.
        if (first && path[0] != '/' && (StartsWithNoCase(comp, "_level") || StartsWithNoCase(comp, "_flash"))) {
            int n = ParseLevelNumber(comp);
            Timeline* t = n >= 0 ? FindLevel(n) : nullptr;
            if (!t) return nullptr;
            cur = t->GetInstance();
        } else if (comp == "..") {
            // ".." fails at a level root, whose parent is the stage root.
            if (!cur || !cur->parent || cur->parent == &display_.Root()) return nullptr;
            cur = cur->parent;
        } else {
            cur = NamedChild(cur, comp);
        }
        first = false;
        if (!cur) return nullptr;
    }
    // The loop returns on any null step, so cur can only be null here when the starting instance
    // was missing. In that case only the empty path (the caller itself) and "/" (its root
    // timeline) still resolve.
    if (!cur) return path.empty() || path == "/" ? (path.empty() ? from : from->RootTimeline()) : nullptr;
    return TimelineOf(cur);
}

// Collects the instance and its ancestors below the stage root, then writes their names outermost
// first. Levels other than 0 get a "_levelN" prefix. For example, sprite "b" inside "a" on level 2
// gives "_level2/a/b". An unnamed instance shows as "?".
std::string SPlayer::TargetPath(Timeline* t) const
{
    if (!t) return "";
    std::string path;
    Instance* inst = t->GetInstance();
    const Instance* stage = &display_.Root();
    std::vector<const Instance*> chain;
    for (const Instance* p = inst; p && p->parent && p->parent != stage && chain.size() < 256; p = p->parent)
        chain.push_back(p);
    if (t->Level() != 0) path = "_level" + std::to_string(t->Level());
    for (size_t k = chain.size(); k-- > 0;) path += "/" + (chain[k]->name.empty() ? std::string("?") : chain[k]->name);
    // A level root has no chain, so it becomes "/" on level 0, or "_levelN/" otherwise.
    if (chain.empty()) path += "/";
    return path;
}

namespace {

// Splits "target:name" (the last ':'); without one the target is empty.
void SplitVariablePath(const std::string& path, std::string* target, std::string* name, bool* hasTarget)
{
    // The last colon splits the path: "a:b:c" gives target "a:b" and name "c".
    size_t colon = path.rfind(':');
    *hasTarget = colon != std::string::npos;
    if (*hasTarget) {
        *target = path.substr(0, colon);
        *name = path.substr(colon + 1);
    } else {
        target->clear();
        *name = path;
    }
}

}  // namespace

// Returns false, leaving *value untouched, when the target does not resolve or the variable or
// field is missing.
bool SPlayer::GetVariable(Timeline* from, const std::string& path, std::string* value) const
{
    std::string target, name;
    bool hasTarget;
    SplitVariablePath(path, &target, &name, &hasTarget);
    Timeline* t = hasTarget ? ResolveTarget(from, target) : from;
    if (!t) return false;
    // A name holding "." is a text-field property: "v.scroll" and
    // "v.maxscroll" of the field bound to v; others read as missing.
    if (size_t dot = name.find('.'); dot != std::string::npos) {
        const std::string suffix = name.substr(dot);
        const int code = EqualNoCase(suffix, ".scroll") ? 0 : EqualNoCase(suffix, ".maxscroll") ? 2 : -1;
        if (code < 0) return false;
        const Instance* f = FieldBoundTo(t, name.substr(0, dot));
        if (!f) return false;
        *value = std::to_string((code == 0 ? f->editText->scroll : f->editText->maxScroll) + 1);
        return true;
    }
    const std::string* v = t->Variables().Find(name);
    if (!v) return false;
    *value = *v;
    return true;
}

// Writes nothing when the target does not resolve or the name is empty. Among dotted names only
// ".scroll" is written, and only when the value parses as a number. Any other dotted name is
// dropped without creating a variable.
void SPlayer::SetVariable(Timeline* from, const std::string& path, const std::string& value)
{
    std::string target, name;
    bool hasTarget;
    SplitVariablePath(path, &target, &name, &hasTarget);
    Timeline* t = hasTarget ? ResolveTarget(from, target) : from;
    if (!t || name.empty()) return;
    if (size_t dot = name.find('.'); dot != std::string::npos) {
        double v;
        if (EqualNoCase(name.substr(dot), ".scroll") && TextToNumber(value.c_str(), &v))
            ScrollProperty(t, name.substr(0, dot), 1, SaturateDouble(v));
        return;
    }
    t->Variables().Set(name, value);
}

// Positions and sizes come out in pixels from twips (×0.05, at 20 twips a pixel). Scales are the
// length of a 16.16 matrix column as a percent: a = 0x8000 and b = 0 give hypot 32768 / 65536 ×
// 100 = 50.
std::string SPlayer::GetProperty(Timeline* t, int index)
{
    Instance* inst = t ? t->GetInstance() : nullptr;
    if (!inst) return "";
    const MovieMatrix& m = inst->matrix;
    switch (index) {
    case 0: return NumberToText(m.tx * 0.05);
    case 1: return NumberToText(m.ty * 0.05);
    case 2: return NumberToText(std::hypot(double(m.a), double(m.b)) / 65536.0 * 100);
    case 3: return NumberToText(std::hypot(double(m.c), double(m.d)) / 65536.0 * 100);
    // Frames read 1-based, so the first frame gives 1.
    case 4: return NumberToText(t->CurrentFrame() + 1);
    case 5: return NumberToText(t->FrameCount());
    // An 8.8 multiplier of 256 reads 100, and 128 reads 50.
    case 6: return NumberToText(inst->cxform.aMul * 100 / 256.0);
    case 7: return inst->visible ? "1" : "0";
    case 8:
    case 9: {
        // The subtree's bounds are taken under its own matrix, so width and height are measured in
        // the parent's space.
        MovieRect b = display_.SubtreeBounds(inst, m);
        if (RectIsEmpty(b)) return "0";
        return NumberToText((index == 8 ? double(b.xmax) - b.xmin : double(b.ymax) - b.ymin) * 0.05);
    }
    case 10: {
        // The angle comes from the first column: a = 0 and b = 65536 give 90 degrees.
        double deg = std::atan2(double(m.b), double(m.a)) * 180 / kPi;
        return NumberToText(deg);
    }
    case 11: return TargetPath(t);
    case 12:
        // A root reports the frames loaded so far, capped at its frame count; a sprite always
        // reports its full frame count.
        if (t->IsRoot()) return NumberToText(std::min(t->FramesLoaded(), t->FrameCount()));
        return NumberToText(t->FrameCount());
    case 13: return inst->name;
    case 14: return DropTarget(t);
    case 15: return t->RootTimeline()->url;
    case 16: return bestQuality ? "2" : highQuality ? "1" : "0";
    case 17: return focusRect ? "1" : "0";
    case 18: return NumberToText(soundBufferTime);
    default: return "0";
    }
}

// A name is stored as given. Every other property needs text that parses as a number. Matrix
// changes go into the copy m and are committed at the end, together with scriptLocked and
// MarkChanged. Cases that return early leave the matrix untouched: quality, focus rectangle, sound
// buffer, an unchanged scale or rotation, or an unknown index.
void SPlayer::SetProperty(Timeline* t, int index, const std::string& text)
{
    Instance* inst = t ? t->GetInstance() : nullptr;
    if (!inst) return;
    if (index == 13) {
        inst->name = text;
        return;
    }
    double v;
    if (!TextToNumber(text.c_str(), &v)) return;
    MovieMatrix m = inst->matrix;
    switch (index) {
    // Pixels to twips: 10.5 gives 210.
    case 0: m.tx = ToInt(v * 20); break;
    case 1: m.ty = ToInt(v * 20); break;
    case 2:
    case 3: {
        Fixed& p = index == 2 ? m.a : m.c;
        Fixed& q = index == 2 ? m.b : m.d;
        // A percent to a 16.16 length: 50 gives 32768.
        const double scale = double(ToInt(v * 0.01 * 65536));
        const double len = std::hypot(double(p), double(q));
        // A change of at most 16 (1/4096 of full scale) returns before the lock and redraw, so
        // writing back the value just read changes nothing.
        if (std::fabs(scale - len) <= 16) return;
        // A zero-length column has no direction, so the new scale goes on the axis itself: a for
        // x, d for y.
        if (len == 0) {
            if (index == 2) p = ToInt(scale);
            else q = ToInt(scale);
        } else {
            // Otherwise both entries are scaled and the direction kept: a = 65536, b = 0 set to
            // 200 gives a = 131072, b = 0.
            p = ToInt(p * scale / len);
            q = ToInt(q * scale / len);
        }
        break;
    }
    case 6:
        // A percent to an 8.8 multiplier: 50 gives 128, clamped to the int16 range.
        inst->cxform.aMul = int16_t(std::clamp(ToInt(v * 2.56), -32768, 32767));
        ColorTransformUpdateFlags(inst->cxform);
        break;
    case 7: inst->visible = v != 0; break;
    case 10: {
        // Keeps the current x and y column lengths and rebuilds both columns for the absolute
        // angle, so any skew is lost.
        const double xs = std::hypot(double(m.a), double(m.b)), ys = std::hypot(double(m.c), double(m.d));
        const double r = v * kPi / 180;
        MovieMatrix n = m;
        n.a = ToInt(xs * std::cos(r));
        n.b = ToInt(xs * std::sin(r));
        n.c = ToInt(-ys * std::sin(r));
        n.d = ToInt(ys * std::cos(r));
        if (n == m) return;
        m = n;
        break;
    }
    case 16:
        // The value 0 gives low quality, any non-zero value high, and above 1.5 best. A script
        // setting turns automatic quality off, and SetCamera(2) invalidates the stage without
        // drawing at once.
        highQuality = v != 0;
        bestQuality = v > 1.5;
        autoQuality = false;
        SetCamera(2);
        return;
    case 17:
        // The frame already shown goes (or comes back) at once.
        focusRect = v != 0;
        ShowFocus(display_.focusButton);
        return;
    case 18: soundBufferTime = ToInt(v); return;
    default: return;
    }
    inst->matrix = m;
    inst->scriptLocked = true;
    display_.MarkChanged(inst);
}

void SPlayer::CloneSprite(Timeline* from, const std::string& source, const std::string& name, int depth)
{
    // A new clone's depth is the script depth plus 0x4000, so script depth 5 becomes 0x4005.
    // Clamping keeps it within 16 bits, so any depth from 0xBFFF up lands on 0xFFFF. Negative
    // depths are refused.
    if (depth < 0) return;
    Timeline* t = ResolveTarget(from, source);
    // Level roots cannot be cloned, except those that hold a loaded movie.
    if (!t || (t->IsRoot() && !t->IsLoadedMovie())) return;
    Instance* inst = t->GetInstance();
    if (!inst || !inst->parent) return;
    // A new clone replaces whatever holds that depth.
    // Widened first: a script may give any depth up to INT_MAX.
    const uint16_t d = uint16_t(std::clamp<int64_t>(int64_t{depth} + 0x4000, 0, 0xFFFF));
    if (Instance* old = display_.FindDepth(inst->parent, d); old && old != inst) display_.RemoveObject(inst->parent, d);
    // If the depth is still taken after the removal, only the source itself can hold it, and then
    // no clone is made.
    if (display_.FindDepth(inst->parent, d)) return;
    Instance* clone = display_.CloneSprite(inst, d, name.c_str());
    // A clip that holds a loaded movie: the clone is placed with a context
    // of its own over a copy of that movie's bytes, playing from its first
    // frame (only once the movie is completely loaded; before that the
    // clone stays empty).
    Timeline* loaded = inst->sprite.get();
    if (!clone || !loaded || !loaded->IsRoot() || !loaded->IsLoadedMovie()) return;
    Timeline* copy = nullptr;
    // LoadIntoSprite hands back the clone's new timeline through copy. All the bytes received are
    // then appended in one piece.
    LoadIntoSprite(clone, &copy);
    if (!copy || !loaded->Movie().Complete()) return;
    const MovieBuffer& bytes = loaded->Movie();
    copy->Append(bytes.Data(), bytes.Received());
    copy->url = loaded->url;
}

void SPlayer::RemoveSprite(Timeline* from, const std::string& path)
{
    Timeline* t = ResolveTarget(from, path);
    if (!t || (t->IsRoot() && !t->IsLoadedMovie())) return;
    Instance* inst = t->GetInstance();
    // Only instances above depth 0x3FFF can be removed, which is the range CloneSprite places
    // clones in.
    if (!inst || !inst->parent || inst->depth <= 0x3FFF) return;
    if (dragged == t) dragged = nullptr;
    display_.RemoveObject(inst->parent, inst->depth);
}

// Splits "target:frame" at the last colon. A whole number from 1 to 65536 becomes a zero-based
// frame, so "3" gives 2 and "0" gives null. Any other text, "2.5" included, is looked up as a
// label.
Timeline* SPlayer::ResolveFrame(Timeline* from, const std::string& expr, int* frame) const
{
    Timeline* t = from;
    std::string f = expr;
    if (size_t colon = expr.rfind(':'); colon != std::string::npos) {
        t = ResolveTarget(from, expr.substr(0, colon));
        f = expr.substr(colon + 1);
    }
    if (!t) return nullptr;
    double n;
    if (TextToNumber(f.c_str(), &n) && n == std::floor(n)) {
        if (n < 1 || n > 65536) return nullptr;
        *frame = int(n) - 1;
        return t;
    }
    int label = t->FindLabel(f.c_str());
    if (label < 0) return nullptr;
    *frame = label;
    return t;
}

}  // namespace movie
