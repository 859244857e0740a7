// The scene movies are fuzz seeds (scripts/write_seeds.sh writes them to
// tests/fuzz/corpus/movie).
#include <gtest/gtest.h>

#include <fstream>

#include "movieplayer/headless_support.h"
#include "movieplayer/moviefile_scenes.h"

namespace {

// Pixels of the off-screen buffer that are not the white background.
int PaintedPixels(movie::HeadlessPlayer& p)
{
    const movie::NativeBitmap* b = p.Buffer().Bitmap();
    if (!b || !b->bits) return 0;
    int n = 0;
    for (int y = 0; y < b->height; ++y) {
        const uint8_t* row = b->bits + size_t(y) * size_t(b->rowBytes);
        for (int x = 0; x < b->width; ++x)
            if ((row[4 * x] & row[4 * x + 1] & row[4 * x + 2]) != 0xFF) ++n;
    }
    return n;
}

}  // namespace

TEST(MovieCorpus, ScenesLoadAndPlay)
{
    // Each scene loads whole and without error, draws something on its
    // white stage, and plays every one of its frames in turn.
    for (const auto& s : moviefile_test::Scenes()) {
        SCOPED_TRACE(s.name);
        ASSERT_GT(s.file.size(), 21u);
        EXPECT_EQ(s.file[4] | s.file[5] << 8, int(s.file.size()));
        movie::HeadlessPlayer p(550, 400);
        moviefile_test::OpenServed(p, "scene.swf", s.file);
        movie::Timeline* root = p.Root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->LoadError(), 0);
        EXPECT_TRUE(root->Movie().Complete());
        // The frame count follows the frame rectangle (5 + 4 n bits) and
        // the 2-byte rate.
        const size_t count = 8 + (5 + 4 * size_t(s.file[8] >> 3) + 7) / 8 + 2;
        const int frames = s.file[count] | s.file[count + 1] << 8;
        EXPECT_EQ(root->FrameCount(), frames);
        EXPECT_EQ(root->CurrentFrame(), 0);
        EXPECT_GT(PaintedPixels(p), 100);
        for (int f = 1; f < frames; ++f) {
            p.Tick(1000);
            EXPECT_EQ(root->CurrentFrame(), f);
            EXPECT_GT(PaintedPixels(p), 100) << "frame " << f;
        }
    }
}
