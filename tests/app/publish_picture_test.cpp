// The picture part: where a picture is looked for, built-in names, the
// record before and after its version gate, the option enable rules, the
// click actions, picture questions and their range, and a page change
// across two open documents.
#include "app/canvas/tesk_view.h"
#include "app/frame/main_frame.h"
#include "app/publish/activity_commands.h"
#include "app/publish/page_navigation.h"
#include "app/publish/picture.h"
#include "app/publish/publish_ui.h"
#include "app/publish/publish_windows.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/tesk_frame.h"
#include "model/circuit/circuit.h"
#include "model/designfile/question_range.h"
#include "model/parts/parttree.h"
#include "platform/messagebox.h"
#include "platform/strings.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using namespace shelltest;

namespace {

// A BMP of the given size (the size tells the files apart).
void WriteBmp(const QString& path, int w, int h)
{
    // Creates the parent folders first, because the cases write into folders such as act/Pictures
    // and elsewhere that do not exist yet, and the save would fail without them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The save is asserted so that a failed write is reported here, not later as a wrong width in
    // the caller's check.
    ASSERT_TRUE(image.save(path, "BMP"));
}

// The dialogs answered by the test.
class CScriptedUi : public CPublishUi {
public:
    // Installs itself as the current dialog handler and keeps the one it replaced; the destructor
    // puts that one back, so nested instances must end in reverse order.
    CScriptedUi() { m_old = Install(this); }
    ~CScriptedUi() override { Install(m_old); }
    // An empty scripted file acts as a cancelled file dialog and returns false; otherwise the
    // scripted path is handed back.
    bool ChoosePictureFile(const CString&, CString* chosen) override
    {
        *chosen = file;
        return !file.IsEmpty();
    }
    // Always accepts and hands back whatever set and name the test scripted.
    bool ChooseBuiltInPicture(CString* set, CString* name) override
    {
        *set = builtInSet;
        *name = builtInName;
        return true;
    }
    // A test changes the dialog's fields through editOptions and the dialog is then accepted; with
    // no callback it is accepted unchanged.
    bool RunPictureOptions(CPicture*, CPictureOptionsDlg& o) override
    {
        if (editOptions) editOptions(o);
        return true;
    }
    // The whole scripted choice replaces the dialog's result.
    bool RunPictureQuestion(CPicture*, CPictureQuestionChoice& c) override
    {
        c = question;
        return true;
    }
    bool RunQuestionRange(CQuestionRange&, CString* name, bool* linked) override
    {
        *name = rangeName;
        *linked = rangeLinked;
        return true;
    }
    void ShowQuestionResults(CQuestionRange&) override {}
    // Counts calls, so a click test can check how often the view-books action ran.
    void ViewBooks(CPartTree*) override { ++booksShown; }
    void CloseSameAnswer(CQuestionRange*, CPartTree*) override {}

    // Scripted answers; each test fills only the ones its code path reaches.
    CString file, builtInSet, builtInName, rangeName;
    bool rangeLinked = false;
    std::function<void(CPictureOptionsDlg&)> editOptions;
    CPictureQuestionChoice question;
    int booksShown = 0;

private:
    CPublishUi* m_old = nullptr;
};

// A design whose document answers its path.
class CPathDocument : public CDesignDocument {
public:
    // Undo and the modified flag are stubbed so a design can hang off this document with no frame;
    // only the path is used.
    int SaveUndoSnapshot() override { return 0; }
    void SetModifiedFlag(bool) override {}
    CString GetDesignPath() const override { return path; }
    CString path;
};

// Converts through the local 8-bit encoding, the form in which these tests pass file names to the
// picture code.
CString Native(const QString& s) { return CString(s.toLocal8Bit().constData()); }

} // namespace

TEST(PublishPicture, APictureIsLookedForBesideTheDesignThenInPicturesThenAsNamed)
{
    EnsureShellApp();
    QTemporaryDir dir;
    // The design's own folder is act, so "beside the design" means act and "in Pictures" means
    // act/Pictures.
    const QString design = dir.filePath("act/page.zrn");
    QDir().mkpath(dir.filePath("act"));
    // Which copies exist, and the size of the one that must load.
    const struct {
        bool beside, inPictures, asNamed;
        // The three copies are 10, 20 and 30 pixels wide, so the width that loads shows which copy
        // was found.
        int width;  // 0: none loads
    } cases[] = {
        {true, true, true, 10}, {false, true, true, 20}, {false, false, true, 30}, {false, false, false, 0},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, so a copy written by an earlier case cannot be
        // found.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath("act"));
        if (c.beside) WriteBmp(dir.filePath("act/logo.BMP"), 10, 5);
        if (c.inPictures) WriteBmp(dir.filePath("act/Pictures/logo.BMP"), 20, 5);
        if (c.asNamed) WriteBmp(dir.filePath("elsewhere/logo"), 30, 5);
        CBitmapDocument doc;
        // The stored name: a Windows path of another machine, no extension.
        const CString name = c.asNamed ? Native(dir.filePath("elsewhere/logo")) : CString("C:\\old\\logo");
        // Row one has all three copies and expects width 10, so the copy beside the design wins.
        // Row two drops it and expects 20, the Pictures copy. Row three finds only the named file.
        // Row four has none, so OpenByName returns false and the width is 0.
        EXPECT_EQ(doc.OpenByName(name, Native(design)), c.width != 0) << c.width;
        EXPECT_EQ(doc.Width(), c.width);
        // After a load the path name is the stored name, not the path that actually loaded; after
        // a failed load it is empty.
        EXPECT_EQ(doc.GetPathName(), c.width ? name : CString()) << "the name stays as stored";
    }
    // A relative name is resolved against the design first.
    WriteBmp(dir.filePath("act/sub/pic.bmp"), 40, 4);
    CBitmapDocument relative;
    // The relative name is taken from act/page.zrn's folder and gives act/sub/pic.bmp, the
    // 40-pixel file.
    EXPECT_TRUE(relative.OpenByName(".\\sub\\pic.bmp", Native(design)));
    EXPECT_EQ(relative.Width(), 40);
}

TEST(PublishPicture, BuiltInNames)
{
    EnsureShellApp();
    // Resource strings naming the two built-in picture sets.
    const CString controls = LoadResString(36542), icons = LoadResString(36543);
    const struct {
        CString set;
        const char* display;
        const char* name;
    } cases[] = {
        {icons, "Button: Left", "<LOCAL>=ICONS\\BUTTON:LEFT"},
        {controls, "Button: Up a level", "<LOCAL>=CONTROLS\\BLUE\\BUTTON:UP_ONE_LEVEL"},
        {icons, "Answer C", "<LOCAL>=ICONS\\ANSWER:C"},
        {controls, "No such picture", "<LOCAL>=CONTROLS\\BLUE\\"},
    };
    // The controls set adds a BLUE folder under its set, and an unknown display name gives the set
    // prefix with an empty picture name after the last backslash.
    for (const auto& c : cases) EXPECT_EQ(MakeBuiltInPictureName(c.set, c.display), CString(c.name)) << c.display;
    EXPECT_FALSE(IsBuiltInPictureName("<LOCAL>=")) << "8 characters are looked up on disk";
    // The prefix check ignores case, but a prefix with nothing after it is not a built-in name.
    EXPECT_TRUE(IsBuiltInPictureName("<local>=ICONS\\TICK"));
    // Every display name has a picture in both sets.
    for (const CString& display : BuiltInDisplayNames())
        for (const CString& set : {icons, controls}) {
            CBitmapDocument doc;
            // An empty design path means the built-in name must load with no file found beside a
            // design.
            EXPECT_TRUE(doc.OpenByName(MakeBuiltInPictureName(set, display), CString())) << display;
            EXPECT_GT(doc.Width(), 0);
        }
}

TEST(PublishPicture, RecordBeforeAndAfterItsVersionGate)
{
    EnsureShellApp();
    CPicture p;
    p.document.SetPathName(".\\Pictures\\next.bmp");
    p.options.openFile = 1;
    p.options.linkFile = ".\\page2.zrn";
    // 65000 is above the signed 16-bit range, so reading back 65000 shows the stored word widens
    // unsigned.
    p.options.scrollY = 65000;
    p.options.bubbleText = "Next page";
    p.options.pauseSimulation = 1;
    p.options.buttonFrame = 1;
    p.question.number = 4;
    p.question.correctAnswer = "B";
    p.question.kind = 2;
    CArchive out;
    p.Serialize(out);
    const std::vector<uint8_t> bytes = out.GetBuffer();
    {
        CArchive in(bytes);
        CPicture q;
        q.Serialize(in);
        // No bytes left means the reader takes exactly the fields the writer wrote.
        EXPECT_EQ(in.BytesLeft(), 0u);
        EXPECT_EQ(q.document.GetPathName(), CString(".\\Pictures\\next.bmp"));
        EXPECT_EQ(q.options.linkFile, CString(".\\page2.zrn"));
        EXPECT_EQ(q.options.scrollY, 65000) << "words widen without sign";
        EXPECT_EQ(q.options.bubbleText, CString("Next page"));
        EXPECT_TRUE(q.options.openFile && q.options.pauseSimulation && q.options.buttonFrame);
        EXPECT_FALSE(q.options.viewBooks);
        EXPECT_EQ(q.question.number, 4);
        EXPECT_EQ(q.question.kind, 2);
        // look is never set on p, so this value comes from the question read back, not from the
        // record.
        EXPECT_EQ(q.look, 2) << "a picture with a question shows chosen";
    }
    // A file of version 399 holds the part and the name only.
    CArchive old;
    // Version 399 is below the picture's gate, so only the fields written below go into the
    // record.
    old.SetVersion(399);
    // Writes only the base part record, followed by an empty picture name.
    p.CPartCircuit::Serialize(old);
    old << CString();
    const std::vector<uint8_t> oldBytes = old.GetBuffer();
    CArchive in(oldBytes);
    // The reader must be given the same version, or it would look for the newer fields.
    in.SetVersion(399);
    CPicture q;
    q.Serialize(in);
    EXPECT_EQ(in.BytesLeft(), 0u);
    // An empty stored name loads as kNoNamePicture.
    EXPECT_EQ(q.document.GetPathName(), CString(kNoNamePicture));
    // Fields missing from an old record keep their defaults: options off, question 0, look 0.
    EXPECT_FALSE(q.options.openFile || q.options.pauseSimulation || q.options.buttonFrame);
    EXPECT_EQ(q.question.number, 0);
    EXPECT_EQ(q.look, 0);
}

TEST(PublishPicture, OptionEnableTable)
{
    using C = CPictureOptionsDlg::Checks;
    // Checks in (reload, open, closeSame, closeThis, pause), answer picture;
    // then enabled (reload, open, closeSame, closeThis/link, books, bubble)
    // and the checks after the rules (reload, closeSame, closeThis).
    const struct {
        // Row two: reload, open and closeThis checked disables closeSame and keeps the checks. Row
        // three: closeSame checked disables reload. Row four: pause with everything checked
        // disables all but the bubble and clears all three checks. Row five: an answer picture
        // disables only the bubble.
        C in;
        bool answer;
        bool reload, open, closeSame, link, books, bubble;
        bool reloadAfter, closeSameAfter, closeThisAfter;
    } cases[] = {
        {{false, false, false, false, false}, false, true, true, true, false, true, true, false, false, false},
        {{true, true, false, true, false}, false, true, true, false, true, true, true, true, false, true},
        {{false, false, true, false, false}, false, false, true, true, false, true, true, false, true, false},
        {{true, true, true, true, true}, false, false, false, false, false, false, true, false, false, false},
        {{false, true, false, true, false}, true, true, true, true, true, true, false, false, false, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        C checks = c.in;
        // checks is a copy because the rules may clear boxes in it, as the after columns show.
        const auto e = CPictureOptionsDlg::ApplyEnableRules(checks, c.answer);
        EXPECT_EQ(e.reload, c.reload) << i;
        EXPECT_EQ(e.openFile, c.open) << i;
        EXPECT_EQ(e.closeSame, c.closeSame) << i;
        EXPECT_EQ(e.linkFile, c.link) << i;
        // Close-this shares the link's enable state, and both need the open box checked in these
        // rows.
        EXPECT_EQ(e.closeThis, c.link) << i;
        EXPECT_EQ(e.viewBooks, c.books) << i;
        EXPECT_EQ(e.bubble, c.bubble) << i;
        EXPECT_EQ(checks.reload, c.reloadAfter) << i;
        EXPECT_EQ(checks.closeSame, c.closeSameAfter) << i;
        EXPECT_EQ(checks.closeThis, c.closeThisAfter) << i;
    }
}

TEST(PublishPicture, PausingGivesAButtonFrameAndTheBubbleTextStays)
{
    EnsureShellApp();
    CScriptedUi ui;
    CCircuit design;
    auto* p = new CPicture;
    design.AddChild(p);
    p->AttachToCircuit(&design);
    // A built-in picture opens with an empty design path.
    ASSERT_TRUE(p->document.OpenByName("<LOCAL>=ICONS\\PAUSE", CString()));
    // Fitting to the bare picture gives the width without a frame, the base for the width checks
    // below.
    p->FitToPicture();
    const CRect before = p->GetRect();
    ui.editOptions = [](CPictureOptionsDlg& o) {
        o.pauseSimulation = 1;
        o.bubbleText = "Stops the motor";
    };
    // The test expects the low bit of the result to be set once the scripted dialog is accepted.
    EXPECT_EQ(p->OnPropertyCommand(IDC_PICTURE_OPTIONS, CString()) & 1, 1);
    EXPECT_TRUE(p->options.buttonFrame);
    // Turning pause on sets the button frame and widens the rect by 8.
    EXPECT_EQ(p->GetRect().Width(), before.Width() + 8) << "the frame adds 4 pixels on each side";
    EXPECT_EQ(p->options.bubbleText, CString("Stops the motor"));
    CString bubble;
    // The bubble shown on hover is the author's text as stored.
    p->BuildInfo(bubble, 0, CPoint());
    EXPECT_EQ(bubble, CString("Stops the motor"));
    // The click pauses a running design.
    EXPECT_EQ(p->RunClickActions(&design), PICTURE_NOTHING);
    EXPECT_TRUE(design.IsPaused());
    // Clearing pause removes the frame and gives back the original width, so the frame follows the
    // pause option.
    ui.editOptions = [](CPictureOptionsDlg& o) { o.pauseSimulation = 0; };
    p->OnPropertyCommand(IDC_PICTURE_OPTIONS, CString());
    EXPECT_FALSE(p->options.buttonFrame);
    EXPECT_EQ(p->GetRect().Width(), before.Width());
}

TEST(PublishPicture, ClickActionsInPublishModeOnly)
{
    EnsureShellApp();
    QTemporaryDir dir;
    CScriptedUi ui;
    CPathDocument doc;
    // The document's path gives the folder that ".\\two.zrn" is resolved against.
    doc.path = Native(dir.filePath("one.zrn"));
    QFile page2(dir.filePath("two.zrn"));
    ASSERT_TRUE(page2.open(QIODevice::WriteOnly));
    // two.zrn only has to exist; its content is never read.
    page2.write("x");
    page2.close();
    CCircuit design;
    design.m_pDocument = &doc;
    auto* p = new CPicture;
    design.AddChild(p);
    p->AttachToCircuit(&design);
    p->options.openFile = 1;
    p->options.linkFile = ".\\two.zrn";
    p->options.scrollX = 0;
    p->options.scrollY = 120;
    // viewBooks is on, so each publish-mode click calls ViewBooks, and the books column counts
    // those calls in total.
    p->options.viewBooks = 1;
    // Each row: publish mode, reload, link present -> result, page filled.
    const struct {
        bool publish, reload, link;
        int result;
        bool page;
        int books;
    } cases[] = {
        {false, false, true, PICTURE_NOTHING, false, 0},
        {true, false, true, PICTURE_PAGE_CHANGE, true, 1},
        {true, true, true, PICTURE_PAGE_CHANGE_AND_RELOAD, true, 2},
        {true, true, false, PICTURE_RELOAD, false, 3},
    };
    for (const auto& c : cases) {
        // Publish mode is every permission except edit; all permissions is edit mode, where row
        // one expects no action and no book view.
        design.m_dwPermissions = c.publish ? ~CCircuit::kPermitEdit : ~DWORD(0);
        p->options.reloadFile = c.reload;
        // gone.zrn is never created, so row four gets only the reload and no page change.
        p->options.linkFile = c.link ? ".\\two.zrn" : ".\\gone.zrn";
        EXPECT_EQ(p->RunClickActions(&design), c.result) << c.result;
        // Only the rows that change page are expected to leave p in the page-change record.
        EXPECT_EQ(design.m_pageChange.picture == p, c.page) << c.result;
        if (c.page) {
            EXPECT_EQ(design.m_pageChange.target, CString(".\\two.zrn"));
            // The scroll values are copied from the picture's options into the page-change record.
            EXPECT_EQ(design.m_pageChange.scrollY, 120);
        }
        EXPECT_EQ(ui.booksShown, c.books);
    }
    // The last row's click, with its missing target, is expected to leave linkBroken set.
    EXPECT_EQ(p->linkBroken, 1) << "a link to a missing page is marked";
    CString unused;
    EXPECT_EQ(p->ShowInfo(CPoint(), unused), 20) << "Books and reload still act on a click";
}

TEST(PublishPicture, AnswerPicturesAreRadioButtonsAndScore)
{
    EnsureShellApp();
    CScriptedUi ui;
    CCircuit design;
    std::vector<CPicture*> answers;
    for (const char* text : {"A", "B", "C"}) {
        auto* p = new CPicture;
        design.AddChild(p);
        p->AttachToCircuit(&design);
        // Each picture is scripted with question 2 and its own letter; only B's last field is
        // true.
        ui.question = {true, 2, text, std::string(text) == "B"};
        // The low bit of the command's result must be set for every picture.
        ASSERT_EQ(p->OnPropertyCommand(IDC_PICTURE_QUESTION, CString()) & 1, 1);
        answers.push_back(p);
    }
    CQuestionRange& range = design.m_fileExtras.range;
    EXPECT_EQ(range.count, 2) << "the range grows to the highest number";
    // The range entry for question 2 links to B's question, not to A's or C's.
    EXPECT_EQ(range.GetLink(2), &answers[1]->question) << "only the correct picture holds the entry";
    // Becoming an answer picture also turns on the button frame.
    for (CPicture* p : answers) EXPECT_TRUE(p->options.answerPicture && p->options.buttonFrame);

    CQuestionCounts counts;
    const struct {
        int clicked;
        int correct;
    } clicks[] = {{0, 0}, {1, 1}, {2, 0}};
    for (const auto& c : clicks) {
        // A click selects only the clicked picture and clears the others, so the three act as one
        // group of radio buttons.
        answers[static_cast<size_t>(c.clicked)]->RunClickActions(&design);
        for (size_t i = 0; i < answers.size(); ++i)
            EXPECT_EQ(answers[i]->selected != 0, static_cast<int>(i) == c.clicked) << c.clicked;
        range.CountAnswers(counts);
        EXPECT_EQ(counts.correct, c.correct) << c.clicked;
        // B's question holds the letter of the picture last clicked: clicking index 2 gives 'A' +
        // 2, that is C, so the correct count is 1 only when B is clicked.
        EXPECT_EQ(answers[1]->question.userAnswer, CString(std::string(1, char('A' + c.clicked))));
    }

    // A second correct picture of the same number is made incorrect.
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    auto* extra = new CPicture;
    design.AddChild(extra);
    extra->AttachToCircuit(&design);
    ui.question = {true, 2, "D", true};
    // D claims to be correct for question 2, which B already is.
    extra->OnPropertyCommand(IDC_PICTURE_QUESTION, CString());
    EXPECT_EQ(extra->question.kind, 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    // D's kind is set to 1, and one message shows the resource text with the question number
    // added.
    EXPECT_EQ(messages.shown[0].text, LoadResString(36617) + "2");
}

TEST(PublishPicture, AnOversizePictureIsRefusedBeforeAnythingChanges)
{
    EnsureShellApp();
    QTemporaryDir dir;
    CScriptedUi ui;
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    WriteBmp(dir.filePath("small.bmp"), 30, 20);
    // The wide picture is 801 pixels across, and this test expects it to be refused; the 30-pixel
    // one is accepted.
    WriteBmp(dir.filePath("wide.bmp"), 801, 10);
    CPicture p;
    ui.file = Native(dir.filePath("small.bmp"));
    // With an empty current name the scripted file is taken, and the rect is sized to its 30-pixel
    // width.
    ASSERT_TRUE(p.SetFileName(CString()));
    EXPECT_EQ(p.GetRect().Width(), 30);
    ui.file = Native(dir.filePath("wide.bmp"));
    // The refusal returns false, and the checks below show the name, the loaded picture and the
    // size all stay as before.
    EXPECT_FALSE(p.SetFileName(p.document.GetPathName()));
    EXPECT_EQ(p.document.GetPathName(), Native(dir.filePath("small.bmp")));
    EXPECT_TRUE(p.document.IsLoaded());
    EXPECT_EQ(p.GetRect().Width(), 30);
    ASSERT_EQ(messages.shown.size(), 1u);
    // Exactly one message, the resource string for the refusal.
    EXPECT_EQ(messages.shown[0].text, LoadResString(36579));
}

TEST(PublishPicture, RebaseNeedsARelativeFolderWithItsSeparator)
{
    CPicture p;
    p.document.SetPathName("C:\\Work\\Pics\\arrow.bmp");
    // Without a trailing separator the folder is refused and 0 is returned.
    EXPECT_EQ(p.RebaseFileName(".\\Pictures\\Common"), 0);
    // Without the leading ".\\" the folder is refused as well, and the path stays unchanged.
    EXPECT_EQ(p.RebaseFileName("Pictures\\"), 0);
    EXPECT_EQ(p.document.GetPathName(), CString("C:\\Work\\Pics\\arrow.bmp"));
    // Only the file name is kept, added after the folder.
    EXPECT_EQ(p.RebaseFileName(".\\Pictures\\Common\\"), 1);
    EXPECT_EQ(p.document.GetPathName(), CString(".\\Pictures\\Common\\arrow.bmp"));
}

TEST(PublishPicture, AQuestionCountFromAFileIsClampedTo9999)
{
    CQuestionRange range;
    CArchive out;
    // The record is a LONG count, a file name and a WORD 0; the count is far above the limit.
    out << LONG(70000) << CString("answers.zrn") << WORD(0);
    const std::vector<uint8_t> bytes = out.GetBuffer();
    CArchive in(bytes);
    range.Serialize(in);
    // The count is clamped to 9999 and the questions list gets the same size, not 70000 entries.
    EXPECT_EQ(range.count, 9999);
    EXPECT_EQ(range.questions.size(), 9999u);
}

TEST(PublishPicture, APageChangeOpensTheOtherPageScrolledAndClosesThisOne)
{
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    const QString one = dir.filePath("one.zrn"), two = dir.filePath("two.zrn");
    // Two new designs are saved so that the page change has a real file to open.
    for (const QString& path : {one, two}) {
        CTeskDoc doc;
        doc.OnNewDocument();
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    auto app = std::make_unique<CTeskApp>();
    // Only the first page is opened at start.
    ASSERT_TRUE(app->InitInstance({one}));
    app->GetMainFrame()->resize(1280, 900);
    QCoreApplication::processEvents();
    CTeskView* view = app->GetActiveView();
    ASSERT_NE(view, nullptr);
    CCircuit* design = view->GetDesign();
    // The page-change request is filled in directly, with no click, and carried out by
    // CarryOutPageAction.
    design->m_pageChange.target = ".\\two.zrn";
    design->m_pageChange.closeThisFile = 1;
    design->m_pageChange.scrollX = 10;
    design->m_pageChange.scrollY = 150;
    CarryOutPageAction(view, PICTURE_PAGE_CHANGE);
    EXPECT_TRUE(design->m_pageChange.opened);
    CTeskView* other = app->GetActiveView();
    ASSERT_NE(other, view);
    EXPECT_EQ(other->GetDocument()->GetPathName(), QFileInfo(two).absoluteFilePath());
    // The new page may not scroll as far as 150, so the expected value is capped at the scroll
    // bar's maximum.
    EXPECT_EQ(other->verticalScrollBar()->value(), std::min(150, other->verticalScrollBar()->maximum()));
    // The first page closes after the call returns, so the test waits until only one document is
    // left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->Documents().size() == 1; }));
    EXPECT_EQ(app->Documents().front()->GetPathName(), QFileInfo(two).absoluteFilePath());

    // A page that does not exist leaves this one as it is.
    CCircuit* now = app->GetActiveView()->GetDesign();
    now->m_pageChange.target = ".\\missing.zrn";
    now->m_pageChange.closeThisFile = 1;
    // missing.zrn was never written, so nothing opens and the page stays open even though
    // closeThisFile is set.
    CarryOutPageAction(app->GetActiveView(), PICTURE_PAGE_CHANGE);
    EXPECT_FALSE(now->m_pageChange.opened);
    QCoreApplication::processEvents();
    EXPECT_EQ(app->Documents().size(), 1u);
    // Each remaining document is marked unmodified before all are closed.
    for (auto& d : app->Documents()) d->SetModifiedFlag(false);
    app->CloseAllDocuments();
    app->ExitInstance();
}

namespace {

// The client point of a logical point of a view.
QPoint ClientOf(CTeskView* view, CPoint logical)
{
    // Logical design coordinates become viewport coordinates through the view's controller, for
    // the simulated mouse events.
    const CPoint c = view->Controller().ToClient(logical);
    return QPoint(c.x, c.y);
}

} // namespace

TEST(PublishPicture, APageLinkScrollsTheOpenedPageOnlyWhenBothValuesAreSet)
{
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    const QString one = dir.filePath("one.zrn"), two = dir.filePath("two.zrn");
    {
        // The next page reaches far right and down: it scrolls both ways.
        CTeskDoc doc;
        doc.OnNewDocument();
        CCircuit* d = doc.GetDesign();
        // A second picture at (2400, 1800) makes the page larger than the 1280 by 900 window, so
        // both scroll bars reach past 200 and 150.
        for (CPoint at : {CPoint(100, 100), CPoint(2400, 1800)}) {
            auto* p = new CPicture;
            // Each rect starts empty at its point, and FitToPicture gives it the picture's size.
            p->m_rect = CRect(at, at);
            d->AddChild(p);
            p->AttachToCircuit(d);
            p->document.OpenByName("<LOCAL>=ICONS\\BUTTON:LEFT", CString());
            p->FitToPicture();
        }
        ASSERT_TRUE(doc.OnSaveDocument(two));
    }
    {
        // A locked activity page whose hand button opens the next page.
        CTeskDoc doc;
        doc.OnNewDocument();
        CCircuit* d = doc.GetDesign();
        auto* hand = new CPicture;
        hand->m_rect = CRect(200, 150, 200, 150);
        d->AddChild(hand);
        hand->AttachToCircuit(d);
        hand->document.OpenByName("<LOCAL>=ICONS\\BUTTON:HAND", CString());
        hand->FitToPicture();
        hand->options.openFile = 1;
        hand->options.linkFile = ".\\two.zrn";
        // Removing edit permission and setting option bit 0x4000 make the saved page load locked,
        // as the assert after opening checks.
        d->m_dwPermissions &= ~CCircuit::kPermitEdit;
        d->SetOptionBits(0x4000, true);
        ASSERT_TRUE(doc.OnSaveDocument(one));
    }
    auto app = std::make_unique<CTeskApp>();
    ASSERT_TRUE(app->InitInstance({one}));
    app->GetMainFrame()->resize(1280, 900);
    QCoreApplication::processEvents();
    CTeskView* view = app->GetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetDesign()->IsLocked());
    CPicture* hand = nullptr;
    // The hand is the only picture on page one, so the loop finds it.
    for (CPartIterator it(view->GetDesign(), 0); it.GetCurrent(); it.Next())
        if (auto* picture = dynamic_cast<CPicture*>(it.GetCurrent())) hand = picture;
    ASSERT_NE(hand, nullptr);

    // The scroll values the author gave the link; a zero in either keeps
    // the opened page's own place (the first row: where it opens by
    // itself), both set scroll it there.
    const struct {
        WORD x, y;
        bool scrolled;
    } rows[] = {{0, 0, false}, {0, 150, false}, {200, 0, false}, {200, 150, true}};
    // own keeps the scroll place from the first row, where neither value is set.
    QPoint own(-1, -1);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        hand->options.scrollX = row.x;
        hand->options.scrollY = row.y;
        // Clicks the hand's center, which triggers the link the way a user's click would.
        const QPoint at = ClientOf(view, hand->GetRect().CenterPoint());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        // After each click the next page is open alongside page one.
        ASSERT_EQ(app->Documents().size(), 2u) << "the link opened the next page";
        CTeskView* next = app->GetActiveView();
        ASSERT_NE(next, view);
        ASSERT_EQ(next->GetDocument()->GetPathName(), QFileInfo(two).absoluteFilePath());
        const QPoint scroll(next->horizontalScrollBar()->value(), next->verticalScrollBar()->value());
        if (own == QPoint(-1, -1)) own = scroll;
        ASSERT_GT(next->horizontalScrollBar()->maximum(), 200);
        ASSERT_GT(next->verticalScrollBar()->maximum(), 150);
        EXPECT_EQ(scroll, row.scrolled ? QPoint(row.x, row.y) : own);
        // Closing the next page makes page one active again, so each row starts from the same
        // state.
        ASSERT_TRUE(app->CloseDocument(next->GetDocument()));
        QCoreApplication::processEvents();
        ASSERT_EQ(app->GetActiveView(), view);
    }
    // If own matched a half-set pair, rows two and three would pass even if that one value were
    // applied, so these checks keep the rows apart.
    EXPECT_NE(own, QPoint(0, 150)) << "the page's own place tells the rows apart";
    EXPECT_NE(own, QPoint(200, 0));
    for (auto& d : app->Documents()) d->SetModifiedFlag(false);
    app->CloseAllDocuments();
    app->ExitInstance();
    // The whole run is expected to show no message boxes.
    EXPECT_TRUE(messages.shown.empty());
}
