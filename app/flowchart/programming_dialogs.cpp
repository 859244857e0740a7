/*
 * Builds the Qt widgets of three windows and keeps each in step with a plain form object. The
 * export dialog copies the form's lists into two combos and writes the chosen indexes back only on
 * accept. The programmer dialog edits its form live: each user action calls a form method or sets
 * a field, and Show() then redraws the controls from the form, so the form alone decides what is
 * enabled. The progress window is driven by its caller, which alternates StepIt and PumpMessages
 * and reads the flag that Cancel sets.
 */
#include "app/flowchart/programming_dialogs.h"

#include "app/dialogs/view_dialogs.h"
#include "platform/messagebox.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Resource strings and form strings are Windows-1252 bytes; these helpers convert at the boundary
// between CString and QString.
QString Text(unsigned id) { return FromWindows1252(LoadResString(id)); }
QString Q(const CString& s) { return FromWindows1252(s); }
CString C(const QString& s) { return ToWindows1252(s); }
// Object names follow the "ctl<id>" pattern so controls can be found by id, as the export button
// is below.
QString Name(int id) { return QStringLiteral("ctl%1").arg(id); }

enum : unsigned {
    IDS_PROGRAMMING_CANCELLED = 919,
    IDS_FINDING_PLUG_IN = 983,
    IDS_EXPORT_TITLE = 24412,
    IDS_EXPORT_GROUP = 24413,
    IDS_EXPORT_FLOWCHART = 24414,
    IDS_EXPORT_LANGUAGE = 24415,
    IDS_EXPORT_BUTTON = 24416,
    IDS_PROGRAMMER_TITLE = 24417,
    IDS_PROGRAMMER = 24418,
    IDS_COM_PORT = 24419,
    IDS_DEFAULT_CLASS = 24420,
    IDS_MODEL18 = 24421,
    IDS_MODEL28 = 24422,
    IDS_RESTORE_DEFAULTS = 24423,
    IDS_PROGRESS_TITLE = 24428,
};
// The chip model fields take ten characters.
constexpr int kModelLength = 10;

// The combo is added as a labelled row and returned so the caller can set its index and connect
// it.
QComboBox* AddCombo(QFormLayout* form, int id, const QString& label, const std::vector<CString>& entries)
{
    auto* combo = new QComboBox;
    combo->setObjectName(Name(id));
    for (const CString& e : entries) combo->addItem(Q(e));
    form->addRow(label, combo);
    return combo;
}
} // namespace

// ---------------------------------------------------------------- Export Flowchart

CFlowExportDialog::CFlowExportDialog(CFlowExportForm& form, QWidget* parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("dlg561"));
    setWindowTitle(Text(IDS_EXPORT_TITLE));
    auto* box = new QVBoxLayout(this);
    auto* group = new QGroupBox(Text(IDS_EXPORT_GROUP));
    auto* grid = new QFormLayout(group);
    box->addWidget(group);
    m_flowcharts = AddCombo(grid, 600, Text(IDS_EXPORT_FLOWCHART), form.flowcharts);
    m_languages = AddCombo(grid, 601, Text(IDS_EXPORT_LANGUAGE), form.languages);
    // The form's indexes are used as they stand; an index outside the list leaves the combo with
    // no selection.
    m_flowcharts->setCurrentIndex(form.flowchart);
    m_languages->setCurrentIndex(form.language);
    AddDialogButtons(this, box);
    // The button named ctl1 is renamed only if AddDialogButtons created one with that name.
    if (auto* exportButton = findChild<QPushButton*>(QStringLiteral("ctl1"))) exportButton->setText(Text(IDS_EXPORT_BUTTON));
}

void CFlowExportDialog::accept()
{
    // An empty combo reports -1 here; ApplyTo on the form ignores indexes outside its lists.
    m_form.flowchart = m_flowcharts->currentIndex();
    m_form.language = m_languages->currentIndex();
    QDialog::accept();
}

// ---------------------------------------------------------------- Microcontroller Programmer Options

CProgrammingDialog::CProgrammingDialog(CProgrammingForm& form, QWidget* parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("dlg586"));
    setWindowTitle(Text(IDS_PROGRAMMER_TITLE));
    auto* box = new QVBoxLayout(this);
    auto* grid = new QFormLayout;
    box->addLayout(grid);
    // Created empty because Show() rebuilds the programmer list each time it runs, since choosing
    // a programmer can remove its select entry.
    m_programmers = AddCombo(grid, 611, Text(IDS_PROGRAMMER), {});
    std::vector<CString> ports;
    // Four entries, "COM 1" to "COM 4", matching port values 0 to 3.
    for (int i = 1; i <= CProgrammingForm::kPorts; ++i) ports.push_back("COM " + std::to_string(i));
    m_ports = AddCombo(grid, 613, Text(IDS_COM_PORT), ports);
    m_classes = AddCombo(grid, 623, Text(IDS_DEFAULT_CLASS), form.classes);
    // Both model fields share this setup, including the ten-character limit.
    auto edit = [&](int id, unsigned label) {
        auto* e = new QLineEdit;
        e->setObjectName(Name(id));
        e->setMaxLength(kModelLength);
        grid->addRow(Text(label), e);
        return e;
    };
    m_model18 = edit(610, IDS_MODEL18);
    m_model28 = edit(612, IDS_MODEL28);
    m_hint = new QLabel;
    m_hint->setObjectName(Name(624));
    m_hint->setWordWrap(true);
    box->addWidget(m_hint);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(Name(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(Name(2));
    // Restore Defaults gets ResetRole, so it neither accepts nor rejects the dialog; its clicked
    // handler below does the work.
    auto* restore = buttons->addButton(Text(IDS_RESTORE_DEFAULTS), QDialogButtonBox::ResetRole);
    restore->setObjectName(Name(57671));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    // The controls are filled before any handler is connected, so this first fill cannot write
    // back into the form.
    Show();

    // activated fires only on a user choice. With list [select, A, B], picking A (index 1) removes
    // the select entry, so the form's index becomes 0 and Show() must refill the combo to match.
    connect(m_programmers, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_form.ChooseProgrammer(index);
        Show();
    });
    // Ports and classes only store the index; nothing else depends on them, so no redraw is
    // needed.
    connect(m_ports, qOverload<int>(&QComboBox::activated), this, [this](int index) { m_form.port = index; });
    connect(m_classes, qOverload<int>(&QComboBox::activated), this, [this](int index) { m_form.defaultClass = index; });
    // textEdited fires only for typing, not for Show()'s setText, so redrawing never loops back
    // into the form.
    connect(m_model18, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.model18 = C(t); });
    connect(m_model28, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.model28 = C(t); });
    connect(restore, &QPushButton::clicked, this, [this] {
        m_form.RestoreDefaults();
        Show();
    });
}

void CProgrammingDialog::Show()
{
    // Signals are blocked while clear() and setCurrentIndex run so the rebuild does not reach the
    // handlers.
    const QSignalBlocker b1(m_programmers), b2(m_ports), b3(m_classes);
    m_programmers->clear();
    for (const CString& p : m_form.programmers) m_programmers->addItem(Q(p));
    m_programmers->setCurrentIndex(m_form.programmer);
    m_ports->setCurrentIndex(m_form.port);
    m_classes->setCurrentIndex(m_form.defaultClass);
    m_model18->setText(Q(m_form.model18));
    m_model28->setText(Q(m_form.model28));
    // Both fields follow the current programmer, so a choice of the select entry or the stamp
    // controller greys them out.
    m_model18->setEnabled(m_form.ModelsEnabled());
    m_model28->setEnabled(m_form.ModelsEnabled());
    m_hint->setText(Q(m_form.Hint()));
    m_ok->setEnabled(m_form.OkEnabled());
}

void CProgrammingDialog::accept()
{
    // OK is already disabled in that state; the check here also holds for any other route to
    // accept().
    if (!m_form.OkEnabled()) return;
    QDialog::accept();
}

// ---------------------------------------------------------------- Programming in progress

CProgressDialog::CProgressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlg587"));
    setWindowTitle(Text(IDS_PROGRESS_TITLE));
    auto* box = new QVBoxLayout(this);
    m_bar = new QProgressBar;
    m_bar->setObjectName(Name(613));
    // The bar runs 0 to kFull and starts empty, with the status line naming the plug-in search.
    m_bar->setRange(0, kFull);
    m_bar->setValue(0);
    box->addWidget(m_bar);
    m_status = new QLabel(Text(IDS_FINDING_PLUG_IN));
    m_status->setObjectName(Name(622));
    box->addWidget(m_status);
    auto* cancel = new QPushButton(FromWindows1252("Cancel"));
    cancel->setObjectName(Name(614));
    box->addWidget(cancel, 0, Qt::AlignCenter);
    // Cancel only sets a flag; the caller learns of it at its next PumpMessages or IsCancelled.
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
}

void CProgressDialog::SetStatus(unsigned stringId)
{
    m_status->setText(Text(stringId));
    // repaint() draws at once, so the new text appears even while the caller is busy between
    // pumps.
    m_status->repaint();
}

void CProgressDialog::StepIt()
{
    // The bar wraps to its start when a step would pass its end.
    const int next = m_bar->value() + m_step;
    // With step 1, a value of 10000 moves to 0, not 10001; exactly kFull is kept.
    m_bar->setValue(next > kFull ? 0 : next);
}

bool CProgressDialog::PumpMessages()
{
    // Lets the Cancel click and painting run. The flag is never reset, so after Cancel every later
    // call shows the message again and returns false.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!m_cancelled) return true;
    WbMessageBox(IDS_PROGRAMMING_CANCELLED, MB_OK);
    return false;
}

void CProgressDialog::CompleteProgress()
{
    // From 9995, the bar goes to min(10000, 10005) = 10000 and the loop ends.
    m_step = 10;
    while (m_bar->value() < kFull) m_bar->setValue(std::min(kFull, m_bar->value() + m_step));
}

int CProgressDialog::Position() const { return m_bar->value(); }

QString CProgressDialog::Status() const { return m_status->text(); }
