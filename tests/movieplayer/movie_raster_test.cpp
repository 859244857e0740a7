/*
 * Tests the movie rasteriser by drawing small scenes into an in-memory Image and checking exact
 * ARGB pixel values. Each test builds a Scene, which attaches a Rasteriser to the whole image and
 * begins a frame. It then creates fill records, builds Shapes from edges, hands each shape's edges
 * to the rasteriser with its fill list and optional clip record, and calls Paint. The cases cover
 * integer and half-pixel coverage, fill rules, over blending by depth, clip layers, gradient
 * ramps, bitmap tiling and clamping, agreement with ReferenceRender, and PNG output for viewing.
 */
#include "movie_raster_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

using namespace movie;
using namespace movietest;

namespace {

// Test fixture tying one image to one rasteriser. Shapes are held through unique_ptr so the
// references returned by NewShape stay valid when the vector reallocates as more shapes are added.
struct Scene {
    Image img;
    Rasteriser r;
    bool aa;
    std::vector<std::unique_ptr<Shape>> shapes;
    Scene(int w, int h, bool antiAliased, uint32_t fill = 0) : img(w, h, fill), aa(antiAliased)
    {
        // The whole image is the target, and the frame is begun here so tests can create fills and
        // add edges straight away.
        r.Attach(img.Target(), 0, 0, w, h, aa);
        r.BeginFrame();
    }
    // In anti-aliased mode shape coordinates are in quarter pixels, so 3 pixels become 12 units;
    // otherwise units are whole pixels.
    int U(int px) const { return aa ? px * 4 : px; }  // pixels to units
    Shape& NewShape()
    {
        shapes.push_back(std::make_unique<Shape>());
        return *shapes.back();
    }
    // The fill list and the optional clip record go to the rasteriser together with this shape's
    // edges; a null clip means the shape is not masked.
    void Add(Shape& s, FillRecord* fills, FillRecord* clip = nullptr) { r.AddEdges(s.Edges(), fills, clip); }
    void Paint() { r.Paint(); }
};

}  // namespace

TEST(MovieRaster, IntegerRectangleCoversExactlyItsPixels)
{
    for (bool aa : {false, true}) {
        Scene s(16, 16, aa);
        FillRecord* red = s.r.NewSolidFill(Rgba(255, 0, 0));
        Shape& sh = s.NewShape();
        // Corners are half-open, so this covers columns 2..6 and rows 3..8, and the one-unit
        // square at 10 covers only pixel (10, 10); the loop below checks that no neighbour picks
        // up any coverage in either mode.
        sh.Rect(s.U(2), s.U(3), s.U(7), s.U(9), red);
        s.Add(sh, red);
        Shape& one = s.NewShape();
        FillRecord* blue = s.r.NewSolidFill(Rgba(0, 0, 255));
        one.Rect(s.U(10), s.U(10), s.U(11), s.U(11), blue);
        s.Add(one, blue);
        s.Paint();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint32_t want = 0;
                if (x >= 2 && x < 7 && y >= 3 && y < 9) want = Argb(255, 0, 0);
                if (x == 10 && y == 10) want = Argb(0, 0, 255);
                ASSERT_EQ(s.img.At(x, y), want) << "aa " << aa << " at " << x << "," << y;
            }
    }
}

TEST(MovieRaster, HalfPixelEdgeGivesHalfCoverage)
{
    // A vertical edge at x = 10.5 pixels: pixel 10 gets 8 of 16 samples.
    Scene s(24, 4, true);
    FillRecord* red = s.r.NewSolidFill(Rgba(255, 0, 0));
    Shape& sh = s.NewShape();
    // In quarter-pixel units 42 is 10.5 pixels and 80 is 20, so columns 11..19 are full, column 10
    // is half covered and column 20 is empty.
    sh.Rect(42, 0, 80, 16, red);
    s.Add(sh, red);
    s.Paint();
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(s.img.At(9, y), 0u);
        EXPECT_EQ(Image::A(s.img.At(10, y)), 127);  // 8/16 of 255, truncated
        EXPECT_EQ(s.img.At(11, y), Argb(255, 0, 0));
        EXPECT_EQ(s.img.At(19, y), Argb(255, 0, 0));
        EXPECT_EQ(s.img.At(20, y), 0u);
    }
    // Over an opaque white background the half pixel is the mean of the two.
    Scene w(24, 4, true);
    w.r.FillBackground(Rgba(255, 255, 255));
    FillRecord* red2 = w.r.NewSolidFill(Rgba(255, 0, 0));
    Shape& sh2 = w.NewShape();
    sh2.Rect(42, 0, 80, 16, red2);
    w.Add(sh2, red2);
    w.Paint();
    // Blended over opaque white, the half pixel keeps red at full and drops green and blue to
    // about half.
    EXPECT_EQ(w.img.At(10, 1), Argb(255, 127, 127));
    EXPECT_EQ(w.img.At(5, 1), Argb(255, 255, 255));
}

TEST(MovieRaster, ParityAndWinding)
{
    // Two copies of one square with parity cancel; with winding they stay.
    for (int rule : {kRuleOneFillParity, kRuleWinding}) {
        Scene s(12, 12, false);
        FillRecord* f = s.r.NewSolidFill(Rgba(0, 255, 0));
        Shape& sh = s.NewShape();
        // The same square twice puts two crossings on each side. Parity counts two, which is even
        // and leaves the pixel empty. Winding sums two edges of the same direction to a nonzero
        // count, which fills it.
        sh.Rect(2, 2, 8, 8, f, rule);
        sh.Rect(2, 2, 8, 8, f, rule);
        s.Add(sh, f);
        s.Paint();
        EXPECT_EQ(s.img.At(5, 5), rule == kRuleWinding ? Argb(0, 255, 0) : 0u) << rule;
    }
    // Two fills, rule 0: the left fill of an edge and the right fill of the
    // next share the boundary.
    Scene s(12, 4, false);
    FillRecord* a = s.r.NewSolidFill(Rgba(255, 0, 0));
    FillRecord* b = s.r.NewSolidFill(Rgba(0, 0, 255));
    // Only a is passed to Add below; b is linked after it in the fill list.
    a->next = b;
    Shape& sh = s.NewShape();
    // Each edge names the fill on its left and on its right: the edge at 2 opens red, the edge at
    // 6 switches from red to blue, and the edge at 10 closes blue.
    AddFillEdge(MakeLine({2, 0}, {2, 4}), a, nullptr, kRuleTwoFillsParity, sh.sink);
    AddFillEdge(MakeLine({6, 0}, {6, 4}), a, b, kRuleTwoFillsParity, sh.sink);
    AddFillEdge(MakeLine({10, 0}, {10, 4}), b, nullptr, kRuleTwoFillsParity, sh.sink);
    s.Add(sh, a);
    s.Paint();
    EXPECT_EQ(s.img.At(1, 1), 0u);
    EXPECT_EQ(s.img.At(2, 1), Argb(255, 0, 0));
    EXPECT_EQ(s.img.At(5, 1), Argb(255, 0, 0));
    EXPECT_EQ(s.img.At(6, 1), Argb(0, 0, 255));
    EXPECT_EQ(s.img.At(9, 1), Argb(0, 0, 255));
    EXPECT_EQ(s.img.At(10, 1), 0u);
}

TEST(MovieRaster, OverBlendingAndDepth)
{
    Scene s(10, 4, false);
    s.r.FillBackground(Rgba(0, 0, 255));
    FillRecord* half = s.r.NewSolidFill(Rgba(255, 0, 0, 128));
    Shape& a = s.NewShape();
    a.Rect(0, 0, 6, 4, half);
    s.Add(a, half);
    FillRecord* green = s.r.NewSolidFill(Rgba(0, 255, 0));
    Shape& b = s.NewShape();
    // Shapes added later lie above earlier ones. At column 5 the opaque green fully replaces the
    // half red, while columns 0..3 show only half red over blue.
    b.Rect(4, 0, 8, 4, green);  // above the half-red one
    s.Add(b, green);
    s.Paint();
    // premultiplied red = 255·129 >> 8 = 128; blue·(256 − 128) >> 8 = 127
    EXPECT_EQ(s.img.At(1, 1), Argb(128, 0, 127));
    EXPECT_EQ(s.img.At(5, 1), Argb(0, 255, 0));  // the opaque fill hides the half one
    EXPECT_EQ(s.img.At(9, 1), Argb(0, 0, 255));
}

TEST(MovieRaster, ClipLayerMasksExactly)
{
    for (bool aa : {false, true}) {
        Scene s(20, 20, aa);
        FillRecord* clip = s.r.NewClipFill();
        Shape& c = s.NewShape();
        c.Rect(s.U(5), s.U(5), s.U(15), s.U(15), clip);
        // The clip shape ends its own clip chain and paints nothing itself. Pixels it covers are
        // left at zero unless a masked shape draws there.
        s.Add(c, clip, ClipChainEnd());
        FillRecord* inside = s.r.NewSolidFill(Rgba(255, 0, 0));
        Shape& a = s.NewShape();
        a.Rect(s.U(0), s.U(0), s.U(10), s.U(20), inside);
        // The red rectangle spans columns 0..9 but is masked by the clip square 5..14, so only
        // columns 5..9 of rows 5..14 turn red.
        s.Add(a, inside, clip);
        FillRecord* free = s.r.NewSolidFill(Rgba(0, 0, 255));
        Shape& b = s.NewShape();
        b.Rect(s.U(16), s.U(0), s.U(20), s.U(20), free);
        // Added without a clip record, this rectangle paints its full strip even though it lies
        // outside the clip square.
        s.Add(b, free);
        s.Paint();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                uint32_t want = 0;
                if (x >= 5 && x < 10 && y >= 5 && y < 15) want = Argb(255, 0, 0);
                if (x >= 16) want = Argb(0, 0, 255);
                ASSERT_EQ(s.img.At(x, y), want) << "aa " << aa << " at " << x << "," << y;
            }
    }
}

TEST(MovieRaster, LinearAndRadialGradients)
{
    Scene s(256, 2, false);
    const GradientStop stops[2] = {{0, Rgba(0, 0, 0)}, {255, Rgba(255, 255, 255)}};
    // Gradient square -16384..16384 onto pixels 0..256.
    MovieMatrix m{512, 0, 0, 512, 128 << 16, 0};
    FillRecord* g = s.r.NewGradientFill(kTypeLinearGradient, stops, 2, m);
    Shape& sh = s.NewShape();
    sh.Rect(0, 0, 256, 2, g);
    s.Add(sh, g);
    s.Paint();
    for (int x = 0; x < 256; ++x) ASSERT_EQ(s.img.At(x, 0), Argb(x, x, x)) << x;
    ASSERT_NE(g->ramp, nullptr);
    // The ramp has 257 entries, 0..256, with the last colour stored at 256.
    EXPECT_EQ(g->ramp->c[256], MakeRecord(255, 255, 255, 255));  // entry 256 is the last colour

    // Radial: centre (64, 64), radius 64 pixels; index = floor(4 × distance).
    Scene r(128, 128, false);
    // A scale of 256 is 1/256, so the radius 16384 becomes 64 pixels. For example, d = 10 gives
    // index 40, red 215 and blue 40.
    MovieMatrix rm{256, 0, 0, 256, 64 << 16, 64 << 16};
    const GradientStop rs[2] = {{0, Rgba(255, 0, 0)}, {255, Rgba(0, 0, 255)}};
    FillRecord* rg = r.r.NewGradientFill(kTypeRadialGradient, rs, 2, rm);
    Shape& rsh = r.NewShape();
    rsh.Rect(0, 0, 128, 128, rg);
    r.Add(rsh, rg);
    r.Paint();
    for (int d : {0, 10, 25, 40, 63}) {
        const int idx = 4 * d;
        const int red = (255 * (255 - idx)) / 255, blue = (255 * idx) / 255;
        EXPECT_EQ(r.img.At(64 + d, 64), Argb(red, 0, blue)) << d;
        EXPECT_EQ(r.img.At(64, 64 - d), Argb(red, 0, blue)) << d;
    }
    // The corner lies about 90 pixels from the centre, past the radius, so it takes the last
    // stop's colour.
    EXPECT_EQ(r.img.At(0, 0), Argb(0, 0, 255));  // beyond the radius: last colour
}

TEST(MovieRaster, GradientMends)
{
    Scene s(16, 1, false);
    // Ten stops: only eight slots; equal ratios make a hard step.
    GradientStop stops[10];
    // Five stops share ratio 100 and five share 200. Only the first eight are kept, so the last
    // kept stop is i = 7 with red 140.
    for (int i = 0; i < 10; ++i) stops[i] = {static_cast<uint8_t>(i < 5 ? 100 : 200), Rgba(i * 20, 0, 0)};
    FillRecord* g = s.r.NewGradientFill(kTypeLinearGradient, stops, 10, MovieMatrix{});
    EXPECT_EQ(g->stopCount, 8);
    // SetUpFill builds the ramp without painting, which lets the test read ramp entries directly.
    s.r.SetUpFill(g);
    ASSERT_NE(g->ramp, nullptr);
    EXPECT_EQ(RecRed(g->ramp->c[0]), 0u);
    EXPECT_EQ(RecRed(g->ramp->c[100]), 0u);     // first stop at 100
    EXPECT_EQ(RecRed(g->ramp->c[256]), 140u);   // the eighth stop's colour
    // One stop paints that colour everywhere.
    Scene one(8, 2, false);
    const GradientStop single{128, Rgba(10, 20, 30)};
    FillRecord* g1 = one.r.NewGradientFill(kTypeLinearGradient, &single, 1, MovieMatrix{512, 0, 0, 512, 0, 0});
    Shape& sh = one.NewShape();
    sh.Rect(0, 0, 8, 2, g1);
    one.Add(sh, g1);
    one.Paint();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(one.img.At(x, 1), Argb(10, 20, 30));
}

TEST(MovieRaster, GradientRampsInterpolateEachChannelBetweenStops)
{
    // Every ramp entry against the plain formula: straight channels
    // (ca·(r1 − j) + cb·(j − r0)) / (r1 − r0) between the stops around j,
    // then premultiplied; random stops with steps, repeats and odd gaps.
    std::mt19937 rng(7);
    Scene s(4, 1, false);
    for (int trial = 0; trial < 300; ++trial) {
        const int count = 1 + static_cast<int>(rng() % 8);
        GradientStop stops[8];
        int ratio = static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i) {
            // Ratios are capped at 255. One step in three adds nothing, giving repeated ratios and
            // hard steps; at most eight stops are made, so none are dropped.
            stops[i] = {static_cast<uint8_t>(std::min(ratio, 255)), static_cast<uint32_t>(rng())};
            ratio += static_cast<int>(rng() % 3 == 0 ? 0 : rng() % 90);
        }
        FillRecord* g = s.r.NewGradientFill(kTypeLinearGradient, stops, count, MovieMatrix{512, 0, 0, 512, 0, 0});
        s.r.SetUpFill(g);
        ASSERT_NE(g->ramp, nullptr);
        for (int j = 0; j <= 256; ++j) {
            int k = 0;
            while (k < count && stops[k].ratio < j) ++k;
            uint32_t c = stops[k == count ? count - 1 : k].rgba;
            if (k > 0 && k < count) {
                // Since stops[k − 1].ratio < j ≤ stops[k].ratio, r1 is always greater than r0 and
                // the division never sees zero. At j == r1 the formula gives exactly the later
                // stop's colour.
                const int r0 = stops[k - 1].ratio, r1 = stops[k].ratio;
                c = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    const int ca = (stops[k - 1].rgba >> sh) & 255, cb = (stops[k].rgba >> sh) & 255;
                    c |= uint32_t((ca * (r1 - j) + cb * (j - r0)) / (r1 - r0)) << sh;
                }
            }
            // The straight colour is split into its four bytes from the lowest up and
            // premultiplied before comparing with the ramp entry.
            ASSERT_EQ(g->ramp->c[j], Premultiply(c & 255, (c >> 8) & 255, (c >> 16) & 255, c >> 24)) << "trial " << trial << " entry " << j;
        }
    }
}

TEST(MovieRaster, BitmapFillsTileAndClamp)
{
    BitmapRecord bm;
    ASSERT_TRUE(bm.Init(kBitmap32, 2, 2, nullptr));
    const uint8_t px[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};  // b,g,r,a
    std::memcpy(bm.pixels, px, 16);
    auto colorAt = [](int x, int y) {
        static const uint32_t c[2][2] = {{Argb(255, 0, 0), Argb(0, 255, 0)}, {Argb(0, 0, 255), Argb(255, 255, 255)}};
        return c[y][x];
    };
    for (uint8_t type : {uint8_t(kTypeBitmapRepeat | 2), uint8_t(kTypeBitmapClipped | 2)}) {
        Scene s(12, 12, false);
        // Bitmap pixel = 2 × 2 screen pixels, placed at (2, 2).
        FillRecord* f = s.r.NewBitmapFill(&bm, type, MovieMatrix{0x20000, 0, 0, 0x20000, 2 << 16, 2 << 16}, nullptr);
        Shape& sh = s.NewShape();
        sh.Rect(0, 0, 12, 12, f);
        s.Add(sh, f);
        s.Paint();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                // Floor division maps screen pixel x to bitmap column; for example, x = 1 gives fx
                // = −1.
                const int fx = static_cast<int>(std::floor((x - 2) / 2.0)), fy = static_cast<int>(std::floor((y - 2) / 2.0));
                int bx, by;
                if (type & 1) {
                    // With the low type bit set, the fill is expected to clamp, so fx = −1 reads
                    // column 0.
                    bx = std::clamp(fx, 0, 1);
                    by = std::clamp(fy, 0, 1);
                } else {
                    // When repeating, a positive modulo wraps −1 to column 1, so the tiles
                    // continue to the left of and above the placement point.
                    bx = (fx % 2 + 2) % 2;
                    by = (fy % 2 + 2) % 2;
                }
                ASSERT_EQ(s.img.At(x, y), colorAt(bx, by)) << int(type) << " " << x << "," << y;
            }
    }
}

TEST(MovieRaster, FastMatchesReference)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 12; ++trial) {
        const bool aa = trial % 2 == 1;
        const bool transparent = trial % 4 >= 2;
        // The image starts light grey and the background is then filled, so both renders below
        // begin from the same pixels.
        Scene s(48, 40, aa, Argb(200, 200, 200));
        s.r.FillBackground(Rgba(250, 250, 240));
        const int objects = 5;
        for (int o = 0; o < objects; ++o) {
            const int alpha = transparent ? 96 + static_cast<int>(rng() % 160) : 255;
            FillRecord* f = s.r.NewSolidFill(Rgba(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256), static_cast<int>(rng() % 256), alpha));
            Shape& sh = s.NewShape();
            // A closed outline of three to five quadratic pieces.
            const int n = 3 + static_cast<int>(rng() % 3);
            std::vector<MoviePoint> pts;
            // Points range from −4 to 51 pixels across and −4 to 43 down, so outlines can cross
            // every image edge.
            for (int i = 0; i < n; ++i) pts.push_back({s.U(static_cast<int>(rng() % 56) - 4), s.U(static_cast<int>(rng() % 48) - 4)});
            for (int i = 0; i < n; ++i) {
                const MoviePoint a = pts[static_cast<size_t>(i)], b = pts[static_cast<size_t>((i + 1) % n)];
                if (rng() % 2) sh.Add(MakeLine(a, b), f, o % 2 ? kRuleWinding : kRuleOneFillParity);
                else sh.Add(MakeCurve(a, {s.U(static_cast<int>(rng() % 48)), s.U(static_cast<int>(rng() % 40))}, b), f, o % 2 ? kRuleWinding : kRuleOneFillParity);
            }
            s.Add(sh, f);
        }
        // The copy is taken before either render so the reference and the fast painter start from
        // identical pixels and draw the same edges.
        Image ref = s.img;
        PixelTarget rt = ref.Target();
        ReferenceRender(s.r, rt);
        s.Paint();
        int differ = 0, big = 0, worst = 0;
        for (size_t i = 0; i < ref.px.size(); ++i) {
            const uint32_t a = s.img.px[i], b = ref.px[i];
            int d = 0;
            // d is the largest difference over the four 8-bit channels of a pixel.
            for (int k = 0; k < 32; k += 8) d = std::max(d, std::abs(int((a >> k) & 255) - int((b >> k) & 255)));
            // Rounding of "over" chains allows 2 levels. Beyond that a pixel
            // differs where one sample's edge crossing rounds to the other
            // side: an exact half where the fast line slope is truncated, or
            // a stepped curve near its horizontal tangent. One sample is 1/16
            // of the colour step; more than one sample is rare.
            if (d > 2) ++differ;
            if (d > 17) ++big;
            worst = std::max(worst, d);
        }
        // Limits are per trial; anti-aliased scenes allow more slightly-off pixels but fewer large
        // ones.
        EXPECT_LE(differ, aa ? 50 : 20) << "trial " << trial << " worst " << worst;
        EXPECT_LE(big, aa ? 8 : 20) << "trial " << trial;
    }
}

TEST(MovieRaster, ScenesAsPng)
{
    // Writes a few scenes for a person to look at (in the build folder).
    const std::string scenes = std::string(WB_BUILD_DIR) + "/movie_scenes";
    std::filesystem::create_directories(scenes);
    for (bool aa : {false, true}) {
        Scene s(160, 120, aa);
        s.r.FillBackground(Rgba(255, 255, 255));
        const GradientStop stops[3] = {{0, Rgba(255, 200, 0)}, {128, Rgba(255, 0, 80)}, {255, Rgba(40, 0, 160)}};
        FillRecord* g = s.r.NewGradientFill(kTypeRadialGradient, stops, 3, MovieMatrix{0x0180, 0, 0, 0x0180, 60 << 16, 60 << 16});
        Shape& disc = s.NewShape();
        const int R = s.U(50), cx = s.U(60), cy = s.U(60);
        std::vector<Curve> arc;
        // The sweep end 360 << 16 is a full turn in 16.16 degrees, so the arc closes into a disc.
        AppendArc(arc, {cx, cy}, R, 0, 360 << 16);
        for (const Curve& c : arc) disc.Add(c, g);
        s.Add(disc, g);
        FillRecord* blue = s.r.NewSolidFill(Rgba(0, 80, 255, 140));
        Shape& tri = s.NewShape();
        tri.Poly({{s.U(70), s.U(20)}, {s.U(150), s.U(60)}, {s.U(80), s.U(110)}}, blue);
        s.Add(tri, blue);
        FillRecord* ink = s.r.NewSolidFill(Rgba(0, 0, 0));
        Shape& line = s.NewShape();
        // The stroke builder writes its outline edges into this shape's sink, and the anti-aliased
        // flag is passed along with them.
        StrokeBuilder sb(line.sink, aa);
        sb.Begin(s.U(3), ink);
        sb.AddSegment(MakeCurve({s.U(10), s.U(110)}, {s.U(80), s.U(-20)}, {s.U(150), s.U(110)}));
        sb.End();
        s.Add(line, ink);
        s.Paint();
        WritePng(scenes + "/scene_" + (aa ? "aa" : "plain") + ".png", s.img);
        // Every shape stays clear of the top-left pixel, so it keeps the white background.
        EXPECT_EQ(s.img.At(0, 0), Argb(255, 255, 255));
    }
    EXPECT_TRUE(std::filesystem::exists(scenes + "/scene_aa.png"));
}
