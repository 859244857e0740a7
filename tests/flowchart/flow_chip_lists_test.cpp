// The element toolbars offer the pins of the design's microcontroller: a
// real chip made from the Add command's id, with an input, an analogue
// input and two outputs renamed so that its names cannot be taken for the
// defaults.  Inside a subroutine (which runs for any flowchart) the
// design's only chip is meant; in a flowchart, the chip that runs it.
#include "flow_vars_support.h"
#include "flowchart/flow_decision.h"
#include "flowchart/flow_motor.h"
#include "flowchart/flow_output.h"
#include "flowchart/flow_return.h"
#include "flowchart/flow_substart.h"
#include "flowchart/flow_xanal.h"
#include "model/parts/catalogue.h"
#include "model/parts/controlitem.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kAddChip = 33865;

struct ListBench : ChipFlowBench {
    CChip* chip = nullptr;
    explicit ListBench(int chips = 1)
    {
        d.m_strMicroClass = "28 pin PIC";
        for (int i = 0; i < chips; ++i) {
            int extra = 0;
            auto* c = dynamic_cast<CChip*>(PartCatalogue::Get().CreateById(kAddChip, nullptr, &extra));
            c->m_rect = CRect(600 + 200 * i, 40, 600 + 200 * i, 40);
            c->m_pCircuit = &d;
            c->InitVariant(c->GetRuntimeClass());
            c->Initialise();
            d.AddChild(c);
            c->Drop(&d);
            if (!chip) chip = c;
        }
        chip->SetDigitalInputName(0, "Door");
        chip->SetAnalogInputName(0, "Light");
        chip->SetOutputName(0, "Lamp");
        chip->SetOutputName(1, "Fan");
    }
    // head -> element -> end: a subroutine body, or a flowchart.
    template <class T>
    T* Place(bool subroutine)
    {
        CFlowObject* head = subroutine ? static_cast<CFlowObject*>(AddFlow<CFlowSubStart>(100, 40))
                                       : static_cast<CFlowObject*>(AddFlow<CFlowStart>(100, 40));
        auto* element = AddFlow<T>(100, 120);
        CFlowObject* end = subroutine ? static_cast<CFlowObject*>(AddFlow<CFlowReturn>(100, 300))
                                      : static_cast<CFlowObject*>(AddFlow<CFlowStop>(100, 300));
        Join(head->GetOutputTerminal(), element->GetTerminal(0));
        Join(element->GetOutputTerminal(), end->GetTerminal(0));
        d.ResetRun(0);
        EXPECT_EQ(element->GetOwner(), head);
        return element;
    }
};

CString ListOf(CFlowObject* element, int id)
{
    CControlItemList items;
    element->FillProperties(items);
    const int i = items.FindById(id);
    return i < 0 ? CString("(no item)") : items[i].label;
}

struct Case {
    const char* element;
    std::function<CFlowObject*(ListBench&, bool)> place;
    int id;
    const char* offered;
};

const Case kCases[] = {
    {"decision", [](ListBench& b, bool s) { return b.Place<CFlowDecision>(s); }, 36053,
     "Door\nInput1\nInput2\nInput3\nInput4\nInput5\nInput6\nInput7\nLight\na_Input1\na_Input2\na_Input3"},
    {"output", [](ListBench& b, bool s) { return b.Place<CFlowOutput>(s); }, 36059,
     "Output7\nOutput6\nOutput5\nOutput4\nOutput3\nOutput2\nFan\nLamp"},
    {"motor", [](ListBench& b, bool s) { return b.Place<CFlowMotor>(s); }, 36059,
     "Output6\nOutput5\nOutput4\nOutput3\nOutput2\nFan\nLamp"},
    {"analogue read", [](ListBench& b, bool s) { return b.Place<CFlowXanal>(s); }, 36059,
     "Light\na_Input1\na_Input2\na_Input3"},
};

} // namespace

TEST(FlowChipLists, ElementsOfferTheChipsNames)
{
    for (const bool subroutine : {false, true})
        for (const Case& c : kCases) {
            ListBench b;
            CFlowObject* element = c.place(b, subroutine);
            EXPECT_EQ(ListOf(element, c.id), c.offered) << c.element << (subroutine ? " in a subroutine" : "");
        }
}

TEST(FlowChipLists, AnElementNoFlowchartClaimedYetOffersTheOnlyChipsNames)
{
    for (const Case& c : kCases) {
        ListBench b;
        CFlowObject* element = c.place(b, false);
        // The check's claim undone, as for an element wired since the run.
        element->m_pFlowStart = nullptr;
        EXPECT_EQ(ListOf(element, c.id), c.offered) << c.element;
    }
    // With two chips none is known to be meant: the standard names.
    ListBench two(2);
    auto* output = two.AddFlow<CFlowOutput>(100, 120);
    EXPECT_EQ(ListOf(output, 36059), "Output3\nOutput2\nOutput1\nOutput0");
    auto* motor = two.AddFlow<CFlowMotor>(300, 120);
    EXPECT_EQ(ListOf(motor, 36059), "Output2\nOutput1\nOutput0");
    auto* read = two.AddFlow<CFlowXanal>(500, 120);
    EXPECT_EQ(ListOf(read, 36059), "a_Input0");
}

TEST(FlowChipLists, TheMotorElementNamesAMotorForEveryPairOfOutputs)
{
    // Eight outputs: the lower pins Output6 .. Lamp are seven entries, so
    // (6 + 2) / 2 = 4 motors.
    ListBench b;
    CFlowObject* motor = b.Place<CFlowMotor>(true);
    EXPECT_EQ(ListOf(motor, 36053), "Motor A\nMotor B\nMotor C\nMotor D");
}

TEST(FlowChipLists, SeveralChipsLeaveASubroutinesPinsToBeTyped)
{
    // Which chip a subroutine drives is not known: the pins are typed (an
    // edit item) or, for the output, offered from no list.
    ListBench b(2);
    CFlowObject* output = b.Place<CFlowOutput>(true);
    EXPECT_EQ(ListOf(output, 36059), "");
    ListBench b1(2);
    CFlowObject* motor = b1.Place<CFlowMotor>(true);
    EXPECT_EQ(ListOf(motor, 36059), "");
    ListBench b2(2);
    CFlowObject* decision = b2.Place<CFlowDecision>(true);
    CControlItemList items;
    decision->FillProperties(items);
    EXPECT_EQ(items[items.FindById(36053)].type, CI_EDIT);
}
