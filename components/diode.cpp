#include "components/diode.h"

#include "model/display/visual.h"
#include "model/components/pass_stamps.h"
#include "model/components/terminal.h"

#include <cstring>

WB_IMPLEMENT_SERIAL(CDiode, "CComponent", 2)

// Ratings text of the rectifier diode: 400 V reverse, 1 A.
constexpr UINT IDS_DIODE_RATINGS = 18;

// Picture 325: one 24 x 24 frame, drawn pointing down (anode on top), the
// pin axis in column 12.  The pins stand on the frame's edge ring, so the
// quarter-turned frames keep them there with no offset correction (row 0).
static CVisual& DiodeVisual()
{
    static CVisual visual(1, 1, 325, 1, 0, 2, 24, 24);
    static const bool ready = (visual.SetOrientationMask(15), true);
    (void)ready;
    return visual;
}

CDiode::CDiode()
{
    m_pVisual = &DiodeVisual();
    m_nOrientationMask = 15;
    m_nOrientation = 1;
    LoadRatings(IDS_DIODE_RATINGS);
    m_bKeepsRatingTest = true;
    DeclarePlainRatingTest(RUNTIME_CLASS(CDiode));
}

void CDiode::CreateChildren()
{
    if (m_terminals.empty()) CreateTerminals(0);
}

int CDiode::OrientationOfVariant(const CRuntimeClass* variant)
{
    struct Row {
        const char* name;
        int code;
    };
    static const Row kRows[] = {{"CDiodeD", 0}, {"CDiodeR", 3}, {"CDiodeU", 2}};
    if (variant)
        for (const Row& r : kRows)
            if (std::strcmp(variant->m_lpszClassName, r.name) == 0) return r.code;
    return 1;
}

void CDiode::TurnTo(int code)
{
    // A part read from an old file already has its terminals where the old
    // class drew them: only the code and the terminal order follow it.
    ApplyOrientation(code);
}

void CDiode::InitVariant(const CRuntimeClass* variant)
{
    TurnTo(OrientationOfVariant(variant));
    m_rcPicture.SetRect(-12, 0, 12, 24);
    CComponent::InitVariant(variant);
}

template <class S>
void CDiode::StampInto(S& s)
{
    if (m_terminals.size() < 2) return;
    CTerminal* a = m_terminals[0];
    CTerminal* k = m_terminals[1];
    s.Transfer(m_model.GetSlope(), m_model.GetIntercept(), a, k, a, k);
}

void CDiode::Stamp(CMatrix* matrix)
{
    CMatrixStamps s(*matrix);
    StampInto(s);
}

// Stamped by the part in every round, the 40 LEDs of bench_parts' 200
// catalogue parts took 16.8k instructions a pass (about three rounds a
// pass, a virtual call and two terminal look-ups a round each).  Kept, an
// LED's record is written again in about one pass of seventy.
bool CDiode::RecordPassStamps(CPassStamps& out)
{
    StampInto(out);
    m_recorded.Take(ModelInputs());
    return true;
}

bool CDiode::ModelStampsHold() { return m_recorded.Same(ModelInputs()); }

void CDiode::LimitStep(CState** out, double* fraction, const double* nodeValues)
{
    uint16_t nodes[kLimitNodes];
    LimitStepNoting(out, fraction, nodeValues, nodes);
}

int CDiode::LimitStepNoting(CState** out, double* fraction, const double* nodeValues, uint16_t* nodes)
{
    if (m_terminals.size() < 2) return -1;
    // The terminal's own node read, not asked through the solver's virtual
    // GetNode (which no terminal class overrides): the test of the guessed
    // target and the registers kept for the call it might make cost 16 of
    // the 33 instructions of a diode's limit search.
    const uint16_t a = m_terminals[0]->CTerminal::GetNode();
    const uint16_t k = m_terminals[1]->CTerminal::GetNode();
    nodes[0] = a;
    nodes[1] = k;
    return m_model.LimitStep(out, fraction, nodeValues[a] - nodeValues[k]) == 0 ? 2 : -1 - 2;
}

int CDiode::BuildInfo(CString& text, UINT, CPoint point) { return CComponent::BuildInfo(text, 1, point); }

int CDiode::AfterStep()
{
    const int broken = CComponent::AfterStep();
    m_model.Commit();
    return broken;
}

// Flattened: the shared read-back test inline, not called, saved 10
// instructions a part and pass (1.6k a pass over the catalogue boards).
[[gnu::flatten]] bool CDiode::SitsOutSettledStep(const CSettledPass& pass)
{
    if (!m_model.CommitChangesNothing() || !ReadBackAndRatingSettled(pass)) return false;
    TakeUnchangedSolution();
    return true;
}

double CDiode::GetForwardVoltage() const
{
    if (m_terminals.size() < 2) return 0.0;
    return m_terminals[0]->GetVoltage() - m_terminals[1]->GetVoltage();
}

double CDiode::GetModelCurrent() const
{
    return GetForwardVoltage() * m_model.GetSlope() + m_model.GetIntercept();
}
