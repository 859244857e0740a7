/*
 * Dispatches the View, Options and Sound menu commands in two passes. OnUpdateCommand decides
 * whether each command is enabled and checked, and OnCommand runs a command only after that pass
 * has claimed it and enabled it. A command is one of three kinds: a toggle of a design option bit
 * from kToggles, a navigation row that shows a category toolbar or adds a part when the toolbar is
 * missing, or a command handled case by case in UpdateOther and RunOther. All window work goes
 * through the host, and m_stack holds at most five earlier toolbars for Back.
 */
#include "app/frame/view_commands.h"

#include "app/frame/add_menu.h"
#include "app/frame/arrange_commands.h"
#include "app/flowchart/flowchart_options.h"
#include "app/graph/probe_copy.h"
#include "measure/sound_recording.h"
#include "components/meter_ring.h"
#include "model/circuit/circuit.h"
#include "model/designfile/units.h"
#include "model/designfile/view_settings.h"
#include "model/parts/parttree.h"
#include "model/text/charformat.h"
#include "model/text/text.h"
#include "model/text/textlabel.h"
#include "platform/strings.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr unsigned kStrCopyProbeDataFailed = 36539;
// Add/Loudspeaker: its update rule is the design's, not the catalogue's.
constexpr int kAddLoudspeaker = 33505;
constexpr unsigned kStrSaveSoundFailed = 62105;
constexpr unsigned kStrPlayedSelection = 36547;
constexpr unsigned kStrPlayedComplete = 36545;
// What the components are told to play.
constexpr int kPlaySelection = 0;
// PlaySound broadcasts one of these two requests, chosen by whether the recording has a usable
// selection.
constexpr int kPlayComplete = 1;

// What enables a toggle.
enum Need { kDesign, kAnimation, kAnimationNoLogic, kAnimationNoHandles, kUnlocked };

// What a toggle does after flipping its bit.
enum : unsigned {
    // RunToggle carries out these effects in a fixed order: stopping sound, ending hover, telling
    // the simulation of the setting, marking the design changed, refreshing the toolbars,
    // refreshing the property bar and, last, repainting.
    E_REPAINT = 0x1,
    E_STOP_SOUND = 0x2,
    E_STOP_SOUND_WHEN_ON = 0x4,
    E_END_HOVER = 0x8,
    E_TOOLBARS = 0x10,
    E_CHANGED = 0x20,
    E_SETTING = 0x40, // the controller is told that a setting changed
    E_PROPERTY_BAR = 0x80,
};

} // namespace

// One row of kToggles. It holds the command id, the option bit the command flips, what enables it,
// whether its check shows the bit clear rather than set, and the effects run after the flip.
struct CViewCommands::Toggle {
    int id;
    unsigned bit;
    Need need;
    bool checkedWhenClear;
    unsigned effects;
};

namespace {
// The option-word toggles of the View, Options and Sound menus.
using T = CViewCommands::Toggle;
// FindToggle searches these rows in order and uses only the first match. The two IEC rows set
// checkedWhenClear, so their check shows while their "off" bit is clear.
const T kToggles[] = {
    {35009, VOPT_VALUES, kDesign, false, E_REPAINT},
    {35014, VOPT_PROBES, kDesign, false, E_REPAINT},
    {35011, VOPT_ANIMATION, kDesign, false, E_REPAINT | E_STOP_SOUND},
    {35010, VOPT_CURRENT_ARROWS, kAnimation, false, E_REPAINT},
    {35005, VOPT_LOGIC_SIGNALS, kAnimation, false, E_REPAINT},
    {35013, VOPT_BAR_VOLTMETERS, kAnimationNoLogic, false, E_REPAINT},
    {37000, VOPT_FORCE_ARROWS, kAnimation, false, E_REPAINT},
    {37001, VOPT_TORQUE_ARROWS, kAnimationNoHandles, false, E_REPAINT},
    {37003, VOPT_HANDLES, kAnimation, false, E_REPAINT},
    {36003, VOPT_BUBBLES, kAnimation, false, E_REPAINT | E_END_HOVER},
    {36039, VOPT_IEC_ANALOG_OFF, kDesign, true, E_REPAINT | E_TOOLBARS},
    {36038, VOPT_IEC_LOGIC_OFF, kDesign, true, E_REPAINT | E_TOOLBARS},
    {36040, VOPT_INTERNAL_RESISTANCE, kUnlocked, false, E_SETTING | E_CHANGED},
    {35018, VOPT_INDESTRUCTIBLE, kUnlocked, false, E_SETTING | E_CHANGED},
    {35000, VOPT_GREEN_FILL, kUnlocked, false, E_CHANGED},
    {34190, VOPT_VALUES_FIXED, kUnlocked, false, E_PROPERTY_BAR},
    {36016, VOPT_MUTE, kDesign, false, E_REPAINT | E_STOP_SOUND_WHEN_ON},
};
} // namespace

const std::vector<CNavigationRow>& NavigationTable()
{
    // Each row is a command, a toolbar id and a fallback Add command. Running the command shows
    // the toolbar, or adds the fallback part when the host has no such toolbar. Several commands
    // share a toolbar; for example, 34183 and 35301 both show 481.
    static const std::vector<CNavigationRow> rows = {
        {34180, 478, 32772}, {34181, 476, 33851}, {34183, 481, 32771}, {34184, 480, 33921},
        {34186, 472, 33959}, {35200, 474, 33701}, {35300, 476, 33859}, {35301, 481, 32771},
        {35302, 478, 32772}, {35303, 463, 32782}, {35304, 466, 32771}, {35305, 464, 32918},
        {35306, 465, 32942}, {35307, 480, 33921}, {35308, 211, 32876}, {35309, 467, 33865},
        {35310, 570, 33919}, {35311, 571, 33921}, {35312, 569, 33907}, {35313, 145, 32772},
        {35314, 146, 32910}, {35315, 220, 32929}, {35316, 211, 32776}, {35317, 141, 32773},
        {35318, 212, 32771}, {35320, 1244, 33921}, {35321, 147, 32798}, {35322, 221, 32769},
        {35323, 149, 33505}, {35324, 142, 32837}, {35325, 589, 33870}, {35326, 588, 33869},
        {35327, 592, 33864}, {35328, 599, 33860}, {35329, 593, 33893}, {36087, 367, 33919},
    };
    return rows;
}

CViewCommands::CViewCommands(CViewCommandHost& host) : m_host(host) {}

const CViewCommands::Toggle* CViewCommands::FindToggle(int id) const
{
    for (const Toggle& t : kToggles)
        if (t.id == id) return &t;
    return nullptr;
}

void CViewCommands::ShowCategory(int toolbar, int fallbackAdd)
{
    // A toolbar the host does not know adds the fallback part instead and leaves the stack as it
    // was.
    if (!m_host.HasToolBar(toolbar)) {
        m_host.AddPart(fallbackAdd);
        return;
    }
    // The toolbar that was shown goes on the stack (five deep: the oldest
    // entry gives way).
    const int previous = m_host.CurrentToolBar();
    // Showing the toolbar that is already current changes nothing, so the same toolbar is never
    // pushed onto the stack against itself.
    if (previous == toolbar) return;
    m_stack.push_back(previous);
    // For example, after six category steps the stack holds the five most recent previous
    // toolbars, and the first one is lost.
    if (m_stack.size() > 5) m_stack.erase(m_stack.begin());
    m_host.ShowToolBar(toolbar);
}

void CViewCommands::ShowGraphToolBar()
{
    // ShowCategory is reached only when the toolbar exists, so its 0 fallback is not used.
    if (m_host.HasToolBar(kGraphToolBarId)) ShowCategory(kGraphToolBarId, 0);
}

void CViewCommands::Back()
{
    // An empty stack goes back to the main toolbar.
    int toolbar = kMainToolBarId;
    if (!m_stack.empty()) {
        toolbar = m_stack.back();
        m_stack.pop_back();
    }
    m_host.ShowToolBar(toolbar);
}

void CViewCommands::BackToMain()
{
    // All history is dropped, so a later Back also lands on the main toolbar.
    m_stack.clear();
    m_host.ShowToolBar(kMainToolBarId);
}

void CViewCommands::ChangeSetting(CCircuit& design)
{
    design.ControlSimulation(SIM_SENSOR_CHANGED);
    design.OnDesignChanged();
}

void CViewCommands::RunToggle(const Toggle& t, CCircuit& design)
{
    // The state after the flip decides the stop-when-on effect. For example, Mute (36016) stops
    // sound only when it turns on.
    design.ToggleOptions(t.bit);
    const bool nowOn = (design.m_dwOptions & t.bit) != 0;
    if (t.effects & E_STOP_SOUND) m_host.StopSound();
    if ((t.effects & E_STOP_SOUND_WHEN_ON) && nowOn) m_host.StopSound();
    if (t.effects & E_END_HOVER) m_host.EndHover();
    if (t.effects & E_SETTING) design.ControlSimulation(SIM_SENSOR_CHANGED);
    if (t.effects & E_CHANGED) design.OnDesignChanged();
    if (t.effects & E_TOOLBARS) m_host.RefreshToolBars();
    if (t.effects & E_PROPERTY_BAR) m_host.RefreshPropertyBar();
    if (t.effects & E_REPAINT) m_host.Repaint();
}

bool CViewCommands::OnCommand(int id)
{
    CCmdUI ui;
    ui.id = id;
    // An id the update pass does not claim belongs to other handlers, and false tells the caller
    // to route it elsewhere.
    if (!OnUpdateCommand(ui)) return false;
    if (!ui.enabled) return true; // a key arrived for a greyed command
    CCircuit* design = m_host.GetDesign();
    if (const Toggle* t = FindToggle(id)) {
        if (design) RunToggle(*t, *design);
        return true;
    }
    // Navigation commands run whether or not a design is open.
    for (const CNavigationRow& row : NavigationTable())
        if (row.command == id) {
            ShowCategory(row.toolbar, row.fallbackAdd);
            return true;
        }
    return RunOther(id, design);
}

bool CViewCommands::OnUpdateCommand(CCmdUI& ui)
{
    CCircuit* design = m_host.GetDesign();
    if (const Toggle* t = FindToggle(ui.id)) {
        // Without a design no option bits are set, so every toggle is disabled and unchecked.
        const unsigned options = design ? design->GetOptions() : 0;
        const bool animation = (options & VOPT_ANIMATION) != 0;
        bool enabled = design != nullptr;
        switch (t->need) {
        case kDesign: break;
        case kAnimation: enabled = enabled && animation; break;
        case kAnimationNoLogic: enabled = enabled && animation && !(options & VOPT_LOGIC_SIGNALS); break;
        case kAnimationNoHandles: enabled = enabled && animation && !(options & VOPT_HANDLES); break;
        // The && stops at a false enabled, so design is dereferenced only when it exists.
        case kUnlocked: enabled = enabled && !design->IsLocked(); break;
        }
        ui.Enable(enabled);
        // While animation is off its toggles show unchecked, whatever
        // their bits hold.
        const bool set = (options & t->bit) != 0 && (animation || t->need == kDesign || t->need == kUnlocked);
        ui.SetCheck(design && (t->checkedWhenClear ? !set : set));
        return true;
    }
    for (const CNavigationRow& row : NavigationTable())
        if (row.command == ui.id) {
            ui.Enable(true);
            return true;
        }
    return UpdateOther(ui, design);
}

// The commands that are not plain toggles: enable and check rules.
bool CViewCommands::UpdateOther(CCmdUI& ui, CCircuit* design)
{
    // The null test is folded into open, unlocked and muted, so the cases below dereference design
    // only behind open.
    const bool open = design != nullptr;
    const bool unlocked = open && !design->IsLocked();
    const bool muted = open && (design->m_dwOptions & VOPT_MUTE);
    switch (ui.id) {
    case 34185: case 34187: case 34188: // further toolbars: always offered
    case 34191: case 35003: case 36076: case 34221:
        ui.Enable(true);
        return true;
    case 38002:
        ui.Enable(true);
        return true;
    case 38000: case 38001:
    case 35002: case 36010: case 35006: case 34203: case 36541: case 34259:
        ui.Enable(open);
        return true;
    case 35001: case 35017: case 34264: case 34258: case 34193:
        ui.Enable(unlocked);
        return true;
    case 36012: ui.Enable(open && design->CanChangeSettings()); return true;
    case 35004: ui.Enable(open && m_host.CanShowGraph()); return true;
    case 34268:
        ui.Enable(unlocked);
        // Checked only when gravity is exactly 10.0. RunOther's 34268 changes gravity through
        // ToggledGravity.
        ui.SetCheck(open && design->m_dGravity == 10.0);
        return true;
    case 34266:
        ui.Enable(true);
        ui.SetCheck(m_host.GetLeadingDelete());
        return true;
    case 34182:
        ui.Enable(true);
        ui.SetCheck(m_keepSelection);
        return true;
    case 34189:
        ui.Enable(true);
        ui.SetCheck(m_host.GetSelectWhenAdding());
        return true;
    case 34212:
        ui.Enable(unlocked);
        ui.SetCheck(open && !design->IsAllowed(PERMIT_EDIT));
        return true;
    case 34218:
        ui.Enable(unlocked);
        ui.SetCheck(open && design->IsAllowed(PERMIT_SNAP));
        return true;
    case 34210: {
        CPart* any = nullptr;
        // Only the selected-part count is used here; the part CountSelected returns is not.
        ui.Enable(unlocked && design->CountSelected(&any, 0) > 0);
        return true;
    }
    case 34196: case 34197: case 34198: case 34199: case 34200: case 34201: case 34202:
        ui.Enable(open && CanArrange(*design));
        return true;
    case 36041: case 36008: case 36004: ui.Enable(open); return true;
    case 36009:
        ui.Enable(open);
        ui.SetCheck(open && design->IsPaused());
        return true;
    case 36020:
        ui.Enable(open);
        ui.SetCheck(open && design->m_bSlowMotion);
        return true;
    case 36011: {
        const bool can = open && m_host.HasSoundProbe();
        // The update pass also clears a playing flag left on the design while it has no sound
        // probe, so a removed probe cannot leave the Play check set.
        if (!can && open) design->m_bSoundPlaying = 0;
        ui.Enable(can);
        ui.SetCheck(can && design->m_bSoundPlaying);
        return true;
    }
    case 36013:
        // Loop is offered only while no looped sound is playing and sound is not muted.
        ui.Enable(open && !m_host.IsSoundLooping() && !muted);
        ui.SetCheck(open && design->m_bLoopPlayback);
        return true;
    case 36014:
        ui.Enable(open && m_host.HasSoundProbe() && m_host.CanPlaySound() && !muted);
        ui.SetCheck(m_host.IsSoundLooping());
        return true;
    case 36015: ui.Enable(open && (m_host.IsSoundLooping() || design->m_bSoundPlaying)); return true;
    case 36019: ui.Enable(open && m_host.HasSoundProbe()); return true;
    case kAddLoudspeaker: {
        // Only one sound source may exist: the loudspeaker is offered
        // while the design has no sound probe (channel 4) and may take a
        // part, and only when this program can make one.
        const bool soundProbe = open && (m_host.HasSoundProbe() || design->FindProbe(4));
        ui.Enable(open && !soundProbe && design->CanAddPart(AddCommandPartKind(ui.id), false, false) &&
                  m_host.CanCreatePart(ui.id));
        return true;
    }
    // Any id not listed here is left to other handlers.
    default: return false;
    }
}

bool CViewCommands::RunOther(int id, CCircuit* design)
{
    switch (id) {
    // These further-toolbar commands are enabled but do nothing here.
    case 34185: case 34187: case 34188: return true;
    case 34191:
        // A press while the property bar shows a part only lets that part go. A press with no part
        // shown goes back.
        if (m_host.PropertyPart()) m_host.DeselectAll();
        else Back();
        return true;
    case 35003:
        // The part toolbar's own Back goes back at once: a part still
        // selected is let go on the way (one click, not one to deselect
        // and a second to go back).
        if (m_host.PropertyPart() && !m_keepSelection) m_host.DeselectAll();
        Back();
        return true;
    case 36076: m_host.DeselectAll(); return true;
    case 34221: BackToMain(); return true;
    case 34266:
        m_host.SetLeadingDelete(!m_host.GetLeadingDelete());
        return true;
    case 34182:
        // Keep Selection also sets select-when-adding, so the two options stay equal. 34189 only
        // shows the second option and does nothing when run.
        m_keepSelection = !m_keepSelection;
        m_host.SetSelectWhenAdding(m_keepSelection);
        m_host.SetKeepSelection(m_keepSelection);
        return true;
    case 34189: return true;
    case 38002: {
        double factor = RescaleFontFactor();
        // The factor is stored only when the dialog is accepted and IsValidRescaleFactor accepts
        // the factor.
        if (m_host.EditRescaleFactor(factor) && IsValidRescaleFactor(factor)) RescaleFontFactor() = factor;
        return true;
    }
    default: break;
    }
    // The commands below need a design. Without one they are consumed silently.
    if (!design) return true;
    switch (id) {
    case 35002: m_host.RefreshPropertyValues(); break;
    case 34259: {
        // The design's default text format: its face and its height in
        // points (the format keeps twentieths of a point).
        const CCharFormat format = CCharFormat::FromBytes(design->m_defaultFont);
        char text[256];
        // For example, a height of 210 prints as 10.5 pt after the face name.
        std::snprintf(text, sizeof text, "%s, %g pt", format.Face().c_str(), format.height / 20.0);
        m_host.ShowMessage(text);
        break;
    }
    case 38000:
        FixAllLabelFontTables(design);
        m_host.Repaint();
        break;
    case 38001:
        RescaleAllLabelFonts(design);
        m_host.Repaint();
        break;
    case 35017: {
        // pause is scoped to this block, so it spans the dialog and the apply step.
        CSimulationPause pause(design);
        CLogicDlgData data = CLogicDlgData::FromDesign(*design);
        if (m_host.EditLogic(data)) data.ApplyTo(*design);
        break;
    }
    case 34258: {
        CSimulationPause pause(design);
        CFlowchartOptionsData data = CFlowchartOptionsData::FromDesign(*design);
        if (m_host.EditFlowchartOptions(data) && data.IsValid()) {
            data.ApplyTo(*design);
            m_host.Repaint();
        }
        break;
    }
    case 35001: {
        CString title = design->m_strName;
        // A cancelled, invalid or unchanged title leaves the design unmarked and the window titles
        // as they were.
        if (m_host.EditTitle(title) && IsValidTitle(title) && title != design->m_strName) {
            design->m_strName = title;
            design->OnDesignChanged();
            m_host.TitleChanged();
        }
        break;
    }
    case 36012: {
        CSimulationPause pause(design);
        CSampleRateDlgData data = BeginSampleRate(design->m_nSoundSampleRate, design->m_dDisplayRate,
                                                  [this](unsigned bits) { return m_host.IsSoundFormatSupported(bits); });
        // A cancel, or a display rate IsValidDisplayRate rejects, leaves every setting as it was.
        if (!m_host.EditSampleRate(data) || !IsValidDisplayRate(data.displayRate)) break;
        CSampleRateState s{design->m_nSoundSampleRate, design->m_dDisplayRate, design->m_nSampleCounter,
                           design->m_nSampleLimit};
        // When ApplySampleRate answers true, sound stops and the new sound rate is checked. The
        // four values are written back, and the step limit is recalculated, whatever it answers.
        if (ApplySampleRate(data, s)) {
            m_host.StopSound();
            m_host.CheckSampleRate(s.soundRate);
        }
        design->m_nSoundSampleRate = s.soundRate;
        design->m_dDisplayRate = s.displayRate;
        design->m_nSampleCounter = s.sampleCounter;
        design->m_nSampleLimit = s.sampleLimit;
        design->RecalcStepLimit();
        design->OnDesignChanged();
        break;
    }
    case 34268: {
        design->m_dGravity = ToggledGravity(design->m_dGravity);
        // Every part refreshes its state for the new gravity.
        CPartIterator it(design, 0);
        while (CPart* p = it.Next()) p->RefreshState();
        design->OnDesignChanged();
        m_host.Repaint();
        break;
    }
    case 34212: {
        // XOR flips the edit permission, and the menu item shows checked while editing is not
        // permitted.
        design->m_dwPermissions ^= PERMIT_EDIT;
        // Parts with a window of their own show or hide it for the new
        // mode (a movie stands still in Publish Mode and plays again after).
        CPartIterator it(design, 0);
        while (CPart* p = it.Next()) p->UpdateChildWindow();
        design->OnDesignChanged();
        m_host.Repaint();
        break;
    }
    case 34218:
        design->m_dwPermissions ^= PERMIT_SNAP;
        design->OnDesignChanged();
        break;
    case 34210: {
        std::vector<CPart*> parts;
        CPartIterator it(design, 0);
        while (CPart* p = it.Next())
            if (p->IsSelected()) parts.push_back(p);
        // before keeps the selection's original values so that ApplyTo can compare against them.
        // The design is marked changed only when ApplyTo answers true.
        const CLockedConstraintsData before = CLockedConstraintsData::FromParts(parts);
        CLockedConstraintsData data = before;
        if (m_host.EditLockedConstraints(data) && data.ApplyTo(parts, before)) design->OnDesignChanged();
        break;
    }
    case 34193:
        if (m_host.EditDefaultFont(*design)) design->OnDesignChanged();
        break;
    case 34196: case 34197: case 34198: case 34199: case 34200: case 34201: case 34202:
        Arrange(id, *design);
        break;
    case 34203: {
        const CPoint p = m_host.ScrollPosition();
        const CString format = LoadResString(36621);
        char text[512];
        // The loaded format is given the x and then the y scroll value.
        std::snprintf(text, sizeof text, format.c_str(), p.x, p.y);
        m_host.ShowMessage(text);
        break;
    }
    case 34264: {
        CPageSizeDlgData data = CPageSizeDlgData::FromDesign(*design);
        if (!m_host.EditPageSize(data) || !data.IsValid()) break;
        // Hover and selection end before the page offset changes, and the scroll sizes follow the
        // new offset.
        m_host.EndHover();
        m_host.DeselectAll();
        // The dialog's width and height are truncated to int.
        design->SetOffset(CSize(static_cast<int>(data.width), static_cast<int>(data.height)));
        design->OnDesignChanged();
        m_host.UpdateScrollSizes();
        break;
    }
    case 36041: {
        CSimulationPause pause(design);
        CMeterSettings data = CMeterSettings::FromDesign(*design);
        if (m_host.EditMeterSettings(data) && data.ApplyTo(*design)) {
            design->OnDesignChanged();
            m_host.Repaint();
        }
        break;
    }
    case 36009:
        // Pause flips state, and any hover ends.
        design->SetPaused(!design->IsPaused());
        m_host.EndHover();
        break;
    case 36008: {
        m_host.EndHover();
        CSimulationPause pause(design);
        // Only the angle and speed units go through the dialog; the third field starts false.
        CUnitChoices units{design->m_wAngleUnit, design->m_wSpeedUnit, false};
        CMeasurementUnitsDlgData data = BeginMeasurementUnits(units);
        if (m_host.EditUnits(data)) {
            ApplyMeasurementUnits(data, units);
            design->m_wAngleUnit = static_cast<WORD>(units.angleUnit);
            design->m_wSpeedUnit = static_cast<WORD>(units.speedUnit);
            // The shown values and units follow at once: the property
            // toolbar's (a graph's Max and Min, a motor's speed) and the
            // graph's traces and caption.
            m_host.RefreshPropertyValues();
            CSimulationHost* simulation = design->GetHost();
            if (CSimulationGraph* graph = simulation ? simulation->GetGraph() : nullptr) graph->Invalidate();
        }
        // The repaint runs even after a cancel.
        m_host.Repaint();
        break;
    }
    case 36010: design->OnSettingsChanged(0); break;
    case 36004: CopyProbeData(*design); break;
    case 35004: m_host.ShowGraph(); break;
    case 36020:
        design->SetSlowMotion(!design->m_bSlowMotion);
        design->ScheduleStep(SIM_TIMER, 0);
        break;
    case 35006:
        // Recording restarts only while there are samples.
        if (design->GetSampleCount()) design->ControlSimulation(SIM_RESTART_RECORDING);
        break;
    case 36011: design->SetSoundPlaying(!design->m_bSoundPlaying); break;
    case 36013: design->SetLoopPlayback(!design->m_bLoopPlayback); break;
    case 36015:
        // The playing flag is cleared before the host stops sound.
        design->m_bSoundPlaying = 0;
        m_host.StopSound();
        break;
    case 36014: PlaySound(*design); break;
    case 36019: SaveSound(*design); break;
    case 36541: {
        CSimulationPause pause(design);
        CSoundLengthDlgData data = CSoundLengthDlgData::FromDesign(*design);
        if (m_host.EditSoundLength(data) && data.ApplyTo(*design)) design->OnDesignChanged();
        break;
    }
    default: return false;
    }
    return true;
}

void CViewCommands::Arrange(int id, CCircuit& design)
{
    static const EAlignEdge kEdges[] = {EAlignEdge::Left, EAlignEdge::Top, EAlignEdge::Right, EAlignEdge::Bottom};
    // The property bar's part is passed to ArrangeReference as the candidate reference for
    // aligning and sizing.
    CPart* reference = ArrangeReference(design, m_host.PropertyPart());
    // 34196 and 34197 move the selection in the part tree, with true for 34196. 34202 sizes the
    // selection like the reference. 34198 to 34201 align on the left, top, right and bottom edges;
    // for example, 34200 gives kEdges[2], Right.
    if (id == 34196 || id == 34197) MoveSelectionInTree(design, id == 34196);
    else if (id == 34202) SizeSelectionLike(design, reference);
    else AlignSelection(design, reference, kEdges[id - 34198]);
    // The design stops and starts again as after any edit, which also
    // marks it changed (one undo step).
    design.OnSimulationStopped();
    design.ResetRun(1);
    m_host.Repaint();
}

void CViewCommands::CopyProbeData(CCircuit& design)
{
    // The recording stands still while the user chooses and the text is
    // built.
    CSimulationPause pause(&design);
    // The source built from the design supplies the form's choices and then the copied text.
    const std::unique_ptr<CProbeDataSource> source = MakeProbeSource(design);
    CCopyDataForm form = CCopyDataForm::FromSource(*source);
    // Cancel copies nothing and is no failure.
    if (!m_host.EditCopyData(form)) return;
    CString text;
    // Running out of memory has shown its own message.
    if (!BuildDesignProbeText(design, *source, form, &text)) return;
    // An empty text copies nothing and shows no message.
    if (text.IsEmpty()) return;
    if (!m_host.PutTextOnClipboard(text)) m_host.ShowMessage(LoadResString(kStrCopyProbeDataFailed));
}

void CViewCommands::SaveSound(CCircuit& design)
{
    CSimulationPause pause(&design);
    CSoundRecording* recording = FindSoundRecording(&design);
    if (!recording) return;
    CSaveSoundChoice choice = CSaveSoundChoice::For(*recording);
    CString path;
    // A cancel or an empty path saves nothing and shows nothing.
    if (!m_host.EditSaveSound(choice, &path) || path.IsEmpty()) return;
    if (!SaveRecording(*recording, choice.selection, path)) {
        const CString format = LoadResString(kStrSaveSoundFailed);
        char text[1024];
        // The failure message fills the loaded format with the path.
        std::snprintf(text, sizeof text, format.c_str(), path.c_str());
        m_host.ShowMessage(text);
    }
}

void CViewCommands::PlaySound(CCircuit& design)
{
    // A looping sound keeps running. Any other sound stops before the new play starts.
    if (!m_host.IsSoundLooping()) m_host.StopSound();
    CSoundRecording* recording = FindSoundRecording(&design);
    int first = 0, last = -1;
    // A selection counts only when GetSelection succeeds and first <= last. For example, first 10
    // and last 9 plays the complete recording.
    const bool selection = recording && recording->GetSelection(&first, &last) && first <= last;
    design.BroadcastToComponents(selection ? kPlaySelection : kPlayComplete);
    m_host.ShowStatusText(selection ? kStrPlayedSelection : kStrPlayedComplete);
}
