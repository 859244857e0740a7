// The variable, increment and variable-test elements: results against hand
// arithmetic (range limits, rounded division, no wrap-around), the codes
// that hold a flowchart, the typed operands, the captions, a counting loop
// run on a microcontroller part, and the records.
#include "flow_vars_support.h"
#include "flowchart/flow_checkvar.h"
#include "flowchart/flow_errors.h"
#include "flowchart/flow_increment.h"
#include "flowchart/flow_operand.h"
#include "flowchart/flow_variable.h"
#include "model/parts/controlitem.h"
#include "model/parts/part_records.h"
#include "tests/model/design_roundtrip.h"

#include "record_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// start -> element -> stop, checked, with the element claimed by the start.
template <class T>
struct One {
    // Each One builds its own bench, so every case starts from a fresh design and an empty
    // variable table.
    ChipFlowBench b;
    CFlowStart* start;
    T* e;
    CFlowStop* stop;
    One()
    {
        start = b.AddFlow<CFlowStart>(100, 40);
        e = b.AddFlow<T>(100, 120);
        stop = b.AddFlow<CFlowStop>(100, 320);
        // Chain wires the start's output to the element's input; the element's exits are wired
        // below.
        b.Chain({start, e});
        // Only the variable test has a second exit (three connectors); the assignment and the
        // increment have just the input and exit 1.
        if (e->GetTerminalCount() == 3) {
            // The test's second exit ends at a stop of its own.
            auto* other = b.AddFlow<CFlowStop>(400, 320);
            b.Join(e->GetTerminal(2), other->GetTerminal(0));
        }
        // Exit 1 always goes to the first stop, so a one-exit element's only exit and a test's
        // first exit end in the same place.
        b.Join(e->GetTerminal(1), stop->GetTerminal(0));
        // The tests that follow expect the start's m_nCheckResult to be 0 after this reset, that
        // is, the chart passes its checks.
        b.d.ResetRun(0);
    }
};

// ---- assignment ----

struct AssignCase {
    const char* first;
    const char* op;
    const char* second;
    // Written to m_nVariableRange before any operand is typed, so typed numbers are checked
    // against this range and not the default.
    int range;
    int value; // stored in x
    // What Validate returns: -1 where the result fits and 128 where it leaves the range; value
    // then holds -2 above the range or -10 below it, as the cases show.
    int code;
};

// Each case sets the first operand, the operator and the second operand through the same three
// property commands, in that order.
class FlowAssign : public ::testing::TestWithParam<AssignCase> {};

TEST_P(FlowAssign, StoresTheHandResult)
{
    const AssignCase c = GetParam();
    One<CFlowVariable> t;
    ASSERT_EQ(t.start->m_nCheckResult, 0);
    // Set first so the typed 300 of a wider-range case is not clamped to 255 on entry.
    t.b.d.m_nVariableRange = c.range;
    // Each of the three commands must answer 65. A typed number clamped to the range answers 2 |
    // 0x40 instead (see TypedNumbersStopAtTheRange).
    EXPECT_EQ(t.e->OnPropertyCommand(36059, c.first), 65);
    EXPECT_EQ(t.e->OnPropertyCommand(36065, c.op), 65);
    EXPECT_EQ(t.e->OnPropertyCommand(36081, c.second), 65);
    // y is read only when Validate runs, so setting it after the operands works: 9 * 3 = 27, and 9
    // / 2 = 4.5 rounds to 5.
    t.start->SetVariable("y", 9);
    // Validate both computes and stores x and returns the code. It also leaves the code in
    // m_nErrorCode, which is checked next.
    EXPECT_EQ(t.e->Validate(), c.code);
    EXPECT_EQ(t.e->m_nErrorCode, c.code);
    EXPECT_EQ(t.start->GetVariable("x"), c.value);
}

// The edges of range 255: 200 + 55 and 15 * 17 both give exactly 255 and fit, while 255 + 1 and 16
// * 16 give 256 and do not.
INSTANTIATE_TEST_SUITE_P(
    Results, FlowAssign,
    ::testing::Values(
        // Plain assignment and the four operators in the range.
        AssignCase{"7", " ", "", 255, 7, -1}, AssignCase{"y", " ", "", 255, 9, -1},
        AssignCase{"200", " + ", "55", 255, 255, -1}, AssignCase{"15", " * ", "17", 255, 255, -1},
        AssignCase{"y", " * ", "3", 255, 27, -1}, AssignCase{"5", " - ", "5", 255, 0, -1},
        // Division rounds halves away from zero: 3.5 -> 4, 2.5 -> 3, 4.5
        // -> 5; 1/3 -> 0 and 2/3 -> 1.
        AssignCase{"7", " / ", "2", 255, 4, -1}, AssignCase{"5", " / ", "2", 255, 3, -1},
        AssignCase{"y", " / ", "2", 255, 5, -1}, AssignCase{"1", " / ", "3", 255, 0, -1},
        AssignCase{"2", " / ", "3", 255, 1, -1}, AssignCase{"10", " / ", "4", 255, 3, -1},
        // Out of the range: the markers and code 128.
        AssignCase{"3", " / ", "0", 255, -2, 128}, AssignCase{"200", " + ", "100", 255, -2, 128},
        AssignCase{"3", " - ", "5", 255, -10, 128}, AssignCase{"16", " * ", "16", 255, -2, 128},
        AssignCase{"255", " + ", "1", 255, -2, 128},
        // A wider range takes what 255 does not; 3 / 0 is still above it.
        AssignCase{"200", " + ", "100", 1000, 300, -1}, AssignCase{"3", " / ", "0", 1000, -2, 128},
        AssignCase{"100", " * ", "100", 10000, 10000, -1}));

TEST(FlowVariable, ProductsDoNotWrapBackIntoTheRange)
{
    // 65536 x 65536 is 2^32, which 32-bit arithmetic would make 0; numbers
    // this large come only from a file (typed ones stop at the range).
    struct Case {
        double a, b;
        // The operator index: Evaluate below shows 2 multiplies and 3 divides. The sum case uses
        // 0.
        unsigned op;
    };
    // The third case adds two 2147483647 values. In 32-bit int that sum would wrap to -2, so it
    // must still be reported above the range.
    for (const Case c : {Case{65536, 65536, 2}, Case{70000, 70000, 2}, Case{2147483647.0, 2147483647.0, 0}}) {
        One<CFlowVariable> t;
        // Fields are set directly, as a loaded file would set them, which skips the range clamp
        // that typed commands apply.
        t.e->m_bNoOperator = 0;
        t.e->m_nOperator = c.op;
        t.e->m_parameter.SetValue(c.a, kPrefixNone);
        t.e->m_second.SetValue(c.b, kPrefixNone);
        EXPECT_EQ(t.e->Validate(), FLOW_ERR_RANGE) << c.a;
        EXPECT_EQ(t.start->GetVariable("x"), kFlowAboveRange) << c.a;
    }
    // Evaluate returns 64 bits, so 2^32 reaches the caller intact, to be compared with the range
    // there.
    EXPECT_EQ(CFlowVariable::Evaluate(65536, 65536, 2, false, 255), 4294967296LL);
    // -7 / 2 = -3.5 rounds away from zero to -4, the negative mirror of 7 / 2 -> 4 in FlowAssign.
    EXPECT_EQ(CFlowVariable::Evaluate(-7, 2, 3, false, 255), -4);
    // An operator index past the four gives the range itself.
    EXPECT_EQ(CFlowVariable::Evaluate(1, 1, 9, false, 255), 255);
}

TEST(FlowVariable, TypedNumbersStopAtTheRange)
{
    One<CFlowVariable> t;
    // 300 with range 255: clamped, answered with the clamp status.
    EXPECT_EQ(t.e->OnPropertyCommand(36059, "300"), 2 | 0x40);
    EXPECT_DOUBLE_EQ(t.e->m_parameter.value, 255.0);
    EXPECT_EQ(t.e->m_strCaption, "x = 255");
    // A negative typed number is clamped up to 0, the bottom of the range, with the same clamp
    // status.
    EXPECT_EQ(t.e->OnPropertyCommand(36059, "-4"), 2 | 0x40);
    EXPECT_DOUBLE_EQ(t.e->m_parameter.value, 0.0);
}

TEST(FlowVariable, OperandsAreNumbersOrNames)
{
    struct Case {
        const char* text;
        // 1 where the text was taken as a name. Then name holds the kept spelling and number is
        // not checked.
        int isVariable;
        const char* name;
        double number;
    };
    // "0..." and texts that read as a non-zero number are numbers; anything
    // else names a variable (a blank in it makes it "x"; empty is " ").
    const Case cases[] = {{"0", 0, " ", 0.0},       {"12", 0, " ", 12.0},   {"abc", 1, "abc", 0.0},
                          {"0abc", 0, " ", 0.0},    {"3cats", 0, " ", 3.0}, {"my var", 1, "x", 0.0},
                          {"", 1, " ", 0.0},        {"Count", 1, "Count", 0.0}};
    for (const Case& c : cases) {
        One<CFlowVariable> t;
        // Only the first operand is sent. m_strFirst stays " " whenever the text was read as a
        // number.
        t.e->OnPropertyCommand(36059, c.text);
        EXPECT_EQ(t.e->m_bFirstIsVariable, c.isVariable) << c.text;
        EXPECT_EQ(t.e->m_strFirst, c.name) << c.text;
        if (!c.isVariable) {
            EXPECT_DOUBLE_EQ(t.e->m_parameter.value, c.number) << c.text;
        }
    }
}

TEST(FlowVariable, ANameWithABlankBecomesX)
{
    One<CFlowVariable> t;
    // A blank in the target name turns it into x, yet the command is still accepted with 65.
    EXPECT_EQ(t.e->OnPropertyCommand(36053, "my count"), 65);
    EXPECT_EQ(t.e->m_strName, "x");
    t.e->OnPropertyCommand(36053, "");
    EXPECT_EQ(t.e->m_strName, " ");
    t.e->OnPropertyCommand(36053, "total");
    t.e->OnPropertyCommand(36065, " + ");
    // A second operand with a blank becomes y, not x: each slot has its own fallback name.
    t.e->OnPropertyCommand(36081, "a b");
    EXPECT_EQ(t.e->m_strSecond, "y");
}

TEST(FlowVariable, SelfReferenceOfANewVariableCreatesNothing)
{
    One<CFlowVariable> t;
    // x is both the target and an operand, and it has never been given a value.
    t.e->OnPropertyCommand(36059, "x");
    t.e->OnPropertyCommand(36065, " + ");
    t.e->OnPropertyCommand(36081, "1");
    EXPECT_EQ(t.e->m_strCaption, "x = x + 1");
    // The operand x is missing, and unlike a missing y in MissingOperandsAndAFullTable, the target
    // is not created either.
    EXPECT_EQ(t.e->Validate(), FLOW_ERR_NO_VALUE);
    EXPECT_FALSE(t.start->HasVariable("x"));
    // The second operand too, spelt in another case.
    t.e->OnPropertyCommand(36059, "2");
    // Names are compared without regard to case, so "X" is the same x, and the check fails again
    // before x exists.
    t.e->OnPropertyCommand(36081, "X");
    EXPECT_EQ(t.e->Validate(), FLOW_ERR_NO_VALUE);
    EXPECT_FALSE(t.start->HasVariable("x"));
    // Once x has a value it counts on from it.
    t.start->SetVariable("x", 40);
    EXPECT_EQ(t.e->Validate(), kFlowNoError);
    // 2 + 40 = 42: the first operand is now the number 2 and the second is x.
    EXPECT_EQ(t.start->GetVariable("x"), 42);
}

TEST(FlowVariable, AHiddenSecondOperandDoesNotHoldAPlainAssignment)
{
    One<CFlowVariable> t;
    t.e->OnPropertyCommand(36065, " + ");
    t.e->OnPropertyCommand(36081, "x");
    // Choosing the blank operator after " + " hides the second operand, which still holds x.
    t.e->OnPropertyCommand(36065, " ");
    EXPECT_EQ(t.e->m_bNoOperator, 1);
    int enabled = 1;
    // IsPropertyChecked writes into enabled; a 0 here means the second operand's field is disabled
    // once there is no operator.
    t.e->IsPropertyChecked(36081, enabled);
    EXPECT_EQ(enabled, 0);
    t.e->OnPropertyCommand(36059, "5");
    // x = 5 succeeds even though the hidden operand names x, which has no value, so a plain
    // assignment never reads the second operand.
    EXPECT_EQ(t.e->Validate(), kFlowNoError);
    EXPECT_EQ(t.start->GetVariable("x"), 5);
}

TEST(FlowVariable, NamesDifferingInCaseAreOneVariable)
{
    One<CFlowVariable> t;
    t.e->OnPropertyCommand(36053, "Total");
    t.e->OnPropertyCommand(36059, "TOTAL");
    t.e->OnPropertyCommand(36065, " + ");
    t.e->OnPropertyCommand(36081, "total");
    // Total, TOTAL and total all refer to this one entry: 6 + 6 = 12, read back as tOtAl, and the
    // count stays 1.
    t.start->SetVariable("total", 6);
    EXPECT_EQ(t.e->Validate(), kFlowNoError);
    EXPECT_EQ(t.start->GetVariable("tOtAl"), 12);
    EXPECT_EQ(t.start->GetVariableCount(), 1);
}

TEST(FlowVariable, MissingOperandsAndAFullTable)
{
    One<CFlowVariable> t;
    // y has never been set.
    t.e->OnPropertyCommand(36059, "y");
    EXPECT_EQ(t.e->Validate(), FLOW_ERR_NO_VALUE);
    // The target was made before its operand was found missing: it stands
    // in the table without a value.
    EXPECT_TRUE(t.start->HasVariable("x"));
    EXPECT_EQ(t.start->GetVariable("x"), kFlowNoValue);
    // 200 variables: a 201st is refused.
    for (int i = 0; t.start->GetVariableCount() < kFlowVariableSlots; ++i)
        t.start->SetVariable("v" + std::to_string(i), i);
    t.e->OnPropertyCommand(36053, "fresh");
    t.e->OnPropertyCommand(36059, "4");
    // A new target cannot be made in a full table, even when its value is a plain number.
    EXPECT_EQ(t.e->Validate(), FLOW_ERR_TOO_MANY_VARIABLES);
    EXPECT_EQ(FlowErrorText(FLOW_ERR_TOO_MANY_VARIABLES), "Error: Too many variables");
    // An existing one can still be assigned.
    t.e->OnPropertyCommand(36053, "v7");
    EXPECT_EQ(t.e->Validate(), kFlowNoError);
    EXPECT_EQ(t.start->GetVariable("v7"), 4);
}

TEST(FlowVariable, AnOperandNeverGivenIsABadExpression)
{
    One<CFlowVariable> t;
    t.e->OnPropertyCommand(36065, " * ");
    EXPECT_EQ(t.e->m_bIncomplete, 0); // x = 0 * 0
    // An empty second operand is kept as " " and marks the element incomplete. Validate then
    // reports a bad expression instead of computing with it.
    t.e->OnPropertyCommand(36081, "");
    EXPECT_EQ(t.e->m_strSecond, " ");
    EXPECT_EQ(t.e->m_bIncomplete, 1);
    EXPECT_EQ(t.e->Validate(), kFlowErrBadExpression);
    EXPECT_EQ(FlowErrorText(kFlowErrBadExpression), "Error: Bad expression");
    t.e->OnPropertyCommand(36081, "3");
    EXPECT_EQ(t.e->m_bIncomplete, 0);
    // Clearing the first operand marks the element incomplete in the same way.
    t.e->OnPropertyCommand(36059, "");
    EXPECT_EQ(t.e->m_bIncomplete, 1);
    t.e->OnPropertyCommand(36059, "2");
    // 2 * 3 = 6 once both operands are given again.
    EXPECT_EQ(t.e->Validate(), kFlowNoError);
    EXPECT_EQ(t.start->GetVariable("x"), 6);
}

TEST(FlowVariable, WithoutAFlowchartControlPasses)
{
    ChipFlowBench b;
    auto* v = b.AddFlow<CFlowVariable>(100, 120);
    // With no start wired to it, the assignment still passes; the variable test in
    // MissingValuesHold does not.
    EXPECT_EQ(v->Validate(), kFlowNoError);
}

TEST(FlowVariable, CaptionsAndProperties)
{
    One<CFlowVariable> t;
    // The defaults are target x and first operand 0, with no operator.
    EXPECT_EQ(t.e->m_strCaption, "x = 0");
    t.e->OnPropertyCommand(36059, "y");
    t.e->OnPropertyCommand(36065, " + ");
    t.e->OnPropertyCommand(36081, "3");
    EXPECT_EQ(t.e->m_strCaption, "x = y + 3");
    EXPECT_EQ(t.e->m_strMessageTag, "x = y + 3");
    CControlItemList items;
    t.e->FillProperties(items);
    // Eight rows in a fixed order: row 1 is the " = " text, row 4 is the operator drop-list with
    // its entries separated by newlines, and row 7 is the item flagged CIO_ADDS_PART.
    ASSERT_EQ(items.GetCount(), 8);
    EXPECT_EQ(items[1].label, "  = ");
    EXPECT_EQ(items[4].type, CI_DROPLIST);
    EXPECT_EQ(items[4].label, " \n + \n - \n * \n / ");
    EXPECT_EQ(items[7].id, 33860);
    EXPECT_TRUE(items[7].options & CIO_ADDS_PART);
    // GetPropertyTexts refills the labels with the current values, which are found by command id
    // because rows may change.
    t.e->GetPropertyTexts(items);
    EXPECT_EQ(items[items.FindById(36053)].label, "x");
    EXPECT_EQ(items[items.FindById(36059)].label, "y");
    EXPECT_EQ(items[items.FindById(36065)].label, " + ");
    EXPECT_EQ(items[items.FindById(36081)].label, "3");

    // Long names give way: the second operand's first, and the statement
    // stays whole in the tag.
    const CString longName = "averagetemperature";
    t.e->OnPropertyCommand(36081, longName);
    EXPECT_EQ(t.e->m_strMessageTag, "x = y + " + longName);
    ASSERT_NE(t.e->m_strCaption, t.e->m_strMessageTag);
    // The shortened caption keeps the whole "x = y + " and cuts only the long second operand,
    // ending it with "..".
    EXPECT_EQ(t.e->m_strCaption.compare(0, 8, "x = y + "), 0);
    EXPECT_EQ(t.e->m_strCaption.substr(t.e->m_strCaption.size() - 2), "..");
    // The shortened caption must fit the message label's width without overflowing.
    EXPECT_FALSE(t.e->GetMessageLabel()->TextOverflows(t.e->m_strCaption));
}

// ---- increment ----

TEST(FlowIncrement, AddsOneUpToTheRange)
{
    struct Case {
        int before, range, after, code;
    };
    // A marker read back out of the range stays out of it below 0, as
    // x = x + 1 makes it, and never becomes -1 ("no value").
    for (const Case c : {Case{0, 255, 1, -1}, Case{254, 255, 255, -1}, Case{255, 255, -2, 128},
                         Case{999, 1000, 1000, -1}, Case{kFlowAboveRange, 255, -10, 128},
                         Case{kFlowBelowRange, 255, -10, 128}}) {
        // 254 + 1 and 999 + 1 land exactly on the top of their ranges and fit. 255 + 1 gives the
        // above-range marker -2.
        One<CFlowIncrement> t;
        t.b.d.m_nVariableRange = c.range;
        // Stored as "X" and read back as "x": the same entry, and the increment's default target.
        t.start->SetVariable("X", c.before);
        EXPECT_EQ(t.e->Validate(), c.code) << c.before;
        EXPECT_EQ(t.start->GetVariable("x"), c.after) << c.before;
    }
}

TEST(FlowIncrement, AVariableWithoutAValueHolds)
{
    One<CFlowIncrement> t;
    // Unlike the assignment, the increment creates no table entry when x has no value.
    EXPECT_EQ(t.e->Validate(), FLOW_ERR_NO_VALUE);
    EXPECT_FALSE(t.start->HasVariable("x"));
    EXPECT_EQ(t.e->m_strCaption, "Add one to x");
    EXPECT_EQ(t.e->OnPropertyCommand(36053, "my count"), 65);
    EXPECT_EQ(t.e->m_strName, "x");
    // The caption shows the name as it is kept.
    EXPECT_EQ(t.e->m_strCaption, "Add one to x");
    // The increment takes no operand, so 36054 is not accepted and answers 0.
    EXPECT_EQ(t.e->OnPropertyCommand(36054, "+1"), 0);
    CControlItemList items;
    t.e->FillProperties(items);
    // Three rows: the fixed text "Add one to ", the name, and item 33861.
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_EQ(items[0].label, "Add one to ");
    EXPECT_EQ(items[2].id, 33861);
    t.e->OnPropertyCommand(36053, "numberofbottlesinthecrate");
    EXPECT_EQ(t.e->m_strMessageTag, "Add one to numberofbottlesinthecrate");
    // The caption is cut to end in "..", while the tag keeps the whole long name.
    EXPECT_EQ(t.e->m_strCaption.substr(t.e->m_strCaption.size() - 2), "..");
}

// ---- variable test ----

TEST(FlowCheckVar, ComparesAsUnsignedNumbers)
{
    struct Case {
        const char* comparison;
        int a, b;
        bool holds;
    };
    // Comparing as unsigned turns a negative marker into a very large number, so either marker is
    // greater than 255 and never less than 0.
    const Case cases[] = {{" = ", 5, 5, true},    {" = ", 5, 6, false},  {" > ", 6, 5, true},   {" > ", 5, 5, false},
                          {" >= ", 5, 5, true},   {" < ", 4, 5, true},   {" < ", 5, 5, false},  {" <= ", 5, 5, true},
                          {" <> ", 5, 5, false},  {" <> ", 4, 5, true},
                          // The markers lie above every value of the range.
                          {" > ", kFlowAboveRange, 5, true}, {" > ", kFlowBelowRange, 255, true},
                          {" < ", kFlowAboveRange, 0, false}};
    for (const Case& c : cases) {
        One<CFlowCheckVar> t;
        // For the variable test, 36059 picks the comparison and 36065 sets the operand that x is
        // compared with.
        EXPECT_EQ(t.e->OnPropertyCommand(36059, c.comparison), 65);
        t.e->OnPropertyCommand(36065, "limit");
        t.start->SetVariable("x", c.a);
        t.start->SetVariable("limit", c.b);
        EXPECT_EQ(t.e->Validate(), kFlowNoError);
        // In the upright orientation, a comparison that holds leaves by exit 1 and one that fails
        // leaves by exit 2.
        EXPECT_EQ(t.e->m_nChosenExit, c.holds ? 1 : 2) << c.comparison << c.a << " " << c.b;
    }
}

TEST(FlowCheckVar, ExitsFollowTheOrientation)
{
    for (int orientation = 0; orientation < 4; ++orientation) {
        One<CFlowCheckVar> t;
        t.e->OnPropertyCommand(36065, "3");
        // The field is set directly, so the connectors do not move; only the exit choice is under
        // test here.
        t.e->m_nOrientation = orientation;
        t.start->SetVariable("x", 3);
        t.e->Validate();
        // Orientations 0 and 3 send a true result to exit 1, and orientations 1 and 2 send it to
        // exit 2.
        EXPECT_EQ(t.e->m_nChosenExit, orientation == 0 || orientation == 3 ? 1 : 2) << orientation;
        t.start->SetVariable("x", 4);
        t.e->Validate();
        EXPECT_EQ(t.e->m_nChosenExit, orientation == 0 || orientation == 3 ? 2 : 1) << orientation;
    }
}

TEST(FlowCheckVar, MissingValuesHold)
{
    One<CFlowCheckVar> t;
    EXPECT_EQ(t.e->Validate(), FLOW_ERR_NO_VALUE);
    t.start->SetVariable("x", 1);
    // x now has a value, but the operand "other" has none, which holds the element just the same.
    t.e->OnPropertyCommand(36065, "other");
    EXPECT_EQ(t.e->Validate(), FLOW_ERR_NO_VALUE);
    ChipFlowBench b;
    auto* loose = b.AddFlow<CFlowCheckVar>(100, 100);
    // A variable test with no flowchart around it reports a missing value, unlike the assignment
    // in WithoutAFlowchartControlPasses.
    EXPECT_EQ(loose->Validate(), FLOW_ERR_NO_VALUE);
}

TEST(FlowCheckVar, CaptionAndProperties)
{
    One<CFlowCheckVar> t;
    EXPECT_EQ(t.e->m_strCaption, "x = 0 ?");
    t.e->OnPropertyCommand(36059, " >= ");
    // " >= " is entry 2 of the drop-list order " = ", " > ", " >= ", " < ", " <= ", " <> ".
    EXPECT_EQ(t.e->m_nComparison, 2);
    t.e->OnPropertyCommand(36065, "max");
    EXPECT_EQ(t.e->m_strCaption, "x >= max ?");
    t.e->OnPropertyCommand(36065, "one two");
    EXPECT_EQ(t.e->m_strOperand, "y");
    CControlItemList items;
    t.e->FillProperties(items);
    // Eleven rows. The last four, rows 7 to 10, share id 33864.
    ASSERT_EQ(items.GetCount(), 11);
    EXPECT_EQ(items[2].label, " = \n > \n >= \n < \n <= \n <> ");
    EXPECT_EQ(items[6].label, "?");
    for (int i = 7; i < 11; ++i) EXPECT_EQ(items[i].id, 33864);
    t.e->GetPropertyTexts(items);
    EXPECT_EQ(items[items.FindById(36059)].label, " >= ");
    EXPECT_EQ(items[items.FindById(36065)].label, "y");
    t.e->OnPropertyCommand(36065, "thelongestnameofall");
    EXPECT_EQ(t.e->m_strMessageTag, "x >= thelongestnameofall ?");
    EXPECT_EQ(t.e->m_strCaption.compare(0, 5, "x >= "), 0);
    // The question mark survives the cut: the shortened name ends in ".." and is followed by " ?".
    EXPECT_NE(t.e->m_strCaption.find(".. ?"), CString::npos);
}

// ---- a counting loop on a microcontroller ----

// start -> x = 0 -> add one to x -> x = 5 ? (yes, exit 1 below: stop; no,
// exit 2 at the side: back to the add), its flowchart run by a chip.  Every element counts trunc(0.2 s x
// 20) = 4 steps: the start hands on in pass 5, the assignment in pass 9,
// then five rounds of add and test (8 passes each): the stop in pass 49.
TEST(FlowVariableRun, ACountingLoopRunsOnTheChip)
{
    ChipFlowBench b;
    CChip* chip = b.AddChip(600, 40, 4, 0, 0, 4);
    auto* start = b.AddFlow<CFlowStart>(100, 40);
    auto* assign = b.AddFlow<CFlowVariable>(100, 120);
    auto* add = b.AddFlow<CFlowIncrement>(100, 200);
    auto* test = b.AddFlow<CFlowCheckVar>(80, 280);
    auto* stop = b.AddFlow<CFlowStop>(100, 420);
    // The chip and the start share one flowchart name; FindChip below must then find this chip.
    ASSERT_EQ(chip->m_strFlowchartName, start->m_strName);
    b.Chain({start, assign, add, test});
    b.Join(test->GetTerminal(1), stop->GetTerminal(0));
    // The No exit feeds the add's input, so the run repeats add then test until the test holds.
    b.Join(test->GetTerminal(2), add->GetTerminal(0));
    // The default comparison is " = ", so the loop ends when x reaches 5, starting from the
    // assignment's default x = 0.
    test->OnPropertyCommand(36065, "5");
    b.d.ResetRun(0);
    ASSERT_EQ(start->m_nCheckResult, 0);
    ASSERT_NE(start->FindChip(), nullptr);
    EXPECT_EQ(b.RunToStop(start, stop), 49);
    EXPECT_EQ(start->GetVariable("x"), 5);
    EXPECT_EQ(add->m_nErrorCode, kFlowNoError);
    EXPECT_EQ(test->m_nErrorCode, kFlowNoError);
    // A second press starts from a cleared table again.
    EXPECT_EQ(b.RunToStop(start, stop), 49);
    EXPECT_EQ(start->GetVariable("x"), 5);
}

// The loop counts past the range: the add holds with code 128 and the stop
// is never reached.
TEST(FlowVariableRun, LeavingTheRangeHoldsTheFlowchart)
{
    ChipFlowBench b;
    b.AddChip(600, 40, 4, 0, 0, 4);
    auto* start = b.AddFlow<CFlowStart>(100, 40);
    auto* assign = b.AddFlow<CFlowVariable>(100, 120);
    auto* add = b.AddFlow<CFlowIncrement>(100, 200);
    auto* stop = b.AddFlow<CFlowStop>(100, 300);
    b.Chain({start, assign, add, stop});
    // 255 is the top of the default range, so the first add leaves it.
    assign->OnPropertyCommand(36059, "255");
    // RunToStop gives -1 when the stop is not reached within the 100 passes.
    EXPECT_EQ(b.RunToStop(start, stop, 100), -1);
    EXPECT_EQ(start->GetVariable("x"), kFlowAboveRange);
    EXPECT_EQ(add->m_nErrorCode, FLOW_ERR_RANGE);
    // The run stays at the add that failed; the current element does not move past it.
    EXPECT_EQ(start->GetCurrentElement(), add);
    CString text;
    // BuildInfo writes the held element's error text, the same text that FlowErrorText gives for
    // the code.
    add->BuildInfo(text, 0, CPoint());
    EXPECT_EQ(text, "Error: Variable outside range (to change range click on 'Options', then 'Flowchart')");
}

// ---- records ----

using namespace records;

TEST(FlowVariableRecords, VariableRoundTrip)
{
    CFlowVariable v;
    // Every field differs from its default, so a field that the writer or reader dropped would
    // show up below.
    v.m_nReservedWord = 77;
    v.m_strName = "speed";
    v.m_strFirst = "rate";
    v.m_strOperator = " / ";
    v.m_strSecond = "z";
    v.m_second.SetValue(12.0, kPrefixNone);
    v.m_parameter.SetValue(3.0, kPrefixNone);
    v.m_bFirstIsVariable = 1;
    v.m_bSecondIsVariable = 0;
    v.m_nOperator = 3;
    v.m_bIncomplete = 1;
    v.m_bNoOperator = 0;
    const Bytes bytes = WriteOne(&v);
    auto back = ReadOne<CFlowVariable>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nReservedWord, 77);
    EXPECT_EQ(back->m_strName, "speed");
    EXPECT_EQ(back->m_strFirst, "rate");
    EXPECT_EQ(back->m_strOperator, " / ");
    EXPECT_EQ(back->m_strSecond, "z");
    EXPECT_DOUBLE_EQ(back->m_second.value, 12.0);
    EXPECT_DOUBLE_EQ(back->m_parameter.value, 3.0);
    EXPECT_EQ(back->m_bFirstIsVariable, 1);
    EXPECT_EQ(back->m_bSecondIsVariable, 0);
    EXPECT_EQ(back->m_nOperator, 3u);
    EXPECT_EQ(back->m_bIncomplete, 1);
    EXPECT_EQ(back->m_bNoOperator, 0);
    // Writing the copy that was read back must give the same bytes, so a round trip changes no
    // field.
    EXPECT_EQ(WriteOne(back.get()), bytes);
    ExpectTruncationsThrow(bytes, 7);
}

TEST(FlowVariableRecords, IncrementAndTestRoundTrip)
{
    CFlowIncrement inc;
    inc.m_strName = "n";
    // An increment with its default fields keeps its name through a write and a read.
    auto incBack = ReadOne<CFlowIncrement>(WriteOne(&inc));
    ASSERT_TRUE(incBack);
    EXPECT_EQ(incBack->m_strName, "n");

    CFlowCheckVar t;
    t.m_strName = "n";
    t.m_nComparison = 5;
    t.m_nChosenExit = 1;
    t.m_strComparison = " <> ";
    t.m_strOperand = "limit";
    t.m_bOperandIsVariable = 1;
    const Bytes bytes = WriteOne(&t);
    auto back = ReadOne<CFlowCheckVar>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_nComparison, 5);
    EXPECT_EQ(back->m_nChosenExit, 1);
    EXPECT_EQ(back->m_strComparison, " <> ");
    EXPECT_EQ(back->m_strOperand, "limit");
    EXPECT_EQ(back->m_bOperandIsVariable, 1);
    EXPECT_EQ(WriteOne(back.get()), bytes);
    ExpectTruncationsThrow(bytes, 7);

    // Values no element writes are brought back to ones it knows.
    t.m_nComparison = 40;
    t.m_nChosenExit = -3;
    auto odd = ReadOne<CFlowCheckVar>(WriteOne(&t));
    ASSERT_TRUE(odd);
    // A comparison past the six entries reads back as 0 (" = "), and a chosen exit of -3 reads
    // back as 2.
    EXPECT_EQ(odd->m_nComparison, 0);
    EXPECT_EQ(odd->m_nChosenExit, 2);
    // A comparison below the list is brought back to 0 as well.
    t.m_nComparison = -1;
    odd = ReadOne<CFlowCheckVar>(WriteOne(&t));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->m_nComparison, 0);
}

TEST(FlowVariableRecords, ALoopSavedInADesignRunsAfterLoading)
{
    ChipFlowBench b;
    b.AddChip(600, 40, 4, 0, 0, 4);
    auto* start = b.AddFlow<CFlowStart>(100, 40);
    auto* assign = b.AddFlow<CFlowVariable>(100, 120);
    auto* add = b.AddFlow<CFlowIncrement>(100, 200);
    auto* test = b.AddFlow<CFlowCheckVar>(80, 280);
    auto* stop = b.AddFlow<CFlowStop>(100, 420);
    b.Chain({start, assign, add, test});
    b.Join(test->GetTerminal(1), stop->GetTerminal(0));
    b.Join(test->GetTerminal(2), add->GetTerminal(0));
    // The count starts from 2 and the test is x >= 5, so the loop ends after three adds.
    assign->OnPropertyCommand(36059, "2");
    test->OnPropertyCommand(36059, " >= ");
    test->OnPropertyCommand(36065, "5");
    b.d.ResetRun(0);

    auto loaded = LoadDesign(SaveDesign(b.d));
    ASSERT_TRUE(loaded);
    // The saved pointers point into b.d, so the loaded start is found by its name and the stop by
    // its type.
    auto* s = dynamic_cast<CFlowStart*>(loaded->FindFlowStart(start->m_strName));
    ASSERT_NE(s, nullptr);
    CFlowStop* st = nullptr;
    for (CPart* p : loaded->CollectFlowObjects())
        if (auto* x = dynamic_cast<CFlowStop*>(p)) st = x;
    ASSERT_NE(st, nullptr);
    // The loaded design must be reset and pass its checks before Press can start it.
    loaded->ResetRun(0);
    ASSERT_EQ(s->m_nCheckResult, 0);
    loaded->SetUpdateRate(20.0);
    Press(s, *loaded);
    int passes = 0;
    // Passes are counted here by hand, on a design the bench did not build, with the same 200-pass
    // limit as a guard.
    while (!st->m_bStopped && passes < 200) {
        loaded->RunSolverPass();
        ++passes;
    }
    // 2 -> 3, 4, 5: three rounds after the start and the assignment.
    EXPECT_EQ(passes, 5 + 4 + 3 * 8);
    EXPECT_EQ(s->GetVariable("x"), 5);
}

} // namespace
