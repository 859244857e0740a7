// The loudspeaker in the real main window: placed from the sound toolbar,
// it records while the design runs; Play Sound loops the recording through
// the application's sound output, Stop Playing stops it, and Save Sound
// writes the recording (which pausing for the dialog keeps) to a WAVE file.
#include "app/canvas/tesk_view.h"
#include "app/sound/save_sound_dialog.h"
#include "app/document/tesk_app.h"
#include "measure/loudspeaker.h"
#include "measure/sound_system.h"
#include "model/circuit/circuit.h"
#include "platform/messagebox.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

constexpr int kSoundBar = 149;
constexpr int kLoudspeaker = 33505;

class LoudspeakerWindow : public CanvasWindowTest {};

bool Enabled(CTeskApp& app, int id)
{
    CCmdUI ui;
    ui.id = id;
    app.RouteUpdate(ui);
    return ui.enabled;
}

TEST_F(LoudspeakerWindow, RecordsPlaysAndSaves)
{
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CTeskApp& app = *CTeskApp::Get();
    EXPECT_FALSE(Enabled(app, 36019));
    auto* speaker = dynamic_cast<CLoudSpeaker*>(AddFromToolbar(kSoundBar, kLoudspeaker, QPoint(240, 160)));
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(Design()->FindProbe(4), speaker->SoundProbe());
    // One sound source only: the command is greyed now.
    EXPECT_FALSE(Enabled(app, kLoudspeaker));

    // Nothing is wired to it: it records silence, 40 frames.
    Design()->ResetRun(0);
    Design()->SetUpdateRate(Design()->RequestedUpdateRate());
    EXPECT_DOUBLE_EQ(Design()->GetUpdateRate(), 11025.0);
    for (int i = 0; i < 40; ++i) Design()->RunSolverPass();
    ASSERT_EQ(speaker->Sample().Length(), 40);
    EXPECT_TRUE(Enabled(app, 36019));

    // Play Sound loops the whole recording; Stop Playing ends it.
    ASSERT_TRUE(Enabled(app, 36014));
    app.RouteCommand(36014);
    EXPECT_TRUE(app.Sound().IsSoundLooping());
    EXPECT_TRUE(Enabled(app, 36015));
    app.RouteCommand(36015);
    EXPECT_FALSE(app.Sound().IsSoundQueued());

    // Save Sound: the whole recording (no selection is offered).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("speaker.wav"));
    bool seen = false;
    shelltest::WhenModal<CSaveSoundDialog>([&](CSaveSoundDialog* d) {
        seen = true;
        EXPECT_FALSE(d->findChild<QRadioButton*>("ctl209")->isEnabled());
        EXPECT_TRUE(d->findChild<QRadioButton*>("ctl208")->isChecked());
        shelltest::ChooseFile(path);
        d->accept();
    });
    app.RouteCommand(36019);
    EXPECT_TRUE(seen);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 44 + 2 * 40);
    EXPECT_EQ(bytes.mid(24, 4), QByteArray("\x11\x2B\0\0", 4)); // 11025 Hz
    EXPECT_EQ(bytes.mid(44), QByteArray(80, '\0'));
    EXPECT_TRUE(messages.shown.empty());
}

// Auto-play plays the recording piece by piece as it is made, each piece
// once; Sound/Auto Play off ends the piece that is playing.  A sound the
// pupil set looping (Play Sound) plays on.
TEST_F(LoudspeakerWindow, AutoPlayOffStopsThePiecePlaying)
{
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CTeskApp& app = *CTeskApp::Get();
    auto* speaker = dynamic_cast<CLoudSpeaker*>(AddFromToolbar(kSoundBar, kLoudspeaker, QPoint(240, 160)));
    ASSERT_NE(speaker, nullptr);
    ASSERT_TRUE(Design()->m_bLoopPlayback);
    Design()->ResetRun(0);
    Design()->SetUpdateRate(Design()->RequestedUpdateRate());
    // One piece is 552 frames.
    for (int i = 0; i < 600 && !app.Sound().IsSoundQueued(); ++i) Design()->RunSolverPass();
    ASSERT_TRUE(app.Sound().IsSoundQueued()) << "auto-play plays the first piece";
    ASSERT_FALSE(app.Sound().IsSoundLooping());
    app.RouteCommand(36013);
    ASSERT_FALSE(Design()->m_bLoopPlayback);
    EXPECT_FALSE(app.Sound().IsSoundQueued());

    // With auto-play off nothing plays during the run.
    for (int i = 0; i < 600; ++i) Design()->RunSolverPass();
    EXPECT_FALSE(app.Sound().IsSoundQueued());
    app.RouteCommand(36013);
    ASSERT_TRUE(Design()->m_bLoopPlayback);
    app.RouteCommand(36014);
    ASSERT_TRUE(app.Sound().IsSoundLooping());
    app.RouteCommand(36013);
    EXPECT_TRUE(app.Sound().IsSoundLooping());
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace

namespace {

// Passes the design made while the event loop went round `rounds` times
// (the application's idle timer, when it runs, steps the design once a
// round; no clock is read).
long PassesOver(CTeskView* view, int rounds)
{
    const long before = view->Controller().GetIdlePasses();
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents();
    return view->Controller().GetIdlePasses() - before;
}

// A design at the sound rate runs in idle time.  Saved and opened again
// with File/Open it runs as it did when it was built, and again when the
// program has the pupil back after a dialog: idle time comes without a key
// or a click first.
TEST_F(LoudspeakerWindow, ASavedSoundDesignRunsWhenOpenedAgain)
{
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CTeskApp& app = *CTeskApp::Get();
    ASSERT_NE(AddFromToolbar(kSoundBar, kLoudspeaker, QPoint(240, 160)), nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alarm.zrn"));
    ASSERT_TRUE(app.GetActiveDocument()->DoSave(path));
    app.CloseAllDocuments();

    shelltest::ChooseFile(path);
    app.RouteCommand(57601);
    CTeskView* view = app.GetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(app.GetActiveDocument()->GetPathName(), QFileInfo(path).absoluteFilePath());
    CCircuit* design = view->GetDesign();
    EXPECT_DOUBLE_EQ(design->GetUpdateRate(), 11025.0);
    auto* speaker = dynamic_cast<CLoudSpeaker*>(design->GetGroup(GROUP_COMPONENTS)->GetFirstChild());
    ASSERT_NE(speaker, nullptr);
    EXPECT_TRUE(app.IdleTimeWanted());
    EXPECT_GT(PassesOver(view, 20), 0);

    // A dialog over the program takes the pupil and gives them back.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(app.GetMainFrame(), &deactivate);
    EXPECT_EQ(PassesOver(view, 5), 0) << "no passes while the program is not the pupil's";
    EXPECT_FALSE(app.IdleTimeWanted());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(app.GetMainFrame(), &activate);
    EXPECT_TRUE(app.IdleTimeWanted());
    const int recorded = speaker->Sample().Length();
    EXPECT_GT(PassesOver(view, 20), 0);
    EXPECT_GT(speaker->Sample().Length(), recorded);
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
