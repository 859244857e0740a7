// What the guide tells a teacher, tried in the real main window (offscreen)
// the way the guide says to do it: a text box and View/Zoom (x2), which
// parts record sound, Edit/Delete on a selection and with nothing selected,
// how far Edit/Undo goes back, and the RS flip-flop as a design starts.
#include "model/text/textlabel.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTextEdit>

namespace {

constexpr int kZoom = 35012;
constexpr int kRecordSound = 36011;
constexpr int kDelete = 35007;
constexpr int kUndo = 57643;
constexpr int kBuzzer = 32775;
constexpr int kLoudspeaker = 33505;
constexpr int kResistor = 32769;

class GuideStatements : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
    }
    QAction* Command(int id)
    {
        m_app->GetMainFrame()->UpdateCommands();
        return m_app->GetMainFrame()->Action(id);
    }
    bool Enabled(int id)
    {
        QAction* a = Command(id);
        return a && a->isEnabled();
    }
    void Trigger(int id)
    {
        QAction* a = Command(id);
        ASSERT_TRUE(a && a->isEnabled()) << id;
        a->trigger();
        QCoreApplication::processEvents();
    }
    bool Holds(CPart* part) const
    {
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (it.GetCurrent() == part) return true;
        return false;
    }
};

} // namespace

// "A text box cannot be edited while the view is zoomed: untick View/Zoom
// (x2), then click the box once to type in it."
TEST_F(GuideStatements, ATextBoxIsEditedOnlyWithTheZoomOff)
{
    auto* label = new CTextLabel(Design(), m_view->Controller().ToLogical(CPoint(300, 220)), nullptr);
    Design()->AddChild(label);
    label->AttachToCircuit(Design());
    m_view->UpdateView();
    const QPoint empty(900, 650);

    Trigger(kZoom);
    ASSERT_TRUE(Command(kZoom)->isChecked());
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(label->GetRect().CenterPoint()));
        EXPECT_FALSE(label->IsBeingEdited()) << "zoomed, click " << click;
    }
    QTest::mouseClick(Port(), Qt::LeftButton, {}, empty);

    Trigger(kZoom);
    ASSERT_FALSE(Command(kZoom)->isChecked());
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(label->GetRect().CenterPoint()));
    EXPECT_TRUE(label->IsBeingEdited()) << "one click with the zoom off";
    QTest::mouseClick(Port(), Qt::LeftButton, {}, empty);
}

// "Only a loudspeaker records sound, a buzzer does not."
TEST_F(GuideStatements, OnlyALoudspeakerRecordsSound)
{
    ASSERT_NE(Add(kBuzzer), nullptr);
    EXPECT_FALSE(Enabled(kRecordSound)) << "a buzzer alone";
    ASSERT_NE(Add(kLoudspeaker), nullptr);
    EXPECT_TRUE(Enabled(kRecordSound)) << "with a loudspeaker";
}

// "Edit/Delete with a part selected deletes it; with nothing selected it
// turns the pointer into a delete tool."  "Undo is one step deep."
TEST_F(GuideStatements, DeleteTakesTheSelectionAndUndoGoesBackOneStep)
{
    CComponent* first = Add(kResistor);
    CComponent* second = Add(kResistor);
    ASSERT_TRUE(first && second);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(900, 650));
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(second->GetRect().CenterPoint()));
    Trigger(kDelete);
    EXPECT_EQ(m_view->Controller().GetEditMode(), 0) << "no delete tool with a selection";
    int resistors = 0;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) resistors += it.GetCurrent()->IsKindOf("CResistor");
    EXPECT_EQ(resistors, 1) << "the selected resistor is deleted";

    Trigger(kDelete);
    EXPECT_EQ(m_view->Controller().GetEditMode(), 1) << "nothing selected: the delete tool";
    QTest::keyClick(m_view, Qt::Key_Escape);
    EXPECT_EQ(m_view->Controller().GetEditMode(), 0) << "Esc puts it away";

    // The delete undone, and no further.
    ASSERT_TRUE(Enabled(kUndo));
    Trigger(kUndo);
    resistors = 0;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) resistors += it.GetCurrent()->IsKindOf("CResistor");
    EXPECT_EQ(resistors, 2) << "undo brings the deleted resistor back";
    // A second undo does not take back the add before the delete.
    if (Enabled(kUndo)) Trigger(kUndo);
    resistors = 0;
    for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) resistors += it.GetCurrent()->IsKindOf("CResistor");
    EXPECT_EQ(resistors, 2) << "a second undo does not go further back";
}

// "A latch, such as the RS flip-flop, may come up set when the design
// starts: press its reset first."
TEST_F(GuideStatements, AnRsFlipFlopComesUpSet)
{
    CComponent* rs = Add(32876);
    ASSERT_NE(rs, nullptr);
    Design()->SetOptionBits(OPT_SIMULATE, false);
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    for (int k = 0; k < 30; ++k) Design()->RunSolverPass();
    // Nothing on set or reset, and yet Q is high: the latch stands set
    // until its reset is pressed.
    EXPECT_GT(rs->GetTerminal(2)->GetVoltage(), 4.5) << "Q";
    EXPECT_LT(rs->GetTerminal(3)->GetVoltage(), 0.5) << "not Q";
}

// "Press on the end of the motor's shaft and drag to the end of the wheel's
// shaft line (the black line through its centre)": the link joins them.
TEST_F(GuideStatements, AMotorsShaftJoinsAGearWheelAtTheEndOfItsShaftLine)
{
    CComponent* motor = Add(33907);
    CComponent* gears = Add(33921);
    ASSERT_TRUE(motor && gears);
    // The motor's shaft is its third pin; each wheel's shaft line is a pair
    // of pins standing one over the other through the wheel's centre.
    CTerminal* shaft = motor->GetTerminal(2);
    CTerminal* wheel = gears->GetTerminal(1);
    ASSERT_EQ(wheel->GetEndA().x, wheel->GetEndB().x) << "the shaft line stands upright";
    Drag(shaft->GetOuterEnd(), wheel->GetOuterEnd());
    EXPECT_TRUE(shaft->IsJoined());
    EXPECT_TRUE(wheel->IsJoined());
    EXPECT_TRUE(m_messages.shown.empty());
}
