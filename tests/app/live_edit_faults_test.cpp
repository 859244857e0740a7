// Edits made live in the real main window (offscreen) run what a reload of
// the same design runs: the faults the differential edit checker
// (edit_checker.h) stands guard over, each reached as the mouse and the
// toolbars reach it, and a fixed set of seeded random edit sequences.
#include "components/lamp_slider.h"
#include "components/photoq.h"
#include "components/relayspdt.h"
#include "components/resistor.h"

#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <QTest>

#include <random>

namespace {

class LiveEditFaults : public CanvasWindowTest {
protected:
    template <class T = CComponent>
    T* Add(int command)
    {
        int extra = 0;
        auto* part = dynamic_cast<T*>(PartCatalogue::Get().CreateById(command, nullptr, &extra));
        EXPECT_NE(part, nullptr) << command;
        if (!part || !m_view->Controller().AddPartAtOnce(part, extra)) return nullptr;
        return part;
    }
    void Drag(CPoint from, CPoint to)
    {
        const QPoint a = Client(from), b = Client(to);
        QTest::mousePress(Port(), Qt::LeftButton, {}, a);
        QTest::mouseMove(Port(), (a + b) / 2);
        QTest::mouseMove(Port(), b);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, b);
    }
    void Wire(CComponent* a, int i, CComponent* b, int j)
    {
        Drag(a->GetTerminal(i)->GetOuterEnd(), b->GetTerminal(j)->GetOuterEnd());
        ASSERT_TRUE(a->GetTerminal(i)->IsJoined() && b->GetTerminal(j)->IsJoined());
    }
    int Wires()
    {
        int n = 0;
        CPart* g = Design()->GetGroup(GROUP_WIRES);
        for (CPart* p = g ? g->GetFirstChild() : nullptr; p; p = p->GetNextSibling()) n += p->IsWire() ? 1 : 0;
        return n;
    }
    // Runs an operation sequence on a new design and checks it against its
    // reload; returns the disagreement with the operations that led to it.
    std::string RunSequence(const std::vector<uint8_t>& bytes)
    {
        m_app->OnFileNew();
        editcheck::CEditDriver driver(*m_app);
        driver.Apply(bytes.data(), bytes.size());
        std::string why = driver.Design() ? editcheck::CheckDesign(driver.Design()) : "no design";
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        if (CTeskDoc* doc = m_app->GetActiveDocument()) m_app->CloseDocument(doc);
        return why.empty() ? why : why + "\n" + driver.Log();
    }
};

// The phototransistor's slider operates it: a drag of the knob sets the
// photocurrent and the darkness, and a reload keeps the link.
TEST_F(LiveEditFaults, ThePhototransistorsSliderSetsItsLight)
{
    auto* q = Add<CPhotoQ>(33805);
    ASSERT_NE(q, nullptr);
    CLamp* slider = nullptr;
    for (CPart* c = q->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* s = dynamic_cast<CLamp*>(c)) slider = s;
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetOperated(), q);
    ASSERT_TRUE(Design()->GetOptions() & 0x4) << "sliders answer a running design";
    const double dark = q->GetPhotocurrent();
    const int darkness = q->m_wStateWord;
    // Up the track towards the light.
    const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
    Drag(grip, grip - CPoint(0, 15));
    EXPECT_GT(q->GetPhotocurrent(), dark * 100);
    EXPECT_LT(q->m_wStateWord, darkness);
    // The saved design's slider operates its own phototransistor.
    std::unique_ptr<CCircuit> copy = editcheck::Reload(Design());
    ASSERT_NE(copy, nullptr);
    const std::vector<CLamp*> sliders = editcheck::AllOf<CLamp>(copy.get());
    const std::vector<CPhotoQ*> parts = editcheck::AllOf<CPhotoQ>(copy.get());
    ASSERT_EQ(sliders.size(), 1u);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(sliders[0]->GetOperated(), parts[0]);
}

// A relay's coil starts from rest when the run is reset by an edit, as a
// reloaded relay does; its contact keeps its state.
TEST_F(LiveEditFaults, ARelayCoilStartsFromRestAfterAnEdit)
{
    auto* relay = Add<CRelaySPDT>(32891);
    CComponent* cell = Add(32772);
    CComponent* spare = Add(32769);
    ASSERT_TRUE(relay && cell && spare);
    Wire(cell, 0, relay, 1);
    // From the coil's pin down and across: an L that passes no other pin.
    Wire(relay, 2, cell, 1);
    Design()->ResetRun(0);
    for (int i = 0; i < 200; ++i) Design()->RunSolverPass();
    const double steady = std::fabs(relay->GetCoilCurrent());
    ASSERT_GT(steady, CRelaySPDT::kPullIn) << "the cell pulls the relay in";
    ASSERT_EQ(relay->m_wStateWord, 1);
    // An edit elsewhere (the spare resistor moved) resets the run.
    const CPoint at = spare->GetRect().CenterPoint();
    Drag(at, at + CPoint(0, 40));
    EXPECT_EQ(relay->GetCoilCurrent(), 0.0);
    EXPECT_EQ(relay->m_wStateWord, 1) << "the contact keeps its state";
    Design()->RunSolverPass();
    std::unique_ptr<CCircuit> copy = editcheck::Reload(Design());
    ASSERT_NE(copy, nullptr);
    copy->ResetRun(0);
    copy->RunSolverPass();
    const std::vector<CRelaySPDT*> relays = editcheck::AllOf<CRelaySPDT>(copy.get());
    ASSERT_EQ(relays.size(), 1u);
    EXPECT_NEAR(relay->GetCoilCurrent(), relays[0]->GetCoilCurrent(), 1e-12);
    EXPECT_LT(std::fabs(relay->GetCoilCurrent()), steady);
}

// A value typed on the property toolbar is one undo step: one Undo takes
// the value back and leaves the part.
TEST_F(LiveEditFaults, OneUndoAfterAToolbarValueChangeKeepsThePart)
{
    auto* resistor = Add<CResistor>(32769);
    ASSERT_NE(resistor, nullptr);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(resistor->GetRect().CenterPoint()));
    CControlBar& bar = Bar()->Model();
    ASSERT_EQ(bar.Part(), resistor);
    const double before = dynamic_cast<CValue*>(resistor->GetValueLabel())->GetValue();
    // The value box (number part) of the property toolbar.
    bar.Command(36053, "47");
    auto resistors = [this] { return editcheck::AllOf<CResistor>(Design()); };
    ASSERT_EQ(resistors().size(), 1u);
    ASSERT_NE(dynamic_cast<CValue*>(resistors()[0]->GetValueLabel())->GetValue(), before);
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kUndo));
    ASSERT_EQ(resistors().size(), 1u) << "Undo took the part away with the value";
    EXPECT_DOUBLE_EQ(dynamic_cast<CValue*>(resistors()[0]->GetValueLabel())->GetValue(), before);
    // Redo gives the typed value back.
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kRedo));
    ASSERT_EQ(resistors().size(), 1u);
    EXPECT_NE(dynamic_cast<CValue*>(resistors()[0]->GetValueLabel())->GetValue(), before);
}

// A part dragged onto another cannot be dropped there and keeps following
// the mouse; a click on a part button then gives the carried part up for
// the new one.  The wires the carried part was joined to were recorded to
// follow it, and the new part's drop must not lead them to the part that
// is gone.
TEST_F(LiveEditFaults, APartGivenUpWhileCarriedLeavesNoJointsBehind)
{
    CComponent* a = Add(32769);
    CComponent* b = Add(32769);
    CComponent* cell = Add(32772);
    ASSERT_TRUE(a && b && cell);
    Wire(cell, 0, a, 0);
    const CPoint from = a->GetRect().CenterPoint();
    const QPoint p = Client(from), q = Client(b->GetRect().CenterPoint());
    QTest::mousePress(Port(), Qt::LeftButton, {}, p);
    QTest::mouseMove(Port(), (p + q) / 2);
    QTest::mouseMove(Port(), q);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, q);
    ASSERT_NE(m_view->Controller().GetFloating(), nullptr) << "the drop onto the other part is refused";
    ASSERT_NE(Add(32769), nullptr);
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr);
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

// The microcontroller's "as drawn" button on the property toolbar is an
// add button with an orientation id: the route hands it back to the
// toolbar, which then gives it to the chip instead of adding again (it went
// round until the stack ran out).
TEST_F(LiveEditFaults, TheChipsAsDrawnButtonReturns)
{
    CPart* chip = Add<CPart>(33865);
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(chip->GetRect().CenterPoint()));
    CControlBar& bar = Bar()->Model();
    ASSERT_EQ(bar.Part(), chip);
    ASSERT_GE(bar.Items().FindById(36043), 0);
    bar.Command(36043, CString());
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

TEST_F(LiveEditFaults, ExploreLeadTips)
{
    for (int command : {32769, 32779, 32772, 32921, 32871}) {
        ASSERT_NE(Add(command), nullptr);
        const size_t idx = editcheck::Components(Design()).size() - 1;
        auto comp = [&] { return editcheck::Components(Design())[idx]; };
        for (int i = 0; i < comp()->GetTerminalCount(); ++i) {
            printf("cmd %d t%d\n", command, i);
            for (int d = -3; d <= 8; ++d) {
                for (int side = -2; side <= 2; side += 2) {
                    CTerminal* t = comp()->GetTerminal(i);
                    const CPoint end = t->GetOuterEnd(), pin = t->GetPinPoint();
                    const CPoint out(end.x == pin.x ? 0 : (end.x > pin.x ? 1 : -1), end.y == pin.y ? 0 : (end.y > pin.y ? 1 : -1));
                    const CPoint at(end.x - out.x * d + out.y * side, end.y - out.y * d + out.x * side);
                    CWire* w = m_view->Controller().FindWireStart(at);
                    const int before = Wires();
                    const CPoint to(at.x + out.x * 40 + out.y * 30, at.y + out.y * 40 + out.x * 30);
                    Drag(at, to);
                    const int made = Wires() - before;
                    printf("  d=%d s=%d at %ld,%ld start=%s made=%d\n", d, side, (long)at.x, (long)at.y, w == t ? "T" : (w ? "other" : "-"), made);
                    if (made) {
                        ASSERT_TRUE(m_app->RouteCommand(editcheck::kUndo));
                    }
                }
            }
        }
    }
}

// The bytes as hex, to keep a sequence in the table below.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

std::vector<uint8_t> FromHex(const char* hex)
{
    std::vector<uint8_t> out;
    for (const char* p = hex; p[0] && p[1]; p += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

// Sequences that found a disagreement, minimised (each then mended).
struct FoundSequence {
    const char* what;
    const char* hex;
};
const FoundSequence kFound[] = {
    {"placeholder", ""},
};

TEST_F(LiveEditFaults, SequencesThatFoundFaultsRunAsTheirReload)
{
    for (const FoundSequence& f : kFound) EXPECT_EQ(RunSequence(FromHex(f.hex)), "") << f.what;
}

// Seeded random edit sequences: each must run as its reload runs.
TEST_F(LiveEditFaults, SeededEditSequencesRunAsTheirReload)
{
    const char* only = std::getenv("WB_EDIT_SEED");
    for (unsigned seed = 1; seed <= 30; ++seed) {
        if (only && std::atoi(only) != static_cast<int>(seed)) continue;
        std::mt19937 rng(seed);
        std::vector<uint8_t> bytes(120);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        const std::string why = RunSequence(bytes);
        EXPECT_EQ(why, "") << "seed " << seed;
        // WB_EDIT_MINIMISE: a failing sequence is cut down (chunks of bytes
        // left out while it still fails) and printed as hex for kFound.
        if (!why.empty() && std::getenv("WB_EDIT_MINIMISE")) {
            std::vector<uint8_t> cut = bytes;
            for (size_t chunk = cut.size() / 2; chunk >= 1; chunk /= 2) {
                for (size_t at = 0; at + chunk <= cut.size();) {
                    std::vector<uint8_t> tried = cut;
                    tried.erase(tried.begin() + static_cast<long>(at), tried.begin() + static_cast<long>(at + chunk));
                    if (!RunSequence(tried).empty())
                        cut = tried;
                    else
                        at += chunk;
                }
            }
            std::printf("minimised seed %u: %s\n%s\n", seed, Hex(cut).c_str(), RunSequence(cut).c_str());
        }
    }
}

} // namespace
