// Buttons whose hit area is a sprite or a graphic symbol (which movies
// store as a sprite), and the cursor over what lies under the mouse.
#include <gtest/gtest.h>

#include "movieplayer/headless_support.h"
#include "movieplayer/input_movies.h"
#include "movieplayer/player/headless_player.h"

using namespace moviefile_test;
using namespace movie;

namespace {

// Sets "clicked" to "yes".
ActionWriter Click()
{
    ActionWriter a;
    a.SetVariable("clicked", "yes");
    return a;
}

Bytes ShowFrameTag() { return Tag(1, {}); }

// A sprite of one frame that places `id` at (x, y) twips.
Bytes SpriteOf(uint16_t spriteId, uint16_t id, int32_t x, int32_t y)
{
    Bytes inner = PlaceAt(1, id, x, y);
    const Bytes show = ShowFrameTag();
    inner.insert(inner.end(), show.begin(), show.end());
    return DefineSpriteTag(spriteId, 1, inner);
}

}  // namespace

TEST(MovieButtonSymbol, AButtonWhoseHitAreaIsASpriteAnswers)
{
    struct Case {
        const char* name;
        int nesting;   // sprites around the shape
    };
    const Case cases[] = {{"a shape (as before)", 0}, {"a sprite", 1}, {"a sprite in a sprite", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w;
        // A red square of 100 x 100 pixels, 50 pixels in from the symbol's
        // origin at every level.
        w.Add(DefineRectShape(2, 1, 0, 0, 2000, 2000, 0xFF0000FF));
        uint16_t hitId = 1;
        int32_t offset = 0;
        for (int n = 0; n < c.nesting; ++n) {
            w.Add(SpriteOf(uint16_t(10 + n), hitId, 1000, 1000));
            hitId = uint16_t(10 + n);
            offset += 1000;
        }
        w.Add(ButtonTag(3, hitId, hitId, {{1u << 3, Click()}}));
        w.Add(PlaceAt(1, 3, 2000, 2000));
        w.ShowFrame();
        HeadlessPlayer p(550, 400);
        OpenServed(p, "symbol.swf", w.Finish());
        // The square's pixels: (2000 + offset) / 20 from the stage's corner.
        const int x0 = (2000 + offset) / 20;
        p.MouseMove(x0 + 50, x0 + 50, false);
        EXPECT_EQ(p.cursor, kCursorButton);
        p.MouseDown(x0 + 50, x0 + 50);
        p.MouseUp(x0 + 50, x0 + 50);
        EXPECT_EQ(Var(p, "clicked"), "yes");
        // Beside the square nothing answers.
        p.SetVariable(p.Root(), "clicked", "no");
        p.MouseMove(x0 - 10, x0 - 10, false);
        EXPECT_EQ(p.cursor, kCursorArrow);
        p.MouseDown(x0 - 10, x0 - 10);
        p.MouseUp(x0 - 10, x0 - 10);
        EXPECT_EQ(Var(p, "clicked"), "no");
    }
}

TEST(MovieButtonSymbol, AHitSpriteAnswersWithItsFirstFrameAsItsTimelinePlacesIt)
{
    // A 50-pixel square placed four times in the sprite's first frame: moved
    // on from where it was placed, placed and removed again, and as a clip
    // layer; only the moved square answers.
    MovieWriter w;
    w.Add(DefineRectShape(2, 1, 0, 0, 1000, 1000, 0xFF0000FF));
    Bytes inner;
    auto add = [&inner](const Bytes& b) { inner.insert(inner.end(), b.begin(), b.end()); };
    add(PlaceAt(1, 1, 0, 0));
    const Matrix moved = Matrix::Translate(2000, 0);
    Place move;
    move.depth = 1;
    move.move = true;
    move.matrix = &moved;
    add(PlaceObject2(move));
    add(PlaceAt(2, 1, 0, 2000));
    add(RemoveObject2(2));
    const Matrix clipAt = Matrix::Translate(2000, 2000);
    Place clip;
    clip.depth = 3;
    clip.id = 1;
    clip.matrix = &clipAt;
    clip.clipDepth = 4;
    add(PlaceObject2(clip));
    add(ShowFrameTag());
    w.Add(DefineSpriteTag(10, 1, inner));
    w.Add(ButtonTag(3, 10, 10, {{1u << 3, Click()}}));
    w.Add(PlaceAt(1, 3, 1000, 1000));
    w.ShowFrame();
    HeadlessPlayer p(550, 400);
    OpenServed(p, "frame.swf", w.Finish());
    struct Spot {
        const char* what;
        int x, y;
        int cursor;
    };
    const Spot spots[] = {{"the moved square", 175, 75, kCursorButton},
                          {"where it was placed", 75, 75, kCursorArrow},
                          {"the removed square", 75, 175, kCursorArrow},
                          {"the clip layer", 175, 175, kCursorArrow}};
    for (const Spot& s : spots) {
        p.MouseMove(s.x, s.y, false);
        EXPECT_EQ(p.cursor, s.cursor) << s.what;
    }
}

TEST(MovieButtonSymbol, TheCursorIsAnIBeamOverASelectableField)
{
    MovieWriter w;
    EditTextDef selectable;
    selectable.xmin = 0;
    selectable.xmax = 4000;
    selectable.ymin = 0;
    selectable.ymax = 1000;
    selectable.variable = "a";
    selectable.text = "Type here";
    w.Add(EditTextTag(1, selectable));
    EditTextDef noSelect = selectable;
    noSelect.flags = 0x1000 | 0x0008;   // no selection, read-only
    noSelect.variable = "b";
    w.Add(EditTextTag(2, noSelect));
    w.Add(PlaceAt(1, 1, 0, 0));        // pixels 0..200 x 0..50
    w.Add(PlaceAt(2, 2, 0, 4000));     // pixels 0..200 x 200..250
    w.ShowFrame();
    HeadlessPlayer p(550, 400);
    OpenServed(p, "fields.swf", w.Finish());
    struct Step {
        int x, y;
        int cursor;
    };
    const Step steps[] = {
        {100, 25, kCursorText},    // onto the field, no press
        {300, 25, kCursorArrow},   // off it
        {100, 225, kCursorArrow},  // a field that cannot be selected
        {100, 30, kCursorText},
    };
    for (const Step& s : steps) {
        p.MouseMove(s.x, s.y, false);
        EXPECT_EQ(p.cursor, s.cursor) << s.x << "," << s.y;
    }
}
