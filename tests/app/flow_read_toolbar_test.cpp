// The property toolbars of the bit-test and display elements in the real
// main window: choosing from their drop lists and typing into their boxes
// reaches the element; the display's text box does not apply to a line
// break, so what is typed there is not taken.
#include "app/frame/control_toolbar.h"
#include "flowchart/flow_testbit.h"
#include "flowchart/flow_write.h"
#include "model/parts/catalogue.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

namespace {

class FlowReadToolbar : public CanvasWindowTest {
protected:
    // Picks an entry of a drop list as the user does.
    void Choose(int id, const QString& text)
    {
        auto* combo = qobject_cast<QComboBox*>(Bar()->Control(id));
        ASSERT_NE(combo, nullptr) << id;
        const int k = combo->findText(text);
        ASSERT_GE(k, 0) << text.toStdString();
        combo->setCurrentIndex(k);
        emit combo->activated(k);
    }
    void Type(int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(Bar()->Control(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        emit edit->editingFinished();
    }
};

} // namespace

TEST_F(FlowReadToolbar, BitTestChoicesReachTheElement)
{
    auto* test = PlaceShowingProperties<CFlowTestBit>(33894);
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(Bar()->Part(), test);
    auto* bits = qobject_cast<QComboBox*>(Bar()->Control(36059));
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->count(), 8);
    Choose(36059, "5");
    Choose(36065, "Off");
    Type(36053, "flags");
    EXPECT_EQ(test->GetBit(), 5);
    EXPECT_EQ(test->m_bTestForOn, 0);
    EXPECT_EQ(test->m_strName, "flags");
    EXPECT_EQ(test->m_strCaption, "flags : bit5 Off?");
}

TEST_F(FlowReadToolbar, DisplayTextBoxDoesNotApplyToALineBreak)
{
    auto* write = PlaceShowingProperties<CFlowWrite>(33869);
    ASSERT_NE(write, nullptr);
    ASSERT_EQ(Bar()->Part(), write);
    Choose(36059, "new line");
    EXPECT_EQ(write->m_nMode, CFlowWrite::kModeNewLine);
    EXPECT_EQ(write->m_strCaption, "Display new line");
    Type(36053, "ignored");
    EXPECT_EQ(write->m_strName, "x");
    Choose(36059, "text");
    Type(36053, "Hello");
    EXPECT_EQ(write->m_strName, "Hello");
    EXPECT_EQ(write->m_strCaption, "Display Hello");
}

TEST_F(FlowReadToolbar, TheTwoExitTestsHaveFourAddButtonsThatFollowTheDesign)
{
    for (const int add : {33894, 33864}) {
        CPart* test = PlaceShowingProperties<CPart>(add);
        ASSERT_NE(test, nullptr);
        ASSERT_EQ(Bar()->Part(), test);
        QList<QAction*> buttons;
        for (QAction* a : Bar()->actions())
            if (a->objectName() == QStringLiteral("prop%1").arg(add)) buttons << a;
        ASSERT_EQ(buttons.size(), 4) << add;
        for (QAction* a : buttons) EXPECT_TRUE(a->isEnabled()) << add;
        // A locked design adds no parts: every one of the four is greyed.
        Design()->SetOptionBits(0x4000, true);
        Bar()->UpdateEnabledStates();
        for (QAction* a : buttons) EXPECT_FALSE(a->isEnabled()) << add;
        Design()->SetOptionBits(0x4000, false);
        Bar()->UpdateEnabledStates();
    }
}
