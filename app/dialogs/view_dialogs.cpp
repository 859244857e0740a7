/*
 * Builds the small settings dialogs on one frame: CSettingsDialog lays a form above the OK/Cancel
 * row, each subclass's constructor fills that form from the record it holds by reference, and its
 * Exchange, run from accept, reads the fields back. Exchange checks the numbers through ReadDouble
 * and ReadInt, which report through Refuse, and a false result keeps the dialog open. Each
 * Exchange writes to its record only after all of its checks have passed. Text crosses between the
 * Windows-1252 strings and QString in both directions.
 */
#include "app/dialogs/view_dialogs.h"

#include "components/meter_ring.h"
#include "model/designfile/units.h"
#include "model/designfile/view_settings.h"
#include "platform/messagebox.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Resource strings are Windows-1252 bytes, so every label and message is converted before Qt shows
// it.
QString Text(unsigned id) { return FromWindows1252(LoadResString(id)); }

// Up to 10 significant digits with no trailing zeros, so a supply of 5 shows as "5" and 2.5 as
// "2.5".
QString Number(double v) { return QString::number(v, 'g', 10); }

// Control id 148 becomes the object name "ctl148".
QString Name(int id) { return QStringLiteral("ctl%1").arg(id); }

// index is the button's id in the group, which the callers keep equal to its array slot, so the
// slot and the group id match.
QRadioButton* AddRadio(QLayout* layout, QButtonGroup* group, int id, unsigned labelId, int index)
{
    auto* b = new QRadioButton(Text(labelId));
    b->setObjectName(Name(id));
    group->addButton(b, index);
    layout->addWidget(b);
    return b;
}

QCheckBox* AddCheck(QLayout* layout, int id, unsigned labelId)
{
    auto* b = new QCheckBox(Text(labelId));
    b->setObjectName(Name(id));
    layout->addWidget(b);
    return b;
}

} // namespace

// ---------------------------------------------------------------- the frame

void AddDialogButtons(QDialog* dialog, QBoxLayout* box, QDialogButtonBox::StandardButton accepting)
{
    // The standard button values are flags, so one value asks for both the accepting button and
    // Cancel, and each is fetched again by its value.
    auto* buttons = new QDialogButtonBox(accepting | QDialogButtonBox::Cancel);
    buttons->button(accepting)->setObjectName(QStringLiteral("ctl1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ctl2"));
    // accepted goes to the virtual accept, so for a CSettingsDialog, OK runs Exchange before the
    // dialog closes.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    box->addWidget(buttons);
}

CSettingsDialog::CSettingsDialog(int templateId, const QString& caption, QWidget* parent)
    : QDialog(parent), m_form(new QFormLayout)
{
    // Template 209 gives the object name "dlg209".
    setObjectName(QStringLiteral("dlg%1").arg(templateId));
    setWindowTitle(caption);
    auto* box = new QVBoxLayout(this);
    // The form is added before the buttons, so rows that subclass constructors add later still sit
    // above OK and Cancel.
    box->addLayout(m_form);
    AddDialogButtons(this, box);
}

void CSettingsDialog::accept()
{
    // Exchange runs only on accept, after construction has finished, so the subclass override is
    // the one that runs.
    if (Exchange()) QDialog::accept();
}

void CSettingsDialog::Refuse(QWidget* field, const QString& message)
{
    // The message comes first; the focus then goes to the field, and a line edit's whole text is
    // selected so that typing replaces it. A null field gets only the message.
    WbMessageBox(ToWindows1252(message), MB_ICONEXCLAMATION);
    if (field) {
        field->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(field)) e->selectAll();
    }
}

bool CSettingsDialog::ReadDouble(QLineEdit* edit, double low, double high, double* out)
{
    double v = 0.0;
    // The text goes through the shared dialog number parser rather than QString's conversion. Text
    // that does not parse gets its own message, which is separate from the range message.
    if (!ParseDialogNumber(ToWindows1252(edit->text()), &v)) {
        Refuse(edit, Text(38100));
        return false;
    }
    // The bounds are inclusive: 2.0 and 6.0 both pass for the HC supply.
    if (v < low || v > high) {
        Refuse(edit, Text(38101).arg(Number(low), Number(high)));
        return false;
    }
    *out = v;
    return true;
}

bool CSettingsDialog::ReadInt(QLineEdit* edit, long long low, long long high, long long* out)
{
    bool ok = false;
    // Surrounding spaces are allowed. Text that is not a number and a number out of range get the
    // same message, which names the range.
    const long long v = edit->text().trimmed().toLongLong(&ok);
    if (!ok || v < low || v > high) {
        Refuse(edit, Text(38102).arg(low).arg(high));
        return false;
    }
    *out = v;
    return true;
}

QLineEdit* CSettingsDialog::AddEdit(QFormLayout* form, int id, unsigned labelId, const QString& text)
{
    auto* e = new QLineEdit(text);
    e->setObjectName(Name(id));
    form->addRow(Text(labelId), e);
    return e;
}

// ---------------------------------------------------------------- Logic Options

CLogicDialog::CLogicDialog(CLogicDlgData& data, QWidget* parent)
    : CSettingsDialog(209, Text(38110), parent), m_data(data)
{
    auto* group = new QButtonGroup(this);
    auto* radios = new QVBoxLayout;
    const int ids[3] = {148, 145, 146};
    // Control ids 148, 145 and 146 take labels 38111 to 38113, in group slots 0 to 2.
    for (int i = 0; i < 3; ++i) m_family[i] = AddRadio(radios, group, ids[i], 38111 + i, i);
    Form()->addRow(radios);
    m_hc = AddEdit(Form(), 150, 38114, Number(data.hcSupply));
    m_cmos = AddEdit(Form(), 149, 38115, Number(data.cmosSupply));
    // The clamp keeps a family outside 0 to 2 from indexing past the array; for example, 5 checks
    // slot 2 and -1 checks slot 0.
    m_family[std::clamp(data.family, 0, 2)]->setChecked(true);
    // Both supply fields start in the state that matches the checked family, and every click
    // updates them again.
    connect(group, &QButtonGroup::idClicked, this, [this] { UpdateFields(); });
    UpdateFields();
}

void CLogicDialog::UpdateFields()
{
    // Only family 1 uses the HC supply and only family 2 uses the CMOS supply; family 0 leaves
    // both fields disabled.
    m_hc->setEnabled(m_family[1]->isChecked());
    m_cmos->setEnabled(m_family[2]->isChecked());
}

bool CLogicDialog::Exchange()
{
    // The work is done on a copy, so a refused supply leaves m_data unchanged.
    CLogicDlgData d = m_data;
    d.family = m_family[1]->isChecked() ? 1 : m_family[2]->isChecked() ? 2 : 0;
    // Both supplies are checked whichever family is chosen, HC first. If HC is refused, CMOS is
    // not read.
    if (!ReadDouble(m_hc, 2.0, 6.0, &d.hcSupply) || !ReadDouble(m_cmos, 3.0, 15.0, &d.cmosSupply)) return false;
    m_data = d;
    return true;
}

// ---------------------------------------------------------------- Title

CTitleDialog::CTitleDialog(CString& title, QWidget* parent)
    : CSettingsDialog(210, Text(38116), parent), m_title(title)
{
    m_edit = AddEdit(Form(), 152, 38116, FromWindows1252(title));
    // The length limit stops longer typing, but Exchange still checks the converted bytes against
    // IsValidTitle.
    m_edit->setMaxLength(kMaxTitleLength);
    m_edit->setMinimumWidth(320);
}

bool CTitleDialog::Exchange()
{
    // The check runs on the Windows-1252 bytes that will be stored, not on the QString.
    const CString t = ToWindows1252(m_edit->text());
    if (!IsValidTitle(t)) {
        Refuse(m_edit, Text(38103).arg(kMaxTitleLength));
        return false;
    }
    m_title = t;
    return true;
}

// ---------------------------------------------------------------- Meter Controls

CMeterDialog::CMeterDialog(CMeterSettings& data, QWidget* parent)
    : CSettingsDialog(307, Text(38117), parent), m_data(data)
{
    auto* boxes = new QVBoxLayout;
    m_autorange = AddCheck(boxes, 165, 38118);
    m_rms = AddCheck(boxes, 166, 38119);
    Form()->addRow(boxes);
    m_samples = AddEdit(Form(), 167, 38120, QString::number(data.samples));
    m_autorange->setChecked(data.autorange);
    // The RMS box shows the opposite of the instantaneous option.
    m_rms->setChecked(!data.instantaneous);
    // The sample count can be edited only while RMS is ticked, and the toggled signal keeps this
    // in step.
    m_samples->setEnabled(m_rms->isChecked());
    connect(m_rms, &QCheckBox::toggled, m_samples, &QWidget::setEnabled);
}

bool CMeterDialog::Exchange()
{
    long long samples = 0;
    // The count is read first even when its field is disabled, so a bad count blocks OK and
    // nothing is written.
    if (!ReadInt(m_samples, kMinMeterSamples, kMaxMeterSamples, &samples)) return false;
    m_data.autorange = m_autorange->isChecked() ? 1 : 0;
    m_data.rms = m_rms->isChecked() ? 1 : 0;
    // rms and instantaneous are always written as opposites, in the same way the constructor
    // derived the box.
    m_data.instantaneous = m_data.rms ? 0 : 1;
    m_data.samples = static_cast<int>(samples);
    return true;
}

// ---------------------------------------------------------------- Measurement Units

CMeasurementUnitsDialog::CMeasurementUnitsDialog(CMeasurementUnitsDlgData& data, QWidget* parent)
    : CSettingsDialog(303, Text(38121), parent), m_data(data)
{
    // The button group is parented to its own box, so each pair is exclusive on its own. Any
    // choice other than 1 checks the first button.
    auto makeGroup = [this](unsigned title, int firstId, unsigned firstLabel, QRadioButton** out, int choice) {
        auto* box = new QGroupBox(Text(title));
        auto* lay = new QVBoxLayout(box);
        auto* group = new QButtonGroup(box);
        for (int i = 0; i < 2; ++i) out[i] = AddRadio(lay, group, firstId + i, firstLabel + i, i);
        out[choice == 1 ? 1 : 0]->setChecked(true);
        Form()->addRow(box);
    };
    // The angle radios get ids 215 and 216 and the speed radios get 217 and 218, each with the two
    // labels that follow the title.
    makeGroup(38122, 215, 38123, m_angle, data.angleChoice);
    makeGroup(38125, 217, 38126, m_speed, data.speedChoice);
}

bool CMeasurementUnitsDialog::Exchange()
{
    m_data.angleChoice = m_angle[1]->isChecked() ? 1 : 0;
    m_data.speedChoice = m_speed[1]->isChecked() ? 1 : 0;
    // Radios alone cannot produce a bad entry, so this dialog never refuses.
    return true;
}

// ---------------------------------------------------------------- Sample Rate

CSampleRateDialog::CSampleRateDialog(CSampleRateDlgData& data, QWidget* parent)
    : CSettingsDialog(304, Text(38128), parent), m_data(data)
{
    auto* box = new QGroupBox(Text(38148));
    auto* lay = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    const int ids[3] = {228, 229, 230};
    for (int i = 0; i < 3; ++i) {
        m_rate[i] = AddRadio(lay, group, ids[i], 38129 + i, i);
        // Hidden rates keep their slot, so rateChoice still indexes all three buttons.
        m_rate[i]->setVisible(data.rateShown[i]);
    }
    m_rate[std::clamp(data.rateChoice, 0, 2)]->setChecked(true);
    Form()->addRow(box);
    m_period = AddEdit(Form(), 127, 38132, Number(data.displayRate));
}

bool CSampleRateDialog::Exchange()
{
    double period = 0.0;
    // The display rate is checked before anything is written. The chosen rate is the checked slot,
    // and the exclusive group with one button checked from the start keeps one checked.
    if (!ReadDouble(m_period, kDisplayRateMin, kDisplayRateMax, &period)) return false;
    m_data.displayRate = period;
    for (int i = 0; i < 3; ++i)
        if (m_rate[i]->isChecked()) m_data.rateChoice = i;
    return true;
}

// ---------------------------------------------------------------- Sound Sampling

CSoundLengthDialog::CSoundLengthDialog(CSoundLengthDlgData& data, std::function<void()> sampleRateCommand,
                                       QWidget* parent)
    : CSettingsDialog(305, Text(38133), parent), m_data(data)
{
    m_length = AddEdit(Form(), 167, 38134, Number(data.lengthSeconds));
    m_autoPlay = AddEdit(Form(), 170, 38135, QString::number(data.autoPlayMs));
    auto* rate = new QPushButton(Text(38136));
    rate->setObjectName(Name(36546));
    // An empty function disables the button. The lambda holds its own copy of the function and
    // checks it again before calling.
    rate->setEnabled(static_cast<bool>(sampleRateCommand));
    connect(rate, &QPushButton::clicked, this, [sampleRateCommand] {
        if (sampleRateCommand) sampleRateCommand();
    });
    Form()->addRow(rate);
}

bool CSoundLengthDialog::Exchange()
{
    CSoundLengthDlgData d;
    if (!ReadDouble(m_length, 0.001, 1000.0, &d.lengthSeconds)) return false;
    long long ms = 0;
    // The auto-play limit depends on the length just read: 0.5 s gives 1 to 500 ms, 2 s is capped
    // at 999 ms, and 0.0005 s truncates to 0 and is raised to 1.
    const long long maxMs = static_cast<long long>(std::min(999.0, d.lengthSeconds * 1000.0));
    if (!ReadInt(m_autoPlay, 1, std::max<long long>(1, maxMs), &ms)) return false;
    d.autoPlayMs = static_cast<int>(ms);
    // If the record's own rules still find a bad field, the refusal goes to the auto-play field
    // and repeats its range.
    if (d.FirstInvalidField()) {
        Refuse(m_autoPlay, Text(38102).arg(1).arg(maxMs));
        return false;
    }
    m_data = d;
    return true;
}

// ---------------------------------------------------------------- Page Size

CPageSizeDialog::CPageSizeDialog(CPageSizeDlgData& data, QWidget* parent)
    : CSettingsDialog(356, Text(38137), parent), m_data(data)
{
    m_width = AddEdit(Form(), 231, 38138, QString::number(data.width));
    m_height = AddEdit(Form(), 232, 38139, QString::number(data.height));
    auto* note = new QLabel(Text(38140));
    note->setWordWrap(true);
    Form()->addRow(note);
}

bool CPageSizeDialog::Exchange()
{
    CPageSizeDlgData d;
    // Width is read before height, and a refused width stops there. Zero is allowed for both.
    if (!ReadInt(m_width, 0, kMaxPageWidth, &d.width) || !ReadInt(m_height, 0, kMaxPageHeight, &d.height))
        return false;
    m_data = d;
    return true;
}

// ---------------------------------------------------------------- Locked Constraints

CLockedConstraintsDialog::CLockedConstraintsDialog(CLockedConstraintsData& data, QWidget* parent)
    : CSettingsDialog(380, Text(38141), parent), m_data(data)
{
    auto* box = new QGroupBox(Text(38142));
    auto* lay = new QVBoxLayout(box);
    // Control ids 227, 229 and 228 are used in this order, with labels 38143 to 38145.
    const int ids[3] = {227, 229, 228};
    for (int i = 0; i < 3; ++i) {
        m_box[i] = AddCheck(lay, ids[i], 38143 + i);
        // A box whose parts differ starts indeterminate; the user may leave
        // it so (nothing is written) or choose.
        m_box[i]->setTristate(data.state[i] == 2);
        m_box[i]->setCheckState(data.state[i] == 2   ? Qt::PartiallyChecked
                                : data.state[i] == 1 ? Qt::Checked
                                                     : Qt::Unchecked);
    }
    Form()->addRow(box);
}

bool CLockedConstraintsDialog::Exchange()
{
    for (int i = 0; i < 3; ++i) {
        const Qt::CheckState s = m_box[i]->checkState();
        // This maps back exactly as the constructor mapped forward, so a box left partly checked
        // writes 2 again.
        m_data.state[i] = s == Qt::PartiallyChecked ? 2 : s == Qt::Checked ? 1 : 0;
    }
    return true;
}

// ---------------------------------------------------------------- Font Rescale Options

CFontRescaleDialog::CFontRescaleDialog(double& factor, QWidget* parent)
    : CSettingsDialog(467, Text(38146), parent), m_factor(factor)
{
    m_edit = AddEdit(Form(), 283, 38147, Number(factor));
}

bool CFontRescaleDialog::Exchange()
{
    double v = 0.0;
    // Factors from 0.01 to 100 are accepted; the field starts with up to 10 significant digits.
    if (!ReadDouble(m_edit, 0.01, 100.0, &v)) return false;
    m_factor = v;
    return true;
}
