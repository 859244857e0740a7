// The associations a start of the program leaves in the user's data
// folder, with and without the installed package's desktop entry and MIME
// type in the system's data folders: the program is started as a user
// starts it, with $XDG_DATA_HOME and $XDG_DATA_DIRS in temporary folders.
#include "app/document/file_types.h"
#include "app/document/tesk_app.h"
#include "platform/messagebox.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <map>

using namespace shelltest;

namespace {

constexpr const char* kUserEntry = "applications/marrowgate.desktop";
constexpr const char* kUserPackage = "mime/packages/marrowgate.xml";

// Word for word what a start of the program wrote into the user's data
// folder before its files carried a mark (the default choice, the program
// installed as /usr/bin/marrowgate).
constexpr const char* kEarlierEntry = "[Desktop Entry]\n"
                                      "Type=Application\n"
                                      "Name=Marrowgate\n"
                                      "Exec=/usr/bin/marrowgate %f\n"
                                      "MimeType=application/x-kestranecircuit;\n"
                                      "Terminal=false\n"
                                      "NoDisplay=true\n"
                                      "Actions=Print;\n"
                                      "\n"
                                      "[Desktop Action Print]\n"
                                      "Name=Print\n"
                                      "Exec=/usr/bin/marrowgate /p %f\n";
constexpr const char* kEarlierPackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-kestranecircuit\">\n"
    "    <comment>Kestrane Simulation</comment>\n"
    "    <glob pattern=\"*.zrn\"/>\n"
    "    <glob pattern=\"*.ckt\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";
// A user's own entry under the program's name, and files of other programs.
constexpr const char* kUsersEntry = "[Desktop Entry]\nType=Application\nName=My viewer\nExec=myviewer %f\n"
                                    "MimeType=application/x-kestranecircuit;\n";
constexpr const char* kOtherEntry = "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n";
constexpr const char* kOtherPackage = "<?xml version=\"1.0\"?>\n<mime-info/>\n";

QString ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void Write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Every file under a folder, by relative path, with its text.
std::map<QString, QString> FilesUnder(const QString& folder)
{
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

// Sets an environment variable for the scope, restoring it afterwards.
class CEnvScope {
public:
    CEnvScope(const char* name, const QString& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        qputenv(name, value.toLocal8Bit());
    }
    ~CEnvScope()
    {
        if (m_had) qputenv(m_name, m_old);
        else qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// One start of the program and its end.
void StartAndEnd()
{
    CTeskApp app;
    ASSERT_TRUE(app.InitInstance({}));
    app.ExitInstance();
}

} // namespace

TEST(FileAssociations, WithThePackageInstalledAStartWritesNoAssociationsOfItsOwnAndTakesBackItsEarlierOnes)
{
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    enum Before { Nothing, Marked, Earlier, Users };
    const struct {
        const char* name;
        bool systemEntry, systemPackage;
        int mask;
        Before before;
        bool perUser;  // the start leaves the program's own per-user files
    } rows[] = {
        {"package installed", true, true, 0x32, Nothing, false},
        {"package installed after a start without it", true, true, 0x32, Marked, false},
        {"package installed over an earlier version's files", true, true, 0x32, Earlier, false},
        {"package installed, a file of the user's under the program's name", true, true, 0x32, Users, false},
        {"no package", false, false, 0x32, Nothing, true},
        {"no package, an earlier version's files", false, false, 0x32, Earlier, true},
        {"the package's desktop entry alone", true, false, 0x32, Nothing, true},
        {"the package's MIME type alone", false, true, 0x32, Nothing, true},
        {"package installed, the other edition's designs chosen", true, true, 0x01, Nothing, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir user, system, empty;
        CEnvScope settings("WB_SETTINGS_FILE", user.filePath(QStringLiteral("varnholt.ini")));
        CEnvScope home("XDG_DATA_HOME", user.filePath(QStringLiteral("data")));
        ASSERT_TRUE(WriteFileTypeChoice(row.mask));
        const QString data = user.filePath(QStringLiteral("data"));
        const QString entry = data + QLatin1Char('/') + QLatin1String(kUserEntry);
        const QString package = data + QLatin1Char('/') + QLatin1String(kUserPackage);
        // Other programs' files beside ours are never touched.
        Write(data + QStringLiteral("/applications/other.desktop"), QString::fromLatin1(kOtherEntry));
        Write(data + QStringLiteral("/mime/packages/other.xml"), QString::fromLatin1(kOtherPackage));
        switch (row.before) {
        case Nothing: break;
        case Marked: {
            // A start while the system carried nothing.
            CEnvScope dirs("XDG_DATA_DIRS", empty.path());
            StartAndEnd();
            ASSERT_TRUE(QFileInfo::exists(entry));
            ASSERT_TRUE(QFileInfo::exists(package));
            break;
        }
        case Earlier:
            Write(entry, QString::fromLatin1(kEarlierEntry));
            Write(package, QString::fromLatin1(kEarlierPackage));
            break;
        case Users: Write(entry, QString::fromLatin1(kUsersEntry)); break;
        }
        // The system's data folder as the package lays it out.
        if (row.systemEntry)
            Write(system.filePath(QStringLiteral("applications/marrowgate-workbench.desktop")),
                  ReadAll(QStringLiteral(WB_SOURCE_DIR "/app/desktop/marrowgate-workbench.desktop")));
        if (row.systemPackage)
            Write(system.filePath(QStringLiteral("mime/packages/marrowgate-workbench.xml")),
                  ReadAll(QStringLiteral(WB_SOURCE_DIR "/app/desktop/marrowgate-workbench.xml")));
        const std::map<QString, QString> before = FilesUnder(data);
        {
            CEnvScope dirs("XDG_DATA_DIRS", system.path() + QStringLiteral(":") + empty.path());
            StartAndEnd();
        }
        const std::map<QString, QString> after = FilesUnder(data);

        EXPECT_EQ(after.count(QStringLiteral("applications/other.desktop")), 1u);
        EXPECT_EQ(after.count(QStringLiteral("mime/packages/other.xml")), 1u);
        if (row.perUser) {
            // As ever: the program's own entry and MIME type for the user,
            // naming this program.
            const QString text = ReadAll(entry);
            const QString program = QCoreApplication::applicationFilePath();
            EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + program + QStringLiteral(" %f\n")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\nTryExec=") + program + QLatin1Char('\n'))) << text.toStdString();
            EXPECT_TRUE(ReadAll(package).contains(row.mask == 0x01 ? QStringLiteral("*.zrm") : QStringLiteral("*.zrn")));
            continue;
        }
        if (row.before == Users) {
            // A file the program did not write stays, word for word.
            EXPECT_EQ(ReadAll(entry), QString::fromLatin1(kUsersEntry));
            EXPECT_FALSE(QFileInfo::exists(package));
        } else {
            EXPECT_FALSE(QFileInfo::exists(entry)) << ReadAll(entry).toStdString();
            EXPECT_FALSE(QFileInfo::exists(package)) << ReadAll(package).toStdString();
        }
        if (row.before == Nothing) {
            EXPECT_EQ(after, before) << "nothing is written under the user's folder";
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}
