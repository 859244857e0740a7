// What the flowchart panels and buttons tell the user: the monitor's and
// the display box's bubbles, the viewers' toolbar answers and font rescale,
// the start's two buttons' bubbles, the export's "not an input" message,
// and the four add buttons of the two variable tests' toolbars.
#include "flow_support.h"
#include "flowchart/flow_checkvar.h"
#include "flowchart/flow_monitor.h"
#include "flowchart/flow_start.h"
#include "flowchart/flow_testbit.h"
#include "flowchart/flow_writebox.h"
#include "flowchart/panel_buttons.h"
#include "model/parts/controlitem.h"
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct GuiFlowBench : FlowBench {
    // The GUI application is ensured after the base bench is built, for tests that read bubbles
    // and toolbar answers.
    GuiFlowBench() { EnsureGuiApp(); }
};

template <class T>
T* AddPanel(CCircuit& d, const CString& flowchart)
{
    // The panel is tied to the circuit and initialised before being added. The flowchart name it
    // reports is set last.
    auto* p = new T;
    p->m_rect.OffsetRect(300, 40);
    p->m_pCircuit = &d;
    p->Initialise();
    d.AddChild(p);
    p->m_strFlowchart = flowchart;
    return p;
}

CString Bubble(CPart* p)
{
    CString text;
    // Returns "(none)" when ShowInfo declines, so a missing bubble fails the comparison with
    // readable text.
    return p->ShowInfo(CPoint(), text) ? text : CString("(none)");
}

} // namespace

TEST(FlowPanelInfo, MonitorAndDisplayBoxShowTheirBubbles)
{
    GuiFlowBench b;
    auto* monitor = AddPanel<CMonitor>(b.d, "Traffic");
    auto* box = AddPanel<CWriteBox>(b.d, "Traffic");
    EXPECT_EQ(Bubble(monitor), "Monitoring Traffic");
    EXPECT_EQ(Bubble(box), "Traffic Output");
}

TEST(FlowPanelInfo, ViewersEnableEveryItemAndKeepTheirFontSize)
{
    GuiFlowBench b;
    const std::function<CFlowViewer*()> makers[] = {[&] { return AddPanel<CMonitor>(b.d, "Flowchart 1"); },
                                                     [&] { return AddPanel<CWriteBox>(b.d, "Flowchart 1"); }};
    for (const auto& make : makers) {
        CFlowViewer* v = make();
        // Each listed command must return 0 and report itself enabled.
        for (int id : {36052, 36053, 33892, 33899, 36071}) {
            int enabled = 0;
            EXPECT_EQ(v->IsPropertyChecked(id, enabled), 0) << id;
            EXPECT_EQ(enabled, 1) << id;
        }
        const CString before = v->m_strPanelText;
        const DWORD flags = v->flags;
        // Rescaling must leave the panel text and flags unchanged.
        v->RescaleFontSizes();
        EXPECT_EQ(v->m_strPanelText, before);
        EXPECT_EQ(v->flags, flags);
    }
}

TEST(FlowPanelInfo, TheStartsButtonsSayWhatTheyDo)
{
    GuiFlowBench b;
    auto* start = b.Add<CFlowStart>(100, 40);
    // "Yes" shows the record button, so the start has two button children to find.
    start->OnPropertyCommand(36059, "Yes"); // the record button shown
    CPart* run = nullptr;
    CPart* program = nullptr;
    // The buttons are found among the start's children by kind.
    for (CPart* c = start->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->IsKindOf("CFlowStartButton")) run = c;
        if (c->IsKindOf("CFlowRecordButton")) program = c;
    }
    ASSERT_NE(run, nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(Bubble(run), "Run this flowchart");
    EXPECT_EQ(Bubble(program), "Program the microcontroller with this flowchart");
}

TEST(FlowPanelInfo, AnExportOfANameThatIsNoInputHasAMessage)
{
    // 709 for an output, 710 for an input: both say what was not found.
    EXPECT_EQ(LoadResString(709), "Error: Cannot find this output");
    EXPECT_EQ(LoadResString(710), "Error: Cannot find this input");
}

TEST(FlowPanelInfo, TheVariableTestsHaveFourAddButtons)
{
    GuiFlowBench b;
    struct Case {
        CFlowObject* element;
        int add;
    };
    // The check-variable and test-bit elements, each with its own add-button id.
    const Case cases[] = {{b.Add<CFlowCheckVar>(100, 120), 33864}, {b.Add<CFlowTestBit>(100, 300), 33894}};
    for (const Case& c : cases) {
        CControlItemList items;
        c.element->FillProperties(items);
        int buttons = 0;
        for (int i = 0; i < items.GetCount(); ++i)
            if (items[i].id == c.add) {
                ++buttons;
                EXPECT_EQ(items[i].type, CI_TOOLBUTTON);
                EXPECT_TRUE(items[i].options & CIO_ADDS_PART);
            }
        // There are exactly four such buttons, and the last toolbar item is one of them.
        EXPECT_EQ(buttons, 4) << c.add;
        EXPECT_EQ(items[items.GetCount() - 1].id, c.add);
    }
}
