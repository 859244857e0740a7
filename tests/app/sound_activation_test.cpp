// The sound output follows the user: activating another design window,
// leaving the program or coming back to it, and pausing or resuming the
// design each stop what was playing, so no looped sound plays on where it
// no longer belongs.
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/main_frame.h"
#include "measure/sound_sample.h"
#include "measure/sound_system.h"
#include "model/circuit/circuit.h"
#include "platform/messagebox.h"
#include "platform/strings.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace shelltest;

namespace {

class SoundActivation : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureShellApp();
        m_app = std::make_unique<CTeskApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_NE(m_app->GetActiveDocument(), nullptr);
        for (int i = 0; i < 2000; ++i) m_sample.AppendVolts(i % 20 < 10 ? 4.0 : -4.0);
    }
    void TearDown() override
    {
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        m_app->ExitInstance();
        m_app.reset();
    }
    // A looped sound, as "Play" leaves it.
    void PlayLoop()
    {
        ASSERT_EQ(m_sample.Play(&m_app->Sound(), 0, 0, true), 1);
        ASSERT_TRUE(m_app->Sound().IsSoundLooping());
        // Queued, so that each "stops" below is the event's doing.
        ASSERT_TRUE(Playing());
    }
    bool Playing() { return m_app->Sound().IsSoundQueued(); }

    CRecordingMessageBox m_messages;
    CMessageBoxScope m_scope{&m_messages};
    CSoundSample m_sample;
    std::unique_ptr<CTeskApp> m_app;
};

} // namespace

TEST_F(SoundActivation, AnotherDesignWindowStopsTheSound)
{
    PlayLoop();
    CTeskDoc* second = m_app->OnFileNew();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_app->GetActiveDocument(), second);
    EXPECT_FALSE(Playing());

    // Back to the first window.
    PlayLoop();
    const auto windows = m_app->GetMainFrame()->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    m_app->GetMainFrame()->MdiArea()->setActiveSubWindow(windows[0]);
    ASSERT_NE(m_app->GetActiveDocument(), second);
    EXPECT_FALSE(Playing());

    // Closing the active window stops it too.
    PlayLoop();
    windows[0]->close();
    EXPECT_FALSE(Playing());
}

TEST_F(SoundActivation, LeavingOrComingBackToTheProgramStopsTheSound)
{
    for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
        PlayLoop();
        QEvent event(type);
        QCoreApplication::sendEvent(m_app->GetMainFrame(), &event);
        EXPECT_FALSE(Playing()) << type;
    }
}

TEST_F(SoundActivation, PausingAndResumingStopTheSound)
{
    CCircuit* design = m_app->GetActiveDocument()->GetDesign();
    ASSERT_FALSE(design->IsPaused());
    PlayLoop();
    m_app->RouteCommand(36009); // Measure/Pause
    ASSERT_TRUE(design->IsPaused());
    EXPECT_FALSE(Playing());
    PlayLoop();
    m_app->RouteCommand(36009);
    ASSERT_FALSE(design->IsPaused());
    EXPECT_FALSE(Playing());
    // Pausing a paused design changes nothing, the sound plays on.
    design->SetPaused(1);
    PlayLoop();
    design->SetPaused(1);
    EXPECT_TRUE(Playing());
}

// No command opens a sound file; a .wav chosen under All Files is named as
// a sound file and refused, and no window opens.
TEST_F(SoundActivation, AWaveFileIsNoDesign)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(m_sample.SaveFile(path.toStdString()));
    const size_t documents = m_app->Documents().size();
    m_messages.shown.clear();
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
    EXPECT_EQ(m_app->Documents().size(), documents);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(61705));
}
