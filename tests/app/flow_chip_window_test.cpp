// A teacher's microcontroller program, made in the real main window
// (offscreen) by the mouse: a chip, a start, a decision on Input0 and two
// outputs with their stops from the part toolbars, wired by dragging from
// connector to connector; the pins chosen from the element toolbars, whose
// lists hold the chip's names; File/Export Flowchart writes the BASIC
// program; hovering over a monitor shows its bubble.  With WB_SHOTS_DIR set
// the element toolbars are also pictured with their lists open
// (flow_lists_<element>.png), to be looked at.
#include "app/canvas/bubble_widget.h"
#include "app/flowchart/programming_dialogs.h"
#include "flowchart/chip.h"
#include "flowchart/flow_decision.h"
#include "flowchart/flow_monitor.h"
#include "flowchart/flow_motor.h"
#include "flowchart/flow_output.h"
#include "flowchart/flow_start.h"
#include "flowchart/flow_stop.h"
#include "flowchart/flow_xanal.h"
#include "model/components/terminal.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

using namespace shelltest;

namespace {

constexpr int kFlowchartBar = 476;
constexpr int kChipBar = 467;
constexpr int kViewerBar = 593;
constexpr int kAddStart = 33851;
constexpr int kAddStop = 33852;
constexpr int kAddChip = 33865;
constexpr int kAddDecision = 33856;
constexpr int kAddOutput = 33859;
constexpr int kAddMotor = 33502;
constexpr int kAddAnalogRead = 33888;
constexpr int kAddMonitor = 33892;
constexpr int kExportFlowchart = 34260;

QStringList Lines(const CString& text) { return QString::fromLatin1(text.c_str()).split(QLatin1Char('\n')); }

class FlowChipWindow : public CanvasWindowTest {
protected:
    // A click on the part: its properties come up on the toolbar.
    void ClickOn(CPart* part)
    {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(part->GetRect().CenterPoint()));
        QCoreApplication::processEvents();
        ASSERT_EQ(Bar()->Part(), part);
    }
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(Bar()->Control(id)); }
    QStringList Items(int id)
    {
        QStringList out;
        if (QComboBox* combo = Combo(id))
            for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
        return out;
    }
    // Picks an entry of a drop list as the user does.
    void Choose(int id, const QString& text)
    {
        QComboBox* combo = Combo(id);
        ASSERT_NE(combo, nullptr) << id;
        const int k = combo->findText(text);
        ASSERT_GE(k, 0) << text.toStdString();
        combo->setCurrentIndex(k);
        emit combo->activated(k);
        QCoreApplication::processEvents();
    }
    // With WB_SHOTS_DIR set: the main window with the drop list's list
    // open over it, into one picture.
    void PictureOpenList(int id, const char* name)
    {
        const char* shots = std::getenv("WB_SHOTS_DIR");
        QComboBox* combo = Combo(id);
        if (!shots || !combo) return;
        combo->showPopup();
        QCoreApplication::processEvents();
        QWidget* frame = m_app->GetMainFrame();
        QImage image = frame->grab().toImage();
        QWidget* popup = combo->view()->window();
        QPainter painter(&image);
        painter.drawPixmap(frame->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
        painter.end();
        combo->hidePopup();
        image.save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("flow_lists_%1.png").arg(name)));
    }
};

} // namespace

TEST_F(FlowChipWindow, ATeacherProgramsADecisionOnTheChipAndExportsIt)
{
    m_app->GetMainFrame()->show();
    auto* chip = dynamic_cast<CChip*>(AddFromToolbar(kChipBar, kAddChip, QPoint(1000, 200)));
    auto* start = dynamic_cast<CFlowStart*>(AddFromToolbar(kFlowchartBar, kAddStart, QPoint(300, 80)));
    auto* decision = dynamic_cast<CFlowDecision*>(AddFromToolbar(kChipBar, kAddDecision, QPoint(300, 200)));
    auto* on = dynamic_cast<CFlowOutput*>(AddFromToolbar(kChipBar, kAddOutput, QPoint(300, 360)));
    auto* off = dynamic_cast<CFlowOutput*>(AddFromToolbar(kChipBar, kAddOutput, QPoint(620, 360)));
    auto* stopOn = dynamic_cast<CFlowStop*>(AddFromToolbar(kFlowchartBar, kAddStop, QPoint(300, 500)));
    auto* stopOff = dynamic_cast<CFlowStop*>(AddFromToolbar(kFlowchartBar, kAddStop, QPoint(620, 500)));
    // The monitor stands clear of the chip's 28-pin length (down to 600): a
    // chip that grows onto another part is lifted to follow the pointer.
    auto* monitor = dynamic_cast<CMonitor*>(AddFromToolbar(kViewerBar, kAddMonitor, QPoint(720, 560)));
    ASSERT_TRUE(chip && start && decision && on && off && stopOn && stopOff && monitor);
    EXPECT_EQ(chip->m_strFlowchartName, start->m_strName);

    Drag(End(start, 0), End(decision, 0));
    Drag(End(decision, 1), End(on, 0));
    Drag(End(decision, 2), End(off, 0));
    Drag(End(on, 1), End(stopOn, 0));
    Drag(End(off, 1), End(stopOff, 0));

    // The chip becomes a 28 pin PIC on its own toolbar: analogue inputs
    // and eight outputs that no chip-less flowchart offers.
    ClickOn(chip);
    Choose(36059, "28 pin PIC");
    ASSERT_EQ(chip->AnalogueCount(), 4);

    ClickOn(decision);
    EXPECT_EQ(Items(36053), Lines(chip->GetInputNames()));
    EXPECT_TRUE(Items(36053).contains(QStringLiteral("a_Input3")));
    PictureOpenList(36053, "decision");
    Choose(36053, "Input0");
    Choose(36059, "On");

    ClickOn(on);
    EXPECT_EQ(Items(36059), Lines(chip->GetOutputNames()));
    EXPECT_TRUE(Items(36059).contains(QStringLiteral("Output7")));
    PictureOpenList(36059, "output");
    Choose(36059, "Output1");

    ClickOn(off);
    Choose(36053, "Switch off ");
    Choose(36059, "Output2");
    EXPECT_EQ(on->m_strCaption, "Switch on Output1");
    EXPECT_EQ(off->m_strCaption, "Switch off Output2");

    // File/Export/Export Flowchart: BASIC C1 (the first language) into a
    // file of the teacher's choice.
    const QString path = m_dir.filePath(QStringLiteral("traffic.bas"));
    // The save dialog starts in this test's folder, not the shared home.
    const QString folder = CTeskDoc::DefaultFolder();
    CTeskDoc::DefaultFolder() = m_dir.path();
    WhenModal<CFlowExportDialog>([](CFlowExportDialog* d) { QMetaObject::invokeMethod(d, "accept"); });
    ChooseFile(path);
    m_app->RouteCommand(kExportFlowchart);
    CTeskDoc::DefaultFolder() = folder;
    EXPECT_TRUE(m_messages.shown.empty()) << (m_messages.shown.empty() ? "" : m_messages.shown.back().text.c_str());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The No branch (exit 2) follows the test inline, the Yes branch has
    // label1; the pins are declared by their place among the outputs.
    EXPECT_EQ(file.readAll().toStdString(), "symbol Input0 = pin0\n"
                                            "symbol Output2 = 2\n"
                                            "symbol Output1 = 1\n"
                                            "\n"
                                            "main:    if Input0 = 1 then label1\n"
                                            "            low Output2\n"
                                            "            end\n"
                                            "label1:  high Output1\n"
                                            "            end\n");

    // The monitor's bubble names the flowchart it watches.
    QTest::mouseMove(Port(), Client(monitor->GetRect().CenterPoint()));
    QCoreApplication::processEvents();
    EXPECT_EQ(CBubbleWidget::Shared().GetText(), "Monitoring " + start->m_strName);
    CBubbleWidget::Shared().OnTimer(CBubble::kDelayTimer);
    ASSERT_NE(CBubbleWidget::SharedWidget(), nullptr);
    EXPECT_TRUE(CBubbleWidget::SharedWidget()->isVisible());
    EXPECT_EQ(CBubbleWidget::SharedWidget()->text(), QStringLiteral("Monitoring Flowchart 1"));
    SaveForShots("flow_chip.zrn");
}

TEST_F(FlowChipWindow, TheMotorAndAnalogueReadOfferTheChipsPins)
{
    m_app->GetMainFrame()->show();
    auto* chip = dynamic_cast<CChip*>(AddFromToolbar(kChipBar, kAddChip, QPoint(1000, 200)));
    auto* start = dynamic_cast<CFlowStart*>(AddFromToolbar(kFlowchartBar, kAddStart, QPoint(300, 80)));
    auto* motor = dynamic_cast<CFlowMotor*>(AddFromToolbar(kChipBar, kAddMotor, QPoint(300, 200)));
    auto* read = dynamic_cast<CFlowXanal*>(AddFromToolbar(kChipBar, kAddAnalogRead, QPoint(300, 340)));
    auto* stop = dynamic_cast<CFlowStop*>(AddFromToolbar(kFlowchartBar, kAddStop, QPoint(300, 480)));
    ASSERT_TRUE(chip && start && motor && read && stop);
    Drag(End(start, 0), End(motor, 0));
    Drag(End(motor, 1), End(read, 0));
    Drag(End(read, 1), End(stop, 0));
    ClickOn(chip);
    Choose(36059, "Generic");

    // Sixteen outputs: the lower pins Output14 .. Output0 make eight motors.
    ClickOn(motor);
    EXPECT_EQ(Items(36059), Lines(chip->GetMotorOutputNames()));
    EXPECT_EQ(Items(36059).size(), 15);
    EXPECT_EQ(Items(36053).size(), 8);
    PictureOpenList(36059, "motor");
    Choose(36053, "Motor C");
    EXPECT_EQ(motor->m_strName, "Output4");

    ClickOn(read);
    EXPECT_EQ(Items(36059), Lines(chip->GetAnalogInputNames()));
    EXPECT_EQ(Items(36059).size(), 8);
    PictureOpenList(36059, "analogue_read");
    Choose(36059, "a_Input5");
    EXPECT_EQ(read->m_strInput, "a_Input5");
}

// The motor element's add button on its property toolbar adds a
// set-output element, which follows the pointer until a click drops it.
TEST_F(FlowChipWindow, TheMotorElementsAddButtonAddsASetOutputElement)
{
    m_app->GetMainFrame()->show();
    auto* motor = dynamic_cast<CFlowMotor*>(AddFromToolbar(kChipBar, kAddMotor, QPoint(300, 200)));
    ASSERT_NE(motor, nullptr);
    ClickOn(motor);
    QToolButton* add = Bar()->findChild<QToolButton*>(QStringLiteral("prop%1").arg(kAddOutput));
    ASSERT_NE(add, nullptr) << "the add button carries the set-output command";
    ASSERT_TRUE(add->isVisible());
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
    const QPoint at(500, 300);
    QTest::mouseMove(Port(), at - QPoint(30, 20));
    QTest::mouseMove(Port(), at);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, at);
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr);
    int outputs = 0, motors = 0;
    for (CPart* p : Design()->CollectFlowObjects()) {
        outputs += dynamic_cast<CFlowOutput*>(p) != nullptr;
        motors += dynamic_cast<CFlowMotor*>(p) != nullptr;
    }
    EXPECT_EQ(outputs, 1);
    EXPECT_EQ(motors, 1);
}
