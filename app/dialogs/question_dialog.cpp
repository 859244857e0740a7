/*
 * Builds the "Text Box Options" dialog over a CQuestionForm held by reference. It has six mode
 * radio buttons, the number, answer and border fields, and a remarks table with an entry chooser,
 * an "other" text, a rich-text remark editor and font buttons. Each user action calls one form
 * operation, then ShowForm redraws the controls from the form, so the form stays the only state.
 * m_showing is raised during a redraw so that signals fired by the redraw itself are ignored.
 * accept copies the plain fields into the form, and Validate then refuses, warns or passes.
 */
#include "app/dialogs/question_dialog.h"

#include "model/text/textlabel.h"
#include "platform/messagebox.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include "app/dialogs/view_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTemplateId = 378;
constexpr int kListWidth = 420;

// For example, Name(223) gives "ctl223".
QString Name(int id) { return QStringLiteral("ctl%1").arg(id); }
QString Text(unsigned id) { return FromWindows1252(LoadResString(id)); }

// Radio button ids in mode order (0 plain ... 5 remarks).
constexpr int kModeIds[6] = {238, 239, 202, 241, 240, 242};
// The texts follow the order of kModeIds. Index m is both the button-group id and the form's mode
// value.
const char* const kModeTexts[6] = {"Normal text",          "Show score",          "User enters answer.",
                                   "Show answer entered by the user", "Show correct answer", "Remark about entered answer"};

QString ListName(const CString& key) { return FromWindows1252(key); }

} // namespace

CQuestionDialog::CQuestionDialog(CQuestionForm& form, const RtfCharFormat& base, QWidget* parent)
    : QDialog(parent), m_form(form), m_base(base)
{
    setObjectName(QStringLiteral("dlg%1").arg(kTemplateId));
    setWindowTitle(QStringLiteral("Text Box Options"));
    auto* box = new QVBoxLayout(this);

    auto* modes = new QGroupBox;
    auto* modeLayout = new QVBoxLayout(modes);
    auto* group = new QButtonGroup(this);
    for (int m = 0; m < 6; ++m) {
        m_mode[m] = new QRadioButton(QString::fromLatin1(kModeTexts[m]));
        m_mode[m]->setObjectName(Name(kModeIds[m]));
        // Because the group id equals the mode, idClicked passes the mode straight to ModeChosen.
        group->addButton(m_mode[m], m);
        modeLayout->addWidget(m_mode[m]);
    }
    box->addWidget(modes);

    auto* fields = new QFormLayout;
    m_number = new QLineEdit;
    m_number->setObjectName(Name(223));
    fields->addRow(QStringLiteral("Question Number:"), m_number);
    m_correct = new QLineEdit;
    m_correct->setObjectName(Name(221));
    fields->addRow(QStringLiteral(" What is the correct answer?"), m_correct);
    m_border = new QCheckBox(QStringLiteral("Border"));
    m_border->setObjectName(QStringLiteral("ctlBorder"));
    fields->addRow(QString(), m_border);
    box->addLayout(fields);

    auto* remarks = new QGroupBox(QStringLiteral("Remarks"));
    auto* remarksLayout = new QVBoxLayout(remarks);
    m_list = new QTreeWidget;
    m_list->setObjectName(Name(215));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({Text(36591), Text(36592)});
    m_list->setColumnWidth(0, 160);
    m_list->setMinimumWidth(kListWidth);
    remarksLayout->addWidget(m_list);
    auto* rowButtons = new QHBoxLayout;
    m_new = new QPushButton(QStringLiteral("New"));
    m_new->setObjectName(Name(216));
    m_remove = new QPushButton(QStringLiteral("Remove"));
    m_remove->setObjectName(Name(217));
    rowButtons->addWidget(m_new);
    rowButtons->addWidget(m_remove);
    rowButtons->addStretch();
    remarksLayout->addLayout(rowButtons);
    auto* answer = new QFormLayout;
    m_entry = new QComboBox;
    m_entry->setObjectName(Name(243));
    // The keys of entries 0 to QF_ENTRY_OTHER-1 come first and "Other" is appended last. The combo
    // index therefore equals the entry number, with QF_ENTRY_OTHER meaning Other.
    for (int e = 0; e < QF_ENTRY_OTHER; ++e) m_entry->addItem(ListName(QuestionEntryKey(e)));
    m_entry->addItem(QStringLiteral("Other"));
    answer->addRow(QStringLiteral("Possible Answer"), m_entry);
    m_other = new QLineEdit;
    m_other->setObjectName(Name(219));
    answer->addRow(QStringLiteral("Other Possible Answer"), m_other);
    remarksLayout->addLayout(answer);
    m_remark = new QTextEdit;
    m_remark->setObjectName(Name(201));
    m_remark->setAcceptRichText(true);
    remarksLayout->addWidget(m_remark);
    auto* fontButtons = new QHBoxLayout;
    m_font = new QPushButton(QStringLiteral("Font"));
    m_font->setObjectName(Name(36105));
    m_clear = new QPushButton(QStringLiteral("Clear and use default Font"));
    m_clear->setObjectName(Name(36109));
    fontButtons->addWidget(m_font);
    fontButtons->addWidget(m_clear);
    fontButtons->addStretch();
    remarksLayout->addLayout(fontButtons);
    box->addWidget(remarks);

    AddDialogButtons(this, box);

    // Number, answer and border are filled only here. ShowForm changes only their enabled state,
    // so switching modes keeps what the user typed.
    m_number->setText(QString::number(m_form.number));
    m_correct->setText(FromWindows1252(m_form.correctAnswer));
    m_border->setChecked(m_form.border);
    ShowForm();

    // The signals are connected after the first ShowForm, so the initial fill reaches no handler.
    connect(group, &QButtonGroup::idClicked, this, &CQuestionDialog::ModeChosen);
    connect(m_entry, &QComboBox::activated, this, &CQuestionDialog::EntryChosen);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CQuestionDialog::RowChosen);
    connect(m_new, &QPushButton::clicked, this, &CQuestionDialog::NewPressed);
    connect(m_remove, &QPushButton::clicked, this, &CQuestionDialog::RemovePressed);
    connect(m_other, &QLineEdit::textEdited, this, &CQuestionDialog::OtherTyped);
    connect(m_remark, &QTextEdit::textChanged, this, &CQuestionDialog::RemarkEdited);
    connect(m_font, &QPushButton::clicked, this, &CQuestionDialog::FontPressed);
    connect(m_clear, &QPushButton::clicked, this, &CQuestionDialog::ClearPressed);
}

void CQuestionDialog::ShowForm()
{
    m_showing = true;
    // An out-of-range mode is shown on the nearest button (9 shows as mode 5), while the form
    // keeps its own value.
    m_mode[std::clamp(m_form.mode, 0, 5)]->setChecked(true);
    m_number->setEnabled(m_form.NumberEnabled());
    m_correct->setEnabled(m_form.CorrectAnswerEnabled());
    const bool remarks = m_form.RemarksEnabled();
    // The remark controls are enabled together by RemarksEnabled. The "other" edit is decided
    // separately below.
    for (QWidget* w : std::initializer_list<QWidget*>{m_list, m_new, m_remove, m_entry, m_remark, m_font, m_clear})
        w->setEnabled(remarks);
    // The list is rebuilt on every redraw. Clearing it emits itemSelectionChanged, which RowChosen
    // ignores while m_showing is set.
    m_list->clear();
    for (const CQuestionResponse& r : m_form.rows)
        new QTreeWidgetItem(m_list, {ListName(r.key), FromWindows1252(r.remark.text).trimmed()});
    // The selection is restored only for an index inside the list; -1 or a stale index leaves no
    // row selected.
    if (m_form.selected >= 0 && m_form.selected < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(m_form.selected));
    const bool rowSelected = m_form.selected >= 0 && m_form.selected < static_cast<int>(m_form.rows.size());
    // With no row selected, the chooser shows entry 0.
    const int entry = rowSelected ? CQuestionForm::EntryOfKey(m_form.rows[m_form.selected].key) : 0;
    m_entry->setCurrentIndex(entry);
    // The "other" text is editable only when remarks are on and the selected row's key is an Other
    // entry. It then shows that key.
    m_other->setEnabled(remarks && rowSelected && entry == QF_ENTRY_OTHER);
    m_other->setText(rowSelected && entry == QF_ENTRY_OTHER ? ListName(m_form.rows[m_form.selected].key) : QString());
    ShowRemark();
    m_showing = false;
}

void CQuestionDialog::ShowRemark()
{
    // Keeps the caller's flag. Inside ShowForm it stays raised; called from ClearPressed it drops
    // back afterwards. Either way, the textChanged fired by WriteToControl or clear is ignored.
    const bool was = m_showing;
    m_showing = true;
    const bool rowSelected = m_form.selected >= 0 && m_form.selected < static_cast<int>(m_form.rows.size());
    if (rowSelected) m_form.rows[m_form.selected].remark.WriteToControl(m_remark->document(), false, m_base);
    else m_remark->clear();
    // The editor is writable only when remarks are on and a row is selected. Otherwise it is
    // read-only and painted in the button colour.
    const bool editable = m_form.RemarksEnabled() && rowSelected;
    m_remark->setReadOnly(!editable);
    QPalette p = m_remark->palette();
    p.setColor(QPalette::Base, editable ? QColor(Qt::white) : palette().color(QPalette::Button));
    m_remark->setPalette(p);
    m_showing = was;
}

void CQuestionDialog::ModeChosen(int mode)
{
    // Clicking the current mode again does nothing, so SetMode is not rerun.
    if (m_showing || mode == m_form.mode) return;
    m_form.SetMode(mode);
    ShowForm();
}

void CQuestionDialog::EntryChosen(int entry)
{
    if (m_showing) return;
    m_form.ChooseEntry(entry);
    ShowForm();
}

void CQuestionDialog::RowChosen()
{
    if (m_showing) return;
    QTreeWidgetItem* item = m_list->currentItem();
    // With no current item, the form's selection becomes -1.
    m_form.selected = item ? m_list->indexOfTopLevelItem(item) : -1;
    ShowForm();
}

void CQuestionDialog::NewPressed()
{
    CString message;
    // When NewResponse refuses, its message is shown. The redraw runs either way.
    if (!m_form.NewResponse(&message)) WbMessageBox(message, MB_ICONEXCLAMATION);
    ShowForm();
}

void CQuestionDialog::RemovePressed()
{
    m_form.RemoveSelected();
    ShowForm();
}

void CQuestionDialog::OtherTyped(const QString& text)
{
    if (m_showing) return;
    // The row's first column is updated in place only when the rename is accepted. No full redraw
    // happens, so the edit keeps its focus and cursor.
    if (m_form.RenameSelected(ToWindows1252(text)))
        if (QTreeWidgetItem* item = m_list->topLevelItem(m_form.selected)) item->setText(0, text);
}

void CQuestionDialog::RemarkEdited()
{
    // Changes are ignored while redrawing or while the editor is read-only, so a disabled remark
    // is never stored.
    if (m_showing || m_remark->isReadOnly()) return;
    CRTFData remark;
    // The whole remark is read back on every change. Column 1 shows its trimmed plain text.
    remark.ReadFromControl(*m_remark->document(), m_base);
    m_form.SetRemark(remark);
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_form.selected))
        item->setText(1, FromWindows1252(remark.text).trimmed());
}

void CQuestionDialog::FontPressed()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_remark->currentFont(), this);
    if (!ok) return;
    // Without a selection, the font is applied to the whole remark.
    if (!m_remark->textCursor().hasSelection()) m_remark->selectAll();
    m_remark->setCurrentFont(font);
}

void CQuestionDialog::ClearPressed()
{
    // The form's remark is cleared, then the editor is rewritten from it and column 1 is emptied
    // directly.
    m_form.ClearRemark();
    ShowRemark();
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_form.selected)) item->setText(1, QString());
}

void CQuestionDialog::accept()
{
    m_form.border = m_border->isChecked();
    m_form.correctAnswer = ToWindows1252(m_correct->text().trimmed());
    bool ok = true;
    // toInt sets ok to false for empty or non-numeric text.
    const int n = m_number->text().trimmed().toInt(&ok);
    // An unreadable number is out of range whatever the bounds.
    m_form.number = ok ? n : kMaxQuestionNumber + 1;
    const CQuestionForm::Check check = m_form.Validate();
    if (check.verdict == CQuestionForm::Verdict::Refuse) {
        WbMessageBox(check.message, MB_ICONEXCLAMATION);
        // Focus moves to the number only when the number is enabled and outside
        // LowestNumber..kMaxQuestionNumber. Other refusals leave the focus where it is.
        if (m_form.NumberEnabled() && (m_form.number < m_form.LowestNumber() || m_form.number > kMaxQuestionNumber)) {
            m_number->setFocus();
            m_number->selectAll();
        }
        return;
    }
    // A warning is shown, and then the dialog closes as accepted.
    if (check.verdict == CQuestionForm::Verdict::AcceptWithWarning) WbMessageBox(check.message, MB_ICONINFORMATION);
    QDialog::accept();
}

bool RunQuestionDialog(CTextLabel* label, QWidget* parent)
{
    if (!label) return false;
    // The dialog edits a copy of the form, so Cancel discards every change and only OK applies it
    // to the label.
    CQuestionForm form = CQuestionForm::FromLabel(*label);
    CQuestionDialog dialog(form, label->BaseFormat(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    form.ApplyTo(*label);
    return true;
}
