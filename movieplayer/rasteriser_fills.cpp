// Fill records of the rasteriser: creation, the once-per-frame set-up and
// the colour generators of solid and gradient fills (bitmaps are sampled in
// rasteriser_bitmap.cpp).
#include "movieplayer/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace movie {

namespace {

ColorRecord RecordFromRgba(uint32_t rgba)
{
    return Premultiply(rgba & 255, (rgba >> 8) & 255, (rgba >> 16) & 255, rgba >> 24);
}

// Inverse of an affine map given as Fixed a..d and a Fixed-pixel
// translation; done once per fill in doubles, then saturated to integers.
struct Inverse {
    double a, b, c, d, tx, ty;
    bool ok;
};

Inverse InvertToPixels(const MovieMatrix& m)
{
    const double a = m.a / 65536.0, b = m.b / 65536.0, c = m.c / 65536.0, d = m.d / 65536.0;
    const double tx = m.tx / 65536.0, ty = m.ty / 65536.0;
    const double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return {0, 0, 0, 0, 0, 0, false};
    // p = M s + t  =>  s = M^-1 (p - t);  x' = ia·x + ic·y + itx, y' = ib·x + id·y + ity
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), true};
}

int64_t Saturate64(double v)
{
    if (std::isnan(v)) return 0;
    if (v > 9.0e18) return INT64_C(9000000000000000000);
    if (v < -9.0e18) return -INT64_C(9000000000000000000);
    return static_cast<int64_t>(v);
}

}  // namespace

FillRecord* Rasteriser::NewFill()
{
    FillRecord* f = fills_.New();
    if (!f) return nullptr;
    madeFills_.push_back(f);
    f->owner = this;
    return f;
}

FillRecord* Rasteriser::NewSolidFill(uint32_t rgba)
{
    FillRecord* f = NewFill();
    if (!f) return nullptr;
    f->kind = kFillSolid;
    f->color = RecordFromRgba(rgba);
    f->transparent = (rgba >> 24) < 255;
    return f;
}

FillRecord* Rasteriser::NewGradientFill(uint8_t type, const GradientStop* stops, int count, const MovieMatrix& toPixels)
{
    FillRecord* f = NewFill();
    if (!f) return nullptr;
    f->kind = kFillGradient;
    f->type = type;
    // At most eight stops fit the record; a movie may name up to 255.
    f->stopCount = std::clamp(count, 0, 8);
    uint8_t last = 0;
    for (int i = 0; i < f->stopCount; ++i) {
        // Ratios must not fall: a falling ratio is raised to the previous one.
        f->ratios[i] = std::max(stops[i].ratio, last);
        last = f->ratios[i];
        f->stopColors[i] = stops[i].rgba;
        if ((stops[i].rgba >> 24) < 255) f->transparent = true;
    }
    f->color = f->stopCount ? RecordFromRgba(f->stopColors[0]) : 0;
    if (f->stopCount == 0) f->transparent = true;
    const Inverse inv = InvertToPixels(toPixels);
    if (inv.ok) {
        // Pixel (x << 8, y << 8) maps to gradient units × 256.
        f->ga = SaturateDouble(inv.a * 65536.0);
        f->gb = SaturateDouble(inv.b * 65536.0);
        f->gc = SaturateDouble(inv.c * 65536.0);
        f->gd = SaturateDouble(inv.d * 65536.0);
        f->gtx = Saturate64(inv.tx * 256.0);
        f->gty = Saturate64(inv.ty * 256.0);
    }
    return f;
}

FillRecord* Rasteriser::NewBitmapFill(BitmapRecord* bitmap, uint8_t type, const MovieMatrix& toPixels, const ColorTransform* cx)
{
    FillRecord* f = NewFill();
    if (!f) return nullptr;
    f->kind = kFillBitmap;
    f->type = type;
    f->bitmap = bitmap;
    if (cx) f->cx = *cx;
    const Inverse inv = InvertToPixels(toPixels);
    if (inv.ok) {
        f->ia = SaturateDouble(inv.a * 65536.0);
        f->ib = SaturateDouble(inv.b * 65536.0);
        f->ic = SaturateDouble(inv.c * 65536.0);
        f->id = SaturateDouble(inv.d * 65536.0);
        f->itx = Saturate64(inv.tx * 65536.0);
        f->ity = Saturate64(inv.ty * 65536.0);
    }
    // A bitmap is transparent when its record says so: some table entry, or
    // for 32-bit bitmaps some pixel, has alpha below 255 (the decoder sets
    // the flag), or the colour transform lowers alpha.
    f->transparent = !bitmap || bitmap->hasAlpha || (f->cx.flags != 0 && (f->cx.aMul < 256 || f->cx.aAdd < 0));
    return f;
}

FillRecord* Rasteriser::NewClipFill()
{
    FillRecord* f = NewFill();
    if (!f) return nullptr;
    f->kind = kFillClip;
    f->transparent = true;
    return f;
}

void Rasteriser::SetUpFill(FillRecord* f)
{
    if (f->setUpDone) return;
    f->setUpDone = true;
    f->cacheKey = 0x80008000u;
    switch (f->kind) {
    case kFillSolid: SetUpSolid(f); break;
    case kFillGradient: SetUpGradient(f); break;
    case kFillBitmap: SetUpBitmap(f); break;
    default: f->transparent = true; break;
    }
}

void Rasteriser::SetUpSolid(FillRecord* f)
{
    f->plainPainter = solidColorMode == 2;
    const ColorRecord c = f->color;
    ColorRecord a = c, b = c;
    uint16_t bits = 0xFFFF;
    if (f->highlight == 1) {
        a = MakeRecord(255, 255, 255, 255);
        b = MakeRecord(0, 0, 0, 255);
        bits = 0xA5A5;
    } else if (f->highlight == 2 || f->highlight == 3) {
        b = MakeRecord(RecRed(c) ^ 255, RecGreen(c) ^ 255, RecBlue(c) ^ 255, 255);
        bits = f->highlight == 2 ? 0x33CC : 0x39C6;
    }
    int ia = 0, ib = 0;
    if (target_.format <= 3 && target_.inverse) {
        auto nearest = [&](ColorRecord r) { return target_.inverse[InverseIndex(RecRed(r), RecGreen(r), RecBlue(r))]; };
        auto pal = [&](int i) {
            const uint32_t p = target_.palette ? target_.palette[i] : 0;
            return MakeRecord((p >> 16) & 255, (p >> 8) & 255, p & 255, 255);
        };
        auto dist = [](ColorRecord x, ColorRecord y) {
            return std::abs(int(RecRed(x)) - int(RecRed(y))) + std::abs(int(RecGreen(x)) - int(RecGreen(y))) +
                   std::abs(int(RecBlue(x)) - int(RecBlue(y)));
        };
        ia = nearest(a);
        ib = nearest(b);
        if (bits == 0xFFFF && solidColorMode == 1) {
            // Mix two palette colours when the nearest one is off by 8 or more.
            const int i1 = dist(pal(ia), c);
            if (i1 >= 8) {
                auto cl = [](int v) { return unsigned(std::clamp(v, 0, 255)); };
                const ColorRecord pa = pal(ia);
                const ColorRecord want2 = MakeRecord(cl(2 * int(RecRed(c)) - int(RecRed(pa))), cl(2 * int(RecGreen(c)) - int(RecGreen(pa))),
                                                     cl(2 * int(RecBlue(c)) - int(RecBlue(pa))), 255);
                ib = nearest(want2);
                const int i2 = dist(pal(ib), c);
                static constexpr uint16_t kMix[16] = {0xFFFF, 0x7FFF, 0x7FDF, 0x5FDF, 0x5F5F, 0x5B5F, 0x5B5E, 0x5A5E,
                                                      0x5A5A, 0x1A5A, 0x1A4A, 0x0A4A, 0x0A0A, 0x020A, 0x0208, 0x0008};
                const int r = std::min(15, 16 * i1 / std::max(1, i1 + i2));
                bits = kMix[r];
            }
        }
    }
    MakeSolidPattern(target_, a, b, ia, ib, bits, xPatternPhase, f->pattern);
    if (f->highlight) f->plainPainter = false;
}

void Rasteriser::SetUpGradient(FillRecord* f)
{
    f->ramp = ramps_.New();
    if (!f->ramp || f->stopCount == 0) {
        // No ramp: painted as a plain solid fill of its first colour.
        if (f->ramp) ramps_.Delete(f->ramp);
        f->ramp = nullptr;
        f->kind = kFillSolid;
        SetUpSolid(f);
        return;
    }
    const int n = f->stopCount;
    // The first stop whose ratio is at least j only moves on as j grows.
    // Each channel is (ca·(r1 − j) + cb·(j − r0)) / (r1 − r0), a numerator
    // below 2^16 over a divisor below 2^8: multiplying by ceil(2^32 / d) and
    // keeping the high word gives the same quotient for every such pair
    // (checked for all of them), one division per stop pair instead of four
    // per entry.
    int k = 0, reciprocalOf = -1;
    uint64_t reciprocal = 0;
    for (int j = 0; j <= 256; ++j) {
        while (k < n && f->ratios[k] < j) ++k;
        uint32_t c;
        if (k == 0) {
            c = f->stopColors[0];
        } else if (k == n) {
            c = f->stopColors[n - 1];
        } else {
            const int r0 = f->ratios[k - 1], r1 = f->ratios[k];
            const uint32_t a = f->stopColors[k - 1], b = f->stopColors[k];
            if (r1 == r0) {
                // Equal ratios: a hard step, no division by zero.
                c = b;
            } else {
                if (reciprocalOf != k) {
                    reciprocal = ((uint64_t{1} << 32) + static_cast<uint64_t>(r1 - r0) - 1) / static_cast<uint64_t>(r1 - r0);
                    reciprocalOf = k;
                }
                c = 0;
                for (int s = 0; s < 32; s += 8) {
                    const uint64_t ca = (a >> s) & 255, cb = (b >> s) & 255;
                    const uint64_t v = ((ca * static_cast<uint64_t>(r1 - j) + cb * static_cast<uint64_t>(j - r0)) * reciprocal) >> 32;
                    c |= uint32_t(v & 255) << s;
                }
            }
        }
        const ColorRecord rec = RecordFromRgba(c);
        f->ramp->c[j] = rec;
        f->ramp->packed[j] = static_cast<uint32_t>(RecBlue(rec) | RecGreen(rec) << 8 | RecRed(rec) << 16 | RecAlpha(rec) << 24);
    }
}

void Rasteriser::SetUpBitmap(FillRecord* f)
{
    BitmapRecord* bm = f->bitmap;
    if (!bm || !bm->pixels) {
        f->kind = kFillSolid;
        f->color = 0;
        f->transparent = true;
        SetUpSolid(f);
        return;
    }
    ++bm->refCount;
    if (f->cx.flags != 0) {
        f->tables = tables_.New();
        if (f->tables) {
            ChannelTables& t = *f->tables;
            for (int i = 0; i < 256; ++i) {
                auto ch = [i](int mul, int add) { return static_cast<uint8_t>(std::clamp((i * mul + add * 256) >> 8, 0, 255)); };
                t.red[i] = ch(f->cx.rMul, f->cx.rAdd);
                t.green[i] = ch(f->cx.gMul, f->cx.gAdd);
                t.blue[i] = ch(f->cx.bMul, f->cx.bAdd);
                t.alpha[i] = ch(f->cx.aMul, f->cx.aAdd);
            }
            t.alpha[0] = 0;
            t.unpremultiply = f->cx.aMul < 256 || f->cx.aAdd < 0 || f->transparent;
            if (f->cx.aMul < 256 || f->cx.aAdd < 0) f->transparent = true;
        }
    }
    // In 64 bits: an inverse matrix may hold INT_MIN, whose negation
    // overflows an int.
    const int64_t scaleX = std::abs(int64_t{f->ia});
    const bool oneToOne = scaleX >= 0xFFF1 && scaleX <= 0x10010 && f->ib == 0 && f->ic == 0;
    f->smooth = smoothBitmaps && !(f->type & 2) && !oneToOne;
}

void Rasteriser::ApplyHighlight(int mode, int y, int x, ColorRecord* c, int n)
{
    if (mode == 1) {
        for (int i = 0; i < n; ++i)
            c[i] = MakeRecord(RecRed(c[i]) / 2 + 128, RecGreen(c[i]) / 2 + 128, RecBlue(c[i]) / 2 + 128, 255);
    } else if (mode == 2 || mode == 3) {
        const unsigned word = mode == 2 ? 0x33CC : 0x39C6;
        const unsigned row = word >> (4 * (y & 3));
        for (int i = 0; i < n; ++i)
            if ((row >> ((x + i) & 3)) & 1)
                c[i] = MakeRecord(RecRed(c[i]) ^ 255, RecGreen(c[i]) ^ 255, RecBlue(c[i]) ^ 255, 255);
    }
}

void Rasteriser::FillColors(FillRecord* f, int y, int x, int n, ColorRecord* out)
{
    switch (f->kind) {
    case kFillGradient: GradientColors(f, y, x, n, out); break;
    case kFillBitmap: BitmapColors(f, y, x, n, out); break;
    case kFillSolid: std::fill(out, out + n, f->color); break;
    default: std::fill(out, out + n, ColorRecord{0}); break;
    }
}

ColorRecord Rasteriser::ColorAt(FillRecord* f, int x, int y)
{
    if (f->kind == kFillSolid) return f->color;
    const uint32_t key = static_cast<uint32_t>(y) << 16 | (static_cast<uint32_t>(x) & 0xFFFF);
    if (key != f->cacheKey) {
        FillColors(f, y, x, 1, &f->cacheColor);
        f->cacheKey = key;
    }
    return f->cacheColor;
}

void Rasteriser::PixelColors(FillRecord* f, int y, int x, int n, ColorRecord* out)
{
    if (f->kind == kFillGradient) GradientColors(f, y, x, n, out, true);
    else FillColors(f, y, x, n, out);
}

void Rasteriser::GradientColors(FillRecord* f, int y, int x, int n, ColorRecord* out, bool exact)
{
    const ColorRecord* ramp = f->ramp->c;
    // u(x) = floor(ga·x / 256) + uRow. Stepped, u grows by ga >> 8 per
    // pixel from u(x); exact, the product ga·x grows by ga and is shifted
    // for every pixel (no multiplication either way).
    const int64_t uRow = ((static_cast<int64_t>(f->gc) * (int64_t{y} << 8)) >> 16) + f->gtx;
    const int64_t ga = f->ga, du = f->ga >> 8;
    int64_t u = ((ga * (int64_t{x} << 8)) >> 16) + uRow;
    int64_t tu = ga * x;
    auto linearIndex = [](int64_t uu) { return uu >= 0x408000 ? 256 : uu < -0x400000 ? 0 : static_cast<int>((uu >> 15) + 128); };
    if (f->type != kTypeRadialGradient) {
        if (exact)
            for (int i = 0; i < n; ++i, tu += ga) out[i] = ramp[linearIndex((tu >> 8) + uRow)];
        else
            for (int i = 0; i < n; ++i, u += du) out[i] = ramp[linearIndex(u)];
        return;
    }
    const int64_t vRow = ((static_cast<int64_t>(f->gd) * (int64_t{y} << 8)) >> 16) + f->gty;
    const int64_t gb = f->gb, dv = f->gb >> 8;
    int64_t v = ((gb * (int64_t{x} << 8)) >> 16) + vRow;
    int64_t tv = gb * x;
    // Start from the length at the first pixel, then walk the index so that
    // squares[index] <= (u >> 14)² + (v >> 14)² < squares[index + 1]
    // (one index satisfies it, so the walk ends where a fresh start would).
    // A coordinate of 256 or more (in either sign) lies outside the ramp
    // whatever the other is; testing it first also keeps the squares of
    // far-off points (a huge gradient matrix) from overflowing.
    auto outside = [](int64_t us, int64_t vs) { return us <= -256 || us >= 256 || vs <= -256 || vs >= 256; };
    auto exactIndex = [&outside](int64_t uu, int64_t vv) {
        const int64_t us = uu >> 14, vs = vv >> 14;
        if (outside(us, vs)) return 256;
        const int64_t r2 = us * us + vs * vs;
        if (r2 >= 256 * 256) return 256;
        int idx = static_cast<int>(std::sqrt(static_cast<double>(r2)));
        while (idx > 0 && int64_t{kSquares[idx]} > r2) --idx;
        while (idx < 256 && int64_t{kSquares[idx + 1]} <= r2) ++idx;
        return idx;
    };
    int index = exactIndex(u, v);
    auto walk = [&](int64_t uu, int64_t vv) {
        const int64_t us = uu >> 14, vs = vv >> 14;
        const int64_t r2 = outside(us, vs) ? 256 * 256 : us * us + vs * vs;
        if (r2 >= 256 * 256) {
            index = 256;
        } else {
            while (index > 0 && int64_t{kSquares[index]} > r2) --index;
            while (index < 256 && int64_t{kSquares[index + 1]} <= r2) ++index;
        }
        return ramp[index];
    };
    if (exact)
        for (int i = 0; i < n; ++i, tu += ga, tv += gb) out[i] = walk((tu >> 8) + uRow, (tv >> 8) + vRow);
    else
        for (int i = 0; i < n; ++i, u += du, v += dv) out[i] = walk(u, v);
}

void Rasteriser::GradientSpan32(FillRecord* f, int y, int x0, int x1)
{
    // The linear gradient written straight into a 32-bit row: the index is
    // (u >> 15) + 128 clamped to the ramp, u growing by a >> 8 per pixel.
    uint32_t* row = reinterpret_cast<uint32_t*>(target_.Row(y));
    const uint32_t* ramp = f->ramp->packed;
    int64_t u = ((static_cast<int64_t>(f->ga) * (int64_t{x0} << 8)) >> 16) + ((static_cast<int64_t>(f->gc) * (int64_t{y} << 8)) >> 16) + f->gtx;
    const int64_t du = f->ga >> 8;
    for (int x = x0; x < x1; ++x, u += du) {
        const int64_t i = (u >> 15) + 128;
        row[x] = ramp[u >= 0x408000 ? 256 : u < -0x400000 ? 0 : i];
    }
}

void Rasteriser::ForgetCachedRows()
{
    for (GradientRow& g : gradientRows_) g.fill = nullptr;
    for (BitmapColumns& c : bitmapColumns_) c.fill = nullptr;
}

void Rasteriser::GradientSpan32Fast(FillRecord* f, int y, int x0, int x1)
{
    // GradientSpan32 gives u(x) = u(x0) + (x - x0)·du exactly, so:
    // - du = 0 (0 <= ga < 256) makes the span one colour;
    // - gc = 0 drops y from u(x0), so a span from the same x0 is the same
    //   pixels on every line: kept once, copied afterwards (a horizontal
    //   gradient costs a copy per line), and extended from u at the end of
    //   the kept part when a later span is longer.
    uint32_t* row = reinterpret_cast<uint32_t*>(target_.Row(y));
    const uint32_t* ramp = f->ramp->packed;
    const int64_t u0 = ((static_cast<int64_t>(f->ga) * (int64_t{x0} << 8)) >> 16) + ((static_cast<int64_t>(f->gc) * (int64_t{y} << 8)) >> 16) + f->gtx;
    const int64_t du = f->ga >> 8;
    auto index = [](int64_t u) { return u >= 0x408000 ? 256 : u < -0x400000 ? 0 : static_cast<int>((u >> 15) + 128); };
    if (du == 0) {
        Fill32(row + x0, static_cast<size_t>(x1 - x0), ramp[index(u0)]);
        return;
    }
    auto compute = [&](uint32_t* out, int from, int to) {
        int64_t u = u0 + (from - x0) * du;
        for (int x = from; x < to; ++x, u += du) out[x - from] = ramp[index(u)];
    };
    if (f->gc != 0) {
        compute(row + x0, x0, x1);
        return;
    }
    GradientRow* g = nullptr;
    for (GradientRow& c : gradientRows_)
        if (c.fill == f && c.x0 == x0) g = &c;
    if (!g) {
        g = &gradientRows_[nextGradientRow_++ & 3];
        g->fill = f;
        g->x0 = g->x1 = x0;
    }
    if (x1 > g->x1) {
        if (g->pixels.size() < static_cast<size_t>(x1 - x0)) {
            try {
                g->pixels.resize(static_cast<size_t>(x1 - x0));
            } catch (const std::bad_alloc&) {
                g->fill = nullptr;
                compute(row + x0, x0, x1);
                return;
            }
        }
        compute(g->pixels.data() + (g->x1 - x0), g->x1, x1);
        g->x1 = x1;
    }
    std::memcpy(row + x0, g->pixels.data(), sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
}

}  // namespace movie
