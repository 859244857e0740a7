// File associations, settings paths, the long-path rule, printing to PDF,
// the single-instance hand-over and the Open dialog's filters.
#include "app/document/file_dialogs.h"
#include "app/dialogs/file_type_dialog.h"
#include "app/document/file_types.h"
#include "app/frame/main_frame.h"
#include "app/document/print.h"
#include "app/document/single_instance.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "model/circuit/circuit.h"
#include "model/designfile/settings_file.h"
#include "model/parts/catalogue.h"
#include "platform/messagebox.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>


#include <atomic>
#include <cstring>
#include <thread>

using namespace shelltest;

// Each case joins the extension of every returned entry with single spaces, so the expected string
// fixes both which types a mask chooses and their order. Per the table, 0x02 alone already yields
// ".zrn .ckt", 0x10 yields only ".ckt", and mask 0 yields an empty list.
TEST(ShellFileTypes, MaskChoosesTheTypes)
{
    EnsureShellApp();
    struct Case { int mask; const char* extensions; };
    const Case cases[] = {
        {0x32, ".zrn .ckt"}, {0x01, ".zrm"}, {0x03, ".zrm .ckt"}, {0x00, ""}, {0x02, ".zrn .ckt"}, {0x10, ".ckt"},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const CFileTypeEntry& e : ChosenFileTypes(c.mask)) got << e.extension;
        EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromLatin1(c.extensions)) << c.mask;
    }
    // Indexing [0] relies on the 0x32 case above having produced a non-empty list; the first entry
    // carries the type id and the display name used for registration.
    EXPECT_EQ(ChosenFileTypes(0x32)[0].typeId, QStringLiteral("KestraneCircuit"));
    EXPECT_EQ(ChosenFileTypes(0x32)[0].typeName, QStringLiteral("Kestrane Simulation"));
}

TEST(ShellFileTypes, ChoiceIsKeptInTheSettingsFile)
{
    EnsureShellApp();
    QTemporaryDir dir;
    // The settings file is redirected through the environment to a temporary folder, so the real
    // settings are never read or written.
    const QByteArray old = qgetenv("WB_SETTINGS_FILE");
    qputenv("WB_SETTINGS_FILE", dir.filePath(QStringLiteral("varnholt.ini")).toLocal8Bit());
    // With no settings file yet, the read falls back to 0x32, the same default the install check
    // at the end of this file expects.
    EXPECT_EQ(ReadFileTypeChoice(), 0x32);
    ASSERT_TRUE(WriteFileTypeChoice(0x03));
    EXPECT_EQ(ReadFileTypeChoice(), 0x03);
    QFile ini(dir.filePath(QStringLiteral("varnholt.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The choice is written under a "[File Types]" section of the redirected file.
    EXPECT_TRUE(ini.readAll().contains("[File Types]"));
    qputenv("WB_SETTINGS_FILE", old);
}

TEST(ShellFileTypes, AssociationsGiveTheMimeTypeOfADesign)
{
    EnsureShellApp();
    QTemporaryDir data, noSystem;
    // The system carries no package of the program (else nothing is written).
    struct CRestoreDirs {
        bool had = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
        QByteArray old = qgetenv("XDG_DATA_DIRS");
        ~CRestoreDirs() { had ? qputenv("XDG_DATA_DIRS", old) : qunsetenv("XDG_DATA_DIRS"); }
    } restore;
    // An empty folder as the only system data directory means no system-wide package is found; per
    // the comment above, one would stop anything from being written.
    qputenv("XDG_DATA_DIRS", noSystem.path().toLocal8Bit());
    // Mask 0x32 chooses ".zrn" and ".ckt" (see the mask test), which is why ".zrm" must be absent
    // from the package below.
    ASSERT_TRUE(RegisterChosenFileTypes(0x32, data.path(), QStringLiteral("/opt/Marrow gate/workbench")));
    QFile package(data.filePath(QStringLiteral("mime/packages/marrowgate.xml")));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray xml = package.readAll();
    EXPECT_TRUE(xml.contains("type=\"application/x-kestranecircuit\""));
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.zrn\"/>"));
    EXPECT_TRUE(xml.contains("<glob pattern=\"*.ckt\"/>"));
    EXPECT_FALSE(xml.contains("*.zrm"));
    QFile entry(data.filePath(QStringLiteral("applications/marrowgate.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray desktop = entry.readAll();
    // The program path holds a space: it is quoted, never left to a shell.
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/Marrow gate/workbench\" %f\n"));
    EXPECT_TRUE(desktop.contains("MimeType=application/x-kestranecircuit;"));
    // A second Exec line carries the "/p" switch; both expectations include the trailing newline,
    // so a longer line cannot match as a prefix.
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/Marrow gate/workbench\" /p %f\n"));

    // The desktop's own query: GLib's MIME lookup reads the database the
    // updater built in the data folder.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // mime.cache exists only if the database updater ran over the written package; without it or
    // gio the content-type query cannot be made.
    if (gio.isEmpty() || !QFileInfo::exists(data.filePath(QStringLiteral("mime/mime.cache"))))
        GTEST_SKIP() << "gio or update-mime-database is not installed: the MIME query is not checked";
    const QString design = data.filePath(QStringLiteral("lesson.zrn"));
    // The golden design is copied under a ".zrn" name because the lookup is driven by the glob
    // patterns registered above.
    QFile(GoldenFile("empty.zrn")).copy(design);
    QProcess query;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_HOME points at the fresh database and XDG_DATA_DIRS at a path that does not exist,
    // so only the files this test wrote decide the content type.
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/nonexistent"));
    query.setProcessEnvironment(env);
    query.start(gio, {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), design});
    ASSERT_TRUE(query.waitForFinished(10000));
    EXPECT_TRUE(query.readAllStandardOutput().contains("application/x-kestranecircuit"));

    // Mask 0 takes our files away again.
    ASSERT_TRUE(RegisterChosenFileTypes(0, data.path(), QStringLiteral("/x")));
    // With mask 0 both the MIME package and the desktop entry written earlier are removed; the
    // program path passed then plays no part in the result.
    EXPECT_FALSE(QFileInfo::exists(package.fileName()));
    EXPECT_FALSE(QFileInfo::exists(entry.fileName()));
}

TEST(ShellFileTypes, PathsFallBackToTheProgramFolders)
{
    EnsureShellApp();
    QTemporaryDir dir;
    const QByteArray old = qgetenv("WB_SETTINGS_FILE");
    qputenv("WB_SETTINGS_FILE", dir.filePath(QStringLiteral("varnholt.ini")).toLocal8Bit());
    // A folder that was deleted: the default when that exists, else as stored.
    ASSERT_TRUE(SetActivitiesFolder(dir.filePath(QStringLiteral("gone/"))));
    // The expectation branches on whether a "Books/" folder exists beside the program, so the test
    // holds on machines with or without it.
    const bool defaultExists = QFileInfo(GetProgramFolder() + QStringLiteral("Books/")).isDir();
    EXPECT_EQ(GetActivitiesFolder(),
              defaultExists ? GetProgramFolder() + QStringLiteral("Books/") : dir.filePath(QStringLiteral("gone/")));
    ASSERT_TRUE(SetLibraryFolder(dir.path()));
    EXPECT_EQ(GetLibraryFolder(), dir.path());
    // The trailing slash is what lets "Books/" be appended directly above.
    EXPECT_TRUE(GetProgramFolder().endsWith(QLatin1Char('/')));
    qputenv("WB_SETTINGS_FILE", old);
}

TEST(ShellFileTypes, LongPathFitsOrGivesAnEmptyBuffer)
{
    char buffer[kMaxPathLength];
    // Filling with 'x' means a result written without a terminator would fail the EXPECT_STREQ
    // checks.
    std::memset(buffer, 'x', sizeof buffer);
    // "." and ".." are resolved: "/tmp/../tmp/./a.zrn" becomes "/tmp/a.zrn", and the return is its
    // length, 10.
    const unsigned n = NormalizeLongPath("/tmp/../tmp/./a.zrn", buffer, sizeof buffer);
    EXPECT_EQ(n, std::strlen("/tmp/a.zrn"));
    EXPECT_STREQ(buffer, "/tmp/a.zrn");
    // 5 + 300 + 4 = 309 characters; the return is still the full 309 while the buffer is left
    // empty, so a caller detects the overflow by comparing the return with the buffer size.
    const std::string longPath = "/tmp/" + std::string(300, 'a') + ".zrn";
    const unsigned m = NormalizeLongPath(longPath.c_str(), buffer, sizeof buffer);
    EXPECT_EQ(m, longPath.size());
    EXPECT_STREQ(buffer, "");
}

TEST(ShellFileDialogs, FiltersAreBuiltInOrder)
{
    EnsureShellApp();
    std::string f;
    int count = 0;
    // The result is a description, a NUL, the semicolon-separated patterns and a NUL. The explicit
    // length 56 is 37 + 1 + 17 + 1; building the string from the literal alone would stop at the
    // first NUL.
    AppendFileFilter(&count, &f, ".zrn", "All Simulations", ".zrm", ".ckt");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(f, std::string("All Simulations (*.zrn, *.zrm, *.ckt)\0*.zrn;*.zrm;*.ckt\0", 56));
    // A null first extension still counts as one more filter; only the count is checked here.
    AppendFileFilter(&count, &f, nullptr, "Everything");
    EXPECT_EQ(count, 2);
    const QStringList designs = OpenFilters(kOpenDesigns);
    ASSERT_EQ(designs.size(), 5);
    EXPECT_EQ(designs[0], QStringLiteral("All Simulations (*.zrn *.zrm *.ckt)"));
    EXPECT_EQ(designs[1], QStringLiteral("Kestrane Simulations (*.zrn)"));
    EXPECT_EQ(designs[3], QStringLiteral("Marrowgate and OV1.1 Simulations (*.ckt)"));
    EXPECT_EQ(designs[4], QStringLiteral("All Files (*)"));
    // AllSimulationsFilter returns an assignable flag; clearing it drops the combined entry (5
    // filters become 4), and it is set back to true for later tests.
    AllSimulationsFilter() = false;
    EXPECT_EQ(OpenFilters(kOpenDesigns).size(), 4);
    AllSimulationsFilter() = true;
    EXPECT_EQ(OpenFilters(kOpenBitmaps).first(), QStringLiteral("Bitmap Files (*.bmp)"));
}

TEST(ShellFileDialogs, AFolderProposesAFileInIt)
{
    EnsureShellApp();
    QTemporaryDir dir;
    QString proposed;
    // The handler records the dialog's directory and first proposed file, then rejects it so the
    // open call returns.
    WhenModal<QFileDialog>([&proposed](QFileDialog* d) {
        proposed = d->directory().absolutePath() + QLatin1Char('|') + d->selectedFiles().value(0);
        d->reject();
    });
    CString documentPath;
    // The trailing slash marks the path as a folder rather than a file.
    CString file = (dir.path() + QLatin1Char('/')).toStdString();
    // The rejected dialog makes the open call return false.
    EXPECT_FALSE(ShowFileOpenDialog(kOpenDesigns, &documentPath, &file, false));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Somecirc.ckt"))) << proposed.toStdString();
}

// Worked numbers: 100x100 caps at 16 twips a pixel; 9900/1600 ≈ 6.19 fits across; 13120/2000 =
// 6.56 fits down. Paged keeps 16, so a page holds 13120/16 = 820 pixel rows and 2000 rows need 3
// pages. 9900/20000 < 1 is raised to 1.
TEST(ShellPrint, ThePlanScalesToFitAndPagesADesignWithAPageSize)
{
    // Paper 11000 x 16000 twips: the picture gets 9900 across and 13120 down.
    const struct {
        QSize area;
        bool paged;
        double scale;
        int slice;
        int pages;
    } cases[] = {
        {{100, 100}, false, 16.0, 100, 1},          // small: a little over screen size, no more
        {{1600, 100}, false, 9900.0 / 1600, 100, 1}, // wide: fits across
        {{600, 2000}, false, 13120.0 / 2000, 2000, 1}, // tall: fits down
        {{600, 2000}, true, 16.0, 820, 3},           // with a page size: slices one below the other
        {{20000, 100}, false, 1.0, 100, 1},          // huge: never below one twip a pixel
    };
    for (const auto& c : cases) {
        const CPrintPlan plan = PlanPrint(c.area, c.paged, QSize(11000, 16000));
        EXPECT_NEAR(plan.scale, c.scale, 1e-9) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(plan.sliceHeight, c.slice);
        EXPECT_EQ(plan.pages, c.pages);
    }
    // An empty title gives the bare path; the second case shows the quoted title, the path and " :
    // Page 2." together.
    EXPECT_EQ(PrintCaption(QString(), QStringLiteral("/a/b.zrn"), false, 1), QStringLiteral("/a/b.zrn"));
    EXPECT_EQ(PrintCaption(QStringLiteral("Lamp"), QStringLiteral("/a/b.zrn"), true, 2),
              QStringLiteral("\"Lamp\" /a/b.zrn : Page 2."));
}

namespace {

// PDF pages counted from the file's page objects.
int PdfPageCount(const QString& path)
{
    QFile f(path);
    // -1 marks an unreadable file, which never equals the page count expected.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    int pages = 0;
    // Each "/Type /Page" is 11 characters; a following "s" marks the "/Pages" tree node, which is
    // not a page and is skipped.
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at + 11, 1) != "s") ++pages;
    return pages;
}

} // namespace

TEST(ShellPrint, DesignToPdfHasTheExpectedPageCount)
{
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    CTeskDoc doc;
    doc.OnNewDocument();
    CCircuit* d = doc.GetDesign();
    // Two resistors 1500 screen pixels apart: scaled to fit, one A4 page.
    for (int x : {40, 1540}) {
        auto* part = dynamic_cast<CPart*>(PartCatalogue::Get().CreateById(32769, nullptr, nullptr));
        ASSERT_NE(part, nullptr);
        // Shifts each part so its rectangle's top-left lands at (x, 40).
        part->Offset(x - part->GetRect().left, 40 - part->GetRect().top);
        d->AddChild(part);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString pdf = dir.filePath(QStringLiteral("design.pdf"));
    printer.setOutputFileName(pdf);
    const int expected = 1;
    int pages = 0;
    // The page count reported through the out-parameter must agree with the page objects found in
    // the written PDF.
    ASSERT_TRUE(PrintDesign(d, printer, {}, &pages));
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(PdfPageCount(pdf), expected);

    // The print switch of the command line prints a file to a PDF.
    const QString file = dir.filePath(QStringLiteral("two.zrn"));
    ASSERT_TRUE(doc.OnSaveDocument(file));
    const QString pdf2 = dir.filePath(QStringLiteral("switch.pdf"));
    // The "/pt" switch with a design and an output path prints to that PDF and returns 0.
    EXPECT_EQ(CTeskApp::PrintFromCommandLine({QStringLiteral("/pt"), file, pdf2}), 0);
    EXPECT_EQ(PdfPageCount(pdf2), expected);
    // A bare file name without the switch returns -1, and (below) shows no message.
    EXPECT_EQ(CTeskApp::PrintFromCommandLine({file}), -1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(ShellSingleInstance, ASecondStartHandsItsFileToTheFirst)
{
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    CTeskApp app;
    ASSERT_TRUE(app.InitInstance({}));
    CSingleInstance instance;
    // The process id makes the name unique, so concurrent test runs do not reach each other's
    // listener.
    const QString name = QStringLiteral("marrowgate-test-%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(instance.Listen(name));
    QObject::connect(&instance, &CSingleInstance::openRequested, &app, &CTeskApp::OpenFromAnotherStart);
    // The second start runs in its own thread here, as it would in its own
    // process, while this event loop serves the first copy.
    std::atomic<bool> done{false};
    bool handed = false;
    // SendToRunning blocks for up to 30000 ms waiting for the listener, which is served by this
    // thread's event loop; sending from here would stall until the timeout.
    std::thread second([&] {
        handed = CSingleInstance::SendToRunning(name, GoldenFile("parts.zrn"), 30000);
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    second.join();
    EXPECT_TRUE(handed);
    ASSERT_NE(app.GetActiveDocument(), nullptr);
    EXPECT_EQ(QFileInfo(app.GetActiveDocument()->GetPathName()).fileName(), QStringLiteral("parts.zrn"));
    // Nobody listening: the start goes on by itself.
    EXPECT_FALSE(CSingleInstance::SendToRunning(name + QStringLiteral("-none"), QStringLiteral("/x"), 200));
    app.CloseAllDocuments();
    app.ExitInstance();
}

TEST(ShellFileTypes, TheDialogShowsWhatTheMaskAssociates)
{
    struct Case { int mask; bool older, kestrane, olvandi; };
    // The ".zrn" box follows bit 0x02; it is not ticked for a mask without it.
    const Case cases[] = {{0x32, true, true, false}, {0x01, false, false, true}, {0x30, true, false, false}, {0, false, false, false}};
    for (const Case& c : cases) {
        const CFileTypeBoxes b = BoxesFromMask(c.mask);
        EXPECT_EQ(b.older, c.older) << c.mask;
        EXPECT_EQ(b.kestrane, c.kestrane) << c.mask;
        EXPECT_EQ(b.olvandi, c.olvandi) << c.mask;
        EXPECT_EQ(MaskFromBoxes(b), c.mask);
    }
}

TEST(ShellFileTypes, TheInstalledMimeTypeIsTheOneTheProgramRegisters)
{
    EnsureShellApp();
    // An install registers the file types a first start would: the
    // default choice (0x32: ".zrn" and ".ckt").
    QFile installed(QStringLiteral(WB_SOURCE_DIR "/app/desktop/marrowgate-workbench.xml"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    const CAssociationFiles files = BuildAssociationFiles(0x32, QStringLiteral("/data"), QStringLiteral("marrowgate"));
    // The same MIME package, less the line that marks the user's copy as
    // the program's own.
    QStringList lines = files.mimePackage.split(QLatin1Char('\n'));
    // Lines starting "<!--" are dropped before the whole text must match the installed file byte
    // for byte.
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("<!--")); });
    EXPECT_EQ(QString::fromUtf8(installed.readAll()), lines.join(QLatin1Char('\n')));
    // The desktop entry opens the same types with the installed program.
    QFile entry(QStringLiteral(WB_SOURCE_DIR "/app/desktop/marrowgate-workbench.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // Only the MimeType= and Exec= lines of the generated entry must appear in the installed one;
    // its other lines may differ.
    for (const QString& line : files.desktopEntry.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("MimeType=")) || line.startsWith(QLatin1String("Exec="))) {
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
        }
}
