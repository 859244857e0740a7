/*
 * Implements one open design's document: a fresh untitled design, reading a file into a new item
 * that replaces the old one only when the read succeeds, saving through the save dialog, asking to
 * save changes, and undo and redo through the item's snapshots. The constructor fills a handler
 * map with command ids and their enable and check updaters, and OnCommand and OnUpdateCommand
 * forward to that map. Save commands pause the simulation through a scoped guard that turns it on
 * again when the scope ends, early returns included. Title and modified changes emit titleChanged,
 * and a new or restored design emits designReplaced.
 */
#include "app/document/tesk_doc.h"

#include "app/document/file_dialogs.h"
#include "model/circuit/circuit.h"
#include "measure/wave_file.h"
#include "model/designfile/design_file.h"
#include "platform/messagebox.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Shared by every document of the run and only ever incremented, so the first new design is
// numbered 1 and a number is not reused after its window closes.
int g_untitledCount = 0;

// "This is a sound file ..., so it was not opened."
constexpr unsigned kSoundFileNotADesign = 61705;

// Runs controller code 1 before and 0 after a long operation on the design.
class CStopDesign {
public:
    // A null design is skipped both here and in the destructor, so the guard can be made before
    // any design exists.
    explicit CStopDesign(CCircuit* design) : m_design(design)
    {
        if (m_design) m_design->ControlSimulation(SIM_DEACTIVATE);
    }
    ~CStopDesign()
    {
        if (m_design) m_design->ControlSimulation(SIM_ACTIVATE);
    }
    // Copying is deleted so that each deactivate is matched by exactly one activate.
    CStopDesign(const CStopDesign&) = delete;
    CStopDesign& operator=(const CStopDesign&) = delete;

private:
    CCircuit* m_design;
};

} // namespace

CTeskDoc::CTeskDoc()
    : m_handlers([this] {
          CCircuit* d = GetDesign();
          return CHandlerMap::DesignState{d != nullptr, d && d->IsLocked()};
      })
{
    m_handlers.Add(57603, [this] {
        CStopDesign stop(GetDesign());
        DoFileSave();
    });
    m_handlers.Add(57604, [this] {
        CStopDesign stop(GetDesign());
        // An empty path makes DoSave ask for a name, so this is Save As.
        DoSave(QString());
    });
    m_handlers.Add(
        57643, [this] { Undo(); },
        [this](CCmdUI& ui) {
            CCircuit* d = GetDesign();
            // GetDesign is null whenever m_item is, so m_item is dereferenced only after the null
            // test on d.
            ui.Enable(d && !d->IsLocked() && !d->HasBlownPart() && m_item->CanUndo());
        });
    m_handlers.Add(
        57644, [this] { Redo(); },
        [this](CCmdUI& ui) {
            CCircuit* d = GetDesign();
            ui.Enable(d && !d->IsLocked() && !d->HasBlownPart() && m_item->CanRedo());
        });
    m_handlers.Add(
        36007, [this] { OnEditCopy(); }, [this](CCmdUI& ui) { ui.Enable(CanCopy()); });
    m_handlers.Add(
        36005, [this] { OnEditCut(); },
        [this](CCmdUI& ui) { ui.Enable(CanCopy() && !GetDesign()->IsLocked()); });
    m_handlers.Add(
        36006, [this] { OnEditPaste(); }, [this](CCmdUI& ui) { ui.Enable(CanPaste()); });
    m_handlers.Add(35016, [this] { OnCopySimulation(); });
    // File/Reload: the design as its file holds it; a file that cannot be
    // read any more leaves the open design as it is.
    m_handlers.Add(
        34206, [this] { Reload(); },
        [this](CCmdUI& ui) { ui.Enable(GetDesign() && !m_path.isEmpty() && QFileInfo::exists(m_path)); });
    m_handlers.Add(34219, [this] { ExportNetlist(); });
    m_handlers.Add(
        34260, [this] { ExportFlowchartCommand(); }, [this](CCmdUI& ui) { ui.Enable(GetDesign() != nullptr); });
    m_handlers.Add(34261, [this] { EditProgrammer(); });
    m_handlers.Add(
        34207, [this] { LockFile(); },
        [this](CCmdUI& ui) {
            CCircuit* d = GetDesign();
            // Both Lock and Unlock are disabled while option 0x8000 is set; with a design, exactly
            // one of the two shows checked.
            ui.Enable(d && !d->TestOptions(0x8000));
            ui.SetCheck(d && d->IsLocked());
        });
    m_handlers.Add(
        34208, [this] { UnlockFile(); },
        [this](CCmdUI& ui) {
            CCircuit* d = GetDesign();
            ui.Enable(d && !d->TestOptions(0x8000));
            ui.SetCheck(d && !d->IsLocked());
        });
}

CTeskDoc::~CTeskDoc() = default;

QString& CTeskDoc::DefaultFolder()
{
    static QString folder;
    return folder;
}

bool CTeskDoc::OnNewDocument()
{
    // The new item comes first so that GetDesign is non-null for the calls below.
    m_item = std::make_unique<CTeskItem>(this);
    GetDesign()->ResetToDefaults();
    // A new design steps at its display rate from the start.
    GetDesign()->RecalcStepLimit();
    m_path.clear();
    // The third new design of the run gets resource text 61702 followed by "3".
    SetTitle(FromWindows1252(LoadResString(61702)) + QString::number(++g_untitledCount));
    SetModifiedFlag(false);
    emit designReplaced();
    return true;
}

bool CTeskDoc::OnOpenDocument(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // The first "%1" in the text becomes the path with native separators; text without "%1" is
        // shown as it is.
        CString text = LoadResString(61703);
        const size_t at = text.find("%1");
        if (at != CString::npos) text.replace(at, 2, ToWindows1252(QDir::toNativeSeparators(path)));
        WbMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const QByteArray data = f.readAll();
    // A sound file chosen under All Files is no design of any product or
    // version, damaged or not: the design reader would call it one or the
    // other, so it is named for what it is and not read.
    if (HasWaveHeader(data.constData(), static_cast<size_t>(data.size()))) {
        WbMessageBox(kSoundFileNotADesign, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const std::vector<uint8_t> bytes(data.begin(), data.end());
    auto item = std::make_unique<CTeskItem>(this);
    // Parts find their files relative to the design's path while it loads.
    const QString previousPath = m_path;
    m_path = path;
    m_loadingPath = QFileInfo(path).absoluteFilePath();
    const CTeskItem::ReadResult r = item->Load(bytes);
    m_loadingPath.clear();
    // Only kNotADesign gets a message here; other failing results return false without one from
    // this method.
    if (r == CTeskItem::ReadResult::kNotADesign) WbMessageBox(61700, MB_OK | MB_ICONEXCLAMATION);
    if (r != CTeskItem::ReadResult::kOk) {
        // The item made for the read is dropped; the design this document
        // held (none for a fresh open) stays.
        m_path = previousPath;
        return false;
    }
    // Writing m_modified directly skips SetModifiedFlag's lock test and emits nothing, so
    // titleChanged is emitted after it.
    m_item = std::move(item);
    SetPathName(path);
    m_modified = false;
    emit designReplaced();
    emit titleChanged();
    return true;
}

bool CTeskDoc::Reload()
{
    if (m_path.isEmpty()) return false;
    // On failure the unchanged design is turned on again; on success the new design is not turned
    // on here.
    if (CCircuit* d = GetDesign()) d->ControlSimulation(SIM_DEACTIVATE);
    const bool ok = OnOpenDocument(m_path);
    if (!ok)
        if (CCircuit* d = GetDesign()) d->ControlSimulation(SIM_ACTIVATE);
    return ok;
}

bool CTeskDoc::OnSaveDocument(const QString& path)
{
    if (!GetDesign()) return false;
    std::vector<uint8_t> bytes;
    try {
        // A throwing Store and a failed write both show 61698 and leave the modified mark as it
        // was.
        bytes = m_item->Store(true);
    } catch (const std::exception&) {
        WbMessageBox(61698, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!SaveBytesSafely(ToWindows1252(path), bytes)) {
        WbMessageBox(61698, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CTeskDoc::DoFileSave()
{
    CCircuit* design = GetDesign();
    CStopDesign stop(design);
    // A locked design is refused before any dialog; the guard still turns the design on again on
    // this return.
    if (design && design->IsLocked()) {
        WbMessageBox(36620, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return DoSave(m_path);
}

bool CTeskDoc::SaveWithoutLockTest()
{
    CStopDesign stop(GetDesign());
    return DoSave(m_path);
}

QString CTeskDoc::AskSavePath()
{
    QString start = m_path;
    if (start.isEmpty()) {
        const QString folder = DefaultFolder().isEmpty() ? QDir::homePath() : DefaultFolder();
        // With no path and no default folder, a design titled T goes to the home folder as T.zrn.
        start = QDir(folder).filePath(m_title + QStringLiteral(".zrn"));
    }
    return ShowFileSaveDialog(start);
}

bool CTeskDoc::DoSave(const QString& path, bool replace)
{
    QString target = path;
    if (target.isEmpty()) {
        target = AskSavePath();
        // An empty answer from the dialog means Cancel.
        if (target.isEmpty()) return false;
    }
    if (!OnSaveDocument(target)) return false;
    // With replace false a copy is written and the document's path and title stay.
    if (replace) SetPathName(target);
    return true;
}

bool CTeskDoc::SaveModified()
{
    if (!m_modified) return true;
    CString text = LoadResString(61699);
    const size_t at = text.find("%1");
    if (at != CString::npos) text.replace(at, 2, ToWindows1252(m_title));
    // Any answer other than Cancel and No counts as Yes; a refused or failed save returns false,
    // so the document stays open.
    switch (WbMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return false;
    case IDNO: return true;
    default: return DoFileSave();
    }
}

void CTeskDoc::SetPathName(const QString& path)
{
    // The path is stored absolute and the title is only its file name: "/a/b/c.zrn" gives "c.zrn".
    m_path = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(m_path).fileName());
}

void CTeskDoc::SetTitle(const QString& title)
{
    m_title = title;
    emit titleChanged();
}

int CTeskDoc::SaveUndoSnapshot()
{
    // Without an item there is no snapshot and 0 is returned.
    return m_item ? m_item->SaveUndoSnapshot() : 0;
}

CString CTeskDoc::GetDesignPath() const
{
    return CString(ToWindows1252(m_loadingPath.isEmpty() ? m_path : m_loadingPath));
}

void CTeskDoc::SetModifiedFlag(bool modified)
{
    CCircuit* d = GetDesign();
    // A locked design cannot be marked modified, but clearing the mark is allowed.
    if (d && d->IsLocked() && modified) return;
    // The pending refresh is cleared on every call that passes the lock test, even when the mark
    // does not change; titleChanged follows only a real change.
    if (d) d->SetPendingRefresh(0);
    if (m_modified == modified) return;
    m_modified = modified;
    emit titleChanged();
}

void CTeskDoc::DesignChanged()
{
    // Views re-read the design before its recording and run state are reset.
    emit designReplaced();
    if (CCircuit* d = GetDesign()) {
        d->RestartRecording(1);
        d->OnSimulationStopped();
        d->ResetRun(0);
    }
}

void CTeskDoc::FlushPendingChange()
{
    // A property-toolbar change waiting for its snapshot becomes the undo
    // step that Undo goes back from, not a change Undo skips over.
    if (CCircuit* d = GetDesign(); d && d->GetPendingRefresh()) d->OnDesignChanged();
}

bool CTeskDoc::Undo()
{
    FlushPendingChange();
    // A failed restore returns before the modified mark is set; a successful one marks the design
    // modified even when it steps back to the saved state.
    if (!m_item || !m_item->CanUndo() || !m_item->RestoreSnapshot(true)) return false;
    SetModifiedFlag(true);
    DesignChanged();
    return true;
}

bool CTeskDoc::Redo()
{
    FlushPendingChange();
    if (!m_item || !m_item->CanRedo() || !m_item->RestoreSnapshot(false)) return false;
    SetModifiedFlag(true);
    DesignChanged();
    return true;
}

bool CTeskDoc::RestorePresent()
{
    // Unlike Undo and Redo, the modified mark is left as it is.
    if (!m_item || !m_item->RestorePresent()) return false;
    DesignChanged();
    return true;
}

// Commands without an entry in the map are not handled here.
bool CTeskDoc::OnCommand(int id) { return m_handlers.OnCommand(id); }
bool CTeskDoc::OnUpdateCommand(CCmdUI& ui) { return m_handlers.OnUpdateCommand(ui); }
