// What lies under the resting mouse: the cursor it offers and the help
// bubble with its information text.
#include "app/canvas/canvas_controller.h"

#include "model/parts/info_design.h"

#include "model/circuit/circuit.h"
#include "model/display/display.h"

namespace {
constexpr DWORD kOptBubbles = 0x10000;
constexpr DWORD kOptAnimation = 0x4;
constexpr int kStrNoInformation = 36002;
} // namespace

void CCanvasController::SetCursorCode(int code)
{
    if (code == m_cursor) return;
    m_cursor = code;
    m_host.SetCursorCode(code);
}

void CCanvasController::ShowForbiddenCursor()
{
    // Not a code of the table: the next code asked for is set again.
    m_cursor = 0;
    m_host.SetForbiddenCursor();
}

bool CCanvasController::IsVisible(CPoint client) const
{
    const CSize size = m_host.GetClientSize();
    return client.x >= 0 && client.y >= 0 && client.x < size.cx && client.y < size.cy;
}

void CCanvasController::UpdateCursor()
{
    if (m_bubble.IsShown() && m_hoverCode) OfferCursor(m_hoverCode, 1);
    if (m_editMode != 1 && m_hoverPriority) {
        SetCursorCode(m_hoverCode);
    } else if (m_editMode) {
        SetCursorCode(m_floating ? CURSOR_DELETE_HOLDING : CURSOR_DELETE);
    } else if (IsVisible(m_host.GetCursorPos())) {
        SetCursorCode(m_dragging ? CURSOR_DRAG : CURSOR_ARROW);
    }
}

void CCanvasController::OfferCursor(int code, int priority)
{
    if (priority < m_hoverPriority) return;
    m_hoverCode = code;
    m_hoverPriority = static_cast<uint16_t>(priority);
}

void CCanvasController::WithdrawCursor(int priority)
{
    if (priority < m_hoverPriority) return;
    m_hoverCode = 0;
    m_hoverPriority = 0;
}

void CCanvasController::RefreshHover()
{
    const int before = m_hoverCode;
    WithdrawCursor(1);
    if (!m_design) return;
    const CPoint client = m_host.GetCursorPos();
    if (IsVisible(client) && m_editMode == 0 && !m_host.HasCapture()) {
        const CPoint p = ToLogical(client);
        CPart* part = m_design->FindPartAt(p, 448, 0, 0);
        CPart*& hovered = CPart::HoveredPart();
        if (part != hovered) {
            if (hovered && hovered->OnHoverLeave()) hovered->DrawTree(0);
            hovered = part;
            if (part && part->OnHoverEnter()) part->DrawTree(0);
        }
        if (part) {
            CString text;
            if (int code = part->ShowInfo(p, text)) OfferCursor(code, 1);
        }
        UpdateCursor();
    } else if (!IsVisible(client) && before && before != CURSOR_ARROW) {
        UpdateCursor();
    }
}

int CCanvasController::CheckHover(CPoint client)
{
    // A pointer off the canvas (gone to the status bar below it) is over
    // nothing the canvas shows.
    if (!m_design || m_editMode || m_host.HasCapture() || m_design->HasBlownPart() || !IsVisible(client))
        return 0;
    // A dialog or a menu opened over the canvas ended the hover; the
    // pointer still resting there brings no bubble over it.
    if (m_host.IsInputTakenElsewhere()) {
        if (m_bubble.IsShown()) EndHover();
        return 0;
    }
    // At the same point nothing changes, unless the design runs: then the
    // bubble shown there is read again, or it would keep the values of the
    // moment the pointer came to rest (a charging capacitor's volts frozen
    // under a still pointer).
    if (client == m_lastHover && !(m_bubble.IsShown() && (m_design->GetOptions() & kOptAnimation)))
        return m_bubble.IsShown() ? 2 : 0;
    m_lastHover = client;
    if (!(m_design->GetOptions() & kOptBubbles)) return 0;
    const CPoint p = ToLogical(client);
    CPart* part = Ops().FindInfoPart(*m_design, p);
    if (!part || !part->HasInfo(p.x, p.y)) {
        m_bubble.HideAndReset();
        return 0;
    }
    // The pointer come to rest on another part than the one a message was
    // kept over: that part's bubble has the pupil's attention now.
    if (IsMessageKept() && part != m_keptOver) ForgetKeptMessage();
    CPart::HoveredPart() = part;
    CString text;
    int code;
    {
        CDisplay display(m_host.GetDrawView());
        // The text is this view's design's, whichever view is active.
        CInfoDesign given(m_design);
        code = part->BuildInfo(text, kStrNoInformation, p);
    }
    if (code) OfferCursor(code, 1);
    UpdateCursor();
    if (m_bubble.IsShown()) {
        m_bubble.SetText(text);
        return 2;
    }
    // The bubble stands below the cursor.
    const CPoint screen = m_host.ClientToScreen(client);
    const int below = screen.y + static_cast<int>(m_host.GetCursorHeight() / 1.2);
    CCircuit* active = ActiveView() ? ActiveView()->m_design : nullptr;
    const double rate = active ? active->GetUpdateRate() : 0.0;
    m_bubble.SetCountdownRearm(active && rate > 10.0 && rate <= 20.01 && active->IsTimerSet());
    m_bubble.Show(-screen.x, below, text, 0, false, false);
    return 1;
}

void CCanvasController::TickBubbleHelp()
{
    m_bubble.TickCountdown();
    if (m_design && (m_design->GetOptions() & kOptBubbles) && (m_design->GetOptions() & kOptAnimation))
        m_hoverCheckPending = true;
}

void CCanvasController::OnBubblePrompt(int id)
{
    if (IsMessageKept() && (id == 0 || id == CBubble::kIdlePrompt)) return;
    m_host.SetStatusPrompt(id);
}

void CCanvasController::NoteKeptOver()
{
    const CPoint client = m_host.GetCursorPos();
    m_keptOver = m_design && IsVisible(client) ? Ops().FindInfoPart(*m_design, ToLogical(client)) : nullptr;
}

void CCanvasController::KeepStatusPrompt(int id)
{
    ForgetKeptMessage();
    m_keptPrompt = id;
    NoteKeptOver();
    m_host.SetStatusPrompt(id);
}

void CCanvasController::KeepStatusText(const CString& text)
{
    ForgetKeptMessage();
    m_keptText = text;
    NoteKeptOver();
    m_host.SetStatusText(text);
}

void CCanvasController::EndHover()
{
    m_bubble.HideAndReset();
    m_lastHover = CPoint(-1000, -1000);
    WithdrawCursor(1);
    CPart*& hovered = CPart::HoveredPart();
    if (hovered) {
        if (hovered->OnHoverLeave()) m_host.Invalidate();
        hovered = nullptr;
    }
}
