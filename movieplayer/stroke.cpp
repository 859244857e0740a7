/*
 * Turns stroked curves into filled outlines: every piece becomes a closed loop passed to
 * AddFillEdge under the winding rule, with every loop oriented to positive area so overlaps add
 * rather than cancel. Begin sets the width and fill. AddSegment caps each segment's ends with a
 * vertex shape (a disc when thick, a small square when thin) and covers its body with a quad or
 * curved band for thick strokes, or an offset band for thin ones. AddPoint records a lone point
 * that End draws only if no segment followed. Widths above 3 are thick.
 */
#include "movieplayer/stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace movie {

namespace {

// The difference is taken in 64 bits, so coordinates far apart can't overflow.
int64_t AbsDiff(int32_t a, int32_t b) { return std::llabs(int64_t{a} - b); }

// Unit normal (to the left of travel in a y-down frame) scaled to len.
MoviePoint Normal(MoviePoint dir, int32_t len)
{
    // Rounded, not truncated: without anti-aliasing one unit is a whole
    // pixel, and PointSetLength's truncation made a 4-unit stroke 2 wide.
    const double l = std::hypot(double(dir.x), double(dir.y));
    // A zero direction has no normal.
    if (l == 0) return {0, 0};
    // Examples: dir (10,0) with len 2 gives (0,-2); dir (3,4) with len 5 gives (4,-3).
    return {SaturateDouble(std::nearbyint(dir.y * double(len) / l)),
            SaturateDouble(std::nearbyint(-dir.x * double(len) / l))};
}

// Sign of the area enclosed by a loop of curves (shoelace); a quadratic
// piece adds its chord term plus 2/3 of its control triangle.
int64_t LoopOrientation(const std::vector<Curve>& loop)
{
    // 128 bits because the products of two 32-bit coordinates, summed over a loop, can exceed 64
    // bits.
    __int128 a = 0;
    for (const Curve& c : loop) {
        a += static_cast<__int128>(c.start.x) * c.end.y - static_cast<__int128>(c.end.x) * c.start.y;
        if (!c.isLine) {
            const __int128 tri = (__int128{c.control.x} - c.start.x) * (__int128{c.end.y} - c.start.y) -
                                 (__int128{c.end.x} - c.start.x) * (__int128{c.control.y} - c.start.y);
            // The area between a quadratic and its chord is 2/3 of its control triangle.
            a += tri * 2 / 3;
        }
    }
    return a > 0 ? 1 : a < 0 ? -1 : 0;
}

}  // namespace

void AppendArc(std::vector<Curve>& out, MoviePoint centre, int32_t r, Fixed a0, Fixed sweep)
{
    // Pieces of at most 45 degrees, with sweep in 16.16 degrees: 360 degrees gives (360+44)/45 = 8
    // pieces, 100 gives 3, and a zero sweep still gives one.
    const int64_t deg = std::llabs(int64_t{sweep}) >> 16;
    const int n = static_cast<int>(std::max<int64_t>(1, (deg + 44) / 45));
    const Fixed step = sweep / n;
    // Control points lie on the circumscribed polygon: radius r / cos(step/2).
    const Fixed cosHalf = FixedCos(step / 2);
    // A non-positive cosine would make the division meaningless, so r is used.
    const int32_t rc = cosHalf > 0 ? FixedDiv(r, cosHalf) : r;
    MoviePoint prev = PointFromPolar(r, a0, &centre);
    for (int i = 0; i < n; ++i) {
        const Fixed mid = a0 + step * i + step / 2;
        const MoviePoint ctrl = PointFromPolar(rc, mid, &centre);
        const MoviePoint end = PointFromPolar(r, a0 + step * (i + 1), &centre);
        // Each piece starts at the previous end, so the pieces join exactly.
        out.push_back(MakeCurve(prev, ctrl, end));
        prev = end;
    }
}

void StrokeBuilder::Begin(int32_t width, FillRecord* fill)
{
    // The minimum width is 4 with anti-aliasing and 1 without.
    width_ = std::max(width, antiAliased_ ? 4 : 1);
    thick_ = width_ > 3;
    fill_ = fill;
    started_ = false;
    pendingPoint_ = false;
    // The marker lets End tell that no point was recorded.
    lastEnd_ = {kEmptyMarker, kEmptyMarker};
}

void StrokeBuilder::EmitLoop(std::vector<Curve>& loop)
{
    if (loop.empty()) return;
    // Orient every loop the same way (positive area in a y-down frame).
    if (LoopOrientation(loop) < 0) {
        std::reverse(loop.begin(), loop.end());
        for (Curve& c : loop) c = Reverse(c);
    }
    // Same orientation plus winding means overlapping caps and bodies stay filled.
    for (const Curve& c : loop) AddFillEdge(c, fill_, nullptr, kRuleWinding, sink_);
    loop.clear();
}

void StrokeBuilder::AddVertex(MoviePoint p)
{
    std::vector<Curve> loop;
    if (thick_) {
        const int32_t r = width_ / 2;
        // A full circle of half the width serves as a round cap or join.
        AppendArc(loop, p, r, 0, 360 << 16);
    } else {
        // Square extents: width 1 spans [0,1], width 2 spans [-1,1], width 3 spans [-2,1] on both
        // axes, matching BandShift.
        const int32_t s0 = width_ == 1 ? 0 : width_ == 2 ? -1 : -2;
        const int32_t s1 = width_ == 1 ? 1 : 1;
        const MoviePoint a = PointAdd(p, {s0, s0}), b = PointAdd(p, {s1, s0});
        const MoviePoint c = PointAdd(p, {s1, s1}), d = PointAdd(p, {s0, s1});
        loop = {MakeLine(a, b), MakeLine(b, c), MakeLine(c, d), MakeLine(d, a)};
    }
    EmitLoop(loop);
}

void StrokeBuilder::AddPoint(MoviePoint p)
{
    // Only recorded here; End draws it if no segment comes after.
    lastEnd_ = p;
    pendingPoint_ = true;
}

void StrokeBuilder::AddSegment(const Curve& in)
{
    // A zero-length segment adds nothing, not even vertices.
    if (in.start == in.control && in.control == in.end) return;
    Curve c = in;
    if (thick_ && antiAliased_ && c.isLine && (c.start.x == c.end.x || c.start.y == c.end.y)) {
        // Snap long axis-aligned lines so that their edges fall on pixel
        // centres (widths 4, 12: one or three pixels) or borders (width 8).
        const bool vertical = c.start.x == c.end.x;
        const int64_t len = vertical ? AbsDiff(c.end.y, c.start.y) : AbsDiff(c.end.x, c.start.x);
        if (len > 12 && (width_ == 4 || width_ == 8 || width_ == 12)) {
            auto snap = [this](int32_t v) {
                // With width 4 or 12, v=13 gives (13&~3)|2 = 14; with width 8, v=13 gives (15)&~3
                // = 12.
                return SaturateToInt32(width_ == 8 ? (int64_t{v} + 2) & ~int64_t{3} : (int64_t{v} & ~int64_t{3}) | 2);
            };
            if (vertical) c.start.x = c.end.x = snap(c.start.x);
            else c.start.y = c.end.y = snap(c.start.y);
            // The control is reset so the snapped line stays straight.
            c.control = PointMid(c.start, c.end);
        }
    }
    // A start vertex is added only when the path breaks, since the previous segment already capped
    // its end.
    if (!started_ || lastEnd_ != c.start) AddVertex(c.start);
    if (!started_) first_ = c.start;
    started_ = true;
    // A real segment cancels any pending lone point.
    pendingPoint_ = false;
    if (thick_) AddThickPiece(c, 0);
    else AddThinPiece(c, 0);
    AddVertex(c.end);
    lastEnd_ = c.end;
}

void StrokeBuilder::AddThickPiece(const Curve& c, int depth)
{
    // A curve is split in halves, at most 5 levels deep, while its control's measure off the chord
    // midpoint exceeds 6 and the chord's measure is below twice that.
    if (!c.isLine && depth < 5) {
        const int32_t bend = PointHalfChebyshev(c.control, PointMid(c.start, c.end));
        if (bend > 6 && PointHalfChebyshev(c.start, c.end) < 2 * bend) {
            Curve a, b;
            SplitHalf(c, a, b);
            AddThickPiece(a, depth + 1);
            AddThickPiece(b, depth + 1);
            return;
        }
    }
    const int32_t half = width_ / 2;
    const MoviePoint chord = PointSub(c.end, c.start);
    MoviePoint d0 = PointSub(c.control, c.start), d1 = PointSub(c.end, c.control);
    // A leg that collapses onto an end, or any line, takes the chord direction instead.
    if (d0 == MoviePoint{} || c.isLine) d0 = chord;
    if (d1 == MoviePoint{} || c.isLine) d1 = chord;
    // With no direction at either end, nothing is drawn.
    if (d0 == MoviePoint{} || d1 == MoviePoint{}) return;
    const MoviePoint n0 = Normal(d0, half), n1 = Normal(d1, half);
    // Left and right sides lie half the width off the piece along the end normals.
    const MoviePoint ls = PointAdd(c.start, n0), le = PointAdd(c.end, n1);
    const MoviePoint rs = PointSub(c.start, n0), re = PointSub(c.end, n1);
    std::vector<Curve> loop;
    if (c.isLine) {
        loop = {MakeLine(rs, re), MakeLine(re, le), MakeLine(le, ls), MakeLine(ls, rs)};
    } else {
        // Each side's control point: the piece's shorter control leg scaled by
        // side chord / piece chord, hung from the matching end of the side.
        const Fixed chordLen = PointLength(chord);
        const bool startLegShorter = PointLength(d0) <= PointLength(d1);
        auto side = [&](MoviePoint s, MoviePoint e) {
            const Fixed ratio = chordLen ? FixedDiv(PointDistance(s, e), chordLen) : kFixedOne;
            const MoviePoint ctrl = startLegShorter ? PointAdd(s, PointScale(PointSub(c.control, c.start), ratio))
                                                    : PointAdd(e, PointScale(PointSub(c.control, c.end), ratio));
            return MakeCurve(s, ctrl, e);
        };
        // Runs the right side forward, crosses at the end, runs the left side backward and crosses
        // back at the start.
        loop = {side(rs, re), MakeLine(re, le), Reverse(side(ls, le)), MakeLine(ls, rs)};
    }
    EmitLoop(loop);
}

// alongY is true when the x extent is at least the y extent, so a mostly horizontal piece is
// widened in y with the same offsets as AddVertex's squares.
void StrokeBuilder::BandShift(const Curve& c, int32_t& s0, int32_t& s1, bool& alongY) const
{
    // A band one to three units wide, shifted along the minor axis.
    s0 = width_ == 1 ? 0 : width_ == 2 ? -1 : -2;
    s1 = 1;
    alongY = AbsDiff(c.end.x, c.start.x) >= AbsDiff(c.end.y, c.start.y);
}

void StrokeBuilder::AddThinPiece(const Curve& c, int depth)
{
    // A curve flatter than 2 is drawn whole; otherwise it is split, at most 8 levels deep, until
    // each piece keeps one dominant axis and is monotonic in x and y.
    if (!c.isLine && depth < 8 && Flatness(c) > 2) {
        const MoviePoint l0 = PointSub(c.control, c.start), l1 = PointSub(c.end, c.control);
        const bool dom0 = std::llabs(int64_t{l0.x}) >= std::llabs(int64_t{l0.y}),
                   dom1 = std::llabs(int64_t{l1.x}) >= std::llabs(int64_t{l1.y});
        const bool monoX = (l0.x >= 0) == (l1.x >= 0) || l0.x == 0 || l1.x == 0;
        const bool monoY = (l0.y >= 0) == (l1.y >= 0) || l0.y == 0 || l1.y == 0;
        if (dom0 != dom1 || !monoX || !monoY) {
            Curve a, b;
            SplitHalf(c, a, b);
            AddThinPiece(a, depth + 1);
            // A square at the split point covers the gap where bands of different orientation
            // meet.
            AddVertex(a.end);
            AddThinPiece(b, depth + 1);
            return;
        }
    }
    int32_t s0, s1;
    bool alongY;
    BandShift(c, s0, s1, alongY);
    const MoviePoint o0 = alongY ? MoviePoint{0, s0} : MoviePoint{s0, 0};
    const MoviePoint o1 = alongY ? MoviePoint{0, s1} : MoviePoint{s1, 0};
    Curve a = c, b = c;
    a.start = PointAdd(a.start, o0);
    a.control = PointAdd(a.control, o0);
    a.end = PointAdd(a.end, o0);
    b.start = PointAdd(b.start, o1);
    b.control = PointAdd(b.control, o1);
    b.end = PointAdd(b.end, o1);
    // Runs a forward, joins the ends, runs b backward and joins the starts.
    std::vector<Curve> loop = {a, MakeLine(a.end, b.end), Reverse(b), MakeLine(b.start, a.start)};
    EmitLoop(loop);
}

void StrokeBuilder::End()
{
    // Only a point with no segment since Begin is drawn here.
    if (!started_ && pendingPoint_ && lastEnd_.x != kEmptyMarker) {
        // A lone point: a disc of the stroke's width, or a square when thin.
        AddVertex(lastEnd_);
    }
    started_ = false;
    pendingPoint_ = false;
}

}  // namespace movie
