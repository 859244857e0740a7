// The movie part's player window in the real main window: a still movie
// costs no timer and no paints, an animating one is painted once per
// changed frame and only where it changed; links with a window target go
// to the desktop (or are refused), but a movie file for any window plays
// in the part; the cursor is an I-beam over a field;
// "fullscreen" fills the design view.
#include "app/canvas/tesk_view.h"
#include "app/dialogs/hyperlink.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/main_frame.h"
#include "app/movie/movie_window.h"
#include "components/flash_viewer.h"
#include "model/circuit/circuit.h"
#include "model/circuit/file_open_warnings.h"
#include "model/parts/parttree.h"
#include "movieplayer/input_movies.h"
#include "movieplayer/text/edit_text.h"
#include "platform/messagebox.h"

#include "movie_part_support.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>

using namespace shelltest;
using namespace moviepart_test;

namespace {

// 200 x 100 pixels at 20 frames per second.
MovieWriter Stage(uint16_t frames)
{
    MovieWriter w;
    w.width = 4000;
    w.height = 2000;
    w.rate = 0x1400;
    w.frameCount = frames;
    return w;
}

// One frame: a red square and a button beside it.
Bytes StillMovie()
{
    MovieWriter w = Stage(1);
    w.Add(DefineRectShape(2, 1, 0, 0, 1000, 1000, 0xFF0000FF));
    w.Add(DefineRectShape(2, 2, 0, 0, 1000, 1000, 0x0000FFFF));
    ActionWriter click;
    click.SetVariable("clicked", "yes");
    w.Add(ButtonTag(3, 1, 2, {{1u << 3, click}}));
    w.Add(PlaceAt(1, 1, 0, 0));
    w.Add(PlaceAt(2, 3, 2000, 0));
    w.ShowFrame();
    return w.Finish();
}

// Four looping frames: a 20-pixel square steps 10 pixels right each frame.
Bytes AnimatedMovie()
{
    MovieWriter w = Stage(4);
    w.Add(DefineRectShape(2, 1, 0, 0, 400, 400, 0x00AA00FF));
    w.Add(PlaceAt(1, 1, 0, 0));
    w.ShowFrame();
    for (int f = 1; f < 4; ++f) {
        Matrix m = Matrix::Translate(200 * f, 0);
        Place p;
        p.move = true;
        p.matrix = &m;
        w.Add(PlaceObject2(p));
        w.ShowFrame();
    }
    return w.Finish();
}

// A button over the left half whose release runs `actions`, and a
// selectable text field over the right half.
Bytes ButtonAndFieldMovie(const ActionWriter& actions)
{
    MovieWriter w = Stage(1);
    w.Add(DefineRectShape(2, 1, 0, 0, 2000, 2000, 0xFF0000FF));
    w.Add(DefineRectShape(2, 2, 0, 0, 2000, 2000, 0x0000FFFF));
    w.Add(ButtonTag(3, 1, 2, {{1u << 3, actions}}));
    w.Add(PlaceAt(1, 3, 0, 0));
    EditTextDef field;
    field.xmin = 0;
    field.xmax = 1800;
    field.ymin = 0;
    field.ymax = 1800;
    field.flags = 0x0800;   // border
    field.variable = "typed";
    field.text = "Type";
    w.Add(EditTextTag(4, field));
    w.Add(PlaceAt(2, 4, 2100, 100));
    w.ShowFrame();
    return w.Finish();
}

// A red square at rest on frame 0 and a green button beside it that goes
// to frame 1, where the square is blue; both frames stop.
Bytes TwoStateMovie()
{
    MovieWriter w = Stage(2);
    w.Add(DefineRectShape(2, 1, 0, 0, 1000, 1000, 0xFF0000FF));
    w.Add(DefineRectShape(2, 2, 0, 0, 1000, 1000, 0x00AA00FF));
    w.Add(DefineRectShape(2, 4, 0, 0, 1000, 1000, 0x0000FFFF));
    ActionWriter next;
    next.GotoFrame(1);
    w.Add(ButtonTag(3, 2, 2, {{1u << 3, next}}));
    w.Add(PlaceAt(1, 1, 0, 0));
    w.Add(PlaceAt(2, 3, 2000, 0));
    ActionWriter stop;
    stop.Op(0x07);
    w.Add(stop.Tag());
    w.ShowFrame();
    Place blue;
    blue.move = true;
    blue.id = 4;
    w.Add(PlaceObject2(blue));
    w.Add(stop.Tag());
    w.ShowFrame();
    return w.Finish();
}

class MovieWindow : public MovieDesignTest {
protected:
    void SetUp() override
    {
        MovieDesignTest::SetUp();
        if (HasFatalFailure()) return;
        m_savedOpener = CHyperLink::UrlOpener();
        CHyperLink::UrlOpener() = [this](const QString& url) {
            m_opened.push_back(url);
            return true;
        };
    }
    void TearDown() override
    {
        CHyperLink::UrlOpener() = m_savedOpener;
        MovieDesignTest::TearDown();
    }
    // A design holding the movie at (40, 30), saved and opened again as the
    // user opens it; the part runs, its window shows over the canvas.
    void OpenWithMovie(const Bytes& movie)
    {
        Write("movie.swf", movie);
        CTeskDoc* doc = m_app->GetActiveDocument();
        ASSERT_NE(doc, nullptr);
        AddMoviePart(doc->GetDesign(), CRect(40, 30, 40, 30), ".\\movie.swf");
        ASSERT_TRUE(doc->DoSave(Temp("design.zrn")));
        m_app->CloseAllDocuments();
        CTeskDoc* open = m_app->OpenDocumentFile(Temp("design.zrn"));
        ASSERT_NE(open, nullptr);
        m_part = FindMoviePart(open->GetDesign());
        ASSERT_NE(m_part, nullptr);
        m_view = m_app->GetActiveView();
        ASSERT_NE(m_view, nullptr);
        m_view->Activate(true);
        m_part->SetRunning(1);
        m_player = dynamic_cast<CQtMoviePlayer*>(m_part->Player());
        ASSERT_NE(m_player, nullptr);
        m_window = static_cast<CMovieWindow*>(m_player->GetPlayerWindow());
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return m_window->isVisible() && m_window->Paints() > 0; }, 5000));
    }
    std::string Var(const std::string& name)
    {
        std::string v;
        return m_player->GetVariable(m_player->Root(), name, &v) ? v : "<missing>";
    }
    void Click(const QPoint& at)
    {
        QTest::mouseMove(m_window, at);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at);
    }

    CHyperLink::Opener m_savedOpener;
    std::vector<QString> m_opened;
    CFlashViewer* m_part = nullptr;
    CTeskView* m_view = nullptr;
    CQtMoviePlayer* m_player = nullptr;
    CMovieWindow* m_window = nullptr;
};

} // namespace

TEST_F(MovieWindow, AStillMovieRunsNoFrameTimerAndIsNotPaintedAgain)
{
    OpenWithMovie(StillMovie());
    // The first ticks show frame 0; then nothing can change.
    ASSERT_TRUE(PumpUntil([this] { return !m_player->FrameTimerActive(); }, 5000));
    EXPECT_TRUE(m_player->TimersRunning());
    EXPECT_FALSE(m_player->BlinkTimerActive());
    // Whatever the last frame left to paint is painted now.
    m_window->repaint();
    const int paints = m_window->Paints(), frames = m_player->framesPlayed;
    // The design runs meanwhile (ten of its steps, the events they post
    // delivered) and its view is painted as they change it.
    for (int i = 0; i < 10; ++i) {
        m_view->SimulationHost().tick();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(m_window->Paints(), paints);
    EXPECT_EQ(m_player->framesPlayed, frames);
    EXPECT_FALSE(m_player->FrameTimerActive());
    // The button still answers, and the movie is still again after it.
    Click(QPoint(120, 20));
    EXPECT_EQ(Var("clicked"), "yes");
    EXPECT_TRUE(PumpUntil([&] { return m_window->Paints() > paints; }, 2000));
    ASSERT_TRUE(PumpUntil([this] { return !m_player->FrameTimerActive(); }, 5000));
}

TEST_F(MovieWindow, AnAnimatingMovieIsPaintedOncePerFrameWhereItChanged)
{
    OpenWithMovie(AnimatedMovie());
    QCoreApplication::processEvents();
    const int paints = m_window->Paints(), frames = m_player->framesPlayed;
    ASSERT_TRUE(PumpUntil([&] { return m_player->framesPlayed >= frames + 6; }, 10000));
    // Let the last frame's paint arrive; no frame may be played meanwhile.
    m_player->StopTimers();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int played = m_player->framesPlayed - frames, painted = m_window->Paints() - paints;
    EXPECT_GE(painted, 1);
    EXPECT_LE(painted, played + 1);
    // Only the square's old and new places: 30 x 20 pixels and the margins.
    EXPECT_LT(m_window->LastPaintRect().width(), 60);
    EXPECT_LT(m_window->LastPaintRect().height(), 40);
}

TEST_F(MovieWindow, ALinkWithAWindowTargetGoesToTheDesktopAndTheMovieStays)
{
    Write("page.html", Bytes{'<', 'p', '>'});
    Write("tool.sh", Bytes{'#', '!'});
    QFile::setPermissions(Temp("tool.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ActionWriter a;
    a.GetURL("page.html?x=1", "_blank").GetURL("tool.sh", "_blank").GetURL("http://example.org/a", "_top");
    OpenWithMovie(ButtonAndFieldMovie(a));
    Click(QPoint(50, 50));
    // The page and the web address are opened; the program is not.
    ASSERT_EQ(m_opened.size(), 2u);
    EXPECT_EQ(m_opened[0], QUrl::fromLocalFile(Temp("page.html")).toString() + QStringLiteral("?x=1"));
    EXPECT_EQ(m_opened[1], QStringLiteral("http://example.org/a"));
    // The movie still plays in level 0 and shows its button.
    EXPECT_TRUE(m_part->MovieLoaded());
    EXPECT_EQ(QString::fromLocal8Bit(m_player->Root()->url.c_str()), Temp("movie.swf"));
    EXPECT_TRUE(PumpUntil([&] { return (m_window->grab().toImage().pixel(50, 50) & 0xFFFFFF) == 0x0000FFu; }, 10000));
}

// A movie that moves on to the next movie file plays it in its part, in
// place of itself, whatever window it names (its own, a new one, the top
// or parent frame, one by name); nothing goes to the desktop.
TEST_F(MovieWindow, AMovieThatMovesOnToTheNextFilePlaysItInItsPart)
{
    Write("next.swf", StillMovie());
    for (const char* target : {"_self", "_blank", "_top", "_parent", "lesson"}) {
        SCOPED_TRACE(target);
        ActionWriter a;
        a.GetURL("next.swf", target);
        OpenWithMovie(ButtonAndFieldMovie(a));
        // The pointer comes onto the button from outside it, as a hand does.
        QTest::mouseMove(m_window, QPoint(150, 50));
        Click(QPoint(50, 50));
        EXPECT_TRUE(m_opened.empty());
        EXPECT_EQ(m_player->Root()->url, Temp("next.swf").toLocal8Bit().toStdString());
        // The next movie's red square where the button was.
        EXPECT_TRUE(
            PumpUntil([this] { return (m_window->grab().toImage().pixel(25, 25) & 0xFFFFFF) == 0xFF0000u; }, 5000));
    }
}

// While another window has the user (a dialog over the program), the
// design stops and the movie's window is hidden: the canvas under it shows
// the frame the movie stands at, not the one of the last full redraw.
TEST_F(MovieWindow, TheCanvasShowsTheMoviesPresentFrameWhileADialogIsOpen)
{
    OpenWithMovie(TwoStateMovie());
    const QPoint square = m_window->geometry().topLeft() + QPoint(25, 25);
    auto canvasAt = [this](QPoint p) { return m_view->viewport()->grab().toImage().pixel(p) & 0xFFFFFF; };
    Click(QPoint(120, 20));
    ASSERT_TRUE(PumpUntil([this] { return (m_window->grab().toImage().pixel(25, 25) & 0xFFFFFF) == 0x0000FFu; }, 5000));
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(m_app->GetMainFrame(), &deactivate);
    ASSERT_FALSE(m_window->isVisible());
    EXPECT_EQ(canvasAt(square), 0x0000FFu);
    // Back with the user, the window shows over the part again.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_app->GetMainFrame(), &activate);
    EXPECT_TRUE(m_window->isVisible());
}

// A movie's text field with the focus takes the edit shortcuts: Ctrl+A
// selects the field's text (not the design's parts) and Delete then
// deletes it (not the movie part).
TEST_F(MovieWindow, AFocusedFieldTakesTheEditShortcuts)
{
    OpenWithMovie(ButtonAndFieldMovie(ActionWriter()));
    m_app->GetMainFrame()->activateWindow();
    QApplication::setActiveWindow(m_app->GetMainFrame());
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
    ASSERT_NE(m_player->FocusField(), nullptr);
    ASSERT_NE(m_player->FocusField()->editText, nullptr);
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    const movie::EditText& field = *m_player->FocusField()->editText;
    EXPECT_EQ(field.SelectionStart(), 0);
    EXPECT_EQ(field.SelectionEnd(), 4);
    EXPECT_FALSE(m_part->IsSelected());
    QTest::keyClick(m_window, Qt::Key_Delete);
    EXPECT_EQ(Var("typed"), "");
    EXPECT_EQ(FindMoviePart(m_app->GetActiveDocument()->GetDesign()), m_part);
}

TEST_F(MovieWindow, TheCursorIsAnIBeamOverTheFieldAndAHandOverTheButton)
{
    OpenWithMovie(ButtonAndFieldMovie(ActionWriter()));
    QTest::mouseMove(m_window, QPoint(150, 50));
    EXPECT_EQ(m_window->cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(m_window, QPoint(50, 50));
    EXPECT_EQ(m_window->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(m_window, QPoint(150, 50));
    EXPECT_EQ(m_window->cursor().shape(), Qt::IBeamCursor);
    // A click in the field gives it the focus: the caret blinks.
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
    EXPECT_TRUE(m_player->BlinkTimerActive());
}

TEST_F(MovieWindow, FullScreenFillsTheDesignViewAndGivesThePlaceBack)
{
    ActionWriter on;
    on.GetURL("FSCommand:fullscreen", "true");
    OpenWithMovie(ButtonAndFieldMovie(on));
    const QRect placed = m_window->geometry();
    Click(QPoint(50, 50));
    EXPECT_TRUE(m_player->FullScreen());
    EXPECT_EQ(m_window->geometry(), m_view->viewport()->rect());
    // Scrolling or zooming the view keeps it filled.
    m_part->PlacePlayerWindow();
    EXPECT_EQ(m_window->geometry(), m_view->viewport()->rect());
    m_player->FSCommand("fullscreen", "false");
    EXPECT_FALSE(m_player->FullScreen());
    EXPECT_EQ(m_window->geometry(), placed);
}


// Publish Mode stops the movie: its window goes, and the canvas shows the
// frame it stands at; leaving Publish Mode plays it again at once.  A
// design saved in Publish Mode opens with its movie still, and plays it
// when the mode is left.
TEST_F(MovieWindow, PublishModeStopsTheMovieAndLeavingItPlaysItAgain)
{
    constexpr int kPublishMode = 34212;
    OpenWithMovie(AnimatedMovie());
    CCircuit* design = m_app->GetActiveDocument()->GetDesign();
    ASSERT_TRUE(m_player->TimersRunning());
    m_app->RouteCommand(kPublishMode);
    ASSERT_TRUE(design->InPublishMode());
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_player->TimersRunning());
    const int frames = m_player->framesPlayed;
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(m_player->framesPlayed, frames) << "the movie plays on in Publish Mode";
    m_app->RouteCommand(kPublishMode);
    ASSERT_FALSE(design->InPublishMode());
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_player->TimersRunning());
    EXPECT_TRUE(PumpUntil([&] { return m_player->framesPlayed > frames; }, 10000));

    m_app->RouteCommand(kPublishMode);
    ASSERT_TRUE(m_app->GetActiveDocument()->DoSave(Temp("published.zrn")));
    m_app->CloseAllDocuments();
    CTeskDoc* open = m_app->OpenDocumentFile(Temp("published.zrn"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->GetDesign()->InPublishMode());
    m_part = FindMoviePart(open->GetDesign());
    ASSERT_NE(m_part, nullptr);
    m_app->GetActiveView()->Activate(true);
    m_player = dynamic_cast<CQtMoviePlayer*>(m_part->Player());
    ASSERT_NE(m_player, nullptr);
    m_window = static_cast<CMovieWindow*>(m_player->GetPlayerWindow());
    ASSERT_NE(m_window, nullptr);
    EXPECT_FALSE(m_window->isVisible());
    m_app->RouteCommand(kPublishMode);
    EXPECT_TRUE(m_window->isVisible()) << "still after leaving Publish Mode";
    EXPECT_TRUE(m_player->TimersRunning());
}

// A button that loads a movie into level 1 and one that moves on to the
// next movie in level 0: the next movie comes alone, without the level 1
// movie over it and without the old button's focus.
TEST_F(MovieWindow, ANewMovieInLevelZeroClearsTheOtherLevels)
{
    MovieWriter over = Stage(1);
    over.Add(DefineRectShape(2, 1, 0, 0, 1000, 1000, 0x00AA00FF));
    over.Add(PlaceAt(1, 1, 3000, 1000));
    over.ShowFrame();
    Write("over.swf", over.Finish());
    Write("next.swf", StillMovie());
    ActionWriter layer, next;
    layer.GetURL("over.swf", "_level1");
    next.GetURL("next.swf", "_level0");
    MovieWriter w = Stage(1);
    w.Add(DefineRectShape(2, 1, 0, 0, 1000, 1000, 0xFF0000FF));
    w.Add(DefineRectShape(2, 2, 0, 0, 1000, 1000, 0x0000FFFF));
    w.Add(ButtonTag(3, 1, 2, {{1u << 3, layer}}));
    w.Add(ButtonTag(4, 1, 2, {{1u << 3, next}}));
    w.Add(PlaceAt(1, 3, 0, 0));
    w.Add(PlaceAt(2, 4, 0, 1000));
    w.ShowFrame();
    OpenWithMovie(w.Finish());
    auto pixel = [this](QPoint p) { return m_window->grab().toImage().pixel(p) & 0xFFFFFF; };

    QTest::mouseMove(m_window, QPoint(120, 80));
    Click(QPoint(25, 25));
    ASSERT_NE(m_player->FindLevel(1), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return pixel(QPoint(175, 75)) == 0x00AA00u; }, 5000)) << "level 1 shows";
    Click(QPoint(25, 75));
    EXPECT_EQ(m_player->Root()->url, Temp("next.swf").toLocal8Bit().toStdString());
    EXPECT_EQ(m_player->FindLevel(1), nullptr) << "the level 1 movie stays over the new one";
    EXPECT_EQ(m_player->FocusButton(), nullptr);
    // The next movie's red square, and white where level 1 was.
    EXPECT_TRUE(PumpUntil([&] { return pixel(QPoint(25, 25)) == 0xFF0000u; }, 5000));
    EXPECT_EQ(pixel(QPoint(175, 75)), 0xFFFFFFu);
}

// A button the pointer leaves straight off the movie's window goes back to
// its up look (the window takes no more moves once the pointer is away).
TEST_F(MovieWindow, AButtonThePointerLeftOffTheMovieLooksUpAgain)
{
    OpenWithMovie(StillMovie());
    auto pixel = [this](QPoint p) { return m_window->grab().toImage().pixel(p) & 0xFFFFFF; };
    ASSERT_TRUE(PumpUntil([&] { return pixel(QPoint(120, 20)) == 0xFF0000u; }, 5000));
    QTest::mouseMove(m_window, QPoint(120, 20));
    ASSERT_TRUE(PumpUntil([&] { return pixel(QPoint(120, 20)) == 0x0000FFu; }, 5000)) << "over the button";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_window, &leave);
    EXPECT_TRUE(PumpUntil([&] { return pixel(QPoint(120, 20)) == 0xFF0000u; }, 5000))
        << "the button keeps its over look";
}

// Insert Movie opens its file dialog beside the design's file, whatever
// folder a dialog showed last, and proposes no name.
TEST_F(MovieWindow, InsertMovieOpensItsDialogBesideTheDesign)
{
    constexpr int kInsertMovie = 33524;
    Write("movie.swf", StillMovie());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // A file dialog used last in another folder: a design opened from there
    // with File/Open, then saved beside the movie.
    const QString other = QDir(elsewhere.path()).filePath(QStringLiteral("other.zrn"));
    ASSERT_TRUE(m_app->GetActiveDocument()->DoSave(other, false));
    ChooseFile(other);
    m_app->RouteCommand(57601);
    CTeskDoc* doc = m_app->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetPathName(), QFileInfo(other).absoluteFilePath());
    ASSERT_TRUE(doc->DoSave(Temp("design.zrn")));
    QString shown, named;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        shown = d->directory().absolutePath();
        if (auto* box = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) named = box->text();
        else named = QStringLiteral("<no name box>");
        d->reject();
    });
    m_messages.shown.clear();
    m_app->RouteCommand(kInsertMovie);
    EXPECT_EQ(shown.toStdString(), QFileInfo(Temp("design.zrn")).absolutePath().toStdString());
    EXPECT_EQ(named.toStdString(), "");
    EXPECT_EQ(FindMoviePart(doc->GetDesign()), nullptr) << "cancelled: no movie";
}
