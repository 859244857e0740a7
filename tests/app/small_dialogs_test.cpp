// The small dialogs opened from their commands in the real main window:
// the label's "Text Box Options" from its property button, the design's
// Answer File and the op-amp's supply.  A bad entry keeps the dialog open with a message, OK
// stores, Cancel leaves the design as it was.
#include "app/frame/control_toolbar.h"
#include "app/frame/main_frame.h"
#include "app/dialogs/opamp_dialog.h"
#include "app/publish/publish_windows.h"
#include "app/dialogs/question_dialog.h"
#include "app/document/file_types.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/canvas/text_editor.h"
#include "components/c741.h"
#include "model/circuit/circuit.h"
#include "model/designfile/question_range.h"
#include "model/parts/parttree.h"
#include "model/text/opampsupply.h"
#include "model/text/textlabel.h"
#include "platform/messagebox.h"

#include "components/part_by_name.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// Fixture shared by the dialog and arrange tests. Each test gets a fresh CTeskApp with one active
// design, and m_scope sends every message box to m_messages, so a test can count and read the
// refusals instead of having a box block it. Messages pile up across the Run calls of one test.
class SmallDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureShellApp();
        m_app = std::make_unique<CTeskApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_NE(Design(), nullptr);
    }
    void TearDown() override
    {
        // Editing is ended and the editor window destroyed before the documents close, so neither
        // the label nor the window outlives the other during shutdown.
        if (m_edited) m_edited->EditInPlace(nullptr);
        m_editor.reset();
        // Showing no part drops the control bar's link to a label or op-amp that is about to be
        // closed with its design.
        if (CControlToolBar* bar = m_app->GetMainFrame()->ControlBar()) bar->ShowPart(nullptr, {});
        // Clearing every modified flag first means CloseAllDocuments finds no unsaved changes in
        // any design a test has edited.
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        m_app->ExitInstance();
        m_app.reset();
    }
    // SetUp asserts that this pointer is not null, so tests use it without checking.
    CCircuit* Design() { return m_app->GetActiveDocument()->GetDesign(); }

    // A label in the design, being edited and shown in the property
    // toolbar (its buttons other than the font are offered only while it
    // is edited).
    CTextLabel* ShownLabel()
    {
        // The label is created with new and handed to the design through AddChild. The test never
        // deletes it.
        auto* label = new CTextLabel(Design(), CPoint(40, 40), nullptr);
        Design()->AddChild(label);
        // The editor window is made before EditInPlace, because the label's commands go through it
        // while it is edited.
        m_editor = std::make_unique<CTextEditWindow>(m_app->GetMainFrame());
        CString text = label->rtf.text;
        EXPECT_EQ(label->EditInPlace(&text), 1);
        m_app->GetMainFrame()->ControlBar()->ShowPart(label, {});
        // Recorded so that TearDown can end the in-place editing.
        m_edited = label;
        return label;
    }

    // Selects all first so that the keys replace the field's text rather than add to it. For
    // example, typing "15" into a field holding "9" gives "15", not "915". A failed ASSERT here
    // returns only from this helper, not from the test.
    static void Type(QDialog* d, const char* name, const QString& text)
    {
        auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    static void Press(QDialog* d, const char* name)
    {
        auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        // Clicks 6 px from the left edge at half height, a point inside the button whatever its
        // width.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    static void Choose(QDialog* d, const char* name, int index)
    {
        auto* c = d->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice.
        // It is emitted by hand so that the dialog's handler for a user choice runs.
        c->setCurrentIndex(index);
        emit c->activated(index);
    }
    // Registers the handler before routing the command, since the command opens D modally and does
    // not return until it closes. After act, a dialog still visible is rejected, so the modal loop
    // ends even when act stopped early on a failed ASSERT. seen proves that the command opened a
    // dialog of type D at all.
    template <class D>
    void Run(int command, std::function<void(D*)> act)
    {
        bool seen = false;
        WhenModal<D>([&](D* d) {
            seen = true;
            act(d);
            if (d->isVisible()) d->reject();
        });
        m_app->RouteCommand(command);
        EXPECT_TRUE(seen) << command;
    }

    CRecordingMessageBox m_messages;
    // Declared after m_messages, so the recorder exists before the scope that points at it.
    CMessageBoxScope m_scope{&m_messages};
    std::unique_ptr<CTeskApp> m_app;
    CTextLabel* m_edited = nullptr;
    // The in-place editor, which is also the label's command host.
    std::unique_ptr<CTextEditWindow> m_editor;
};

} // namespace

// In the flow, ctl202 turns on the number and answer fields. OK (ctl1) with number 0 is refused:
// the dialog stays up and shows one message. With 3, OK closes the dialog and the label becomes
// question 3.
TEST_F(SmallDialogs, AQuestionNumberOutOfRangeIsRefusedThenTheLabelBecomesAQuestion)
{
    CTextLabel* label = ShownLabel();
    Run<CQuestionDialog>(IDC_LABEL_QUESTION, [&](CQuestionDialog* d) {
        // A plain label: number and answer greyed, the table too.
        EXPECT_TRUE(d->findChild<QRadioButton*>("ctl238")->isChecked());
        EXPECT_FALSE(d->findChild<QLineEdit*>("ctl223")->isEnabled());
        EXPECT_FALSE(d->findChild<QTreeWidget*>("ctl215")->isEnabled());
        Press(d, "ctl202");
        EXPECT_TRUE(d->findChild<QLineEdit*>("ctl223")->isEnabled());
        EXPECT_TRUE(d->findChild<QLineEdit*>("ctl221")->isEnabled());
        Type(d, "ctl223", "0");
        Type(d, "ctl221", "ohm");
        Press(d, "ctl1");
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_EQ(m_messages.shown[0].text, "The question number must lie between 1 and 9999.");
        Type(d, "ctl223", "3");
        Press(d, "ctl1");
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_TRUE(label->flags & TF_QUESTION);
    EXPECT_EQ(label->question.number, 3);
    EXPECT_EQ(label->question.correctAnswer, "ohm");
    // After OK, the design's question range links number 3 to this label's question.
    EXPECT_EQ(Design()->m_fileExtras.range.GetLink(3), &label->question);
    EXPECT_TRUE(m_app->GetActiveDocument()->IsModified());
}

// ctl242 switches to remarks, which starts the table with one default row, and ctl217 removes that
// row. OK with no rows is refused, then Cancel (ctl2) leaves the label plain, numbered 0, and the
// design unmodified.
TEST_F(SmallDialogs, RemarksNeedARowAndCancelKeepsTheLabel)
{
    CTextLabel* label = ShownLabel();
    Run<CQuestionDialog>(IDC_LABEL_QUESTION, [&](CQuestionDialog* d) {
        Press(d, "ctl242");
        auto* list = d->findChild<QTreeWidget*>("ctl215");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Some Answer1"));
        Press(d, "ctl217");
        EXPECT_EQ(list->topLevelItemCount(), 0);
        Type(d, "ctl223", "2");
        Press(d, "ctl1");
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_NE(m_messages.shown[0].text.find("there are no remarks"), CString::npos);
        Press(d, "ctl2");
    });
    EXPECT_EQ(label->GetResponseMode(), QF_MODE_PLAIN);
    EXPECT_EQ(label->question.number, 0);
    EXPECT_FALSE(m_app->GetActiveDocument()->IsModified());

    // Correct and Wrong chosen from the list: stored with their remarks.
    Run<CQuestionDialog>(IDC_LABEL_QUESTION, [&](CQuestionDialog* d) {
        Press(d, "ctl242");
        // With no row selected an entry adds its row with its own remark.
        Press(d, "ctl217");
        // Rows are added in the order chosen, so the list reads Correct, then Wrong.
        Choose(d, "ctl243", QF_ENTRY_CORRECT);
        Press(d, "ctl216");
        Choose(d, "ctl243", QF_ENTRY_WRONG);
        auto* list = d->findChild<QTreeWidget*>("ctl215");
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Correct"));
        EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Wrong"));
        Type(d, "ctl223", "2");
        Press(d, "ctl1");
        EXPECT_FALSE(d->isVisible());
    });
    // Still the one message from the first run: the second OK was accepted without a message.
    EXPECT_TRUE(m_messages.shown.size() == 1u);
    EXPECT_EQ(label->GetResponseMode(), QF_MODE_REMARKS);
    EXPECT_EQ(label->question.number, 2);
    ASSERT_NE(label->responses.Lookup("Wrong"), nullptr);
    // The row chosen as Correct is stored with the remark "Correct Answer!".
    EXPECT_EQ(label->responses.Lookup("Correct")->text, "Correct Answer!");
}

// Command 34204 opens the Answer File dialog. Path is enabled only after Linked is clicked.
// Accepting with an empty path shows a message and keeps the dialog open. Rejecting then discards
// both the link and the path typed afterwards.
TEST_F(SmallDialogs, AnswerFileNeedsAPathWhenLinkedAndCancelKeepsTheRange)
{
    CQuestionRange& range = Design()->m_fileExtras.range;
    Run<CQuestionRangeWindow>(34204, [&](CQuestionRangeWindow* d) {
        EXPECT_TRUE(d->Linked()->isEnabled());
        EXPECT_FALSE(d->Path()->isEnabled());
        QTest::mouseClick(d->Linked(), Qt::LeftButton, {}, QPoint(6, d->Linked()->height() / 2));
        EXPECT_TRUE(d->Path()->isEnabled());
        d->Path()->clear();
        d->accept();
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(m_messages.shown.size(), 1u);
        d->Path()->setText(QStringLiteral("answers.zrn"));
        d->reject();
    });
    EXPECT_EQ(range.linked, 0);
    EXPECT_TRUE(range.name.IsEmpty());
    EXPECT_FALSE(m_app->GetActiveDocument()->IsModified());

    // Unlinked with the highest number shown: OK stores and changes the design.
    range.count = 7;
    // count is set directly on the range, and the dialog reads it into Highest.
    Run<CQuestionRangeWindow>(34204, [&](CQuestionRangeWindow* d) {
        EXPECT_EQ(d->Highest()->text(), QStringLiteral("7"));
        d->accept();
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(range.linked, 0);
    EXPECT_TRUE(m_app->GetActiveDocument()->IsModified());
}

TEST_F(SmallDialogs, OpampSupplyRefusesOver99VoltsThenSetsBothRails)
{
    // The static_cast on the next lines relies on the part made by the name "C741" being a C741.
    CComponent* opamp = AddPartByName(*Design(), "C741", 100, 100);
    ASSERT_NE(opamp, nullptr);
    COpampSupply* supply = static_cast<C741*>(opamp)->GetSupplyLabel();
    ASSERT_NE(supply, nullptr);
    // The op-amp is made the control bar's shown part before 36074 is routed.
    m_app->GetMainFrame()->ControlBar()->ShowPart(opamp, {});
    Run<COpampDialog>(36074, [&](COpampDialog* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>("ctl1000")->text(), QStringLiteral("9"));
        EXPECT_EQ(d->findChild<QLineEdit*>("ctl1001")->text(), QStringLiteral("9"));
        // 100 is over the 99 V limit, so OK is refused with one message.
        Type(d, "ctl1000", "100");
        Press(d, "ctl1");
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(m_messages.shown.size(), 1u);
        Type(d, "ctl1000", "15");
        Type(d, "ctl1001", "12");
        Press(d, "ctl1");
        EXPECT_FALSE(d->isVisible());
    });
    // The second field is typed as a magnitude and stored negated: 12 becomes -12. The swing
    // checked next is (15 + 12) / 2 - 2 = 11.5.
    EXPECT_DOUBLE_EQ(supply->number.value, 15.0);
    EXPECT_DOUBLE_EQ(supply->negative.value, -12.0);
    // The gain stage follows: the swing is the half-span less 2 V.
    EXPECT_DOUBLE_EQ(static_cast<C741*>(opamp)->GetSwing(), (15.0 + 12.0) / 2 - 2.0);
    EXPECT_TRUE(m_app->GetActiveDocument()->IsModified());

    // Cleared so that the Cancel run can show that it leaves the design unmodified.
    m_app->GetActiveDocument()->SetModifiedFlag(false);
    Run<COpampDialog>(36074, [&](COpampDialog* d) {
        Type(d, "ctl1000", "5");
        Press(d, "ctl2");
    });
    EXPECT_DOUBLE_EQ(supply->number.value, 15.0);
    EXPECT_FALSE(m_app->GetActiveDocument()->IsModified());
}

namespace {

using ArrangeCommands = SmallDialogs;

struct Labels {
    CTextLabel* a;
    CTextLabel* b;
    CTextLabel* c;
};

// Each label gets its children and is then sized with SetRectRecursive, so its resize frame takes
// the same rect. The sizes are a 140x22, b 200x50 and c 60x20. They are added in the order a, b,
// c, which is the draw order the front/back test starts from.
Labels ThreeLabels(CCircuit* design)
{
    auto add = [design](CRect r) {
        auto* l = new CTextLabel(design, CPoint(r.left, r.top), nullptr);
        l->CreateChildren();
        design->AddChild(l);
        l->SetRectRecursive(r);
        return l;
    };
    return {add(CRect(10, 10, 150, 32)), add(CRect(40, 60, 240, 110)), add(CRect(70, 130, 130, 150))};
}

// The labels in the order the design draws them.
std::vector<CPart*> DrawOrder(CCircuit* design, const Labels& l)
{
    std::vector<CPart*> out;
    // Walks the design's parts in iterator order and keeps only the three labels, so other parts
    // do not change the result.
    CPartIterator it(design, 0);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent())
        if (p == l.a || p == l.b || p == l.c) out.push_back(p);
    return out;
}

} // namespace

// Each of commands 34196 to 34202 must be handled in every state. The rows run in sequence and
// build on each other: "locked" still has a selected, and "unlocked again" shows that selection
// surviving the lock.
TEST_F(ArrangeCommands, EnableRulesTable)
{
    Labels l = ThreeLabels(Design());
    struct Row {
        const char* state;
        std::function<void()> enter;
        bool enabled;
    } rows[] = {
        {"nothing selected", [] {}, false},
        {"one label selected", [&] { l.a->Select(0x80000); }, true},
        {"locked", [&] { Design()->SetOptionBits(0x4000, true); }, false},
        {"unlocked again", [&] { Design()->SetOptionBits(0x4000, false); }, true},
    };
    for (const Row& r : rows) {
        r.enter();
        for (int id = 34196; id <= 34202; ++id) {
            CCmdUI ui;
            ui.id = id;
            m_app->RouteUpdate(ui);
            EXPECT_TRUE(ui.handled) << r.state << " " << id;
            EXPECT_EQ(ui.enabled, r.enabled) << r.state << " " << id;
        }
    }
}

// b is the shown part and is the reference, and a keeps its 140x22 size. The cases run in sequence
// from a's last place. Left gives (40,10). Top gives (40,60). Right gives 240 - 140 = 100 for the
// left edge. Bottom gives 110 - 22 = 88 for the top edge.
TEST_F(ArrangeCommands, AlignMovesTheOtherSelectedPartsToTheReferenceEdge)
{
    Labels l = ThreeLabels(Design());
    l.a->Select(0x80000);
    l.b->Select(0x80000);
    // c is not selected and stays where it is.
    m_app->GetMainFrame()->ControlBar()->ShowPart(l.b, {});
    struct Case {
        int command;
        CRect a;  // where a ends up
    } cases[] = {
        {34198, CRect(40, 10, 180, 32)},    // left edges at 40
        {34199, CRect(40, 60, 180, 82)},    // tops at 60
        {34200, CRect(100, 60, 240, 82)},   // right edges at 240
        {34201, CRect(100, 88, 240, 110)},  // bottoms at 110
    };
    for (const Case& c : cases) {
        m_app->RouteCommand(c.command);
        EXPECT_EQ(l.a->GetRect(), c.a) << c.command;
        EXPECT_EQ(l.b->GetRect(), CRect(40, 60, 240, 110)) << c.command;
        EXPECT_EQ(l.c->GetRect(), CRect(70, 130, 130, 150)) << c.command;
    }
    EXPECT_TRUE(m_app->GetActiveDocument()->IsModified());
}

// Every selected label takes the reference b's 200x50 size from its own top-left corner. For
// example, a goes from (10,10) to (10,10,210,60), and c goes from (70,130) to (70,130,270,180).
TEST_F(ArrangeCommands, SameSizeKeepsTheTopLeftCorner)
{
    Labels l = ThreeLabels(Design());
    for (CTextLabel* p : {l.a, l.b, l.c}) p->Select(0x80000);
    m_app->GetMainFrame()->ControlBar()->ShowPart(l.b, {});
    m_app->RouteCommand(34202);
    EXPECT_EQ(l.a->GetRect(), CRect(10, 10, 210, 60));
    EXPECT_EQ(l.b->GetRect(), CRect(40, 60, 240, 110));
    EXPECT_EQ(l.c->GetRect(), CRect(70, 130, 270, 180));
    // The resize frame follows its label.
    EXPECT_EQ(l.c->GetResizeFrame()->GetRect(), CRect(70, 130, 270, 180));
}

// 34196 brings a and b to the front, still in their order, giving c, a, b. 34197 sends them back,
// giving a, b, c. With only b selected, 34197 moves b alone behind a.
TEST_F(ArrangeCommands, FrontAndBackMoveOnlyTheSelectedPartsAndKeepTheirOrder)
{
    Labels l = ThreeLabels(Design());
    ASSERT_EQ(DrawOrder(Design(), l), (std::vector<CPart*>{l.a, l.b, l.c}));
    l.a->Select(0x80000);
    l.b->Select(0x80000);
    m_app->RouteCommand(34196);
    EXPECT_EQ(DrawOrder(Design(), l), (std::vector<CPart*>{l.c, l.a, l.b}));
    m_app->RouteCommand(34197);
    EXPECT_EQ(DrawOrder(Design(), l), (std::vector<CPart*>{l.a, l.b, l.c}));
    l.a->Deselect(0x80000);
    m_app->RouteCommand(34197);
    EXPECT_EQ(DrawOrder(Design(), l), (std::vector<CPart*>{l.b, l.a, l.c}));
}

TEST_F(SmallDialogs, QuestionResultsCountTheMasterRange)
{
    // Five declared questions, three present and answered correctly.
    CQuestionRange& range = Design()->m_fileExtras.range;
    // Five questions are declared, but only labels 1 to 3 are made.
    range.Resize(5);
    for (int n = 1; n <= 3; ++n) {
        auto* q = new CTextLabel(Design(), CPoint(20, 40 * n), nullptr);
        Design()->AddChild(q);
        q->ApplyQuestionSettings(static_cast<WORD>(n), "ohm", QF_MODE_QUESTION, CResponseMap(), false);
        // "OHM" against "ohm" is counted correct in the results below, so the comparison does not
        // depend on case.
        q->question.userAnswer = "OHM";
    }
    // Run so that the range knows of the new question labels before the results command reads it.
    range.CheckQuestionNumbers();
    bool seen = false;
    WhenModal<CQuestionResultsWindow>([&](CQuestionResultsWindow* d) {
        seen = true;
        // Total, in memory, answered, correct, files open.
        EXPECT_EQ(d->Numbers(), (QList<int>{5, 3, 3, 3, 1}));
        d->accept();
    });
    m_app->RouteCommand(34205);
    EXPECT_TRUE(seen);
}

// Options/Choose File Type Associations: the box of the program's own
// files is on and cannot be cleared, whatever was stored before; OK keeps
// it in the stored choice.
TEST_F(SmallDialogs, TheProgramsOwnFileTypeStaysChosen)
{
    // The stored choice is written first, so the dialog opened by 36090 starts from it. Pressing
    // OK closes the dialog, so Run's reject is not needed.
    ASSERT_TRUE(WriteFileTypeChoice(0x01));
    Run<QDialog>(36090, [&](QDialog* d) {
        auto* own = d->findChild<QCheckBox*>(QStringLiteral("KestraneFiles"));
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->isChecked());
        EXPECT_FALSE(own->isEnabled());
        QTest::mouseClick(own, Qt::LeftButton, {}, QPoint(6, own->height() / 2));
        EXPECT_TRUE(own->isChecked()) << "a click does not clear it";
        auto* buttons = d->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // OK stores 0x03, starting from a stored 0x01.
    EXPECT_EQ(ReadFileTypeChoice(), 0x03);
}
