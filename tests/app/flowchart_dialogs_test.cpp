// The flowchart dialogs in the real main window: Options/Flowchart raises
// a too short time step to the design's step as the field is left and
// stores the three values; a microcontroller part's advanced button opens
// "Advanced Microcontroller Options", refuses a label another pin has and
// rebuilds the part with the new counts.
#include "app/flowchart/flowchart_dialogs.h"
#include "app/frame/main_frame.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "flowchart/chip.h"
#include "model/circuit/circuit.h"
#include "model/designfile/view_settings.h"
#include "platform/messagebox.h"
#include "platform/text1252.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

using namespace shelltest;

namespace {

// Same start-up as the send dialog tests. In addition, every message box is captured by a
// recording box for the fixture's whole life, so no box blocks and each can be counted.
class FlowchartDialogs : public ::testing::Test {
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
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        m_app->ExitInstance();
        m_app.reset();
    }
    CCircuit* Design() { return m_app->GetActiveDocument()->GetDesign(); }

    static QLineEdit* Field(QDialog* d, const char* name)
    {
        auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // The field's text is selected first, so the typed text replaces it. A missing field has
    // already been reported by Field, so nothing is typed.
    static void Type(QDialog* d, const char* name, const QString& text)
    {
        QLineEdit* e = Field(d, name);
        if (!e) return;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    static void Press(QDialog* d, const char* name)
    {
        auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    template <class D>
    void WhenShown(std::function<void(D*)> act, bool* seen)
    {
        WhenModal<D>([act, seen](D* d) {
            *seen = true;
            act(d);
            if (d->isVisible()) d->reject();
        });
    }

    // m_messages is declared before m_scope, so it is built first and destroyed last, outliving
    // the scope that routes boxes to it.
    CRecordingMessageBox m_messages;
    CMessageBoxScope m_scope{&m_messages};
    std::unique_ptr<CTeskApp> m_app;
};

// This test needs no window: the data is read from a bare design. With a sample rate of 11025, a
// step of 0.00001 is raised to 1/11025 (about 0.0000907), while 0.5 is already longer and stays. A
// variable range of 10001 or a time step of 10.5 makes the data invalid; the defaults of 0.2, 255
// and 255 are valid.
TEST(FlowchartOptionsData, TheTimeStepIsRaisedToTheDesignsStep)
{
    CCircuit d;
    d.m_nSoundSampleRate = 11025;
    const CFlowchartOptionsData data = CFlowchartOptionsData::FromDesign(d);
    EXPECT_DOUBLE_EQ(data.timeStep, 0.2);
    EXPECT_EQ(data.variableRange, 255);
    EXPECT_EQ(data.analogRange, 255);
    EXPECT_DOUBLE_EQ(data.RaisedTimeStep(0.00001), 1.0 / 11025);
    EXPECT_DOUBLE_EQ(data.RaisedTimeStep(0.5), 0.5);
    CFlowchartOptionsData bad = data;
    bad.variableRange = 10001;
    EXPECT_FALSE(bad.IsValid());
    bad = data;
    bad.timeStep = 10.5;
    EXPECT_FALSE(bad.IsValid());
    EXPECT_TRUE(data.IsValid());
}

// With WB_SHOTS_DIR set, the dialog as it shows, to be looked at.
void SaveShot(QWidget* d, const char* name)
{
    // A picture is written only when the variable is set; the file name is joined to that
    // directory.
    if (const char* shots = std::getenv("WB_SHOTS_DIR"))
        d->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name)));
}

TEST_F(FlowchartDialogs, OptionsRaiseTheTimeStepAndStoreTheValues)
{
    // Setting the sample rate fixes the design's step that the time step is raised to: 1/11025.
    Design()->m_nSoundSampleRate = 11025;
    bool seen = false;
    WhenShown<CFlowchartDialog>(
        [&](CFlowchartDialog* d) {
            // The three fields stand in the "Flowchart Properties" group.
            auto* group = d->findChild<QGroupBox*>("grpFlowchartProperties");
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title(), "Flowchart Properties");
            for (const char* field : {"ctl600", "ctl601", "ctl602"})
                EXPECT_TRUE(group->isAncestorOf(Field(d, field))) << field;
            SaveShot(d, "flowchart_options.png");
            Type(d, "ctl601", "0.00001");
            // Leaving the field raises it at once.
            QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
            // A FocusOut event is sent straight to the field, in place of moving focus elsewhere.
            QApplication::sendEvent(Field(d, "ctl601"), &left);
            double shown = 0.0;
            // The shown text is converted to Windows-1252 and read with the dialog's own number
            // parser.
            ASSERT_TRUE(ParseDialogNumber(ToWindows1252(Field(d, "ctl601")->text()), &shown));
            EXPECT_NEAR(shown, 1.0 / 11025, 1e-12);
            // With 20000 in the variable range field, OK is refused: the dialog stays open and
            // exactly one message is shown.
            Type(d, "ctl600", "20000");
            Press(d, "ctl1");
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(m_messages.shown.size(), 1u);
            Type(d, "ctl600", "1000");
            Type(d, "ctl602", "1023");
            Press(d, "ctl1");
            EXPECT_FALSE(d->isVisible());
        },
        &seen);
    // The routed command opens the dialog modally, and the handler runs inside it.
    m_app->RouteCommand(34258);
    EXPECT_TRUE(seen);
    EXPECT_NEAR(Design()->m_dFlowTimeStep, 1.0 / 11025, 1e-12);
    EXPECT_EQ(Design()->m_nVariableRange, 1000);
    EXPECT_EQ(Design()->GetAnalogRange(), 1023);
    // Storing the values marks the document as modified.
    EXPECT_TRUE(m_app->GetActiveDocument()->IsModified());
}

TEST_F(FlowchartDialogs, ChipOptionsRefuseATakenLabelAndRebuildThePart)
{
    // The chip is assembled by hand. Its class name and code are set before Initialise, and it
    // starts with four digital pins.
    auto* chip = new CChip;
    chip->m_rect = CRect(200, 200, 200, 200);
    chip->m_pCircuit = Design();
    chip->m_strClassName = "Generic";
    chip->m_nClassCode = CHIP_GENERIC;
    chip->Initialise();
    Design()->AddChild(chip);
    chip->Drop(Design());
    ASSERT_EQ(chip->DigitalCount(), 4);
    bool seen = false;
    WhenShown<CAdvancedChipDialog>(
        [&](CAdvancedChipDialog* d) {
            // The class group: its title, then what the part's class offers.
            auto* group = d->findChild<QGroupBox*>("grpChipClass");
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->title(), "Microcontroller class");
            auto* text = d->findChild<QLabel*>("lblChipClass");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(), "Generic: 32 pins: 8 digital inputs, 8 analogue inputs and 16 outputs.");
            SaveShot(d, "chip_options.png");
            auto* pins = d->findChild<QComboBox*>("ctl606");
            ASSERT_NE(pins, nullptr);
            EXPECT_EQ(pins->itemText(0), "in0");
            EXPECT_EQ(pins->itemText(4), "out0");
            // The USART box belongs to the 28-pin classes.
            EXPECT_FALSE(d->findChild<QCheckBox*>("ctl609")->isEnabled());
            EXPECT_TRUE(Field(d, "ctl605")->isEnabled());
            // out0 gets in1's label: refused with the warning.
            pins->setCurrentIndex(4);
            emit pins->activated(4);
            EXPECT_EQ(Field(d, "ctl608")->text(), "Output0");
            Type(d, "ctl608", "Input1");
            // Moving to another pin checks the label typed for the pin being left. Input1 already
            // belongs to another pin, so the one warning appears, and on returning to out0 its
            // field shows Output0 again.
            emit pins->activated(0);
            ASSERT_EQ(m_messages.shown.size(), 1u);
            EXPECT_EQ(m_messages.shown[0].text, "Warning: This name is already being used.");
            emit pins->activated(4);
            EXPECT_EQ(Field(d, "ctl608")->text(), "Output0");
            Type(d, "ctl608", "Motor");
            Type(d, "ctl610", "6x");
            // The x is dropped, so only the digit reaches the field.
            EXPECT_EQ(Field(d, "ctl610")->text(), "6");
            Press(d, "ctl604");
            Press(d, "ctl1");
            EXPECT_FALSE(d->isVisible());
        },
        &seen);
    // The dialog opens from the part's own property command.
    const int result = chip->OnPropertyCommand(36074, CString());
    EXPECT_TRUE(seen);
    EXPECT_EQ(result, 25);
    // The new counts take effect only through ApplySettingsText. After it runs, the part has six
    // digital pins, output 0 is named Motor and input 1 keeps Input1.
    chip->ApplySettingsText();
    EXPECT_EQ(chip->DigitalCount(), 6);
    EXPECT_EQ(chip->m_nResetPin, 1);
    EXPECT_EQ(chip->GetOutputName(0), "Motor");
    EXPECT_EQ(chip->GetDigitalInputName(1), "Input1");
}

} // namespace
