// The settings kept between starts on a new account: the home folder is
// empty, so the configuration folder does not exist until the program
// writes its settings file.  A settings file that cannot be written is told
// once, not passed over.
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/main_frame.h"
#include "model/designfile/settings_file.h"
#include "platform/messagebox.h"
#include "platform/strings.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

using namespace shelltest;

namespace {

// HOME and XDG_CONFIG_HOME set to a new empty folder for the test's time,
// without the tests' own settings file; put back as they were after.
class EmptyHome {
public:
    EmptyHome()
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        unsetenv("WB_SETTINGS_FILE");
        setenv("HOME", home.toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral(".config")).toLocal8Bit().constData(), 1);
    }
    ~EmptyHome()
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i]) setenv(kNames[i], m_saved[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
    }
    QString Home() const { return m_dir.filePath(QStringLiteral("home")); }

private:
    static constexpr const char* kNames[] = {"WB_SETTINGS_FILE", "HOME", "XDG_CONFIG_HOME"};
    QTemporaryDir m_dir;
    std::vector<std::optional<std::string>> m_saved;
};

// Opens a design through File/Open, as the user does.
void OpenThroughTheMenu(CMainFrame* frame, const QString& path)
{
    ChooseFile(path);
    frame->UpdateCommands();
    frame->Action(57601)->trigger();
}

} // namespace

TEST(SettingsOnANewAccount, TheRecentFilesAreKeptBetweenStarts)
{
    EnsureShellApp();
    EmptyHome home;
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    const QString settings = QString::fromLocal8Bit(SettingsFilePath().c_str());
    ASSERT_TRUE(settings.startsWith(home.Home())) << settings.toStdString();
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(settings).absolutePath()));
    {
        CTeskApp app;
        ASSERT_TRUE(app.InitInstance({}));
        OpenThroughTheMenu(app.GetMainFrame(), GoldenFile("parts.zrn"));
        ASSERT_EQ(app.RecentFiles().size(), 1);
        app.CloseAllDocuments();
        app.ExitInstance();
    }
    EXPECT_TRUE(QFileInfo::exists(settings));
    // The next start offers the file in the File menu.
    CTeskApp again;
    ASSERT_TRUE(again.InitInstance({}));
    ASSERT_EQ(again.RecentFiles().size(), 1);
    EXPECT_EQ(QFileInfo(again.RecentFiles().front()).fileName(), QStringLiteral("parts.zrn"));
    QAction* first = again.GetMainFrame()->Action(57616);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("parts.zrn"))) << first->text().toStdString();
    again.CloseAllDocuments();
    again.ExitInstance();
    EXPECT_TRUE(messages.shown.empty());
}

TEST(SettingsOnANewAccount, ASettingsFileThatCannotBeWrittenIsToldOnce)
{
    EnsureShellApp();
    EmptyHome home;
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    // A file stands where the settings file's folder would be made.
    const QString settings = QString::fromLocal8Bit(SettingsFilePath().c_str());
    const QString folder = QFileInfo(settings).absolutePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CTeskApp app;
    ASSERT_TRUE(app.InitInstance({}));
    // Each opened file is a new recent file, and each writes the settings.
    OpenThroughTheMenu(app.GetMainFrame(), GoldenFile("parts.zrn"));
    OpenThroughTheMenu(app.GetMainFrame(), GoldenFile("empty.zrn"));
    ASSERT_EQ(app.RecentFiles().size(), 2);
    app.CloseAllDocuments();
    app.ExitInstance();
    ASSERT_EQ(messages.shown.size(), 1u);
    CString expected = LoadResString(62120);
    expected.replace(expected.find("%s"), 2, SettingsFilePath());
    EXPECT_EQ(messages.shown[0].text, expected);
    EXPECT_EQ(messages.shown[0].type & 0xF0, unsigned(MB_ICONEXCLAMATION));
}
