// Typing a component's value in place in the real main window (offscreen):
// a click on a resistor's value label opens the editor over the label with
// the number alone, and the typed number becomes the resistance.
#include "app/document/tesk_doc.h"
#include "components/resistor.h"
#include "model/text/value.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextEdit>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class CanvasValueEdit : public CanvasWindowTest {
protected:
    QTextEdit* Editor() const { return Port()->findChild<QTextEdit*>(); }
};

} // namespace

TEST_F(CanvasValueEdit, AClickOnAResistorsValueOpensItForTyping)
{
    auto* resistor = dynamic_cast<CResistor*>(AddFromToolbar(221, 32769, QPoint(320, 240)));
    ASSERT_NE(resistor, nullptr);
    auto* value = dynamic_cast<CValue*>(resistor->GetValueLabel());
    ASSERT_NE(value, nullptr);
    ASSERT_DOUBLE_EQ(value->GetValue(), 10000.0);
    ASSERT_EQ(value->GetNumberText(), "10") << value->rtf.text.c_str();
    const QPoint at = Client(value->GetRect().CenterPoint());
    // With WB_SHOTS_DIR set the design is saved there (value.zrn) to be
    // tried in the program.
    if (const char* shots = std::getenv("WB_SHOTS_DIR")) {
        EXPECT_TRUE(m_app->Documents().front()->DoSave(QString::fromLocal8Bit(shots) + QStringLiteral("/value.zrn")));
    }

    // A click on the body selects the resistor alone; then a click on its
    // value opens the value for typing, with the number alone in the box.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(700, 600));
    ASSERT_FALSE(resistor->IsSelected());
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(resistor->GetRect().CenterPoint()));
    ASSERT_TRUE(resistor->IsSelected());
    EXPECT_FALSE(value->IsBeingEdited());
    QTest::mouseClick(Port(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(resistor->IsSelected());
    ASSERT_TRUE(value->IsBeingEdited());
    QTextEdit* edit = Editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->toPlainText(), "10");

    const CString full = value->rtf.text;
    ASSERT_EQ(full.Left(3), "10k") << full.c_str();
    // Each keystroke is taken at once (an emptied box would be clamped to
    // the least value), so the pupil types over the selected number.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "4.7");
    // What is typed reaches the resistor as it is typed, the box keeps the
    // decimal point typed on the way and the prefix stays.
    EXPECT_EQ(edit->toPlainText(), "4.7");
    EXPECT_DOUBLE_EQ(value->GetValue(), 4700.0);

    // A click on the empty canvas ends editing with the full text back.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(700, 600));
    EXPECT_FALSE(value->IsBeingEdited());
    EXPECT_FALSE(edit->isVisible());
    EXPECT_DOUBLE_EQ(value->GetValue(), 4700.0);
    EXPECT_EQ(value->rtf.text, "4.7" + full.Mid(2));
    EXPECT_TRUE(m_messages.shown.empty());
}

// Numbers typed over a resistor's value of 10k, one key at a time as a
// pupil types them.  The prefix stays k and the typed number is its
// mantissa: 0.47 is 470 ohms (0.47k), 0.1 is 100 ohms.  A resistor's mantissa is
// at least 0.05, so 0.00047 k (0.47 ohm) is taken as 0.05k, 50 ohms, and
// the box's text turns red to say so; so is a lone 0 on the way to 0.47.  The box keeps every key as it
// was typed: a number on its way, clamped for the moment, is not written
// back over the text the next key goes on from.
TEST_F(CanvasValueEdit, ANumberTypedFromZeroIsTakenAsTyped)
{
    auto* resistor = dynamic_cast<CResistor*>(AddFromToolbar(221, 32769, QPoint(320, 240)));
    ASSERT_NE(resistor, nullptr);
    auto* value = dynamic_cast<CValue*>(resistor->GetValueLabel());
    ASSERT_NE(value, nullptr);
    const struct {
        const char* typed;
        double ohms;
        const char* shown;  // the label's text after editing, up to the unit
        bool clamped;       // the box's text turns red
    } cases[] = {
        {"0.47", 470.0, "0.47k", false},
        {"0.1", 100.0, "0.1k", false},
        {"0.00047", 50.0, "0.05k", true},
        {"22", 22000.0, "22k", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(700, 600));
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(resistor->GetRect().CenterPoint()));
        // Every case starts from 10k: the prefix the typed number is in.
        ASSERT_EQ(value->SetPrefixFromText("k"), value->GetPrefixText() == "k" ? 0 : 1);
        value->SetValueFromText("10");
        ASSERT_DOUBLE_EQ(value->GetValue(), 10000.0);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(value->GetRect().CenterPoint()));
        ASSERT_TRUE(value->IsBeingEdited());
        QTextEdit* edit = Editor();
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QString sofar;
        for (const char* k = c.typed; *k; ++k) {
            QTest::keyClicks(edit, QString(QLatin1Char(*k)));
            sofar += QLatin1Char(*k);
            ASSERT_EQ(edit->toPlainText(), sofar) << "the box after the key " << *k;
        }
        EXPECT_DOUBLE_EQ(value->GetValue(), c.ohms);
        EXPECT_EQ(edit->palette().color(QPalette::Text), c.clamped ? QColor(255, 0, 0) : QColor(0, 0, 0));
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(700, 600));
        EXPECT_FALSE(value->IsBeingEdited());
        EXPECT_DOUBLE_EQ(value->GetValue(), c.ohms);
        EXPECT_EQ(std::string(value->rtf.text.c_str()).substr(0, std::strlen(c.shown)), c.shown);
    }
    EXPECT_TRUE(m_messages.shown.empty());
}
