// The canvas view hands the part it selects to the main frame's property
// toolbar; a change made there repaints the view, and a turn made there
// turns the part on the canvas with its wires following.
#include "app/canvas/tesk_view.h"
#include "app/frame/control_toolbar.h"
#include "app/frame/main_frame.h"
#include "app/document/tesk_app.h"

#include <QPointer>

void CTeskView::ShowPartProperties(CPart* part)
{
    CTeskApp* app = CTeskApp::Get();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    CControlToolBar* bar = frame ? frame->ControlBar() : nullptr;
    if (!bar) return;
    // Nothing shown and nothing to show (a click on empty canvas): no
    // change, and no command update for it.
    if (!part && !bar->Part() && bar->isHidden()) return;
    QPointer<CTeskView> self(this);
    bar->ShowPart(
        part,
        [self] {
            if (self) self->UpdateView();
        },
        [self](CPart* turned) { return self && self->ReorientPart(turned); });
    frame->UpdateCommands();
}

void CTeskView::RefreshPartProperties()
{
    CTeskApp* app = CTeskApp::Get();
    CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
    CControlToolBar* bar = frame ? frame->ControlBar() : nullptr;
    if (bar && bar->Part() && bar->GetDesign() == GetDesign()) bar->RefreshValues(false);
}
