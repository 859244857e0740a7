// Printing from the command line, run as a user runs it: the program itself
// started with the print switches.  Nobody sits at the screen, so a failure
// must end the program with a non-zero status and a line on the error
// stream, never a message box that waits (offscreen such a box waited for
// ever).
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#ifdef WB_WORKBENCH_PROGRAM

namespace {

struct ProgramRun {
    bool finished = false;
    int status = -1;
    QString errors;
};

// Runs the program with the arguments.  The limit only catches a program
// that waits for a user: a print of a small design ends in a few seconds
// even under the sanitizers.
ProgramRun RunProgram(const QStringList& arguments, const QString& settings)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("WB_SETTINGS_FILE"), settings);
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(WB_WORKBENCH_PROGRAM), arguments);
    ProgramRun run;
    if (!program.waitForStarted(30000)) return run;
    run.finished = program.waitForFinished(120000);
    if (!run.finished) {
        program.kill();
        program.waitForFinished(10000);
        return run;
    }
    run.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.errors = QString::fromUtf8(program.readAllStandardError());
    return run;
}

} // namespace

TEST(CommandLinePrint, FailuresEndTheProgramWithAMessageOnTheErrorStream)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    const QString missing = dir.filePath(QStringLiteral("no such design.zrn"));
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const struct {
        const char* name;
        QStringList arguments;
        QString mentioned; // text the error line must hold
    } cases[] = {
        {"to a PDF, missing file", {QStringLiteral("/pt"), missing, pdf}, QStringLiteral("no such design.zrn")},
        {"to the printer, missing file", {QStringLiteral("/p"), missing}, QStringLiteral("no such design.zrn")},
        {"to a PDF, no file named", {QStringLiteral("/pt")}, QStringLiteral("/pt")},
        {"to the printer, no file named", {QStringLiteral("/p")}, QStringLiteral("/p")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(c.arguments, settings);
        ASSERT_TRUE(run.finished) << "the program waited for a user";
        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.errors.contains(c.mentioned)) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

TEST(CommandLinePrint, ADesignPrintsToAPdfAndTheProgramEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString design = dir.filePath(QStringLiteral("lesson.zrn"));
    ASSERT_TRUE(QFile::copy(shelltest::GoldenFile("parts.zrn"), design));
    const QString pdf = dir.filePath(QStringLiteral("lesson.pdf"));
    const ProgramRun run = RunProgram({QStringLiteral("/pt"), design, pdf}, dir.filePath(QStringLiteral("settings.ini")));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5) == "%PDF-");
}

#endif
