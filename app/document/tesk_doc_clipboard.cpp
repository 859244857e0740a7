// The document's clipboard commands: Copy, Cut and Paste of the selected
// parts, Copy Simulation of the whole design.
#include "app/canvas/tesk_view.h"
#include "app/document/clipboard.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "model/circuit/circuit.h"
#include "platform/messagebox.h"

#include <vector>

namespace {

// Clears the selection on each part of the four part groups; a group the design lacks is skipped.
void DeselectAll(CCircuit* design)
{
    for (int code : {GROUP_COMPONENTS, GROUP_OTHERS, GROUP_PROBES, GROUP_WIRES})
        if (CPart* group = design->GetGroup(code))
            for (CPart* p = group->GetFirstChild(); p; p = p->GetNextSibling()) p->Deselect(0x80000);
}

// True when the design reports at least one selected part.
bool AnySelected(CCircuit* design)
{
    CPart* last = nullptr;
    return design->CountSelected(&last, 0) > 0;
}

} // namespace

// Copy needs a design with no blown part and at least one selected part.
bool CTeskDoc::CanCopy() const
{
    CCircuit* d = GetDesign();
    return d && !d->HasBlownPart() && AnySelected(d);
}

bool CTeskDoc::CanPaste() const
{
    CCircuit* d = GetDesign();
    if (!d || d->IsLocked() || d->HasBlownPart()) return false;
    CTeskApp* app = CTeskApp::Get();
    // Uses the application's clipboard watch when an application exists, and otherwise asks the
    // clipboard directly.
    return app ? app->ClipboardWatch().HasDesign() : IsDesignOnClipboard();
}

bool CTeskDoc::OnEditCopy()
{
    CCircuit* d = GetDesign();
    if (!CanCopy()) return false;
    d->ControlSimulation(SIM_DEACTIVATE);
    bool ok = false;
    try {
        std::unique_ptr<CCircuit> copy = CopySelection(d);
        ok = copy && PutDesignOnClipboard(copy.get(), RenderParts(copy.get()));
    } catch (const std::exception&) {
        ok = false;
    }
    // A null copy, a failed clipboard write and a thrown exception all end in the same message.
    if (!ok) WbMessageBox(35027, MB_OK | MB_ICONEXCLAMATION);
    d->ControlSimulation(SIM_ACTIVATE);
    return ok;
}

bool CTeskDoc::OnEditCut()
{
    CCircuit* d = GetDesign();
    // The parts are deleted only after the copy succeeds, so a failed copy leaves the design
    // unchanged.
    if (!d || d->IsLocked() || !OnEditCopy()) return false;
    d->DeleteSelected();
    d->ResetRun(1);
    emit designReplaced();
    return true;
}

bool CTeskDoc::OnEditPaste()
{
    CCircuit* d = GetDesign();
    if (!CanPaste()) return false;
    d->ControlSimulation(SIM_DEACTIVATE);
    std::unique_ptr<CCircuit> pasted = ReadDesignFromClipboard();
    // An unreadable clipboard restores the simulation before returning, as a successful merge does
    // not.
    if (!pasted) {
        WbMessageBox(36529, MB_OK | MB_ICONEXCLAMATION);
        d->ControlSimulation(SIM_ACTIVATE);
        return false;
    }
    // In the active view the pasted parts follow the pointer until the
    // next click; a document shown in no view takes them where they were.
    CTeskApp* app = CTeskApp::Get();
    CTeskView* view = app ? app->GetActiveView() : nullptr;
    if (view && view->GetDocument() == this) {
        view->Controller().PasteDesign(std::move(pasted));
        return true;
    }
    // The design's own parts are deselected before the merge, so that only the pasted parts can
    // remain selected.
    DeselectAll(d);
    MergeDesign(d, pasted.get(), CPoint());
    d->ResetRun(1);
    emit designReplaced();
    return true;
}

// Copies the whole design, with no selection, lock or blown-part check.
bool CTeskDoc::OnCopySimulation()
{
    CCircuit* d = GetDesign();
    if (!d) return false;
    d->ControlSimulation(SIM_DEACTIVATE);
    bool ok = false;
    try {
        ok = PutDesignOnClipboard(d, RenderParts(d));
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) WbMessageBox(35027, MB_OK | MB_ICONEXCLAMATION);
    d->ControlSimulation(SIM_ACTIVATE);
    return ok;
}
