// The differential edit checker: a sequence of edits made the way the mouse
// and the toolbars make them (the canvas controller through the real view,
// the property toolbar's rules, the application's command route), with
// simulation passes in between, must leave a design that runs as its own
// reload runs.  After the sequence the design is saved and read into a
// second design, and the two must agree on:
//   - the partition of the terminals into nodes (tree order is kept by a
//     save, so the n-th terminal of one is the n-th of the other);
//   - the node values and the parts' shown states (state words, value
//     labels) after a reset of both and the same number of passes;
//   - joints: every wire or terminal end that stands on another's end is
//     joined to it in the model, and every joined pair stands together;
//   - the junction dots drawn;
//   - the bytes: the live design saved as the sequence left it, and again
//     after the compared passes, and the reload saved, each reopened and
//     saved again, give the same bytes.
// Each move and turn is also checked against what the pupil meant
// (CIntentCheck): it keeps the nets, but where a pin is dropped.  After
// every operation no wire lies newly over a lead's middle, unjoined
// (NewlyOverLead), and the ends of each mechanical joint stand at one place
// (CEditDriver::JointFault), so that no join gives a mechanism a jump, and
// no flowchart keeps a link to a part that is gone (CEditDriver::
// FlowLinkFault: a lit stop deleted was reset through it).  Whatever a
// reload says, a pause never shortens the recording
// (CEditDriver::RecordingFault).
// The operations come from bytes (a seeded generator in the test suite, the
// input itself under libFuzzer), so a failing sequence is a file.
#pragma once

#include "edit_design.h"
#include "edit_intent.h"
#include "edit_joins.h"

namespace editcheck {

// The design read back from its own saved bytes, after-load fix-ups done.
inline std::unique_ptr<CCircuit> Reload(CCircuit* live, std::vector<uint8_t>* bytesOut = nullptr)
{
    const std::vector<uint8_t> bytes = CTeskItem::WriteDesign(live, true);
    if (bytesOut) *bytesOut = bytes;
    CTeskItem::ReadResult r = CTeskItem::ReadResult::kOk;
    std::unique_ptr<CCircuit> copy = CTeskItem::ReadDesign(bytes, true, &r);
    if (copy) copy->AfterLoad(copy.get(), 0, copy->m_wVersionWord);
    return copy;
}

inline std::string Num(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// The terminals' partition into nodes: the same in both.
inline std::string CompareNodes(CCircuit* live, CCircuit* copy)
{
    const std::vector<CTerminal*> a = AllOf<CTerminal>(live), b = AllOf<CTerminal>(copy);
    if (a.size() != b.size())
        return "terminal count " + std::to_string(a.size()) + " live, " + std::to_string(b.size()) + " reloaded";
    std::map<int, int> ab, ba;
    for (size_t i = 0; i < a.size(); ++i) {
        const int na = a[i]->GetNode(), nb = b[i]->GetNode();
        auto [ia, newA] = ab.emplace(na, nb);
        auto [ib, newB] = ba.emplace(nb, na);
        if (ia->second != nb || ib->second != na)
            return "terminal " + std::to_string(i) + " of " + Where(a[i]) + " is on node " + std::to_string(na) +
                   " live and " + std::to_string(nb) + " reloaded, which do not pair";
    }
    return "";
}

// A joint of shafts or of sliders is one shaft or one slider: its ends
// stand at one angle or one place.  Every mechanism counts its travel from
// the last reset of the run, in its models (inertia, friction, stops,
// springs) and in its terminals' positions alike, and the next pass takes
// each end's step from there: velocity = (node value - position) x rate,
// the models' momentum and braking from their own displacement.  Ends of
// one net that count from different places are read as a jump of the whole
// difference in one step, kinetic energy that no force gave it (a motor
// whose shaft had turned 1,500 rad, joined to a rack at 0, read 30,000
// rad/s at 20 passes a second, drew 50 A and burnt out).  The first two
// mechanical pins of one net that stand apart, or "".
inline std::string MechanicalJointApart(CCircuit* d)
{
    const CNets nets = NetsOf(d);
    std::map<int, std::pair<CComponent*, const CMechTerm*>> first;
    for (CComponent* c : Components(d))
        for (int i = 0; i < c->GetTerminalCount(); ++i) {
            const auto* t = dynamic_cast<const CMechTerm*>(c->GetTerminal(i));
            if (!t) continue;
            const auto [at, added] = first.emplace(nets.NetOf(t), std::make_pair(c, t));
            if (added) continue;
            const double a = at->second.second->GetPosition(), b = t->GetPosition();
            if (!(std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)})))
                return "joined mechanical ends stand apart: " + Where(at->second.first) + " at " + Num(a) + ", " +
                       Where(c) + " at " + Num(b);
        }
    return "";
}

// One whole pass.  A live design's pass gives way to input, or to the end
// of its time budget (a slow build runs out of it), before reading its
// solution back, and the running program redoes it; a sequence must not
// depend on the machine's speed, so an interrupted pass is redone here too.
inline void RunPass(CCircuit* d)
{
    for (int tries = 0; tries < 64; ++tries) {
        d->RunSolverPass();
        if (!d->WasLastPassInterrupted()) return;
    }
}

// A host for a design that has no window: no timer, no input waiting,
// nothing shown.
struct CWindowlessHost : CSimulationHost {
    bool SetStepTimer(int) override { return true; }
    void KillStepTimer() override {}
    bool TakePendingTick() override { return false; }
    Input PeekInput() override { return Input::kNone; }
    void DiscardMouseMove() override {}
};

// A stop of a design in a window asks the window whether it was an edit of
// a flowchart (a flowchart part selected alone, or one dragged, or a flow
// wire drawn): then the flowcharts' runs end and the next reset checks
// them; otherwise their runs go on (a chart that reached its stop keeps
// the stop lit and the start dark).  A design opened from a file has its
// window.  The reload here has none, and a stop without one asks nothing,
// so it kept every check due and ended the flowchart's run at each stop,
// where the live design's, with nothing of its flowchart selected, went on:
// no pupil's design is stopped so.  The reload is stopped as the reopened
// design would be, in a window holding the live design's selection.
class CStoppedAsInAWindow {
public:
    CStoppedAsInAWindow(CCircuit* live, CCircuit* copy) : m_copy(copy), m_previous(copy->GetHost())
    {
        const std::vector<CPart*> a = AllParts(live), b = AllParts(copy);
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) b[i]->m_bSelected = a[i]->m_bSelected;
        if (!m_previous) copy->SetHost(&m_host);
    }
    ~CStoppedAsInAWindow() { m_copy->SetHost(m_previous); }
    CStoppedAsInAWindow(const CStoppedAsInAWindow&) = delete;
    CStoppedAsInAWindow& operator=(const CStoppedAsInAWindow&) = delete;

private:
    CWindowlessHost m_host;
    CCircuit* m_copy;
    CSimulationHost* m_previous;
};

// Node values and shown states after a reset of both and the same passes.
//
// The passes run with the program's own cap on re-solves.  A pass that
// reaches the cap ends on the last solution of a search that has not
// settled.  The stop below starts every device model new in both designs
// (as a reopened design starts them), so both searches begin alike; with
// a cap of 6 the fuzzer had found a current source into a dark
// phototransistor, searching its way up to its 1000 V limit, 0.06 % apart
// after one pass while the live design still began from the segments its
// last run left.  The comparison ends at the first pass cut short in
// either design: from there on what is compared is an unsettled search,
// not what an edit left.
inline std::string CompareRuns(CCircuit* live, CCircuit* copy, int passes)
{
    const CStoppedAsInAWindow window(live, copy);
    for (CCircuit* d : {live, copy}) {
        d->OnSimulationStopped();
        d->ResetRun(0);
        d->SetResolveCap(CCircuit::kDefaultResolveCap);
    }
    std::string nodes = CompareNodes(live, copy);
    if (!nodes.empty()) return "after a reset: " + nodes;
    // Without a reference part no net is node 0 and the network floats: its
    // voltages are whatever the elimination order makes of a singular
    // system (a lone current source reads 0 V one way, 4e10 V the other),
    // so only the states are compared.
    const bool grounded = live->GetReferencePart() && copy->GetReferencePart();
    for (int pass = 1; pass <= passes; ++pass) {
        RunPass(live);
        RunPass(copy);
        if (live->WasLastPassCapped() || copy->WasLastPassCapped()) break;
        const std::vector<CTerminal*> a = AllOf<CTerminal>(live), b = AllOf<CTerminal>(copy);
        for (size_t i = 0; grounded && i < a.size(); ++i) {
            const double va = a[i]->GetVoltage(), vb = b[i]->GetVoltage();
            if (!(std::fabs(va - vb) <= 1e-6 + 1e-6 * std::max(std::fabs(va), std::fabs(vb))) &&
                !(std::isnan(va) && std::isnan(vb)))
                return "pass " + std::to_string(pass) + ": terminal " + std::to_string(i) + " of " + Where(a[i]) +
                       " at " + Num(va) + " V live, " + Num(vb) + " V reloaded";
        }
        const std::vector<CComponent*> ca = AllOf<CComponent>(live), cb = AllOf<CComponent>(copy);
        if (ca.size() != cb.size()) return "component count differs";
        for (size_t i = 0; i < ca.size(); ++i) {
            if (ca[i]->m_wStateWord != cb[i]->m_wStateWord)
                return "pass " + std::to_string(pass) + ": " + Where(ca[i]) + " shows state " +
                       std::to_string(ca[i]->m_wStateWord) + " live, " + std::to_string(cb[i]->m_wStateWord) +
                       " reloaded";
            if (ca[i]->IsBroken() != cb[i]->IsBroken()) return Where(ca[i]) + " broken in one design only";
        }
        const std::vector<CValue*> la = AllOf<CValue>(live), lb = AllOf<CValue>(copy);
        if (la.size() != lb.size()) return "value label count differs";
        for (size_t i = 0; i < la.size(); ++i) {
            const double va = la[i]->GetValue(), vb = lb[i]->GetValue();
            if (!(std::fabs(va - vb) <= 1e-9 * std::max(1.0, std::fabs(va))) && !(std::isnan(va) && std::isnan(vb)))
                return "pass " + std::to_string(pass) + ": " + Where(la[i]) + " reads " + Num(va) + " live, " +
                       Num(vb) + " reloaded";
        }
    }
    return "";
}

// "" when two saves of a design are the same bytes, else where they part.
inline std::string SameBytes(const std::vector<uint8_t>& one, const std::vector<uint8_t>& two)
{
    if (one == two) return "";
    size_t at = 0;
    while (at < one.size() && at < two.size() && one[at] == two[at]) ++at;
    return "saved again after a reopen, the bytes differ from byte " + std::to_string(at) + " (" +
           std::to_string(one.size()) + " bytes, then " + std::to_string(two.size()) + ")";
}

// A design built live, saved as it stands (after a run too), reopened and
// saved again: the same bytes.  A file keeps no word of a run that a
// reopened design would start without.
inline std::string CheckSavedBytes(CCircuit* live)
{
    std::vector<uint8_t> saved;
    std::unique_ptr<CCircuit> copy = Reload(live, &saved);
    if (!copy) return "the saved design does not read";
    return SameBytes(saved, CTeskItem::WriteDesign(copy.get(), true));
}

// The points where junction dots are drawn, sorted.
inline std::vector<std::pair<int, int>> DotPoints(CCircuit* d)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    std::vector<std::pair<int, int>> dots;
    for (CWire* w : all)
        if (w->m_bJoin) dots.emplace_back(w->m_ptJoin.x + 3, w->m_ptJoin.y + 3);
    std::sort(dots.begin(), dots.end());
    dots.erase(std::unique(dots.begin(), dots.end()), dots.end());
    return dots;
}

// The current a pin shows (its bubble, a probe on it) is the current its part
// takes in there.  The pin shows the current along its stub, positive to the
// right or down on the screen; the stub runs from its outer end to the pin
// point on the part, so where that way is left or up the current into the
// part is the shown one negated.  A part of two electric pins shows its own
// current (its bubble, a probe on the part) as the current into its first
// pin, so there the two agree; and as the part keeps its charge, what goes
// in at one pin comes out at the other:
//     into pin 0 = I,   into pin 1 = -I.
// A cell, a capacitor and a generator hold their second pin to earth
// through 5e-10 S (so that a node they float still has a voltage): a path
// to earth of up to 1 nS at the larger pin voltage is allowed for.  Asked
// after the compared passes, of a design with an earth (a floating
// network's currents are whatever its elimination makes of them).
inline std::string CheckPinCurrents(CCircuit* d)
{
    if (!d->GetReferencePart()) return "";
    auto electric = [](CTerminal* t) {
        return t && (t->GetProbeQuantities(t->GetOuterEnd().x, t->GetOuterEnd().y) & 2);
    };
    auto into = [](CTerminal* t) {
        const CPoint in = t->GetPinPoint() - t->GetOuterEnd();
        const double shown = t->GetQuantity(t->GetOuterEnd().x, t->GetOuterEnd().y, 2);
        return in.x > 0 || in.y > 0 ? shown : -shown;
    };
    auto near = [](double a, double b, double allowed) {
        return std::fabs(a - b) <= allowed || (std::isnan(a) && std::isnan(b));
    };
    auto relative = [](double a, double b) { return 1e-12 + 1e-9 * std::max(std::fabs(a), std::fabs(b)); };
    for (CComponent* c : Components(d)) {
        if (c->IsBroken()) continue;
        for (int k = 0; k < c->GetTerminalCount(); ++k) {
            CTerminal* t = c->GetTerminal(k);
            if (electric(t) && !near(into(t), t->GetCurrent(), relative(into(t), t->GetCurrent())))
                return "pin " + std::to_string(k) + " of " + Where(c) + " shows " + Num(into(t)) +
                       " A into its part, which takes in " + Num(t->GetCurrent()) + " A there";
        }
        if (c->GetTerminalCount() != 2 || !electric(c->GetTerminal(0)) || !electric(c->GetTerminal(1))) continue;
        const CPoint at = c->GetRect().CenterPoint();
        if (!(c->GetProbeQuantities(at.x, at.y) & 2)) continue;
        const double own = c->GetQuantity(at.x, at.y, 2);
        const double in0 = into(c->GetTerminal(0)), in1 = into(c->GetTerminal(1));
        if (!near(in0, own, relative(in0, own)))
            return "pin 0 of " + Where(c) + " shows " + Num(in0) + " A into its part, whose own current is " +
                   Num(own) + " A";
        const double earth = 1e-9 * std::max(std::fabs(c->GetTerminal(0)->GetVoltage()),
                                              std::fabs(c->GetTerminal(1)->GetVoltage()));
        if (!near(in1, -own, 1e-9 + 1e-6 * std::fabs(own) + earth))
            return "pin 1 of " + Where(c) + " shows " + Num(in1) + " A into its part, whose own current is " +
                   Num(own) + " A into pin 0";
    }
    return "";
}

// The whole comparison of a live design with its reload.
inline std::string CheckDesign(CCircuit* live)
{
    std::string joints = CheckJoints(live);
    if (!joints.empty()) return "live: " + joints;
    std::vector<uint8_t> liveBytes;
    std::unique_ptr<CCircuit> copy = Reload(live, &liveBytes);
    if (!copy) return "the saved design does not read";
    // Saved live, as the sequence left it (its passes run), then reopened
    // and saved: the same bytes.
    std::string bytes = SameBytes(liveBytes, CTeskItem::WriteDesign(copy.get(), true));
    if (!bytes.empty()) return "live: " + bytes;
    joints = CheckJoints(copy.get());
    if (!joints.empty()) return "reloaded: " + joints;
    const auto liveDots = DotPoints(live), copyDots = DotPoints(copy.get());
    if (liveDots != copyDots)
        return "junction dots: " + std::to_string(liveDots.size()) + " drawn live, " +
               std::to_string(copyDots.size()) + " reloaded";
    if (std::string dot = DotWithoutThreeEnds(live); !dot.empty()) return "live: " + dot;
    if (std::string crossing = CrossingNotShown(live, AllWires(live), false); !crossing.empty())
        return "live: " + crossing;
    // Reopened and saved, then reopened and saved again: the same bytes.
    std::vector<uint8_t> first;
    std::unique_ptr<CCircuit> again = Reload(copy.get(), &first);
    if (!again) return "the design saved from its reload does not read";
    bytes = SameBytes(first, CTeskItem::WriteDesign(again.get(), true));
    if (!bytes.empty()) return "reloaded: " + bytes;
    copy->ResetRun(0);
    // The live design's own numbering, as its last reset left it.
    std::string nodes = CompareNodes(live, copy.get());
    if (!nodes.empty()) return nodes;
    const std::string runs = CompareRuns(live, copy.get(), kComparePasses);
    if (!runs.empty()) return runs;
    const std::string pins = CheckPinCurrents(live);
    if (!pins.empty()) return "live: " + pins;
    // Saved live in the middle of a run (meters ranged, lamps lit), then
    // reopened and saved: the same bytes.
    bytes = CheckSavedBytes(live);
    return bytes.empty() ? "" : "live, after a run: " + bytes;
}

// Applies operations to the active design of a running application, as the
// mouse and the toolbars do.
class CEditDriver {
public:
    explicit CEditDriver(CTeskApp& app) : m_app(app)
    {
        // A sequence pastes only what it copied itself.
        QGuiApplication::clipboard()->clear();
        const PartCatalogue& cat = PartCatalogue::Get();
        for (int i = 0; i < cat.GetCount(); ++i) {
            const PartCatalogueEntry& row = cat.GetRow(i);
            if (!row.className) continue;
            if (cat.GetRowStatus(i) != PartCatalogue::rowReady) continue;
            m_rows.push_back(i);
        }
    }

    CTeskView* View() const { return m_app.GetActiveView(); }
    CCircuit* Design() const { return View() ? View()->GetDesign() : nullptr; }
    long Operations() const { return m_ops; }
    const std::vector<int>& Rows() const { return m_rows; }
    // A text of the operations applied so far (for a failing sequence).
    const std::string& Log() const { return m_log; }
    // The first move or turn that went against what the pupil meant ("":
    // none), with the operation that did it.
    const std::string& Intent() const { return m_intent; }

    // Applies the operations the bytes give; returns how many.
    int Apply(const uint8_t* data, size_t size)
    {
        CBytes in(data, size);
        int n = 0;
        while (!in.Done() && Design()) {
            ApplyOne(in);
            ++n;
            ++m_ops;
        }
        Settle();
        return n;
    }

    // Ends whatever the mouse left going (a carried part, a route).
    void Settle()
    {
        if (!View()) return;
        CCanvasController& c = View()->Controller();
        // A click on the free corner of the visible canvas drops it.
        if (c.GetFloating() || c.IsRouting()) {
            ClickClient(QPoint(Port()->width() - 40, Port()->height() - 40));
        }
        if (c.GetFloating()) c.DeselectAll(true, true);
    }

private:
    // A flowchart start's record button programs a real chip by way of the
    // programming dialog, which is modal and has nobody to answer it here:
    // while the driver works, a press on it programs nothing (the run on
    // the canvas, what the checker compares, is the start button's).
    struct CNoProgrammer : CFlowProgrammerHost {
        CNoProgrammer() : previous(Install(this)) {}
        ~CNoProgrammer() override { Install(previous); }
        CNoProgrammer(const CNoProgrammer&) = delete;
        CNoProgrammer& operator=(const CNoProgrammer&) = delete;
        void Program(CFlowStart&) override {}
        CFlowProgrammerHost* previous;
    };

    QWidget* Port() const { return View()->viewport(); }
    QPoint Client(CPoint logical) const
    {
        const CPoint c = View()->Controller().ToClient(logical);
        return QPoint(c.x, c.y);
    }
    // Mouse events are sent straight to the canvas (no event loop runs, so
    // no timer makes passes of its own and a sequence always runs alike).
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        QWidget* w = Port();
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    void Drag(CPoint from, CPoint to)
    {
        const QPoint a = Client(from), b = Client(to);
        Send(QEvent::MouseButtonPress, a, Qt::LeftButton);
        Send(QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
        Send(QEvent::MouseMove, b, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, b, Qt::NoButton);
    }
    // A wire drawn as Drag draws it; what its route showed while dragged
    // is held against what the release joined (CRouteJoinsCheck).
    void DragWire(CPoint from, CPoint to)
    {
        const QPoint a = Client(from), b = Client(to);
        Send(QEvent::MouseButtonPress, a, Qt::LeftButton);
        Send(QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
        Send(QEvent::MouseMove, b, Qt::LeftButton);
        const CRouteJoinsCheck joins(Design(), View()->Controller().GetRoute());
        Send(QEvent::MouseButtonRelease, b, Qt::NoButton);
        if (!Design()) return;
        const std::string why = joins.Check(Design());
        if (!why.empty() && m_routeFault.empty()) m_routeFault = why + ", at: " + m_last;
    }
    void ClickClient(QPoint at)
    {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void Click(CPoint at) { ClickClient(Client(at)); }
    void Note(const std::string& s)
    {
        m_last = s;
        m_log += s + "\n";
        // WB_EDIT_TRACE: each operation as it starts (a crash loses the log).
        if (std::getenv("WB_EDIT_TRACE")) std::fprintf(stderr, "op: %s\n", s.c_str());
    }
    CControlBar& Bar() { return m_app.GetMainFrame()->ControlBar()->Model(); }

    template <class T>
    T* Pick(const std::vector<T*>& from, CBytes& in)
    {
        return from.empty() ? nullptr : from[static_cast<size_t>(in.Next()) % from.size()];
    }

    // Up to four grid steps each way, x from the first byte and y from the
    // second.  (Read in two statements: the order in which a call's
    // arguments are worked out is the compiler's choice, and a sequence
    // found by the clang fuzz build must do the same in the gcc tests.)
    static CPoint Step(CBytes& in, int grid)
    {
        const int dx = in.Signed(4) * grid;
        const int dy = in.Signed(4) * grid;
        return CPoint(dx, dy);
    }

    void ApplyOne(CBytes& in)
    {
        CCircuit* d = Design();
        const int op = in.Next() % kOpCount;
        const int grid = std::max(4, d->GetGridStep());
        const std::vector<CPieceBefore> before = PiecesOf(d);
        switch (op) {
        case kOpAdd: {
            if (m_rows.empty() || Components(d).size() >= 12) break;
            const int row = m_rows[static_cast<size_t>(in.Next()) % m_rows.size()];
            // Excluded classes are chosen and skipped (before they are made:
            // a picture asks for its file as it is made), so that a kept
            // sequence chooses the same classes whatever is excluded.
            const PartCatalogueEntry& entry = PartCatalogue::Get().GetRow(row);
            const CRuntimeClass* rc =
                CRuntimeClass::FromName(entry.replacementName ? entry.replacementName : entry.className);
            if (!rc || Excluded(rc)) break;
            int extra = 0;
            CObject* made = PartCatalogue::Get().CreateAt(row, View(), &extra);
            auto* part = dynamic_cast<CPart*>(made);
            if (!part || Excluded(part->GetRuntimeClass())) {
                delete made;
                break;
            }
            Note(std::string("add ") + PartCatalogue::Get().GetRow(row).className);
            View()->Controller().AddPartAtOnce(part, extra);
            break;
        }
        case kOpWire: {
            std::vector<CTerminal*> pins;
            for (CComponent* c : Components(d))
                for (int i = 0; i < c->GetTerminalCount(); ++i) pins.push_back(c->GetTerminal(i));
            CTerminal* a = Pick(pins, in);
            CTerminal* b = Pick(pins, in);
            if (!a || !b) break;
            const CPoint from = a->GetOuterEnd();
            // Now and then to a free point beside the pin instead.
            CPoint to = b->GetOuterEnd();
            if (in.Next() % 4 == 0) to = from + Step(in, grid);
            Note("wire " + Where(a) + " to (" + std::to_string(to.x) + ", " + std::to_string(to.y) + ")");
            DragWire(from, to);
            break;
        }
        case kOpMove: {
            CPart* p = Pick(TopLevel(d), in);
            if (!p) break;
            const CPoint at = p->GetRect().CenterPoint();
            const CPoint by = Step(in, grid);
            Note("move " + Where(p) + " by " + std::to_string(by.x) + ", " + std::to_string(by.y));
            if (auto* c = dynamic_cast<CComponent*>(p)) {
                m_check = std::make_unique<CIntentCheck>(d, c);
                m_leads = std::make_unique<CMovedLeadsCheck>(d, c);
            }
            Drag(at, at + by);
            break;
        }
        case kOpTurn: {
            CComponent* c = Pick(Components(d), in);
            if (!c) break;
            const int code = in.Next() % 8;
            Click(c->GetRect().CenterPoint());
            if (Bar().Part() != c || Bar().Items().FindById(kFirstTurn + code) < 0) break;
            Note("turn " + Where(c) + " to " + std::to_string(code));
            m_check = std::make_unique<CIntentCheck>(d, c, true);
            m_leads = std::make_unique<CMovedLeadsCheck>(d, c);
            Bar().Command(kFirstTurn + code, CString());
            break;
        }
        case kOpDelete: {
            CPart* p = Pick(TopLevel(d), in);
            if (!p) break;
            Note("delete " + Where(p));
            Click(p->GetRect().CenterPoint());
            // A flowchart runs on while the pupil reads it before pressing
            // Delete (takes no bytes, so a kept sequence means what it did).
            if (p->IsFlowchartPart() && (d->GetOptions() & 0x4))
                for (int i = 0; i < 3 && !d->HasBlownPart(); ++i) RunPass(d);
            View()->Controller().OnDelete();
            break;
        }
        case kOpUndo:
            Note("undo");
            m_app.RouteCommand(kUndo);
            break;
        case kOpRedo:
            Note("redo");
            m_app.RouteCommand(kRedo);
            break;
        case kOpCopyPaste: {
            CPart* p = Pick(TopLevel(d), in);
            if (!p) break;
            Note("copy and paste " + Where(p));
            Click(p->GetRect().CenterPoint());
            m_app.RouteCommand(kCopy);
            m_app.RouteCommand(kPaste);
            break;
        }
        case kOpProperty: {
            CComponent* c = Pick(Components(d), in);
            if (!c) break;
            Click(c->GetRect().CenterPoint());
            if (Bar().Part() != c) break;
            const CControlItemList& items = Bar().Items();
            std::vector<int> ids;
            for (int i = 0; i < items.GetCount(); ++i)
                // Boxes, lists and spinners: the toolbar's buttons open dialogs
                // (modal, with nobody to answer them) or add parts.
                if (items[i].id && !CControlBar::IsRoutedCommand(items[i].id) &&
                    (items[i].type == CI_EDIT || items[i].type == CI_SPIN || items[i].type == CI_DROPLIST))
                    ids.push_back(items[i].id);
            if (ids.empty()) break;
            const int id = ids[static_cast<size_t>(in.Next()) % ids.size()];
            // Turns are their own operation.
            if (id >= kFirstTurn && id < kFirstTurn + 8) break;
            static const char* const kTexts[] = {"1", "4.7", "100", "0.5", "22", "0", "9", "1000", ""};
            const char* text = kTexts[in.Next() % 9];
            Note("property " + std::to_string(id) + " '" + text + "' on " + Where(c));
            Bar().Command(id, CString(text));
            break;
        }
        case kOpOperate: {
            std::vector<CPart*> controls;
            for (CPart* p : AllParts(d))
                if (p->IsControl()) controls.push_back(p);
            CPart* k = Pick(controls, in);
            if (!k) break;
            const CPoint at = k->GetRect().CenterPoint();
            const int dy = in.Signed(12);
            Note("operate " + Where(k) + " by " + std::to_string(dy));
            if (dy == 0)
                Click(at);
            else
                Drag(at, at + CPoint(0, dy));
            break;
        }
        case kOpPasses: {
            const int n = 1 + in.Next() % 8;
            Note("passes " + std::to_string(n));
            if (d->GetOptions() & 0x4)
                for (int i = 0; i < n && !d->HasBlownPart(); ++i) RunPass(d);
            CheckPauseKeepsRecording(d);
            break;
        }
        case kOpAnimation:
            Note("animation");
            m_app.RouteCommand(kAnimation);
            break;
        case kOpClickEmpty:
        default:
            Note("click on the empty canvas");
            Click(CPoint(900 + in.Next(), 700));
            break;
        }
        Settle();
        if (m_check) {
            const std::string why = Design() == d ? m_check->Check(d) : std::string();
            m_check.reset();
            if (!why.empty() && m_intent.empty()) m_intent = "intent: " + why + ", at: " + m_last;
        }
        if (m_leads) {
            const std::string why = Design() == d ? m_leads->Check(d) : std::string();
            m_leads.reset();
            if (!why.empty() && m_intent.empty()) m_intent = "intent: " + why + ", at: " + m_last;
        }
        // Whatever the operation, no wire it left lies over a lead looking
        // joined to it.  (A design read back, by Undo or a put-back, is
        // another design: what it holds was checked when it was made.)
        if (Design() == d && m_intent.empty())
            if (const std::string why = NewlyOverLead(d, before); !why.empty())
                m_intent = "intent: " + why + ", at: " + m_last;
        NoteJointApart();
        NoteDeadFlowLink();
    }

    // The first operation after which a flowchart kept a link to a part that
    // is gone (DeadFlowLink).
    void NoteDeadFlowLink()
    {
        if (!m_flowLinkFault.empty() || !Design()) return;
        const std::string why = DeadFlowLink(Design(), View()->Controller().GetFloating());
        if (!why.empty()) m_flowLinkFault = why + ", after: " + m_last;
    }

    // The first operation after which a mechanical joint's ends stood apart
    // (MechanicalJointApart).
    void NoteJointApart()
    {
        if (!m_jointFault.empty() || !Design()) return;
        const std::string why = MechanicalJointApart(Design());
        if (!why.empty()) m_jointFault = why + ", after: " + m_last;
    }

    // A pause (Measure/Pause, twice) and the pause a dialog holds while it
    // is open never shorten the recording.  Takes no bytes, so a kept
    // sequence means what it meant before.
    void CheckPauseKeepsRecording(CCircuit* d)
    {
        const int recorded = d->GetSampleCount();
        auto check = [&](const char* what) {
            if (m_recordingFault.empty() && d->GetSampleCount() < recorded)
                m_recordingFault = std::string(what) + " shortened the recording from " + std::to_string(recorded) +
                                   " to " + std::to_string(d->GetSampleCount()) + " samples";
        };
        m_app.RouteCommand(kPause);
        check("a pause");
        m_app.RouteCommand(kPause);
        check("resuming");
        {
            CSimulationPause dialog(d);
            check("a dialog's pause");
        }
        check("the end of a dialog's pause");
    }

public:
    // The first pause that lost recorded samples, with the operations that
    // led to it; empty when none did.
    const std::string& RecordingFault() const { return m_recordingFault; }
    // The first mechanical joint whose ends stood apart, with the operation
    // after which they did; empty when none did.
    const std::string& JointFault() const { return m_jointFault; }
    // The first flowchart link left to a part that is gone, with the
    // operation after which it was; empty when none was.
    const std::string& FlowLinkFault() const { return m_flowLinkFault; }
    // The first wire drawn that joined what its drag did not show, or lay
    // over a crossing it does not show; empty when none did.
    const std::string& RouteFault() const { return m_routeFault; }

private:
    CTeskApp& m_app;
    CNoProgrammer m_noProgrammer;
    std::vector<int> m_rows;
    long m_ops = 0;
    std::string m_log;
    std::unique_ptr<CIntentCheck> m_check;
    std::unique_ptr<CMovedLeadsCheck> m_leads;
    std::string m_intent;
    std::string m_last;
    std::string m_recordingFault;
    std::string m_jointFault;
    std::string m_flowLinkFault;
    std::string m_routeFault;
};

// What a sequence left: the first move or turn against the pupil's intent,
// then the first mechanical joint whose ends stood apart, then the first
// flowchart link left to a part that is gone, then the first wire drawn
// against what its drag showed, else the comparison of the design with its reload ("" when all holds).
inline std::string CheckSequence(const CEditDriver& driver)
{
    if (!driver.Intent().empty()) return driver.Intent();
    if (!driver.JointFault().empty()) return driver.JointFault();
    if (!driver.FlowLinkFault().empty()) return driver.FlowLinkFault();
    if (!driver.RouteFault().empty()) return "route: " + driver.RouteFault();
    const std::string why = driver.Design() ? CheckDesign(driver.Design()) : std::string("no design");
    return why.empty() ? driver.RecordingFault() : why;
}

} // namespace editcheck
