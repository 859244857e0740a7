/*
 * Builds two settings dialogs for a design. CFlowchartOptionsData copies the flowchart time step
 * and ranges out of a CCircuit. The Flowchart Options dialog edits that copy and writes to it only
 * through Exchange, and ApplyTo puts it back into the design. The Advanced Microcontroller dialog
 * works on a CAdvancedChipForm directly: each user edit goes to the form at once and Show reloads
 * every control from it, so the widgets only mirror the form. CQtChipDialogHost shows that dialog
 * on request for as long as it is installed.
 */
#include "app/flowchart/flowchart_dialogs.h"

#include "model/circuit/circuit.h"
#include "model/designfile/view_settings.h"
#include "platform/messagebox.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {
QString Text(unsigned id) { return FromWindows1252(LoadResString(id)); }
QString Q(const CString& s) { return FromWindows1252(s); }
CString C(const QString& s) { return ToWindows1252(s); }
QString Name(int id) { return QStringLiteral("ctl%1").arg(id); }

enum : unsigned {
    IDS_FLOW_OPTIONS = 24400,
    IDS_FLOW_TIMESTEP = 24401,
    IDS_VARIABLE_RANGE = 24402,
    IDS_ANALOG_RANGE = 24403,
    IDS_CHIP_OPTIONS = 24404,
    IDS_CHIP_LABEL = 24405,
    IDS_VISIBLE_INPUTS = 24406,
    IDS_VISIBLE_ANALOG = 24407,
    IDS_VISIBLE_OUTPUTS = 24408,
    IDS_RESET_PIN = 24409,
    IDS_USART_PINS = 24410,
    IDS_FLOW_PROPERTIES = 24411,
    IDS_CHIP_CLASS_GROUP = 24431,
    IDS_CLASS_STAMP = 24432,
    IDS_CLASS_PIC18 = 24433,
    IDS_CLASS_PIC28 = 24434,
    IDS_CLASS_PIC28_USART = 24435,
    IDS_CLASS_GENERIC = 24436,
};

// What a microcontroller class offers, for the class group of the advanced
// dialog; any other name is a "Generic" part.
QString ClassDescription(const CString& name)
{
    // Names are matched exactly, case included, so "18 PIN PIC" falls through to Generic.
    if (name == "STAMP") return Text(IDS_CLASS_STAMP);
    if (name == "18 pin PIC") return Text(IDS_CLASS_PIC18);
    if (name == "28 pin PIC") return Text(IDS_CLASS_PIC28);
    if (name == "28 pin PIC (USART)") return Text(IDS_CLASS_PIC28_USART);
    return Text(IDS_CLASS_GENERIC);
}
} // namespace

// ---------------------------------------------------------------- Flowchart Options

CFlowchartOptionsData CFlowchartOptionsData::FromDesign(const CCircuit& design)
{
    CFlowchartOptionsData d;
    d.timeStep = design.m_dFlowTimeStep;
    d.variableRange = design.m_nVariableRange;
    d.analogRange = design.m_nAnalogRange;
    // A nonpositive sample rate gives 0 instead of a division by zero. At 8000 samples per second
    // the step is 0.000125.
    d.smallestStep = design.m_nSoundSampleRate > 0 ? 1.0 / design.m_nSoundSampleRate : 0.0;
    return d;
}

bool CFlowchartOptionsData::IsValid() const
{
    // All bounds are inclusive, so 0 and the maxima themselves pass.
    return timeStep >= 0.0 && timeStep <= kMaxTimeStep && variableRange >= 0 && variableRange <= kMaxRange &&
           analogRange >= 0 && analogRange <= kMaxRange;
}

void CFlowchartOptionsData::ApplyTo(CCircuit& design) const
{
    design.m_nVariableRange = variableRange;
    design.m_nAnalogRange = analogRange;
    design.m_dFlowTimeStep = timeStep;
    // The fields are set before the simulation and the design are notified, so both see the new
    // values.
    design.ControlSimulation(SIM_SENSOR_CHANGED);
    design.OnDesignChanged();
}

CFlowchartDialog::CFlowchartDialog(CFlowchartOptionsData& data, QWidget* parent)
    : CSettingsDialog(559, Text(IDS_FLOW_OPTIONS), parent), m_data(data)
{
    m_timeStep = AddEdit(Form(), 601, IDS_FLOW_TIMESTEP, QString::number(data.timeStep, 'g', 10));
    m_variableRange = AddEdit(Form(), 600, IDS_VARIABLE_RANGE, QString::number(data.variableRange));
    m_analogRange = AddEdit(Form(), 602, IDS_ANALOG_RANGE, QString::number(data.analogRange));
    // The three fields stand in the "Flowchart Properties" group.
    if (auto* top = qobject_cast<QVBoxLayout*>(layout())) {
        auto* group = new QGroupBox(Text(IDS_FLOW_PROPERTIES));
        group->setObjectName(QStringLiteral("grpFlowchartProperties"));
        // The form layout must be taken out of the top layout and unparented first.
        // QWidget::setLayout refuses a layout that still has a parent.
        top->removeItem(Form());
        Form()->setParent(nullptr);
        group->setLayout(Form());
        top->insertWidget(0, group);
    }
    // Left by the focus or finished with Return.
    m_timeStep->installEventFilter(this);
    connect(m_timeStep, &QLineEdit::editingFinished, this, [this] { TimeStepLeft(); });
}

bool CFlowchartDialog::eventFilter(QObject* watched, QEvent* event)
{
    // This and editingFinished may both call TimeStepLeft for the same exit from the field.
    if (watched == m_timeStep && event->type() == QEvent::FocusOut) TimeStepLeft();
    return CSettingsDialog::eventFilter(watched, event);
}

void CFlowchartDialog::TimeStepLeft()
{
    double v = 0.0;
    // Unparsable text is left as typed for Exchange to reject.
    if (!ParseDialogNumber(C(m_timeStep->text()), &v)) return;
    const double raised = m_data.RaisedTimeStep(v);
    // The text is rewritten only when RaisedTimeStep changed the value, so an acceptable entry
    // keeps the user's own spelling.
    if (raised != v) m_timeStep->setText(QString::number(raised, 'g', 10));
}

bool CFlowchartDialog::Exchange()
{
    // Run once more so that a value confirmed with OK, without leaving the field, is raised and
    // shown too.
    TimeStepLeft();
    double step = 0.0;
    long long variables = 0, analog = 0;
    if (!ReadDouble(m_timeStep, 0.0, CFlowchartOptionsData::kMaxTimeStep, &step)) return false;
    if (!ReadInt(m_variableRange, 0, CFlowchartOptionsData::kMaxRange, &variables)) return false;
    if (!ReadInt(m_analogRange, 0, CFlowchartOptionsData::kMaxRange, &analog)) return false;
    // m_data is written only after all three reads succeed, so one rejected field leaves every
    // stored value unchanged.
    m_data.timeStep = m_data.RaisedTimeStep(step);
    m_data.variableRange = static_cast<int>(variables);
    m_data.analogRange = static_cast<int>(analog);
    return true;
}

// ---------------------------------------------------------------- Advanced Microcontroller Options

CAdvancedChipDialog::CAdvancedChipDialog(CAdvancedChipForm& form, QWidget* parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("dlg579"));
    setWindowTitle(Text(IDS_CHIP_OPTIONS));
    auto* box = new QVBoxLayout(this);
    // The class group names the part's class and what it offers; the pin
    // fields follow it.
    auto* group = new QGroupBox(Text(IDS_CHIP_CLASS_GROUP));
    group->setObjectName(QStringLiteral("grpChipClass"));
    auto* classBox = new QVBoxLayout(group);
    m_class = new QLabel;
    m_class->setObjectName(QStringLiteral("lblChipClass"));
    m_class->setWordWrap(true);
    classBox->addWidget(m_class);
    box->addWidget(group);
    auto* grid = new QFormLayout;
    box->addLayout(grid);

    m_pins = new QComboBox;
    m_pins->setObjectName(Name(606));
    // Combo indices follow the order of the form's pin identifiers, and the index from activated
    // is what Select receives.
    for (const CString& id : form.PinIdentifiers()) m_pins->addItem(Q(id));
    m_label = new QLineEdit;
    m_label->setObjectName(Name(608));
    grid->addRow(Text(IDS_CHIP_LABEL), m_pins);
    grid->addRow(QString(), m_label);
    auto edit = [&](int id, unsigned label) {
        auto* e = new QLineEdit;
        e->setObjectName(Name(id));
        grid->addRow(Text(label), e);
        return e;
    };
    m_digital = edit(610, IDS_VISIBLE_INPUTS);
    m_analogue = edit(605, IDS_VISIBLE_ANALOG);
    m_outputs = edit(611, IDS_VISIBLE_OUTPUTS);
    m_reset = new QCheckBox;
    m_reset->setObjectName(Name(604));
    grid->addRow(Text(IDS_RESET_PIN), m_reset);
    m_usart = new QCheckBox;
    m_usart->setObjectName(Name(609));
    grid->addRow(Text(IDS_USART_PINS), m_usart);
    AddDialogButtons(this, box);
    // Controls are filled before any signal is connected, so this first fill cannot call back into
    // the form.
    Show();

    // Every edit is read and shown again at once.
    connect(m_pins, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        const int warning = m_form.Select(index);
        // A nonzero warning from Select is shown; Show then reloads every control from the form.
        if (warning) WbMessageBox(static_cast<unsigned>(warning), MB_ICONEXCLAMATION);
        Show();
    });
    connect(m_label, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.labelText = C(t); });
    connect(m_digital, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_form.SetDigitalText(C(t));
        Show();
    });
    connect(m_analogue, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_form.SetAnalogueText(C(t));
        Show();
    });
    connect(m_outputs, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_form.SetOutputText(C(t));
        Show();
    });
    connect(m_reset, &QCheckBox::toggled, this, [this](bool on) { m_form.SetReset(on); });
    connect(m_usart, &QCheckBox::toggled, this, [this](bool on) {
        m_form.SetUsart(on);
        Show();
    });
}

void CAdvancedChipDialog::Show()
{
    auto set = [](QLineEdit* e, const CString& text) {
        // Text is replaced only when it differs, so the edit being typed in keeps its cursor when
        // Show runs from its own textEdited signal.
        if (e->text() != Q(text)) e->setText(Q(text));
    };
    m_pins->setCurrentIndex(m_form.Selected());
    set(m_label, m_form.labelText);
    set(m_digital, m_form.DigitalText());
    set(m_analogue, m_form.AnalogueText());
    set(m_outputs, m_form.OutputText());
    m_digital->setEnabled(m_form.DigitalEnabled());
    m_analogue->setEnabled(m_form.AnalogueEnabled());
    m_usart->setEnabled(m_form.UsartEnabled());
    // Blocking the check boxes keeps setChecked from firing toggled back into SetReset and
    // SetUsart while the form is mirrored.
    const QSignalBlocker b1(m_reset), b2(m_usart);
    m_reset->setChecked(m_form.Reset());
    // USART shows unchecked whenever the form disables it, even if the form's flag is set.
    m_usart->setChecked(m_form.Usart() && m_form.UsartEnabled());
    m_class->setText(ClassDescription(m_form.ClassName()));
}

void CAdvancedChipDialog::accept()
{
    // The form's warning is shown but does not keep the dialog open.
    const int warning = m_form.Accept();
    if (warning) WbMessageBox(static_cast<unsigned>(warning), MB_ICONEXCLAMATION);
    QDialog::accept();
}

CQtChipDialogHost::CQtChipDialogHost(QWidget* parent) : m_parent(parent), m_previous(Install(this)) {}

CQtChipDialogHost::~CQtChipDialogHost() { Install(m_previous); }

bool CQtChipDialogHost::Edit(CAdvancedChipForm& form)
{
    CAdvancedChipDialog dialog(form, m_parent);
    // The form changes as the user edits, so it keeps those edits even when this returns false
    // after Cancel.
    return dialog.exec() == QDialog::Accepted;
}

void InstallChipDialogs(QWidget* mainWindow)
{
    // Owned by the window, so the dialog goes with it.
    struct Owner : QObject {
        using QObject::QObject;
        std::unique_ptr<CQtChipDialogHost> host;
    };
    // Qt deletes the Owner with the window, its unique_ptr destroys the host, and the destructor
    // hands back the previous host.
    auto* owner = new Owner(mainWindow);
    owner->host = std::make_unique<CQtChipDialogHost>(mainWindow);
}
