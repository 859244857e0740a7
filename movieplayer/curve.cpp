/*
 * Works on quadratic curves given by a start, control and end point, where a straight piece is a
 * curve flagged isLine, and parameters are Fixed values with 0x10000 as one. Splitting,
 * evaluation, bounds, chord-based length and a nearest-point search serve geometry queries and hit
 * tests. AddFillEdge cuts a curve into downward, y-monotone pieces of bounded height and pushes
 * them as EdgeRecords onto an EdgeSink's list, taking them from the sink's pool. Pieces it cannot
 * place are counted in the sink's dropped field; FreeEdgeList gives the whole list back to the
 * pool.
 */
#include "movieplayer/curve.h"

#include <algorithm>
#include <cstdlib>

namespace movie {

namespace {

// Saturates rather than wraps, so an edge coordinate of 40000 is stored as 32767.
int16_t To16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// The control of a line is its midpoint, so the curve formulas used for splitting and evaluation
// stay on the line.
Curve MakeLine(MoviePoint p, MoviePoint q) { return {p, PointMid(p, q), q, true}; }
Curve MakeCurve(MoviePoint p, MoviePoint c, MoviePoint q) { return {p, c, q, false}; }

// Estimates the distance from the chord's midpoint to the control as max + min/2 of the axis gaps;
// for gaps 4 and 2 that gives 6 - 1 = 5.
int32_t Flatness(const Curve& c)
{
    if (c.isLine) return 0;
    const MoviePoint m = PointMid(c.start, c.end);
    const int64_t dx = std::llabs(int64_t{m.x} - c.control.x), dy = std::llabs(int64_t{m.y} - c.control.y);
    return SaturateToInt32(dx + dy - std::min(dx, dy) / 2);
}

// Splits at t = 1/2 by taking midpoints of midpoints. Every point is read into locals before
// either output is written, so c may be the same object as first or second.
void SplitHalf(const Curve& c, Curve& first, Curve& second)
{
    const MoviePoint m0 = PointMid(c.start, c.control), m1 = PointMid(c.control, c.end), mid = PointMid(m0, m1);
    const bool line = c.isLine;
    const MoviePoint s = c.start, e = c.end;
    first = {s, m0, mid, line};
    second = {mid, m1, e, line};
}

void SplitAt(const Curve& c, Fixed t, Curve& first, Curve& second)
{
    // PointInterpolate(p, q, t) runs from q (t = 0) to p (t = 1).
    const MoviePoint m0 = PointInterpolate(c.control, c.start, t);
    // m0 and m1 are the points t of the way along each control leg, and mid, t of the way between
    // them, lies on the curve.
    const MoviePoint m1 = PointInterpolate(c.end, c.control, t);
    const MoviePoint mid = PointInterpolate(m1, m0, t);
    const bool line = c.isLine;
    const MoviePoint s = c.start, e = c.end;
    first = {s, m0, mid, line};
    second = {mid, m1, e, line};
}

MoviePoint PointAt(const Curve& c, Fixed t)
{
    // At one half the exact (start + 2*control + end) / 4 is used instead of two rounded FixedMul
    // steps.
    if (t == 0x8000) {
        return {SaturateToInt32((int64_t{c.start.x} + 2 * int64_t{c.control.x} + c.end.x) / 4),
                SaturateToInt32((int64_t{c.start.y} + 2 * int64_t{c.control.y} + c.end.y) / 4)};
    }
    // Evaluates B(t) = p0 + t^2 (p0 + p1 - 2pc) - 2t (p0 - pc), the expanded quadratic Bezier
    // form, with each term saturated.
    const Fixed t2 = FixedMul(t, t);
    auto axis = [&](int32_t p0, int32_t pc, int32_t p1) {
        const int32_t a = SaturateToInt32(int64_t{p0} + p1 - 2 * int64_t{pc});
        const int32_t b = SaturateToInt32(int64_t{p0} - pc);
        return SaturateToInt32(int64_t{p0} + FixedMul(t2, a) - 2 * int64_t{FixedMul(t, b)});
    };
    return {axis(c.start.x, c.control.x, c.end.x), axis(c.start.y, c.control.y, c.end.y)};
}

// Returns the extreme of the quadratic a, b, c on one axis, found where the derivative vanishes at
// t = (a - b) / (a + c - 2b), giving a - (a - b)^2 / den. When t falls outside (0, 1] the curve is
// monotone and a is returned, which the endpoints already bound. For a = 0, b = 10, c = 0: ab =
// -10, den = -20, t = 1/2, result 5.
int32_t AxisExtreme(int32_t a, int32_t b, int32_t c)
{
    const int64_t ab = int64_t{a} - b, den = int64_t{a} + c - 2 * int64_t{b};
    if (den == 0 || ab == 0) return a;
    if ((ab > 0) != (den > 0) || std::llabs(den) < std::llabs(ab)) return a;
    return SaturateToInt32(a - ab * ab / den);
}

MovieRect Bounds(const Curve& c)
{
    // Tight bounds: each added point carries start's value on the other axis, so it can only widen
    // the axis whose extreme it holds.
    MovieRect r = RectFromPoints(c.start, c.end);
    if (!c.isLine) {
        RectAddPoint(r, {AxisExtreme(c.start.x, c.control.x, c.end.x), c.start.y});
        RectAddPoint(r, {c.start.x, AxisExtreme(c.start.y, c.control.y, c.end.y)});
    }
    return r;
}

MovieRect ControlBounds(const Curve& c)
{
    // A quadratic lies inside the triangle of its three points, so this box holds the curve and is
    // cheaper than Bounds.
    MovieRect r = RectFromPoints(c.start, c.end);
    if (!c.isLine) RectAddPoint(r, c.control);
    return r;
}

Curve Map(const Curve& c, const MovieMatrix& m)
{
    return {MatrixMapPointRound(m, c.start), MatrixMapPointRound(m, c.control), MatrixMapPointRound(m, c.end), c.isLine};
}

Curve Reverse(const Curve& c) { return {c.end, c.control, c.start, c.isLine}; }

// A line is measured exactly; a curve is the sum of 16 chords at t = i/16 (i << 12), the last
// ending on end itself.
Fixed Length(const Curve& c)
{
    if (c.isLine) return PointDistance(c.start, c.end);
    int64_t sum = 0;
    MoviePoint prev = c.start;
    for (int i = 1; i <= 16; ++i) {
        const MoviePoint p = i == 16 ? c.end : PointAt(c, i << 12);
        sum += PointDistance(prev, p);
        prev = p;
    }
    return SaturateToInt32(sum);
}

// Walks the same 16 chords as Length and interpolates linearly inside the chord that reaches len:
// with i = 3, run = 100, step = 40 and len = 120, t = 8192 + 2048 = 10240. Zero-length chords are
// skipped; len beyond the total gives 0x10000.
Fixed ParamAtLength(const Curve& c, Fixed len)
{
    if (len <= 0) return 0;
    int64_t run = 0;
    MoviePoint prev = c.start;
    for (int i = 1; i <= 16; ++i) {
        const MoviePoint p = i == 16 ? c.end : PointAt(c, i << 12);
        const Fixed step = PointDistance(prev, p);
        if (run + step >= len && step > 0) {
            const int64_t t = (int64_t{i - 1} << 12) + ((len - run) << 12) / step;
            return static_cast<Fixed>(std::clamp<int64_t>(t, 0, 0x10000));
        }
        run += step;
        prev = p;
    }
    return 0x10000;
}

Fixed Tangent(const Curve& c, Fixed t)
{
    // At an end whose control lies within 9 of it, the far endpoint gives the direction instead.
    // The later point is passed first at both ends, so both angles follow the direction of travel.
    if (t <= 0) {
        const MoviePoint& toward = PointHalfChebyshev(c.control, c.start) <= 9 ? c.end : c.control;
        return PointAngle(toward, &c.start);
    }
    if (t >= 0x10000) {
        const MoviePoint& from = PointHalfChebyshev(c.control, c.end) <= 9 ? c.start : c.control;
        return PointAngle(c.end, &from);
    }
    // Inside the curve, the tangent is the start tangent of the piece cut off at t.
    Curve a, b;
    SplitAt(c, t, a, b);
    return Tangent(b, 0);
}

namespace {

// Branch and bound: a piece whose control box lies farther than the best distance so far cannot
// improve it. A flat or deep piece is treated as its chord, and the chord position maps linearly
// into [t0, t1]; otherwise the nearer half is searched first so that bestDist shrinks early and
// prunes more.
void NearestSearch(const Curve& c, Fixed t0, Fixed t1, MoviePoint p, int depth, Fixed& bestDist, Fixed& bestT)
{
    if (RectDistanceToPoint(ControlBounds(c), p) > bestDist) return;
    if (Flatness(c) < 5 || depth >= 20) {
        MoviePoint n;
        const Fixed d = NearestPointOnSegment(c.start, c.end, p, &n);
        if (d < bestDist) {
            bestDist = d;
            const Fixed chord = PointDistance(c.start, c.end);
            const Fixed along = chord ? FixedDiv(PointDistance(c.start, n), chord) : 0;
            // For t0 = 0x8000, t1 = 0x10000 and a quarter of the chord, bestT = 0x8000 + 0x2000 =
            // 0xA000.
            bestT = t0 + FixedMul(t1 - t0, std::clamp(along, 0, 0x10000));
        }
        return;
    }
    Curve a, b;
    SplitHalf(c, a, b);
    const Fixed tm = t0 + (t1 - t0) / 2;
    const bool firstNearer = RectDistanceToPoint(ControlBounds(a), p) <= RectDistanceToPoint(ControlBounds(b), p);
    if (firstNearer) {
        NearestSearch(a, t0, tm, p, depth + 1, bestDist, bestT);
        NearestSearch(b, tm, t1, p, depth + 1, bestDist, bestT);
    } else {
        NearestSearch(b, tm, t1, p, depth + 1, bestDist, bestT);
        NearestSearch(a, t0, tm, p, depth + 1, bestDist, bestT);
    }
}

}  // namespace

Fixed Nearest(const Curve& c, MoviePoint p, int32_t tolerance)
{
    Fixed bestDist = INT32_MAX, bestT = 0;
    NearestSearch(c, 0, 0x10000, p, 0, bestDist, bestT);
    // -0x10000 signals that no point of the curve came within tolerance.
    return bestDist > tolerance ? -0x10000 : bestT;
}

// Cuts at two parameters given in either order: a runs [0, lo], b runs [lo, hi] and d runs [hi,
// 1].
void SplitBetween(const Curve& c, Fixed t1, Fixed t2, Curve& a, Curve& b, Curve& d)
{
    const Fixed lo = std::min(t1, t2), hi = std::max(t1, t2);
    Curve rest;
    SplitAt(c, lo, a, rest);
    // Re-parameterise the upper cut on what is left after the first.
    const Fixed t = lo >= 0x10000 ? 0 : FixedDiv(hi - lo, 0x10000 - lo);
    SplitAt(rest, t, b, d);
}

// Counts crossings of a ray from p toward +x. Curves whose control box contains p are halved until
// the box is small or depth reaches 12. Each span of y is half-open [lo, hi), so a vertex shared
// by two pieces counts once and horizontal pieces count nothing.
int Crossings(const Curve& c, MoviePoint p, int depth)
{
    const MovieRect cb = ControlBounds(c);
    if (RectContainsPoint(cb, p) && RectDiagonal(cb) > 4 && depth < 12 && !c.isLine) {
        Curve a, b;
        SplitHalf(c, a, b);
        return Crossings(a, p, depth + 1) + Crossings(b, p, depth + 1);
    }
    if (c.isLine && RectContainsPoint(cb, p) && c.start.y != c.end.y) {
        // A straight piece is decided exactly: where does it cross the ray's line?
        const int32_t lo = std::min(c.start.y, c.end.y), hi = std::max(c.start.y, c.end.y);
        if (p.y < lo || p.y >= hi) return 0;
        // The ray's y is put into the line equation: from (0,0) to (10,10) at p = (3,5), x = 5 >=
        // 3 counts one crossing.
        const int64_t x = c.start.x + (int64_t{c.end.x} - c.start.x) * (p.y - c.start.y) / (int64_t{c.end.y} - c.start.y);
        return x >= p.x ? 1 : 0;
    }
    const int32_t lo = std::min(c.start.y, c.end.y), hi = std::max(c.start.y, c.end.y);
    return p.y >= lo && p.y < hi && cb.xmax >= p.x ? 1 : 0;
}

// Only a conservative test: the control boxes, grown by each tolerance, are checked for
// intersection, so true does not prove the curves meet.
bool Overlap(const Curve& c1, const Curve& c2, int32_t tol1, int32_t tol2)
{
    MovieRect a = ControlBounds(c1), b = ControlBounds(c2);
    RectInset(a, -tol1);
    RectInset(b, -tol2);
    return RectTestIntersect(a, b);
}

namespace {

// Pieces wholly above or below the cull rectangle are dropped: the
// rasteriser buckets only lines inside it.  Control bounds hold the piece
// and every piece cut from it.
bool OutsideCull(const Curve& c, const MovieRect& cull)
{
    // An empty cull rectangle turns culling off.
    if (RectIsEmpty(cull)) return false;
    const MovieRect cb = ControlBounds(c);
    return cb.ymax <= cull.ymin || cb.ymin >= cull.ymax;
}

// A piece monotonic in y wholly left of the cull rectangle only toggles its
// fills before the first pixel, one wholly right of it after the last (its
// crossing still ends the line's last span): the same crossings, on the
// same lines, are made by a vertical line just outside the rectangle, cut
// to its height.  False when the piece reaches in.
bool FoldOutsideCull(const Curve& c, const MovieRect& cull, int32_t& x)
{
    if (RectIsEmpty(cull)) return false;
    if (std::max({c.start.x, c.control.x, c.end.x}) < cull.xmin - 2) x = cull.xmin - 2;
    else if (std::min({c.start.x, c.control.x, c.end.x}) > cull.xmax + 2) x = cull.xmax + 2;
    else return false;
    return true;
}

}  // namespace

// The input is first oriented top to bottom, with dir recording whether it ran upward. It is then
// split at a y extreme, folded when outside the cull, halved while taller than 256, and kept
// within the guard range before one record is stored. Every recursion splits the curve in its
// original order so pieces keep its sense, and depth stops at 16 with the piece counted as
// dropped.
void AddFillEdge(const Curve& curve, FillRecord* fillA, FillRecord* fillB, int rule, EdgeSink& sink, int depth)
{
    if (OutsideCull(curve, sink.cull)) return;
    Curve c = curve;
    int dir = 1;
    if (c.end.y < c.start.y) {
        std::swap(c.start, c.end);
        dir = -1;
    }
    const int32_t ytop = c.start.y, ybottom = c.end.y;
    if (!c.isLine && (c.control.y < ytop || c.control.y > ybottom)) {
        const int64_t out = c.control.y < ytop ? int64_t{ytop} - c.control.y : int64_t{c.control.y} - ybottom;
        // A control at most 2 outside the y range is snapped onto it instead of splitting: ytop =
        // 100 with cy = 99 becomes cy = 100.
        if (out <= 2) {
            c.control.y = c.control.y < ytop ? ytop : ybottom;
        } else {
            // Split at the y extreme, t = (y0 - cy) / (y0 + y1 - 2cy), on the
            // curve in its first order so the pieces keep their direction.
            if (depth >= 16) {
                ++sink.dropped;
                return;
            }
            // With start.y = 0, control.y = -40 and end.y = 20, t = 40 / 100 = 0.4, the top of the
            // curve.
            const Fixed t = FixedDiv(SaturateToInt32(int64_t{curve.start.y} - curve.control.y),
                                     SaturateToInt32(int64_t{curve.start.y} + curve.end.y - 2 * int64_t{curve.control.y}));
            Curve a, b;
            SplitAt(curve, std::clamp(t, 0, 0x10000), a, b);
            AddFillEdge(a, fillA, fillB, rule, sink, depth + 1);
            AddFillEdge(b, fillA, fillB, rule, sink, depth + 1);
            return;
        }
    }
    if (int32_t x = 0; FoldOutsideCull(c, sink.cull, x)) {
        const int32_t y0 = std::max(ytop, sink.cull.ymin), y1 = std::min(ybottom, sink.cull.ymax);
        if (y0 >= y1) return;
        const Curve line = MakeLine({x, y0}, {x, y1});
        EdgeSink plain = sink;
        plain.cull = MovieRect{};
        AddFillEdge(dir > 0 ? line : Reverse(line), fillA, fillB, rule, plain);
        sink.head = plain.head;
        sink.dropped = plain.dropped;
        return;
    }
    // The difference is formed in 64 bits; pieces taller than 256 are halved.
    if (int64_t{ybottom} - ytop > 256) {
        if (depth >= 16) {
            ++sink.dropped;
            return;
        }
        Curve a, b;
        SplitHalf(curve, a, b);
        AddFillEdge(a, fillA, fillB, rule, sink, depth + 1);
        AddFillEdge(b, fillA, fillB, rule, sink, depth + 1);
        return;
    }
    // By here the control y lies inside [ytop, ybottom], so equal ends mean a flat piece.
    if (ytop == ybottom) return;
    const MovieRect cb = ControlBounds(c);
    // Beyond 16000 vertically a piece is dropped. A piece far to the left or right becomes a
    // vertical line at -32000 or 32000, clamped in y. Others reaching past 32000 are halved until
    // depth 16, after which To16 saturates them.
    if (sink.guard) {
        if (cb.ymax < -16000 || cb.ymin > 16000) return;
        if (cb.xmin < -32000 || cb.xmax > 32000 || cb.ymin < -32000 || cb.ymax > 32000) {
            if (cb.xmax < -16000 || cb.xmin > 16000) {
                // Far to one side only the crossing count matters: fold the
                // piece onto a vertical line outside the visible range.
                const int32_t x = cb.xmax < -16000 ? -32000 : 32000;
                c = MakeLine({x, std::clamp(c.start.y, -32000, 32000)}, {x, std::clamp(c.end.y, -32000, 32000)});
                if (c.start.y == c.end.y) return;
            } else if (depth < 16) {
                Curve a, b;
                SplitHalf(curve, a, b);
                AddFillEdge(a, fillA, fillB, rule, sink, depth + 1);
                AddFillEdge(b, fillA, fillB, rule, sink, depth + 1);
                return;
            }
        }
    }
    // A missing or exhausted pool is counted as a dropped piece.
    EdgeRecord* e = sink.pool ? sink.pool->New() : nullptr;
    if (!e) {
        ++sink.dropped;
        return;
    }
    e->x0 = To16(c.start.x);
    e->y0 = To16(c.start.y);
    e->cx = To16(c.control.x);
    e->cy = To16(c.control.y);
    e->x1 = To16(c.end.x);
    e->y1 = To16(c.end.y);
    // Taken from the oriented piece rather than its flag, so a nearly straight curve is stored as
    // a line.
    e->isLine = Flatness(c) < 2;
    e->rule = static_cast<uint8_t>(rule);
    e->direction = static_cast<int8_t>(dir);
    e->fillA = fillA;
    e->fillB = fillB;
    // Records are pushed at the head, so the list runs newest first.
    e->next = sink.head;
    sink.head = e;
}

// Records are only ever added when the sink has a pool, so a non-empty list always has one to
// return them to.
void FreeEdgeList(EdgeSink& sink)
{
    for (EdgeRecord* e = sink.head; e;) {
        EdgeRecord* n = e->next;
        sink.pool->Delete(e);
        e = n;
    }
    sink.head = nullptr;
}

}  // namespace movie
