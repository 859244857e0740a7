/*
 * A flowchart decision element that compares a named flowchart variable with either a whole-number
 * constant or a second variable, and picks one of two exits from the result. Typed texts from the
 * property toolbar reach OnPropertyCommand, which stores them and hands off to ApplyControlChoice.
 * ApplyControlChoice cleans names and turns the comparison text into an index, and the caption is
 * then rebuilt. During a run, Validate reads the running flowchart's variables and applies that
 * index through Compare. Serialize keeps the index, the chosen exit, both texts and the operand
 * flag, and clamps them on load.
 */
#include "flowchart/flow_checkvar.h"

#include "flowchart/flow_decision.h"
#include "flowchart/flow_errors.h"
#include "flowchart/flow_operand.h"
#include "flowchart/flow_start.h"
#include "flowchart/flow_visuals.h"
#include "model/parts/controlitem.h"
#include "platform/numtext.h"
#include "platform/strings.h"

#include <cstdint>

WB_IMPLEMENT_SERIAL(CFlowCheckVar, "CFlowObject", 2)

namespace {
constexpr int IDC_CHECK_NAME = 36053;
constexpr int IDC_CHECK_GAP1 = 36052;
constexpr int IDC_CHECK_COMPARISON = 36059;
constexpr int IDC_CHECK_GAP2 = 36058;
constexpr int IDC_CHECK_OPERAND = 36065;
constexpr int IDC_CHECK_GAP3 = 36064;
constexpr int IDC_CHECK_QUESTION = 36080;
constexpr int IDC_ADD_CHECK = 33864;
constexpr unsigned IDS_COMPARISONS = 24341;
constexpr unsigned IDS_QUESTION_MARK = 24344;
constexpr int kChoiceName = 1, kChoiceComparison = 2, kChoiceOperand = 3;
// The comparisons in the order of their index.
const char* const kComparisons[] = {" = ", " > ", " >= ", " < ", " <= ", " <> "};
constexpr int kComparisonCount = 6;
} // namespace

CFlowCheckVar::CFlowCheckVar()
{
    // A new element reads as x = 0 with a constant operand of 0. The caption is written out
    // literally here and is rebuilt from the fields by UpdateCaption once CreateChildren runs.
    m_pVisual = FlowVisual("CFlowCheckVar");
    m_strName = "x";
    m_strChoices = LoadResString(IDS_COMPARISONS);
    m_parameter.Assign(0.0, kPrefixNone, CString(), kEditLimitsRow);
    m_strCaption = "x = 0 " + LoadResString(IDS_QUESTION_MARK);
    m_strMessageTag = m_strCaption;
}

void CFlowCheckVar::CreateChildren()
{
    CFlowObject::CreateChildren();
    // The caption is refit only after the base call, so the fitting works against the children the
    // base has just made.
    UpdateCaption();
}

// ---- archive ----

void CFlowCheckVar::Serialize(CArchive& ar)
{
    CFlowObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nComparison) << static_cast<LONG>(m_nChosenExit) << m_strComparison << m_strOperand
           << static_cast<LONG>(m_bOperandIsVariable);
        return;
    }
    LONG comparison = 0, exit = 2, isVariable = 0;
    ar >> comparison >> exit >> m_strComparison >> m_strOperand >> isVariable;
    // Only the six comparisons and the two exits exist.
    m_nComparison = comparison >= 0 && comparison < kComparisonCount ? static_cast<int>(comparison) : 0;
    // A stored exit of 0 or 5 loads as 2, and a stored flag of 7 loads as 1.
    m_nChosenExit = exit == 1 ? 1 : 2;
    m_bOperandIsVariable = isVariable ? 1 : 0;
}

// ---- running ----

bool CFlowCheckVar::Compare(unsigned index, int a, int b)
{
    // Both sides are compared as unsigned 32-bit values, so a negative value ranks above every
    // non-negative one. For a = -1 and b = 0 the test is 4294967295 against 0: index 1 (>) is true
    // and index 3 (<) is false. Any index from 5 upward falls to not-equal.
    const auto ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (index) {
    case 0: return ua == ub;
    case 1: return ua > ub;
    case 2: return ua >= ub;
    case 3: return ua < ub;
    case 4: return ua <= ub;
    default: return ua != ub;
    }
}

int CFlowCheckVar::Validate()
{
    // On each error return m_nChosenExit keeps whatever exit it held before, and only the error
    // code changes.
    const CFlowStart* flowchart = RunningFlowchart(*this);
    if (!flowchart) return m_nErrorCode = FLOW_ERR_NO_VALUE;
    const int a = flowchart->GetVariable(m_strName);
    if (a == kFlowNoValue) return m_nErrorCode = FLOW_ERR_NO_VALUE;
    int b = 0;
    if (m_bOperandIsVariable) {
        b = flowchart->GetVariable(m_strOperand);
        if (b == kFlowNoValue) return m_nErrorCode = FLOW_ERR_NO_VALUE;
    } else {
        b = TruncateToInt(m_parameter.value);
    }
    // The comparison's truth becomes exit 1 or 2 through the decision element's shared rule, which
    // also takes this element's orientation into account.
    m_nChosenExit = CFlowDecision::ExitFor(Compare(static_cast<unsigned>(m_nComparison), a, b), m_nOrientation);
    return m_nErrorCode = kFlowNoError;
}

// ---- caption ----

void CFlowCheckVar::GetBasicText(CString& out, int* code, CFlowObject*)
{
    // Export example: name x, comparison " >= " and constant 5 give "if x >= 5 then ". The code is
    // always 0, because no check is made here.
    const CString operand = m_bOperandIsVariable ? m_strOperand : FormatInt(TruncateToInt(m_parameter.value));
    out = "if " + m_strName + m_strComparison + operand + " then ";
    if (code) *code = 0;
}

void CFlowCheckVar::UpdateCaption()
{
    // Name and operand are copies because FitCaption may shorten them. m_strMessageTag receives
    // the full, unshortened text first.
    CString name = m_strName;
    CString operand = m_bOperandIsVariable ? m_strOperand : FormatInt(TruncateToInt(m_parameter.value));
    const CString question = LoadResString(IDS_QUESTION_MARK);
    auto build = [&] { return name + m_strComparison + operand + " " + question; };
    m_strMessageTag = build();
    // A long operand name gives way first, down to three characters, then
    // the variable's name.
    auto pick = [&]() -> int {
        // The answer indexes the list {&name, &operand} given to FitCaption, and -1 means nothing
        // more may shrink. A constant operand is never chosen.
        if (m_bOperandIsVariable && operand.size() > 3) return 1;
        return name.size() > 1 ? 0 : -1;
    };
    m_strCaption = FitCaption(GetMessageLabel(), {&name, &operand}, build, pick);
    RefreshMessage();
}

// ---- properties ----

int CFlowCheckVar::FillProperties(CControlItemList& items)
{
    // The controls run left to right after the standard items: name edit, gap, comparison list,
    // gap, operand edit, gap, question mark.
    items.AddStandardItems(4);
    items.Add(CControlItem(CI_EDIT, CString(), IDC_CHECK_NAME, 80));
    items.Add(CControlItem(CI_STATIC, CString(" "), IDC_CHECK_GAP1, 10));
    items.Add(CControlItem(CI_DROPLIST, LoadResString(IDS_COMPARISONS), IDC_CHECK_COMPARISON, 40));
    items.Add(CControlItem(CI_STATIC, CString(" "), IDC_CHECK_GAP2, 10));
    items.Add(CControlItem(CI_EDIT, CString(), IDC_CHECK_OPERAND, 80));
    items.Add(CControlItem(CI_STATIC, CString(" "), IDC_CHECK_GAP3, 6));
    items.Add(CControlItem(CI_STATIC, LoadResString(IDS_QUESTION_MARK), IDC_CHECK_QUESTION, 12));
    // Four add buttons, as the two-exit tests' toolbars have always had
    // them.
    CControlItem add(CI_TOOLBUTTON, CString(), IDC_ADD_CHECK, -1);
    add.SetFlag1(true);
    for (int i = 0; i < 4; ++i) items.Add(add);
    return 0;
}

int CFlowCheckVar::GetPropertyTexts(CControlItemList& items)
{
    // The operand box shows either the variable's name or the formatted constant, as the flag
    // says. The 3 returned is the number of texts set.
    items.SetItemText(IDC_CHECK_NAME, m_strName, -1);
    items.SetItemText(IDC_CHECK_COMPARISON, m_strComparison, -1);
    items.SetItemText(IDC_CHECK_OPERAND, m_bOperandIsVariable ? m_strOperand : m_parameter.Format(), -1);
    return 3;
}

int CFlowCheckVar::OnPropertyCommand(int commandId, const CString& text)
{
    // choice tells ApplyControlChoice which field to clean up. status stays 1 unless the operand
    // is classified.
    int choice = 0;
    int status = 1;
    switch (commandId) {
    case IDC_CHECK_NAME:
        m_strName = text;
        choice = kChoiceName;
        break;
    case IDC_CHECK_COMPARISON:
        m_strComparison = text;
        choice = kChoiceComparison;
        break;
    case IDC_CHECK_OPERAND:
        // ClassifyOperand is given the parameter, operand name and flag to update, together with
        // the design's variable range, and its result becomes status.
        status = ClassifyOperand(text, m_parameter, m_strOperand, m_bOperandIsVariable,
                                 FlowVariableRange(GetDesign()));
        choice = kChoiceOperand;
        break;
    // Any other command goes to the base, and the caption is not rebuilt.
    default: return CFlowObject::OnPropertyCommand(commandId, text);
    }
    ApplyControlChoice(choice);
    UpdateCaption();
    RefreshBasicViewers();
    // A status of 0 or 1 returns 65; a larger one has 0x40 added by OR, so status 2 returns 66 and
    // status 4 returns 68.
    return status <= 1 ? 65 : (status | 0x40);
}

void CFlowCheckVar::ApplyControlChoice(int choice)
{
    if (choice == kChoiceName) {
        CleanTypedName(m_strName, "x");
    } else if (choice == kChoiceComparison) {
        // A text that matches none of the six comparisons leaves m_nComparison as it was.
        for (int i = 0; i < kComparisonCount; ++i)
            if (m_strComparison == kComparisons[i]) m_nComparison = i;
    } else if (choice == kChoiceOperand && m_bOperandIsVariable) {
        // Only a variable operand is cleaned, since a constant has no name to check.
        CleanTypedName(m_strOperand, "y");
    }
}
