/*
 * Implements the view commands' host on the running application. Each call looks up the active
 * view, document or main frame at the time of the call, and does nothing, or answers false, null
 * or the main toolbar, when that lookup finds none. Property-bar calls go to the control toolbar
 * given through SetControlToolBar. Dialog calls build the dialog on the caller's data, run it
 * modally over the dialog parent and report whether it was accepted.
 */
#include "app/frame/view_command_host.h"

#include "app/canvas/tesk_view.h"
#include "app/frame/add_menu.h"
#include "app/document/clipboard.h"
#include "app/frame/control_toolbar.h"
#include "app/document/file_dialogs.h"
#include "app/flowchart/flowchart_dialogs.h"
#include "app/frame/main_frame.h"
#include "app/graph/probe_copy_dialog.h"
#include "app/sound/save_sound_dialog.h"
#include "app/document/tesk_app.h"
#include "app/document/tesk_doc.h"
#include "app/frame/tesk_frame.h"
#include "measure/sound_system.h"
#include "app/frame/toolbar_layouts.h"
#include "app/dialogs/view_dialogs.h"
#include "model/circuit/circuit.h"
#include "model/designfile/settings_file.h"
#include "model/text/charformat.h"
#include "platform/messagebox.h"
#include "platform/text1252.h"

#include <QFontDialog>
#include <QScrollBar>

// Every caller checks the result for null before use.
CTeskView* CFrameViewCommandHost::View() { return m_app.GetActiveView(); }

CCircuit* CFrameViewCommandHost::GetDesign()
{
    CTeskDoc* doc = m_app.GetActiveDocument();
    return doc ? doc->GetDesign() : nullptr;
}

void CFrameViewCommandHost::Repaint()
{
    if (CTeskView* v = View()) v->UpdateView();
}

// The frame of the active view: the design window whose graph pane opens.
static CTeskFrame* ActiveFrame(CTeskView* view)
{
    // Walks up from the view through its parent widgets to the first CTeskFrame. A null view, or a
    // view outside any frame, gives null, and CanShowGraph then answers false.
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* f = qobject_cast<CTeskFrame*>(w)) return f;
    return nullptr;
}

bool CFrameViewCommandHost::CanShowGraph() { return ActiveFrame(View()) != nullptr; }

void CFrameViewCommandHost::ShowGraph()
{
    if (CTeskFrame* f = ActiveFrame(View())) f->ShowGraph();
}

void CFrameViewCommandHost::UpdateScrollSizes() { Repaint(); }

void CFrameViewCommandHost::RefreshToolBars()
{
    if (CMainFrame* f = m_app.GetMainFrame()) f->SwitchToolBar(999);
}

void CFrameViewCommandHost::RefreshPropertyBar()
{
    if (m_bar) m_bar->Rebuild();
}

// Reads false while no control toolbar is attached.
bool CFrameViewCommandHost::GetLeadingDelete() { return m_bar && m_bar->Model().GetLeadingDelete(); }

void CFrameViewCommandHost::SetLeadingDelete(bool on)
{
    if (!m_bar) return;
    m_bar->Model().SetLeadingDelete(on);
    // The bar's model holds the option, and Refill follows so the bar shows the new setting.
    m_bar->Refill();
}

void CFrameViewCommandHost::RefreshPropertyValues()
{
    if (m_bar) m_bar->RefreshValues(false);
}

void CFrameViewCommandHost::EndHover()
{
    if (CTeskView* v = View()) v->Controller().EndHover();
}

bool CFrameViewCommandHost::HasToolBar(int id)
{
    // 284, 285 and 286 count as toolbars even though they are not listed, because Buttons gives
    // them 211's buttons.
    return ToolBarLayouts().layouts.count(id) != 0 || id == 284 || id == 285 || id == 286;
}

void CFrameViewCommandHost::ShowToolBar(int id)
{
    if (CMainFrame* f = m_app.GetMainFrame()) f->SwitchToolBar(id, 0, true);
}

int CFrameViewCommandHost::CurrentToolBar()
{
    CMainFrame* f = m_app.GetMainFrame();
    // Without a main frame, the main toolbar counts as the current one.
    return f ? f->ToolBarLayout() : kMainToolBarId;
}

void CFrameViewCommandHost::AddPart(int commandId) { m_app.RouteCommand(commandId); }

CPart* CFrameViewCommandHost::PropertyPart() { return m_bar ? m_bar->Part() : nullptr; }

void CFrameViewCommandHost::DeselectAll()
{
    if (CTeskView* v = View()) {
        v->Controller().DeselectAll(true, true);
        v->UpdateView();
    }
    // The property toolbar is emptied even when no view is active.
    if (m_bar) m_bar->ShowPart(nullptr, nullptr);
}

void CFrameViewCommandHost::TitleChanged()
{
    if (CTeskDoc* doc = m_app.GetActiveDocument())
        for (CTeskFrame* f : m_app.FramesOf(doc)) f->OnUpdateFrameTitle();
}

CPoint CFrameViewCommandHost::ScrollPosition()
{
    CTeskView* v = View();
    // The scroll bars' values, or (0, 0) when there is no view.
    return v ? CPoint(v->horizontalScrollBar()->value(), v->verticalScrollBar()->value()) : CPoint();
}

void CFrameViewCommandHost::ShowMessage(const CString& text) { WbMessageBox(text, MB_OK); }

bool CFrameViewCommandHost::GetSelectWhenAdding()
{
    CTeskView* v = View();
    return v && v->Controller().GetSelectWhenAdding();
}

void CFrameViewCommandHost::SetSelectWhenAdding(bool on)
{
    if (CTeskView* v = View()) v->Controller().SetSelectWhenAdding(on);
}

void CFrameViewCommandHost::SetKeepSelection(bool)
{
    // The update pass checks the option and places the property toolbar.
    if (CMainFrame* frame = m_app.GetMainFrame()) frame->UpdateCommands();
}

namespace {
// Builds the dialog on the forwarded arguments, with the dialog parent widget appended as the last
// argument. It runs the dialog modally and answers true only for Accepted.
template <class Dialog, class... Args>
bool Run(Args&&... args)
{
    Dialog dialog(std::forward<Args>(args)..., DialogParent().data());
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

bool CFrameViewCommandHost::EditLogic(CLogicDlgData& data) { return Run<CLogicDialog>(data); }
bool CFrameViewCommandHost::EditTitle(CString& title) { return Run<CTitleDialog>(title); }
bool CFrameViewCommandHost::EditMeterSettings(CMeterSettings& data) { return Run<CMeterDialog>(data); }
bool CFrameViewCommandHost::EditUnits(CMeasurementUnitsDlgData& data) { return Run<CMeasurementUnitsDialog>(data); }
bool CFrameViewCommandHost::EditSampleRate(CSampleRateDlgData& data) { return Run<CSampleRateDialog>(data); }
bool CFrameViewCommandHost::EditPageSize(CPageSizeDlgData& data) { return Run<CPageSizeDialog>(data); }
bool CFrameViewCommandHost::EditLockedConstraints(CLockedConstraintsData& data)
{
    return Run<CLockedConstraintsDialog>(data);
}

bool CFrameViewCommandHost::EditRescaleFactor(double& factor) { return Run<CFontRescaleDialog>(factor); }
bool CFrameViewCommandHost::EditCopyData(CCopyDataForm& form) { return Run<CCopyDataDialog>(form); }
bool CFrameViewCommandHost::EditFlowchartOptions(CFlowchartOptionsData& data)
{
    return Run<CFlowchartDialog>(data);
}
bool CFrameViewCommandHost::PutTextOnClipboard(const CString& text) { return ::PutTextOnClipboard(text); }
bool CFrameViewCommandHost::CanCreatePart(int commandId) { return ::CanCreatePart(commandId); }
// Having a sound recording in the active design counts as having a sound probe.
bool CFrameViewCommandHost::HasSoundProbe() { return FindSoundRecording(GetDesign()) != nullptr; }

void CFrameViewCommandHost::StopSound() { m_app.Sound().Stop(true, true); }

bool CFrameViewCommandHost::IsSoundLooping() { return m_app.Sound().IsSoundLooping(); }

void CFrameViewCommandHost::CheckSampleRate(int rate) { m_app.Sound().CheckSampleRate(rate); }

bool CFrameViewCommandHost::IsSoundFormatSupported(unsigned formatBits)
{
    // Qt Multimedia's format test on the output (the silent device of a
    // machine without one plays every format).
    uint32_t formats = 0;
    // Answers false when the device cannot report its formats. Otherwise one bit in common with
    // formatBits is enough.
    return m_app.Sound().Device().GetFormats(&formats) && (formats & formatBits) != 0;
}

bool CFrameViewCommandHost::CanPlaySound()
{
    const CSoundRecording* recording = FindSoundRecording(GetDesign());
    // A recording of length 0 cannot be played.
    return recording && recording->Length() > 0;
}

void CFrameViewCommandHost::ShowStatusText(unsigned stringId)
{
    if (CMainFrame* f = m_app.GetMainFrame()) f->SetStatusTextId(static_cast<int>(stringId));
}

bool CFrameViewCommandHost::EditSaveSound(CSaveSoundChoice& choice, CString* path)
{
    // The choice dialog comes first. A cancel there, or an empty name from the file chooser,
    // leaves path untouched and answers false.
    if (!Run<CSaveSoundDialog>(choice)) return false;
    const QString file = ChooseSoundFile(DialogParent().data());
    if (file.isEmpty()) return false;
    *path = CString(file.toLocal8Bit().toStdString());
    return true;
}

bool CFrameViewCommandHost::EditSoundLength(CSoundLengthDlgData& data)
{
    CCircuit* design = GetDesign();
    std::function<void()> rate;
    // The dialog gets a rate action only when the design allows its settings to change. That
    // action routes command 36012, which RunOther answers with the sample-rate dialog; otherwise
    // the function stays empty.
    if (design && design->CanChangeSettings()) rate = [this] { m_app.RouteCommand(36012); };
    return Run<CSoundLengthDialog>(data, rate);
}

bool CFrameViewCommandHost::EditDefaultFont(CCircuit& design)
{
    // Converts the design's stored character format to a QFont for the font dialog and back again.
    // The face, the height and the bold, italic and underline effects make the round trip.
    CCharFormat format = CCharFormat::FromBytes(design.m_defaultFont);
    QFont font(FromWindows1252(format.Face()));
    // Heights are kept in twentieths of a point, so 240 gives 12 pt. A height of 0 or less leaves
    // the font's own size.
    if (format.height > 0) font.setPointSizeF(format.height / 20.0);
    font.setBold(format.effects & kCfeBold);
    font.setItalic(format.effects & kCfeItalic);
    font.setUnderline(format.effects & kCfeUnderline);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, DialogParent().data());
    if (!ok) return false;
    format.SetFace(ToWindows1252(chosen.family()));
    // Rounds to the nearest twentieth of a point. For example, 10.5 pt gives 210.
    format.height = static_cast<int32_t>(chosen.pointSizeF() * 20.0 + 0.5);
    // Only the three effect bits are cleared and set again, so any other effect bits keep their
    // values.
    format.effects &= ~(kCfeBold | kCfeItalic | kCfeUnderline);
    if (chosen.bold()) format.effects |= kCfeBold;
    if (chosen.italic()) format.effects |= kCfeItalic;
    if (chosen.underline()) format.effects |= kCfeUnderline;
    // The mask marks all five attributes as set in the format.
    format.mask |= kCfmFace | kCfmSize | kCfmBold | kCfmItalic | kCfmUnderline;
    const auto bytes = format.ToBytes();
    // The new bytes overwrite the design's font field. The same format then becomes the program's
    // default, and LoadDefaultFont is called with the settings file path.
    std::copy(bytes.begin(), bytes.end(), design.m_defaultFont);
    ProgramDefaultFont() = format;
    LoadDefaultFont(false, SettingsFilePath());
    return true;
}
