// The application shell driven through its real windows: start-up, New,
// Open (every golden design), Save, Save As, Close, damaged and newer files.
#include "app/canvas/tesk_view.h"
#include "app/frame/main_frame.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/tesk_frame.h"
#include "measure/wave_file.h"
#include "model/circuit/circuit.h"
#include "model/circuit/circuit_render.h"
#include "platform/messagebox.h"
#include "platform/strings.h"

#include "shell_support.h"

#include "model/circuit/file_open_warnings.h"
#include "model/designfile/settings_file.h"
#include "model/text/charformat.h"
#include "model/text/text.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

using namespace shelltest;

namespace {

class ShellDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureShellApp();
        ASSERT_TRUE(m_dir.isValid());
        m_app = std::make_unique<CTeskApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
    }
    void TearDown() override
    {
        // Nothing may ask at the end.
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        m_app->ExitInstance();
        m_app.reset();
    }
    QString Temp(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    int Windows() const { return int(m_app->GetMainFrame()->MdiArea()->subWindowList().size()); }

    QTemporaryDir m_dir;
    CRecordingMessageBox m_messages;
    CMessageBoxScope m_scope{&m_messages};
    std::unique_ptr<CTeskApp> m_app;
};

} // namespace

TEST_F(ShellDocument, StartsWithMenusToolbarStatusBarAndAnEmptyDesign)
{
    CMainFrame* frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->isVisible());
    QStringList menus;
    for (QAction* a : frame->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus.join(QLatin1Char(',')),
              QStringLiteral("&File,&Edit,&View,&Add,&Options,&Publish,&Measure,&Sound,&Window,&Help"));
    EXPECT_GT(frame->MainToolBar()->actions().size(), 5);
    EXPECT_EQ(frame->ToolBarLayout(), 479);
    EXPECT_TRUE(frame->statusBar()->isVisible());
    ASSERT_EQ(m_app->Documents().size(), 1u);
    ASSERT_NE(m_app->GetActiveView(), nullptr);
    CCircuit* d = m_app->GetActiveDocument()->GetDesign();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetFirstPart(), nullptr);
    // The new design is not changed, so Save is offered but Undo is not.
    frame->UpdateCommands();
    EXPECT_TRUE(frame->Action(57603)->isEnabled());
    EXPECT_FALSE(frame->Action(57643)->isEnabled());
    EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(ShellDocument, CommandsWithoutAHandlerStayGreyed)
{
    CMainFrame* frame = m_app->GetMainFrame();
    frame->UpdateCommands();
    // Reloading a design from its file is not part of this program yet.
    ASSERT_NE(frame->Action(34206), nullptr);
    EXPECT_FALSE(frame->Action(34206)->isEnabled());
    EXPECT_TRUE(frame->Action(57600)->isEnabled());
    EXPECT_TRUE(frame->Action(57601)->isEnabled());
}

TEST_F(ShellDocument, OpensEveryGoldenDesignThroughTheOpenDialog)
{
    const char* files[] = {"empty.zrn", "family1.zrm", "oldgates.zrn", "parts.zrn", "v2.ckt", "v401.ckt"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const bool replacesEmpty = m_app->Documents().size() == 1 && m_app->Documents().front()->GetPathName().isEmpty();
        const size_t expected = m_app->Documents().size() + (replacesEmpty ? 0 : 1);
        ChooseFile(GoldenFile(name));
        m_app->RouteCommand(57601);
        ASSERT_EQ(m_app->Documents().size(), expected);
        CTeskDoc* doc = m_app->GetActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QString::fromLatin1(name));
        EXPECT_FALSE(doc->IsModified());
        EXPECT_NE(doc->GetDesign(), nullptr);
    }
    EXPECT_TRUE(m_messages.shown.empty());
    // The untouched empty design gave its window to the first opened file.
    EXPECT_EQ(m_app->Documents().size(), 6u);
    EXPECT_EQ(m_app->RecentFiles().size(), 4);
    EXPECT_EQ(QFileInfo(m_app->RecentFiles().front()).fileName(), QStringLiteral("v401.ckt"));
}

TEST_F(ShellDocument, AFileOpensWithoutWarningsLeftByAnEarlierRead)
{
    // A line left behind (by a paste, whose design shows none, or a read
    // that failed) is not shown with the next file, which has none of its
    // own.
    AddFileOpenWarning("Cannot find file : gone.bmp\r\n");
    ChooseFile(GoldenFile("parts.zrn"));
    m_app->RouteCommand(57601);
    ASSERT_NE(m_app->GetActiveDocument(), nullptr);
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_TRUE(FileOpenWarnings().IsEmpty());
}

TEST_F(ShellDocument, ANewDesignTakesTheSavedDefaultFont)
{
    // File/New: the design's default text format is the program's (read
    // from the settings at start-up), so its new texts take it.
    const CCharFormat saved = ProgramDefaultFont();
    CCharFormat chosen = saved;
    chosen.SetFace("Courier New");
    chosen.height = 320;
    ProgramDefaultFont() = chosen;
    m_app->RouteCommand(57600);
    CTeskDoc* doc = m_app->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    CCircuit* d = doc->GetDesign();
    ASSERT_NE(d, nullptr);
    const auto bytes = chosen.ToBytes();
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), d->m_defaultFont));
    const CCharFormat taken = DesignCharFormat(d);
    EXPECT_EQ(taken.height, 320);
    EXPECT_EQ(std::string(taken.Face()), "Courier New");
    ProgramDefaultFont() = saved;
}

TEST_F(ShellDocument, OpeningAFileThatIsOpenShowsItsWindow)
{
    CTeskDoc* first = m_app->OpenDocumentFile(GoldenFile("parts.zrn"));
    ASSERT_NE(first, nullptr);
    m_app->OnFileNew();
    EXPECT_EQ(m_app->OpenDocumentFile(QStringLiteral("\"%1\"").arg(GoldenFile("parts.zrn"))), first);
    EXPECT_EQ(m_app->GetActiveDocument(), first);
    EXPECT_EQ(m_app->Documents().size(), 2u);
}

TEST_F(ShellDocument, DamagedFileShowsItsMessageAndLeavesOpenDesignsAlone)
{
    CTeskDoc* open = m_app->OpenDocumentFile(GoldenFile("parts.zrn"));
    ASSERT_NE(open, nullptr);
    CCircuit* design = open->GetDesign();
    QFile golden(GoldenFile("parts.zrn"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray bytes = golden.readAll();
    bytes.truncate(bytes.size() / 2);
    QFile damaged(Temp("damaged.zrn"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();

    EXPECT_EQ(m_app->OpenDocumentFile(damaged.fileName()), nullptr);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(36697)) << "damaged, not another product's";
    EXPECT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(open->GetDesign(), design);
    EXPECT_EQ(m_app->GetActiveDocument(), open);

    // A file whose object is of a class this program does not know (a new
    // class tag, schema 1, and its name) is another product's.
    QFile foreign(Temp("foreign.zrn"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write(QByteArray("\xFF\xFF\x01\x00\x0A\x00", 6) + QByteArray("CForeignXY"));
    foreign.close();
    m_messages.shown.clear();
    EXPECT_EQ(m_app->OpenDocumentFile(foreign.fileName()), nullptr);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(35122));
    EXPECT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(open->GetDesign(), design);
}

TEST_F(ShellDocument, ASoundFileChosenUnderAllFilesIsNamedAndNotRead)
{
    CTeskDoc* open = m_app->OpenDocumentFile(GoldenFile("parts.zrn"));
    ASSERT_NE(open, nullptr);
    CCircuit* design = open->GetDesign();
    const QStringList recent = m_app->RecentFiles();
    // A sound file as this program saves one, and one whose chunks are cut
    // short: both are sound files, neither another product's design nor a
    // damaged one.
    const CWaveFormat format = CWaveFormat::Mono16(11025);
    const std::string frames = Frames16({0, 1000, -1000, 2000}, FramesToSave(4, false, 0, 0));
    const std::string whole = BuildWaveBytes(format, frames);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"tone.wav", whole}, {"cut.wav", whole.substr(0, 20)}, {"named.zrn", whole}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(Temp(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes.data(), qint64(c.bytes.size()));
        file.close();
        m_messages.shown.clear();
        ChooseFile(file.fileName());
        m_app->RouteCommand(57601);
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_EQ(m_messages.shown[0].text, LoadResString(61705));
        EXPECT_NE(m_messages.shown[0].text, LoadResString(35122));
        EXPECT_NE(m_messages.shown[0].text, LoadResString(36697));
        EXPECT_EQ(m_app->Documents().size(), 1u);
        EXPECT_EQ(m_app->GetActiveDocument(), open);
        EXPECT_EQ(open->GetDesign(), design);
        EXPECT_FALSE(open->IsModified());
        EXPECT_EQ(m_app->RecentFiles(), recent);
    }
}

TEST_F(ShellDocument, NewerFileShowsOneMessage)
{
    QFile golden(GoldenFile("empty.zrn"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QByteArray bytes = golden.readAll();
    // The version word after the marker: 0x20B8, little-endian.
    const qsizetype at = bytes.indexOf(QByteArray("\xB8\x20", 2));
    ASSERT_GT(at, 0);
    bytes[at] = char(0xFF);
    bytes[at + 1] = char(0x2F);
    QFile newer(Temp("newer.zrn"));
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    newer.write(bytes);
    newer.close();
    EXPECT_EQ(m_app->OpenDocumentFile(newer.fileName()), nullptr);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(36528));
    EXPECT_EQ(m_app->Documents().size(), 1u);
}

TEST_F(ShellDocument, AFileHoldingAnotherObjectIsRefused)
{
    // A file whose object is a part, not a design.
    CArchive ar;
    CPart part;
    ar.WriteObject(&part);
    QFile file(Temp("part.zrn"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(ar.GetBuffer().data()), qint64(ar.GetBuffer().size()));
    file.close();
    EXPECT_EQ(m_app->OpenDocumentFile(file.fileName()), nullptr);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(61700));
}

TEST_F(ShellDocument, SaveAsThenSaveWriteTheDesign)
{
    CTeskDoc* doc = m_app->OpenDocumentFile(GoldenFile("parts.zrn"));
    ASSERT_NE(doc, nullptr);
    const QString target = Temp("copy.zrn");
    ChooseFile(target);
    m_app->RouteCommand(57604);
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(doc->GetPathName(), QFileInfo(target).absoluteFilePath());
    // The copy holds the same bytes as the golden file it was read from.
    QFile a(GoldenFile("parts.zrn")), b(target);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    b.close();
    // Save writes to the same path without asking.
    QFile::remove(target);
    doc->SetModifiedFlag(true);
    m_app->RouteCommand(57603);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(m_messages.shown.empty());
    // The window title follows the file name.
    EXPECT_EQ(m_app->GetMainFrame()->ActiveFrame()->windowTitle(), QStringLiteral("copy.zrn"));
}

// The main window's title is the product name (the same name About and
// Help show) and the design window's title: for a new design, a file
// opened through File/Open, and after Save As.
TEST_F(ShellDocument, TheMainWindowsTitleIsTheProductNameAndTheDesign)
{
    CMainFrame* frame = m_app->GetMainFrame();
    const QString product = QString::fromLatin1(LoadResString(128).c_str());
    ASSERT_EQ(product, QStringLiteral("Kestrane"));
    EXPECT_EQ(frame->windowTitle(), product + QStringLiteral(" - ") + frame->ActiveFrame()->windowTitle());
    ChooseFile(GoldenFile("parts.zrn"));
    frame->UpdateCommands();
    frame->Action(57601)->trigger();
    ASSERT_EQ(QFileInfo(m_app->GetActiveDocument()->GetPathName()).fileName(), QStringLiteral("parts.zrn"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrane - ") + frame->ActiveFrame()->windowTitle());
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("parts.zrn")));
    ChooseFile(Temp("lesson.zrn"));
    frame->UpdateCommands();
    frame->Action(57604)->trigger();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Kestrane - ") + frame->ActiveFrame()->windowTitle());
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral("lesson.zrn"))) << frame->windowTitle().toStdString();
    EXPECT_TRUE(m_messages.shown.empty());
}

TEST_F(ShellDocument, SaveOfANewDesignAsksForAName)
{
    CTeskDoc* doc = m_app->GetActiveDocument();
    ChooseFile(Temp("fresh"));
    m_app->RouteCommand(57603);
    EXPECT_TRUE(QFileInfo::exists(Temp("fresh.zrn")));
    EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QStringLiteral("fresh.zrn"));
    // Cancel in the dialog writes nothing.
    ChooseFile(QString());
    m_app->RouteCommand(57604);
    EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QStringLiteral("fresh.zrn"));
}

TEST_F(ShellDocument, SavingIntoAReadOnlyFolderReportsItAndLosesNothing)
{
    CTeskDoc* doc = m_app->OpenDocumentFile(GoldenFile("parts.zrn"));
    ASSERT_NE(doc, nullptr);
    // Folder permissions do not stop root: there the process file system,
    // where nobody creates files, stands for the read-only folder.
    QString folder = QStringLiteral("/proc");
    if (geteuid() != 0) {
        QDir(m_dir.path()).mkdir(QStringLiteral("locked"));
        folder = Temp("locked");
        chmod(folder.toLocal8Bit().constData(), 0555);
    }
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(doc->DoSave(folder + QStringLiteral("/x.zrn")));
    if (geteuid() != 0) chmod(folder.toLocal8Bit().constData(), 0755);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(61698));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QStringLiteral("parts.zrn"));
    EXPECT_NE(doc->GetDesign(), nullptr);
}

TEST_F(ShellDocument, SavingOverAFileThatCannotBeReplacedKeepsTheOldFile)
{
    // The target is a folder: the write beside it cannot be renamed over it.
    CTeskDoc* doc = m_app->GetActiveDocument();
    QDir(m_dir.path()).mkdir(QStringLiteral("taken.zrn"));
    EXPECT_FALSE(doc->DoSave(Temp("taken.zrn")));
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(61698));
    EXPECT_TRUE(QFileInfo(Temp("taken.zrn")).isDir());
}

TEST_F(ShellDocument, LockedDesignIsNotSavedOverItsFile)
{
    CTeskDoc* doc = m_app->GetActiveDocument();
    ASSERT_TRUE(doc->DoSave(Temp("locked.zrn")));
    doc->GetDesign()->SetOptionBits(OPT_LOCKED, true);
    EXPECT_FALSE(doc->DoFileSave());
    ASSERT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_messages.shown[0].text, LoadResString(36620));
}

TEST_F(ShellDocument, CloseAsksForChangesAndCancelKeepsTheWindow)
{
    CTeskDoc* doc = m_app->GetActiveDocument();
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(m_app->GetMainFrame()->ActiveFrame()->windowTitle().endsWith(QStringLiteral(" *")));
    m_messages.queuedAnswers = {IDCANCEL};
    m_app->RouteCommand(57602);
    EXPECT_EQ(m_app->Documents().size(), 1u);
    ASSERT_EQ(m_messages.shown.size(), 1u);
    m_messages.queuedAnswers = {IDNO};
    m_app->RouteCommand(57602);
    EXPECT_EQ(m_app->Documents().size(), 0u);
    EXPECT_EQ(Windows(), 0);
    // With no design the design commands are greyed.
    m_app->GetMainFrame()->UpdateCommands();
    EXPECT_FALSE(m_app->GetMainFrame()->Action(57603)->isEnabled());
    EXPECT_TRUE(m_app->GetMainFrame()->Action(57600)->isEnabled());
}

TEST_F(ShellDocument, TwoDesignsSideBySide)
{
    CTeskDoc* a = m_app->OpenDocumentFile(GoldenFile("parts.zrn"));
    CTeskDoc* b = m_app->OpenDocumentFile(GoldenFile("oldgates.zrn"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Windows(), 2);
    m_app->RouteCommand(57651);
    const auto windows = m_app->GetMainFrame()->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
    m_app->GetMainFrame()->MdiArea()->setActiveSubWindow(windows[0]);
    EXPECT_EQ(m_app->GetActiveDocument(), static_cast<CTeskFrame*>(windows[0])->GetDocument());
    // A second window on one design numbers both.
    m_app->RouteCommand(57648);
    EXPECT_EQ(m_app->FramesOf(m_app->GetActiveDocument()).size(), 2u);
    EXPECT_TRUE(m_app->GetMainFrame()->ActiveFrame()->windowTitle().endsWith(QStringLiteral(":2")));
}

TEST_F(ShellDocument, LockFileHoldsOnlyAfterASaveThatSucceeded)
{
    CTeskDoc* doc = m_app->GetActiveDocument();
    // No name yet and the Save dialog cancelled: the design stays unlocked.
    ChooseFile(QString());
    m_app->RouteCommand(34207);
    EXPECT_FALSE(doc->GetDesign()->IsLocked());
    // Saved: locked, and the file is read-only.
    ChooseFile(Temp("lesson.zrn"));
    m_app->RouteCommand(34207);
    EXPECT_TRUE(doc->GetDesign()->IsLocked());
    EXPECT_FALSE(QFileInfo(Temp("lesson.zrn")).permissions() & QFileDevice::WriteOwner);
    // The locked design refuses Save; Unlock makes the file writable again.
    EXPECT_FALSE(doc->DoFileSave());
    m_app->RouteCommand(34208);
    EXPECT_FALSE(doc->GetDesign()->IsLocked());
    EXPECT_TRUE(QFileInfo(Temp("lesson.zrn")).permissions() & QFileDevice::WriteOwner);
    EXPECT_EQ(m_messages.shown.size(), 1u);
}

// File/New gives a design that steps 20 times a second (the 50 ms step
// timer), and its saved file carries that display rate; a file that says
// otherwise keeps its own.
TEST_F(ShellDocument, ANewDesignStepsTwentyTimesASecondAndSavesThatRate)
{
    m_app->RouteCommand(57600);
    CTeskDoc* doc = m_app->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    CCircuit* design = doc->GetDesign();
    ASSERT_NE(design, nullptr);
    EXPECT_DOUBLE_EQ(design->m_dDisplayRate, 20.0);
    EXPECT_DOUBLE_EQ(design->GetUpdateRate(), 20.0);
    EXPECT_EQ(design->GetTimerInterval(), 50);
    const QString path = Temp("new.zrn");
    ASSERT_TRUE(doc->DoSave(path));
    QString error;
    std::unique_ptr<CCircuit> saved = LoadDesignFile(path, &error);
    ASSERT_NE(saved, nullptr) << error.toStdString();
    EXPECT_DOUBLE_EQ(saved->m_dDisplayRate, 20.0);
    EXPECT_DOUBLE_EQ(saved->GetUpdateRate(), 20.0);

    // A design saved at 5 steps a second opens at 5.
    design->m_dDisplayRate = 5.0;
    design->RecalcStepLimit();
    const QString slow = Temp("slow.zrn");
    ASSERT_TRUE(doc->DoSave(slow));
    std::unique_ptr<CCircuit> opened = LoadDesignFile(slow, &error);
    ASSERT_NE(opened, nullptr) << error.toStdString();
    EXPECT_DOUBLE_EQ(opened->m_dDisplayRate, 5.0);
    EXPECT_DOUBLE_EQ(opened->GetUpdateRate(), 5.0);
    EXPECT_EQ(opened->GetTimerInterval(), 200);
}
