/*
 * A panel that shows a typed message while its input is high. It keeps two strings: the message as
 * typed in the properties, and a copy shortened to fit the sign-text child. It saves both after
 * the base output's record. CreateChildren makes the text child once, by runtime class name.
 * UpdateText refits the message after each edit, and AfterStep shows or blanks it on every step.
 */
#include "components/system_message.h"

#include "components/sign_text.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "model/parts/controlitem.h"

WB_IMPLEMENT_SERIAL(CSystemMessage, "CSystemOutput", 2)

CSystemMessage::CSystemMessage() : m_strMessage(" "), m_strShown(" ") { TakePicture(SystemsPicture::kMessage); }

void CSystemMessage::Serialize(CArchive& ar)
{
    CSystemOutput::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strMessage << m_strShown;
    else
        ar >> m_strMessage >> m_strShown;
}

CSignText* CSystemMessage::GetSignText() const
{
    for (CPart* c = GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* t = dynamic_cast<CSignText*>(c)) return t;
    return nullptr;
}

void CSystemMessage::CreateChildren()
{
    // Terminals already present mean the children exist (made earlier or loaded), so returning
    // here keeps a second text child from being added.
    if (!m_terminals.empty()) return;
    CreateTerminals(0);
    const CRuntimeClass* rc = CRuntimeClass::FromName(kSignTextClass);
    if (!rc || !rc->m_pfnCreateObject) return;
    CObject* made = rc->CreateObject();
    auto* part = dynamic_cast<CPart*>(made);
    auto* text = dynamic_cast<CSignText*>(made);
    // An object that is not both a part and a sign text is deleted and no child is added;
    // GetSignText then finds nothing, and UpdateText and AfterStep only change the strings.
    if (!part || !text) {
        delete made;
        return;
    }
    // The text is placed from the input pin's row, the middle of the panel
    // (from the picture's top it would stand above the panel).
    CTerminal* input = GetTerminal(0);
    const CPoint place(m_rect.left, input ? input->GetOuterEnd().y : m_rect.top);
    text->SetUp(place, 77, -2, m_strMessage, 50, 0, 0);
    AddChild(part);
}

void CSystemMessage::UpdateText()
{
    // An empty message is stored as a single space.
    if (m_strMessage.empty()) m_strMessage = " ";
    m_strShown = m_strMessage;
    CSignText* box = GetSignText();
    if (!box) return;
    bool cut = false;
    // An empty text always fits: the loop ends even with a box that
    // reports every text as too long.
    while (!m_strShown.empty() && box->TextOverflows(m_strShown)) {
        m_strShown.pop_back();
        cut = true;
    }
    // Two characters of the fitting text are replaced by "..", so the length stays the same: if
    // "Hello world" fits only as "Hello w", the panel shows "Hello..".
    if (cut) {
        m_strShown.resize(m_strShown.size() >= 2 ? m_strShown.size() - 2 : 0);
        m_strShown += "..";
    }
    // With a zero state word the box shows a blank instead of the message.
    box->ShowText(m_dwState ? m_strShown : CString(" "), GetDrawFlags());
}

int CSystemMessage::FillProperties(CControlItemList& items)
{
    items.Add(CControlItem(CI_EDIT, CString(), kSignMessageItem, 100));
    items.Add(CControlItem(CI_TOOLBUTTON, CString(), kSignAddCommand, -1));
    return 0;
}

int CSystemMessage::GetPropertyTexts(CControlItemList& items)
{
    items.SetItemText(kSignMessageItem, m_strMessage, -1);
    return 1;
}

int CSystemMessage::OnPropertyCommand(int commandId, const CString& text)
{
    if (commandId != kSignMessageItem) return CSystemOutput::OnPropertyCommand(commandId, text);
    m_strMessage = text;
    UpdateText();
    return 65;
}

int CSystemMessage::AfterStep()
{
    // The message is shown only while the input is high and is blanked otherwise; the shortened
    // copy from UpdateText is what appears.
    const int broken = CSystemOutput::AfterStep();
    CCircuit* design = GetDesign();
    if (!design) return broken;
    if (CSignText* box = GetSignText())
        box->ShowText(InputHigh() ? m_strShown : CString(" "), design->GetRedrawFlags());
    design->SetChanged();
    return broken;
}
