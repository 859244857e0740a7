/*
 * A flowchart decision element that tests a microcontroller input, either digitally as on or off
 * or as an analogue reading compared with a constant or a flowchart variable, and picks one of two
 * exits. It reaches the microcontroller through its flowchart's start, found from its owner by
 * GetFlowchart, or directly when the design holds a single microcontroller. Edits from the
 * property toolbar pass through OnPropertyCommand, where ApplyControlChoice turns the test text
 * into the digital flag and operator index and UpdateCaption fits the caption to the message
 * label. Validate runs the test during simulation. GetBasicText and GetBasicDeclarations produce
 * export text, with a code for inputs that do not suit the test.
 */
#include "flowchart/flow_decision.h"

#include "flowchart/flow_chip_link.h"
#include "flowchart/flow_errors.h"
#include "flowchart/flow_start.h"
#include "flowchart/flow_visuals.h"
#include "flowchart/meter_message.h"
#include "model/circuit/circuit.h"
#include "model/parts/controlitem.h"
#include "model/parts/part_records.h"
#include "platform/numtext.h"
#include "platform/strings.h"

#include <string>

WB_IMPLEMENT_SERIAL(CFlowDecision, "CFlowObject", 2)

namespace {
constexpr int IDC_DECISION_INPUT = 36053;
constexpr int IDC_DECISION_GAP = 36052;
constexpr int IDC_DECISION_TEST = 36059;
constexpr int IDC_DECISION_VALUE = 36065;
constexpr int IDC_DECISION_QUESTION = 36064;
constexpr int IDC_ADD_DECISION = 33856;
constexpr int kChoiceInput = 2, kChoiceTest = 3, kChoiceValue = 4;
// The operators in the order of their index.
const char* const kOperators[] = {" = ", " > ", " >= ", " < ", " <= ", " <> "};
constexpr unsigned kOperatorCount = 6;
// The export's codes (string-table texts of the export).
constexpr int kCodeNoAnalogueOnClass = 829;
constexpr int kCodeNotAnInput = 710;
constexpr int kCodeChipHasNoAnalogue = 1013;
constexpr int kCodeDigitalForComparison = 932;
constexpr int kCodeAnalogueForDigital = 931;

bool ReadsAsNonZero(const CString& text)
{
    // An unparsable text and a zero both give false, so "2.5" is true while "0" and "level" are
    // false.
    double v = 0.0;
    return ParseDouble(text, v) && v != 0.0;
}
} // namespace

CFlowDecision::CFlowDecision()
{
    m_pVisual = FlowVisual("CFlowDecision");
    // A new element tests the first standard input for on: the label is the input text followed by
    // 0, and the test text is the on text.
    m_strInputLabel = LoadResString(IDS_FLOW_INPUT) + "0";
    m_legacyNames[0] = "Input0";
    m_legacyNames[1] = "Input 1";
    m_legacyNames[2] = "Input 2";
    m_legacyNames[3] = "Input 3";
    m_strVariable = "x";
    m_strChoices = LoadResString(IDS_FLOW_ON_OFF);
    m_strName = LoadResString(IDS_FLOW_ON);
    m_parameter.Assign(0.0, kPrefixNone, CString(), kEditLimitsRow);
    m_strCaption = m_strInputLabel + " " + m_strName + "?";
    m_strMessageTag = m_strCaption;
}

// ---- archive ----

void CFlowDecision::Serialize(CArchive& ar)
{
    CFlowObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nChosenExit) << static_cast<LONG>(m_bTestForOn) << m_strInputChoices
           << m_strInputLabel << static_cast<DWORD>(m_nPinNumber);
        for (const CString& n : m_legacyNames) ar << n;
        ar << static_cast<LONG>(m_bDigital) << static_cast<DWORD>(m_nOperator) << static_cast<LONG>(m_bCompareVariable)
           << m_strVariable;
        return;
    }
    DWORD exit = 2, pin = 0, op = 0;
    LONG forOn = 1, digital = 1, compare = 0;
    ar >> exit >> forOn >> m_strInputChoices >> m_strInputLabel >> pin;
    for (CString& n : m_legacyNames) ar >> n;
    // Only archives whose version passes this check carry the digital flag, operator, compare flag
    // and variable. For older archives those members keep the values they already have.
    if (IsVersionAtLeast(static_cast<WORD>(ar.GetVersion()), 0x10B3, 0x20B1)) {
        ar >> digital >> op >> compare >> m_strVariable;
        m_bDigital = digital ? 1 : 0;
        // An operator index of 6 or more loads as 0, which is equals.
        m_nOperator = op < kOperatorCount ? static_cast<unsigned>(op) : 0;
        m_bCompareVariable = compare ? 1 : 0;
    }
    // Only the two exits exist.
    m_nChosenExit = exit == 1 ? 1 : 2;
    m_bTestForOn = forOn ? 1 : 0;
    m_nPinNumber = static_cast<unsigned>(pin);
}

// ---- the flowchart ----

CFlowStart* CFlowDecision::GetFlowchart() const
{
    // An element with no owner has no flowchart.
    CFlowObject* owner = GetOwner();
    if (!owner) return nullptr;
    if (auto* start = dynamic_cast<CFlowStart*>(owner)) return start;
    // Inside a subroutine: the flowchart the subroutine runs for, while it
    // stands in the design.
    const CCircuit* design = GetDesign();
    if (!design) return nullptr;
    // The owner's start is returned only while it is still among the design's starts, so a start
    // that has left the design gives null.
    for (CPart* p : design->CollectFlowStarts())
        if (p == owner->m_pFlowStart) return static_cast<CFlowStart*>(p);
    return nullptr;
}

// Shared with the variable check, so both tests map a result to an exit in the same way.
int CFlowDecision::ExitFor(bool result, int orientation) { return ExitForResult(result, orientation); }

int CFlowDecision::Validate()
{
    CFlowStart* flowchart = GetFlowchart();
    if (!flowchart) {
        // With no flowchart the element falls to exit 1 and reports that no microcontroller was
        // found.
        m_nChosenExit = 1;
        return m_nErrorCode = FLOW_ERR_NO_CHIP;
    }
    int value = flowchart->ReadInput(m_strInputLabel);
    // -5 means no input has that name, and the exit is left as it was.
    if (value == -5) return m_nErrorCode = FLOW_ERR_NO_INPUT;
    if (value == -1) {
        // No microcontroller answers: the input reads 0.
        value = 0;
    } else if ((flowchart->IsInputDigital(m_strInputLabel) ? 1 : 0) != m_bDigital) {
        return m_nErrorCode = m_bDigital ? FLOW_ERR_PORT_ANALOG : FLOW_ERR_PORT_DIGITAL;
    }
    bool result = false;
    if (m_bDigital) {
        const CCircuit* design = GetDesign();
        // Only the full analogue range counts as on, and the range is 255 when there is no design.
        // With range 255, a reading of 255 passes an on test, while 0 or 100 passes an off test.
        const int range = design ? design->GetAnalogRange() : 255;
        result = (value == range) == (m_bTestForOn != 0);
    } else {
        int right = 0;
        if (m_bCompareVariable) {
            right = flowchart->GetVariable(m_strVariable);
            // A variable that reads -1 counts as unset.
            if (right == -1) return m_nErrorCode = FLOW_ERR_NO_VALUE;
        } else {
            const double c = m_parameter.value;
            // The constant is clamped to plus or minus 2e9 before the cast, which keeps the
            // conversion inside int: 5e9 becomes 2000000000 and 3.7 becomes 3.
            right = c >= 2e9 ? 2000000000 : c <= -2e9 ? -2000000000 : static_cast<int>(c);
        }
        // The comparison is signed, reading against right side, and an operator index above 4
        // falls to not-equal.
        switch (m_nOperator) {
        case 0: result = value == right; break;
        case 1: result = value > right; break;
        case 2: result = value >= right; break;
        case 3: result = value < right; break;
        case 4: result = value <= right; break;
        default: result = value != right; break;
        }
    }
    m_nChosenExit = ExitFor(result, m_nOrientation);
    return m_nErrorCode = kFlowNoError;
}

// ---- properties ----

void CFlowDecision::RefreshInputChoices()
{
    // Sources are tried in this order: a subroutine's element asks the design's only
    // microcontroller, then the claiming flowchart answers, then the only microcontroller is asked
    // again, and finally four standard names are listed.
    const CCircuit* design = GetDesign();
    // An element counts as in a subroutine when its owner is the subroutine start that claimed it.
    // With several microcontrollers this step yields nothing and the flowchart is asked instead.
    if (design && m_pSubStart && GetOwner() == m_pSubStart) {
        if (CFlowChipLink* chip = FindOnlyFlowChip(design)) {
            m_strInputChoices = chip->GetInputLabels();
            return;
        }
    }
    if (CFlowStart* flowchart = GetFlowchart()) {
        m_strInputChoices = flowchart->GetInputLabels();
        return;
    }
    // Not yet claimed by a flowchart (placed and wired since the last
    // check): the design's only microcontroller is the one meant.
    if (CFlowChipLink* chip = FindOnlyFlowChip(design)) {
        m_strInputChoices = chip->GetInputLabels();
        return;
    }
    const CString input = LoadResString(IDS_FLOW_INPUT);
    // The fallback list is the input text with 0 to 3 appended, one per line.
    m_strInputChoices = input + "0\n" + input + "1\n" + input + "2\n" + input + "3";
}

int CFlowDecision::FillProperties(CControlItemList& items)
{
    // The choices are refreshed first so the drop list built below shows the current pins.
    RefreshInputChoices();
    const CCircuit* design = GetDesign();
    // The constant may range from 0 to the design's analogue range, or 255 without a design.
    SetEditValueLimits(0.0, design ? design->GetAnalogRange() : 255, kPrefixNone, kPrefixNone);
    m_parameter.SetTypeCode(kEditLimitsRow);
    items.AddStandardItems(4);
    // Several microcontrollers and a subroutine: which one's pins is not
    // known, so the input is typed.
    const bool typed = design && m_pSubStart && GetOwner() == m_pSubStart && design->CollectChips().size() > 1;
    // A subroutine with several microcontrollers gets a free edit box; every other case gets a
    // drop list of the refreshed pin names.
    if (typed) items.Add(CControlItem(CI_EDIT, CString(), IDC_DECISION_INPUT, 120));
    else items.Add(CControlItem(CI_DROPLIST, m_strInputChoices, IDC_DECISION_INPUT, 120));
    items.Add(CControlItem(CI_STATIC, CString(" "), IDC_DECISION_GAP, 10));
    items.Add(CControlItem(CI_DROPLIST, LoadResString(IDS_FLOW_TESTS), IDC_DECISION_TEST, 50));
    items.Add(CControlItem(CI_EDIT, CString(), IDC_DECISION_VALUE, 100));
    items.Add(CControlItem(CI_STATIC, LoadResString(IDS_FLOW_QUESTION), IDC_DECISION_QUESTION, 12));
    CControlItem add(CI_TOOLBUTTON, CString(), IDC_ADD_DECISION, -1);
    // One flagged add button ends the toolbar.
    add.SetFlag1(true);
    items.Add(add);
    return 0;
}

int CFlowDecision::GetPropertyTexts(CControlItemList& items)
{
    items.SetItemText(IDC_DECISION_INPUT, m_strInputLabel, -1);
    items.SetItemText(IDC_DECISION_TEST, m_strName, -1);
    // The value box shows either the variable's name or the formatted constant, and three texts
    // are set.
    items.SetItemText(IDC_DECISION_VALUE, m_bCompareVariable ? m_strVariable : m_parameter.Format(), -1);
    return 3;
}

int CFlowDecision::IsPropertyChecked(int commandId, int& enabled)
{
    const int checked = CFlowObject::IsPropertyChecked(commandId, enabled);
    // The value box is disabled for a digital on/off test, which never reads it. The checked state
    // still comes from the base.
    if (commandId == IDC_DECISION_VALUE) enabled = m_bDigital ? 0 : 1;
    return checked;
}

int CFlowDecision::OnPropertyCommand(int commandId, const CString& text)
{
    int choice = 0;
    if (commandId == IDC_DECISION_INPUT) {
        m_strInputLabel = text;
        choice = kChoiceInput;
    } else if (commandId == IDC_DECISION_TEST) {
        m_strName = text;
        choice = kChoiceTest;
    } else if (commandId == IDC_DECISION_VALUE) {
        // The value text is read in this order. A nonzero number sets the constant. A text
        // starting with 0 sets the constant to 0, so "0" and "0.0" both do. Any other text becomes
        // a variable name. An empty text changes nothing and returns 0.
        if (ReadsAsNonZero(text)) {
            double v = 0.0;
            ParseDouble(text, v);
            m_parameter.SetValue(v, kPrefixNone);
            m_bCompareVariable = 0;
        } else if (!text.empty() && text[0] == '0') {
            m_parameter.SetValue(0.0, kPrefixNone);
            m_bCompareVariable = 0;
        } else if (!text.empty()) {
            m_strVariable = text;
            m_bCompareVariable = 1;
        } else {
            return 0;
        }
        choice = kChoiceValue;
    } else {
        // Other commands go to the base, and the caption is not rebuilt.
        return CFlowObject::OnPropertyCommand(commandId, text);
    }
    ApplyControlChoice(choice);
    UpdateCaption();
    RefreshBasicViewers();
    return 65;
}

void CFlowDecision::ApplyControlChoice(int choice)
{
    // Only a new test text changes state here, since the input label and value were stored by
    // OnPropertyCommand already.
    if (choice != kChoiceTest) return;
    if (m_strName == LoadResString(IDS_FLOW_ON)) {
        m_bDigital = 1;
        m_bTestForOn = 1;
        return;
    }
    if (m_strName == LoadResString(IDS_FLOW_OFF)) {
        m_bDigital = 1;
        m_bTestForOn = 0;
        return;
    }
    // Any other text makes the test analogue. A text matching none of the six operators keeps the
    // previous operator index.
    m_bDigital = 0;
    for (unsigned i = 0; i < kOperatorCount; ++i)
        if (m_strName == kOperators[i]) m_nOperator = i;
}

void CFlowDecision::UpdateCaption()
{
    // An empty label shows as a single space.
    CString label = m_strInputLabel.empty() ? CString(" ") : m_strInputLabel;
    CString variable = m_strVariable;
    bool labelCut = false, variableCut = false;
    auto build = [&]() {
        // A shortened piece is marked with "..". In the analogue case m_strName holds the operator
        // text, such as " > ", and the variable or formatted constant follows with a trailing
        // space.
        CString c = label + (labelCut ? ".." : "") + " " + m_strName;
        if (!m_bDigital) {
            c += m_bCompareVariable ? variable + (variableCut ? ".." : "") : m_parameter.Format();
            c += " ";
        }
        return c + "?";
    };
    CFlowMeterMessage* message = GetMessageLabel();
    CString caption = build();
    // The variable's name gives way first, down to one character, then the
    // input's label.
    while (message && message->TextOverflows(caption)) {
        // Each pass removes one character and rebuilds the caption. The loop ends when the text
        // fits, when both pieces are down to one character, or at once when there is no message
        // label.
        if (!m_bDigital && m_bCompareVariable && variable.size() > 1) {
            variable.pop_back();
            variableCut = true;
        } else if (label.size() > 1) {
            label.pop_back();
            labelCut = true;
        } else {
            break;
        }
        caption = build();
    }
    m_strCaption = caption;
    // Here the message tag receives the fitted caption, not the full text.
    m_strMessageTag = caption;
    RefreshMessage();
}

// ---- export ----

bool CFlowDecision::NamesAnInput(CFlowStart* flowchart) const
{
    // Without a flowchart no label names an input.
    if (!flowchart) return false;
    // A microcontroller answers -5 for a name that is none of its inputs
    // (an output's, for one); without one the standard names stand.
    if (flowchart->HasChip()) return flowchart->ReadInput(m_strInputLabel) != -5;
    return flowchart->GetInputPinIndex(m_strInputLabel) != kChipNoSuchPin;
}

void CFlowDecision::GetBasicText(CString& out, int* code, CFlowObject* exporting)
{
    // A start doing the export is used in preference to the element's own flowchart.
    CFlowStart* flowchart = dynamic_cast<CFlowStart*>(exporting);
    if (!flowchart) flowchart = GetFlowchart();
    const FlowDialect dialect = GetFlowDialect(GetDesign());
    const bool input = NamesAnInput(flowchart);
    int result = 0;
    // The look-ups tell the pin's kind: the analogue one answers
    // kChipDigitalPin for a digital pin, the digital one kChipAnaloguePin
    // for an analogue pin, both kChipNoSuchPin for a name no pin has.
    if (!m_bDigital) {
        const CString cls = flowchart ? flowchart->GetMicrocontrollerClass() : CString();
        const bool noAnalogue = cls == "STAMP" || cls == "18 pin PIC";
        const int analogPin = flowchart ? flowchart->GetAnalogPinIndex(m_strInputLabel) : kChipNoSuchPin;
        // Each later check overwrites the earlier one, so the last match stands. Take a STAMP
        // whose microcontroller is present and a label for which the analogue look-up answers
        // kChipDigitalPin: the code goes kCodeNoAnalogueOnClass, then kCodeChipHasNoAnalogue, then
        // kCodeDigitalForComparison.
        if (noAnalogue) result = kCodeNoAnalogueOnClass;
        if (!input || analogPin == kChipNoSuchPin) result = kCodeNotAnInput;
        if (noAnalogue && flowchart && flowchart->HasChip()) result = kCodeChipHasNoAnalogue;
        if (input && analogPin == kChipDigitalPin) result = kCodeDigitalForComparison;
        // The constant is truncated to a whole number, and the channel is written as the look-up
        // answered it. The if line is indented by 13 spaces.
        const CString right = m_bCompareVariable ? m_strVariable : FormatInt(static_cast<long long>(m_parameter.value));
        out = "readADC " + FormatInt(analogPin) + ", analog\n" + CString(13, ' ') + "if analog" +
              kOperators[m_nOperator < kOperatorCount ? m_nOperator : 0] + right + " then ";
    } else {
        const int pin = flowchart ? flowchart->GetInputPinIndex(m_strInputLabel) : kChipNoSuchPin;
        // kCodeNotAnInput takes precedence over kCodeAnalogueForDigital.
        if (!input || pin == kChipNoSuchPin) result = kCodeNotAnInput;
        else if (pin == kChipAnaloguePin) result = kCodeAnalogueForDigital;
        out = "if " + m_strInputLabel;
        // The BasicC1 dialect tests the pin as = 1 or = 0. Other dialects write is on or is off,
        // as in "if Input2 is on then ".
        if (dialect == FlowDialect::BasicC1) out += m_bTestForOn ? " = 1" : " = 0";
        else out += m_bTestForOn ? " is on" : " is off";
        out += " then ";
    }
    if (code) *code = result;
}

void CFlowDecision::GetBasicDeclarations(CString& out, int* kind, CFlowObject* exporting)
{
    CFlowStart* flowchart = dynamic_cast<CFlowStart*>(exporting);
    if (!flowchart) flowchart = GetFlowchart();
    const int pin = flowchart ? flowchart->GetInputPinIndex(m_strInputLabel) : kChipNoSuchPin;
    // The pin is stored as unsigned, so kChipNoSuchPin stays 50 and kChipAnaloguePin becomes the
    // largest unsigned value.
    m_nPinNumber = static_cast<unsigned>(pin);
    const FlowDialect dialect = GetFlowDialect(GetDesign());
    const bool c1 = dialect == FlowDialect::BasicC1;
    bool standard = false;
    // Outside BasicC1, the labels Input0 to Input7 count as standard names and need no
    // declaration.
    if (!c1)
        for (int i = 0; i < 8; ++i)
            if (m_strInputLabel == "Input" + std::to_string(i)) standard = true;
    out.Empty();
    int k = 0;
    if (m_bDigital) {
        // Only a digital pin has a number to give the name (an analogue
        // one or none is the text's error).
        const CString name = CString(c1 ? "pin" : "Input") + FormatInt(pin);
        if (pin >= 0 && pin != kChipNoSuchPin && m_strInputLabel != name && !standard) {
            // For example, label Door on pin 2 in BasicC1 gives "Door = pin2" with kind 3, while a
            // label already equal to pin2 gives nothing.
            out = m_strInputLabel + " = " + name;
            k = 3;
        }
    } else if (!standard) {
        // An analogue test with a non-standard label declares the analog variable with kind 1.
        // Otherwise out stays empty and kind is 0.
        out = "analog";
        k = 1;
    }
    if (kind) *kind = k;
}
