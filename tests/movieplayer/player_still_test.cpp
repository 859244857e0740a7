// Which movies need frame ticks: a still movie (one frame, or every
// timeline stopped) needs none until something starts it again; one that
// animates, or a sprite that loops inside a one-frame movie, keeps them.
// And the repaint of a pixel rectangle covers it at four sub-samples a
// pixel when the buffer is anti-aliased.
#include <gtest/gtest.h>

#include "movieplayer/action_writer.h"
#include "movieplayer/headless_support.h"
#include "movieplayer/input_movies.h"
#include "movieplayer/host/player_engine.h"
#include "movieplayer/temp_folder.h"

using namespace moviefile_test;
using namespace movie;

namespace {

// 100 x 100 pixels; a red square that moves right by 10 pixels a frame
// over `frames` frames, with a stop action in frame 0 when `stopAtOnce`.
Bytes MovingSquare(uint16_t frames, bool stopAtOnce)
{
    MovieWriter w;
    w.width = 2000;
    w.height = 2000;
    w.frameCount = frames;
    w.Add(DefineRectShape(2, 1, 0, 0, 400, 400, 0xFF0000FF));
    w.Add(PlaceAt(1, 1, 0, 0));
    if (stopAtOnce) w.Add(ActionWriter().Op(0x07).Tag());
    w.ShowFrame();
    for (uint16_t f = 1; f < frames; ++f) {
        Matrix m = Matrix::Translate(200 * f, 0);
        Place p;
        p.depth = 1;
        p.move = true;
        p.matrix = &m;
        w.Add(PlaceObject2(p));
        w.ShowFrame();
    }
    return w.Finish();
}

// A one-frame movie holding a two-frame sprite that loops.
Bytes SpriteLoop()
{
    MovieWriter w;
    w.width = 2000;
    w.height = 2000;
    w.Add(DefineRectShape(2, 1, 0, 0, 400, 400, 0x00FF00FF));
    Bytes inner = PlaceAt(1, 1, 0, 0);
    inner.push_back(0x40);   // ShowFrame (code 1, length 0: 0x0040)
    inner.push_back(0x00);
    Matrix m = Matrix::Translate(800, 0);
    Place p;
    p.depth = 1;
    p.move = true;
    p.matrix = &m;
    Bytes move = PlaceObject2(p);
    inner.insert(inner.end(), move.begin(), move.end());
    inner.push_back(0x40);
    inner.push_back(0x00);
    w.Add(DefineSpriteTag(2, 2, inner));
    w.Add(PlaceAt(1, 2, 0, 0));
    w.ShowFrame();
    return w.Finish();
}

}  // namespace

TEST(MovieStill, OnlyMoviesThatCanChangeNeedFrameTicks)
{
    struct Case {
        const char* name;
        Bytes movie;
        bool needsTicks;
    };
    const Case cases[] = {
        {"one frame", MovingSquare(1, false), false},
        {"stopped in frame 0", MovingSquare(3, true), false},
        {"three looping frames", MovingSquare(3, false), true},
        {"a looping sprite in one frame", SpriteLoop(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessPlayer p(100, 100);
        OpenServed(p, "m.swf", c.movie);
        for (int i = 0; i < 6; ++i) p.Tick(100);
        EXPECT_EQ(p.NeedsFrameTicks(), c.needsTicks);
    }
}

TEST(MovieStill, AStoppedMovieNeedsTicksAgainOncePlayed)
{
    HeadlessPlayer p(100, 100);
    OpenServed(p, "m.swf", MovingSquare(3, true));
    for (int i = 0; i < 3; ++i) p.Tick(100);
    ASSERT_FALSE(p.NeedsFrameTicks());
    p.Root()->Play(false);
    EXPECT_TRUE(p.NeedsFrameTicks());
    // A movie that plays to its end without looping stops needing them.
    p.Root()->SetLooping(false);
    for (int i = 0; i < 6; ++i) p.Tick(100);
    EXPECT_FALSE(p.NeedsFrameTicks());
}

TEST(MovieStill, RepaintingAPixelRectangleRedrawsAllOfItWhenAntiAliased)
{
    // The buffer's pixels are spoilt behind the player's back; repainting
    // the whole screen must bring every pixel back (the rectangle in
    // sub-sample units is the pixel rectangle times four).
    for (bool antiAliased : {false, true}) {
        SCOPED_TRACE(antiAliased ? "anti-aliased" : "plain");
        MoviePlayerEngine e;
        e.CreatePlayerWindow(nullptr);
        e.MovePlayerWindow(0, 0, 100, 100, false);
        e.highQuality = antiAliased;
        TestFolder f("movie_still", {});
        e.OpenMovie(f.Write("red.swf", MovingSquare(1, false)));
        ASSERT_EQ(e.Display().Antialias(), antiAliased);
        std::vector<uint32_t> pixels(100 * 100, 0);
        ASSERT_EQ(e.DrawTo(pixels.data(), 100, 100, 100), kMovieOk);
        EXPECT_EQ(pixels[99 * 100 + 99], 0xFFFFFFFFu);
        const NativeBitmap* b = e.Buffer().Bitmap();
        ASSERT_TRUE(b && b->bits);
        std::fill(b->bits, b->bits + size_t(b->rowBytes) * size_t(b->height), uint8_t(0));
        e.RepaintRect(MovieRect{0, 100, 0, 100});
        ASSERT_EQ(e.DrawTo(pixels.data(), 100, 100, 100), kMovieOk);
        EXPECT_EQ(pixels[5 * 100 + 5], 0xFFFF0000u);      // the square
        EXPECT_EQ(pixels[99 * 100 + 99], 0xFFFFFFFFu);    // the background, bottom right
        EXPECT_EQ(pixels[50 * 100 + 99], 0xFFFFFFFFu);
    }
}
