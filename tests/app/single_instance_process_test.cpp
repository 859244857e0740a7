// One running copy per user, with real copies of the program: a copy
// started without a file opens its own window and leaves the first copy's
// socket alone, so a later start with a file still reaches the first copy;
// the socket lies in the user's runtime folder and only its owner may use
// it.
#include "app/document/single_instance.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#ifdef WB_WORKBENCH_PROGRAM

namespace {

// The program under a private runtime, settings and data folder, offscreen.
class CProgramCopy {
public:
    explicit CProgramCopy(const QTemporaryDir& home, bool exitAfterFirstPaint)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WB_INSTANCE_NAME"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("WB_SETTINGS_FILE"), home.filePath(QStringLiteral("settings.ini")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        if (exitAfterFirstPaint) env.insert(QStringLiteral("WB_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
    }
    ~CProgramCopy()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    QProcess& Process() { return m_process; }
    bool Start(const QStringList& arguments)
    {
        m_process.start(QStringLiteral(WB_WORKBENCH_PROGRAM), arguments);
        return m_process.waitForStarted(30000);
    }
    // Runs to its end (the limit only catches a copy that never ends).
    bool Finish() { return m_process.waitForFinished(180000); }

private:
    QProcess m_process;
};

} // namespace

TEST(SingleInstanceProcesses, ACopyWithoutAFileLeavesTheFirstCopysSocketAlone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = home.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    CProgramCopy first(home, false);
    ASSERT_TRUE(first.Start({}));
    // The first copy's socket, in the user's runtime folder.
    QString socket;
    const QDeadlineTimer limit(120000);
    while (socket.isEmpty() && !limit.hasExpired() && first.Process().state() == QProcess::Running) {
        for (const QFileInfo& f : QDir(runtime).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            if (f.fileName().startsWith(QStringLiteral("marrowgate"))) socket = f.filePath();
        if (socket.isEmpty()) QThread::msleep(20);
    }
    ASSERT_FALSE(socket.isEmpty()) << "the first copy made no socket in the runtime folder";
    // Only its owner may connect.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(socket).permissions() & others, QFile::Permissions()) << socket.toStdString();
    ASSERT_TRUE(CSingleInstance::SendToRunning(socket, shelltest::GoldenFile("parts.zrn"), 30000));

    // A second copy without a file opens a window of its own and ends
    // (after its first paint).
    {
        CProgramCopy second(home, true);
        ASSERT_TRUE(second.Start({}));
        ASSERT_TRUE(second.Finish());
        EXPECT_TRUE(second.Process().readAllStandardOutput().contains("first-paint"));
    }
    // The first copy still takes files.
    EXPECT_TRUE(QFileInfo::exists(socket));
    EXPECT_TRUE(CSingleInstance::SendToRunning(socket, shelltest::GoldenFile("parts.zrn"), 30000));
    // A third copy with a file hands it over and ends without a window.
    {
        CProgramCopy third(home, true);
        ASSERT_TRUE(third.Start({shelltest::GoldenFile("parts.zrn")}));
        ASSERT_TRUE(third.Finish());
        EXPECT_EQ(third.Process().exitCode(), 0);
        EXPECT_FALSE(third.Process().readAllStandardOutput().contains("first-paint"));
    }
    EXPECT_EQ(first.Process().state(), QProcess::Running);
}

#endif
