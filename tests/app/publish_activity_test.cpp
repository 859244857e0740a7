// A pupil's way through the example activity: opened from the Books tree,
// its typed question answered wrong and right, also by typing on the locked
// page itself (the score label follows), the next page opened by its picture
// button, and an answer picture chosen.
#include "app/canvas/tesk_view.h"
#include "app/examples/example_activities.h"
#include "app/document/file_types.h"
#include "app/home/file_browse_ctrl.h"
#include "app/home/home_pane.h"
#include "app/frame/control_bar.h"
#include "app/frame/control_toolbar.h"
#include "app/frame/main_frame.h"
#include "app/publish/page_navigation.h"
#include "app/publish/picture.h"
#include "app/publish/publish_windows.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/document/tesk_item.h"
#include "app/frame/tesk_frame.h"
#include "app/frame/view_commands.h"
#include "components/capacitor.h"
#include "components/spst.h"
#include "components/rotateknob.h"
#include "components/toggle.h"
#include "mechanics/two_cogs.h"
#include "model/components/terminal.h"
#include "model/circuit/circuit.h"
#include "model/designfile/question_range.h"
#include "model/text/markers.h"
#include "model/text/textlabel.h"
#include "platform/messagebox.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QApplication>
#include <QFontInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextEdit>

#include <numbers>

using namespace shelltest;

namespace {

template <class T>
std::vector<T*> PartsOf(CCircuit* d)
{
    std::vector<T*> out;
    for (CPartIterator it(d, 0); it.GetCurrent(); it.Next())
        if (auto* p = dynamic_cast<T*>(it.GetCurrent())) out.push_back(p);
    return out;
}

CTextLabel* LabelShowing(CCircuit* d, const char* text)
{
    for (CTextLabel* l : PartsOf<CTextLabel>(d))
        if (l->rtf.text == text) return l;
    return nullptr;
}

CString Shown(CTextLabel* label)
{
    const CRTFData* t = label->UpdateMacroText();
    return t ? t->text : CString();
}

} // namespace

namespace {

// The client point of a logical point of a view.
QPoint ClientOf(CTeskView* view, CPoint logical)
{
    const CPoint c = view->Controller().ToClient(logical);
    return QPoint(c.x, c.y);
}

// Two of the design's steps and the events they post, as a running
// design takes them while a pupil holds the button down.
void RunTwoTicks(CTeskView* view)
{
    for (int i = 0; i < 2; ++i) {
        view->SimulationHost().tick();
        QCoreApplication::processEvents();
    }
}

// A pupil's click: press, the design steps on, release, then the events
// it posted.
void ClickAt(CTeskView* view, CPoint logical)
{
    SharedPressState().Reset();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, ClientOf(view, logical));
    RunTwoTicks(view);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, ClientOf(view, logical));
    QCoreApplication::processEvents();
}

CPicture* PictureOpening(CCircuit* d, const char* link)
{
    for (CPicture* p : PartsOf<CPicture>(d))
        if (p->options.openFile && p->options.linkFile == link) return p;
    return nullptr;
}

// The label that remarks on question n (right, wrong or nothing yet).
CTextLabel* FeedbackOf(CCircuit* d, WORD n)
{
    for (CTextLabel* l : PartsOf<CTextLabel>(d))
        if (l->question.number == n && !(l->flags & kTextQuestion) && !l->responses.IsEmpty()) return l;
    return nullptr;
}

// Types into a question label on the canvas, as a pupil does: a click on
// it opens it, the text is typed, a click elsewhere ends it.
void TypeAnswer(CTeskView* view, CTextLabel* question, const char* text, CMainFrame* frame)
{
    QWidget* port = view->viewport();
    QTest::mouseClick(port, Qt::LeftButton, {}, ClientOf(view, question->GetRect().CenterPoint()));
    QTextEdit* edit = port->findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr) << "a click on the question opens it for typing";
    ASSERT_TRUE(edit->isVisible());
    // The pupil gets no formatting bar on a locked page, and reads the
    // typed answer at an ordinary size.
    const CControlItemList& offered = frame->ControlBar()->Model().Items();
    for (int id : {IDC_LABEL_BOLD, IDC_LABEL_FONT, IDC_LABEL_SYMBOLS, IDC_LABEL_QUESTION})
        EXPECT_LT(offered.FindById(id), 0) << id;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    const QFontInfo typed(edit->currentFont());
    EXPECT_GE(typed.pixelSize(), 14) << "the typed answer is readable";
    QTest::mouseClick(port, Qt::LeftButton, {}, ClientOf(view, CPoint(760, 40)));
    EXPECT_FALSE(edit->isVisible());
}

// Opens an example page with a click in the Books tree.
CTeskView* OpenFromBooks(CTeskApp* app, const QString& page)
{
    CFileBrowseCtrl* books = app->GetMainFrame()->ActiveFrame()->GetHomePane()->Trees()->Books();
    if (!QTest::qWaitForWindowExposed(books)) return nullptr;
    const QModelIndex item = books->Model()->IndexOfPath(page);
    if (!item.isValid()) return nullptr;
    for (QModelIndex p = item.parent(); p.isValid(); p = p.parent()) books->expand(p);
    books->scrollTo(item);
    QTest::mouseClick(books->viewport(), Qt::LeftButton, {}, books->visualRect(item).center());
    CTeskView* view = app->GetActiveView();
    if (!view || view->GetDocument()->GetPathName() != QFileInfo(page).absoluteFilePath()) return nullptr;
    return view;
}

bool IsActivePage(CTeskApp* app, const QString& page)
{
    CTeskView* v = app->GetActiveView();
    return v && v->GetDocument()->GetPathName() == QFileInfo(page).absoluteFilePath();
}

class ExampleActivity : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureShellApp();
        m_scope = std::make_unique<CMessageBoxScope>(&m_messages);
        ASSERT_EQ(WriteExampleActivities(m_dir.filePath("Books"), m_dir.filePath("Blocks")).size(), 10);
        ASSERT_TRUE(SetActivitiesFolder(m_dir.filePath("Books/")));
        ASSERT_TRUE(SetLibraryFolder(m_dir.filePath("Blocks/")));
        m_app = std::make_unique<CTeskApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        m_app->GetMainFrame()->resize(1280, 900);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        if (m_app) {
            for (auto& doc : m_app->Documents()) doc->SetModifiedFlag(false);
            m_app->CloseAllDocuments();
            m_app->ExitInstance();
        }
    }
    QString Page(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    bool Run(int id)
    {
        CMainFrame* frame = m_app->GetMainFrame();
        frame->UpdateCommands();
        QAction* a = frame->Action(id);
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }

    CRecordingMessageBox m_messages;
    std::unique_ptr<CMessageBoxScope> m_scope;
    QTemporaryDir m_dir;
    std::unique_ptr<CTeskApp> m_app;
};

} // namespace

constexpr const char* kPage1 = "Books/Ohm's law/1 Ohm's law.zrn";
constexpr const char* kPage2 = "Books/Ohm's law/2 Doubling the resistance.zrn";

TEST_F(ExampleActivity, APupilAnswersRightAndWrongAndTheScoreGoesToTheNextPage)
{
    CTeskView* view = OpenFromBooks(m_app.get(), Page(kPage1));
    ASSERT_NE(view, nullptr);
    CCircuit* design = view->GetDesign();
    EXPECT_TRUE(design->IsLocked()) << "shipped locked";
    EXPECT_TRUE(design->InPublishMode());

    // The page's own ammeter does not give the answer away.
    CTextLabel* question = nullptr;
    for (CTextLabel* l : PartsOf<CTextLabel>(design))
        if (l->flags & kTextQuestion) question = l;
    ASSERT_NE(question, nullptr);
    CTextLabel* score = LabelShowing(design, "$MACRO_SCORE");
    CTextLabel* feedback = FeedbackOf(design, 1);
    ASSERT_NE(score, nullptr);
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(Shown(feedback), CString()) << "nothing is said before an answer";
    const struct {
        const char* typed;
        const char* says;
        const char* score;
    } answers[] = {{"6", "Not yet", "0"}, {"9", "Right", "1"}};
    for (const auto& a : answers) {
        TypeAnswer(view, question, a.typed, m_app->GetMainFrame());
        EXPECT_EQ(question->question.userAnswer, CString(a.typed));
        EXPECT_EQ(std::string(Shown(feedback).c_str()).rfind(a.says, 0), 0u) << a.typed << ": " << Shown(feedback);
        EXPECT_EQ(Shown(score), CString(a.score)) << a.typed;
    }

    // The hand button opens the next page; the first stays open, as the
    // second page's answer file, so its answer still counts there.
    CPicture* next = PictureOpening(design, ".\\2 Doubling the resistance.zrn");
    ASSERT_NE(next, nullptr);
    ClickAt(view, next->GetRect().CenterPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActivePage(m_app.get(), Page(kPage2)); }));
    CTeskView* second = m_app->GetActiveView();
    CCircuit* d2 = second->GetDesign();
    EXPECT_EQ(m_app->Documents().size(), 2u);
    CTextLabel* score2 = LabelShowing(d2, "$MACRO_SCORE");
    CTextLabel* feedback2 = FeedbackOf(d2, 2);
    ASSERT_NE(score2, nullptr);
    ASSERT_NE(feedback2, nullptr);
    EXPECT_EQ(Shown(score2), CString("1")) << "page 1's right answer counts on page 2";

    // Three answer pictures: B is wrong, A is right.
    const struct {
        const char* text;
        const char* says;
        const char* score;
    } picks[] = {{"6 mA", "Not yet", "1"}, {"3 mA", "Right", "2"}};
    for (const auto& pick : picks) {
        CPicture* chosen = nullptr;
        for (CPicture* p : PartsOf<CPicture>(d2))
            if (p->options.answerPicture && p->question.correctAnswer == pick.text) chosen = p;
        ASSERT_NE(chosen, nullptr);
        ClickAt(second, chosen->GetRect().CenterPoint());
        EXPECT_TRUE(chosen->selected) << pick.text;
        EXPECT_EQ(std::string(Shown(feedback2).c_str()).rfind(pick.says, 0), 0u) << pick.text;
        EXPECT_EQ(Shown(score2), CString(pick.score)) << pick.text;
    }

    // Back goes to the first page, which shows the score of both.
    CPicture* back = PictureOpening(d2, ".\\1 Ohm's law.zrn");
    ASSERT_NE(back, nullptr);
    ClickAt(second, back->GetRect().CenterPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActivePage(m_app.get(), Page(kPage1)); }));
    EXPECT_EQ(Shown(score), CString("2"));
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
}

// A pupil types straight after one click, ends the answer with Enter (no
// line break goes into it) and spaces around it do not make it wrong; a
// unit or a decimal point added to the right number does.
TEST_F(ExampleActivity, OneClickTypesAndEnterEndsTheAnswer)
{
    CTeskView* view = OpenFromBooks(m_app.get(), Page(kPage1));
    ASSERT_NE(view, nullptr);
    CCircuit* design = view->GetDesign();
    ASSERT_TRUE(design->IsLocked());
    CTextLabel* question = nullptr;
    for (CTextLabel* l : PartsOf<CTextLabel>(design))
        if (l->flags & kTextQuestion) question = l;
    ASSERT_NE(question, nullptr);
    CTextLabel* feedback = FeedbackOf(design, 1);
    ASSERT_NE(feedback, nullptr);
    m_app->GetMainFrame()->show();
    m_app->GetMainFrame()->activateWindow();
    QWidget* port = view->viewport();
    const struct {
        const char* typed;
        bool enter;
        const char* says;
    } answers[] = {{"6", true, "Not yet"}, {"9", true, "Right"},   {" 9 ", false, "Right"}, {"7", true, "Not yet"},
                   {"9 V", true, "Not yet"}, {"9.0", true, "Not yet"}, {"9", true, "Right"}};
    for (const auto& a : answers) {
        // One click, and what is typed goes into the answer box.
        QTest::mouseClick(port, Qt::LeftButton, {}, ClientOf(view, question->GetRect().CenterPoint()));
        QCoreApplication::processEvents();
        auto* edit = port->findChild<QTextEdit*>();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible()) << a.typed;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, edit) << a.typed << ": the pupil types at once";
        // The old answer is replaced by what is typed.
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus, a.typed);
        if (a.enter) {
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_FALSE(edit->isVisible()) << a.typed << ": Enter ends the answer";
            EXPECT_FALSE(edit->toPlainText().contains(QLatin1Char('\n'))) << a.typed;
        }
        // A click elsewhere (nothing more to end after Enter).
        QTest::mouseClick(port, Qt::LeftButton, {}, ClientOf(view, CPoint(760, 40)));
        EXPECT_FALSE(edit->isVisible());
        EXPECT_EQ(question->question.userAnswer, CString(a.typed == std::string(" 9 ") ? "9" : a.typed)) << a.typed;
        EXPECT_EQ(std::string(Shown(feedback).c_str()).rfind(a.says, 0), 0u) << a.typed << ": " << Shown(feedback);
    }
    EXPECT_TRUE(m_messages.shown.empty());
}

// Page 2 takes its score from page 1, its answer file.  A reload of page 2
// (File/Reload), undo and redo on it, give it its design again from bytes:
// it links to its answer file again and keeps showing the shared score.  A
// reload of page 1 links page 2 to the new page 1.
TEST_F(ExampleActivity, TheSharedScoreOutlastsReloadUndoAndRedo)
{
    CTeskView* view = OpenFromBooks(m_app.get(), Page(kPage1));
    ASSERT_NE(view, nullptr);
    CCircuit* design = view->GetDesign();
    CTextLabel* question = nullptr;
    for (CTextLabel* l : PartsOf<CTextLabel>(design))
        if (l->flags & kTextQuestion) question = l;
    ASSERT_NE(question, nullptr);
    TypeAnswer(view, question, "9", m_app->GetMainFrame());
    CPicture* next = PictureOpening(design, ".\\2 Doubling the resistance.zrn");
    ASSERT_NE(next, nullptr);
    ClickAt(view, next->GetRect().CenterPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActivePage(m_app.get(), Page(kPage2)); }));
    auto scoreShown = [&] {
        CCircuit* d2 = m_app->GetActiveView()->GetDesign();
        CTextLabel* score = LabelShowing(d2, "$MACRO_SCORE");
        return score ? std::string(Shown(score).c_str()) : std::string("no score label");
    };
    ASSERT_EQ(scoreShown(), "1");

    ASSERT_TRUE(Run(34206)) << "File/Reload";
    EXPECT_EQ(scoreShown(), "1") << "after File/Reload";

    // Unlocked and out of publish mode, the page has an undo step; undo
    // and redo it.
    ASSERT_TRUE(Run(34208)) << "Unlock File";
    ASSERT_TRUE(Run(34212)) << "Publish Mode off";
    for (int command : {57643, 57644}) {
        ASSERT_TRUE(Run(command)) << command;
        EXPECT_EQ(scoreShown(), "1") << "after " << command;
    }

    // Page 1 reloaded: page 2 takes its answers from the new page 1.
    CTeskDoc* first = nullptr;
    for (auto& doc : m_app->Documents())
        if (doc->GetPathName() == QFileInfo(Page(kPage1)).absoluteFilePath()) first = doc.get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->Reload());
    CCircuit* page2 = m_app->GetActiveView()->GetDesign();
    EXPECT_EQ(page2->m_fileExtras.range.GetMasterRange(), &first->GetDesign()->m_fileExtras.range);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
    Run(34208);
}

// A teacher makes page 2's Back picture reload the page when clicked, and
// locks the page again.  A pupil answers page 1 right and opens page 2 with
// its button: each click on that picture gives page 2 its design again from
// its file, and the page still shows the score it shares with page 1.
TEST_F(ExampleActivity, APictureThatReloadsThePageKeepsTheSharedScore)
{
    auto reloading = [](CCircuit* d) -> CPicture* {
        for (CPicture* p : PartsOf<CPicture>(d))
            if (p->options.reloadFile) return p;
        return nullptr;
    };
    CTeskView* view = OpenFromBooks(m_app.get(), Page(kPage1));
    ASSERT_NE(view, nullptr);
    CTeskDoc* second = m_app->OpenDocumentFile(Page(kPage2));
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(Run(34208)) << "Unlock File";
    ASSERT_TRUE(Run(34212)) << "Publish Mode off";
    CPicture* made = PictureOpening(m_app->GetActiveView()->GetDesign(), ".\\1 Ohm's law.zrn");
    ASSERT_NE(made, nullptr);
    made->options.openFile = 0;
    made->options.reloadFile = 1;
    ASSERT_TRUE(Run(34212)) << "Publish Mode on";
    ASSERT_TRUE(Run(34207)) << "Lock File";
    ASSERT_TRUE(m_app->CloseDocument(second));
    ASSERT_EQ(m_app->GetActiveView(), view);

    // The pupil's way.
    CTextLabel* question = nullptr;
    for (CTextLabel* l : PartsOf<CTextLabel>(view->GetDesign()))
        if (l->flags & kTextQuestion) question = l;
    ASSERT_NE(question, nullptr);
    TypeAnswer(view, question, "9", m_app->GetMainFrame());
    CPicture* next = PictureOpening(view->GetDesign(), ".\\2 Doubling the resistance.zrn");
    ASSERT_NE(next, nullptr);
    ClickAt(view, next->GetRect().CenterPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActivePage(m_app.get(), Page(kPage2)); }));
    auto scoreShown = [&] {
        CTextLabel* score = LabelShowing(m_app->GetActiveView()->GetDesign(), "$MACRO_SCORE");
        return score ? std::string(Shown(score).c_str()) : std::string("no score label");
    };
    ASSERT_EQ(scoreShown(), "1");
    for (int click = 1; click <= 2; ++click) {
        CTeskView* page = m_app->GetActiveView();
        CCircuit* shown = page->GetDesign();
        ASSERT_TRUE(shown->IsLocked() && shown->InPublishMode()) << click;
        CPicture* picture = reloading(shown);
        ASSERT_NE(picture, nullptr) << click;
        ClickAt(page, picture->GetRect().CenterPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_app->GetActiveView()->GetDesign() != shown; }))
            << click << ": reloaded";
        EXPECT_TRUE(IsActivePage(m_app.get(), Page(kPage2))) << click;
        EXPECT_EQ(scoreShown(), "1") << "after click " << click << " on the reloading picture";
    }
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
    Run(34208);
}

// An activity opened with File/Open is the one the Books tree selects.
TEST_F(ExampleActivity, FileOpenSelectsTheActivityInTheBooksTree)
{
    CFileBrowseCtrl* books = m_app->GetMainFrame()->ActiveFrame()->GetHomePane()->Trees()->Books();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(books));
    ChooseFile(Page(kPage2));
    m_app->RouteCommand(57601);
    ASSERT_TRUE(IsActivePage(m_app.get(), Page(kPage2)));
    books = m_app->GetMainFrame()->ActiveFrame()->GetHomePane()->Trees()->Books();
    EXPECT_EQ(QFileInfo(books->SelectedPath()).absoluteFilePath(), QFileInfo(Page(kPage2)).absoluteFilePath());
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
}

TEST_F(ExampleActivity, PublishedThroughTheMenuAndLockedItsPicturesChangeThePage)
{
    CTeskView* view = OpenFromBooks(m_app.get(), Page(kPage1));
    ASSERT_NE(view, nullptr);
    CCircuit* design = view->GetDesign();
    CPicture* next = PictureOpening(design, ".\\2 Doubling the resistance.zrn");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(Run(34212)) << "Publish Mode is greyed while the page is locked";
    ASSERT_TRUE(Run(34208)) << "Unlock File";
    ASSERT_FALSE(design->IsLocked());
    // Back in editing: a click on the picture selects it, the page stays.
    ASSERT_TRUE(Run(34212));
    ASSERT_FALSE(design->InPublishMode());
    ClickAt(view, next->GetRect().CenterPoint());
    RunTwoTicks(view);
    EXPECT_TRUE(IsActivePage(m_app.get(), Page(kPage1)));
    EXPECT_EQ(m_app->Documents().size(), 1u);

    const struct {
        int command;
        bool locked;
    } ways[] = {{34212, false}, {34207, true}};
    for (const auto& way : ways) {
        ASSERT_TRUE(Run(way.command)) << way.command;
        EXPECT_TRUE(design->InPublishMode()) << way.command;
        EXPECT_EQ(design->IsLocked(), way.locked) << way.command;
        m_app->GetMainFrame()->UpdateCommands();
        EXPECT_TRUE(m_app->GetMainFrame()->Action(34212)->isChecked());
        ClickAt(view, next->GetRect().CenterPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return IsActivePage(m_app.get(), Page(kPage2)); })) << way.command;
        // Back to the first page for the next way.
        CCircuit* d2 = m_app->GetActiveView()->GetDesign();
        CPicture* back = PictureOpening(d2, ".\\1 Ohm's law.zrn");
        ASSERT_NE(back, nullptr);
        ClickAt(m_app->GetActiveView(), back->GetRect().CenterPoint());
        ASSERT_TRUE(QTest::qWaitFor([&] { return IsActivePage(m_app.get(), Page(kPage1)); })) << way.command;
        view = m_app->GetActiveView();
        if (way.command == 34212) {
            ASSERT_TRUE(Run(34212)) << "out of publish mode before locking";
        }
    }
    // Unlocked again for the temporary folder to be removed.
    Run(34208);
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
}

TEST(PublishActivity, APupilClosesTheSwitchAndTheCapacitorCharges)
{
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    ASSERT_EQ(WriteExampleActivities(dir.filePath("Books"), dir.filePath("Blocks")).size(), 10);
    ASSERT_TRUE(SetActivitiesFolder(dir.filePath("Books/")));
    ASSERT_TRUE(SetLibraryFolder(dir.filePath("Blocks/")));
    auto app = std::make_unique<CTeskApp>();
    ASSERT_TRUE(app->InitInstance({}));
    app->GetMainFrame()->resize(1280, 900);
    QCoreApplication::processEvents();
    CFileBrowseCtrl* books = app->GetMainFrame()->ActiveFrame()->GetHomePane()->Trees()->Books();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(books));
    const QModelIndex item = books->Model()->IndexOfPath(dir.filePath("Books/Charging a capacitor.zrn"));
    ASSERT_TRUE(item.isValid());
    QTest::mouseClick(books->viewport(), Qt::LeftButton, {}, books->visualRect(item).center());
    CTeskView* view = app->GetActiveView();
    ASSERT_NE(view, nullptr);
    CCircuit* design = view->GetDesign();
    std::vector<CSPST*> switches = PartsOf<CSPST>(design);
    ASSERT_EQ(switches.size(), 1u);
    CToggle* lever = nullptr;
    for (CPart* c = switches[0]->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* t = dynamic_cast<CToggle*>(c)) lever = t;
    ASSERT_NE(lever, nullptr);
    // The lever lies clear of the wires: a press on it works the switch
    // instead of starting a wire.
    const CPoint at = view->Controller().ToClient(lever->GetRect().CenterPoint());
    QWidget* frame = app->GetMainFrame();
    const QPoint canvasAt = view->viewport()->mapTo(frame, QPoint(0, 0));
    // A pupil's click: the release comes a moment after the press, while
    // the design runs on.  A fresh program has no press armed (earlier
    // tests of this process may have left one).
    SharedPressState().Reset();
    ASSERT_EQ(switches[0]->m_wStateWord, WORD(0));
    ASSERT_EQ(lever->m_wState, WORD(0));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    RunTwoTicks(view);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    QCoreApplication::processEvents();
    // The press selected the switch and the property toolbar shows it: the
    // canvas stays where it was under the pointer.
    EXPECT_EQ(view->viewport()->mapTo(frame, QPoint(0, 0)), canvasAt);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view->SimulationHost().tick();
        return switches[0]->m_wStateWord == 1;
    })) << "the switch closes";
    std::vector<CCapacitor*> caps = PartsOf<CCapacitor>(design);
    ASSERT_EQ(caps.size(), 1u);
    // The design's ticks are driven here, so the charge does not wait on
    // how often a busy machine lets the timer fire.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            view->SimulationHost().tick();
            return std::fabs(caps[0]->GetTerminal(0)->GetVoltage() - caps[0]->GetTerminal(1)->GetVoltage()) > 1.0;
        },
        20000))
        << "the capacitor charges";
    for (auto& doc : app->Documents()) doc->SetModifiedFlag(false);
    app->CloseAllDocuments();
    app->ExitInstance();
}

// Every example activity, read back as the program reads a file: locked
// and published, a typed question with its remark label and the score, a
// Books button, and together they cover circuits, a mechanism, a
// flowchart and a graph.
TEST(ExampleActivities, EachIsALockedActivityAndTogetherTheyCoverTheSubjects)
{
    EnsureShellApp();
    CRecordingMessageBox messages;
    CMessageBoxScope scope(&messages);
    QTemporaryDir dir;
    const QStringList written = WriteExampleActivities(dir.filePath("Books"), dir.filePath("Blocks"));
    ASSERT_EQ(written.size(), 10);
    const struct {
        const char* file;
        const char* covers;  // a part class the activity is about
    } activities[] = {
        {"Books/Ohm's law/1 Ohm's law.zrn", "CAmmeter"},
        {"Books/Ohm's law/2 Doubling the resistance.zrn", "CPicture"},
        {"Books/Power in a resistor.zrn", "CResistor"},
        {"Books/Charging a capacitor.zrn", "CProbe"},
        {"Books/An LED and its resistor.zrn", "CLED"},
        {"Books/Gears.zrn", "CTwoCogs"},
        {"Books/A flowchart.zrn", "CFlowStart"},
    };
    for (const auto& a : activities) {
        QFile f(dir.filePath(a.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << a.file;
        const QByteArray bytes = f.readAll();
        std::unique_ptr<CCircuit> d =
            CTeskItem::ReadDesign(std::vector<uint8_t>(bytes.begin(), bytes.end()), true, nullptr);
        ASSERT_NE(d, nullptr) << a.file;
        d->AfterLoad(d.get(), 0, d->m_wVersionWord);
        EXPECT_TRUE(d->IsLocked()) << a.file;
        EXPECT_TRUE(d->InPublishMode()) << a.file;
        bool covers = false, question = false, remark = false, score = false, books = false;
        for (CPartIterator it(d.get(), 0); it.GetCurrent(); it.Next()) {
            CPart* p = it.GetCurrent();
            covers = covers || p->IsKindOf(a.covers);
            if (auto* l = dynamic_cast<CTextLabel*>(p)) {
                question = question || (l->flags & kTextQuestion) != 0;
                remark = remark || (!(l->flags & kTextQuestion) && l->question.number && !l->responses.IsEmpty() &&
                                    l->responses.Lookup("Correct") && l->responses.Lookup("Wrong"));
                score = score || l->rtf.text == "$MACRO_SCORE";
            }
            if (auto* pic = dynamic_cast<CPicture*>(p)) {
                books = books || pic->options.viewBooks;
                question = question || pic->options.answerPicture;
            }
        }
        EXPECT_TRUE(covers) << a.file << " " << a.covers;
        EXPECT_TRUE(question) << a.file;
        EXPECT_TRUE(remark) << a.file;
        EXPECT_TRUE(score) << a.file;
        EXPECT_TRUE(books) << a.file;
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
}

// On the locked gears page the pupil turns the small wheel by its handle,
// as the page asks.
TEST_F(ExampleActivity, OnTheLockedGearsPageThePupilTurnsTheSmallWheel)
{
    CTeskView* view = OpenFromBooks(m_app.get(), Page("Books/Gears.zrn"));
    ASSERT_NE(view, nullptr);
    CTwoCogs* gears = PartsOf<CTwoCogs>(view->GetDesign()).front();
    CRotateKnob* handle = gears->GetHandle(0);
    ASSERT_NE(handle, nullptr);
    const CPoint centre = gears->m_rect.TopLeft() + gears->GetCog(0).GetCentre();
    const CPoint grip = handle->m_rect.CenterPoint();
    const int radius = centre.y - grip.y;
    ASSERT_GT(radius, 0);
    SharedPressState().Reset();
    QWidget* port = view->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, ClientOf(view, grip));
    QTest::mouseMove(port, ClientOf(view, CPoint(centre.x - radius, centre.y - radius)));
    QTest::mouseMove(port, ClientOf(view, CPoint(centre.x - radius, centre.y)));
    EXPECT_NEAR(gears->GetTargetAngle(0), std::numbers::pi / 2, 1e-9);
    QTest::mouseRelease(port, Qt::LeftButton, {}, ClientOf(view, CPoint(centre.x - radius, centre.y)));
    EXPECT_TRUE(view->GetDesign()->IsLocked());
}

// The second page opened on its own from Books opens its answer file (the
// first page) behind it and stays in front.
TEST_F(ExampleActivity, TheSecondPageOpenedFromBooksStaysInFrontOfItsAnswerFile)
{
    ASSERT_NE(OpenFromBooks(m_app.get(), Page(kPage2)), nullptr) << "page 2 is the active page";
    EXPECT_EQ(m_app->Documents().size(), 2u);
    EXPECT_TRUE(std::any_of(m_app->Documents().begin(), m_app->Documents().end(), [&](const auto& d) {
        return d->GetPathName() == QFileInfo(Page(kPage1)).absoluteFilePath();
    }));
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
}

// A teacher types the answer file of page 2 as a bare name, the file beside
// it ("1 Ohm's law.zrn"), in Publish/Answer File, and locks the page.  With
// everything closed, page 2 opened opens page 1 and shares its score; page 1
// closed and opened again is page 2's answer file again: the score follows
// a right answer typed on it.  The stored name means the one file both when
// page 2 opens it and when page 1 is opened on its own.
TEST_F(ExampleActivity, ABareAnswerFileNameLinksWhenEitherPageIsOpened)
{
    const QString page1 = QFileInfo(Page(kPage1)).absoluteFilePath();
    auto docOf = [&](const QString& path) -> CTeskDoc* {
        for (auto& doc : m_app->Documents())
            if (doc->GetPathName() == path) return doc.get();
        return nullptr;
    };
    ASSERT_NE(OpenFromBooks(m_app.get(), Page(kPage2)), nullptr);
    ASSERT_TRUE(Run(34208)) << "Unlock File";
    WhenModal<CQuestionRangeWindow>([](CQuestionRangeWindow* d) {
        EXPECT_TRUE(d->Linked()->isChecked());
        d->Path()->setText(QStringLiteral("1 Ohm's law.zrn"));
        d->accept();
    });
    ASSERT_TRUE(Run(34204)) << "Publish/Answer File";
    ASSERT_EQ(m_app->GetActiveView()->GetDesign()->m_fileExtras.range.name, CString("1 Ohm's law.zrn"));
    ASSERT_TRUE(Run(34207)) << "Lock File";
    ASSERT_TRUE(m_app->CloseAllDocuments());
    ASSERT_TRUE(m_app->Documents().empty());

    auto page2Range = [&]() -> CQuestionRange* {
        CTeskDoc* d = docOf(QFileInfo(Page(kPage2)).absoluteFilePath());
        return d ? &d->GetDesign()->m_fileExtras.range : nullptr;
    };
    ASSERT_NE(m_app->OpenDocumentFile(Page(kPage2)), nullptr);
    ASSERT_NE(docOf(page1), nullptr) << "page 2 opens its answer file";
    EXPECT_EQ(page2Range()->GetMasterRange(), &docOf(page1)->GetDesign()->m_fileExtras.range);

    ASSERT_TRUE(m_app->CloseDocument(docOf(page1)));
    ASSERT_EQ(page2Range()->GetMasterRange(), nullptr);
    CTextLabel* score = LabelShowing(docOf(QFileInfo(Page(kPage2)).absoluteFilePath())->GetDesign(), "$MACRO_SCORE");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(Shown(score), CString("0")) << "without its answer file page 2 scores nothing";
    CTeskDoc* reopened = m_app->OpenDocumentFile(Page(kPage1));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(page2Range()->GetMasterRange(), &reopened->GetDesign()->m_fileExtras.range)
        << "page 1 opened again is page 2's answer file again";

    // The pupil answers page 1 right: page 2's score counts it.
    CTeskView* view = m_app->GetActiveView();
    ASSERT_EQ(view->GetDesign(), reopened->GetDesign());
    CTextLabel* question = nullptr;
    for (CTextLabel* l : PartsOf<CTextLabel>(view->GetDesign()))
        if (l->flags & kTextQuestion) question = l;
    ASSERT_NE(question, nullptr);
    TypeAnswer(view, question, "9", m_app->GetMainFrame());
    EXPECT_EQ(Shown(score), CString("1")) << "page 1's right answer counts on page 2";
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
}

// A teacher changes page 2 as the guide says.  Unlock File leaves Publish
// Mode on, where a click on a link picture follows the link; with Publish
// Mode off the same click selects the picture.  A click on an answer
// picture while making the page chooses it, and the page keeps the choice
// through Lock File and a new opening: the right picture clicked last gives
// the pupil a point to start with.
TEST_F(ExampleActivity, ATeacherChangingAPageFollowsLinksUntilPublishModeIsOff)
{
    ASSERT_NE(OpenFromBooks(m_app.get(), Page(kPage2)), nullptr);
    ASSERT_TRUE(Run(34208)) << "Unlock File";
    CTeskView* view = m_app->GetActiveView();
    CCircuit* design = view->GetDesign();
    ASSERT_FALSE(design->IsLocked());
    EXPECT_TRUE(design->InPublishMode()) << "Unlock File leaves Publish Mode on";
    CPicture* back = PictureOpening(design, ".\\1 Ohm's law.zrn");
    ASSERT_NE(back, nullptr);
    ClickAt(view, back->GetRect().CenterPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActivePage(m_app.get(), Page(kPage1)); }))
        << "in Publish Mode the click follows the link";

    // Back on page 2, Publish Mode off: the click selects the picture.
    ASSERT_NE(m_app->OpenDocumentFile(Page(kPage2)), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return IsActivePage(m_app.get(), Page(kPage2)); }));
    view = m_app->GetActiveView();
    design = view->GetDesign();
    if (design->IsLocked()) {
        ASSERT_TRUE(Run(34208)) << "Unlock File";
    }
    if (design->InPublishMode()) {
        ASSERT_TRUE(Run(34212)) << "Publish Mode off";
    }
    ASSERT_FALSE(design->InPublishMode());
    back = PictureOpening(design, ".\\1 Ohm's law.zrn");
    ASSERT_NE(back, nullptr);
    ClickAt(view, back->GetRect().CenterPoint());
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsActivePage(m_app.get(), Page(kPage2))) << "the link is not followed";
    EXPECT_TRUE(back->IsSelected()) << "the picture is selected, to be changed";

    // The right answer picture clicked while making the page.
    CPicture* right = nullptr;
    for (CPicture* p : PartsOf<CPicture>(design))
        if (p->options.answerPicture && p->question.correctAnswer == "3 mA") right = p;
    ASSERT_NE(right, nullptr);
    ClickAt(view, CPoint(760, 40));
    ClickAt(view, right->GetRect().CenterPoint());
    EXPECT_TRUE(right->selected) << "a click while making the page chooses the picture";
    ASSERT_TRUE(Run(34212)) << "Publish Mode on";
    ASSERT_TRUE(Run(34207)) << "Lock File";
    ASSERT_TRUE(m_app->CloseAllDocuments());
    ASSERT_NE(m_app->OpenDocumentFile(Page(kPage2)), nullptr);
    CCircuit* opened = nullptr;
    for (auto& doc : m_app->Documents())
        if (doc->GetPathName() == QFileInfo(Page(kPage2)).absoluteFilePath()) opened = doc->GetDesign();
    ASSERT_NE(opened, nullptr);
    CTextLabel* score = LabelShowing(opened, "$MACRO_SCORE");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(Shown(score), CString("1")) << "the pupil starts with a point";
    EXPECT_TRUE(m_messages.shown.empty()) << m_messages.shown.front().text;
}

namespace {

// A click on a button of the main toolbar, as the pupil makes it.
void ClickToolBarButton(CMainFrame* frame, int id)
{
    frame->UpdateCommands();
    QAction* action = frame->Action(id);
    ASSERT_NE(action, nullptr) << id;
    QWidget* button = frame->MainToolBar()->widgetForAction(action);
    ASSERT_NE(button, nullptr) << id << " is not on the toolbar shown";
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The sound toolbar (Record Sound, Play Sound, Mute, Back), reached as a
// pupil reaches it: the analog components, then signal generator and sound.
void ChooseSoundToolBar(CMainFrame* frame)
{
    ClickToolBarButton(frame, 34180);
    ClickToolBarButton(frame, 35323);
    ASSERT_EQ(frame->ToolBarLayout(), 149);
}

// The Window menu's row of the design window showing path (empty: an
// untitled design), chosen.
bool ChooseWindow(CMainFrame* frame, CTeskApp* app, const QString& path)
{
    frame->UpdateWindowList();
    const QList<QMdiSubWindow*> windows = frame->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < windows.size(); ++i) {
        auto* w = qobject_cast<CTeskFrame*>(windows[i]);
        if (!w || w->GetDocument()->GetPathName() != (path.isEmpty() ? path : QFileInfo(path).absoluteFilePath()))
            continue;
        // The list's rows follow a separator.
        frame->WindowListActions().at(i + 1)->trigger();
        QCoreApplication::processEvents();
        return app->GetActiveDocument() == w->GetDocument();
    }
    return false;
}

} // namespace

// A part toolbar chosen in one design window stays with it: another design
// opened, another window chosen or a window closed brings the main toolbar
// back, with nothing left to go back through.
TEST_F(ExampleActivity, APartToolbarDoesNotFollowThePupilIntoAnotherWindow)
{
    CMainFrame* frame = m_app->GetMainFrame();
    // A second new design, so the page opened does not take the start
    // design's window.
    ASSERT_TRUE(Run(57600));
    ASSERT_EQ(m_app->Documents().size(), 2u);

    ChooseSoundToolBar(frame);
    ASSERT_NE(OpenFromBooks(m_app.get(), Page(kPage1)), nullptr);
    EXPECT_TRUE(m_app->GetActiveView()->GetDesign()->IsLocked());
    EXPECT_EQ(frame->ToolBarLayout(), 479) << "a design opened";
    EXPECT_TRUE(frame->ViewCommands().ToolBarStack().empty());
    // The main toolbar's own buttons, not the sound toolbar's Mute.
    EXPECT_NE(frame->MainToolBar()->widgetForAction(frame->Action(34180)), nullptr);
    EXPECT_EQ(frame->MainToolBar()->widgetForAction(frame->Action(36016)), nullptr);
    EXPECT_TRUE(frame->MainToolBar()->isVisible());
    if (qEnvironmentVariableIsSet("WB_SHOTS")) {
        // The bars are laid out in the next pass of the event loop.
        QCoreApplication::processEvents();
        frame->grab().save(QDir(qEnvironmentVariable("WB_SHOTS")).filePath(QStringLiteral("locked_page_toolbar.png")));
    }

    ChooseSoundToolBar(frame);
    ASSERT_TRUE(ChooseWindow(frame, m_app.get(), QString()));
    EXPECT_EQ(frame->ToolBarLayout(), 479) << "another window chosen";
    EXPECT_TRUE(frame->ViewCommands().ToolBarStack().empty());

    ChooseSoundToolBar(frame);
    ASSERT_TRUE(ChooseWindow(frame, m_app.get(), Page(kPage1)));
    ASSERT_TRUE(Run(57602));
    EXPECT_EQ(frame->ToolBarLayout(), 479) << "a window closed";
    EXPECT_TRUE(frame->ViewCommands().ToolBarStack().empty());
    EXPECT_TRUE(m_messages.shown.empty());
}

// Closing a window brings back the design used last, not the one opened
// first: a page of Books opened to learn from, then closed, returns the
// pupil to the design they were working in.
TEST_F(ExampleActivity, ClosingAWindowReturnsToTheDesignUsedLast)
{
    CMainFrame* frame = m_app->GetMainFrame();
    CTeskDoc* first = m_app->GetActiveDocument();
    ASSERT_TRUE(Run(57600));
    CTeskDoc* working = m_app->GetActiveDocument();
    ASSERT_NE(working, first);
    ASSERT_NE(OpenFromBooks(m_app.get(), Page(kPage1)), nullptr);
    ASSERT_EQ(m_app->Documents().size(), 3u);
    ASSERT_TRUE(Run(57602));
    ASSERT_EQ(m_app->Documents().size(), 2u);
    EXPECT_EQ(m_app->GetActiveDocument(), working);
    EXPECT_TRUE(frame->ActiveFrame()->isMaximized());

    // Two new designs; the pupil goes to the one before the last through
    // the Window menu, then to the last, and closes it.
    ASSERT_TRUE(Run(57600));
    CTeskDoc* third = m_app->GetActiveDocument();
    ASSERT_TRUE(Run(57600));
    frame->UpdateWindowList();
    const QList<QMdiSubWindow*> windows = frame->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 4);
    // The rows follow a separator.
    frame->WindowListActions().at(3)->trigger();
    ASSERT_EQ(m_app->GetActiveDocument(), third);
    frame->WindowListActions().at(4)->trigger();
    ASSERT_TRUE(Run(57602));
    EXPECT_EQ(m_app->GetActiveDocument(), third);
    EXPECT_TRUE(m_messages.shown.empty());
}
