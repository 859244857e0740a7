// The rasteriser's fast paths (repeated anti-aliasing sub-lines and carried
// runs, rows repeated below vertical edges, cached gradient rows, direct
// 32-bit bitmap spans) against the same rasteriser with them switched off:
// random scenes must come out identical bit for bit, and close to the
// reference rasteriser.
#include "movie_raster_util.h"
#include "movieplayer/bitbuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace movie;
using namespace movietest;

namespace {

struct Bitmaps {
    BitmapRecord opaque32, alpha32, indexed8;
    Bitmaps()
    {
        std::mt19937 rng(99);
        opaque32.Init(kBitmap32, 13, 9, nullptr);
        alpha32.Init(kBitmap32, 7, 11, nullptr);
        for (BitmapRecord* b : {&opaque32, &alpha32})
            for (int y = 0; y < b->height; ++y)
                for (int x = 0; x < b->width; ++x) {
                    uint8_t* p = b->pixels + y * b->rowBytes + 4 * x;
                    const unsigned a = b == &alpha32 ? rng() % 256 : 255;
                    for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(rng() % (a + 1));  // premultiplied
                    p[3] = static_cast<uint8_t>(a);
                }
        alpha32.hasAlpha = true;
        ColorTable table;
        table.count = 200;  // indices 200-255 draw nothing
        for (uint32_t i = 0; i < 256; ++i) table.entries[i] = 0xFF000000u | (rng() & 0xFFFFFF);
        indexed8.Init(kBitmap8, 10, 6, &table);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) indexed8.pixels[y * indexed8.rowBytes + x] = static_cast<uint8_t>(rng() % 256);
    }
};

Bitmaps& TestBitmaps()
{
    static Bitmaps b;
    return b;
}

constexpr int kW = 90, kH = 70;

// A random scene drawn by one rasteriser; the same seed gives the same scene.
struct RandomScene {
    Rasteriser r;
    std::vector<std::unique_ptr<Shape>> shapes;

    void Build(uint32_t seed, bool aa)
    {
        std::mt19937 rng(seed);
        auto rnd = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const int s = aa ? 4 : 1;
        // Units: whole pixels half of the time, so edges stay vertical on
        // many sub-lines and whole pixel rows (carried runs).
        auto unit = [&](int limitPx) { return rnd(2) ? rnd(limitPx + 8) * s - 4 * s : rnd((limitPx + 8) * s) - 4 * s; };
        r.FillBackground(rnd(3) ? int64_t{Rgba(240, 240, 230)} : -1);
        FillRecord* clip = nullptr;
        int clipped = 0;
        const int objects = 4 + rnd(6);
        for (int o = 0; o < objects; ++o) {
            FillRecord* f = MakeFill(rng);
            auto& sh = *shapes.emplace_back(std::make_unique<Shape>());
            const int rule = rnd(2) ? kRuleWinding : kRuleOneFillParity;
            switch (rnd(4)) {
            case 0: {  // rectangle
                int x0 = unit(kW), x1 = unit(kW), y0 = unit(kH), y1 = unit(kH);
                if (x0 > x1) std::swap(x0, x1);
                if (y0 > y1) std::swap(y0, y1);
                sh.Rect(x0, y0, x1, y1 + 1, f, rule);
                break;
            }
            case 1: {  // vertical left edge, slanted right edge: spans from one x growing or shrinking
                const int x0 = unit(kW / 2), y0 = unit(kH / 2), y1 = y0 + (10 + rnd(kH)) * s;
                sh.Poly({{x0, y0}, {x0, y1}, {x0 + rnd(kW) * s, y1}, {x0 + rnd(kW) * s, y0}}, f, rule);
                break;
            }
            default: {  // curved outline
                const int n = 3 + rnd(3);
                std::vector<MoviePoint> pts;
                for (int i = 0; i < n; ++i) pts.push_back({unit(kW), unit(kH)});
                for (int i = 0; i < n; ++i) {
                    const MoviePoint a = pts[static_cast<size_t>(i)], b = pts[static_cast<size_t>((i + 1) % n)];
                    if (rnd(2)) sh.Add(MakeLine(a, b), f, rule);
                    else sh.Add(MakeCurve(a, {unit(kW), unit(kH)}, b), f, rule);
                }
                break;
            }
            }
            if (!clip && rnd(5) == 0) {
                // This object's outline becomes a clip layer for the next two.
                FillRecord* c = r.NewClipFill();
                for (EdgeRecord* e = sh.Edges(); e; e = e->next) e->fillA = c;
                r.AddEdges(sh.Edges(), c, ClipChainEnd());
                clip = c;
                clipped = 2;
                continue;
            }
            r.AddEdges(sh.Edges(), f, clipped > 0 ? clip : nullptr);
            if (clipped > 0) --clipped;
        }
    }

    // Fill matrices map to pixels whether or not units are quarter pixels.
    FillRecord* MakeFill(std::mt19937& rng)
    {
        auto rnd = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto color = [&](int alpha) { return Rgba(rnd(256), rnd(256), rnd(256), alpha); };
        auto fixed = [&](int lo, int hi) { return static_cast<Fixed>(lo + rnd(hi - lo)); };
        const int px = 65536;  // one pixel of translation
        GradientStop stops[4];
        const int count = 2 + rnd(3);
        for (int i = 0; i < count; ++i) stops[i] = {static_cast<uint8_t>(i * 255 / (count - 1)), color(rnd(6) ? 255 : 60 + rnd(196))};
        switch (rnd(10)) {
        case 0: return r.NewSolidFill(color(255));
        case 1: return r.NewSolidFill(color(rnd(255)));
        case 2:  // linear, constant down the screen (c = 0), any scale and sign
            return r.NewGradientFill(kTypeLinearGradient, stops, count,
                                     MovieMatrix{fixed(-0x300, 0x300) | 1, fixed(-0x100, 0x100), 0, fixed(0x40, 0x200), rnd(kW) * px, rnd(kH) * px});
        case 3:  // linear, constant along the row (a = d = 0)
            return r.NewGradientFill(kTypeLinearGradient, stops, count, MovieMatrix{0, fixed(0x40, 0x200), -fixed(0x40, 0x200), 0, rnd(kW) * px, rnd(kH) * px});
        case 4: {  // linear at an angle, or large so that whole rows clamp
            const double a = rnd(628) / 100.0, k = (rnd(4) ? 0x80 : 0x8000) + rnd(0x200);
            return r.NewGradientFill(kTypeLinearGradient, stops, count,
                                     MovieMatrix{static_cast<Fixed>(k * std::cos(a)), static_cast<Fixed>(k * std::sin(a)), static_cast<Fixed>(-k * std::sin(a)),
                                                 static_cast<Fixed>(k * std::cos(a)), rnd(kW) * px, rnd(kH) * px});
        }
        case 5: return r.NewGradientFill(kTypeRadialGradient, stops, count, MovieMatrix{fixed(0x40, 0x200), 0, 0, fixed(0x40, 0x200), rnd(kW) * px, rnd(kH) * px});
        default: {
            Bitmaps& b = TestBitmaps();
            BitmapRecord* bm = rnd(4) ? &b.opaque32 : rnd(2) ? &b.alpha32 : &b.indexed8;
            const uint8_t type = static_cast<uint8_t>(kTypeBitmapRepeat | rnd(4));  // repeated or clipped, smoothed or not
            MovieMatrix m;
            switch (rnd(5)) {
            case 0: m = MovieMatrix{0x10000, 0, 0, 0x10000, rnd(kW) * px, rnd(kH) * px}; break;  // one to one
            case 3:  // sheared along x: each screen row reads one bitmap row from its own start
                m = MovieMatrix{fixed(0x8000, 0x30000), 0, fixed(-0x10000, 0x10000), fixed(0x8000, 0x30000), rnd(kW) * px, rnd(kH) * px};
                break;
            case 1: m = MovieMatrix{fixed(0x4000, 0x60000), 0, 0, fixed(0x4000, 0x60000), rnd(kW) * px, rnd(kH) * px}; break;
            case 2: m = MovieMatrix{-fixed(0x8000, 0x30000), 0, 0, fixed(0x8000, 0x30000), rnd(kW) * px, rnd(kH) * px}; break;  // mirrored
            default: {
                const double a = rnd(628) / 100.0, k = 0x6000 + rnd(0x30000);
                m = MovieMatrix{static_cast<Fixed>(k * std::cos(a)), static_cast<Fixed>(k * std::sin(a)), static_cast<Fixed>(-k * std::sin(a)),
                                static_cast<Fixed>(k * std::cos(a)), rnd(kW) * px, rnd(kH) * px};
            }
            }
            return r.NewBitmapFill(bm, type, m, nullptr);
        }
        }
    }
};

Image Render(uint32_t seed, bool aa, bool fast, Image start)
{
    RandomScene sc;
    sc.r.fastPaths = fast;
    sc.r.Attach(start.Target(), 0, 0, kW, kH, aa);
    sc.r.BeginFrame();
    sc.Build(seed, aa);
    sc.r.Paint();
    sc.r.EndFrame();
    return start;
}

}  // namespace

TEST(MovieFastPaths, RandomScenesMatchTheSlowPathsExactly)
{
    int drawn = 0;
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        const bool aa = seed % 2 == 0;
        const Image start(kW, kH, Argb(static_cast<int>(seed * 37 % 256), 90, 200));
        const Image fast = Render(seed, aa, true, start);
        const Image slow = Render(seed, aa, false, start);
        int differ = 0;
        for (size_t i = 0; i < fast.px.size(); ++i) differ += fast.px[i] != slow.px[i];
        ASSERT_EQ(differ, 0) << "seed " << seed << (aa ? " aa" : " plain");
        drawn += fast.px != start.px;
    }
    EXPECT_GE(drawn, 110);
}

TEST(MovieFastPaths, GradientRowsFromTheCacheMatchEveryLine)
{
    // One horizontal gradient under spans that start at the same x and grow,
    // shrink and alternate with a second gradient on the same rows, so the
    // cached rows are extended, cut and replaced.
    for (bool aa : {false, true}) {
        Image imgs[2] = {Image(200, 60), Image(200, 60)};
        for (int fast = 0; fast < 2; ++fast) {
            Rasteriser r;
            r.fastPaths = fast == 1;
            r.Attach(imgs[fast].Target(), 0, 0, 200, 60, aa);
            r.BeginFrame();
            const int s = aa ? 4 : 1;
            const GradientStop stops[3] = {{0, Rgba(255, 0, 0)}, {100, Rgba(0, 255, 0)}, {255, Rgba(0, 0, 255)}};
            std::vector<std::unique_ptr<Shape>> shapes;
            FillRecord* fills[2] = {r.NewGradientFill(kTypeLinearGradient, stops, 3, MovieMatrix{0x1F3, 0x22, 0, 0x100, 90 << 16, 0}),
                                    r.NewGradientFill(kTypeLinearGradient, stops, 3, MovieMatrix{-0x171, 0, 0, 0x100, 110 << 16, 0})};
            for (int i = 0; i < 2; ++i) {
                auto& sh = *shapes.emplace_back(std::make_unique<Shape>());
                // Left edge vertical at x = 10 (or 17); right edge in and out.
                const int x0 = (10 + 7 * i) * s;
                sh.Poly({{x0, 0}, {x0, 60 * s}, {(60 + 100 * i) * s, 60 * s}, {190 * s, 30 * s}, {(150 - 100 * i) * s, 0}}, fills[i], kRuleOneFillParity);
                r.AddEdges(sh.Edges(), fills[i], nullptr);
            }
            r.Paint();
            r.EndFrame();
        }
        EXPECT_EQ(imgs[0].px, imgs[1].px) << (aa ? "aa" : "plain");
    }
}

TEST(MovieFastPaths, CarriedRunsStayCloseToTheReference)
{
    // Axis-aligned rectangles with fractional edges: whole rows are carried.
    for (int trial = 0; trial < 6; ++trial) {
        std::mt19937 rng(static_cast<unsigned>(trial));
        Image img(40, 40, Argb(10, 20, 30));
        Rasteriser r;
        r.Attach(img.Target(), 0, 0, 40, 40, true);
        r.BeginFrame();
        r.FillBackground(Rgba(250, 250, 250));
        std::vector<std::unique_ptr<Shape>> shapes;
        for (int o = 0; o < 5; ++o) {
            FillRecord* f = r.NewSolidFill(Rgba(static_cast<int>(rng() % 256), 100, 50, o % 2 ? 255 : 128));
            auto& sh = *shapes.emplace_back(std::make_unique<Shape>());
            const int x0 = static_cast<int>(rng() % 120), y0 = static_cast<int>(rng() % 120);
            sh.Rect(x0, y0, x0 + 1 + static_cast<int>(rng() % 60), y0 + 1 + static_cast<int>(rng() % 60), f);
            r.AddEdges(sh.Edges(), f, nullptr);
        }
        Image ref = img;
        PixelTarget rt = ref.Target();
        ReferenceRender(r, rt);
        r.Paint();
        int worst = 0;
        for (size_t i = 0; i < img.px.size(); ++i)
            for (int k = 0; k < 32; k += 8) worst = std::max(worst, std::abs(int((img.px[i] >> k) & 255) - int((ref.px[i] >> k) & 255)));
        // Vertical and horizontal edges cross no sample ambiguously: only the
        // rounding of "over" chains differs.
        EXPECT_LE(worst, 2) << "trial " << trial;
        r.EndFrame();
    }
}

TEST(MovieFastPaths, RectanglesStartingAndEndingOnEverySubLine)
{
    // Carried rows are cut back when an edge starts or ends inside a pixel
    // row; with and without a background under the rectangles.
    for (int background = 0; background < 2; ++background)
        for (int top = 0; top < 4; ++top)
            for (int bottom = 0; bottom < 4; ++bottom) {
                Image imgs[2] = {Image(24, 16, Argb(1, 2, 3)), Image(24, 16, Argb(1, 2, 3))};
                for (int fast = 0; fast < 2; ++fast) {
                    Rasteriser r;
                    r.fastPaths = fast == 1;
                    r.Attach(imgs[fast].Target(), 0, 0, 24, 16, true);
                    r.BeginFrame();
                    if (background) r.FillBackground(Rgba(200, 210, 220));
                    Shape a, b, c;
                    FillRecord* fa = r.NewSolidFill(Rgba(255, 0, 0));
                    FillRecord* fb = r.NewSolidFill(Rgba(0, 0, 255, 100));
                    FillRecord* fc = r.NewSolidFill(Rgba(0, 255, 0));
                    a.Rect(4 + top, 8 + top, 40 + bottom, 40 + bottom, fa);
                    b.Rect(20 + bottom, 12 + top, 90 - top, 52 + bottom, fb);
                    c.Rect(60, 30 + bottom, 70 + top, 34 + bottom, fc);
                    r.AddEdges(a.Edges(), fa, nullptr);
                    r.AddEdges(b.Edges(), fb, nullptr);
                    r.AddEdges(c.Edges(), fc, nullptr);
                    r.Paint();
                    r.EndFrame();
                }
                ASSERT_EQ(imgs[0].px, imgs[1].px) << background << " " << top << " " << bottom;
            }
}

namespace {

// A target of any pixel format over plain bytes, optionally bottom-up or
// with rows padded past the pixels.
struct Target {
    std::vector<uint8_t> bytes;
    PixelTarget t;
    Target(int format, int w, int h, bool bottomUp, int padBytes, const uint32_t* palette, const uint8_t* inverse, int dither)
    {
        t.format = format;
        t.width = w;
        t.height = h;
        t.bottomUp = bottomUp;
        t.rowBytes = ((BitsPerPixelOfFormat(format) * w + 31) / 32) * 4 + padBytes;
        t.palette = palette;
        t.inverse = inverse;
        t.ditherMode = dither;
        bytes.resize(static_cast<size_t>(t.rowBytes) * h);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        t.bits = bytes.data();
    }
};

enum TallFill { kOpaque, kHalfAlpha, kHighlighted, kFlatGradient, kSlopedGradient, kRepeatedBitmap, kClippedBitmap, kTallFills };

FillRecord* MakeTallFill(Rasteriser& r, int kind, int salt)
{
    const GradientStop stops[3] = {{0, Rgba(250, 10, 40)}, {90, Rgba(20, 240, 60)}, {255, Rgba(30, 50, 230)}};
    switch (kind) {
    case kOpaque: return r.NewSolidFill(Rgba(30 + salt, 120, 200));
    case kHalfAlpha: return r.NewSolidFill(Rgba(200, 60 + salt, 20, 128));
    case kHighlighted: {
        FillRecord* f = r.NewSolidFill(Rgba(90, 160, 30 + salt));
        f->highlight = static_cast<uint8_t>(1 + salt % 3);
        return f;
    }
    case kFlatGradient: return r.NewGradientFill(kTypeLinearGradient, stops, 3, MovieMatrix{0x80 + salt, 0, 0, 0x80, (40 + salt) << 16, 0});
    case kSlopedGradient: return r.NewGradientFill(kTypeLinearGradient, stops, 3, MovieMatrix{0x70, 0x30, -0x30, 0x70, 50 << 16, 20 << 16});
    default: {
        Bitmaps& b = TestBitmaps();
        const uint8_t type = kind == kClippedBitmap ? kTypeBitmapClipped : kTypeBitmapRepeat;
        return r.NewBitmapFill(&b.opaque32, type, MovieMatrix{0x18000 + 0x1000 * salt, 0, 0, 0x14000, (3 + salt) << 16, 5 << 16}, nullptr);
    }
    }
}

// Rectangles whose edges stay vertical over many rows: a frame-wide one
// (whole rows, or ending inside a pixel short of the right side), a
// narrower one over it and a half-transparent strip, all taller than one
// edge piece, with fractional sides when anti-aliased. Under them a
// background fill, nothing, or what the target holds (as the display list
// draws).
enum Under { kBackgroundFill, kNothing, kTargetPixels, kUnders };

void DrawTallRectangles(Rasteriser& r, int w, int h, int lower, int upper, int under, bool aa)
{
    const int s = aa ? 4 : 1;
    const int f = aa ? 1 : 0;  // a quarter pixel in
    std::vector<std::unique_ptr<Shape>> shapes;
    if (under == kBackgroundFill) r.FillBackground(Rgba(240, 235, 220));
    if (under == kTargetPixels) r.backgroundPresent = true;
    FillRecord* fills[3] = {MakeTallFill(r, lower, 0), MakeTallFill(r, upper, 1), r.NewSolidFill(Rgba(0, 0, 255, 90))};
    const int right = under == kBackgroundFill ? w * s : (w - 5) * s - f;
    const int rects[3][4] = {{0, 3 * s + f, right, (h - 2) * s - f}, {7 * s + f, 9 * s, (w - 11) * s - f, (h - 9) * s + 2 * f}, {20 * s, 5 * s - f, 26 * s + 3 * f, (h - 4) * s}};
    for (int i = 0; i < 3; ++i) {
        auto& sh = *shapes.emplace_back(std::make_unique<Shape>());
        sh.Rect(rects[i][0], rects[i][1], rects[i][2], rects[i][3], fills[i]);
        r.AddEdges(sh.Edges(), fills[i], nullptr);
    }
    r.Paint();
}

// One rectangle from (x0, y0) to (x1, y1), in quarter pixels when
// anti-aliased, filled with a bitmap over a w x h image, with the fast paths
// on or off.
Image BitmapRect(BitmapRecord& bm, uint8_t type, const MovieMatrix& m, int w, int h, const int (&rect)[4], bool aa, bool fast)
{
    Image img(w, h);
    Rasteriser r;
    r.fastPaths = fast;
    r.Attach(img.Target(), 0, 0, w, h, aa);
    r.BeginFrame();
    FillRecord* f = r.NewBitmapFill(&bm, type, m, nullptr);
    Shape sh;
    sh.Rect(rect[0], rect[1], rect[2], rect[3], f);
    r.AddEdges(sh.Edges(), f, nullptr);
    r.Paint();
    r.EndFrame();
    return img;
}

}  // namespace

TEST(MovieFastPaths, TallRectanglesOnEveryTargetMatchTheSlowPaths)
{
    // Rows below a line with the same vertical edges repeat its spans (and,
    // anti-aliased, its resolved row): painted span by span down the rows,
    // as one fill where the rows follow one another in memory.
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | uint32_t(i % 6 * 51) << 16 | uint32_t(i / 6 % 6 * 51) << 8 | uint32_t(i / 36 % 6 * 51);
    InverseColorTable* inv = InverseColorTable::Build(palette, 256);
    ASSERT_NE(inv, nullptr);
    struct Case {
        int format;
        bool bottomUp;
        int pad;
        int dither;
    };
    const Case cases[] = {{7, false, 0, 0}, {7, false, 12, 0}, {7, true, 0, 0}, {8, true, 4, 0}, {5, false, 0, 1}, {3, false, 0, 1}, {3, true, 0, 2}};
    const int w = 67, h = 150;
    int drawn = 0, renders = 0;
    for (const Case& c : cases)
        for (bool aa : {false, true})
            for (int under = 0; under < kUnders; ++under)
                for (int lower = 0; lower < kTallFills; ++lower)
                    for (int upper = 0; upper < kTallFills; upper += 3) {
                        std::vector<uint8_t> out[2];
                        for (int fast = 0; fast < 2; ++fast) {
                            Target t(c.format, w, h, c.bottomUp, c.pad, palette, inv->table, c.dither);
                            const std::vector<uint8_t> before = t.bytes;
                            Rasteriser r;
                            r.fastPaths = fast == 1;
                            r.Attach(t.t, 0, 0, w, h, aa);
                            r.BeginFrame();
                            DrawTallRectangles(r, w, h, lower, upper, under, aa);
                            r.EndFrame();
                            drawn += t.bytes != before;
                            ++renders;
                            out[fast] = t.bytes;
                        }
                        ASSERT_EQ(out[0], out[1]) << "format " << c.format << (c.bottomUp ? " bottom-up" : "") << " pad " << c.pad << " dither " << c.dither
                                                  << (aa ? " aa" : " plain") << " under " << under << " fills " << lower << "/" << upper;
                    }
    EXPECT_EQ(drawn, renders);
    inv->Release();
}

TEST(MovieFastPaths, RepeatedBitmapsWrappingOnWholeSteps)
{
    // Scales whose step divides the bitmap's width exactly put a sample on
    // the wrap point itself (u = width): it must read column 0, as the
    // per-pixel sampler does.
    BitmapRecord& bm = TestBitmaps().opaque32;  // 13 x 9
    const Fixed scales[] = {0x20000, 0x40000, 0x1A000, 0x68000, 0x8000};
    for (bool aa : {false, true})
        for (Fixed scale : scales)
            for (int shift = 0; shift < 3; ++shift) {
                const int s = aa ? 4 : 1;
                const MovieMatrix m{scale, 0, 0, scale, shift << 15, 0};
                Image imgs[2] = {BitmapRect(bm, kTypeBitmapRepeat, m, 120, 40, {0, 0, 120 * s, 40 * s}, aa, false),
                                 BitmapRect(bm, kTypeBitmapRepeat, m, 120, 40, {0, 0, 120 * s, 40 * s}, aa, true)};
                ASSERT_EQ(imgs[0].px, imgs[1].px) << (aa ? "aa" : "plain") << " scale " << scale << " shift " << shift;
            }
}

TEST(MovieFastPaths, UnscaledBitmapsCopiedInRuns)
{
    // One bitmap pixel per screen pixel, not smoothed: rows are copied in
    // runs, wrapping for repeated bitmaps and clamping to the edge columns
    // and rows outside clipped ones, at whole, fractional and negative
    // offsets.
    BitmapRecord& bm = TestBitmaps().opaque32;  // 13 x 9
    const Fixed offsets[][2] = {{0, 0}, {5 << 16, 3 << 16}, {0x38000, -0x24000}, {-0x71234, 0x1C000}, {60 << 16, 30 << 16}, {-(40 << 16), -(25 << 16)}};
    for (bool aa : {false, true})
        for (uint8_t type : {uint8_t(kTypeBitmapRepeat), uint8_t(kTypeBitmapClipped), uint8_t(kTypeBitmapRepeat | 2)})
            for (const auto& o : offsets) {
                const int s = aa ? 4 : 1;
                const MovieMatrix m{0x10000, 0, 0, 0x10000, o[0], o[1]};
                const int rect[4] = {2 * s + (aa ? 1 : 0), s, 55 * s, 30 * s - (aa ? 3 : 0)};
                Image imgs[2] = {BitmapRect(bm, type, m, 57, 31, rect, aa, false), BitmapRect(bm, type, m, 57, 31, rect, aa, true)};
                ASSERT_EQ(imgs[0].px, imgs[1].px) << (aa ? "aa" : "plain") << " type " << int(type) << " offset " << o[0] << "," << o[1];
            }
}

TEST(MovieFastPaths, RepeatedBitmapsTileFromFarOffsets)
{
    // An unscaled repeated bitmap shows bitmap pixel ((x - tx) mod w,
    // (y - ty) mod h) at screen pixel (x, y), however many periods away the
    // offset lies, for widths that are powers of two and widths that are not.
    for (const auto& size : {std::pair{16, 8}, std::pair{13, 9}}) {
        BitmapRecord bm;
        ASSERT_TRUE(bm.Init(kBitmap32, size.first, size.second, nullptr));
        for (int y = 0; y < bm.height; ++y)
            for (int x = 0; x < bm.width; ++x) {
                const uint32_t word = Argb(x * 15, y * 25, (x * 7 + y * 3) % 256);
                std::memcpy(bm.pixels + y * bm.rowBytes + 4 * x, &word, 4);
            }
        for (const auto& offset : {std::pair{0, 0}, std::pair{-1000, 777}, std::pair{12345, -23456}, std::pair{-16 * 300, -8 * 41}})
            for (bool fast : {false, true}) {
                const Image img = BitmapRect(bm, kTypeBitmapRepeat, MovieMatrix{0x10000, 0, 0, 0x10000, offset.first * 65536, offset.second * 65536}, 40, 20,
                                             {0, 0, 40, 20}, false, fast);
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const int bx = ((x - offset.first) % bm.width + bm.width) % bm.width;
                        const int by = ((y - offset.second) % bm.height + bm.height) % bm.height;
                        uint32_t want;
                        std::memcpy(&want, bm.pixels + by * bm.rowBytes + 4 * bx, 4);
                        ASSERT_EQ(img.At(x, y), want) << size.first << "x" << size.second << " offset " << offset.first << "," << offset.second
                                                      << (fast ? " fast" : " slow") << " at " << x << "," << y;
                    }
            }
    }
}

TEST(MovieFastPaths, PixelColorsOfRandomFillsMatchColorAtExactly)
{
    // Anti-aliased pixels that are partly covered take every fill's colours
    // for a stretch of a row at once; they must be ColorAt's at each pixel,
    // bit for bit: random linear and radial gradients (any scale, angle and
    // offset, 1-8 stops) and bitmaps, from random rows, starts and lengths.
    std::mt19937 rng(2024);
    auto rnd = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int checked = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Image img(64, 64);
        Rasteriser r;
        r.Attach(img.Target(), 0, 0, 64, 64, true);
        r.BeginFrame();
        const double angle = rnd(628) / 100.0, scale = trial % 3 == 0 ? 16 + rnd(0x100) : trial % 3 == 1 ? 0x100 + rnd(0x2000) : 0x2000 + rnd(0x40000);
        const MovieMatrix m{static_cast<Fixed>(scale * std::cos(angle)), static_cast<Fixed>(scale * std::sin(angle)),
                            static_cast<Fixed>(-scale * std::sin(angle) * (rnd(4) ? 1 : 2)), static_cast<Fixed>(scale * std::cos(angle)),
                            static_cast<Fixed>(rnd(1 << 26) - (1 << 25)), static_cast<Fixed>(rnd(1 << 26) - (1 << 25))};
        FillRecord* f;
        const int kind = rnd(5);
        if (kind < 4) {
            GradientStop stops[8];
            const int count = 1 + rnd(8);
            for (int i = 0; i < count; ++i) stops[i] = {static_cast<uint8_t>(rnd(256)), Rgba(rnd(256), rnd(256), rnd(256), rnd(3) ? 255 : rnd(256))};
            std::sort(stops, stops + count, [](const GradientStop& a, const GradientStop& b) { return a.ratio < b.ratio; });
            f = r.NewGradientFill(kind < 2 ? kTypeLinearGradient : kTypeRadialGradient, stops, count, m);
        } else {
            Bitmaps& b = TestBitmaps();
            BitmapRecord* bm = rnd(2) ? &b.opaque32 : rnd(2) ? &b.alpha32 : &b.indexed8;
            f = r.NewBitmapFill(bm, static_cast<uint8_t>(kTypeBitmapRepeat | rnd(4)), m, nullptr);
        }
        ASSERT_NE(f, nullptr);
        r.SetUpFill(f);
        for (int span = 0; span < 8; ++span) {
            const int y = rnd(3000) - 500, x = rnd(3000) - 500, n = 1 + rnd(256);
            ColorRecord together[256];
            r.PixelColors(f, y, x, n, together);
            for (int i = 0; i < n; ++i, ++checked)
                ASSERT_EQ(together[i], r.ColorAt(f, x + i, y)) << "trial " << trial << " kind " << kind << " row " << y << " pixel " << x + i << " of " << x;
        }
        r.EndFrame();
    }
    EXPECT_GT(checked, 100000);
}

TEST(MovieFastPaths, SmoothedBitmapRowsOfRandomSizesMatchTheSampler)
{
    // The smoothed 32-bit rows (two pixels' neighbour pairs per register,
    // word by word where a pair wraps to column 0) against the per-pixel
    // sampler: bitmaps 1-40 pixels wide, repeated and clipped, scaled
    // either way and mirrored, spans of every length and start.
    std::mt19937 rng(77);
    auto rnd = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int trial = 0; trial < 150; ++trial) {
        BitmapRecord bm;
        ASSERT_TRUE(bm.Init(kBitmap32, 1 + rnd(40), 1 + rnd(20), nullptr));
        for (int y = 0; y < bm.height; ++y)
            for (int x = 0; x < bm.width; ++x) {
                const uint32_t word = Argb(rnd(256), rnd(256), rnd(256));
                std::memcpy(bm.pixels + y * bm.rowBytes + 4 * x, &word, 4);
            }
        const Fixed sx = static_cast<Fixed>((0x3000 + rnd(0x50000)) * (rnd(4) ? 1 : -1)), sy = static_cast<Fixed>(0x3000 + rnd(0x50000));
        const MovieMatrix m{sx, 0, 0, sy, rnd(200 << 16) - (100 << 16), rnd(100 << 16) - (50 << 16)};
        const uint8_t type = rnd(2) ? kTypeBitmapRepeat : kTypeBitmapClipped;
        const bool aa = rnd(2) == 1;
        const int s = aa ? 4 : 1, w = 1 + rnd(70), h = 1 + rnd(12);
        const int x0 = rnd(w * s), y0 = rnd(h * s);
        const int full[4] = {x0, y0, x0 + 1 + rnd(w * s - x0), y0 + 1 + rnd(h * s - y0)};
        const Image slow = BitmapRect(bm, type, m, w, h, full, aa, false);
        const Image fast = BitmapRect(bm, type, m, w, h, full, aa, true);
        ASSERT_EQ(fast.px, slow.px) << "trial " << trial << " bitmap " << bm.width << "x" << bm.height << " scale " << sx << " type " << int(type)
                                    << (aa ? " aa" : " plain") << " span " << full[0] << ".." << full[2];
    }
}
