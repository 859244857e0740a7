/*
 * Registers the home column's commands in the main frame's handler map. Each handler reads the
 * active design window each time it runs, so the commands follow whichever window is active. Show
 * and toggle act on that window's Books or Blocks tree, and the tree's check mark comes from the
 * same window. The folder commands write the Books or Blocks folder setting and refill the active
 * pane's trees. Opening any document also selects its path in the Books tree.
 */
#include "app/home/home_commands.h"

#include "app/frame/commands.h"
#include "app/document/file_types.h"
#include "app/home/file_browse_ctrl.h"
#include "app/home/home_pane.h"
#include "app/frame/main_frame.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/publish/activity_commands.h"
#include "app/frame/tesk_frame.h"
#include "platform/messagebox.h"
#include "platform/strings.h"

#include <QFileDialog>
#include <QMdiArea>

namespace {

constexpr int kStrFolderIsDefault = 36607;

enum : int {
    ID_VIEW_BOOKS = 34271,
    ID_VIEW_BLOCKS = 34274,
    ID_TOGGLE_BOOKS = 34178,
    ID_TOGGLE_BLOCKS = 34179,
    ID_BOOKS_FOLDER = 34217,
    ID_BLOCKS_FOLDER = 34226,
    ID_REFRESH_FOLDERS = 34227,
    ID_RESET_FOLDERS = 34223,
    ID_BOOKS_DEFAULT = CHomeScreenPane::kMakeDefaultCommand,
};

// Every home pane of the main window takes the new folder or re-reads.
void ForEachPane(CMainFrame* frame, void (CHomeScreenPane::*act)())
{
    // findChildren reaches the home pane of every design window under the frame, not only the
    // active one. The member pointer picks which action each pane runs.
    for (CHomeScreenPane* pane : frame->findChildren<CHomeScreenPane*>()) (pane->*act)();
}

void ChooseFolder(CMainFrame* frame, QString (*get)(), bool (*set)(const QString&))
{
    // The dialog starts in the folder the getter reports.
    const QString folder = QFileDialog::getExistingDirectory(frame, QString(), get());
    // An empty result means the dialog was cancelled, so the setting is left as it was.
    if (folder.isEmpty()) return;
    set(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
    WbMessageBox(LoadResString(kStrFolderIsDefault), MB_OK);
    // Only the active window's pane is refilled. FillTrees re-roots only a tree whose root differs
    // from its setting, so the other tree keeps its state.
    if (CTeskFrame* active = frame->ActiveFrame(); active && active->GetHomePane()) active->GetHomePane()->FillTrees();
}

} // namespace

void RegisterHomeCommands(CHandlerMap& handlers, CMainFrame* frame)
{
    // The frame commands act on the active design window.
    auto onFrame = [frame](auto act) {
        // With no active design window, the command does nothing.
        return [frame, act] {
            if (CTeskFrame* f = frame->ActiveFrame()) act(f);
        };
    };
    auto checkedBy = [frame](bool (CTeskFrame::*shown)() const) {
        // The row is disabled without an active window, and its check mark follows the given
        // query. View and Toggle of one tree therefore share a mark.
        return [frame, shown](CCmdUI& ui) {
            CTeskFrame* f = frame->ActiveFrame();
            ui.Enable(f != nullptr);
            ui.SetCheck(f && (f->*shown)());
        };
    };
    handlers.Add(ID_VIEW_BOOKS, onFrame([](CTeskFrame* f) { f->ShowBooks(); }), checkedBy(&CTeskFrame::IsBooksShown));
    handlers.Add(ID_VIEW_BLOCKS, onFrame([](CTeskFrame* f) { f->ShowBlocks(); }),
                 checkedBy(&CTeskFrame::IsBlocksShown));
    handlers.Add(ID_TOGGLE_BOOKS, onFrame([](CTeskFrame* f) { f->ToggleBooks(); }),
                 checkedBy(&CTeskFrame::IsBooksShown));
    handlers.Add(ID_TOGGLE_BLOCKS, onFrame([](CTeskFrame* f) { f->ToggleBlocks(); }),
                 checkedBy(&CTeskFrame::IsBlocksShown));
    // A chosen "C:/Work" is stored as "C:/Work/", because ChooseFolder appends the slash when it
    // is missing.
    handlers.Add(ID_BOOKS_FOLDER, [frame] { ChooseFolder(frame, &GetActivitiesFolder, &SetActivitiesFolder); });
    handlers.Add(ID_BLOCKS_FOLDER, [frame] { ChooseFolder(frame, &GetLibraryFolder, &SetLibraryFolder); });
    handlers.Add(ID_REFRESH_FOLDERS, [frame] { ForEachPane(frame, &CHomeScreenPane::RefreshTrees); });
    // Both folders back to the program's own Books and Blocks: the keys are
    // written empty, and an empty key reads as the default folder.
    handlers.Add(ID_RESET_FOLDERS, [frame] {
        SetActivitiesFolder(QString());
        SetLibraryFolder(QString());
        if (CTeskFrame* active = frame->ActiveFrame(); active && active->GetHomePane())
            active->GetHomePane()->FillTrees();
    });
    // The Books tree's context menu: the selected folder becomes the default.
    auto booksPane = [frame]() -> CHomeScreenPane* {
        CTeskFrame* f = frame->ActiveFrame();
        CHomeScreenPane* pane = f ? f->GetHomePane() : nullptr;
        // Null when there is no active window, no pane, or no trees to be found.
        return pane && pane->Trees() ? pane : nullptr;
    };
    handlers.Add(
        ID_BOOKS_DEFAULT, [booksPane] {
            if (CHomeScreenPane* pane = booksPane()) pane->MakeSelectionDefault();
        },
        [booksPane](CCmdUI& ui) {
            CHomeScreenPane* pane = booksPane();
            // The row is enabled only while something is selected in the Books tree.
            ui.Enable(pane && !pane->Trees()->Books()->SelectedPath().isEmpty());
        });
    RegisterActivityCommands(handlers, frame);
    // An opened activity, however it was opened (File/Open, the recent
    // files, the command line), is the one the Books tree shows selected.
    if (CTeskApp* app = CTeskApp::Get())
        QObject::connect(app, &CTeskApp::documentOpened, frame, [frame](CTeskDoc* doc) {
            // A document that has never been saved has no path, so there is nothing to select.
            if (!doc || doc->GetPathName().isEmpty()) return;
            // Find looks first for the parked wrapper and otherwise searches the frame's window,
            // so the selection is made wherever the trees currently are.
            CTreeCtrlWrapper* trees = CTreeCtrlWrapper::Find(frame);
            if (trees && trees->Books()) trees->Books()->SelectPath(doc->GetPathName());
        });
}
