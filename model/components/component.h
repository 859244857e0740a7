// CComponent: the base of every part that the network solver simulates.  It
// owns its terminals (as children and in a side-ordered array), carries its
// four ratings and defines the operations that the simulation pass calls on
// every component in a fixed order:
//   AssignInternalNodes -> PrepareStep -> Stamp (phase 0 links, then phase 1
//   per re-solve) -> LimitStep per re-solve -> Stamp (phases 2, 3: read-back)
//   -> ReadSolution -> AfterStep (ratings, power).
// Broken components (first child a CExplode) are skipped everywhere except
// the read-back.
#pragma once

#include "model/parts/partcircuit.h"
#include "model/parts/parttree.h"
#include "model/solver/matrix.h"
#include "model/solver/state.h"

#include <vector>

class CCircuit;
class CPassLinks;
class CPassStamps;
class CTerminal;
class CVisual;
class CExplode;
class CValue;

// Margins of the rating test: a rating counts as exceeded above rating + margin.
constexpr double kRatingVoltMargin = 0.005;
constexpr double kRatingAmpMargin = 0.0005;

// What the design reads once a pass for its parts' settled test
// (CComponent::SitsOutSettledStep).
struct CSettledPass {
    const double* nodeValues;
    double low, high;     // the input thresholds the read-back uses
    double logicSupply;   // the high rail of the logic family's parts (kind 7)
    bool indestructible;  // the design's option: no rating test breaks a part
    // The edit count (CEditGeneration), its low 32 bits.  A part whose
    // full settled test said yes at this count, and that has neither read
    // back, nor run its rating test, nor had its terminals' arrows, levels
    // or sides set, nor seen the thresholds move since, asks only what
    // the count leaves out (CComponent::ReadBackAndRatingSettled).
    uint32_t edits;
};

// Reads "=%lf" right after the key's first occurrence in text.
int ParseRatingValue(const CString& text, const char* key, double* out);

class CComponent : public CPartCircuit {
    WB_DECLARE_SERIAL(CComponent)
public:
    CComponent() = default;
    ~CComponent() override;

    // The CPartCircuit record, the first terminal, counts, state word,
    // picture rect top-left, alternate-look flag (the last two from version 4).
    void Serialize(CArchive& ar) override;

    // ---- CPart overrides ----
    int Initialise() override;
    // The children, then the state word goes back to the picture's rest
    // frame when the running design animates that picture (a lamp's glow,
    // an LED's brightness, a sounding buzzer), so a part added or read back
    // never shows a frame of a run that is over.  Switch positions and other
    // settings kept in the state word stay.
    void ResetVisual() override;
    // Also resets the picture (ResetVisual): a design saved while running
    // opens with its lamps dark.
    void AfterLoad(CPartTree* design, DWORD flags, WORD version) override;
    // Editing (component_edit.cpp).
    int CanDrop(CPartTree* design) override;
    // Files the part into the design, joins its terminals, then the base
    // drop (drawing, light coupling).
    void Drop(CPartTree* design) override;
    int HasInfo(int x, int y) override;
    int BuildInfo(CString& text, UINT messageId, CPoint point) override;
    int ApplySettingsText() override;
    // "Orient:%d" turns the part, to an orientation its picture allows only:
    // any other code is refused (result 6, as for no change), since the
    // picture has no bitmap there and the part would draw nothing.
    int ApplySettingsText(const CString& text, int flag) override;
    int FillProperties(CControlItemList& items) override;
    int GetPropertyTexts(CControlItemList& items) override;
    using CPartCircuit::GetPropertyBitmap;
    int GetPropertyBitmap(std::vector<int>& ids, CBitmap* bitmap) override;
    int IsPropertyChecked(int commandId, int& flag) override;
    int OnPropertyCommand(int commandId, const CString& text) override;
    DWORD GetProbeQuantities(int x, int y) override;
    double GetQuantity(int x, int y, int code) override;
    int CanProbeAt(int x, int y) override;
    void OnSimulationStopped() override;
    void OnSimulationReset() override;
    int IsDesignItem() override { return 1; }
    // Final: the after-step asks the marker itself.
    int IsBroken() final;
    int HasAlternateLook() override { return m_bAlternateLook; }
    void UseAlternateLook() override;
    void RefreshState() override;
    int IsDeletable() override { return m_bAlternateLook ? 0 : 1; }
    int SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor) override;
    // Puts the text children (value label, meter readout) beside the part
    // on sides that no terminal takes, by their placement wishes: pass 1 to
    // 5, the first free side a text asks for in that pass.  A text whose
    // every side is taken stays where it stands.  onlyCovering: only the
    // texts that lie over a terminal's stub move.
    void PlaceTextLabels(bool onlyCovering);
    // Drawing (component_draw.cpp).
    int Draw(DWORD flags) override;
    void Select(DWORD flags) override;
    void Deselect(DWORD flags) override;

    // ---- virtual operations of the component ----
    virtual void AssignInternalNodes(uint16_t* nextNode) {}
    virtual void PrepareStep() {}
    // Phase 0 and 3: declare links; phases 1 and 2: stamp (CMatrix phases).
    virtual void Stamp(CMatrix* matrix) {}
    // False for a part whose Stamp never declares a link: the design leaves
    // it out of the two link rounds (phases 0 and 3), where its stamps do
    // nothing.
    virtual bool DeclaresLinks() { return true; }
    // Asked after PrepareStep while the design's pass caches are on: true
    // when Stamp, in every stamp round of this pass, makes exactly the
    // stamps written into out (in that order) and has no step limit
    // (LimitStep does nothing) unless the record follows its models
    // (StampsFollowModels); the design then makes those stamps itself in
    // the part's place and asks it for no limit.  A part that declares
    // links (DeclaresLinks) still stamps itself in the two link rounds,
    // where only its links count.  A class that overrides Stamp or
    // LimitStep overrides this too.
    virtual bool RecordPassStamps(CPassStamps& out) { return false; }
    // Asked of a part whose RecordPassStamps wrote its stamps: true when
    // its PrepareStep takes nothing but what the record holds and the record
    // rests on nothing but its children (label and terminals), its label's
    // number and its terminals' nodes.  Every change of those counts in
    // CEditGeneration, so the design keeps such a record from pass to pass
    // and asks neither PrepareStep nor RecordPassStamps again until one.
    virtual bool KeepsPassStamps() { return false; }
    // Asked, after RecordPassStamps, of a part whose record is kept and
    // which declares links: true when Stamp, in both link rounds of every
    // pass while the record stands, declares exactly the links written into
    // out (in that order); the design then declares them in the part's
    // place.  False: the part declares its links itself.
    virtual bool RecordPassLinks(CPassLinks& out) { return false; }
    // Asked of a part whose record is kept (KeepsPassStamps): true when the
    // record rests also on the present segments of the part's own device
    // models, which change within a pass whenever one of them switches.
    // The design then asks the part's LimitStep as that of a part that
    // stamps itself; after the Switch of a model the part offered it asks
    // RecordPassStamps again, which writes as many stamps as before, in
    // place of the old ones; and before each pass it asks ModelStampsHold.
    // A class says so only when a switch of one part's model can change no
    // other part's stamps.
    virtual bool StampsFollowModels() { return false; }
    // Asked once a pass, before the stamp rounds, of a part whose kept
    // record follows its models: whether everything the last
    // RecordPassStamps read beside the part's children, label number and
    // nodes (the models' slopes and intercepts, the design's levels) is as
    // it was then, to the bit.  False: the design records it again.
    virtual bool ModelStampsHold() { return true; }
    // Asked of a part whose record is made in every pass (not kept): true
    // when the record rests on nothing but what a kept record may rest on
    // and the part's own state, which ModelStampsHold then compares with
    // that of its last record (a timer's latch).  While that holds the
    // design takes the last pass's record for this pass's and does not ask
    // RecordPassStamps; the number of stamps may follow the state.
    virtual bool PassStampsFollowState() { return false; }
    // Asked of a part whose record is made in every pass (not kept), in
    // place of RecordPassStamps, while the design's plan holds and the
    // part's last record stands where this one goes: writes again over it
    // only the numbers of its stamps that may have moved since
    // (CPassStamps::PutValues, KeepStanding), the stamps' nodes and
    // terminals standing as the last RecordPassStamps wrote them (they
    // rest on nothing the plan does not).  The record must come out as
    // RecordPassStamps would write it, to the bit, so a derived class that
    // records other stamps overrides this too.  False: not taken up
    // (RecordPassStamps is asked).
    virtual bool RecordPassValues(CPassStamps& out) { return false; }
    virtual void LimitStep(CState** out, double* fraction, const double* nodeValues) {}
    // LimitStep, telling the design what it may skip: the nodes whose
    // values the test reads (at most kLimitNodes; the same ones while the
    // design's plan holds, as its recorded stamps' nodes are) go to nodes,
    // and their count is returned when every model of the part stayed
    // inside its segment (offered nothing, drew nothing), -1 - count
    // otherwise.  Asked again with those values to the bit and its models
    // as they were (its after-step's Commit aside), such a part would stay
    // again and do nothing else, so the design skips it until one of those
    // nodes moves, from solve to solve and pass to pass.  The test reads
    // nothing else of the design but its logic threshold.  A part that
    // does not tell returns -1 (no nodes) and is always asked.
    static constexpr int kLimitNodes = 4;
    virtual int LimitStepNoting(CState** out, double* fraction, const double* nodeValues, uint16_t* nodes)
    {
        LimitStep(out, fraction, nodeValues);
        return -1;
    }
    // Commits, tests the ratings, sums the power; returns IsBroken.
    virtual int AfterStep();
    // The after-step of a part whose class keeps the base's AfterStep and
    // declared so (DeclarePlainRatingTest), asked by its design's walk in
    // place of the virtual call while the pass caches are on and the design
    // is not indestructible: true when the part was whole, not selected, in
    // its usual look and of exactly the declared class, and the plain rating
    // test held; the part is then left as AfterStep leaves it.  False
    // otherwise, with nothing changed that AfterStep does not set first: the
    // design then asks AfterStep.  A part whose class declared
    // DeclareStepAfterRatings then takes its StepAfterRatings, as its
    // AfterStep would after the base's.
    bool PlainAfterStep(const CCircuit* design);
    // Whether the part is of a class that declared it keeps the base's
    // AfterStep (a derived class is not, unless it declares itself; a test
    // holds every class that does to it).
    bool DeclaresPlainAfterStep() const
    {
        return m_bPlainAfterStep && !m_bStepAfterRatings && GetRuntimeClass() == m_pPlainRatingClass;
    }
    // Whether the part is of a class whose AfterStep is the base's and then,
    // when that broke nothing, StepAfterRatings (DeclareStepAfterRatings).
    bool DeclaresStepAfterRatings() const
    {
        return m_bStepAfterRatings && GetRuntimeClass() == m_pPlainRatingClass;
    }
    // Asked of a whole part after the solve, while the design's pass caches
    // are on, in place of ReadSolution and AfterStep: true when the two
    // would change nothing at all (the part then ends its pass as
    // ReadSolution would, and the design leaves both out); false, changing
    // nothing, otherwise.  A class declares it by overriding this from the
    // checks below and its own state; the base never sits out.  The answer
    // reads only the part's own state, which no other part's after-step
    // writes.  On the 200 catalogue parts of bench_parts seven parts in ten
    // (resistors, LEDs off the timing net) read back the same values pass
    // after pass; their read-back and after-step were 30% of the pass.
    virtual bool SitsOutSettledStep(const CSettledPass& pass) { return false; }
    // False for a part whose SitsOutSettledStep always says no: every class
    // that declares it answers through ReadBackAndRatingSettled, which says
    // yes only on a kept rating test, and only a class that set
    // m_bKeepsRatingTest in its constructor keeps one.  The design's walk
    // asks this before the virtual call: on the 1,000 catalogue parts about
    // 300 cells, earths, capacitors and timers a pass were asked for a no.
    bool MaySitOutSettledStep() const { return m_bKeepsRatingTest; }
    // How a part that sat out may be passed over unasked in the passes after
    // (CCircuit::FinishStep), while its terminals read back, to the bit,
    // the node values and currents they hold and nothing told it otherwise:
    // the class's answer would then be yes again.
    //   kQuietNever      it is always asked;
    //   kQuietOnValues   the answer reads nothing but the kept rating test,
    //                    the terminals and the part's own fixed numbers;
    //   kQuietFollowing  also the part's device models, which only a switch
    //                    of one of them or its record written again moves
    //                    (the design notes both); the limit search of every
    //                    solve writes each model's tried value anew;
    //   kQuietUnresolved as kQuietFollowing, but the limit search of an
    //                    earlier solve may leave a model's tried value
    //                    standing (a gate watching another input): only in
    //                    a pass with no re-solve.
    // Asked of a part that sat out, in a pass that asks every part.
    enum QuietKind { kQuietNever, kQuietOnValues, kQuietFollowing, kQuietUnresolved };
    virtual QuietKind GetQuietKind() const { return kQuietNever; }
    // Every terminal would read back what it holds (CTerminal::
    // ReadsBackAsBefore) and the rating test would repeat the last one
    // exactly (the kept test, below); not selected (a selected part redraws
    // every after-step).  For a class that keeps CComponent's ReadSolution,
    // rating test, GetReferenceTerminal and GetSupplyRails, and whose kind
    // code is the class's own (what the test reads of the part is then its
    // terminals, their joins, its ratings and look, the design's option and,
    // for kind 7, the logic supply).
    bool ReadBackAndRatingSettled(const CSettledPass& pass);
    // What ReadSolution leaves to do on a part that sits out: the collected
    // currents start again from 0.
    void TakeUnchangedSolution();
    // The last settled test's yes may not be taken on trust: something the
    // edit count leaves out wrote what the test reads of a terminal (its
    // arrow, level display or side: a reset or stop of the run, a style, a
    // turn), the part took its alternate look, or the thresholds moved.
    // Asked by the part's terminals, UseAlternateLook, Select, ResetVisual,
    // LoadRatingsText and the design.  A yes forgotten so is told to the
    // part's design, which then asks every part in its next pass
    // (CCircuit::NoteSettledForgotten).
    void ForgetSettledPass();
    // The yes dropped by the design's own read-back, which asks the part
    // anyway (nothing to tell).
    void DropSettledYes() { m_ratingTest.settled = false; }
    virtual void LoadRatings(UINT stringId);
    virtual void ResetSimulation() {}
    virtual void ResetState() {}
    // Puts the part's device models back as a new part starts them (the
    // segment for 0 V): called when the run stops, so that a run started
    // again after a stop or an edit begins where a design read from a file
    // begins.  A pass's search starts from the segments its models hold,
    // and a search that starts elsewhere takes another path and, where a
    // model stops limiting after its switches, may end on another answer.
    virtual void RestartModels() {}
    virtual void ReadSolution(const double* nodeValues);
    virtual int GetKindCode() { return 0; }
    virtual CTerminal* GetReferenceTerminal();
    virtual CTerminal* GetFirstTerminal();
    virtual int GetSupplyRails(double* high, double* low);
    virtual void FlushOutput() {}
    virtual void OnSimulationEvent(int code) {}
    virtual int GetRateRequest(double* rate)
    {
        *rate = 0.0;
        return 0;
    }
    virtual int QueryDefault137() { return 7; }
    virtual void DetachTerminals();
    virtual void CreateTerminals(int flags);
    virtual CTerminal* AddTerminal(int side, CPoint pin, int kind = 0);
    // Picture frame 1 in place of the usual one (the parts with a second
    // picture), then the selection frame.
    virtual int DrawSecondPicture(DWORD flags);
    virtual void RotateTerminals(int orientation, CPoint centre);
    // The pixel of the unturned part (from its top-left, in a part w by h)
    // that every turn leaves where it is: the middle pixel, rounded towards
    // the top-left.
    virtual CPoint GetTurningPixel(int w, int h) const { return CPoint((w - 1) / 2, (h - 1) / 2); }
    virtual CPart* GetValueLabel();
    // The value label as a CValue, or null (GetValueLabel's part when it is
    // one).
    CValue* GetValueLabelAsValue();
    // Whether the rating test looks at this terminal (and counts it among
    // the part's terminals); every terminal in the base.
    virtual bool IsRatedTerminal(const CTerminal*) const { return true; }
    // False for a class whose IsRatedTerminal leaves a terminal out: the
    // rating test of every other part asks one question, not one a terminal.
    virtual bool RatesEveryTerminal() const { return true; }

    // ---- plain operations ----
    // The picture's pin cells, side by side (top and bottom by x, then left
    // and right by y); fits the rectangle to the picture first.
    struct PinCell {
        int side;
        CPoint pin;
    };
    std::vector<PinCell> GetPinCells();
    // Ratings from a text of "Key=value" pairs (LoadRatings reads the text
    // from the string table).
    void LoadRatingsText(const CString& text);
    void SetOrientationMask(int mask) { m_nOrientationMask = mask; }
    // The orientation codes the present picture has bitmaps for (bit n for
    // code n; code 0 always).
    int GetAllowedOrientations() const;
    bool IsOrientationAllowed(int code) const { return code >= 0 && code <= 7 && (GetAllowedOrientations() >> code) & 1; }
    // The allowed code nearest to the given one: the code itself, else a
    // quarter turn either way, a half turn, then the same in the other
    // mirror sense.
    int NearestAllowedOrientation(int code) const;
    // Rebuilds the terminal array from the terminals among the children.
    void BuildTerminalArray();
    // Reorders the terminal array (and child list) by side for the code.
    void ApplyOrientation(int code);
    int GetTerminalCount() const { return m_wTerminalCount; }
    CTerminal* GetTerminal(int i) const { return i >= 0 && i < (int)m_terminals.size() ? m_terminals[i] : nullptr; }
    CTerminal* const* GetTerminals() const { return m_terminals.data(); }
    CExplode* GetExplosion() const;
    // The design whose tree names the part (m_pCircuit), when that tree is a
    // design root.  Asked about 330 times a pass on the 200 catalogue parts
    // (read-back, after-step, cells' and gates' stamps): a cast kept by the
    // part with a virtual class test cost 15 instructions a call, 5k a pass.
    CCircuit* GetDesign() const { return m_pCircuit ? m_pCircuit->AsDesign() : nullptr; }
    double GetPower() const { return m_dPower; }
    // The variant a picture is drawn in: 0 plain, 1 broken, 2 broken in the
    // alternate look (the colours of a destroyed part).
    int GetDrawVariant() { return IsBroken() ? m_bAlternateLook + 1 : 0; }
    // The design's option word, which is also the drawing flags (0 when the
    // part stands in no design).
    DWORD GetDrawFlags() const;
    // Adds a burn-out marker as the first child.
    void Explode(double excess, double rating, WORD messageId, char unit);

    WORD m_wTerminalCount = 0;
    WORD m_wStateWord = 0;
    int m_bAlternateLook = 0;
    CVisual* m_pVisual = nullptr;
    std::vector<CTerminal*> m_terminals;
    double m_dPower = 0.0;
    CRect m_rcPicture;
    double m_dMaxP = 1e24;
    double m_dMaxI = 1e24;
    double m_dMaxV = 1e24;
    double m_dMaxRV = 1e24;
    int m_bPowerAlarm = 0;
    int m_nOrientationMask = 0xFF;
    // The settings text the last property command produced (not stored).
    CString m_strSettingsText;
    // The design whose COMPONENTS group holds the part (set by the design on
    // filing and after loading, cleared on removal): while it is set the
    // design is alive, and the destructor unlinks the terminals from it.
    CCircuit* m_pFiledIn = nullptr;

protected:
    // Set by the constructor of a class whose settled test reads the kept
    // rating test (ReadBackAndRatingSettled): only such parts keep it.  The
    // copy cost 45 instructions a part and pass, and 41 of the 200 catalogue
    // parts (cells, earths, timers, capacitors) move every pass and never
    // read it.
    bool m_bKeepsRatingTest = false;

private:
    // Beside the flag above, where the pointer after it left room: the
    // settled test's edit count (CRatingTestInputs::settled).
    uint32_t m_nSettledEdits = 0;

protected:
    // Called by the constructor of a class that rates every terminal, keeps
    // the base's GetReferenceTerminal and, unless ownRails, the base's
    // GetSupplyRails (rails for kind 7 only), passing its own runtime class:
    // while the design's pass caches are on, the rating test of a part of
    // exactly that class asks it nothing but its kind code (and rails) and
    // runs a loop that only compares and sums; a derived class is tested in
    // full unless it declares itself too.  Any rating passed takes the full
    // test, which stays the reference (caches off).
    // A class that also keeps the base's AfterStep says so with
    // baseAfterStep: its parts then step without the virtual call
    // (PlainAfterStep).
    void DeclarePlainRatingTest(const CRuntimeClass* exactClass, bool ownRails = false, bool baseAfterStep = false);
    // Declared after DeclarePlainRatingTest by a class whose AfterStep is
    // CComponent::AfterStep followed, at least when that returns 0, by
    // StepAfterRatings and nothing else: its parts then step through
    // PlainAfterStep as well, which ends with that step (the capacitor's
    // charge, the 555's latch), without the virtual AfterStep and the
    // design's option and caches asked again (about 50 instructions a part).
    void DeclareStepAfterRatings()
    {
        m_bPlainAfterStep = true;
        m_bStepAfterRatings = true;
    }
    // The class's own step after a base after-step that broke nothing.
    virtual void StepAfterRatings() {}

private:
    // Returns whether the part is broken after the test (it runs on whole
    // parts only).
    bool RatingTest();
    // The plain test of a declared class: true when it passed and set what
    // the full test sets; false, having changed nothing, otherwise.
    inline bool PlainRatingTestHolds(CCircuit* design);
    bool FullRatingTest(CCircuit* design, bool indestructible);
    const CRuntimeClass* m_pPlainRatingClass = nullptr;
    bool m_bPlainRatingOwnRails = false;
    bool m_bPlainAfterStep = false;
    bool m_bStepAfterRatings = false;
    // What the plain test asks of the part's class, asked at its first test
    // (PlainRatingChoices): whether the part is of exactly the declared
    // class, and from the kind code whether it sums its power (kind 0) or
    // has a logic part's rails (kind 7).  A class that declares itself has
    // its kind code as its own, and an object keeps its class: the two
    // virtual calls took about 12 instructions a part and pass.  In the
    // room the pointer after the flag above left.
    enum : uint8_t { kPlainAsked = 1, kPlainExact = 2, kPlainSumsPower = 4, kPlainLogicRails = 8 };
    uint8_t m_nPlainChoices = 0;
    uint8_t PlainRatingChoices() { return m_nPlainChoices ? m_nPlainChoices : AskPlainRatingChoices(); }
    uint8_t AskPlainRatingChoices();
    // The count of read-backs (the kept rating test holds the count it ran
    // at).  Here, beside the flags above and next to the kept test's own
    // flags, the read-back of a part that moved writes one cache line of
    // the part besides its design and terminals, where it wrote two (the
    // count stood after the kept test, 104 bytes on).
    uint32_t m_nReadBacks = 0;
    // The last rating test that broke nothing and left no power alarm, with
    // everything it read besides the terminals' values: those are the ones
    // the terminals still hold while no read-back has run since (the count
    // of read-backs says so).  Such a test, run again, changes nothing: it
    // compares the same numbers and sums the same power.
    [[gnu::noinline]] void KeepRatingTest(bool indestructible, bool rails, double high, double low, uint32_t joined);
    static constexpr size_t kKeptTerminals = 4;
    struct CRatingTestInputs {
        bool valid = false;
        bool indestructible = false;
        bool alternate = false;
        bool rails = false;
        // The last full settled test said yes at the edit count
        // m_nSettledEdits (CSettledPass::edits), and since then the part has
        // not read back, run its rating test or been told to forget it
        // (ForgetSettledPass).
        bool settled = false;
        uint8_t count = 0;
        uint32_t readBacks = 0;
        uint32_t joined = 0;
        double maxP = 0.0, maxI = 0.0, maxV = 0.0, maxRV = 0.0;
        double power = 0.0;
        double railHigh = 0.0, railLow = 0.0;
        CTerminal* terminals[kKeptTerminals] = {};
    };
    CRatingTestInputs m_ratingTest;

    // The label search of the base GetValueLabel, kept with the children
    // it walked (each with its class) and the class table's generation: the
    // answer stands while the walk would see the same thing again.
    bool LabelSearchHolds();
    struct WalkedChild {
        CPart* part;
        const CRuntimeClass* rc;
    };
    std::vector<WalkedChild> m_labelWalk;
    CPart* m_pLabel = nullptr;
    CValue* m_pLabelValue = nullptr;
    unsigned m_nLabelGeneration = 0;
    // The edit count (CEditGeneration) when the search or its check last
    // held.
    uint64_t m_nLabelEdits = 0;
    bool m_bLabelKnown = false;
};
