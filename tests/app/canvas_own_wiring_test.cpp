// Dragging a wired part along its own wiring in the real main window
// (offscreen): a night light's switching stage, wired by dragging, its
// 10 k resistor standing upright under the +9 V wire that runs straight on
// above it.  Dragged up that wire by its body, the resistor keeps both pins
// on their nets, no wire runs through its body, nothing is reported, and
// the LED stays lit; a press on its body afterwards drags it again.  The
// transistor of the same circuit, turned and dragged, has its base wire
// laid round the LED's body, not through it, and every wire laid again
// for it keeps a grid step off the wires of the other nets.  A
// seven-segment display, four of its pins wired only to each other and a
// fifth on along the same line to its resistor, slid along that line keeps
// every pin on its net and its segment lit.
#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include "components/seven_segment.h"
#include "model/text/value.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSupplyBar = 145, kPassiveBar = 221, kLightBar = 141, kSemiconductorBar = 146, kSensorBar = 220;
constexpr int kRail = 33531, kEarth = 32921, kResistor = 32769, kLed = 32779, kNpn = 32906, kLdr = 32803,
              kThyristor = 32930, kDisplay = 33887;


// Which terminals share a net with which, as sorted pairs (the terminals'
// order in the design changes as a part is taken out and dropped again).
std::vector<std::pair<const CTerminal*, const CTerminal*>> Together(const editcheck::CNets& nets)
{
    std::vector<std::pair<const CTerminal*, const CTerminal*>> out;
    for (size_t i = 0; i < nets.pins.size(); ++i)
        for (size_t j = i + 1; j < nets.pins.size(); ++j)
            if (nets.net[i] == nets.net[j]) out.emplace_back(std::minmax<const CTerminal*>(nets.pins[i], nets.pins[j]));
    std::sort(out.begin(), out.end());
    return out;
}

// The plain wires of the design as end points, for telling the new ones
// after an edit.
std::vector<std::pair<CPoint, CPoint>> Pieces(CCircuit* d)
{
    std::vector<CWire*> all;
    d->CollectConnections(all);
    std::vector<std::pair<CPoint, CPoint>> out;
    for (CWire* w : all)
        if (!dynamic_cast<CTerminal*>(w)) out.emplace_back(w->GetEndA(), w->GetEndB());
    return out;
}

// "(x0,y0)-(x1,y1) beside (x2,y2)-(x3,y3)" for the first plain wire not in
// `old` that runs parallel to a wire of another net closer than a grid
// step and beside it for some length: drawn so close, the two read as one
// thick wire.  "" when every new wire keeps a grid step off.
std::string NewWireBesideOtherNet(CCircuit* d, const std::vector<std::pair<CPoint, CPoint>>& old)
{
    const editcheck::CNets nets = editcheck::NetsOf(d);
    const int grid = d->GetGridStep();
    std::vector<CWire*> all;
    d->CollectConnections(all);
    auto text = [](const CWire* w) {
        const CPoint a = w->GetEndA(), b = w->GetEndB();
        return "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
               std::to_string(b.y) + ")";
    };
    for (CWire* w : all) {
        const CPoint a = w->GetEndA(), b = w->GetEndB();
        if (dynamic_cast<CTerminal*>(w) || (a.x != b.x && a.y != b.y) ||
            std::find(old.begin(), old.end(), std::make_pair(a, b)) != old.end())
            continue;
        const bool across = a.y == b.y;
        for (CWire* o : all) {
            const CPoint c = o->GetEndA(), e = o->GetEndB();
            if (o == w || dynamic_cast<CTerminal*>(o) || nets.ofWire.at(o) == nets.ofWire.at(w)) continue;
            if (across ? c.y != e.y : c.x != e.x) continue;
            const int off = across ? std::abs(c.y - a.y) : std::abs(c.x - a.x);
            const int lo = std::max(across ? std::min(a.x, b.x) : std::min(a.y, b.y),
                                    across ? std::min(c.x, e.x) : std::min(c.y, e.y));
            const int hi = std::min(across ? std::max(a.x, b.x) : std::max(a.y, b.y),
                                    across ? std::max(c.x, e.x) : std::max(c.y, e.y));
            if (off < grid && hi > lo) return text(w) + " beside " + text(o);
        }
    }
    return "";
}

class CanvasOwnWiring : public CanvasWindowTest {
protected:
    // The night light's switching stage: a +9 V rail, the 10 k upright and
    // its top pin wired straight up and across to the rail, its bottom pin
    // to the transistor's base, the LDR (dark) from the base to the earth;
    // a second rail, 1 k and the LED into the collector, the emitter to
    // the earth.
    void BuildNightLight()
    {
        // The test runs the passes itself.
        Design()->SetOptionBits(OPT_SIMULATE, false);
        rail = Place(kSupplyBar, kRail, QPoint(120, 80));
        top = Place(kPassiveBar, kResistor, QPoint(240, 320));
        npn = Place(kSemiconductorBar, kNpn, QPoint(440, 420));
        ldr = Place(kSensorBar, kLdr, QPoint(240, 520));
        earth = Place(kSupplyBar, kEarth, QPoint(440, 620));
        rail2 = Place(kSupplyBar, kRail, QPoint(520, 80));
        limit = Place(kPassiveBar, kResistor, QPoint(600, 180));
        led = Place(kLightBar, kLed, QPoint(600, 300));
        ASSERT_TRUE(rail && top && npn && ldr && earth && rail2 && limit && led);
        ASSERT_NO_FATAL_FAILURE(TurnUpright(top));
        ASSERT_NO_FATAL_FAILURE(TurnUpright(limit));
        ASSERT_NO_FATAL_FAILURE(TurnUpright(led));
        auto* value = dynamic_cast<CValue*>(limit->GetValueLabel());
        ASSERT_NE(value, nullptr);
        value->SetValueFromText("1k");
        ASSERT_DOUBLE_EQ(value->GetValue(), 1000.0);
        // Collector, base and emitter, as the part stands unturned.
        collector = npn->GetTerminal(0);
        base = npn->GetTerminal(1);
        emitter = npn->GetTerminal(2);
        // The 10 k's +9 V wire: straight up from its top pin to the grid line
        // 60 pixels above it (less than the drag, more than the resistor's
        // length), then across to the rail.
        CTerminal* up = Upper(top);
        const CPoint bend(up->GetOuterEnd().x, Design()->SnapToGrid(up->GetOuterEnd() - CPoint(0, 60)).y);
        // (No drag starts where the last one ended: a second press there
        // would be a double click.)
        const CPoint railEnd = rail->GetTerminal(0)->GetOuterEnd();
        const CPoint corner(railEnd.x, bend.y);
        Drag(railEnd, corner);
        Drag(up->GetOuterEnd(), corner);
        ASSERT_TRUE(up->IsJoined());
        ASSERT_TRUE(rail->GetTerminal(0)->IsJoined());
        ASSERT_NO_FATAL_FAILURE(Join(Lower(top), base));
        ASSERT_NO_FATAL_FAILURE(Join(ldr->GetTerminal(0), base));
        ASSERT_NO_FATAL_FAILURE(Join(ldr->GetTerminal(1), earth->GetTerminal(0)));
        ASSERT_NO_FATAL_FAILURE(Join(emitter, earth->GetTerminal(0)));
        ASSERT_NO_FATAL_FAILURE(Join(rail2->GetTerminal(0), Upper(limit)));
        ASSERT_NO_FATAL_FAILURE(Join(Lower(limit), Upper(led)));
        ASSERT_NO_FATAL_FAILURE(Join(Lower(led), collector));
        ASSERT_EQ(editcheck::CheckJoints(Design()), "");
        ASSERT_TRUE(m_messages.shown.empty());
    }
    CComponent* Place(int bar, int command, QPoint at)
    {
        return dynamic_cast<CComponent*>(AddFromToolbar(bar, command, at));
    }
    // Selected with a click and turned with the property toolbar's buttons
    // until it stands upright, its first pin (a resistor's first lead, an
    // LED's anode) at the top or, with `firstBelow`, at the bottom.
    void TurnUpright(CComponent* part, bool firstBelow = false)
    {
        auto upright = [part, firstBelow] {
            const CPoint a = part->GetTerminal(0)->GetOuterEnd(), b = part->GetTerminal(1)->GetOuterEnd();
            return std::abs(a.x - b.x) <= 2 && (a.y < b.y) != firstBelow;
        };
        for (int code = 0; code < 8 && !upright(); ++code) {
            if (code == part->m_nOrientation || !part->IsOrientationAllowed(code)) continue;
            QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(part->GetRect().CenterPoint()));
            ASSERT_EQ(Bar()->Part(), part);
            QAction* button = Bar()->findChild<QAction*>("prop" + QString::number(editcheck::kFirstTurn + code));
            ASSERT_NE(button, nullptr);
            button->trigger();
            QCoreApplication::processEvents();
            ASSERT_EQ(part->m_nOrientation, code);
            // Clicked away, so that the next press starts afresh.
            QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(1000, 760));
        }
        ASSERT_TRUE(upright());
    }
    static CTerminal* Upper(CComponent* c)
    {
        CTerminal* a = c->GetTerminal(0);
        CTerminal* b = c->GetTerminal(1);
        return a->GetOuterEnd().y <= b->GetOuterEnd().y ? a : b;
    }
    static CTerminal* Lower(CComponent* c) { return Upper(c) == c->GetTerminal(0) ? c->GetTerminal(1) : c->GetTerminal(0); }
    // A wire dragged from one pin to the other, the other way when the
    // route is refused, else by way of a free point beside the first.
    void Join(CTerminal* a, CTerminal* b)
    {
        Drag(a->GetOuterEnd(), b->GetOuterEnd());
        if (!a->IsJoined() || !b->IsJoined()) Drag(b->GetOuterEnd(), a->GetOuterEnd());
        if (!a->IsJoined() || !b->IsJoined()) {
            const CPoint bend(b->GetOuterEnd().x, a->GetOuterEnd().y);
            Drag(a->GetOuterEnd(), bend);
            Drag(bend, b->GetOuterEnd());
        }
        ASSERT_TRUE(a->IsJoined() && b->IsJoined());
        Design()->ResetRun(0);
        ASSERT_EQ(a->GetNode(), b->GetNode());
    }
    // A pin's current after a reset and a settled run (amps).
    double PinCurrent(const CTerminal* pin)
    {
        Design()->OnSimulationStopped();
        Design()->ResetRun(0);
        for (int i = 0; i < 20; ++i) editcheck::RunPass(Design());
        return pin->GetCurrent();
    }
    double LedCurrent() { return PinCurrent(led->GetTerminal(0)); }
    // The pixels painted red on the canvas within a part's rect, as a
    // running design shows it: a lit LED's picture is filled red, an unlit
    // one is drawn in outline.
    int RedPixels(CPart* part)
    {
        Design()->SetOptionBits(OPT_SIMULATE, true);
        m_view->UpdateView();
        QCoreApplication::processEvents();
        const QImage shown = Port()->grab().toImage();
        Design()->SetOptionBits(OPT_SIMULATE, false);
        const CRect r = part->GetRect();
        const QPoint a = Client(r.TopLeft()), b = Client(r.BottomRight());
        int red = 0;
        for (int y = a.y(); y < b.y(); ++y)
            for (int x = a.x(); x < b.x(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 160 && c.green() < 120 && c.blue() < 120;
            }
        return red;
    }
    // Presses the part's body, drags it by `by` client pixels by way of
    // the middle and lets go.
    void DragBody(CComponent* part, QPoint by)
    {
        const QPoint from = Client(part->GetRect().CenterPoint());
        QTest::mousePress(Port(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Port(), from + by / 2);
        QTest::mouseMove(Port(), from + by);
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, from + by);
    }
    void Shot(const char* name)
    {
        const char* shots = std::getenv("WB_SHOTS_DIR");
        if (!shots) return;
        m_view->UpdateView();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Port()->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(name)));
        // Saved to run in the workbench as a pupil opens it.
        Design()->SetOptionBits(OPT_SIMULATE, true);
        SaveForShots((std::string(name) + ".zrn").c_str());
        Design()->SetOptionBits(OPT_SIMULATE, false);
    }

    CComponent *rail = nullptr, *top = nullptr, *npn = nullptr, *ldr = nullptr, *earth = nullptr, *rail2 = nullptr,
               *limit = nullptr, *led = nullptr;
    CTerminal *base = nullptr, *collector = nullptr, *emitter = nullptr;
};

// The LED's current with the transistor saturated: 9 V less the LED's
// knee (about 1.9 V) and the saturated collector (about 0.1 V), over 1 k:
// about 7 mA.  The base takes (9 - 0.7) V / 10 k = 0.83 mA, far more than
// 7 mA over any gain the part has.
constexpr double kLitLow = 6e-3, kLitHigh = 7.6e-3;

TEST_F(CanvasOwnWiring, AResistorDraggedUpItsOwnWireKeepsBothPinsOnTheirNets)
{
    ASSERT_NO_FATAL_FAILURE(BuildNightLight());
    const auto before = Together(editcheck::NetsOf(Design()));
    const CRect was = top->GetRect();
    Shot("own_wiring_before.png");
    // The edit checker's view of the drag.
    auto intent = std::make_unique<editcheck::CIntentCheck>(Design(), top);

    DragBody(top, QPoint(0, -80));
    Shot("own_wiring_dragged_up.png");
    EXPECT_EQ(intent->Check(Design()), "");
    intent.reset();
    ASSERT_EQ(top->GetRect(), CRect(was.left, was.top - 80, was.right, was.bottom - 80)) << "the resistor moved up";
    EXPECT_TRUE(m_messages.shown.empty()) << (m_messages.shown.empty() ? "" : m_messages.shown[0].text.c_str());
    EXPECT_TRUE(top->GetTerminal(0)->IsJoined());
    EXPECT_TRUE(top->GetTerminal(1)->IsJoined());
    EXPECT_EQ(Together(editcheck::NetsOf(Design())), before) << "every terminal on the net it was on";
    EXPECT_EQ(editcheck::WireThrough(Design(), top->GetRect()), "") << "a wire through the resistor's body";
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    const double lit = LedCurrent();
    EXPECT_GT(lit, kLitLow);
    EXPECT_LT(lit, kLitHigh);
    EXPECT_GT(RedPixels(led), 20) << "the LED is shown lit";

    // A press on its body drags it again (back down): no wire is drawn.
    const int wires = WireCount(Design());
    intent = std::make_unique<editcheck::CIntentCheck>(Design(), top);
    DragBody(top, QPoint(0, 80));
    Shot("own_wiring_dragged_back.png");
    EXPECT_EQ(intent->Check(Design()), "");
    intent.reset();
    EXPECT_EQ(top->GetRect(), was) << "the resistor dragged back";
    EXPECT_EQ(Together(editcheck::NetsOf(Design())), before);
    EXPECT_EQ(editcheck::WireThrough(Design(), top->GetRect()), "");
    EXPECT_LE(WireCount(Design()), wires + 1);
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(editcheck::CheckJoints(Design()), "");
    EXPECT_NEAR(LedCurrent(), lit, 1e-6);
    EXPECT_GT(RedPixels(led), 20) << "the LED is shown lit";
}

// A thyristor whose cathode a pupil wired straight up through its body to
// its anode: a press on its body takes the part, not the wire under it, and
// the drag moves it with both pins still on their one net and the gate on
// none.
TEST_F(CanvasOwnWiring, APressOnABodyOverAWireDragsThePart)
{
    CComponent* scr = Place(kSemiconductorBar, kThyristor, QPoint(300, 300));
    ASSERT_NE(scr, nullptr);
    CTerminal *anode = nullptr, *cathode = nullptr, *gate = nullptr;
    for (int i = 0; i < scr->GetTerminalCount(); ++i) {
        CTerminal* t = scr->GetTerminal(i);
        if (t->GetOuterEnd().y < scr->GetRect().top) anode = t;
        else if (t->GetOuterEnd().y > scr->GetRect().bottom) cathode = t;
        else gate = t;
    }
    ASSERT_TRUE(anode && cathode && gate);
    ASSERT_EQ(anode->GetOuterEnd().x, cathode->GetOuterEnd().x);
    Drag(cathode->GetOuterEnd(), anode->GetOuterEnd());
    ASSERT_TRUE(anode->IsJoined() && cathode->IsJoined());
    const CPoint centre = scr->GetRect().CenterPoint();
    ASSERT_EQ(centre.x, anode->GetOuterEnd().x) << "the wire runs under the middle of the body";
    const CRect was = scr->GetRect();
    const int wires = WireCount(Design());

    DragBody(scr, QPoint(-24, 8));
    EXPECT_EQ(scr->GetRect(), CRect(was.left - 24, was.top + 8, was.right - 24, was.bottom + 8)) << "the part moved";
    EXPECT_FALSE(m_view->Controller().IsRouting());
    EXPECT_FALSE(gate->IsJoined()) << "no wire drawn to the gate";
    Design()->ResetRun(0);
    EXPECT_EQ(anode->GetNode(), cathode->GetNode());
    EXPECT_NE(gate->GetNode(), anode->GetNode());
    EXPECT_GE(WireCount(Design()), wires);
    EXPECT_EQ(editcheck::CheckJoints(Design()), "");
}

// A turn of the transistor with the property toolbar's button and a drag
// by its body that puts it beyond a part its base wire must pass (none
// when `by` is nought).
struct TurnAndDrag {
    const char* name;
    int code;
    QPoint by;
};

const TurnAndDrag kTurnsAndDrags[] = {
    // Turned a quarter where it stands: the emitter comes to stand a pixel
    // beside the base's old joint, where the pupil's base wires meet; its
    // run must not be laid down beside them.
    {"turned where it stands", 1, QPoint(0, 0)},
    // Turned a quarter and dragged to the right of the LED, the base on a
    // level with the LED's body.
    {"beyond the LED", 1, QPoint(200, -80)},
    // Turned a quarter the other way round, its picture mirrored, and
    // dragged as far.
    {"mirrored, beyond the LED", 7, QPoint(200, -80)},
};

class CanvasTurnedTransistor : public CanvasOwnWiring, public ::testing::WithParamInterface<TurnAndDrag> {};

TEST_P(CanvasTurnedTransistor, ItsBaseWireGoesRoundThePartsBodies)
{
    const TurnAndDrag& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(BuildNightLight());
    ASSERT_TRUE(npn->IsOrientationAllowed(c.code));
    QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(npn->GetRect().CenterPoint()));
    ASSERT_EQ(Bar()->Part(), npn);
    const auto pupils = Pieces(Design());
    QAction* button = Bar()->findChild<QAction*>("prop" + QString::number(editcheck::kFirstTurn + c.code));
    ASSERT_NE(button, nullptr);
    button->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(npn->m_nOrientation, c.code);
    QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(1000, 760));
    EXPECT_EQ(NewWireBesideOtherNet(Design(), pupils), "") << "after the turn";
    const auto turned = Pieces(Design());
    const auto before = Together(editcheck::NetsOf(Design()));
    const CRect was = npn->GetRect();
    Shot((std::string("turned_transistor_before_") + c.name + ".png").c_str());

    if (c.by != QPoint(0, 0)) {
        DragBody(npn, c.by);
        Shot((std::string("turned_transistor_") + c.name + ".png").c_str());
    }
    ASSERT_EQ(npn->GetRect().TopLeft(), was.TopLeft() + CPoint(c.by.x(), c.by.y())) << "the transistor moved";
    EXPECT_EQ(NewWireBesideOtherNet(Design(), turned), "") << "after the drag";
    for (CComponent* part : {rail, top, ldr, earth, rail2, limit, led, npn})
        EXPECT_EQ(editcheck::WireThrough(Design(), part->GetRect()), "") << "a wire through " << editcheck::Where(part);
    EXPECT_EQ(Together(editcheck::NetsOf(Design())), before) << "every terminal on the net it was on";
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    const double lit = LedCurrent();
    EXPECT_GT(lit, kLitLow);
    EXPECT_LT(lit, kLitHigh);
    EXPECT_GT(RedPixels(led), 20) << "the LED is shown lit";
}

INSTANTIATE_TEST_SUITE_P(NightLight, CanvasTurnedTransistor, ::testing::ValuesIn(kTurnsAndDrags),
                         [](const ::testing::TestParamInfo<TurnAndDrag>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

// Segment a's current: 9 V less the segment's drop (its 1.75 V knee and
// a few tenths of a volt more at this current) over 470 ohms, about
// 14.7 mA: lit (10 mA and up) and within its 30 mA rating.
constexpr double kSegmentLow = 13.8e-3, kSegmentHigh = 15.4e-3;

// A seven-segment display slid along a wire.  Four of its pins are wired
// only to each other: the bottom row's dp, c and b joined along the row,
// and e (top row) dragged straight down to b, a wire the workbench draws
// across the display's face.  The fourth pin of the row, segment a, goes
// on along the same line and round the corner up into 470 ohms from the
// +9 V rail; the common pin (top right) is earthed.  Dragged by its body
// three pin pitches along that line, so that dp comes to stand where a
// stood, on the resistor's wire, the display keeps every pin on its net.  The slide
// cuts the display's own net away whole; the runs laid again join only
// some of its four pins, and each of the others is led to one of those.
TEST_F(CanvasOwnWiring, ADisplaySlidAlongItsOwnNetKeepsEveryPinOnIt)
{
    Design()->SetOptionBits(OPT_SIMULATE, false);
    auto* display = dynamic_cast<CSevenSegmentDisplay*>(Place(kLightBar, kDisplay, QPoint(300, 340)));
    limit = Place(kPassiveBar, kResistor, QPoint(460, 240));
    rail = Place(kSupplyBar, kRail, QPoint(460, 120));
    earth = Place(kSupplyBar, kEarth, QPoint(380, 290));
    ASSERT_TRUE(display && limit && rail && earth);
    auto* value = dynamic_cast<CValue*>(limit->GetValueLabel());
    ASSERT_NE(value, nullptr);
    value->SetValueFromText("0.47k");
    ASSERT_DOUBLE_EQ(value->GetValue(), 470.0);
    CTerminal* dp = display->GetTerminal(CSevenSegmentDisplay::kPinPoint);
    CTerminal* c = display->GetTerminal(CSevenSegmentDisplay::kPinC);
    CTerminal* b = display->GetTerminal(CSevenSegmentDisplay::kPinB);
    CTerminal* a = display->GetTerminal(CSevenSegmentDisplay::kPinA);
    CTerminal* e = display->GetTerminal(CSevenSegmentDisplay::kPinE);
    CTerminal* common = display->GetTerminal(CSevenSegmentDisplay::kPinCommon);
    const CPoint pitch = c->GetOuterEnd() - dp->GetOuterEnd();
    ASSERT_TRUE(pitch.x > 0 && pitch.y == 0 && a->GetOuterEnd() == dp->GetOuterEnd() + CPoint(3 * pitch.x, 0))
        << "dp, c, b and a stand in a row along one line";
    ASSERT_EQ(e->GetOuterEnd().x, b->GetOuterEnd().x) << "e stands straight above b";
    ASSERT_LT(Lower(limit)->GetOuterEnd().y, a->GetOuterEnd().y) << "the resistor stands above the line";

    // Each drag starts on a pin (a press on a wire's end would take the
    // wire instead).
    Drag(dp->GetOuterEnd(), c->GetOuterEnd());
    Drag(b->GetOuterEnd(), c->GetOuterEnd());
    Drag(e->GetOuterEnd(), b->GetOuterEnd());
    ASSERT_NE(editcheck::WireThrough(Design(), display->GetRect()), "") << "e's wire runs across the display";
    // Down from the resistor's lower pin to the line and along it to a.
    Drag(Lower(limit)->GetOuterEnd(), a->GetOuterEnd());
    Drag(rail->GetTerminal(0)->GetOuterEnd(), Upper(limit)->GetOuterEnd());
    Drag(common->GetOuterEnd(), earth->GetTerminal(0)->GetOuterEnd());
    Design()->ResetRun(0);
    for (CTerminal* t : {c, b, e}) ASSERT_EQ(t->GetNode(), dp->GetNode());
    ASSERT_EQ(a->GetNode(), Lower(limit)->GetNode());
    ASSERT_NE(a->GetNode(), dp->GetNode());
    ASSERT_EQ(Upper(limit)->GetNode(), rail->GetTerminal(0)->GetNode());
    ASSERT_EQ(common->GetNode(), earth->GetTerminal(0)->GetNode());
    ASSERT_EQ(editcheck::CheckJoints(Design()), "");
    ASSERT_TRUE(m_messages.shown.empty()) << m_messages.shown[0].text.c_str();
    const auto before = Together(editcheck::NetsOf(Design()));
    const CRect was = display->GetRect();
    const double lit = PinCurrent(a);
    ASSERT_GT(RedPixels(display), 20) << "segment a is shown lit";
    Shot("display_before_slide.png");
    auto intent = std::make_unique<editcheck::CIntentCheck>(Design(), display);

    DragBody(display, QPoint(3 * pitch.x, 0));
    ASSERT_EQ(display->GetRect(), CRect(was.left + 3 * pitch.x, was.top, was.right + 3 * pitch.x, was.bottom))
        << "the display slid";
    EXPECT_EQ(intent->Check(Design()), "");
    intent.reset();
    EXPECT_TRUE(m_messages.shown.empty()) << (m_messages.shown.empty() ? "" : m_messages.shown[0].text.c_str());
    for (int i = 0; i < display->GetTerminalCount(); ++i) {
        const CTerminal* t = display->GetTerminal(i);
        EXPECT_EQ(t->IsJoined(), t == dp || t == c || t == b || t == e || t == a || t == common) << "pin " << i;
    }
    Design()->ResetRun(0);
    for (CTerminal* t : {c, b, e}) EXPECT_EQ(t->GetNode(), dp->GetNode()) << "the four tied pins joined";
    EXPECT_EQ(a->GetNode(), Lower(limit)->GetNode()) << "segment a on the resistor";
    EXPECT_NE(a->GetNode(), dp->GetNode());
    EXPECT_EQ(common->GetNode(), earth->GetTerminal(0)->GetNode());
    EXPECT_EQ(Together(editcheck::NetsOf(Design())), before) << "every terminal on the net it was on";
    EXPECT_EQ(editcheck::WireThrough(Design(), display->GetRect()), "") << "a wire through the display's body";
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_GT(lit, kSegmentLow);
    EXPECT_LT(lit, kSegmentHigh);
    EXPECT_NEAR(PinCurrent(a), lit, 1e-9);
    EXPECT_GT(RedPixels(display), 20) << "segment a is shown lit";
    // The whole window, the design running, as the pupil sees it.
    Design()->SetOptionBits(OPT_SIMULATE, true);
    CanvasWindowTest::Shot("display_slid_along_its_own_net.png");
    Design()->SetOptionBits(OPT_SIMULATE, false);
}

} // namespace
