// The analogue-read and bit-test elements on a real microcontroller part:
// a divider's voltage read into a variable (trunc(V / 5 V x range), worked
// by hand), the codes that hold a flowchart, bit tests choosing their exit,
// their captions, BASIC lines (alone and in a whole export) and records.
#include "chip_divider_support.h"
#include "flowchart/flow_errors.h"
#include "flowchart/flow_operand.h"
#include "flowchart/flow_testbit.h"
#include "flowchart/flow_variable.h"
#include "flowchart/flow_xanal.h"
#include "model/parts/controlitem.h"
#include "model/parts/part_records.h"

#include "record_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace records;

// start -> the element(s) -> stop.
using AnalogRig = ChipDividerRig;

// ---- analogue read ----

TEST(FlowXanal, ADividerReadsIntoTheVariable)
{
    // Each case wires a divider whose pin sits at 9 R2 / (R1 + R2): 1000 and 500 give 4500 / 1500
    // = 3 V, 5000 and 1000 give 1.5 V, 6000 and 1000 give 9/7 V. The case then sets the design's
    // analogue and variable ranges and gives the error code and stored value the run should end
    // with.
    struct Case {
        double r1, r2;
        int analogRange, variableRange;
        int code, stored;
    };
    // 3 V: trunc(3 / 5 x 255) = 153; 1.5 V: trunc(76.5) = 76; 9/7 V:
    // trunc(65.57) = 65.  At analogue range 1000, 3 V reads 600: above a
    // variable range of 255 (128, x never made), stored at range 1000.
    for (const Case c : {Case{1000, 500, 255, 255, kFlowNoError, 153}, Case{5000, 1000, 255, 255, kFlowNoError, 76},
                         Case{6000, 1000, 255, 255, kFlowNoError, 65},
                         Case{1000, 500, 1000, 255, FLOW_ERR_RANGE, kFlowNoValue},
                         Case{1000, 500, 1000, 1000, kFlowNoError, 600}}) {
        // Port 3 is the rig chip's second analogue input, so the divider is read through the name
        // "a_Input1".
        AnalogRig r(3, c.r1, c.r2);
        auto* read = r.b.AddFlow<CFlowXanal>(100, 120);
        auto* stop = r.b.AddFlow<CFlowStop>(100, 220);
        r.b.Chain({r.start, read, stop});
        // Property 36053 names the variable and 36059 picks the input; each accepted edit here
        // answers 65.
        EXPECT_EQ(read->OnPropertyCommand(36059, "a_Input1"), 65);
        EXPECT_EQ(read->OnPropertyCommand(36053, "level"), 65);
        // The ranges are set after the rig is built and before the run, so the read uses them.
        r.b.d.m_nAnalogRange = c.analogRange;
        r.b.d.m_nVariableRange = c.variableRange;
        // A positive pass count means the stop was reached within 60 passes; an error code holds
        // the flowchart instead, so the count and the error must agree.
        const int passes = r.b.RunToStop(r.start, stop, 60);
        EXPECT_EQ(passes > 0, c.code == kFlowNoError) << c.r1;
        EXPECT_EQ(read->m_nErrorCode, c.code) << c.r1;
        // On the range error nothing is stored, so the variable reads kFlowNoValue.
        EXPECT_EQ(r.start->GetVariable("level"), c.stored) << c.r1;
    }
}

TEST(FlowXanal, CodesThatHoldTheFlowchart)
{
    struct Case {
        const char* input;
        int code;
    };
    // A digital input (3 V reads on: 255), a name the chip does not have.
    for (const Case c : {Case{"Input1", FLOW_ERR_PORT_DIGITAL}, Case{"a_Input7", FLOW_ERR_NO_INPUT}}) {
        // Port 1 is a digital input, named "Input1"; its 3 V reads as on, which the analogue read
        // refuses.
        AnalogRig r(1, 1000, 500);
        auto* read = r.b.AddFlow<CFlowXanal>(100, 120);
        auto* stop = r.b.AddFlow<CFlowStop>(100, 220);
        r.b.Chain({r.start, read, stop});
        read->OnPropertyCommand(36059, c.input);
        // A held flowchart never reaches the stop: the run answers -1, the current element stays
        // the read, and no variable "x" is made.
        EXPECT_EQ(r.b.RunToStop(r.start, stop, 60), -1) << c.input;
        EXPECT_EQ(read->m_nErrorCode, c.code) << c.input;
        EXPECT_FALSE(r.start->HasVariable("x")) << c.input;
        EXPECT_EQ(r.start->GetCurrentElement(), read);
    }
    // Outside a flowchart: no microcontroller to ask.
    ChipFlowBench b;
    // The element is never chained to a start, so there is no flowchart and no chip to ask.
    auto* loose = b.AddFlow<CFlowXanal>(100, 120);
    EXPECT_EQ(loose->Validate(), FLOW_ERR_NO_CHIP);
}

TEST(FlowXanal, WithoutAChipTheVariableGetsZero)
{
    // The bench has no chip, yet the read completes and the default variable "x" gets 0.
    ChipFlowBench b;
    auto* start = b.AddFlow<CFlowStart>(100, 40);
    auto* read = b.AddFlow<CFlowXanal>(100, 120);
    auto* stop = b.AddFlow<CFlowStop>(100, 220);
    b.Chain({start, read, stop});
    EXPECT_GT(b.RunToStop(start, stop), 0);
    EXPECT_EQ(read->m_nErrorCode, kFlowNoError);
    EXPECT_EQ(start->GetVariable("x"), 0);
}

TEST(FlowXanal, CaptionAndProperties)
{
    AnalogRig r(3, 1000, 500);
    auto* read = r.b.AddFlow<CFlowXanal>(100, 120);
    auto* stop = r.b.AddFlow<CFlowStop>(100, 220);
    r.b.Chain({r.start, read, stop});
    // ResetRun gives the element its defaults, variable "x" and input "a_Input0", and builds the
    // caption from them.
    r.b.d.ResetRun(0);
    EXPECT_EQ(read->m_strCaption, "x = a_Input0");
    // An empty name and a name with a space are both refused, leaving "x".
    read->OnPropertyCommand(36053, "");
    EXPECT_EQ(read->m_strName, "x");
    read->OnPropertyCommand(36053, "my value");
    EXPECT_EQ(read->m_strName, "x");
    read->OnPropertyCommand(36059, "");
    EXPECT_EQ(read->m_strInput, "a_Input0");
    // The input's name of five characters or more gives way first, down to
    // four ("a_In"); then the variable, which loses three more characters
    // for "..".  A four-character input name gets no "..".
    read->OnPropertyCommand(36053, "temperatureofthewaterinthetank");
    // The message tag always keeps both names whole; only the caption is shortened.
    EXPECT_EQ(read->m_strMessageTag, "temperatureofthewaterinthetank = a_Input0");
    EXPECT_EQ(read->m_strCaption.compare(0, 4, "temp"), 0);
    EXPECT_EQ(read->m_strCaption.substr(read->m_strCaption.size() - 9), ".. = a_In");
    // A long input name with a short variable: only the input is cut.
    read->OnPropertyCommand(36053, "x");
    // With a one-letter variable there is nothing to take from it, so the long input alone is cut
    // and ends in "..".
    read->OnPropertyCommand(36059, "the_light_sensor_in_the_greenhouse_roof");
    EXPECT_EQ(read->m_strCaption.compare(0, 8, "x = the_"), 0);
    EXPECT_EQ(read->m_strCaption.substr(read->m_strCaption.size() - 2), "..");
    read->OnPropertyCommand(36059, "a_Input0");

    CControlItemList items;
    read->FillProperties(items);
    // Four items: the variable field, the " = " text, the input choice and item 33888.
    ASSERT_EQ(items.GetCount(), 4);
    EXPECT_EQ(items[0].id, 36053);
    EXPECT_EQ(items[1].label, " = ");
    EXPECT_EQ(items[2].id, 36059);
    // The flowchart's chip offers its analogue inputs.
    EXPECT_EQ(items[2].label, "a_Input0\na_Input1");
    EXPECT_EQ(items[3].id, 33888);
    // GetPropertyTexts fills the items with the element's current values.
    read->GetPropertyTexts(items);
    EXPECT_EQ(items[items.FindById(36059)].label, "a_Input0");
}

TEST(FlowXanal, BasicLines)
{
    // At channel 10 or below the number itself is the text; above 10 the label's last character is
    // taken, and a label ending in no digit gives "0".
    EXPECT_EQ(CFlowXanal::ChannelText(3, "a_Input3"), "3");
    // Above 10 (a digital pin, or none): the label's last character.
    EXPECT_EQ(CFlowXanal::ChannelText(51, "Input5"), "5");
    EXPECT_EQ(CFlowXanal::ChannelText(50, "light"), "0");

    struct Case {
        const char* chipClass;
        int code;
    };
    // The BASIC line is the same for every chip class; only the returned code differs, 0 for the
    // 28 pin PIC and Generic, 1013 for the STAMP and 18 pin PIC.
    for (const Case c : {Case{"28 pin PIC", 0}, Case{"STAMP", 1013}, Case{"18 pin PIC", 1013}, Case{"Generic", 0}}) {
        ChipFlowBench b;
        b.d.m_strMicroClass = c.chipClass;
        auto* start = b.AddFlow<CFlowStart>(100, 40);
        auto* read = b.AddFlow<CFlowXanal>(100, 120);
        read->OnPropertyCommand(36053, "level");
        read->OnPropertyCommand(36059, "a_Input2");
        CString text;
        int code = -1;
        read->GetBasicText(text, &code, start);
        EXPECT_EQ(text, "readADC 2, level\n");
        EXPECT_EQ(code, c.code) << c.chipClass;
        int kind = 0;
        // The declarations name the read's variable with kind 1.
        read->GetBasicDeclarations(text, &kind, start);
        EXPECT_EQ(text, "level");
        EXPECT_EQ(kind, 1);
    }
}

TEST(FlowXanal, RecordRoundTrip)
{
    CFlowXanal x;
    x.m_strName = "light";
    x.m_strInput = "LDR";
    // Written, read back and written again, the bytes must match, and the same bytes feed the
    // truncation check.
    const Bytes bytes = WriteOne(&x);
    auto back = ReadOne<CFlowXanal>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_strName, "light");
    EXPECT_EQ(back->m_strInput, "LDR");
    EXPECT_EQ(WriteOne(back.get()), bytes);
    ExpectTruncationsThrow(bytes);
}

// ---- bit test ----

// start -> the bit test; exit 1 to one stop, exit 2 to another.
template <class T>
struct Branch {
    // The chip has four inputs and four outputs; terminal 0 of the element is its entry, 1 and 2
    // its exits.
    ChipFlowBench b;
    CFlowStart* start;
    T* e;
    CFlowStop* one;
    CFlowStop* two;
    Branch()
    {
        b.AddChip(600, 40, 4, 0, 0, 4);
        start = b.AddFlow<CFlowStart>(100, 40);
        e = b.AddFlow<T>(80, 120);
        one = b.AddFlow<CFlowStop>(100, 320);
        two = b.AddFlow<CFlowStop>(400, 320);
        b.Join(start->GetOutputTerminal(), e->GetTerminal(0));
        b.Join(e->GetTerminal(1), one->GetTerminal(0));
        b.Join(e->GetTerminal(2), two->GetTerminal(0));
        // ResetRun before any test so the element starts with its default variable "x", bit 0 and
        // "On".
        b.d.ResetRun(0);
    }
};

TEST(FlowTestBit, TestsOneBitForOnOrOff)
{
    // Traced: 128 has only bit 7 set, so "7 On" holds and "0 Off" holds; 5 is bits 0 and 2, so "1
    // Off" holds and "1 On" fails.
    struct Case {
        int value;
        const char* bit;
        const char* state;
        bool holds;
    };
    // 128 = %10000000, 5 = %00000101, 255, 0.
    const Case cases[] = {{128, "7", "On", true},  {128, "6", "On", false}, {128, "7", "Off", false},
                          {128, "0", "Off", true}, {5, "0", "On", true},    {5, "1", "On", false},
                          {5, "2", "On", true},    {5, "1", "Off", true},   {255, "3", "On", true},
                          {0, "7", "Off", true}};
    for (const Case& c : cases) {
        Branch<CFlowTestBit> t;
        // Property 36059 sets the bit and 36065 the state to test for.
        EXPECT_EQ(t.e->OnPropertyCommand(36059, c.bit), 65);
        EXPECT_EQ(t.e->OnPropertyCommand(36065, c.state), 65);
        t.start->SetVariable("x", c.value);
        // Validate alone picks the exit, with no run: 1 when the test holds, 2 when it fails.
        EXPECT_EQ(t.e->Validate(), kFlowNoError);
        EXPECT_EQ(t.e->m_nChosenExit, c.holds ? 1u : 2u) << c.value << " bit " << c.bit << " " << c.state;
    }
}

TEST(FlowTestBit, ExitsFollowTheOrientation)
{
    for (int orientation = 0; orientation < 4; ++orientation) {
        Branch<CFlowTestBit> t;
        t.e->m_nOrientation = orientation;
        // In orientations 0 and 3 a holding test leaves by exit 1; in 1 and 2 the exits swap.
        const unsigned straight = orientation == 0 || orientation == 3 ? 1u : 2u;
        t.start->SetVariable("x", 1);
        t.e->Validate();
        EXPECT_EQ(t.e->m_nChosenExit, straight) << orientation;
        // x = 2 has bit 0 off, so the default "bit 0 On" test fails and leaves by the other exit.
        t.start->SetVariable("x", 2);
        t.e->Validate();
        EXPECT_EQ(t.e->m_nChosenExit, 3u - straight) << orientation;
    }
}

TEST(FlowTestBit, AVariableWithoutAValueHolds)
{
    Branch<CFlowTestBit> t;
    // "x" was never set, so the test cannot decide, with or without a flowchart around it.
    EXPECT_EQ(t.e->Validate(), FLOW_ERR_NO_VALUE);
    ChipFlowBench b;
    auto* loose = b.AddFlow<CFlowTestBit>(100, 100);
    EXPECT_EQ(loose->Validate(), FLOW_ERR_NO_VALUE);
}

// A divider's 3 V on a_Input0 reads 153 = %10011001 into x; bit 4 is on
// and bit 5 off: the run leaves by the exit of a holding or a failing test.
TEST(FlowTestBit, TheReadingOfAPinChoosesTheWay)
{
    for (const char* bit : {"4", "5"}) {
        // Port 2 is the first analogue input, "a_Input0"; 1000 and 500 put 3 V on it, read as 153
        // = 128 + 16 + 8 + 1.
        AnalogRig r(2, 1000, 500);
        auto* read = r.b.AddFlow<CFlowXanal>(100, 120);
        auto* test = r.b.AddFlow<CFlowTestBit>(80, 200);
        auto* yes = r.b.AddFlow<CFlowStop>(100, 400);
        auto* no = r.b.AddFlow<CFlowStop>(400, 400);
        r.b.Chain({r.start, read, test});
        r.b.Join(test->GetTerminal(1), yes->GetTerminal(0));
        r.b.Join(test->GetTerminal(2), no->GetTerminal(0));
        test->OnPropertyCommand(36059, bit);
        const bool on = bit[0] == '4';
        EXPECT_GT(r.b.RunToStop(r.start, on ? yes : no, 100), 0) << bit;
        EXPECT_EQ(r.start->GetVariable("x"), 153);
        // Only the stop on the chosen way is reached; the other stays unstopped.
        EXPECT_FALSE((on ? no : yes)->m_bStopped) << bit;
    }
}

TEST(FlowTestBit, CaptionAndProperties)
{
    Branch<CFlowTestBit> t;
    // One entry and two exits.
    EXPECT_EQ(t.e->GetTerminalCount(), 3);
    EXPECT_EQ(t.e->m_strCaption, "x : bit0 On?");
    t.e->OnPropertyCommand(36059, "6");
    t.e->OnPropertyCommand(36065, "Off");
    EXPECT_EQ(t.e->m_bTestForOn, 0);
    EXPECT_EQ(t.e->m_strCaption, "x : bit6 Off?");
    EXPECT_EQ(t.e->m_strMessageTag, "x has bit 6 Off ?");
    // Bits beyond 7 stop at 7.
    t.e->OnPropertyCommand(36059, "9");
    EXPECT_EQ(t.e->GetBit(), 7);
    t.e->OnPropertyCommand(36053, "two words");
    EXPECT_EQ(t.e->m_strName, "x");
    t.e->OnPropertyCommand(36053, "thelongestnameofall");
    EXPECT_EQ(t.e->m_strMessageTag, "thelongestnameofall has bit 7 Off ?");
    // The long name is cut in the caption with ".." before " : bit7 Off?", while the tag keeps it
    // whole.
    EXPECT_NE(t.e->m_strCaption.find(".. : bit7 Off?"), CString::npos);

    CControlItemList items;
    t.e->FillProperties(items);
    // Item 0 is the name, 2 the bit choice, 4 the state choice, 5 the "?" and 6 item 33894.
    ASSERT_EQ(items.GetCount(), 10); // four add buttons at the end
    EXPECT_EQ(items[0].id, 36053);
    EXPECT_EQ(items[1].label, "  has bit ");
    EXPECT_EQ(items[2].label, "0\n1\n2\n3\n4\n5\n6\n7");
    EXPECT_EQ(items[2].id, 36059);
    EXPECT_EQ(items[4].label, "On\nOff");
    EXPECT_EQ(items[4].id, 36065);
    EXPECT_EQ(items[5].label, "?");
    EXPECT_EQ(items[6].id, 33894);
    t.e->GetPropertyTexts(items);
    EXPECT_EQ(items[items.FindById(36059)].label, "7");
    EXPECT_EQ(items[items.FindById(36065)].label, "Off");
}

TEST(FlowTestBit, BasicLines)
{
    // The mask is 1 shifted left by the bit, as eight binary digits after "%": bit 2 gives
    // %00000100.
    EXPECT_EQ(CFlowTestBit::MaskText(2), "%00000100");
    EXPECT_EQ(CFlowTestBit::MaskText(7), "%10000000");
    EXPECT_EQ(CFlowTestBit::MaskText(0), "%00000001");
    Branch<CFlowTestBit> t;
    t.e->OnPropertyCommand(36059, "2");
    CString text;
    int code = -1;
    t.e->GetBasicText(text, &code, t.start);
    // "On" tests bit > 0, "Off" tests bit = 0; the text ends after "then " so the export can add
    // the Yes label.
    EXPECT_EQ(text, "let bit = x & %00000100\n             if bit > 0 then ");
    EXPECT_EQ(code, 0);
    t.e->OnPropertyCommand(36065, "Off");
    t.e->GetBasicText(text, &code, t.start);
    EXPECT_EQ(text, "let bit = x & %00000100\n             if bit = 0 then ");
    int kind = 0;
    t.e->GetBasicDeclarations(text, &kind, t.start);
    EXPECT_EQ(text, "bit");
    EXPECT_EQ(kind, 1);
}

// start -> x = a_Input0 -> bit 0 of x on? yes: stop, no: stop.  The bytes
// are declared in the order met; the test's Yes label follows " then ", the
// No branch inline, then the Yes label's definition.
TEST(FlowTestBit, AWholeExport)
{
    ChipFlowBench b;
    b.d.m_strMicroClass = "28 pin PIC";
    b.d.SetProgramLanguage("BASIC C1");
    auto* start = b.AddFlow<CFlowStart>(100, 40);
    auto* read = b.AddFlow<CFlowXanal>(100, 120);
    auto* test = b.AddFlow<CFlowTestBit>(80, 200);
    auto* yes = b.AddFlow<CFlowStop>(400, 400);
    auto* no = b.AddFlow<CFlowStop>(100, 500);
    b.Chain({start, read, test});
    b.Join(test->GetTerminal(1), yes->GetTerminal(0));
    b.Join(test->GetTerminal(2), no->GetTerminal(0));
    b.d.ResetRun(0);
    CString text;
    int code = -1;
    start->ExportBasic(text, &code);
    EXPECT_EQ(code, 0);
    // "x" is met first and gets b0, "bit" gets b1; the failing exit's "end" follows inline, then
    // label1 with the Yes stop's "end".
    EXPECT_EQ(text, "symbol x = b0\n"
                    "symbol bit = b1\n"
                    "\n"
                    "main:    readADC 0, x\n"
                    "            let bit = x & %00000001\n"
                    "             if bit > 0 then label1\n"
                    "            end\n"
                    "label1:  end\n");
}

TEST(FlowTestBit, RecordRoundTrip)
{
    CFlowTestBit t;
    t.m_strName = "flags";
    t.m_nChosenExit = 1;
    t.m_strState = "Off";
    t.m_bTestForOn = 0;
    t.m_bit.SetValue(5.0, kPrefixNone);
    const Bytes bytes = WriteOne(&t);
    auto back = ReadOne<CFlowTestBit>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_strName, "flags");
    EXPECT_EQ(back->m_nChosenExit, 1u);
    EXPECT_EQ(back->m_strState, "Off");
    EXPECT_EQ(back->m_bTestForOn, 0);
    EXPECT_EQ(back->GetBit(), 5);
    EXPECT_EQ(WriteOne(back.get()), bytes);
    ExpectTruncationsThrow(bytes);
    // An exit no element writes is brought back to the second.
    t.m_nChosenExit = 7;
    auto odd = ReadOne<CFlowTestBit>(WriteOne(&t));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->m_nChosenExit, 2u);
}

} // namespace
