// "Advanced Send Options" in the real main window: a send element's options
// button opens it with the element's whole flag in "Animate Full Sequence";
// OK stores the box, Cancel leaves the flag.
#include "app/flowchart/flow_send_dialog.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "flowchart/flow_serial.h"
#include "model/circuit/circuit.h"
#include "model/parts/catalogue.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>

using namespace shelltest;

namespace {

// Each test gets a whole application started through InitInstance, with one send element placed on
// the active document's design. Its dialog is then reached only through the element's own property
// command.
class FlowSendDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shell application is set up before CTeskApp is built and initialised.
        EnsureShellApp();
        m_app = std::make_unique<CTeskApp>();
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_NE(Design(), nullptr);
        m_send = new CFlowSend;
        // The rectangle is empty: it gives only the corner where the element goes. The element is
        // attached to the design before Initialise, then added as a child and dropped.
        m_send->m_rect = CRect(200, 200, 200, 200);
        m_send->AttachToCircuit(Design());
        m_send->Initialise();
        Design()->AddChild(m_send);
        m_send->Drop(Design());
    }
    void TearDown() override
    {
        // Every document is marked unmodified before closing, so the close finds no unsaved
        // changes.
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        m_app->ExitInstance();
        // The app object is destroyed only after ExitInstance has run.
        m_app.reset();
    }
    CCircuit* Design() { return m_app->GetActiveDocument()->GetDesign(); }

    static void Click(QDialog* d, const char* name)
    {
        // Buttons are found by object name. The click at x 6, half way down, lands on a check
        // box's indicator and inside a push button alike.
        auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Opens the dialog from the element's button; in it, act runs.
    int Open(const std::function<void(CFlowSendDialog*)>& act)
    {
        // The handler is registered before the command runs because OnPropertyCommand does not
        // return while the dialog is modal. If an assertion inside act returns early and leaves
        // the dialog open, the handler rejects it so the command can return.
        bool seen = false;
        WhenModal<CFlowSendDialog>([&seen, act](CFlowSendDialog* d) {
            seen = true;
            act(d);
            if (d->isVisible()) d->reject();
        });
        // The seen flag proves the dialog really opened, so a command that returns without showing
        // it fails here.
        const int result = m_send->OnPropertyCommand(36074, CString());
        EXPECT_TRUE(seen);
        return result;
    }

    std::unique_ptr<CTeskApp> m_app;
    CFlowSend* m_send = nullptr;
};

TEST_F(FlowSendDialog, OkStoresTheAnimateBox)
{
    // A newly placed send element starts with its whole flag clear.
    ASSERT_EQ(m_send->m_bWhole, 0);
    const int result = Open([](CFlowSendDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Advanced Send Options");
        auto* group = d->findChild<QGroupBox*>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), "Microcontroller Operation");
        auto* box = d->findChild<QCheckBox*>("ctl618");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Animate Full Sequence");
        EXPECT_FALSE(box->isChecked());
        Click(d, "ctl618");
        EXPECT_TRUE(box->isChecked());
        Click(d, "ctl1");
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(result, 65);
    // OK with the box ticked stores 1 in the element's flag.
    EXPECT_EQ(m_send->m_bWhole, 1);
    EXPECT_EQ(m_send->TransferSteps(true), 60); // x and the port and the end

    // Opened again, the box shows the flag; clearing it and OK clears it.
    Open([](CFlowSendDialog* d) {
        auto* box = d->findChild<QCheckBox*>("ctl618");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        Click(d, "ctl618");
        Click(d, "ctl1");
    });
    // Unticking the box and pressing OK writes 0 back, so the dialog stores the box both ways.
    EXPECT_EQ(m_send->m_bWhole, 0);
}

// This test does not use the fixture's element. Both catalogue rows must be ready, and creating by
// id with null arguments gives an object of each serial class, held by unique_ptr because neither
// object joins a design.
TEST_F(FlowSendDialog, TheCatalogueMakesBothSerialElements)
{
    const PartCatalogue& c = PartCatalogue::Get();
    for (int id : {33897, 33898}) {
        const int row = c.FindCommand(id);
        ASSERT_GE(row, 0) << id;
        EXPECT_EQ(c.GetRowStatus(row), PartCatalogue::rowReady) << id;
    }
    std::unique_ptr<CObject> send(c.CreateById(33897, nullptr, nullptr));
    std::unique_ptr<CObject> receive(c.CreateById(33898, nullptr, nullptr));
    EXPECT_NE(dynamic_cast<CFlowSend*>(send.get()), nullptr);
    EXPECT_NE(dynamic_cast<CFlowReceive*>(receive.get()), nullptr);
}

TEST_F(FlowSendDialog, CancelLeavesTheFlag)
{
    Open([](CFlowSendDialog* d) {
        Click(d, "ctl618");
        // The box is ticked before ctl2 closes the dialog, yet the flag stays 0.
        Click(d, "ctl2");
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(m_send->m_bWhole, 0);
}

} // namespace
