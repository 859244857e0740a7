// The settings dialogs opened from their commands in the real main window:
// an invalid entry keeps the dialog open with a message, a valid one is
// stored on OK, Cancel leaves the design as it was.
#include "app/frame/main_frame.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/dialogs/view_dialogs.h"
#include "model/circuit/circuit.h"
#include "model/text/text.h"
#include "measure/sound_device.h"
#include "measure/sound_system.h"
#include "platform/messagebox.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace shelltest;

namespace {

// Drives the settings dialogs of a fully started application: each test routes a menu command, a
// modal hook acts on the dialog by its controls' object names, and the test then reads the stored
// values off the active design. The fixture builds a fresh application with an open document for
// every test and tears it down afterwards. Message boxes go to a recorder instead of the screen,
// so a test can count and read them. The helpers must be used from inside the hook given to Run,
// which is the only place the dialog exists.
class ViewDialogs : public ::testing::Test {
protected:
    // The shell application must exist before CTeskApp is made, and InitInstance must leave an
    // active document, since every test reads its design through Design().
    void SetUp() override
    {
        EnsureShellApp();
        m_app = std::make_unique<CTeskApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_NE(Design(), nullptr);
    }
    void TearDown() override
    {
        // Several tests leave the document marked modified (the logic test checks it), so the flag
        // is cleared on each document before they are closed.
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        m_app->ExitInstance();
        m_app.reset();
    }
    // Looked up through the active document on each call, so it follows whichever document is
    // active after a command.
    CCircuit* Design() { return m_app->GetActiveDocument()->GetDesign(); }

    // Types into a field of the open dialog.
    static void Type(QDialog* d, const char* name, const QString& text)
    {
        // Controls are found by object name; a failed ASSERT returns from this helper only, and
        // the calling hook goes on.
        auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        // Selecting all first makes the typed text replace the field's contents instead of being
        // appended to them.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    static void Press(QDialog* d, const char* name)
    {
        // QAbstractButton covers push, check and radio buttons alike, so one helper serves OK,
        // Cancel and the option boxes.
        auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        // A check or radio box takes clicks on its box and text only.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Runs a command whose dialog `act` handles; act returns after closing it.
    template <class D>
    void Run(int command, std::function<void(D*)> act)
    {
        bool seen = false;
        // The hook is registered before the command runs, because routing the command blocks
        // inside the dialog's modal loop until it closes.
        WhenModal<D>([&](D* d) {
            seen = true;
            act(d);
            // If act left the dialog open (for example after a failed check), rejecting it lets
            // RouteCommand return instead of hanging the test.
            if (d->isVisible()) d->reject();
        });
        m_app->RouteCommand(command);
        // Fails when the command did not open a dialog of type D.
        EXPECT_TRUE(seen) << command;
    }

    // Members are built in declaration order, so the recorder exists before the scope that points
    // at it and outlives it on destruction.
    CRecordingMessageBox m_messages;
    CMessageBoxScope m_scope{&m_messages};
    std::unique_ptr<CTeskApp> m_app;
};

} // namespace

TEST_F(ViewDialogs, LogicRefusesAnOutOfRangeSupplyThenStores)
{
    Run<CLogicDialog>(35017, [&](CLogicDialog* d) {
        // 74HC: its field is the one enabled.
        Press(d, "ctl145");
        // Choosing 74HC enables field ctl150 and greys ctl149; 7 lies outside 2 to 6, so OK shows
        // one message and the dialog stays, while 3.3 is accepted.
        EXPECT_TRUE(d->findChild<QLineEdit*>("ctl150")->isEnabled());
        EXPECT_FALSE(d->findChild<QLineEdit*>("ctl149")->isEnabled());
        Type(d, "ctl150", "7");
        Press(d, "ctl1");
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_NE(m_messages.shown[0].text.find("between 2 and 6"), CString::npos);
        Type(d, "ctl150", "3.3");
        Press(d, "ctl1");
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(Design()->m_nLogicFamily, 1);
    EXPECT_DOUBLE_EQ(Design()->m_dLogicSupply, 3.3);
    EXPECT_TRUE(m_app->GetActiveDocument()->IsModified());
    // Cancel leaves it.
    Run<CLogicDialog>(35017, [&](CLogicDialog* d) {
        // ctl2 is Cancel: the family choice and supply typed here are dropped, so the family stays
        // 1.
        Press(d, "ctl146");
        Type(d, "ctl149", "12");
        Press(d, "ctl2");
    });
    EXPECT_EQ(Design()->m_nLogicFamily, 1);
}

TEST_F(ViewDialogs, TitleIsStoredAndLimitedTo80Characters)
{
    Run<CTitleDialog>(35001, [&](CTitleDialog* d) {
        auto* e = d->findChild<QLineEdit*>("ctl152");
        ASSERT_NE(e, nullptr);
        // Ninety typed characters stop at 80, the field's limit; the text is then replaced
        // wholesale before OK.
        QTest::keyClicks(e, QString(90, QLatin1Char('a')));
        EXPECT_EQ(e->text().size(), 80);
        e->setText(QStringLiteral("Bridge rectifier"));
        Press(d, "ctl1");
    });
    EXPECT_EQ(Design()->m_strName, CString("Bridge rectifier"));
    EXPECT_TRUE(m_app->GetMainFrame()->windowTitle().contains(QStringLiteral("Bridge rectifier")));
    Run<CTitleDialog>(35001, [&](CTitleDialog* d) {
        Type(d, "ctl152", "Other");
        Press(d, "ctl2");
    });
    EXPECT_EQ(Design()->m_strName, CString("Bridge rectifier"));
}

TEST_F(ViewDialogs, MeterControlsSamplesRangeAndRmsBox)
{
    // With this bit set the dialog opens with RMS unchecked and the sample count greyed; checking
    // RMS and pressing OK clears the bit.
    Design()->SetOptionBits(0x1000000, true);
    Design()->m_nMeterSamples = 20;
    Run<CMeterDialog>(36041, [&](CMeterDialog* d) {
        auto* rms = d->findChild<QCheckBox*>("ctl166");
        auto* samples = d->findChild<QLineEdit*>("ctl167");
        // Instantaneous: RMS unchecked, the sample count greyed.
        EXPECT_FALSE(rms->isChecked());
        EXPECT_FALSE(samples->isEnabled());
        QTest::mouseClick(rms, Qt::LeftButton, {}, QPoint(6, rms->height() / 2));
        EXPECT_TRUE(samples->isEnabled());
        // 9000 samples are refused with one message; 100 is then stored in m_nMeterSamples.
        Type(d, "ctl167", "9000");
        Press(d, "ctl1");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(m_messages.shown.size(), 1u);
        Type(d, "ctl167", "100");
        Press(d, "ctl1");
    });
    EXPECT_FALSE(Design()->m_dwOptions & 0x1000000);
    EXPECT_EQ(Design()->m_nMeterSamples, 100);
}

TEST_F(ViewDialogs, PageSizeAcceptsZeroAndRefusesTooWide)
{
    Run<CPageSizeDialog>(34264, [&](CPageSizeDialog* d) {
        // 1000000 is refused, matching the page-size limit; 0 and 2000 are stored as the offset's
        // cx and cy.
        Type(d, "ctl231", "1000000");
        Press(d, "ctl1");
        EXPECT_TRUE(d->isVisible());
        Type(d, "ctl231", "0");
        Type(d, "ctl232", "2000");
        Press(d, "ctl1");
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(Design()->m_szOffset.cx, 0);
    EXPECT_EQ(Design()->m_szOffset.cy, 2000);
}

TEST_F(ViewDialogs, SoundSamplingAndUnitsCancelKeepTheDesign)
{
    // The limit is remembered so the refused 0.0001 s and the cancelled 3 s can both be shown to
    // leave it unchanged.
    const int limit = Design()->m_nSampleLimit;
    Run<CSoundLengthDialog>(36541, [&](CSoundLengthDialog* d) {
        Type(d, "ctl167", "0.0001");
        Press(d, "ctl1");
        EXPECT_TRUE(d->isVisible());
        Type(d, "ctl167", "3");
        Press(d, "ctl2");
    });
    EXPECT_EQ(Design()->m_nSampleLimit, limit);
    Run<CSoundLengthDialog>(36541, [&](CSoundLengthDialog* d) {
        Type(d, "ctl167", "1");
        Type(d, "ctl170", "100");
        Press(d, "ctl1");
    });
    // A length of 1 s makes the sample limit equal to one second of samples, that is the sound
    // sample rate itself.
    EXPECT_EQ(Design()->m_nSampleLimit, Design()->m_nSoundSampleRate);
    Run<CMeasurementUnitsDialog>(36008, [&](CMeasurementUnitsDialog* d) {
        Press(d, "ctl216");
        EXPECT_TRUE(d->findChild<QRadioButton*>("ctl216")->isChecked());
        Press(d, "ctl1");
    });
    // Radio ctl216 with OK stores angle unit 1; ctl215 followed by Cancel keeps it.
    EXPECT_EQ(Design()->m_wAngleUnit, 1);
    Run<CMeasurementUnitsDialog>(36008, [&](CMeasurementUnitsDialog* d) {
        Press(d, "ctl215");
        Press(d, "ctl2");
    });
    EXPECT_EQ(Design()->m_wAngleUnit, 1);
}

TEST_F(ViewDialogs, FontRescaleFactorFromItsKey)
{
    // The factor is global and outlives the fixture, so it is set before the test and restored
    // after it for the tests that follow.
    RescaleFontFactor() = 1.28;
    Run<CFontRescaleDialog>(38002, [&](CFontRescaleDialog* d) {
        Type(d, "ctl283", "0");
        Press(d, "ctl1");
        EXPECT_TRUE(d->isVisible());
        Type(d, "ctl283", "1.5");
        Press(d, "ctl1");
    });
    EXPECT_DOUBLE_EQ(RescaleFontFactor(), 1.5);
    Run<CFontRescaleDialog>(38002, [&](CFontRescaleDialog* d) {
        Type(d, "ctl283", "2");
        Press(d, "ctl2");
    });
    EXPECT_DOUBLE_EQ(RescaleFontFactor(), 1.5);
    RescaleFontFactor() = 1.28;
}

// The Sample Rate dialog shows only the rates the sound output plays: the
// device is asked through the real sound system.
TEST_F(ViewDialogs, SampleRateShowsOnlyTheRatesTheDeviceFormats)
{
    CSoundDevice& device = m_app->Sound().Device();
    // Null when a real sound output is present; then the formats cannot be set and the
    // expectations are read from the device instead.
    auto* silent = dynamic_cast<CSilentSoundDevice*>(&device);
    struct Case {
        uint32_t formats; // what the silent device reports
        bool shown[3];
    };
    const Case cases[] = {
        {0xFFFFFFFFu, {true, true, true}},
        {kWaveFormat2M16, {false, true, false}},
        {kWaveFormat1M16 | kWaveFormat4M16, {true, false, true}},
    };
    for (const Case& c : cases) {
        // Copied because the real-device branch overwrites it with what the device reports.
        bool expected[3] = {c.shown[0], c.shown[1], c.shown[2]};
        if (silent) {
            silent->SetFormats(c.formats);
        } else {
            // A machine with a sound output: what Qt Multimedia says it plays.
            uint32_t formats = 0;
            const bool any = device.GetFormats(&formats);
            const uint32_t bits[3] = {kWaveFormat1M16, kWaveFormat2M16, kWaveFormat4M16};
            // Each radio button maps to one format bit in the same order as the names ctl228,
            // ctl229 and ctl230.
            for (int i = 0; i < 3; ++i) expected[i] = any && (formats & bits[i]);
        }
        Run<CSampleRateDialog>(36012, [&](CSampleRateDialog* d) {
            const char* names[3] = {"ctl228", "ctl229", "ctl230"};
            for (int i = 0; i < 3; ++i) {
                auto* b = d->findChild<QRadioButton*>(QString::fromLatin1(names[i]));
                ASSERT_NE(b, nullptr) << names[i];
                EXPECT_EQ(b->isVisible(), expected[i]) << names[i] << " formats " << c.formats;
            }
            // The dialog as a machine that plays only 22050 Hz shows it.
            if (c.formats == kWaveFormat2M16)
                d->grab().save(QStringLiteral(WB_BUILD_DIR "/sample_rate_dialog_22050_only.png"));
            // The grabs are written to the build directory as pictures of the dialog; they are not
            // compared with anything.
            if (c.formats == 0xFFFFFFFFu) d->grab().save(QStringLiteral(WB_BUILD_DIR "/sample_rate_dialog.png"));
            Press(d, "ctl2");
        });
        // A real device's formats cannot be changed, so only one pass is meaningful.
        if (!silent) break;
    }
}
