// Edits made live in the real main window (offscreen) run what a reload of
// the same design runs: the faults the differential edit checker
// (edit_checker.h) stands guard over, each reached as the mouse and the
// toolbars reach it, and a fixed set of seeded random edit sequences.
#include "components/c4511.h"
#include "components/c741.h"
#include "model/display/visual.h"
#include "components/lamp_slider.h"
#include "components/latchkey.h"
#include "components/logicin.h"
#include "components/photoq.h"
#include "components/relayspdt.h"
#include "components/resistor.h"
#include "mechanics/mass_comp.h"
#include "mechanics/micro_switch.h"
#include "mechanics/pulley.h"
#include "mechanics/rack_pin.h"
#include "mechanics/solenoid.h"
#include "mechanics/spring_fixed.h"
#include "mechanics/vel_source.h"

#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <random>

namespace {

class LiveEditCheck : public CanvasWindowTest {
protected:
    // Runs an operation sequence on a new design and checks it against its
    // reload; returns the disagreement with the operations that led to it.
    std::string RunSequence(const std::vector<uint8_t>& bytes)
    {
        m_app->OnFileNew();
        editcheck::CEditDriver driver(*m_app);
        driver.Apply(bytes.data(), bytes.size());
        std::string why = editcheck::CheckSequence(driver);
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        if (CTeskDoc* doc = m_app->GetActiveDocument()) m_app->CloseDocument(doc);
        return why;
    }
};

// The phototransistor's slider operates it: a drag of the knob sets the
// photocurrent and the light level, and a reload keeps the link.
TEST_F(LiveEditCheck, ThePhototransistorsSliderSetsItsLight)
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
    const int light = q->m_wStateWord;
    // Up the track towards the light.
    const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
    Drag(grip, grip - CPoint(0, 15));
    EXPECT_GT(q->GetPhotocurrent(), dark * 100);
    EXPECT_GT(q->m_wStateWord, light);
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
TEST_F(LiveEditCheck, ARelayCoilStartsFromRestAfterAnEdit)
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
TEST_F(LiveEditCheck, OneUndoAfterAToolbarValueChangeKeepsThePart)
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
    const double typed = dynamic_cast<CValue*>(resistors()[0]->GetValueLabel())->GetValue();
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kUndo));
    ASSERT_EQ(resistors().size(), 1u) << "Undo took the part away with the value";
    EXPECT_DOUBLE_EQ(dynamic_cast<CValue*>(resistors()[0]->GetValueLabel())->GetValue(), before);
    // Redo gives the typed value back.
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kRedo));
    ASSERT_EQ(resistors().size(), 1u);
    EXPECT_NE(dynamic_cast<CValue*>(resistors()[0]->GetValueLabel())->GetValue(), before);
    EXPECT_DOUBLE_EQ(dynamic_cast<CValue*>(resistors()[0]->GetValueLabel())->GetValue(), typed);
}

// A part dragged onto another cannot be dropped there and keeps following
// the mouse; a click on a part button, or Select All, then gives the move
// up.  The part goes back where it stood, joined to its wires as before:
// nothing of the design is lost, and the design drawn is the one its file
// holds (its junction dots and numbering made again).
TEST_F(LiveEditCheck, AMoveGivenUpWhileCarriedPutsThePartBack)
{
    constexpr int kSelectAll = 35008;
    CComponent* a = Add(32769);
    CComponent* b = Add(32769);
    CComponent* cell = Add(32772);
    ASSERT_TRUE(a && b && cell);
    Wire(cell, 0, a, 0);
    const CRect stood = a->GetRect();
    const CPoint pin = a->GetTerminal(0)->GetOuterEnd();
    auto carryOnto = [&](CComponent* other) {
        const QPoint p = Client(a->GetRect().CenterPoint()), q = Client(other->GetRect().CenterPoint());
        QTest::mousePress(Port(), Qt::LeftButton, {}, p);
        QTest::mouseMove(Port(), (p + q) / 2);
        QTest::mouseMove(Port(), q);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, q);
    };
    auto expectBack = [&](size_t resistors) {
        const std::vector<CResistor*> all = editcheck::AllOf<CResistor>(Design());
        ASSERT_EQ(all.size(), resistors) << "the carried part was lost";
        EXPECT_TRUE(std::find(all.begin(), all.end(), a) != all.end());
        EXPECT_EQ(a->GetRect(), stood);
        EXPECT_EQ(a->GetTerminal(0)->GetOuterEnd(), pin);
        EXPECT_TRUE(a->GetTerminal(0)->IsJoined()) << "the part came back unwired";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    };
    // Given up for a new part from the toolbar.
    carryOnto(b);
    ASSERT_NE(m_view->Controller().GetFloating(), nullptr) << "the drop onto the other part is refused";
    CComponent* added = Add(32769);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr);
    expectBack(3);
    // Given up with Select All.
    carryOnto(b);
    ASSERT_NE(m_view->Controller().GetFloating(), nullptr);
    ASSERT_TRUE(m_app->RouteCommand(kSelectAll));
    expectBack(3);
}

// A wire dragged from a chip's pin along the column of its other pins is
// cut at each pin it passes, one after another from the same wire.  A pin
// joined at one cut stays joined to the piece that still stands on it when
// the next cut shortens that wire, not to the part cut away from it (it
// was joined across a stretch of wire that no longer reached it, which a
// reload does not do).
TEST_F(LiveEditCheck, APinJoinedWhereAWireWasCutStaysWithItsPiece)
{
    CComponent* chip = Add(33865);
    ASSERT_NE(chip, nullptr);
    // The pins on the chip's left, top down, and the first on its right.
    std::vector<CTerminal*> left;
    CTerminal* right = nullptr;
    for (int i = 0; i < chip->GetTerminalCount(); ++i) {
        CTerminal* t = chip->GetTerminal(i);
        if (t->GetOuterEnd().x < chip->GetRect().left)
            left.push_back(t);
        else if (t->GetOuterEnd().x > chip->GetRect().right && (!right || t->GetOuterEnd().y < right->GetOuterEnd().y))
            right = t;
    }
    std::sort(left.begin(), left.end(), [](CTerminal* a, CTerminal* b) { return a->GetOuterEnd().y < b->GetOuterEnd().y; });
    ASSERT_GE(left.size(), 4u);
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(left[0]->GetOuterEnd().y, right->GetOuterEnd().y);
    // Up the left column from the fourth pin, over the three above it, and
    // across to the right.
    Drag(left[3]->GetOuterEnd(), right->GetOuterEnd());
    ASSERT_GE(WireCount(Design()), 4) << "the wire is cut at the pins it passes";
    EXPECT_EQ(editcheck::CheckJoints(Design()), "");
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

// A lamp wired from its lower pin up past its upper pin's end and across to
// a clock: the wire turns its corner on the upper pin's end, and both the
// wire across and the pin are joined to the wire up.  After an undone wire,
// a click on the wire across with Delete, and a drag from the clock's pin
// back to the lamp's lower pin, the wire up is gone; the wire across and the
// upper pin still stand together and must be joined to each other.
TEST_F(LiveEditCheck, EndsThatMetOnARemovedWireStayJoined)
{
    CComponent* lamp = Add(33959);
    CComponent* clock = Add(32946);
    ASSERT_TRUE(lamp && clock);
    ASSERT_EQ(lamp->GetTerminalCount(), 2);
    CTerminal* upper = lamp->GetTerminal(0);
    CTerminal* lower = lamp->GetTerminal(1);
    if (upper->GetOuterEnd().y > lower->GetOuterEnd().y) std::swap(upper, lower);
    // Undo makes the parts again: only their points are kept.
    const CPoint low = lower->GetOuterEnd(), high = upper->GetOuterEnd(), pin = clock->GetTerminal(0)->GetOuterEnd();
    ASSERT_EQ(pin.y, high.y) << "the clock's pin level with the lamp's upper pin";
    Drag(low, pin);
    ASSERT_EQ(WireCount(Design()), 2);
    // A second wire from the lower pin, taken back.
    Drag(low, low + CPoint(16, 8));
    ASSERT_TRUE(m_app->RouteCommand(editcheck::kUndo));
    ASSERT_EQ(WireCount(Design()), 2);
    const CPoint across((high.x + pin.x) / 2, pin.y);
    Drag(across, across);
    m_view->Controller().OnDelete();
    Drag(pin, low);
    EXPECT_EQ(editcheck::CheckJoints(Design()), "");
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

// The microcontroller's "as drawn" button on the property toolbar is an
// add button with an orientation id: the route hands it back to the
// toolbar, which then gives it to the chip instead of adding again (it went
// round until the stack ran out).
TEST_F(LiveEditCheck, TheChipsAsDrawnButtonReturns)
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

// A wire starts from any press on a lead's tip: from 3 pixels beyond it to
// 8 pixels in along the lead, and 2 pixels to either side.
TEST_F(LiveEditCheck, AWireStartsFromAPressAnywhereOnALeadsTip)
{
    for (int command : {32769, 32779, 32772, 32921, 32871}) {
        ASSERT_NE(Add(command), nullptr);
        const size_t index = editcheck::Components(Design()).size() - 1;
        // Undo makes the parts again: they are found afresh every time.
        auto part = [&] { return editcheck::Components(Design())[index]; };
        for (int i = 0; i < part()->GetTerminalCount(); ++i)
            for (int in = -3; in <= 8; ++in)
                for (int side = -2; side <= 2; side += 2) {
                    CTerminal* t = part()->GetTerminal(i);
                    const CPoint end = t->GetOuterEnd(), pin = t->GetPinPoint();
                    const CPoint out(end.x == pin.x ? 0 : (end.x > pin.x ? 1 : -1),
                                     end.y == pin.y ? 0 : (end.y > pin.y ? 1 : -1));
                    const CPoint at(end.x - out.x * in + out.y * side, end.y - out.y * in + out.x * side);
                    const int before = WireCount(Design());
                    Drag(at, CPoint(at.x + out.x * 40 + out.y * 32, at.y + out.y * 40 + out.x * 32));
                    ASSERT_GT(WireCount(Design()), before) << command << " pin " << i << ", " << in << " in, " << side << " aside";
                    ASSERT_TRUE(m_app->RouteCommand(editcheck::kUndo));
                }
    }
}

// A pass of the running design gives way to a click before its read-back
// and is made again from its start.  A velocity source must advance its
// shaft by one step of its speed for the pass, however many times the pass
// was begun: the shaft turns as the same design's reload turns it, where no
// input arrives.  The counter, run a few passes and reset by the edit that
// adds the torque, hands its step back and forth in its first pass after
// the reset (the solver's chance to give way).
TEST_F(LiveEditCheck, AVelocitySourceTurnsAtItsSpeedThroughPassesThatGaveWay)
{
    auto* source = Add<CVelSource>(33914);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(Add(32940), nullptr);
    for (int i = 0; i < 3; ++i) editcheck::RunPass(Design());
    ASSERT_NE(Add(33905), nullptr);
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    std::unique_ptr<CCircuit> copy = editcheck::Reload(Design());
    ASSERT_NE(copy, nullptr);
    copy->ResetRun(0);
    const std::vector<CVelSource*> copies = editcheck::AllOf<CVelSource>(copy.get());
    ASSERT_EQ(copies.size(), 1u);
    // A click on the empty canvas: input waits for the running design.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(CPoint(900, 700)));
    const double step = source->GetDriveSpeed() / Design()->GetUpdateRate();
    ASSERT_NE(step, 0.0);
    int gaveWay = 0;
    for (int pass = 1; pass <= 5; ++pass) {
        Design()->RunSolverPass();
        for (int tries = 0; tries < 64 && Design()->WasLastPassInterrupted(); ++tries) {
            ++gaveWay;
            Design()->RunSolverPass();
        }
        editcheck::RunPass(copy.get());
        EXPECT_NEAR(source->GetLastAngle(), pass * step, 1e-9) << "pass " << pass;
        EXPECT_NEAR(source->GetLastAngle(), copies[0]->GetLastAngle(), 1e-12) << "pass " << pass;
        EXPECT_EQ(source->m_wStateWord, copies[0]->m_wStateWord) << "pass " << pass;
    }
    EXPECT_GT(gaveWay, 0) << "a pass gave way to the click";
}

// A display driver latched on a number keeps it through an edit elsewhere:
// the latch is the chip's memory, which a reset of the run leaves alone.
// Its models start afresh, as its reload's do, and the reload latches what
// its inputs show at its first pass, so with the inputs on the latched
// number the live design runs as its reload.  (Inputs A to D are left open
// and read high: 15.)
TEST_F(LiveEditCheck, ADisplayDriverKeepsItsLatchThroughAnEdit)
{
    auto* chip = Add<C4511>(33803);
    auto* enable = Add<CLogicIn>(32918);
    CComponent* spare = Add(32769);
    ASSERT_TRUE(chip && enable && spare);
    // The chip moved clear of the input first, so the wire to it does not
    // pass over the input's key.
    const CPoint from = chip->GetRect().CenterPoint();
    Drag(from, from + CPoint(160, 160));
    ASSERT_EQ(chip->GetRect().CenterPoint(), from + CPoint(160, 160));
    Wire(enable, 0, chip, C4511::kLatchEnable);
    CLatchKey* key = nullptr;
    for (CPart* c = enable->GetFirstChild(); c; c = c->GetNextSibling())
        if (auto* k = dynamic_cast<CLatchKey*>(c)) key = k;
    ASSERT_NE(key, nullptr);
    for (int i = 0; i < 3; ++i) editcheck::RunPass(Design());
    ASSERT_FALSE(chip->IsLatched());
    // Latch enable raised with the key: the chip latches at the next pass.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(key->GetRect().CenterPoint()));
    ASSERT_TRUE(enable->IsOn());
    for (int i = 0; i < 3; ++i) editcheck::RunPass(Design());
    ASSERT_TRUE(chip->IsLatched());
    ASSERT_EQ(chip->GetLatchedDigit(), 15);
    // An edit elsewhere (the spare resistor moved) resets the run; the
    // latch holds.
    const CPoint at = spare->GetRect().CenterPoint();
    Drag(at, at + CPoint(0, 40));
    EXPECT_TRUE(chip->IsLatched());
    EXPECT_EQ(chip->GetLatchedDigit(), 15);
    std::unique_ptr<CCircuit> copy = editcheck::Reload(Design());
    ASSERT_NE(copy, nullptr);
    const std::vector<C4511*> copies = editcheck::AllOf<C4511>(copy.get());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FALSE(copies[0]->IsLatched()) << "the file keeps no latch";
    editcheck::RunPass(Design());
    EXPECT_TRUE(chip->IsLatched());
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

// A new op-amp stands at orientation 6, its non-inverting input on top,
// its pins where that picture draws them, and reloads as it stands.
TEST_F(LiveEditCheck, ANewOpAmpStandsWithItsNonInvertingInputOnTop)
{
    auto* amp = Add<C741>(32782);
    ASSERT_NE(amp, nullptr);
    EXPECT_EQ(amp->m_nOrientation, 6);
    ASSERT_EQ(amp->GetTerminalCount(), 3);
    const CPoint inverting = amp->GetTerminal(0)->GetOuterEnd();
    const CPoint plus = amp->GetTerminal(1)->GetOuterEnd();
    const CPoint out = amp->GetTerminal(2)->GetOuterEnd();
    EXPECT_LT(plus.y, inverting.y) << "non-inverting input on top";
    EXPECT_EQ(plus.x, inverting.x);
    EXPECT_GT(out.x, plus.x) << "output on the right";
    EXPECT_GT(out.y, plus.y);
    EXPECT_LT(out.y, inverting.y);
    // Each pin is a pin cell of the picture drawn at 6.
    for (int i = 0; i < 3; ++i) {
        const CPoint p = amp->GetTerminal(i)->GetPinPoint();
        const CRect r = amp->GetRect();
        EXPECT_TRUE(amp->m_pVisual->IsPinCell(p.x - r.left, p.y - r.top, 6, 6)) << i;
    }
    std::unique_ptr<CCircuit> copy = editcheck::Reload(Design());
    ASSERT_NE(copy, nullptr);
    const std::vector<C741*> copies = editcheck::AllOf<C741>(copy.get());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->m_nOrientation, 6);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copies[0]->GetTerminal(i)->GetOuterEnd(), amp->GetTerminal(i)->GetOuterEnd()) << i;
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

// The sides of a design's end stops (0 a lower stop, 1 an upper), part by
// part in tree order.
std::vector<int> StopSides(CCircuit* d)
{
    std::vector<int> out;
    for (CPart* p : editcheck::AllParts(d)) {
        if (auto* s = dynamic_cast<CSolenoid*>(p)) out.insert(out.end(), {s->GetLowerStop().GetSide(), s->GetUpperStop().GetSide()});
        if (auto* s = dynamic_cast<CMicroSwitch*>(p)) out.insert(out.end(), {s->GetLowerStop().GetSide(), s->GetUpperStop().GetSide()});
        if (auto* s = dynamic_cast<CMassComp*>(p)) out.insert(out.end(), {s->GetLowerStop().GetSide(), s->GetUpperStop().GetSide()});
        if (auto* s = dynamic_cast<CSpringFixed*>(p)) out.insert(out.end(), {s->GetLowerStop().GetSide(), s->GetUpperStop().GetSide()});
        if (auto* s = dynamic_cast<CRackPin*>(p)) out.insert(out.end(), {s->GetStop(0).GetSide(), s->GetStop(1).GetSide()});
        if (auto* s = dynamic_cast<CPulley*>(p)) out.push_back(s->GetStop().GetSide());
    }
    return out;
}

// A mechanism with end stops, added and saved, reads back with its lower
// stops still lower stops (a stop's record carries no side), so the
// reloaded solenoid's plunger and microswitch's lever stay at rest where
// the live ones do, and a pasted copy runs as the original.
TEST_F(LiveEditCheck, AMechanismsStopsKeepTheirSidesThroughASaveAndAPaste)
{
    struct Case {
        int command;
        const char* name;
        std::vector<int> sides;
    };
    const Case cases[] = {
        {33911, "solenoid", {0, 1}},       {33912, "microswitch", {0, 1}}, {33915, "mass on a track", {0, 1}},
        {33901, "rack and pinion", {0, 1}}, {33923, "pulley", {0}},         {33908, "fixed spring", {0, 1}},
    };
    for (const Case& c : cases) {
        m_app->OnFileNew();
        m_view = m_app->GetActiveView();
        CPart* part = Add<CPart>(c.command);
        ASSERT_NE(part, nullptr) << c.name;
        EXPECT_EQ(StopSides(Design()), c.sides) << c.name << " added";
        std::unique_ptr<CCircuit> copy = editcheck::Reload(Design());
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(StopSides(copy.get()), c.sides) << c.name << " read back";
        EXPECT_EQ(editcheck::CheckDesign(Design()), "") << c.name;
        // Copied and pasted through the application's commands.
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(part->GetRect().CenterPoint()));
        ASSERT_TRUE(m_app->RouteCommand(editcheck::kCopy)) << c.name;
        // The copy rides with the pointer from where it was pasted until a
        // click puts it down.
        const QPoint free(500, 400);
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
        QCursor::setPos(Port()->mapToGlobal(free));
        ASSERT_TRUE(m_app->RouteCommand(editcheck::kPaste)) << c.name;
        SendMouse(Port(), QEvent::MouseMove, free, Qt::NoButton);
        SendMouse(Port(), QEvent::MouseButtonPress, free, Qt::LeftButton);
        SendMouse(Port(), QEvent::MouseButtonRelease, free, Qt::NoButton);
        // Put down, the copy stays picked up (selected) in the design.
        m_view->Controller().DeselectAll(true, true);
        std::vector<int> both = c.sides;
        both.insert(both.end(), c.sides.begin(), c.sides.end());
        EXPECT_EQ(StopSides(Design()), both) << c.name << " pasted";
        EXPECT_EQ(editcheck::CheckDesign(Design()), "") << c.name << " pasted";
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

// A kept operation sequence.
struct FoundSequence {
    const char* what;
    const char* hex;
};

// Sequences that ran differently live and after a reload, minimised; each
// now runs as its reload.
const FoundSequence kFound[] = {
    // A push-to-make key pressed and released before the next pass: the
    // release waits for the end of the step, and the reset of the run left
    // it waiting (0 live after the first pass, 1 reloaded).
    {"a push-to-make key pressed and released between passes, then a reset", "6869e6"},
    // A shaft wired from a rotational coupling's pin on a rising diagonal,
    // the coupling moved and the move undone: the design read back from the
    // undo record had the shaft on the falling diagonal, away from the pin
    // it is joined to (a part's record read a wire's diagonal side as 0).
    {"a rising shaft restored by Undo", "00500e4cb5ae436a45802c"},
    // A flowchart start added (its check finds it joined to nothing), its
    // record button worked and Undo: the design put back was stopped before
    // its first reset, which dropped the check a reload makes, so the start
    // kept its error but was drawn without it (state 0 live, 2 reloaded).
    {"a flowchart start put back by Undo", "d09623620594"},
    // A signal generator's value changed on the property toolbar: its
    // phase and output were set from the label and kept through the reset
    // of the run (1.548 V live at the first pass, 0 V reloaded).
    {"a signal generator's phase through a reset", "1a359d425b0977ef5fcb0bdd8c6363995445d1b0cc3f824fb1262f"},
    // A wire moved and a gate turned back and forth: the wires laid round
    // the turned gate left two ends meeting at a corner unlinked.
    {"wire ends meeting after a wire is moved and a gate turned",
     "7530ad3f6d6729ba3682c94e6333f54fb4655a9ff946513a1019dadf0ada6651f502"},
    // The same after a transistor copied, a wire copied and moved.
    {"wire ends meeting after copied parts and wires are moved",
     "0d52a8fcca3d900282fad77ce92a0253d1fcb7343dec8b53f7f89e91ef04"},
    // Wires moved and an LED moved along its wire: the wire between its
    // pin and a bulb's pin went under the LED's pin, and the end of the
    // wire left standing on the bulb's pin was not joined to it.
    {"a pin left on a wire's end after moves", "d04a9d182438cc69751ca9d4ed7b2f4a93451c8fdf95d2b8326edf4b56bbbf669442ed361a50475e1a"},
    // A wire laid over a pin's end that already had its wire, between the
    // grid steps of the route: the wire was cut there, and its two halves
    // were joined to each other and the pin to its own wire, two joints
    // drawn as one.  A flip-flop's pin wired, the wire moved, and a wire
    // from another pin up and across over the first pin's end.
    {"a wire across a wired flip-flop pin's end", "1a434f4d34439cf867c12c278f9c1a43302704f867f867"},
    // Two wires from two pins in a row to one point: the second runs over
    // the first pin's end, where the first wire starts.
    {"a second wire over the pin the first one starts from",
     "278f9cec26344e30278f9c04e2bec9f867d0ec4f9792054fc6eae5"},
    // An LED's pin wired down, the wire moved, the pin wired again, and a
    // wire from another LED's pin along the row over it.
    {"a wire along a row of LEDs over a pin with two wires",
     "d0d0d0d0d0d0d0d04e94159bc402c384d37d50cabf5eaa5c76d7d1f1ec53"},
    // A wire down a flip-flop's column of pins over the end of a pin that
    // already has its wire.
    {"a wire down a column of pins over a wired one", "1a434e26278f9c04e2f867d0ec16344e4f979c1a434f4d504f"},
    // A motor turned a quarter, wired from the electric pin that stands
    // where its shaft pin stands unturned, and turned back: the shaft pin
    // took the joint over, and the electric wire ended on it unjoined.
    {"a motor turned back onto its electric pin's wire",
     "00e80079dd1c8c0000b479dd1cf78ed239c65a004fc6badb1e104155e1417e4624ac119bc402682b44b3"},
    // A current source (its voltage limit 1000 V) set to 1 A beside a torque
    // (limit 1e12): both limit junctions start on their bounds and leave at
    // random fractions, so under the checker's cap of six re-solves the
    // first pass's result followed the program's one generator, which the
    // live design and its reload took turns drawing from (1000.45 V live,
    // 1757 V or 776,194 V reloaded).
    {"a current source and a torque whose limits switch at random", "00000025ffff000000000083"},
    // A velocity source beside a counter and a torque: the live design's
    // first pass after the reset gave way to input twice and was made again,
    // and each start advanced the source's target angle once more (its
    // spinner showed frame 1 live at the fifth pass, 0 reloaded).
    {"a velocity source through passes that gave way", "9caf59688638153b4c1c0767255937ab48b6e40aba4e83"},
    // A display-driver chip with its pins wired together and no earth (a
    // network with more than one answer): the live design's first pass
    // after the reset gave way to input twice and was begun again from the
    // models its re-solves had switched, and found another answer than the
    // reload (178 V on a pin, burnt out, reloaded; 5 V live).
    {"a display driver wired to itself through passes that gave way",
     "8184e25acc5be2d03cee9738395be2d03cee97c239a041f033293132435061727443690001b7e416618d846187b7e416618d84618713"},
    // A display driver wired to itself beside motors and cogs: the two
    // designs' passes took turns drawing from the program's one random
    // generator, so their models broke ties differently and one chip burnt
    // out.
    {"a display driver beside parts that draw random choices",
     "00000000005500014049ff7f00008c0000b4a33f4d3617e11a5510a1a03a2cb3434f4d504f4e2c30278f9c04e2bec9f867d0ec16344e4f"},
    // A display driver wired to itself that ran a pass before the reset:
    // it kept its models as that pass left them, the reload starts them
    // new, and the two found different answers.
    {"a display driver's models through a reset",
     "060000c7bae269ff7f00008c000110a1a044464b61692d53423a0cb3df715357cae81e4e55104468de3a2cb3"},
    // A decoder with an input wired back from an output, copied and
    // pasted, more wires, Undo and Redo, a pass: the decoder put back by
    // Redo kept the models its last run left through the reset, the
    // reload starts them new, and one of the two burnt out.
    {"a decoder's models through a reset", "b871ff0100e801ffffff5c67ff0caec2e45c674cdec631655c0cc21edc8a7a20e7"},
    // An LED copied and pasted beside a monitor and turned a quarter: the
    // pins took over the old joints, and the run laid to the first merged
    // away the wire that stood at the next one, which was then routed to
    // through its freed pointer.
    {"a turned LED whose first run merges the wire at the next joint",
     "e1fc3717d0d0d0d0d0d00094152424119bc4023d7b2c82af3540a1aa5c76d7d1f1ec37bda99e938a9a25c5309544464b616953686f2d53"
     "42a8e34b616953686f2d5342a8e3"},
    // A microcontroller wired from a left pin down and across, its class
    // changed twice on the property toolbar: the chip grew from 272 to
    // 528 px and a new pin landed on the corner of that run; the pins at
    // the old joints kept their wiring and the new one was left standing
    // on the corner unjoined.
    // A current source into a dark phototransistor, climbing towards its
    // 1000 V limit: the live design kept its models' segments through the
    // reset, the reload took them afresh for 0 V, and with the search cut
    // short after 6 re-solves the two stood 0.06 % apart.  Settled (10
    // re-solves live, 20 reloaded), they agree.
    {"a current source searching its way up to its limit",
     "685f5be70e8c43cd1be6435b906da8e3773acd0991e982376a99f64377710b6b8bea22277604c1c04e543050cac63bffed12c8bf9e29a7"
     "8b51ec950d2c1c8d07b4bc6cf60bccafbac5e71ce7"},
    // The same current source turned round through the phototransistor
    // after its light was set: the live design's pass began its search
    // from the segments the last run left and ended on another answer
    // (-0.66 V against the reload's -0.71 V at the source's pin).  A stop
    // now starts the junctions' models new, as a reload does.
    {"a current source turned round through a phototransistor",
     "685f5be70e8c43cd1be6bda4906da8e377a63acd0991e982376a99f64377710b6b8bea22277604c1c04e543050cac63bffed12c8bf9e29a7"
     "8b51ec950d2c1c8d07b4bc6cf60bccafbac5e71ce7"},
    {"a microcontroller's new pin on the corner of a run",
     "d3753be713434f4d34434c3f4d444644464b61692d53424b24ec4e4f504fce4efeffffffffffffff278f9c04e2be24ec4e4f504fce4e4d"
     "28692c66676e30278f9c04e2bec96f72204953cff8"},
};

TEST_F(LiveEditCheck, FoundSequencesRunAsTheirReload)
{
    for (const FoundSequence& f : kFound) EXPECT_EQ(RunSequence(FromHex(f.hex)), "") << f.what;
}

// A flowchart that counts, each of the canvas controls clicked by the
// driver in turn: the start's record button programs a real chip by way of
// the programming dialog, which is modal, and under the fuzzer nobody
// answers it (a run hung in it for good).  While the driver works a press
// on it programs nothing, and no dialog opens.
TEST_F(LiveEditCheck, TheDriversClicksOnAFlowchartsButtonsOpenNoDialog)
{
    const CountingFlowchart chart = AddCountingFlowchart({80, 200, 320, 440, 560});
    ASSERT_NE(chart.start, nullptr);
    int controls = 0;
    for (CPart* p : editcheck::AllParts(Design())) controls += p->IsControl() ? 1 : 0;
    ASSERT_GE(controls, 2) << "the start's buttons";
    // A dialog that opens is closed again at once, and counted.
    int opened = 0;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++opened;
            dialog->reject();
        }
    });
    closer.start();
    for (int k = 0; k < controls; ++k) {
        editcheck::CEditDriver driver(*m_app);
        // Operate control k, without a drag (a click).
        const uint8_t click[] = {editcheck::kOpOperate, static_cast<uint8_t>(k), 12};
        driver.Apply(click, sizeof click);
        EXPECT_NE(driver.Log().find("operate"), std::string::npos) << driver.Log();
    }
    EXPECT_EQ(opened, 0);
}

// Sequences that ran as their reload but went against what the pupil meant.
const FoundSequence kIntent[] = {
    // A seven-segment display with a wire from a bottom pin up through its
    // body to a top pin, and one from another top pin down to beside the
    // bottom pin below it; moved by one pin's pitch and down, a top pin
    // came to stand on the middle of the first wire, and the run led to it
    // made a tee there that joined the two nets.
    {"wires following a display moved by a pin's pitch onto a wire",
     "ea22277604c150cac6e7392b4442064c91a9154fccb906918c4da9"},
};

TEST_F(LiveEditCheck, IntentFindingsKeepThePupilsNets)
{
    for (const FoundSequence& f : kIntent) EXPECT_EQ(RunSequence(FromHex(f.hex)), "") << f.what;
}

// Sequences kept while mechanisms and flowcharts were left out of the
// sequences; the catalogue has grown since, so the same bytes now choose
// other parts, and each runs as its reload.
const FoundSequence kFormerlyOpen[] = {
    // Adds a pulley: reset and one pass.
    {"a pulley added", "c366"},
    // Adds a solenoid: its plunger at -0 live and at the lower stop,
    // -0.0045, reloaded (the stops read back without their sides).
    {"a solenoid added", "7577"},
    // A flowchart variable copied and pasted.
    {"a flowchart element pasted", "9c9d8e44d7d7e9f1f7de5631a20a17"},
    // A half-turned timer pasted twice, with a wire from one of its pins.
    {"a turned timer pasted beside a wire", "5bc46bc2d22eb7f4b76914f862d7"},
};

TEST_F(LiveEditCheck, FormerlyOpenFindingsRunAsTheirReload)
{
    for (const FoundSequence& f : kFormerlyOpen) EXPECT_EQ(RunSequence(FromHex(f.hex)), "") << f.what;
}

// Seeded random edit sequences: each must run as its reload runs.
TEST_F(LiveEditCheck, SeededEditSequencesRunAsTheirReload)
{
    const char* only = std::getenv("WB_EDIT_SEED");
    for (unsigned seed = 1; seed <= 30; ++seed) {
        if (only && std::atoi(only) != static_cast<int>(seed)) continue;
        std::mt19937 rng(seed);
        std::vector<uint8_t> bytes(120);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        // WB_EDIT_HEX: a minimised sequence run in place of the seed's.
        if (const char* hex = std::getenv("WB_EDIT_HEX")) bytes = FromHex(hex);
        const std::string why = RunSequence(bytes);
        EXPECT_EQ(why, "") << "seed " << seed;
        // WB_EDIT_MINIMISE: a failing sequence is cut down (chunks of bytes
        // left out while it still fails) and printed as hex for kFound above.
        if (!why.empty() && std::getenv("WB_EDIT_MINIMISE")) {
            // The same kind of disagreement (its first words, and for a
            // joint the words that name what is wrong with it) must remain.
            auto kindOf = [](const std::string& w) {
                size_t colon = w.find(':');
                const std::string design = w.substr(0, colon);
                if ((design == "live" || design == "reloaded" || design == "intent") && colon != std::string::npos) colon = w.find(':', colon + 1);
                return w.substr(0, colon);
            };
            const std::string kind = kindOf(why);
            auto same = [&](const std::string& w) { return !w.empty() && kindOf(w) == kind; };
            std::vector<uint8_t> cut = bytes;
            for (size_t chunk = cut.size() / 2; chunk >= 1; chunk /= 2) {
                for (size_t at = 0; at + chunk <= cut.size();) {
                    std::vector<uint8_t> tried = cut;
                    tried.erase(tried.begin() + static_cast<long>(at), tried.begin() + static_cast<long>(at + chunk));
                    if (same(RunSequence(tried)))
                        cut = tried;
                    else
                        at += chunk;
                }
            }
            std::printf("minimised seed %u: %s\n%s\n", seed, Hex(cut).c_str(), RunSequence(cut).c_str());
        }
    }
}


// Three resistors standing in a row, their top pins wired one to the next;
// the first is dragged towards the second, along the wire or a grid step
// above or below it.  The wire from its old place is cut back to where the
// pin now stands, and what is left of the run meets the pin (or the new
// run's corner) end to end: those ends are joined, and the three top pins
// stay one net.
class LiveEditMovedAlongItsWire : public LiveEditCheck, public ::testing::WithParamInterface<CPoint> {};

TEST_P(LiveEditMovedAlongItsWire, KeepsEveryEndItMeetsJoined)
{
    CComponent* a = Add(32769);
    CComponent* b = Add(32769);
    CComponent* c = Add(32769);
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(a->GetTerminal(0)->GetOuterEnd().y, b->GetTerminal(0)->GetOuterEnd().y) << "a row of upright resistors";
    Wire(a, 0, b, 0);
    Wire(b, 0, c, 0);
    const CPoint at = a->GetRect().CenterPoint();
    Drag(at, at + GetParam());
    ASSERT_EQ(a->GetRect().CenterPoint(), at + GetParam());
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    for (CComponent* p : {a, b, c}) EXPECT_TRUE(p->GetTerminal(0)->IsJoined());
    EXPECT_EQ(a->GetTerminal(0)->GetNode(), b->GetTerminal(0)->GetNode());
    EXPECT_EQ(b->GetTerminal(0)->GetNode(), c->GetTerminal(0)->GetNode());
    EXPECT_TRUE(m_messages.shown.empty());
}

// Short of the second resistor, and past it onto the wire to the third.
INSTANTIATE_TEST_SUITE_P(Moves, LiveEditMovedAlongItsWire,
                         ::testing::Values(CPoint(16, 0), CPoint(16, 8), CPoint(32, -8), CPoint(56, 0),
                                           CPoint(72, 0)));

} // namespace
