// Test helpers for flowcharts of the real element classes: a start whose
// microcontroller is a scripted fake, and joins by connector.
#pragma once

#include "flow_support.h"
#include "flowchart/chip.h"
#include "flowchart/flow_chip_link.h"
#include "flowchart/flow_start.h"

#include <map>

// A microcontroller with two inputs, "Switch" (digital pin 2) and "Dial"
// (analogue channel 0), whose values come from a table (a pin the table
// does not name reads 0), and one output, "Out".  A name no pin has gets
// the chip link's answers: no input, not digital, no output set.
class CFakeChip : public CFlowChipLink {
public:
    CString GetFlowchartName() const override { return name; }
    CString GetChipClass() const override { return chipClass; }
    CString GetOutputLabels() const override { return "Out"; }
    CString GetInputLabels() const override { return "Switch\nDial"; }
    CString GetAnalogLabels() const override { return "Dial"; }
    CString GetMotorLabels() const override { return "Out"; }
    int ReadInput(const CString& label) override
    {
        if (label != "Switch" && label != "Dial") return kChipNoSuchInput;
        auto it = inputs.find(label);
        return it == inputs.end() ? 0 : it->second;
    }
    int IsInputDigital(const CString& label) override { return label == "Switch" ? 1 : 0; }
    int SetOutputPin(const CString& label, int) override { return label == "Out" ? 1 : 0; }
    // The look-ups answer as the microcontroller part's: the digital one
    // -1 for the analogue "Dial", the analogue one 51 for the digital
    // "Switch", both 50 for a name no pin has.
    int GetInputPinIndex(const CString& label) override
    {
        return label == "Switch" ? 2 : label == "Dial" ? kChipAnaloguePin : kChipNoSuchPin;
    }
    int GetAnalogPinIndex(const CString& label) override
    {
        return label == "Dial" ? 0 : label == "Switch" ? kChipDigitalPin : kChipNoSuchPin;
    }
    CString GetNextOutputLabel(const CString&) override { return "Out"; }
    int GetInputCount() override { return 2; }
    void ResetPins() override { ++resets; }
    bool IsHeldInReset() override { return heldInReset; }

    CString name = "Flowchart 1";
    CString chipClass = "28 pin PIC";
    std::map<CString, int> inputs;
    int resets = 0;
    bool heldInReset = false;
};

// A start that asks the fake in place of searching the design.
class CChipStart : public CFlowStart {
public:
    CFlowChipLink* FindChip() override { return chip; }
    CFlowChipLink* chip = nullptr;
};

// A bench for elements that fit their captions to their labels, which
// measures text (a QGuiApplication, offscreen).
struct GuiBench : FlowBench {
    GuiBench() { EnsureGuiApp(); }
};

// Presses and releases the start as its button does.
inline void Press(CFlowStart* s, CCircuit& d)
{
    s->SetInputValue(&d, 1);
    s->SetInputValue(&d, 0);
}
