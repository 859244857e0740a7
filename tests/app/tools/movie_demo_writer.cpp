#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "tests/app/movie_part_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace moviepart_test;

namespace {

using MovieDemo = MovieDesignTest;

// Writes a design with a movie of buttons (one whose hit area is a graphic
// symbol), a moving sprite and a field into $WB_MOVIE_DEMO, for a look at
// them in the program:
//   WB_MOVIE_DEMO=build/movie_demo build/test/tests/tools_app --gtest_filter='*WriteDemoDesign'
TEST_F(MovieDemo, WriteDemoDesign)
{
    const char* demo = std::getenv("WB_MOVIE_DEMO");
    ASSERT_NE(demo, nullptr);
    MovieWriter w;
    w.width = 8000;
    w.height = 4000;
    w.Background(235, 240, 255);
    // Shapes: 1 red, 2 blue, 3 green, 4 yellow (80 x 60 pixels); 5 a small
    // orange square.
    w.Add(DefineRectShape(2, 1, 0, 0, 1600, 1200, 0xDD2222FF));
    w.Add(DefineRectShape(2, 2, 0, 0, 1600, 1200, 0x2244DDFF));
    w.Add(DefineRectShape(2, 3, 0, 0, 1600, 1200, 0x22AA44FF));
    w.Add(DefineRectShape(2, 4, 0, 0, 1600, 1200, 0xEECC22FF));
    w.Add(DefineRectShape(2, 5, 0, 0, 400, 400, 0xFF8800FF));
    // Graphic symbols (sprites of one frame) holding the green and yellow shapes.
    for (uint16_t s : {10, 11}) {
        Bytes inner = PlaceAt(1, s == 10 ? 3 : 4, 0, 0);
        const Bytes show = Tag(1, {});
        inner.insert(inner.end(), show.begin(), show.end());
        w.Add(DefineSpriteTag(s, 1, inner));
    }
    ActionWriter red, symbol;
    red.SetVariable("msg", "Red button pressed");
    symbol.SetVariable("msg", "Symbol button pressed");
    w.Add(ButtonTag(20, 1, 2, {{1u << 3, red}}));
    w.Add(ButtonTag(21, 10, 11, {{1u << 3, symbol}}));
    // A sprite of 12 frames: the orange square crossing the stage.
    Bytes track;
    for (int f = 0; f < 12; ++f) {
        Matrix m = Matrix::Translate(600 * f, 0);
        Place p;
        p.depth = 1;
        p.matrix = &m;
        if (f == 0) p.id = 5;
        else p.move = true;
        const Bytes place = PlaceObject2(p), show = Tag(1, {});
        track.insert(track.end(), place.begin(), place.end());
        track.insert(track.end(), show.begin(), show.end());
    }
    w.Add(DefineSpriteTag(30, 12, track));
    w.Add(ReadOnlyFieldTag(40, 0, 3600, 0, 500, "msg", "Press a button"));
    w.Add(PlaceAt(1, 20, 600, 600));
    w.Add(PlaceAt(2, 21, 3000, 600));
    w.Add(PlaceAt(3, 30, 400, 3200));
    w.Add(PlaceAt(4, 40, 600, 2200));
    w.ShowFrame();
    Write("movie.swf", w.Finish());
    CTeskDoc* doc = m_app->GetActiveDocument();
    AddMoviePart(doc->GetDesign(), CRect(40, 30, 40, 30), ".\\movie.swf");
    const QString dir = QString::fromLocal8Bit(demo);
    QDir().mkpath(dir);
    QFile::remove(dir + QStringLiteral("/movie.swf"));
    ASSERT_TRUE(QFile::copy(Temp("movie.swf"), dir + QStringLiteral("/movie.swf")));
    ASSERT_TRUE(doc->DoSave(dir + QStringLiteral("/movie_demo.zrn")));
}

} // namespace
