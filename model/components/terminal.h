// CTerminal: the connection point of a component, a short wire stub that is
// the component's child.  It starts at a pin of the picture and points
// outward; its outer end is where wires and other terminals join.  After
// every solve it holds its node voltage and the current into the component
// at this pin; the solver reaches it through CSolverTerminal.
#pragma once

#include "model/components/wire.h"
#include "model/solver/solver_terminal.h"

#include <bit>
#include <cstdint>

// Level styles.
enum : WORD {
    LEVEL_FIXED_MARKER = 7, // bar frame 7, voltage not tracked, not treated as joined
    LEVEL_DEFAULT = 8,      // no level shown yet
    LEVEL_NONE = 9,         // no level display
};

// Stub length of a kind: 3 -> 12, 4 -> 56, 5 -> 48, others 20.
int GetStubLength(int kind);

class CTerminal : public CWire, public CSolverTerminal {
    WB_DECLARE_SERIAL(CTerminal)
public:
    CTerminal() = default;
    // side 0 top, 1 right, 2 bottom, 3 left; the stub runs outward from the pin.
    CTerminal(int side, CPoint pin, uint16_t node, int kind = WIRE_ELECTRIC, DWORD extra = 0);

    void Serialize(CArchive& ar) override;
    int IsDesignItem() override { return 0; }
    DWORD GetHitClass() override { return 0x40; }
    void OnSimulationStopped() override;
    void OnSimulationReset() override;
    // Unlinks the terminal from its net (the design's link words to it and
    // its own) and gives it a fresh node of its own.
    void JoinConnections(CPartTree* design) override;
    // Joins its outer end to touching wire ends and terminals of other parts.
    void Drop(CPartTree* design) override;
    int SetOrientation(int newCode, int oldCode, int flag, const CPoint* anchor) override;
    void TraceConnectedValues(double* value, double* current, CWire* from, CWire* before, int depth = 0) override;
    // The current through the stub is the current the owner takes in at
    // this pin, read back after the pass, counted from end A to end B: a
    // pin on the owner's right or bottom side has its outer end at B, so
    // what flows into the owner flows from B to A there.
    double CurrentTowardsB() const override
    {
        return (m_nOrientation == 1 || m_nOrientation == 2) ? -m_dCurrent : m_dCurrent;
    }

    // CSolverTerminal.
    uint16_t GetNode() const override { return m_wNode; }

    // ---- virtual operations of the terminal ----
    virtual WORD SetStyle(int fixed);
    // Takes the node's value and the collected current; returns redraw flags
    // (0x01 draw itself, 0x04 level changed, 0x08 direction changed, 0x10|0x20
    // the joined wire).
    virtual int ReadSolution(const double* nodeValues, int disconnected, double low, double high);
    // Redraws what ReadSolution reported: 0x02 erase itself, 0x10 erase and
    // 0x20 draw the joined wire, 0x01 draw itself, 0x08 its current arrow,
    // 0x04 its level display (terminal_draw.cpp).
    virtual void Refresh(int what, DWORD drawFlags);
    int GetLevelCode(double low, double high);
    // Whether ReadSolution(nodeValues, 0, low, high) would change nothing
    // and return 0: the node's value and the collected current are, to the
    // bit, those read last time, and the arrow and the level display already
    // show them.  Then TakeUnchangedSolution does all that is left of it.
    // An electric terminal's own read-back only (a class that overrides
    // ReadSolution is never asked).
    bool ReadsBackAsBefore(const double* nodeValues, double low, double high) const
    {
        if (std::bit_cast<uint64_t>(nodeValues[m_wNode]) != std::bit_cast<uint64_t>(m_dVoltage) ||
            std::bit_cast<uint64_t>(m_dPendingCurrent) != std::bit_cast<uint64_t>(m_dCurrent) || m_bBroken)
            return false;
        if (DirectionOf(m_dCurrent) != m_nDirection) return false;
        if (m_wPrevLevelNumber != m_wLevelNumber || m_wPrevLevelStyle != m_wLevelStyle) return false;
        if (m_wLevelStyle == LEVEL_FIXED_MARKER || m_wLevelStyle == LEVEL_NONE) return true;
        int code;
        WORD style, number;
        LevelOf(m_dVoltage, low, high, &code, &style, &number);
        return code == m_nLevelCode && style == m_wLevelStyle && number == m_wLevelNumber;
    }
    void TakeUnchangedSolution() { m_dPendingCurrent = 0.0; }
    // The node's value and the collected current are, to the bit, those
    // read last time: what ReadsBackAsBefore asks first.
    bool HoldsItsValues(const double* nodeValues) const
    {
        return std::bit_cast<uint64_t>(nodeValues[m_wNode]) == std::bit_cast<uint64_t>(m_dVoltage) &&
               std::bit_cast<uint64_t>(m_dPendingCurrent) == std::bit_cast<uint64_t>(m_dCurrent);
    }
    virtual int IsMechanical() { return 0; }
    // Adds the proxy child over the stub that passes presses to the terminal.
    virtual void CreatePinMarker();
    // The current arrow beside the stub (short stubs always, others with
    // draw flag 0x10), frame = direction state.
    virtual void DrawMarker(DWORD drawFlags);

    // ---- drawing (terminal_draw.cpp) ----
    int Draw(DWORD flags) override;
    void EraseTree() override;
    // The voltage-level bar beside the stub (shown for level styles 0-3 and 7).
    void DrawLevel(DWORD drawFlags);
    bool ShowsLevel() const;
    // Where the arrow and the level bar stand (4 x 8 bar, 6 x 3 or 4 x 5 arrow).
    CRect GetArrowRect() const;
    CRect GetLevelRect() const;

    // ---- plain operations ----
    void SetCurrent(double current)
    {
        m_dCurrent = current;
        TellOwnerDisplayMoved();
    }
    double GetCurrent() const { return m_dCurrent; }
    double GetVoltage() const { return m_dVoltage; }
    // Direction 1 or 2 of the current arrow, 0 below 5 nA; 1 when it changed.
    // Asked for every terminal after every pass.
    int UpdateCurrentDirection()
    {
        const int d = DirectionOf(m_dCurrent);
        if (d == m_nDirection) return 0;
        m_nDirection = d;
        return 1;
    }
    // The arrow's direction for a current through this stub.
    int DirectionOf(double current) const
    {
        const int s = (m_nOrientation == 0 || m_nOrientation == 3) ? 1 : 0;
        if (current > 5e-9) return s ? 1 : 2;
        if (current < -5e-9) return s ? 2 : 1;
        return 0;
    }
    // ReadSolution of a pass that reached the node, on a terminal not marked
    // broken whose class keeps this read-back (ReadsBackConnected): the same
    // fields set from the node's value in the same way, and the same redraw
    // flags (0x08 the arrow, 0x04 the level display).  Inline for the
    // owner's loop: with the virtual call, the tests of a broken or
    // disconnected terminal and the redraw flags nobody asks for a terminal
    // took about 50 instructions, 33 without (the parts that move read back
    // 157 terminals a pass on bench_parts' 200 catalogue parts).
    int ReadConnected(double value, double low, double high)
    {
        m_dVoltage = value;
        m_dCurrent = m_dPendingCurrent;
        m_dPendingCurrent = 0.0;
        const int arrow = UpdateCurrentDirection() ? 8 : 0;
        m_wPrevLevelNumber = m_wLevelNumber;
        m_wPrevLevelStyle = m_wLevelStyle;
        // No level display: GetLevelCode would change nothing.
        if (m_wLevelStyle == LEVEL_FIXED_MARKER || m_wLevelStyle == LEVEL_NONE) return arrow;
        return GetLevelCode(low, high) ? arrow | 4 : arrow;
    }
    // Whether ReadSolution(nodeValues, 0, low, high) is ReadConnected on the
    // node's value: the class keeps CTerminal's read-back and the terminal
    // is not marked broken.
    bool ReadsBackConnected() const { return m_bOwnReadBack && !m_bBroken; }
    // ReadConnected on the node's value, its redraw flags left unasked, for
    // a terminal that reads back connected and shows no level display (a
    // fixed marker or none, so the level is only kept as it stands): true.
    // False, with nothing changed, for any other terminal; its owner then
    // reads it back the long way, in the same order.  The direction is
    // written whether or not it changed, the level kept by a copy of two
    // adjacent words: about 36 instructions a terminal in the owner's loop
    // (9 of them the arrow's direction) where ReadConnected's loop took 39
    // (1,070 terminals a pass on bench_parts' 1,000 catalogue parts).
    bool ReadBackPlain(const double* nodeValues)
    {
        if (!m_bOwnReadBack || m_bBroken || (m_wLevelStyle != LEVEL_FIXED_MARKER && m_wLevelStyle != LEVEL_NONE))
            return false;
        const double current = m_dPendingCurrent;
        m_dVoltage = nodeValues[m_wNode];
        m_dCurrent = current;
        m_dPendingCurrent = 0.0;
        m_nDirection = DirectionOf(current);
        m_wPrevLevelStyle = m_wLevelStyle;
        m_wPrevLevelNumber = m_wLevelNumber;
        return true;
    }
    // The level display's code (4 low, 5 between, 6 high), style and number
    // for a voltage.
    static void LevelOf(double voltage, double low, double high, int* code, WORD* style, WORD* number);
    // Joined to a wire or another terminal at its outer end (a fixed-marker
    // terminal never counts).
    // Asked for every rated terminal of every part after each pass.
    bool IsJoined() const { return m_wLevelStyle != LEVEL_FIXED_MARKER && (m_pLinkA || m_pLinkB); }
    CWire* GetJoinedWire() const;
    // The pin point (inner end) and the outer end where joins are made.
    CPoint GetPinPoint() const;
    CPoint GetOuterEnd() const;
    int GetOuterEndIndex() const { return (m_nOrientation == 0 || m_nOrientation == 3) ? 0 : 1; }
    int GetSide() const { return m_nOrientation; }
    // The side the stub stands on as seen from its owner's rectangle: a
    // vertical stub above or below the owner's middle is 0 or 2, a
    // horizontal one left or right of it 3 or 1.  Files of version 2 and
    // lower code the side otherwise; the stub itself tells it.
    int SideFromOwner(const CRect& owner) const;
    // Takes that side; the stub stays where it lies, the pin marker follows.
    void TakeSideFromOwner(const CRect& owner);
    // Lays the stub out from the pin for the side and kind.
    void LayOut(int side, CPoint pin);
    CPart* GetOwner() const { return m_pOwner; }
    // The arrow, the level display, the side or the current read back were
    // set otherwise than by the owner's read-back: the owner's kept settled
    // test no longer stands (CComponent::ForgetSettledPass).
    void TellOwnerDisplayMoved();

    double m_dVoltage = 0.0;
    // The current read back last; the one being collected in a pass is
    // CSolverTerminal::m_dPendingCurrent.
    double m_dCurrent = 0.0;
    // The level display's style and number, then the two as the read-back
    // found them, side by side and in the same order: the read-back keeps
    // them in one load and one store.
    WORD m_wLevelStyle = LEVEL_NONE;
    WORD m_wLevelNumber = 0;
    WORD m_wPrevLevelStyle = 0;
    WORD m_wPrevLevelNumber = 0;
    int m_nDirection = 3;
    int m_nLevelCode = 4;
    int m_bBroken = 0;
    WORD m_wFlagsWord = 0;
    bool m_bHasPinMarker = false;

protected:
    // False in a class that overrides ReadSolution (set by its constructors):
    // the owner's read-back then calls it.  Beside the flag above, in the
    // room the word below leaves.
    bool m_bOwnReadBack = true;

public:
    DWORD m_dwExtra = 0;
    CPart* m_pOwner = nullptr; // the component (its parent), set by the owner
};
