/*
 * Checks every registered picture against the table of expected frame size, frame count and pin
 * count, then checks that each visual's loaded bitmaps hold all of its frames. The first test
 * needs no load errors and allows one table row to be unregistered. The second test loads
 * pins_test.pic before walking the table, so the test part row (id 9001) can be found. The third
 * test walks every CVisual and skips those whose picture is not registered.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <cstdlib>

#include "model/display/visual.h"
#include "tests/model/display_support.h"

namespace {

// What each registered picture must be: frame size, frame count and the
// number of pin marks on frame 0 (-1: not a part outline, no pins).  Classes that bring their
// own pictures add their rows here.
struct PictureRule {
    // id is the key passed to FindPicture; what is streamed into every failure message so a
    // failing row can be told apart.
    int id;
    const char* what;
    int width, height, frames;
    // Expected size of LayoutPins(0) for a visual built on this picture; a negative value skips
    // both the pin check and the corner check.
    int pins;
};
const PictureRule kRules[] = {
    {113, "level bar", 4, 8, 12, -1},
    {118, "horizontal current arrow", 6, 3, 3, -1},
    {119, "vertical current arrow", 4, 5, 3, -1},
    {169, "crossover bridge", 6, 8, 3, -1},
    {170, "vertical terminal stub", 1, 20, 6, -1},
    {171, "horizontal terminal stub", 20, 1, 6, -1},
    {172, "open-end dot", 3, 3, 1, -1},
    {199, "scheme colours", 4, 8, 1, -1},
    {203, "explosion", 40, 40, 5, -1},
    {351, "junction dot", 7, 7, 1, -1},
    {418, "back icon", 32, 32, 1, -1},
    {457, "delete icon", 32, 32, 1, -1},
    {580, "kind-4 vertical stub", 5, 56, 6, -1},
    {581, "kind-5 horizontal stub", 48, 1, 6, -1},
    {600, "kind-4 horizontal stub", 56, 1, 6, -1},
    {1242, "cog wheel of 8 teeth", 39, 39, 17, 0},
    {1267, "cog wheel of 16 teeth, frames 0-7", 71, 71, 8, 0},
    {1279, "cog wheel of 16 teeth, frames 8-15 and blur", 71, 71, 9, 0},
    {1273, "cog wheel of 24 teeth, frames 0-7", 103, 103, 8, 0},
    {1274, "cog wheel of 24 teeth, frames 8-15 and blur", 103, 103, 9, 0},
    {1280, "cog wheel of 40 teeth, frames 0-3", 167, 167, 4, 0},
    {1281, "cog wheel of 40 teeth, frames 4-7", 167, 167, 4, 0},
    {1282, "cog wheel of 40 teeth, frames 8-11", 167, 167, 4, 0},
    {1283, "cog wheel of 40 teeth, frames 12-15 and blur", 167, 167, 5, 0},
    {1320, "velocity source", 24, 24, 3, 1},
    {347, "velocity source direction buttons", 32, 32, 2, -1},
    {1314, "flywheel", 47, 47, 17, 0},
    {400, "rotational coupling", 20, 20, 1, 2},
    {1340, "torque", 24, 24, 3, 1},
    {349, "torque direction buttons", 32, 32, 2, -1},
    {338, "0 V rail orientation buttons", 32, 32, 4, -1},
    {340, "slide rail orientation buttons", 32, 32, 4, -1},
    {1341, "force", 32, 16, 1, 1},
    {1342, "mass on a track", 32, 18, 1, -1},
    {1343, "wall of a fixed spring", 4, 19, 1, -1},
    {120, "rack of the rack and pinion", 24, 17, 3, -1},
    {122, "weight of the pulley", 16, 16, 1, -1},
    {123, "pulley wheel", 10, 10, 1, -1},
    {493, "flowchart exit label Yes", 17, 9, 1, -1},
    {498, "flowchart exit label No", 12, 9, 1, -1},
    {9001, "test part (tests/data/display)", 9, 7, 2, 5},
};

TEST(DisplayPictures, AllSourcesLoad)
{
    EXPECT_TRUE(PictureLoadErrors().isEmpty()) << PictureLoadErrors().join("\n").toStdString();
    // One row fewer, because the test part row is registered only when the next test calls
    // LoadTestPicture.
    EXPECT_GE(RegisteredPictureIds().size(), std::size(kRules) - 1);
}

TEST(DisplayPictures, EveryPictureFollowsItsRule)
{
    // Must run before the loop, or FindPicture(9001) returns null and the ASSERT_NE ends the test.
    ASSERT_TRUE(LoadTestPicture("pins_test.pic"));
    for (const PictureRule& r : kRules) {
        const PictureSource* pic = FindPicture(r.id);
        ASSERT_NE(pic, nullptr) << r.what;
        EXPECT_EQ(pic->frameSize, CSize(r.width, r.height)) << r.what;
        EXPECT_EQ(pic->frames, r.frames) << r.what;
        // Frames sit side by side in one strip: the 8-tooth cog wheel (39 wide, 17 frames) needs a
        // strip at least 663 pixels wide.
        EXPECT_GE(pic->image.width(), r.width * r.frames) << r.what;
        EXPECT_GE(pic->image.height(), r.height) << r.what;
        if (r.pins < 0) continue;   // not a part outline: no pin rule
        // Built only to count the pin marks that LayoutPins finds on frame 0 of this picture.
        CVisual visual(0, 0, r.id, r.frames, 0, 0, r.width, r.height);
        EXPECT_EQ(static_cast<int>(visual.LayoutPins(0).size()), r.pins) << r.what;
        // Pictures with a pin rule have a background ring free of corner marks.
        const QImage& img = pic->image;
        // The strip's top-left pixel is taken as the background; every frame's four corners must
        // match it. For the velocity source, frame 2 has corners at x 48 and 71.
        const QRgb bg = img.pixel(0, 0);
        for (int k = 0; k < r.frames; ++k) {
            const int x0 = k * r.width;
            for (auto [x, y] : {std::pair{0, 0}, {r.width - 1, 0}, {0, r.height - 1}, {r.width - 1, r.height - 1}})
                EXPECT_EQ(img.pixel(x0 + x, y), bg) << r.what << " frame " << k << " corner " << x << "," << y;
        }
    }
}

TEST(DisplayPictures, EveryVisualLoadsItsFrames)
{
    for (CVisual* v : CVisual::All()) {
        // The first picture id of some visuals may not be registered yet; those visuals are
        // skipped, not failed.
        if (!FindPicture(v->GetBitmapId(0))) continue;   // test pictures registered later
        ASSERT_TRUE(v->LoadFrames());
        for (int o = 0; o < 8; ++o) {
            // Bit o of the mask says whether orientation o exists; only those orientations have a
            // bitmap to check.
            if (!(v->GetOrientationMask() & (1 << o))) continue;
            CBitmap256* b = v->GetBitmap(o);
            ASSERT_NE(b, nullptr);
            // The last frame's origin plus the frame size for this orientation must fall inside
            // the bitmap.
            const CPoint last = v->GetFrameOrigin(v->GetFrameCount() - 1, o);
            EXPECT_LE(last.x + v->GetSize(o).cx, b->GetSize().cx);
            EXPECT_LE(last.y + v->GetSize(o).cy, b->GetSize().cy);
        }
    }
}

} // namespace
