// The display's upkeep between frames: the focus frame follows _focusrect
// at once, bitmaps are smoothed only where the camera allows it, and the
// pools give back the blocks a frame emptied.
#include <gtest/gtest.h>

#include "movieplayer/headless_support.h"
#include "movieplayer/input_movies.h"
#include "movieplayer/moviefile_scenes.h"
#include "movieplayer/player/headless_player.h"

using namespace moviefile_test;
using namespace movie;

namespace {

uint32_t Rgb(HeadlessPlayer& p, int x, int y)
{
    const NativeBitmap* b = p.Buffer().Bitmap();
    const uint8_t* row = b->bits + size_t(b->height - 1 - y) * size_t(b->rowBytes);
    const uint8_t* px = row + 4 * x;
    return uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
}

}  // namespace

TEST(MovieUpkeep, SettingFocusRectToZeroRemovesTheFrameAlreadyShown)
{
    MovieWriter w;
    w.frameCount = 2;
    w.Add(DefineRectShape(2, 1, 0, 0, 2000, 1000, 0xFF0000FF));
    w.Add(DefineRectShape(2, 2, 0, 0, 2000, 1000, 0x0000FFFF));
    w.Add(ButtonTag(3, 1, 2, {{1u << 3, ActionWriter()}}));
    w.Add(PlaceAt(1, 3, 2000, 2000));   // pixels 100..200 x 100..150
    w.ShowFrame();
    // Frame 1: _focusrect = 0, then stop.
    ActionWriter a;
    a.Push("").PushFloat(17).Push("0").Op(0x23).Op(0x07);
    w.Add(a.Tag());
    w.ShowFrame();
    HeadlessPlayer p(550, 400);
    p.highQuality = false;
    OpenServed(p, "focus.swf", w.Finish());
    ASSERT_TRUE(p.HandleKey(kKeyTab, 0));
    ASSERT_NE(p.FocusButton(), nullptr);
    EXPECT_FALSE(RectIsEmpty(p.Display().FocusRect()));
    EXPECT_EQ(Rgb(p, 101, 125), 0xFFFF00u);   // the frame's left bar
    p.Tick(1000);
    EXPECT_FALSE(p.focusRect);
    EXPECT_TRUE(RectIsEmpty(p.Display().FocusRect()));
    EXPECT_EQ(Rgb(p, 101, 125), 0xFF0000u);
}

TEST(MovieUpkeep, BitmapsAreSmoothedOnlyInStillMoviesOrAtBestQuality)
{
    // A 2 x 2 bitmap (red, green / blue, half white) at 100 pixels a texel:
    // smoothed, the pixel just left of the red / green border is a mixture;
    // unsmoothed it is red.
    struct Case {
        const char* name;
        uint16_t frames;
        bool best;
        bool smoothed;
    };
    const Case cases[] = {
        {"one frame", 1, false, true},
        {"two frames", 2, false, false},
        {"two frames at best quality", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w;
        w.width = w.height = 4000;
        w.frameCount = c.frames;
        w.Add(DefineLosslessBitmap(9));
        w.Add(DefineFilledRect(1, 0, 0, 4000, 4000, [](BitWriter& b) {
            WriteBitmapFill(b, 0x41, 9, Matrix::Scale(0x140000 * 100, 0x140000 * 100));
        }));
        w.Add(PlaceAt(1, 1, 0, 0));
        w.ShowFrame();
        for (int f = 1; f < c.frames; ++f) w.ShowFrame();
        HeadlessPlayer p(200, 200);
        p.bestQuality = c.best;
        OpenServed(p, "bitmap.swf", w.Finish());
        EXPECT_EQ(p.Display().Smoothing(), c.smoothed);
        const uint32_t px = Rgb(p, 95, 40);
        if (c.smoothed) {
            EXPECT_NE(px, 0xFF0000u);
            // Red mixed with the green beside it, not another colour.
            EXPECT_GT(px >> 16 & 0xFF, 0x40u) << std::hex << px;
            EXPECT_LT(px >> 16 & 0xFF, 0xF0u) << std::hex << px;
            EXPECT_GT(px >> 8 & 0xFF, 0x40u) << std::hex << px;
        } else {
            EXPECT_EQ(px, 0xFF0000u);
        }
    }
}

TEST(MovieUpkeep, AFrameThatRemovesManyObjectsGivesTheirBlocksBack)
{
    MovieWriter w;
    w.frameCount = 2;
    w.Add(DefineRectShape(2, 1, 0, 0, 200, 200, 0x00AA00FF));
    for (uint16_t d = 1; d <= 320; ++d) w.Add(PlaceAt(d, 1, 20 * (d % 20), 20 * (d / 20)));
    w.ShowFrame();
    for (uint16_t d = 1; d <= 320; ++d) w.Add(RemoveObject2(d));
    w.Add(ActionWriter().Op(0x07).Tag());
    w.ShowFrame();
    HeadlessPlayer p(100, 100);
    OpenServed(p, "many.swf", w.Finish());
    // Drawing frame 0 built 4 edges an object, 600 to a block; they were
    // freed after the paint but their blocks are kept for the next one.
    const ChunkAllocator& edges = p.Display().EdgePool().Allocator();
    EXPECT_GE(edges.BlockCount(), 2);
    p.Tick(1000);
    EXPECT_EQ(edges.BlockCount(), 0);
    EXPECT_LE(p.Display().InstanceBlocks(), 1);
}
