/*
 * Answers a resize frame's questions through whichever design view is active; with no active view,
 * the cursor calls do nothing and no part is returned.
 */
#include "app/canvas/resize_host.h"

#include "app/canvas/tesk_view.h"
#include "app/document/tesk_app.h"
#include "model/circuit/circuit.h"

bool CViewResizeHost::HasActiveView() { return m_app.GetActiveView() != nullptr; }

CPart* CViewResizeHost::GetCapturedPart()
{
    CTeskView* view = m_app.GetActiveView();
    // A part counts as captured only while the view holds the mouse; it is then the first part of
    // the floating circuit.
    if (!view || !static_cast<CCanvasHost*>(view)->HasCapture()) return nullptr;
    CCircuit* floating = view->Controller().GetFloating();
    return floating ? floating->GetFirstPart() : nullptr;
}

void CViewResizeHost::SetCursor(int code)
{
    if (CTeskView* view = m_app.GetActiveView()) static_cast<CCanvasHost*>(view)->SetCursorCode(code);
}

void CViewResizeHost::SetForbiddenCursor()
{
    if (CTeskView* view = m_app.GetActiveView()) view->viewport()->setCursor(Qt::ForbiddenCursor);
}

void CViewResizeHost::RedrawDesign(CPartTree* design, const CRect& rect)
{
    CResizeHost::RedrawDesign(design, rect);
    // The base class redraws first; the viewport update then puts the result on screen.
    if (CTeskView* view = m_app.GetActiveView()) view->viewport()->update();
}
