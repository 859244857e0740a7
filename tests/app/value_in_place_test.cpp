// A number typed in place on a value label, as a pupil types it: a click on
// the selected part's label opens its editor, the digits typed over, a
// click on the empty canvas ends it.  Every value label of every part the
// part toolbars offer takes the number, a part with two labels (the two
// trolleys' masses) on either of them.
#include "display_checker_window.h"

#include "model/text/valuevariants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace displaycheck;

class ValueInPlace : public CDisplayChecker {
protected:
    // The part's own value labels that open for typing.
    static std::vector<CValue*> EditableValues(CPart* part)
    {
        std::vector<CValue*> out;
        for (CPart* c = part->GetFirstChild(); c; c = c->GetNextSibling())
            if (auto* v = dynamic_cast<CValue*>(c);
                v && !dynamic_cast<CFixedValue*>(v) && !v->GetRect().IsRectEmpty() && !(v->GetTextFlags() & TF_NO_EDIT))
                out.push_back(v);
        return out;
    }
};

} // namespace

TEST_F(ValueInPlace, EveryValueLabelTakesTheNumberTypedOnIt)
{
    int labels = 0;
    for (const CatalogueClass& c : WalkCatalogue()) {
        if (c.name == "CProbe") continue; // no value label: the instrument
        NewDesign();
        QWidget* button = PartButton(c.layout, c.command);
        ASSERT_NE(button, nullptr) << c.name;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        CPart* part = PartOf(c.name);
        if (!part) continue;
        const std::vector<CValue*> values = EditableValues(part);
        for (size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(c.name + " label " + std::to_string(i) + " \"" + values[i]->rtf.text.c_str() + "\"");
            CValue* value = values[i];
            if (!Select(part)) {
                ADD_FAILURE() << "a click on its body did not select it";
                break;
            }
            const double before = value->GetValue();
            Click(value->GetRect().CenterPoint());
            QTextEdit* edit = Port()->findChild<QTextEdit*>();
            ASSERT_TRUE(value->IsBeingEdited() && edit && edit->isVisible()) << "a click on the label opened its editor";
            const QString typed = edit->toPlainText() == QLatin1String("3") ? QStringLiteral("4") : QStringLiteral("3");
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, typed);
            Click(EmptyPoint());
            EXPECT_FALSE(value->IsBeingEdited());
            EXPECT_NE(value->GetValue(), before) << "the number typed was taken";
            EXPECT_EQ(std::string(value->GetNumberText().c_str()), typed.toStdString()) << "the label shows the digits typed";
            ++labels;
        }
    }
    EXPECT_GE(labels, 25) << "value labels typed on";
}
