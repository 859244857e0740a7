// The simulation controller and one pass of the simulation.  Everything
// runs on the user-interface thread; the view drives it through
// ControlSimulation (timer ticks, idle steps, activation) and the controller
// reaches the view only through CSimulationHost.
#include "model/circuit/circuit.h"

#include "model/components/component.h"
#include "model/components/explode.h"
#include "model/components/terminal.h"
#include "model/parts/edit_generation.h"
#include "platform/random15.h"
#include "platform/strings.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
// Program-wide: the status bar alternates between the two blow-out texts.
bool& BangToggle()
{
    static bool toggle = false;
    return toggle;
}

template <class F>
void ForEachComponent(CPart* group, F f)
{
    if (!group) return;
    for (CPart* p = group->GetFirstChild(); p; p = p->GetNextSibling())
        if (auto* c = dynamic_cast<CComponent*>(p)) f(c);
}
} // namespace

int CCircuit::GetTimerInterval() const
{
    if (m_bSlowMotion) return 200;
    double ms = m_dUpdateRate > 0.0 ? 1000.0 / m_dUpdateRate : 1000.0;
    int interval = ms >= 1e9 ? 1000000000 : static_cast<int>(ms);
    return std::max(50, interval);
}

void CCircuit::SetStepTimer(int interval)
{
    if (m_nTimer && m_nTimerInterval == interval) return;
    if (m_pHost) {
        m_pHost->KillStepTimer();
        m_nTimer = 0;
        if (m_pHost->SetStepTimer(interval)) {
            m_nTimer = 1;
            m_nTimerInterval = interval;
        } else {
            m_bIdlePending = 1;
            m_pHost->RequestIdle();
        }
    } else {
        // No view: there is no timer; idle time drives the passes.
        m_nTimer = 0;
        m_bIdlePending = 1;
    }
}

void CCircuit::KillStepTimer(int force)
{
    if ((m_nTimer || force) && m_pHost) m_pHost->KillStepTimer();
    m_nTimer = 0;
}

void CCircuit::ScheduleStep(int code, int interval)
{
    if (!m_bSlowMotion && m_dUpdateRate > 20.01 && code != SIM_DEACTIVATE) {
        KillStepTimer(0);
        m_bIdlePending = 1;
        // Nothing else asks the event loop for idle time: a design just
        // read, or shown again after a dialog, would wait for the pupil's
        // next key or click before its first pass.
        if (m_pHost) m_pHost->RequestIdle();
        return;
    }
    SetStepTimer(interval ? interval : GetTimerInterval());
}

int CCircuit::WantsIdle() const
{
    if (m_dwOptions & OPT_STOPPED_FOR_EDIT) return 0;
    bool sound = m_bBuzzerRequest && !(m_pHost && m_pHost->IsSoundQueued());
    return (m_bIdlePending || sound) ? 1 : 0;
}

void CCircuit::UpdateBuzzer(int code)
{
    if (!m_pHost) return;
    bool on = m_bBuzzerRequest && !(m_dwOptions & OPT_MUTED) && (m_dwOptions & OPT_SIMULATE) &&
              code != SIM_DEACTIVATE && !m_bPaused;
    m_pHost->SetBuzzer(on);
}

int CCircuit::ControlSimulation(int code)
{
    const int interval = GetTimerInterval();
    bool componentsEmpty = !m_pComponents || !m_pComponents->GetFirstChild();
    bool probesEmpty = !m_pProbes || !m_pProbes->GetFirstChild();
    bool mayRun = !m_bComponentDestroyed && m_pComponents && !(componentsEmpty && probesEmpty);
    UpdateBuzzer(code);

    switch (code) {
    case SIM_ACTIVATE: {
        CPartIterator it(this, 0);
        for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent()) p->SetRunning(1);
        ScheduleStep(SIM_ACTIVATE, interval);
        return m_bIdlePending;
    }
    case SIM_DEACTIVATE: {
        KillStepTimer(0);
        m_bIdlePending = 0;
        m_bBuzzerRequest = 0;
        CPartIterator it(this, 0);
        for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent()) p->SetRunning(0);
        return 0;
    }
    case SIM_RESTART_RECORDING:
        RestartRecording(0);
        break;
    case SIM_SWITCH_CHANGED:
        FlushComponentsOutput();
        if (m_nTimer) return 0;
        break;
    case SIM_SENSOR_CHANGED:
        if (m_nTimer) return 0;
        break;
    case SIM_TIMER:
        if (!m_nTimer) {
            KillStepTimer(1);
            return 0;
        }
        break;
    default:
        // Code 2 (and any other): an idle step runs only when a pass is owed.
        if (!m_bIdlePending) mayRun = false;
        break;
    }

    if (!(m_dwOptions & OPT_SIMULATE) || m_bPaused) {
        SetStepTimer(interval);
        return 0;
    }
    m_bIdlePending = 0;
    if (mayRun) RunSolverPass();

    if (m_bComponentDestroyed) {
        m_bIdlePending = 0;
        SetStepTimer(200);
        UpdateBlownState();
        if (m_pHost) m_pHost->SetStatusText(LoadResString(BangToggle() ? 69 : 68));
        BangToggle() = !BangToggle();
    } else {
        ScheduleStep(code, interval);
    }
    return WantsIdle();
}

void CCircuit::UpdateBlownState()
{
    int running = 0;
    ForEachComponent(m_pComponents, [&](CComponent* c) {
        if (CExplode* e = c->GetExplosion()) {
            // The animation starts before its first frame is counted, so the
            // flag stays set for all eight frames.
            e->Animate();
            running |= e->Tick(c, GetRedrawFlags());
        }
    });
    m_bComponentDestroyed = running;
}

// Measured on the 200-part bench design: finding the components by
// dynamic_cast on every stamp round took 80% of a pass; the kept list costs
// one pointer compare per part and pass.
bool CCircuit::CPassList::Refresh(CPart* from)
{
    if (known && group == from && edits == CEditGeneration::count) return false;
    group = from;
    edits = CEditGeneration::count;
    known = true;
    size_t i = 0;
    bool same = true;
    for (CPart* p = from ? from->GetFirstChild() : nullptr; p; p = p->GetNextSibling(), ++i)
        if (i >= parts.size() || parts[i] != p || classes[i] != p->GetRuntimeClass()) {
            same = false;
            break;
        }
    if (same && i == parts.size()) return false;
    parts.clear();
    classes.clear();
    components.clear();
    for (CPart* p = from ? from->GetFirstChild() : nullptr; p; p = p->GetNextSibling()) {
        parts.push_back(p);
        classes.push_back(p->GetRuntimeClass());
        if (auto* c = dynamic_cast<CComponent*>(p)) components.push_back(c);
    }
    return true;
}

// Taken anew in every pass, the marks cost 4.8k instructions a pass on
// the 200 catalogue parts of bench_parts (a virtual call and a child's class
// a part), and the internal numbering 2.2k more.
void CCircuit::MarkBroken(CPassList& list, bool listChanged)
{
    if (m_bPassCaches && !listChanged && list.marked && list.markedEdits == CEditGeneration::count &&
        list.broken.size() == list.components.size())
        return;
    list.broken.resize(list.components.size());
    for (size_t i = 0; i < list.components.size(); ++i) list.broken[i] = list.components[i]->IsBroken() ? 1 : 0;
    list.marked = true;
    list.markedEdits = CEditGeneration::count;
    // New marks number the internal nodes anew.
    m_bNodesAssigned = false;
}

int CCircuit::AssignNodes(bool marksChanged)
{
    // Internal nodes follow the nets every pass, so the node count stays the
    // same from pass to pass.  A part numbers its internal nodes from the
    // counter alone, so the same parts with the same marks after the same
    // nets take the same numbers: a changed number of a terminal is counted
    // as an edit, and a part's own members are written only here.
    if (m_bPassCaches && !marksChanged && m_bNodesAssigned && m_nAssignedEdits == CEditGeneration::count &&
        m_wAssignedNets == m_wNetCount) {
        m_wNextNode = m_wAssignedNext;
        return m_wNextNode;
    }
    uint16_t next = m_wNetCount;
    const CPassList& l = m_passComponents;
    for (size_t i = 0; i < l.components.size(); ++i)
        if (!l.broken[i]) l.components[i]->AssignInternalNodes(&next);
    m_wNextNode = next;
    m_wAssignedNext = next;
    m_bNodesAssigned = true;
    m_nAssignedEdits = CEditGeneration::count;
    m_wAssignedNets = m_wNetCount;
    return next;
}

void CCircuit::StampAll()
{
    if (m_bStampPlanned) {
        if (!m_matrix.TakesStamps()) {
            // While the plan stands, a plan whose links are all recorded
            // declares the same links in every pass; the matrix keeps their
            // merge under the plan's number.
            if (m_matrix.GetPhase() == CMatrix::kCollectLinks && m_bLinksRecorded && m_bPlanValid &&
                m_passFlowObjects.components.empty() && m_matrix.RepeatLinks(static_cast<uint64_t>(m_nPlanBuilds)))
                return;
            for (const CLinkStep& s : m_linkSteps)
                if (s.part)
                    s.part->Stamp(&m_matrix);
                else
                    m_keptLinks.DeclareRange(m_matrix, s.begin, s.end);
        } else if (m_matrix.GetPhase() == CMatrix::kBranchReadBack) {
            // The parts left out this pass (DecideStillParts) add their
            // stamps' currents to the node sums alone, in their places, and
            // only when a stamp stands on a merged node: the link fold reads
            // the sums of the merged nodes alone, which other parts add to
            // as well, so each such sum is made of the same terms in the
            // same order as in the plain pass.  Their terminals take nothing
            // (each part's stamps report to its own terminals only,
            // IndexStillParts), as the walk leaves them.  The runs of the
            // pass record hold no such part; those of the kept record are
            // read back in their pieces (PieceReadBack).
            const CReadBackPiece* piece = m_readBackPieces.data();
            const CReadBackPiece* const pieceEnd = piece + m_readBackPieces.size();
            const bool leftOut = m_bStillLeftOut;
            for (const CStampStep& s : m_stampSteps) {
                if (s.part) {
                    s.part->Stamp(&m_matrix);
                } else if (!leftOut || s.stamps != &m_keptStamps) {
                    s.stamps->ReadBackRun(m_matrix, s.begin, s.end, s.run);
                } else {
                    for (; piece != pieceEnd && piece->begin < s.end; ++piece)
                        if (piece->sums)
                            s.stamps->ReadBackSums(m_matrix, piece->begin, piece->end);
                        else
                            s.stamps->ReadBackRun(m_matrix, piece->begin, piece->end, s.run);
                }
            }
        } else {
            for (CStampStep& s : m_stampSteps)
                if (s.part)
                    s.part->Stamp(&m_matrix);
                else
                {
                    s.stamps->StampRun(m_matrix, s.begin, s.end, s.run, s.changedBegin, s.changedEnd);
                    s.changedBegin = UINT32_MAX;
                    s.changedEnd = 0;
                }
        }
    } else {
        const CPassList& l = m_passComponents;
        for (size_t i = 0; i < l.components.size(); ++i)
            if (!l.broken[i]) l.components[i]->Stamp(&m_matrix);
    }
    for (CComponent* c : m_passFlowObjects.components) c->Stamp(&m_matrix);
}

// The answers a search left stand for the next while nothing but a solve
// moved what they read: the next solve is the one after the one they
// followed (its marks then tell every node that moved since), and neither
// the design's logic threshold (read by the gates' tests) nor a model set
// again between passes (a record made again before a pass: the logic
// family's dialog sets the gates' models anew, no edit counts it) moved.
// The after-step's Commit takes a model's tried value as committed, which
// the test of a model that stayed never reads; every other change of a
// model or of the nodes a part reads (an edit, a reset of the run, a part
// burnt out) makes a new plan, and the index goes with it.
bool CCircuit::LimitAnswersStand() const
{
    return m_nLimitSolve + 1 == m_matrix.GetSolves() &&
           m_nLimitThreshold == std::bit_cast<uint64_t>(GetLogicThreshold()) &&
           m_nLimitRecordsBefore == m_nRecordsBeforePass;
}

CState* CCircuit::FindStepLimiter()
{
    CState* limiter = nullptr;
    double fraction = 2.0;
    const double* values = m_matrix.GetSolution();
    if (m_bStampPlanned) {
        // The part whose model becomes the limiter is the last one that
        // changed it.
        m_limiterFollower = kNoFollower;
        // A part's models change only by the Switch of one it offered (and
        // a part that offered is asked again), so a part whose models all
        // stayed at its last answer stays again while the values it read
        // stand to the bit: a search asks the parts that did not stay and
        // those on a node the solve moved (it marks the values it changed),
        // in the order of the list, and skips the rest.  So does the first
        // solve of a pass, whose marks tell what moved since the last solve
        // of the pass before, while the answers stand (LimitAnswersStand).
        // Asked anew after every re-solve, the limit search took 7.2k
        // instructions a pass on the 200 catalogue parts; with every part
        // asked after the first solve of each pass, 18.5k on the 1,000
        // (469 parts asked a pass, of which about 50 read a node that moved).
        static_assert(sizeof(CLimitNote::nodes) == CComponent::kLimitNodes * sizeof(uint16_t));
        const size_t count = m_limitParts.size();
        const uint16_t nodeCount = m_matrix.GetSize();
        const CLimitPart* parts = m_limitParts.data();
        const bool askAll =
            !m_bLimitIndexed || m_limitByNodeStart.size() != size_t{nodeCount} + 1u || !LimitAnswersStand();
        m_nLimitSolve = m_matrix.GetSolves();
        m_nLimitThreshold = std::bit_cast<uint64_t>(GetLogicThreshold());
        m_nLimitRecordsBefore = m_nRecordsBeforePass;
        if (askAll) {
            m_limitNotes.resize(count);
            m_limitLoud.assign((count + 63) >> 6, 0);
        }
        CLimitNote* notes = m_limitNotes.data();
        uint64_t* loud = m_limitLoud.data();
        auto ask = [&](size_t i) {
            const CState* before = limiter;
            const int r = parts[i].part->LimitStepNoting(&limiter, &fraction, values, notes[i].nodes);
            notes[i].count = static_cast<int16_t>(r >= 0 ? r : -1 - r);
            const uint64_t bit = uint64_t{1} << (i & 63);
            loud[i >> 6] = r >= 0 ? loud[i >> 6] & ~bit : loud[i >> 6] | bit;
            if (limiter != before) m_limiterFollower = parts[i].follower;
        };
        if (askAll) {
            for (size_t i = 0; i < count; ++i) ask(i);
            // The nodes a part reads stand while the plan holds (as its
            // recorded stamps' do), so the parts are indexed by them once
            // a plan.
            if (!m_bLimitIndexed && count <= UINT16_MAX && nodeCount > 0) {
                m_limitByNodeStart.assign(size_t{nodeCount} + 1u, 0);
                for (size_t i = 0; i < count; ++i)
                    for (int k = 0; k < notes[i].count; ++k) ++m_limitByNodeStart[notes[i].nodes[k] + 1u];
                for (size_t n = 0; n < nodeCount; ++n) m_limitByNodeStart[n + 1] += m_limitByNodeStart[n];
                m_limitByNode.resize(m_limitByNodeStart.back());
                std::vector<uint32_t> fill(m_limitByNodeStart.begin(), m_limitByNodeStart.end() - 1);
                for (size_t i = 0; i < count; ++i)
                    for (int k = 0; k < notes[i].count; ++k)
                        m_limitByNode[fill[notes[i].nodes[k]]++] = static_cast<uint16_t>(i);
                m_bLimitIndexed = true;
            }
            return limiter;
        }
        m_limitAsk.assign(m_limitLoud.begin(), m_limitLoud.end());
        uint64_t* asked = m_limitAsk.data();
        const uint64_t* moved = m_matrix.GetMovedNodes();
        const uint32_t* byNodeStart = m_limitByNodeStart.data();
        const uint16_t* byNode = m_limitByNode.data();
        for (size_t w = 0, words = (size_t{nodeCount} + 63) >> 6; w < words; ++w)
            for (uint64_t bits = moved[w]; bits; bits &= bits - 1) {
                const size_t node = (w << 6) + static_cast<size_t>(std::countr_zero(bits));
                if (node >= nodeCount) break;
                for (uint32_t j = byNodeStart[node]; j < byNodeStart[node + 1]; ++j)
                    asked[byNode[j] >> 6] |= uint64_t{1} << (byNode[j] & 63);
            }
        for (size_t w = 0; w < m_limitAsk.size(); ++w)
            for (uint64_t bits = asked[w]; bits; bits &= bits - 1) ask((w << 6) + static_cast<size_t>(std::countr_zero(bits)));
        return limiter;
    }
    const CPassList& l = m_passComponents;
    for (size_t i = 0; i < l.components.size(); ++i)
        if (!l.broken[i]) l.components[i]->LimitStep(&limiter, &fraction, values);
    return limiter;
}

void CCircuit::DropPendingTimer()
{
    if (m_nTimer && m_pHost && m_pHost->TakePendingTick()) {
        KillStepTimer(0);
        m_bIdlePending = 1;
    }
}

int CCircuit::YieldToInput()
{
    if (!m_pHost) return 0;
    for (;;) {
        CSimulationHost::Input in = m_pHost->PeekInput();
        if (in == CSimulationHost::Input::kNone) return 0;
        if (in == CSimulationHost::Input::kMouseMove && !m_pHost->IsDragging()) {
            m_pHost->DiscardMouseMove();
            continue;
        }
        m_bIdlePending = 1;
        m_pHost->UpdateCursor();
        KillStepTimer(0);
        m_bChangeFlag = 0;
        return 1;
    }
}

namespace {

// The program's generator draws from a design's own stream for one pass,
// and the program's own stream is put back after it.
class CPassRandom {
public:
    explicit CPassRandom(uint32_t& own) : m_own(own), m_outer(Rand15State()) { SeedRand15(own); }
    ~CPassRandom()
    {
        m_own = Rand15State();
        SeedRand15(m_outer);
    }
    CPassRandom(const CPassRandom&) = delete;
    CPassRandom& operator=(const CPassRandom&) = delete;

private:
    uint32_t& m_own;
    const uint32_t m_outer;
};

} // namespace

bool CCircuit::CPassList::Holds(CPart* from) const
{
    if (known && group == from && edits == CEditGeneration::count) return true;
    size_t i = 0;
    for (CPart* p = from ? from->GetFirstChild() : nullptr; p; p = p->GetNextSibling(), ++i)
        if (i >= parts.size() || parts[i] != p || classes[i] != p->GetRuntimeClass()) return false;
    return i == parts.size();
}

void CCircuit::RunSolverPass()
{
    CPassRandom random(m_nRandomState);
    m_bLastCapped = false;
    m_bLastInterrupted = false;
    m_nLastResolves = 0;
    m_nLastSettled = 0;
    // A pass that gave way to input goes on where it stopped, with the
    // models as its last re-solve left them and what its PrepareStep set
    // up, so it ends as it would have without the input.  Begun again from
    // its start it prepared twice (a velocity source drove its shaft two
    // steps) and started from models switched on the way, so the same
    // design ran one way while the mouse moved and another way when not.
    // An edit resets the run and drops the pass; so does any change of the
    // parts it walks.
    const bool resume = m_bPassPending && m_pComponents && m_passComponents.Holds(m_pComponents) &&
                        m_passFlowObjects.Holds(m_pFlowObjects);
    m_bPassPending = false;
    if (m_pComponents && m_pComponents->GetFirstChild()) {
        int resolves = 0;
        if (resume) {
            resolves = m_nPendingResolves;
        } else {
            const bool componentsChanged = m_passComponents.Refresh(m_pComponents);
            const bool flowChanged = m_passFlowObjects.Refresh(m_pFlowObjects);
            MarkBroken(m_passComponents, componentsChanged);
            // A pass before any reset (a design opened running) numbers the
            // nets first, so every terminal's node lies inside the solution.
            if (!m_bNetsNumbered) RenumberNodes();
            m_wNodeCount = static_cast<uint16_t>(AssignNodes(componentsChanged));
            if (!m_matrix.Resize(m_wNodeCount)) {
                m_bIdlePending = 1;
                return;
            }
            // With the plan kept, the parts whose record stands are not
            // prepared: their PrepareStep would take only what it holds.
            // The plan lists the others (walking all 200 catalogue parts
            // with two marks each took 2.5k instructions a pass; 169 of them
            // keep their records).
            const CPassList& l = m_passComponents;
            const bool keep = PlanHolds(componentsChanged || flowChanged);
            if (keep) {
                for (CComponent* c : m_prepareParts) c->PrepareStep();
            } else {
                for (size_t i = 0; i < l.components.size(); ++i)
                    if (!l.broken[i]) l.components[i]->PrepareStep();
            }
            for (CComponent* c : m_passFlowObjects.components) c->PrepareStep();
            if (!keep || !RecordPassParts()) {
                // The kept parts are prepared now, in component order: the
                // listed ones, in that order too, had their turn.
                if (keep) {
                    size_t next = 0;
                    for (size_t i = 0; i < l.components.size(); ++i) {
                        if (l.broken[i]) continue;
                        if (next < m_prepareParts.size() && m_prepareParts[next] == l.components[i])
                            ++next;
                        else
                            l.components[i]->PrepareStep();
                    }
                }
                PlanStamps();
            }
            StampAll();
            m_matrix.MergeLinks();
        }

        int sinceCursor = 0;
        for (;;) {
            m_matrix.Clear();
            if (sinceCursor >= 100) {
                if (m_pHost) m_pHost->SetBusyCursor();
                sinceCursor = 0;
            }
            StampAll();
            m_matrix.Solve();
            NoteMovedNodes();
            CState* limiter = FindStepLimiter();
            DropPendingTimer();
            if (!limiter) break;
            // The cap: a pass whose models keep handing the step back and
            // forth finishes with the last solution.
            if (resolves >= m_nResolveCap) {
                m_bLastCapped = true;
                break;
            }
            limiter->Switch();
            // Only the switched model's own part can stamp otherwise now
            // (StampsFollowModels); it records again in place.  Should it
            // make another number of stamps, the rest of the pass stamps
            // every part itself, as with the caches off, and the next pass
            // plans anew.
            if (m_bStampPlanned && m_limiterFollower != kNoFollower) {
                if (RecordFollowerAgain(m_limiterFollower)) {
                    ++m_nRecordsAfterSwitch;
                } else {
                    m_bStampPlanned = false;
                    m_bPlanValid = false;
                }
            }
            ++resolves;
            ++sinceCursor;
            m_nLastResolves = resolves;
            // A pass redone after an interruption yields only once it has
            // gone twice as far as before: passes always make progress, and a
            // stream of input costs at most twice the work of the pass.
            if (resolves > m_nNoYieldBefore && YieldToInput()) {
                m_nNoYieldBefore = 2 * resolves;
                m_bLastInterrupted = true;
                m_bPassPending = true;
                m_nPendingResolves = resolves;
                return;
            }
        }
        m_nNoYieldBefore = 0;
        m_nLastResolves = resolves;

        DecideStillParts();
        m_matrix.BeginBranchReadBack();
        StampAll();
        m_matrix.BeginLinkReadBack();
        StampAll();
        m_matrix.EndLinkReadBack();
        FinishStep();
    }
    SampleProbes();
    m_wStepIndex = static_cast<WORD>(m_wStepIndex >= 9 ? 0 : m_wStepIndex + 1);
    ++m_nCompletedPasses;
    if (m_pHost) {
        m_pHost->UpdateCursor();
        m_pHost->TickBubbleHelp();
    }
}

namespace {

// The terminals of a part that sat out the last pass hold, to the bit, the
// node values and the currents this pass read back into them
// (CTerminal::HoldsItsValues, the first question of the kept settled test);
// then they take the pass as the sitting out does.
inline bool TakeHeldValues(const CComponent* c, const double* values)
{
    CTerminal* const* t = c->GetTerminals();
    const size_t n = c->m_terminals.size();
    for (size_t i = 0; i < n; ++i)
        if (!t[i]->HoldsItsValues(values)) return false;
    for (size_t i = 0; i < n; ++i) t[i]->TakeUnchangedSolution();
    return true;
}

} // namespace

void CCircuit::FinishStep()
{
    m_bBuzzerRequest = 0;
    m_bChangeFlag = 0;
    m_nStepFlags = 0;
    // Words the systems parts set afresh in every after-step: the alarm's
    // idle request and what the transmitters send to the receivers of the
    // next pass.
    m_fileExtras.idleRequest = 0;
    m_fileExtras.transmitted = 0;
    const double* values = m_matrix.GetSolution();
    CPassList& l = m_passComponents;
    // With the pass caches on, a whole part that would read back the same
    // values and whose after-step would change nothing sits both out
    // (CComponent::SitsOutSettledStep); it asks only of its own state, so
    // the order of the others' read-back and after-step does not matter.
    // (A part reads its thresholds from the design it names, this one.)
    // The lists stand through the pass (they are taken at its start), so
    // their arrays are read once here: reloaded after every virtual call,
    // and the marks cleared by a memset first, the two walks cost 40
    // instructions a part.  The whole parts that read back are noted as
    // they do, and the after-step walks them alone (a second walk over all
    // the parts, testing two marks each, took 1.4k instructions a pass on
    // the 200 catalogue parts, 61 of which step).
    const size_t count = l.components.size();
    l.stepping.resize(count);
    CComponent* const* parts = l.components.data();
    const char* broken = l.broken.data();
    CComponent** stepping = l.stepping.data();
    size_t steps = 0;
    int settledCount = 0, quietCount = 0, unmovedCount = 0, leftOutCount = 0;
    if (m_bPassCaches) {
        // The thresholds, the kept yeses and whether the parts may be passed
        // over were taken before the branch read-back (DecideStillParts),
        // which left the still parts out by the same answer.
        const CSettledPass pass{values, GetInputLowThreshold(), GetInputHighThreshold(), GetLogicSupplyVoltage(),
                                TestOptions(OPT_INDESTRUCTIBLE) != 0, static_cast<uint32_t>(CEditGeneration::count)};
        const uint64_t supply = std::bit_cast<uint64_t>(pass.logicSupply);
        uint8_t* quiet = nullptr;
        if (m_bQuietPass) {
            quiet = m_quiet.data();
            uint64_t* sat = m_quietSat.data();
            const uint8_t kind = m_nLastResolves ? kQuietResolved : kQuietPlain;
            // More records written again than were kept: every part with
            // models is asked.
            const uint8_t asked = m_nRecordedAgain > kRecordedAgainKept ? kQuietModels : 0;
            // An indexed part on no node that moved, left in the read-back
            // (a pass whose rounds met a faulty stamp), reads back what its
            // terminals hold: its collected currents are only cleared.
            const uint64_t* watch = m_stillWatch.data();
            const uint8_t still = m_bStillWatched ? kQuietIndexed : 0;
            auto visit = [&](size_t i) {
                CComponent* c = parts[i];
                const uint8_t q = quiet[i];
                const uint64_t bit = uint64_t{1} << (i & 63);
                if ((q & kQuietSatOut) && (q & kind) && !(q & asked)) {
                    if ((q & still) && !(watch[i >> 6] & bit)) {
                        CTerminal* const* t = c->GetTerminals();
                        for (size_t k = 0, n = c->m_terminals.size(); k < n; ++k) t[k]->TakeUnchangedSolution();
                        ++quietCount;
                        ++unmovedCount;
                        return;
                    }
                    if (TakeHeldValues(c, values)) {
                        ++quietCount;
                        return;
                    }
                }
                if (!broken[i] && c->MaySitOutSettledStep() && c->m_pCircuit == this && c->SitsOutSettledStep(pass)) {
                    quiet[i] = static_cast<uint8_t>(q | kQuietSatOut);
                    sat[i >> 6] |= bit;
                    ++settledCount;
                    return;
                }
                quiet[i] = static_cast<uint8_t>(q & ~kQuietSatOut);
                sat[i >> 6] &= ~bit;
                c->DropSettledYes();
                c->ReadSolution(values);
                if (!broken[i]) stepping[steps++] = c;
            };
            if (m_bStillLeftOut) {
                // The parts left out are only counted: the walk visits the
                // others, in component order.  Walked with the rest, the
                // 596 parts left out a pass on the 1,000 catalogue parts
                // took about 26k instructions (their byte of marks, the
                // watch and their terminals' clears).
                const uint64_t* out = m_stillOut.data();
                for (size_t w = 0, words = (count + 63) >> 6; w < words; ++w) {
                    const int left = std::popcount(out[w]);
                    quietCount += left;
                    unmovedCount += left;
                    leftOutCount += left;
                    uint64_t rest = ~out[w];
                    if (count - (w << 6) < 64) rest &= (uint64_t{1} << (count - (w << 6))) - 1;
                    for (; rest; rest &= rest - 1) visit((w << 6) + static_cast<size_t>(std::countr_zero(rest)));
                }
            } else {
                for (size_t i = 0; i < count; ++i) visit(i);
            }
            settledCount += quietCount;
        } else {
            // Each part's kinds of pass, from its class and whether its kept
            // record follows its models (m_followers lists them in component
            // order).
            const bool planned = m_bStampPlanned && m_bPlanValid;
            m_quiet.assign(count, 0);
            m_followerParts.assign(m_followers.size(), UINT32_MAX);
            quiet = m_quiet.data();
            size_t follower = 0;
            for (size_t i = 0; i < count; ++i) {
                CComponent* c = parts[i];
                const bool follows = follower < m_followers.size() && m_followers[follower].part == c;
                if (follows) m_followerParts[follower++] = static_cast<uint32_t>(i);
                if (broken[i]) {
                    c->ReadSolution(values);
                    continue;
                }
                if (planned) {
                    const uint8_t indexed =
                        i < (m_stillIndexed.size() << 6) && (m_stillIndexed[i >> 6] >> (i & 63) & 1) ? kQuietIndexed : 0;
                    switch (c->GetQuietKind()) {
                    case CComponent::kQuietOnValues:
                        quiet[i] = kQuietPlain | kQuietResolved | indexed;
                        break;
                    case CComponent::kQuietFollowing:
                        quiet[i] = follows ? kQuietModels | kQuietPlain | kQuietResolved | indexed : 0;
                        break;
                    case CComponent::kQuietUnresolved:
                        quiet[i] = follows ? kQuietModels | kQuietPlain | indexed : 0;
                        break;
                    default:
                        break;
                    }
                }
                if (c->m_pCircuit == this && c->SitsOutSettledStep(pass)) {
                    ++settledCount;
                    quiet[i] = static_cast<uint8_t>(quiet[i] | kQuietSatOut);
                } else {
                    c->DropSettledYes();
                    c->ReadSolution(values);
                    stepping[steps++] = c;
                }
            }
            m_bQuietKnown = planned && follower == m_followers.size();
            MaskQuietParts();
        }
        m_nRecordedAgain = 0;
        m_nQuietPlan = m_nPlanBuilds;
        m_nQuietEdits = CEditGeneration::count;
        m_nQuietSupply = supply;
        m_bQuietIndestructible = pass.indestructible;
    } else {
        m_bQuietKnown = false;
        m_nRecordedAgain = 0;
        for (size_t i = 0; i < count; ++i) {
            parts[i]->ReadSolution(values);
            if (!broken[i]) stepping[steps++] = parts[i];
        }
    }
    m_nLastSettled = settledCount;
    m_nLastQuiet = quietCount;
    m_nLastUnmoved = unmovedCount;
    m_nLastLeftOut = leftOutCount;
    // The values read back are those the next pass's moves are told from.
    std::fill(m_passMoved.begin(), m_passMoved.end(), 0);
    // A part that burns out now stays in the read-back and leaves the next
    // pass (the broken marks are taken again at its start).
    // A part whose class keeps the base's after-step takes it here without
    // the virtual call when the plain rating test holds (CComponent::
    // PlainAfterStep); with the pass caches off, or the design
    // indestructible, every part takes its AfterStep: the reference.
    if (m_bPassCaches && !TestOptions(OPT_INDESTRUCTIBLE)) {
        for (size_t i = 0; i < steps; ++i)
            if (!stepping[i]->PlainAfterStep(this)) stepping[i]->AfterStep();
    } else {
        for (size_t i = 0; i < steps; ++i) stepping[i]->AfterStep();
    }
    for (CComponent* c : m_passFlowObjects.components) c->AfterStep();
}
