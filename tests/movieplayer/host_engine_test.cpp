// The player behind the host interface: movies from local files, the frame
// rectangle, commands, drawing into an image and the host commands movies
// send ("exec" only from the "fscommand" folder beside the movie).
#include <gtest/gtest.h>

#include <functional>


#include "movieplayer/action_writer.h"
#include "movieplayer/temp_folder.h"
#include "movieplayer/host/player_engine.h"

using namespace moviefile_test;
using namespace movie;

namespace {

// A 110 x 80 pixel red movie whose frame 0 sends the host command.
Bytes CommandMovie(const std::string& command, const std::string& args)
{
    MovieWriter w;
    w.width = 2200;
    w.height = 1600;
    w.Add(DefineRectShape(2, 1, 0, 0, 2200, 1600, 0xFF0000FF));
    Place p;
    p.id = 1;
    w.Add(PlaceObject2(p));
    if (!command.empty()) {
        ActionWriter a;
        a.GetURL("FSCommand:" + command, args);
        w.Add(a.Tag());
    }
    w.ShowFrame();
    return w.Finish();
}

}  // namespace

TEST(MovieHost, AMovieIsLoadedOnlyOnceItsHeaderIsRead)
{
    TestFolder f("movie_host", {"fscommand"});
    MoviePlayerEngine e;
    MovieFrameRect r;
    EXPECT_EQ(e.GetMovieFrameRect(nullptr), kMovieInvalidArg);
    ASSERT_EQ(e.GetMovieFrameRect(&r), kMovieOk);
    EXPECT_EQ(r.loaded, 0);
    // A missing file and a file that is no movie stay unloaded (not the
    // default 72 x 72 frame).
    e.CreatePlayerWindow(nullptr);
    e.OpenMovie(f.Path("missing.swf"));
    e.GetMovieFrameRect(&r);
    EXPECT_EQ(r.loaded, 0);
    e.OpenMovie(f.Write("bad.swf", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'v', 'i', 'e'}));
    e.GetMovieFrameRect(&r);
    EXPECT_EQ(r.loaded, 0);
    // A movie read from a file:// url is in before the call returns.
    e.OpenMovie("file://" + f.Write("red.swf", CommandMovie("", "")));
    e.GetMovieFrameRect(&r);
    EXPECT_EQ(r.loaded, 1);
    EXPECT_EQ(r.right - r.left, 2200);
    EXPECT_EQ(r.bottom - r.top, 1600);
    EXPECT_EQ(e.MoviePath(), f.Path("red.swf"));
    // Drawn into an image at the window's size.
    e.MovePlayerWindow(0, 0, 110, 80, true);
    std::vector<uint32_t> px(110 * 80, 0);
    EXPECT_EQ(e.DrawTo(px.data(), 110, 80, 110), kMovieOk);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[110 * 80 - 1], 0xFFFF0000u);
    // Commands.
    EXPECT_EQ(e.DoCommand(7), kMovieInvalidArg);
    EXPECT_EQ(e.ShowPlayerWindow(true), kMovieOk);
    EXPECT_TRUE(e.PlayerWindowVisible());
    EXPECT_TRUE(e.TimersRunning());
    EXPECT_EQ(e.ShowPlayerWindow(false), kMovieOk);
    EXPECT_FALSE(e.TimersRunning());
    EXPECT_EQ(e.DoCommand(kMovieStartTimers), kMovieOk);
    EXPECT_TRUE(e.TimersRunning());
}

TEST(MovieHost, ExecRunsOnlyProgramsOfTheFscommandFolder)
{
    TestFolder f("movie_host", {"fscommand"});
    const std::string movie = f.Write("m.swf", CommandMovie("", ""));
    const std::string tool = f.Write("fscommand/tool", Bytes{'#', '!'});
    f.Write("outside", Bytes{'#', '!'});
    const struct {
        const char* args;
        bool runs;
    } cases[] = {
        {"tool", true},
        {"tool with more words", true},
        {"../outside", false},
        {"fscommand/tool", false},
        {"/bin/sh", false},
        {"..", false},
        {"", false},
        {"nothing", false},
        {"outside", false},
    };
    for (const auto& c : cases) {
        HostCommand h = DecideHostCommand("EXEC", c.args, movie);
        EXPECT_EQ(h.kind, HostCommand::kExec);
        EXPECT_EQ(h.program, c.runs ? tool : std::string()) << c.args;
    }
    EXPECT_EQ(DecideHostCommand("exec", "tool", "").program, "");
    // Through a movie: one outside its folder runs nothing.
    for (const auto& c : {std::pair<const char*, bool>{"../outside", false}, {"tool now", true}}) {
        MoviePlayerEngine e;
        e.CreatePlayerWindow(nullptr);
        e.OpenMovie(f.Write("exec.swf", CommandMovie("exec", c.first)));
        EXPECT_EQ(e.lastProgram, c.second ? tool : std::string()) << c.first;
    }
}

TEST(MovieHost, HostCommandsAndTheirArguments)
{
    const struct {
        const char* command;
        const char* args;
        HostCommand::Kind kind;
        bool flag;
    } cases[] = {
        {"fullscreen", "true", HostCommand::kFullScreen, true},
        {"FullScreen", "yes", HostCommand::kFullScreen, true},
        {"fullscreen", "1", HostCommand::kFullScreen, true},
        {"fullscreen", "false", HostCommand::kFullScreen, false},
        {"fullscreen", "0", HostCommand::kFullScreen, false},
        {"fullscreen", "no", HostCommand::kFullScreen, false},
        {"allowscale", "false", HostCommand::kAllowScale, false},
        {"showmenu", "true", HostCommand::kShowMenu, true},
        {"QUIT", "", HostCommand::kQuit, false},
        {"launch", "x", HostCommand::kNone, false},
    };
    for (const auto& c : cases) {
        HostCommand h = DecideHostCommand(c.command, c.args, "/m.swf");
        EXPECT_EQ(h.kind, c.kind) << c.command << " " << c.args;
        EXPECT_EQ(h.flag, c.flag) << c.command << " " << c.args;
    }
    // "quit" reaches the owner only when asked for it, after the player's
    // own call has returned.
    TestFolder f("movie_host", {"fscommand"});
    MoviePlayerEngine e;
    int quits = 0;
    e.SetQuitHandler([&] { ++quits; });
    e.CreatePlayerWindow(nullptr);
    e.OpenMovie(f.Write("quit.swf", CommandMovie("quit", "")));
    EXPECT_TRUE(e.quitRequested);
    EXPECT_EQ(quits, 0);
    e.DeliverQuit();
    EXPECT_EQ(quits, 1);
    e.DeliverQuit();
    EXPECT_EQ(quits, 1);
    // "allowscale" false: no scaling (one pixel per 20 twips).
    e.OpenMovie(f.Write("scale.swf", CommandMovie("allowscale", "false")));
    EXPECT_EQ(e.scaleMode, 3);
}

TEST(MovieHost, TheFactoryMakesWindowlessPlayersUntilOneIsInstalled)
{
    SetMoviePlayerFactory(nullptr);
    std::unique_ptr<IMoviePlayer> p = CreateMoviePlayer();
    ASSERT_NE(p, nullptr);
    EXPECT_NE(dynamic_cast<MoviePlayerEngine*>(p.get()), nullptr);
    EXPECT_EQ(p->GetPlayerWindow(), nullptr);
    EXPECT_EQ(p->DestroyPlayerWindow(), kMovieUnexpected);
    EXPECT_EQ(p->CreatePlayerWindow(nullptr), kMovieOk);
    EXPECT_EQ(p->CreatePlayerWindow(nullptr), kMovieOk);
    EXPECT_EQ(p->DestroyPlayerWindow(), kMovieOk);
}

namespace {

// A 100 x 100 pixel movie with a background colour whose frame `frame`
// (0 or 1) runs `a`.
Bytes ScriptMovie(const ActionWriter& a, uint8_t r, uint8_t g, uint8_t b, int frame = 0)
{
    MovieWriter w;
    w.width = 2000;
    w.height = 2000;
    w.frameCount = uint16_t(frame + 1);
    w.Background(r, g, b);
    if (frame == 1) w.ShowFrame();
    w.Add(a.Tag());
    w.ShowFrame();
    return w.Finish();
}

std::string VarOf(MoviePlayerEngine& e, const std::string& path)
{
    std::string v;
    return e.GetVariable(e.Root(), path, &v) ? v : "<missing>";
}

}  // namespace

TEST(MovieHost, ARequestForAWindowIsALinkAndNeverLoadsIntoALevel)
{
    TestFolder f("movie_host_links", {});
    f.Write("page.html", Bytes{'<', 'p', '>'});
    // A local page with a window target, a web address, and a page for the
    // frame the movie plays in ("_self").
    ActionWriter a;
    a.GetURL("page.html?x=1", "_blank").GetURL("http://example.org/", "_top");
    a.Push("page.html").Push("").GetURL2(0);
    const std::string movie = f.Write("links.swf", ScriptMovie(a, 0, 0, 255));
    MoviePlayerEngine e;
    e.CreatePlayerWindow(nullptr);
    e.OpenMovie(movie);
    e.DoPlay(false);
    ASSERT_TRUE(e.Loaded());
    // The movie stays in level 0 and keeps playing.
    EXPECT_EQ(e.Root()->url, movie);
    EXPECT_GT(e.Root()->Movie().Received(), 0u);
    ASSERT_EQ(e.links.size(), 3u);
    EXPECT_EQ(e.links[0], f.Path("page.html") + "?x=1");
    EXPECT_EQ(e.links[1], "http://example.org/");
    EXPECT_EQ(e.links[2], f.Path("page.html"));
}

// A movie that moves on to the next movie file loads it into level 0 in
// place of itself, whatever window it names: its own ("_self", or no
// target), a new one, the top or parent frame, or a window by name.  A
// file that is no movie, or none at all, is still a link.
TEST(MovieHost, AMovieFileForAnyWindowReplacesTheMovieInLevel0)
{
    const struct {
        const char* name;
        std::function<void(ActionWriter&)> request;
        bool loads;
    } rows[] = {
        {"named _self", [](ActionWriter& a) { a.GetURL("next.swf", "_self"); }, true},
        {"no target", [](ActionWriter& a) { a.Push("next.swf").Push("").GetURL2(0); }, true},
        {"_SELF", [](ActionWriter& a) { a.GetURL("next.swf", "_SELF"); }, true},
        {"_blank", [](ActionWriter& a) { a.GetURL("next.swf", "_blank"); }, true},
        {"_top", [](ActionWriter& a) { a.GetURL("next.swf", "_top"); }, true},
        {"_parent", [](ActionWriter& a) { a.GetURL("next.swf", "_parent"); }, true},
        {"a named window", [](ActionWriter& a) { a.Push("next.swf").Push("lesson").GetURL2(0); }, true},
        {"a page", [](ActionWriter& a) { a.GetURL("page.swf", "_self"); }, false},
        {"a page for a new window", [](ActionWriter& a) { a.GetURL("page.swf", "_blank"); }, false},
        {"missing", [](ActionWriter& a) { a.GetURL("gone.swf", "_self"); }, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TestFolder f("movie_host_next", {});
        const std::string next = f.Write("next.swf", ScriptMovie(ActionWriter(), 0, 0, 255));
        f.Write("page.swf", Bytes{'<', 'p', '>'});
        ActionWriter a;
        r.request(a);
        const std::string first = f.Write("first.swf", ScriptMovie(a, 255, 0, 0, 1));
        MoviePlayerEngine e;
        e.CreatePlayerWindow(nullptr);
        e.MovePlayerWindow(0, 0, 100, 100, false);
        e.OpenMovie(first);
        // Frame 1's script asks for the next movie.
        e.DoPlay(false);
        e.DoPlay(false);
        ASSERT_NE(e.Root(), nullptr);
        EXPECT_EQ(e.Root()->url, r.loads ? next : first);
        EXPECT_EQ(e.links.size(), r.loads ? 0u : 1u);
        std::vector<uint32_t> px(100 * 100, 0);
        ASSERT_EQ(e.DrawTo(px.data(), 100, 100, 100), kMovieOk);
        EXPECT_EQ(px[50 * 100 + 50], r.loads ? 0xFF0000FFu : 0xFFFF0000u);
    }
}

TEST(MovieHost, LoadedMoviesKeepTheirQueryVariables)
{
    TestFolder f("movie_host_query", {});
    f.Write("child.swf", ScriptMovie(ActionWriter(), 0, 255, 0));
    ActionWriter a;
    a.Push("child.swf?who=ann&n=2").Push("_level1").GetURL2(0);
    MoviePlayerEngine e;
    e.CreatePlayerWindow(nullptr);
    e.OpenMovie(f.Write("main.swf", ScriptMovie(a, 255, 255, 255)));
    e.DoPlay(false);
    EXPECT_EQ(VarOf(e, "_level1:who"), "ann");
    EXPECT_EQ(VarOf(e, "_level1:n"), "2");
}

TEST(MovieHost, VariablesLoadedIntoANewLevelCanBeReached)
{
    TestFolder f("movie_host_level_vars", {});
    const std::string vars = f.Write("vars.txt", Bytes{'a', '=', '1', '&', 'b', '=', 'x', '+', 'y'});
    ActionWriter a;
    a.Push(vars).Push("_level3").GetURL2(0x80);
    MoviePlayerEngine e;
    e.CreatePlayerWindow(nullptr);
    e.OpenMovie(f.Write("main.swf", ScriptMovie(a, 255, 255, 255)));
    e.DoPlay(false);
    ASSERT_NE(e.FindLevel(3), nullptr);
    EXPECT_EQ(VarOf(e, "_level3:a"), "1");
    EXPECT_EQ(VarOf(e, "_level3:b"), "x y");
}

TEST(MovieHost, AMovieLoadedIntoLevel0TakesItsOwnBackground)
{
    TestFolder f("movie_host_background", {});
    const std::string blue = f.Write("blue.swf", ScriptMovie(ActionWriter(), 0, 0, 255));
    ActionWriter a;
    a.Push(blue).Push("_level0").GetURL2(0);
    MoviePlayerEngine e;
    e.CreatePlayerWindow(nullptr);
    e.MovePlayerWindow(0, 0, 100, 100, false);
    e.OpenMovie(f.Write("red.swf", ScriptMovie(a, 255, 0, 0, 1)));
    std::vector<uint32_t> px(100 * 100, 0);
    ASSERT_EQ(e.DrawTo(px.data(), 100, 100, 100), kMovieOk);
    EXPECT_EQ(px[50 * 100 + 50], 0xFFFF0000u);
    // Frame 1's script loads the blue movie into level 0.
    e.DoPlay(false);
    EXPECT_EQ(e.Root()->url, blue);
    e.DoPlay(false);
    ASSERT_EQ(e.DrawTo(px.data(), 100, 100, 100), kMovieOk);
    EXPECT_EQ(px[50 * 100 + 50], 0xFF0000FFu);
}
