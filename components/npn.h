// CNPN: the bipolar transistor as a transport Ebers-Moll model of two
// exponential junctions (CDiodeModel): the base-emitter diode's current I_F
// flows collector to emitter with I_F / hFE into the base; the base-collector
// diode's current I_R flows emitter to collector with I_R / 5 into the base
// (reverse gain 5).  Pins: collector, base, emitter.  The gain is the hidden
// "hFE" label.  Beside the ratings it has three voltage limits of its own
// (Vce, Vcb, reverse Vbe).  CPNP (pnp.h) is the same with every junction
// turned round.
#pragma once

#include "components/pass_value.h"
#include "model/components/component.h"
#include "model/components/pass_stamps.h"
#include "model/solver/diode_model.h"

class CNPN : public CComponent {
    WB_DECLARE_SERIAL(CNPN)
public:
    CNPN();

    // Orientation 4, picture rect (-20, 0, 8, 24).
    void InitVariant(const CRuntimeClass* variant) override;
    void CreateChildren() override;
    // The component record; files before version 4 carry the gain beside
    // it (version 3 as a double, older ones 100) and get a gain label.
    void Serialize(CArchive& ar) override;
    // Ratings, then the extra limits "Vce", "Vcb" and "VbeRev".
    void LoadRatings(UINT stringId) override;
    // With the design's pass caches, the gain label is read here and its
    // value stamped until ReadSolution (as the resistor does).
    void PrepareStep() override;
    void ReadSolution(const double* nodeValues) override;
    void Stamp(CMatrix* matrix) override;
    bool DeclaresLinks() override { return false; }
    // The stamps of the junctions' present segments, kept by the design
    // until one of them switches (or the gain label or a node changes).
    bool RecordPassStamps(CPassStamps& out) override;
    bool KeepsPassStamps() override { return true; }
    bool StampsFollowModels() override { return true; }
    bool ModelStampsHold() override;
    void LimitStep(CState** out, double* fraction, const double* nodeValues) override;
    int LimitStepNoting(CState** out, double* fraction, const double* nodeValues, uint16_t* nodes) override;
    // The three voltage limits, the ratings, then both junctions commit.
    int AfterStep() override;
    void RestartModels() override
    {
        m_be.Restart();
        m_bc.Restart();
    }
    // Sits out a pass that would read back the same values while both
    // junctions stand committed and no voltage limit is passed.
    bool SitsOutSettledStep(const CSettledPass& pass) override;
    // Both junctions' tried values are written by every limit search; the
    // voltage limits are the ratings'.
    QuietKind GetQuietKind() const override { return kQuietFollowing; }

    // hFE from the label; anything not above 0 counts as 0.01.
    double GetGain();
    bool IsPNP() const { return m_bPNP; }
    CTerminal* Collector() const { return GetTerminal(m_bPNP ? 2 : 0); }
    CTerminal* Base() const { return GetTerminal(1); }
    CTerminal* Emitter() const { return GetTerminal(m_bPNP ? 0 : 2); }
    CDiodeModel& BaseEmitter() { return m_be; }
    CDiodeModel& BaseCollector() { return m_bc; }

    double m_dVceLimit = 1000.0;
    double m_dVcbLimit = 1000.0;
    double m_dVbeRevLimit = 1000.0;

    // Reverse gain of the Ebers-Moll pair, leakage across an NPN's junction.
    static constexpr double kReverseGain = 5.0;
    static constexpr double kBaseLeak = 1e-9;
    static constexpr double kDefaultGain = 100.0;

protected:
    // The PNP's constructor: its own picture and ratings.
    CNPN(CVisual* visual, UINT ratingsId);

private:
    // Forward polarity: +1 NPN, -1 PNP.
    double Polarity() const { return m_bPNP ? -1.0 : 1.0; }
    // The stamps of Stamp and of RecordPassStamps, written once.
    template <class S>
    void StampInto(S& s);
    // What the stamps read of the two junctions.
    CRecordInputs<4>::Values JunctionInputs() const
    {
        return {m_be.GetSlope(), m_be.GetIntercept(), m_bc.GetSlope(), m_bc.GetIntercept()};
    }

    CDiodeModel m_be;
    CDiodeModel m_bc;
    CPassValue m_passGain;
    CRecordInputs<4> m_recorded;
    bool m_bPNP = false;
};
