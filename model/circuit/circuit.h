// CCircuit: the root of one design.  It owns every part (in the five groups
// of CPartTree), the network solver, the simulation controller's state and
// the design-wide settings.  The controller (controller.cpp) runs the
// simulation pass by pass; see README.md.
#pragma once

#include "model/circuit/circuit_settings.h"
#include "model/circuit/design_document.h"
#include "model/circuit/page_change.h"
#include "model/circuit/simhost.h"
#include "model/designfile/design_extras.h"
#include "model/components/pass_links.h"
#include "model/components/pass_stamps.h"
#include "model/parts/parttree.h"
#include "model/solver/matrix.h"
#include "model/solver/state.h"

#include <functional>

class CComponent;
class CTerminal;
class CWire;

// Option-word bits used by the engine.
enum : DWORD {
    OPT_SIMULATE = 0x4,
    OPT_MUTED = 0x8,
    OPT_STOPPED_FOR_EDIT = 0x200,
    OPT_INDESTRUCTIBLE = 0x1000,
    OPT_LOCKED = 0x4000,
};

// Controller codes.
enum : int {
    SIM_ACTIVATE = 0,
    SIM_DEACTIVATE = 1,
    SIM_IDLE = 2,
    SIM_RESTART_RECORDING = 3,
    SIM_SWITCH_CHANGED = 4,
    SIM_SENSOR_CHANGED = 6,
    SIM_TIMER = 7,
};

// Samples held in the probe ring.
constexpr int kProbeRingSize = 2000;

// value x 1000^exponent (up) or / 1000^exponent.
double ScaleByThousands(double value, int exponent, bool up);

class CCircuit : public CPartTree, public CCircuitSettings, public CLogicLevels {
    WB_DECLARE_SERIAL(CCircuit)
public:
    CCircuit();
    ~CCircuit() override;

    // The design file layout (model/designfile/circuit_serialize.cpp).
    void Serialize(CArchive& ar) override;
    // The version marker and the product words; false for a newer file.
    bool WriteVersionMarker(CArchive& ar);

    // ---- virtual operations of the design root ----
    virtual void ResetToDefaults();
    virtual void SaveUndoSnapshot();

    // ---- CPart / CPartTree overrides ----
    CPart* AddChild(CPart* part) override;
    int RemoveChild(CPart* part) override;
    void OnSimulationStopped() override;
    int IsDesignItem() override { return 1; }
    int IsDeletable() override { return 1; }
    int Draw(DWORD) override { return 0; }
    // Drawing the design (circuit_draw.cpp): see README.md, "Drawing".
    void DrawTree(DWORD flags) override;
    void DrawTreeInRect(DWORD flags, int mode, const CRect& clip, CPart* except) override;
    // The option word as drawing flags (0x4: show the live state, 0x10:
    // current arrows), without the two bits that are drawing commands there
    // (0x200 frame every part, 0x80000 draw nothing).
    DWORD GetRedrawFlags() const override { return GetOptions() & ~DWORD(0x200 | 0x80000); }
    // A part that drew over its neighbours asks for the second pass of the
    // drawing in progress (DrawTreeInRect).
    void RequestSecondPass() { m_bSecondPass = 1; }
    DWORD GetOptionWord() const override { return GetOptions(); }

    // ---- options and permissions ----
    // The option word, with the running-only bits read as 0 while the
    // simulation is switched off.
    DWORD GetOptions() const;
    bool TestOptions(DWORD mask) const { return (GetOptions() & mask) != 0; }
    void ToggleOptions(DWORD mask) { m_dwOptions ^= mask; }
    void SetOptionBits(DWORD mask, bool on) { m_dwOptions = on ? (m_dwOptions | mask) : (m_dwOptions & ~mask); }
    bool IsAllowed(DWORD mask) const override { return (m_dwPermissions & mask) != 0; }
    // Permission bit 0x1 is the one publishing clears (Publish Mode flips
    // it, Lock File clears it): while it is clear the design is a published
    // page, whose pictures act as buttons and whose movies play without a
    // window of their own.  Every test of publish mode reads it here.
    static constexpr DWORD kPermitEdit = 0x1;
    bool InPublishMode() const { return !IsAllowed(kPermitEdit); }

    // ---- logic family (CLogicLevels for the device models) ----
    void SetLogicFamily(int family, double supply, int notify);
    double GetLogicConductance() const { return m_dLogicConductance; }
    double GetLogicHighCurrent() const override { return m_dLogicHighCurrent; }
    double GetLogicSupplyVoltage() const { return m_dLogicSupply; }
    double GetLogicThreshold() const override { return m_dLogicThreshold; }
    double GetInputHighThreshold() const { return m_dInputHighThreshold; }
    double GetInputLowThreshold() const { return m_dInputLowThreshold; }
    double GetSchmittThreshold() const { return m_dSchmittThreshold; }
    double GetSchmittHysteresis() const { return m_dSchmittHysteresis; }
    int GetAnalogRange() const { return m_nAnalogRange; }
    double GetFlowTimeStep() const { return m_dFlowTimeStep; }
    // "Assembly" 2, "BASIC C2" 0, else 1.
    void SetProgramLanguage(const CString& text);

    // ---- nodes and nets ----
    uint16_t NewNode() { return m_wNextNode++; }
    uint16_t GetNextNode() const { return m_wNextNode; }
    void SetNextNode(uint16_t n) { m_wNextNode = n; }
    // Numbers every net of the design from 0 (the reference net) up and
    // leaves the next-node counter after the last net.
    void RenumberNodes();
    CComponent* GetReferencePart() const { return m_pReferencePart; }
    // Every terminal of every component and every wire of the design.
    void CollectConnections(std::vector<CWire*>& out) const;
    // Clears every link word in the design that points to w.
    void UnlinkEverywhere(const CWire* w);
    // Joins the wire end or terminal end at p to every other wire end and
    // terminal outer end at p (kinds permitting).
    void JoinAt(CWire* w, int end);
    // Splits a plain wire at an inner point into two joined wires (the new
    // second half is returned, filed in WIRES); null when p is not inside.
    CWire* SplitWire(CWire* w, CPoint p);
    // Where exactly two plain wires of one kind meet end to end in line,
    // they become one; true when merged.
    bool MergeAt(CPoint p, CWire* keep = nullptr);
    // The rules of a dropped wire: ends join what ends there and split a
    // wire they land on (junction dot); ends and terminals standing on it
    // split it; wires crossing it get crossover pairs; then in-line merges.
    void LayWire(CWire* w);

    // ---- parts ----
    int RemovePart(CPart* part);
    // A light source left the design: no sensor keeps it.
    void DecoupleLight(CPart* source);
    CComponent* GetFirstComponent() const;
    CPart* GetFirstPart() const;
    int GetElectricCount() const { return m_wElectricCount; }
    int GetMechanicalCount() const { return m_wMechanicalCount; }
    void ClearDesign(int reset);
    void ResetRun(int markChanged);
    int OnDesignChanged();
    void BroadcastToComponents(int code);
    // The sound parts end what they play unless it loops (CComponent::FlushOutput).
    void FlushComponentsOutput();
    bool CanAddPart(int kind, bool extra, bool force) const;
    bool CanChangeSettings() const { return !IsLocked(); }
    int RepairOrDeleteBroken(CPart* part);
    // Probe channels 0..3; 4 when all are used.
    int AllocateProbeChannel();
    // Marks a channel 0..3 used; false when it is taken or out of range.
    bool MarkProbeChannel(int channel);
    // Clears a used channel's flag and counts one probe less.
    void ReleaseProbeChannel(int channel);
    // The channel flags and the probe count made again from the probes of
    // the design (the file's own words are not trusted), in tree order.
    // Every probe counts, wherever it is filed: one that a damaged file put
    // among the other parts took its channel while it was read, and left
    // out here it would share it, and the next load would part them.
    void RebuildProbeChannels();
    // Every probe of the design joins the part under its tip again, after
    // the after-load fix-ups; wherever it is filed, as above.
    void RefreshProbes();
    // Calls f for every probe the design holds, in tree order.
    void ForEachProbe(const std::function<void(CProbeRecorder*)>& f);
    // After-load fix-ups of the design root (circuit_load.cpp): counts the
    // electric and mechanical parts again, then every part's own; shows and
    // empties the file-open warnings of a design the user opened.
    void AfterLoad(CPartTree* design, DWORD flags, WORD version) override;
    // This design's probes take their channels in target and record there.
    void RegisterProbes(CCircuit* target);
    // The probe on a channel (4: the extra probe); null when none.
    CPart* FindProbe(int channel) const;

    // ---- flowcharts (the flowchart parts fill these groups) ----
    // The parts of one class (by name, kinds included) in a group, in list order.
    std::vector<CPart*> CollectParts(int group, const char* className) const;
    std::vector<CPart*> CollectFlowObjects() const { return CollectParts(GROUP_COMPONENTS, "CFlowObject"); }
    std::vector<CPart*> CollectChips() const { return CollectParts(GROUP_COMPONENTS, "CChip"); }
    std::vector<CPart*> CollectFlowStarts() const { return CollectParts(GROUP_COMPONENTS, "CFlowStart"); }
    std::vector<CPart*> CollectFlowReceives() const { return CollectParts(GROUP_COMPONENTS, "CFlowReceive"); }
    std::vector<CPart*> CollectFlowViewers() const { return CollectParts(GROUP_OTHERS, "CFlowViewer"); }
    std::vector<CPart*> CollectInputBoxes() const { return CollectParts(GROUP_OTHERS, "CInputBox"); }
    std::vector<CPart*> CollectBasicViewers() const { return CollectParts(GROUP_OTHERS, "CPBasicViewer"); }
    // The flowchart start whose name (GetLinkName) matches.
    CPart* FindFlowStart(const CString& name) const;

    // ---- editing operations of the shell ----
    // The page is widened to at least the default page unless an offset is set.
    void SetPageRect(int l, int t, int r, int b);
    // A new offset moves every part by the change and deletes those left
    // outside the page.
    void SetOffset(CSize offset);
    // Removes and deletes every selected (DeleteSelected) or unselected
    // (DeleteUnselected) part that is a free design item.
    void DeleteSelected();
    void DeleteUnselected();
    // Selected parts in walk order; out receives the last one.  With
    // ignoreWiresOnly, 0 when every selected part is a wire.
    int CountSelected(CPart** out, int ignoreWiresOnly);
    // Takes the part out of its list and puts it back at the head (code 2)
    // or at the end (any other code).
    void MovePartInTree(CPart* part, int code);
    void SetLinkedDesign(CCircuit* linked);
    CCircuit* GetLinkedDesign() const { return m_pLinkedDesign; }

    // ---- selection, drag and drop (circuit_select.cpp) ----
    // Select, Deselect and SelectIfInRect reach every part of the design.
    void Select(DWORD flags) override;
    void Deselect(DWORD flags) override;
    void SelectIfInRect(const CRect& rect, DWORD flags, int whole) override;
    // The base drag image; a failure resets the design and is passed on.
    CRect BeginDragImage() override;
    // The floating design follows the mouse: a pending drag operation of
    // another part gets the drag; otherwise the parts move to the grid point
    // and the parts dragged (the single part, or every selected one) are told.
    CRect OnDrag(CPartTree* design, CPoint point) override;
    // Releases the pending operation or drops the dragged parts into design
    // (9 dropped, 3 the drag goes on, 2 refused, 0 nothing armed); ends the
    // operation with the result.
    int OnRelease(CPartTree* design, int x, int y) override;
    void OnDragStarted(CPart* part) override;
    // FindPartAt with class mask 64, stop mask 1, options 1 (design items).
    CPart* FindPartAtPoint(CPoint point);
    // Empties the groups without deleting; with a part, that part alone
    // heads the group of its class; with null no press stays armed.
    void HoldOnlyPart(CPart* part);
    // Edit/Delete: the selection, or the part the linked design holds.
    void DeleteSelection();
    // The floating design and the view's scrolling: 0 may it scroll by
    // offset, 2 it was scrolled by offset, 3 scrolled after the design moved,
    // 4 draw it at its dragged place.
    int ForwardDrag(int code, CSize offset);
    // Ends the pending drag operation (a result of 3 keeps it: the drag goes
    // on); returns the result.
    int EndDragOperation(int result);
    // The point (snapped when asked) differs from the last drag point.
    bool HasPointMoved(CPoint point, bool snap) const;
    // Removes the part (RemovePart), makes the linked and host designs let
    // go of it, and deletes it: no design keeps a pointer to it.
    void DeletePart(CPart* part);
    // Takes the part out of this design's groups without unlinking it
    // (nothing when it does not stand here).
    void ForgetPart(CPart* part);
    // The part stands in one of this design's groups.
    bool HoldsTopLevel(const CPart* part) const;
    // The parts a drag or release goes to: the only part, else the selected.
    std::vector<CPart*> GetDragTargets();

    // ---- flags other parts set ----
    void SetChanged() { m_bChangeFlag = 1; }
    int GetChanged() const { return m_bChangeFlag; }
    void SetPendingRefresh(int v) { m_nPendingRefresh = v; }
    int GetPendingRefresh() const { return m_nPendingRefresh; }
    void RequestBuzzer() { m_bBuzzerRequest = 1; }
    void SetComponentDestroyed() { m_bComponentDestroyed = 1; }
    int HasBlownPart() const { return m_bComponentDestroyed; }

    // ---- the simulation controller (controller.cpp) ----
    int ControlSimulation(int code);
    void RunSolverPass();
    int YieldToInput();
    int GetTimerInterval() const;
    double GetStepPeriod() const { return 1.0 / m_dUpdateRate; }
    void SetStepTimer(int interval);
    void KillStepTimer(int force);
    void ScheduleStep(int code, int interval);
    int WantsIdle() const;
    int RecalcStepLimit();
    // The update rate a run of the design uses: the largest rate its parts
    // (nested ones too, depth first) ask for and at least the display rate,
    // unless a part fixes the rate (code 4); the present rate where nothing
    // asks for a positive one.  Changes nothing.
    double RequestedUpdateRate();
    int SetPaused(int paused);
    void RestartRecordingCore(int redraw, int restart, int keepOne);
    void RestartRecording(int redraw);
    void UpdateBlownState();
    void SetSlowMotion(int on) { m_bSlowMotion = on; }
    int IsSlowMotion() const { return m_bSlowMotion; }
    void SetUpdateRate(double rate) { m_dUpdateRate = rate; }
    void SetSoundPlaying(int on);
    void SetLoopPlayback(int on);

    double GetUpdateRate() const { return m_dUpdateRate; }
    WORD GetStepIndex() const { return m_wStepIndex; }
    int GetSampleCount() const { return m_nRecordedCount; }
    int GetRingStart() const { return m_nRingStart; }
    int IsPaused() const { return m_bPaused; }
    // A Record Sound run filled the loudspeaker's sample; cleared when the
    // recording restarts.
    int IsRecordingFinished() const { return m_nRecordingFlags; }
    void SetRecordingFinished() { m_nRecordingFlags = 1; }
    int IsIdlePending() const { return m_bIdlePending; }
    bool IsTimerSet() const { return m_nTimer != 0; }
    int GetTimerSetInterval() const { return m_nTimerInterval; }
    CMatrix& GetMatrix() { return m_matrix; }
    // Set while the design deletes its parts in its destructor.
    bool IsTearingDown() const { return m_bTearingDown; }

    // The view that drives this design (null: none; the controller then
    // runs without timer and input checks).
    void SetHost(CSimulationHost* host) { m_pHost = host; }
    CSimulationHost* GetHost() const { return m_pHost; }
    // The design of the active view.
    static CCircuit*& ActiveCircuit();

    // Re-solves allowed in one pass; past the cap the pass finishes with the
    // last solution.  Tests lower it.
    static constexpr int kDefaultResolveCap = 400;
    void SetResolveCap(int cap) { m_nResolveCap = cap; }
    int GetResolveCap() const { return m_nResolveCap; }
    // Whether parts may keep, from their PrepareStep, what stays fixed for
    // the whole pass (a resistor's label value) instead of asking again at
    // every stamp.  Off, every stamp asks afresh: the plain reference that
    // the tests compare the pass with, bit for bit.
    void SetPassCaches(bool on)
    {
        m_bPassCaches = on;
        m_bPlanValid = false;
    }
    bool UsesPassCaches() const { return m_bPassCaches; }
    // Whether the stamp plan (with the pass caches on) is kept from pass to
    // pass while no edit has touched what it rests on (PlanHolds); off, it
    // is made anew in every pass: the reference the tests compare with.
    void SetPlanKept(bool on)
    {
        m_bKeepPlan = on;
        m_bPlanValid = false;
    }
    // Stamp plans made since the design was built (one a pass with the plan
    // not kept).
    long GetPlanBuilds() const { return m_nPlanBuilds; }
    // Kept records of parts that follow their models, written again since
    // the design was built: after a switch of one of the part's models in
    // a pass, and before a pass in which its models were not those of the
    // record (CComponent::StampsFollowModels).
    long GetRecordsAfterSwitch() const { return m_nRecordsAfterSwitch; }
    long GetRecordsBeforePass() const { return m_nRecordsBeforePass; }
    // Figures of the last pass: re-solves made, whether the cap ended it,
    // whether input interrupted it, node count.
    int GetLastPassResolves() const { return m_nLastResolves; }
    // Parts that sat out the last pass's read-back and after-step, their
    // values and state as they were (CComponent::SitsOutSettledStep).
    int GetLastPassSettledParts() const { return m_nLastSettled; }
    // Of those, the parts passed over unasked (FinishStep): their kept yes
    // stood and their terminals held their values.
    int GetLastPassQuietParts() const { return m_nLastQuiet; }
    // Of those, the parts not asked even their values: on no node that
    // moved since the last read-back (FinishStep, IndexStillParts).
    int GetLastPassUnmovedParts() const { return m_nLastUnmoved; }
    // Of those, the parts left out of the branch read-back and the walk
    // (DecideStillParts).
    int GetLastPassLeftOutParts() const { return m_nLastLeftOut; }
    // A part's kept settled yes was forgotten by what the edit count
    // leaves out (CComponent::ForgetSettledPass): the next pass asks every
    // part again.
    void NoteSettledForgotten() { ++m_nSettledForgets; }
    bool WasLastPassCapped() const { return m_bLastCapped; }
    bool WasLastPassInterrupted() const { return m_bLastInterrupted; }
    int GetCompletedPasses() const { return m_nCompletedPasses; }
    uint16_t GetNodeCount() const { return m_wNodeCount; }

    // ---- members (the settings are in CCircuitSettings) ----
    uint16_t m_wNextNode = 1;
    CComponent* m_pReferencePart = nullptr;
    WORD m_wProbeCount = 0;
    int m_bChangeFlag = 0;
    int m_probeChannels[4] = {0, 0, 0, 0};
    CPart* m_pExtraProbe = nullptr;
    CDesignDocument* m_pDocument = nullptr;
    int m_bIdlePending = 0;
    int m_nTimer = 0;
    int m_nTimerInterval = 0;
    int m_bBuzzerRequest = 0;
    int m_bComponentDestroyed = 0;
    int m_bSecondPass = 0;
    int m_bPaused = 0;
    int m_bSlowMotion = 0;
    double m_dUpdateRate = 5.0;
    WORD m_wStepIndex = 0;
    int m_nRecordedCount = 0;
    int m_nRingStart = 0;
    int m_nSampleCounter = 0;
    WORD m_wElectricCount = 0;
    WORD m_wMechanicalCount = 0;
    int m_bSoundPlaying = 0;
    int m_bRecordingHeld = 0;
    int m_nPendingRefresh = 0;
    int m_nStepFlags = 0;
    int m_nRecordingFlags = 0;
    CCircuit* m_pLinkedDesign = nullptr;
    CCircuit* m_pHostDesign = nullptr;
    // What the file carries beyond the engine's members.
    CDesignFileExtras m_fileExtras{this};
    // The page change a clicked picture asked for (page_change.h).
    CPageChange m_pageChange;

private:
    // The components of a group as the pass walks them, kept from pass to
    // pass: each pass compares the group's parts and their classes with the
    // list (pointer compares) and casts again only when they differ.
    struct CPassList {
        std::vector<CPart*> parts;
        std::vector<const CRuntimeClass*> classes;
        std::vector<CComponent*> components;
        std::vector<char> broken;
        // The whole parts that read back in this pass, in list order: the
        // after-step walks them alone.
        std::vector<CComponent*> stepping;
        // The group and the edit count (edit_generation.h) the list was
        // last found to hold under: while both stand no part was made,
        // destroyed or linked anywhere, so the list holds without a walk.
        CPart* group = nullptr;
        uint64_t edits = 0;
        bool known = false;
        // The edit count under which `broken` was last taken: a part burns
        // out by taking an explosion marker as its first child, which is
        // counted, so while the count and the list stand the marks do.
        uint64_t markedEdits = 0;
        bool marked = false;
        // Returns whether the list changed.
        bool Refresh(CPart* group);
        // Whether the group holds the listed parts, in order.
        bool Holds(CPart* group) const;
    };
    // Takes the broken marks; with the pass caches on, only when the list
    // changed or an edit was counted since they were last taken.
    void MarkBroken(CPassList& list, bool listChanged);
    // Numbers the internal nodes after the nets; returns the node count.
    // With the pass caches on, the numbering stands while the parts, their
    // broken marks, the net count and the edit count do.
    int AssignNodes(bool marksChanged);
    // After PrepareStep, with the pass caches on: which components the
    // design stamps itself this pass (their recorded stamps) and which sit
    // out the link rounds.
    void PlanStamps();
    // Whether the last plan stands for this pass: made with the caches on
    // and the plan kept, and since then no edit counted by CEditGeneration,
    // no new class, no reset of the run, the same parts in the same order
    // with the same broken marks and the same node count.
    bool PlanHolds(bool listsChanged) const;
    // With the plan kept: the parts recorded for one pass record again into
    // m_passStamps and their runs take the new ranges; false when one
    // declines (the plan is then made anew).
    bool RecordPassParts();
    // Writes the kept record of a part that follows its models again, in
    // its own range; false (nothing written) when the part declines or
    // makes another number of stamps.
    bool RecordFollowerAgain(uint32_t follower);
    void StampAll();
    // After every solve: the model with the smallest fraction of the step
    // that leaves its segment, or null.
    CState* FindStepLimiter();
    void DropPendingTimer();
    void FinishStep();
    // The node index of the parts whose read-back follows from their nodes
    // (m_stillByNode), from the plan's records.
    void IndexStillParts(const std::vector<std::pair<uint32_t, uint32_t>>& kept);
    // Adds the last solve's moved nodes to the pass's (m_passMoved).
    void NoteMovedNodes();
    // Marks the parts on nodes moved since the last read-back
    // (m_stillWatch); false when the index does not cover this pass.
    bool WatchStillParts(size_t count);
    // Once a pass, before the branch read-back: whether the parts may be
    // passed over on what they kept (m_bQuietPass), and which of them stand
    // on no node that moved and are left out of the read-back and the walk
    // (m_stillOut); FinishStep takes the same answer.
    void DecideStillParts();
    // The masks of m_quiet, a bit a part, made again after a pass that
    // asks every part.
    void MaskQuietParts();
    void SampleProbes();
    void UpdateBuzzer(int code);

    CMatrix m_matrix;
    CPassList m_passComponents;
    CPassList m_passFlowObjects;
    // The stamp rounds of this pass (pass caches on), in component order:
    // a part that stamps itself, or a run of recorded stamps [begin, end)
    // of m_passStamps (part null).  The link rounds take m_linkSteps (the
    // parts that declare links), the limit search only m_limitParts (the
    // parts that stamp themselves or whose record follows their models).
    // A run is of m_keptStamps (parts whose record stands until an edit,
    // CComponent::KeepsPassStamps) or of m_passStamps (recorded again in
    // every pass).
    // A run notes the stamps written again since the matrix last took it
    // ([changedBegin, changedEnd) from its begin: a pass record that moved,
    // a record written again after a switch); the matrix keeps what it
    // learnt of the run and makes only those again (CMatrix::StampRun).
    struct CStampStep {
        CComponent* part;
        const CPassStamps* stamps;
        uint32_t begin;
        uint32_t end;
        uint32_t changedBegin = UINT32_MAX;
        uint32_t changedEnd = 0;
        CStampRun run;
        void Changed(size_t from, size_t to)
        {
            changedBegin = std::min(changedBegin, static_cast<uint32_t>(from));
            changedEnd = std::max(changedEnd, static_cast<uint32_t>(to));
        }
    };
    bool m_bStampPlanned = false;
    std::vector<CStampStep> m_stampSteps;
    // The link rounds, in component order: a part that declares its links
    // itself, or a range [begin, end) of m_keptLinks (part null), the links
    // of kept records (CComponent::RecordPassLinks).
    struct CLinkStep {
        CComponent* part;
        uint32_t begin;
        uint32_t end;
    };
    std::vector<CLinkStep> m_linkSteps;
    CPassLinks m_keptLinks;
    // Every link step is a range of m_keptLinks (no part declares its own).
    bool m_bLinksRecorded = false;
    // The link step of a part that declares links; record: its record is
    // kept and may hold its links too.
    void PlanLinks(CComponent* c, bool record);
    // A part of the limit search, with the index of its entry in
    // m_followers when its kept record follows its models.
    static constexpr uint32_t kNoFollower = UINT32_MAX;
    struct CLimitPart {
        CComponent* part;
        uint32_t follower;
    };
    std::vector<CLimitPart> m_limitParts;
    // Beside each, the nodes its limit test reads (its answer to
    // CComponent::LimitStepNoting); the parts whose last answer in this
    // pass was not that their models stayed (a bit a part, in
    // m_limitParts order); and the parts by the nodes they read (CSR over
    // the nodes), made from the first answers after the plan is made.
    struct CLimitNote {
        int16_t count;
        uint16_t nodes[4];  // kLimitNodes of CComponent (checked where used)
    };
    std::vector<CLimitNote> m_limitNotes;
    std::vector<uint64_t> m_limitLoud, m_limitAsk;
    std::vector<uint32_t> m_limitByNodeStart;
    std::vector<uint16_t> m_limitByNode;
    bool m_bLimitIndexed = false;
    // What the answers above rest on besides the node values and the
    // models: the solve the last search followed (the solver's count), the
    // design's logic threshold then (bits) and the records made again
    // before passes by then.  While these stand, the first solve of a pass
    // asks only the parts a re-solve would (LimitAnswersStand).
    uint64_t m_nLimitSolve = 0;
    uint64_t m_nLimitThreshold = 0;
    long m_nLimitRecordsBefore = 0;
    bool LimitAnswersStand() const;
    // The parts whose kept record follows their models, each with its
    // range of m_keptStamps, and the one whose model the last limit search
    // chose (kNoFollower: none of them).
    static constexpr uint32_t kNoStep = UINT32_MAX;
    struct CFollower {
        CComponent* part;
        uint32_t begin;
        uint32_t end;
        uint32_t step;  // its run, kNoStep when it stamps nothing
    };
    std::vector<CFollower> m_followers;
    uint32_t m_limiterFollower = kNoFollower;
    CPassStamps m_followerStamps;
    long m_nRecordsAfterSwitch = 0;
    long m_nRecordsBeforePass = 0;
    CPassStamps m_keptStamps;
    CPassStamps m_passStamps;
    // The parts recorded into m_passStamps, with the index of their run,
    // their range of the record and whether that record stands while their
    // state does (CComponent::PassStampsFollowState).
    struct CPassRecorder {
        CComponent* part;
        uint32_t step;
        uint32_t begin;
        uint32_t end;
        bool followsState;
    };
    std::vector<CPassRecorder> m_passRecorders;
    // What the plan rests on (PlanHolds), and the whole parts whose record
    // is not kept, in component order: with the plan kept only they are
    // prepared.
    bool m_bKeepPlan = true;
    bool m_bPlanValid = false;
    uint64_t m_nPlanEdits = 0;
    unsigned m_nPlanClasses = 0;
    uint16_t m_wPlanNodes = 0;
    // A record may read the design's options (a cell's internal
    // resistance), which no edit counts.
    DWORD m_dwPlanOptions = 0;
    std::vector<char> m_planBroken;
    std::vector<CComponent*> m_prepareParts;
    long m_nPlanBuilds = 0;
    CSimulationHost* m_pHost = nullptr;
    uint16_t m_wNetCount = 1; // nodes the net numbering used; internal nodes follow
    // What the last AssignNodes numbered under (m_bNodesAssigned).
    uint64_t m_nAssignedEdits = 0;
    uint16_t m_wAssignedNets = 0;
    uint16_t m_wAssignedNext = 0;
    bool m_bNodesAssigned = false;
    // Whether the nets have been numbered since the design was made or
    // cleared: a loaded design's terminals carry the numbers of the design
    // that saved them, which this design's matrix does not cover yet.
    bool m_bNetsNumbered = false;
    uint16_t m_wNodeCount = 0;
    int m_nResolveCap = kDefaultResolveCap;
    bool m_bPassCaches = true;
    int m_nLastResolves = 0;
    int m_nLastSettled = 0;
    // The input thresholds of the last pass's settled tests, their bits:
    // when they move the parts forget their kept yes (FinishStep).
    uint64_t m_nSettledLow = 0, m_nSettledHigh = 0;
    // The parts that may be passed over unasked (FinishStep), a byte a part
    // in component order: the kinds of pass in which it may be
    // (kQuietPlain, kQuietResolved, from its class and plan), and whether
    // it sat out the last pass (kQuietSatOut).  Taken in a pass that asks
    // every part, under the plan, edit count, forgotten yeses, logic
    // supply and option below; used while they all stand.
    // (kQuietModels: its answer rests on its models.)
    enum : uint8_t { kQuietPlain = 1, kQuietResolved = 2, kQuietIndexed = 0x20, kQuietModels = 0x40, kQuietSatOut = 0x80 };
    std::vector<uint8_t> m_quiet;
    // The same as masks, a bit a part: sat out the last pass (kept as the
    // walk writes m_quiet), and, of the indexed parts, those that may be
    // passed over in a pass without re-solves, with them, and those whose
    // answer rests on their models.
    std::vector<uint64_t> m_quietSat, m_quietPlainMask, m_quietResolvedMask, m_quietModelsMask;
    // This pass's answer (DecideStillParts): the parts may be passed over
    // on what they kept; the still index covers the pass; and the parts
    // left out of the read-back, a bit a part (m_stillOut, any when
    // m_bStillLeftOut).  Each stands on no node that moved and neither reads
    // back nor is walked: its terminals collect nothing, so there is
    // nothing to clear.
    bool m_bQuietPass = false;
    bool m_bStillWatched = false;
    bool m_bStillLeftOut = false;
    std::vector<uint64_t> m_stillOut;
    // The range of the kept record (m_keptStamps) of each indexed part with
    // stamps, in record order: a left-out part's stamps add to the node sums
    // only (CMatrix::ReadBackRunSums), and only when one of them stands on a
    // node the merge of m_nStillSpansMerge ties to another (sums).
    struct CStillSpan {
        uint32_t begin;
        uint32_t end;
        uint32_t part : 31;
        uint32_t sums : 1;
    };
    std::vector<CStillSpan> m_stillSpans;
    uint64_t m_nStillSpansMerge = 0;
    // What the branch read-back makes of the kept record's runs while
    // parts are left out, in record order: a piece read back whole or,
    // with sums, its node sums alone (a left-out part on a merged node);
    // the left-out parts with no sum to make are in none.  Pieces never
    // join across runs.  Made again when the left-out parts, the plan or
    // the merge differ from those they were made for (m_readBackOut).
    struct CReadBackPiece {
        uint32_t begin;
        uint32_t end;
        bool sums;
    };
    std::vector<CReadBackPiece> m_readBackPieces;
    std::vector<uint64_t> m_readBackOut;
    long m_nReadBackPlan = 0;
    uint64_t m_nReadBackMerge = 0;
    void PieceReadBack();
    // The parts whose read-back follows from the nodes they stand on
    // (kQuietIndexed): a kept record, no links.  Made with the plan: a bit
    // a part in component order, and from each node the parts whose
    // terminals stand on it or whose stamps read it (m_stillByNode, a part
    // index each, from m_stillByNodeStart[node]).
    std::vector<uint64_t> m_stillIndexed;
    long m_nStillPlan = 0;
    std::vector<uint32_t> m_stillByNodeStart;
    std::vector<uint16_t> m_stillByNode;
    // The nodes any solve moved since the last read-back (a bit a node,
    // CMatrix::GetMovedNodes of each solve, an interrupted pass's among
    // them), and the parts on them, a bit a part, for the read-back.
    std::vector<uint64_t> m_passMoved;
    std::vector<uint64_t> m_stillWatch;
    // The component index of each entry of m_followers, and the entries
    // recorded again (RecordFollowerAgain: a switch of one of its models,
    // or its models moved between passes) since the last read-back: the
    // first few (a pass makes 0.8 switches on the 200 catalogue parts; a
    // list of all of them grew to 1.6 kB in the first passes of a design),
    // and whether there were more (then every part with models is asked).
    std::vector<uint32_t> m_followerParts;
    static constexpr size_t kRecordedAgainKept = 8;
    uint32_t m_recordedAgain[kRecordedAgainKept] = {};
    uint32_t m_nRecordedAgain = 0;
    bool m_bQuietKnown = false;
    long m_nQuietPlan = 0;
    uint64_t m_nQuietEdits = 0;
    uint64_t m_nQuietSupply = 0;
    bool m_bQuietIndestructible = false;
    uint32_t m_nSettledForgets = 0, m_nQuietForgets = 0;
    int m_nLastQuiet = 0;
    int m_nLastUnmoved = 0;
    int m_nLastLeftOut = 0;
    bool m_bLastCapped = false;
    bool m_bLastInterrupted = false;
    // Twice the re-solves the last interrupted pass had made: the redone
    // pass does not yield before it has gone past them.
    int m_nNoYieldBefore = 0;
    // A pass gave way to input and goes on at the next call, from this
    // many re-solves; a reset of the run or a stop drops it.
    bool m_bPassPending = false;
    int m_nPendingResolves = 0;
    int m_nCompletedPasses = 0;
    // The state of the random choices the solver's models make (a model
    // leaving a breakpoint, a diode's proposed segment): each design draws
    // from its own stream, which every reset of the run starts again.  So a
    // design runs alike from a reset whatever other designs ran meanwhile,
    // and a design read back from its file runs as the one that saved it.
    static constexpr uint32_t kRunRandomSeed = 1;
    uint32_t m_nRandomState = kRunRandomSeed;
    bool m_bTearingDown = false;
};

// No drag or insert operation is pending.
bool IsDragIdle();

// Pauses a design for the life of a scope (modal dialogs), restoring the
// pause state it found.
class CSimulationPause {
public:
    explicit CSimulationPause(CCircuit* design);
    ~CSimulationPause();
    CSimulationPause(const CSimulationPause&) = delete;
    CSimulationPause& operator=(const CSimulationPause&) = delete;

private:
    CCircuit* m_pDesign;
    int m_bWasPaused;
};
