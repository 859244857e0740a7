// The flowchart start meets a real microcontroller: found by flowchart
// name without regard to case, and every question reaches the chip's pins.
#include "chip_support.h"
#include "flow_start_support.h"
#include "flowchart/flow_chip_link.h"
#include "flowchart/flow_start.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<CString> Lines(const CString& text)
{
    std::vector<CString> out;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// What a chip link answers, whoever stands behind it: every input it names
// reads and is counted, and is digital unless it is among the analogue
// names; every output it names is set; a name no pin has reads as no
// input, is not digital and sets nothing.
void ExpectAnswersAsAChipLink(CFlowChipLink& link, const char* who)
{
    const std::vector<CString> inputs = Lines(link.GetInputLabels());
    const std::vector<CString> analogue = Lines(link.GetAnalogLabels());
    EXPECT_EQ(link.GetInputCount(), static_cast<int>(inputs.size())) << who;
    for (const CString& in : inputs) {
        EXPECT_NE(link.ReadInput(in), kChipNoSuchInput) << who << ": " << in;
        const bool isAnalogue = std::find(analogue.begin(), analogue.end(), in) != analogue.end();
        EXPECT_EQ(link.IsInputDigital(in), isAnalogue ? 0 : 1) << who << ": " << in;
    }
    for (const CString& out : Lines(link.GetOutputLabels()))
        EXPECT_EQ(link.SetOutputPin(out, 1), 1) << who << ": " << out;
    for (const char* nowhere : {"Nowhere", "Output", "Input"}) {
        EXPECT_EQ(link.ReadInput(nowhere), kChipNoSuchInput) << who << ": " << nowhere;
        EXPECT_EQ(link.IsInputDigital(nowhere), 0) << who << ": " << nowhere;
        EXPECT_EQ(link.SetOutputPin(nowhere, 1), 0) << who << ": " << nowhere;
    }
}

} // namespace

// The flowchart tests' scripted microcontroller answers as the chip's own
// link does, of the same shape: one digital input, one analogue, one
// output, no reset pin.
TEST(ChipLink, TheScriptedChipAnswersAsTheChipsLink)
{
    ChipBench b;
    CChip* chip = b.AddChip(100, 100, 1, 1, 0, 1);
    ExpectAnswersAsAChipLink(*chip->GetFlowLink(), "the chip's link");
    CFakeChip fake;
    ExpectAnswersAsAChipLink(fake, "the scripted chip");
}

TEST(ChipLink, StartFindsTheChipOfItsFlowchartAndDrivesItsPins)
{
    ChipBench b;
    CChip* chip = b.AddChip(100, 100, 2, 1, 1, 3);
    auto* start = b.Add<CFlowStart>(400, 100);
    ASSERT_FALSE(start->m_strName.IsEmpty());

    chip->m_strFlowchartName = "elsewhere";
    EXPECT_EQ(start->FindChip(), nullptr);

    CString upper = start->m_strName;
    chip->m_strFlowchartName = upper.MakeUpper();
    CFlowChipLink* link = start->FindChip();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link, chip->GetFlowLink());
    EXPECT_EQ(link->GetInputCount(), 4); // 2 digital, 1 analogue, the reset pin

    const int range = b.d.GetAnalogRange();
    EXPECT_EQ(link->SetOutputPin("Output1", 1), 1);
    EXPECT_EQ(chip->GetPort(chip->GetInputCount() + 1)->m_nValue, range);
    EXPECT_EQ(link->SetOutputPin("NoSuchPin", 1), 0);
    link->ResetPins();
    EXPECT_EQ(chip->GetPort(chip->GetInputCount() + 1)->m_nValue, 0);

    EXPECT_EQ(link->ReadInput("Input0"), 0);
    EXPECT_EQ(link->ReadInput("NoSuchPin"), kChipNoSuchInput);
    EXPECT_EQ(link->IsInputDigital("a_Input0"), 0);
    EXPECT_EQ(link->GetAnalogPinIndex("a_Input0"), 0);

    // The reset pin reads low until the circuit drives it.
    EXPECT_TRUE(link->IsHeldInReset());
    chip->GetPort(chip->DigitalCount() + chip->AnalogueCount())->m_nValue = range;
    EXPECT_FALSE(link->IsHeldInReset());
}
