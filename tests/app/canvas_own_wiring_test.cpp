// Dragging a wired part along its own wiring in the real main window
// (offscreen): a night light's switching stage, wired by dragging, its
// 10 k resistor standing upright under the +9 V wire that runs straight on
// above it.  Dragged up that wire by its body, the resistor keeps both pins
// on their nets, no wire runs through its body, nothing is reported, and
// the LED stays lit; a press on its body afterwards drags it again.  The
// transistor of the same circuit, turned and dragged, has its base wire
// laid round the LED's body, not through it, and every wire laid again
// for it keeps a grid step off the wires of the other nets.  A
// seven-segment display or a decoder, four of its pins wired only to each
// other and a fifth on along the same line to its resistor, slid along
// that line keeps every pin on its net, and the display its segment lit;
// slid the other way onto its own wiring's joint it is put back, and the
// status bar says why.
#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include "components/decoder.h"
#include "components/seven_segment.h"
#include "model/text/value.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kSupplyBar = 145, kPassiveBar = 221, kLightBar = 141, kSemiconductorBar = 146, kSensorBar = 220,
              kLogicBar = 211;
constexpr int kRail = 33531, kEarth = 32921, kResistor = 32769, kLed = 32779, kNpn = 32906, kLdr = 32803,
              kThyristor = 32930, kDisplay = 33887, kDecoder = 32938;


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

// A many-pinned part slid along a wire.  Four of its pins are wired only to
// each other: the first three of a row of pins joined along the row, and a
// pin of the far side (the tie) wired to the row.  The fourth pin of the
// row goes on along the same line and round the corner into a resistor
// from a rail.  Dragged by its body three pin pitches along that line, so
// that the row's first pin comes to stand where the fourth stood, on the
// resistor's wire, the part keeps every pin on its net.  The slide cuts the
// part's own net away whole.
struct OwnNetSlide {
    const char* name;
    int bar, command;
    QPoint at;
    // The row in the order it runs along the line (the last to the
    // resistor), and the tie.
    int row[4], tie;
    // The row pin the tie is dragged straight to, a wire the workbench
    // draws across the part's face; -1: the tie is led out to a grid line
    // three steps clear of the part's end before the row, along it and in
    // to the row's first pin.
    int tieTo;
    QPoint resistorAt, railAt;
    const char *resistance, *supply;
    // A pin wired to an earth (-1: none) and where the earth stands.
    int earthed;
    QPoint earthAt;
    // Whether the fourth pin of the row is a segment, lit by its current.
    bool segment;
    // An output pin that the circuit drives high (-1: none).
    int high;
    // Whether a slide the other way, three pitches, would stand a pin on
    // a joint of the part's own wiring: the part is put back first.
    bool backFirst = false;
};

using Display = CSevenSegmentDisplay;
// The decoder's inputs 1, 2, 4 and 8 are its first four pins.
constexpr int kDecoderPin8 = 3;

const OwnNetSlide kOwnNetSlides[] = {
    // The display's bottom row dp, c, b tied together and e (top row)
    // dragged straight down to b; segment a (bottom right) through 470 ohms
    // from the +9 V rail above, the common (top right) earthed.  The runs
    // laid again join only some of the four tied pins, and each of the
    // others is led to one of those.
    {"DisplayTiedAcrossItsFace", kLightBar, kDisplay, QPoint(300, 340),
     {Display::kPinPoint, Display::kPinC, Display::kPinB, Display::kPinA}, Display::kPinE, 2, QPoint(460, 240),
     QPoint(460, 120), "0.47k", "9", Display::kPinCommon, QPoint(380, 290), true, -1},
    // The same row with g (top left) led round the display's left end to
    // dp: no run is laid back to the tied pins, whose old joints all went
    // with the cut.
    {"DisplayTiedRoundItsEnd", kLightBar, kDisplay, QPoint(300, 340),
     {Display::kPinPoint, Display::kPinC, Display::kPinB, Display::kPinA}, Display::kPinG, -1, QPoint(460, 240),
     QPoint(460, 120), "0.47k", "9", Display::kPinCommon, QPoint(380, 290), true, -1, true},
    // g dragged straight down to dp.
    {"DisplayTiedDownItsEnd", kLightBar, kDisplay, QPoint(300, 340),
     {Display::kPinPoint, Display::kPinC, Display::kPinB, Display::kPinA}, Display::kPinG, 0, QPoint(460, 240),
     QPoint(460, 120), "0.47k", "9", Display::kPinCommon, QPoint(380, 290), true, -1},
    // The decoder's inputs 1, 2 and 4 tied down its left column and to
    // output 9, led round over its top; input 8 held high through 1 k from
    // the +5 V rail, down the same column.  Input 1's and 2's runs are laid
    // before any other pin of their net is joined again.  The three tied
    // inputs read output 9 back: all high would make 15, which leaves
    // output 9 low, so they settle low, the inputs carry 8 and output 8
    // is high.
    {"DecoderTiedOverItsTop", kLogicBar, kDecoder, QPoint(300, 300), {0, 1, 2, kDecoderPin8},
     CDecoder::OutputPin(9), -1, QPoint(200, 480), QPoint(120, 440), "1k", "5", -1, QPoint(), false,
     CDecoder::OutputPin(8)},
};

void PrintTo(const OwnNetSlide& c, std::ostream* os) { *os << c.name; }

class CanvasSlideAlongOwnNet : public CanvasOwnWiring, public ::testing::WithParamInterface<OwnNetSlide> {
protected:
    // Every pin's voltage after a reset and a settled run.
    std::vector<double> Settled(CComponent* part)
    {
        Design()->OnSimulationStopped();
        Design()->ResetRun(0);
        for (int i = 0; i < 20; ++i) editcheck::RunPass(Design());
        std::vector<double> v;
        for (int i = 0; i < part->GetTerminalCount(); ++i) v.push_back(part->GetTerminal(i)->GetVoltage());
        return v;
    }
};

TEST_P(CanvasSlideAlongOwnNet, EveryPinKeepsItsNet)
{
    const OwnNetSlide& c = GetParam();
    Design()->SetOptionBits(OPT_SIMULATE, false);
    CComponent* part = Place(c.bar, c.command, c.at);
    limit = Place(kPassiveBar, kResistor, c.resistorAt);
    rail = Place(kSupplyBar, kRail, c.railAt);
    ASSERT_TRUE(part && limit && rail);
    if (c.earthed >= 0) {
        earth = Place(kSupplyBar, kEarth, c.earthAt);
        ASSERT_NE(earth, nullptr);
    }
    auto* value = dynamic_cast<CValue*>(limit->GetValueLabel());
    ASSERT_NE(value, nullptr);
    value->SetValueFromText(c.resistance);
    auto* supply = dynamic_cast<CValue*>(rail->GetValueLabel());
    ASSERT_NE(supply, nullptr);
    supply->SetValueFromText(c.supply);
    ASSERT_DOUBLE_EQ(supply->GetValue(), std::atof(c.supply));
    CTerminal* row[4];
    for (int i = 0; i < 4; ++i) row[i] = part->GetTerminal(c.row[i]);
    CTerminal* tie = part->GetTerminal(c.tie);
    const CPoint first = row[0]->GetOuterEnd(), last = row[3]->GetOuterEnd();
    const CPoint pitch = row[1]->GetOuterEnd() - first;
    const bool across = pitch.y == 0;
    ASSERT_TRUE(across || pitch.x == 0);
    for (int i = 1; i < 4; ++i)
        ASSERT_EQ(row[i]->GetOuterEnd(), first + CPoint(i * pitch.x, i * pitch.y)) << "the row stands in a line";
    // The row's fourth pin is wired from the resistor's pin nearer the
    // line's level, the wire leaving the line along it.
    const bool resistorAbove = Upper(limit)->GetOuterEnd().y < first.y;
    CTerminal* nearPin = resistorAbove ? Lower(limit) : Upper(limit);
    CTerminal* farPin = resistorAbove ? Upper(limit) : Lower(limit);

    // Each drag starts on a pin or where a wire ends (a press on a wire's
    // middle would take the wire instead).
    Drag(first, row[1]->GetOuterEnd());
    Drag(row[2]->GetOuterEnd(), row[1]->GetOuterEnd());
    const CRect body = part->GetRect();
    if (c.tieTo >= 0) {
        Drag(tie->GetOuterEnd(), row[c.tieTo]->GetOuterEnd());
    } else {
        const CPoint out = tie->GetOuterEnd();
        const CPoint bendOut =
            Design()->SnapToGrid(across ? CPoint(body.left - 24, out.y) : CPoint(out.x, body.top - 24));
        const CPoint bendIn =
            Design()->SnapToGrid(across ? CPoint(body.left - 24, first.y) : CPoint(first.x, body.top - 24));
        Drag(out, bendOut);
        Drag(first, bendIn);
        Drag(bendOut, bendIn);
    }
    // The fourth pin on along the line and round the corner into the
    // resistor's near pin; the far pin to the rail.
    if (resistorAbove)
        Drag(nearPin->GetOuterEnd(), last);
    else
        Drag(last, nearPin->GetOuterEnd());
    Drag(rail->GetTerminal(0)->GetOuterEnd(), farPin->GetOuterEnd());
    if (earth) Drag(part->GetTerminal(c.earthed)->GetOuterEnd(), earth->GetTerminal(0)->GetOuterEnd());
    Design()->ResetRun(0);
    for (CTerminal* t : {row[1], row[2], tie}) ASSERT_EQ(t->GetNode(), row[0]->GetNode());
    ASSERT_NE(row[3]->GetNode(), row[0]->GetNode());
    ASSERT_EQ(row[3]->GetNode(), nearPin->GetNode());
    ASSERT_EQ(farPin->GetNode(), rail->GetTerminal(0)->GetNode());
    if (earth) {
        ASSERT_EQ(part->GetTerminal(c.earthed)->GetNode(), earth->GetTerminal(0)->GetNode());
    }
    ASSERT_EQ(editcheck::WireThrough(Design(), body) == "", c.tieTo < 0) << "the tie runs across the face or round";
    ASSERT_EQ(editcheck::CheckJoints(Design()), "");
    ASSERT_TRUE(m_messages.shown.empty()) << m_messages.shown[0].text.c_str();
    const auto before = Together(editcheck::NetsOf(Design()));
    const std::vector<double> volts = Settled(part);
    const double drawn = PinCurrent(row[3]);
    if (c.segment) {
        EXPECT_GT(drawn, kSegmentLow);
        EXPECT_LT(drawn, kSegmentHigh);
        ASSERT_GT(RedPixels(part), 20) << "the segment is shown lit";
    }
    if (c.high >= 0) {
        EXPECT_GT(volts[static_cast<size_t>(c.high)], 0.8 * std::atof(c.supply)) << "pin " << c.high << " high";
        EXPECT_LT(volts[static_cast<size_t>(c.tie)], 0.2 * std::atof(c.supply)) << "the tie low";
    }
    Shot((std::string("own_net_before_") + c.name + ".png").c_str());
    if (c.backFirst) {
        // Slid the other way, a pin of the row would stand where the tie's
        // wires meet the row: no cut clears it, so the part is put back,
        // its wiring as it was, and the status bar (not a message box) says
        // why until the next press.
        const auto wires = Pieces(Design());
        DragBody(part, QPoint(-3 * pitch.x, -3 * pitch.y));
        EXPECT_EQ(part->GetRect(), body) << "the part put back";
        EXPECT_EQ(Together(editcheck::NetsOf(Design())), before);
        EXPECT_EQ(Pieces(Design()).size(), wires.size());
        EXPECT_TRUE(m_messages.shown.empty());
        QStatusBar* bar = m_app->GetMainFrame()->statusBar();
        const QString why = FromWindows1252(LoadResString(62201));
        ASSERT_FALSE(why.isEmpty());
        EXPECT_EQ(bar->currentMessage(), why);
        EXPECT_TRUE(bar->isVisible());
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(1000, 760));
        EXPECT_NE(bar->currentMessage(), why) << "the next press ends it";
    }
    auto intent = std::make_unique<editcheck::CIntentCheck>(Design(), part);

    const QPoint by(3 * pitch.x, 3 * pitch.y);
    DragBody(part, by);
    ASSERT_EQ(part->GetRect(), CRect(body.left + by.x(), body.top + by.y(), body.right + by.x(), body.bottom + by.y()))
        << "the part slid";
    EXPECT_EQ(intent->Check(Design()), "");
    intent.reset();
    EXPECT_TRUE(m_messages.shown.empty()) << (m_messages.shown.empty() ? "" : m_messages.shown[0].text.c_str());
    for (int i = 0; i < part->GetTerminalCount(); ++i)
        EXPECT_EQ(part->GetTerminal(i)->IsJoined(),
                  i == c.tie || i == c.earthed || std::find(std::begin(c.row), std::end(c.row), i) != std::end(c.row))
            << "pin " << i;
    Design()->ResetRun(0);
    for (CTerminal* t : {row[1], row[2], tie})
        EXPECT_EQ(t->GetNode(), row[0]->GetNode()) << "the four tied pins joined";
    EXPECT_EQ(row[3]->GetNode(), nearPin->GetNode()) << "the row's fourth pin on the resistor";
    EXPECT_NE(row[3]->GetNode(), row[0]->GetNode());
    if (earth) {
        EXPECT_EQ(part->GetTerminal(c.earthed)->GetNode(), earth->GetTerminal(0)->GetNode());
    }
    EXPECT_EQ(Together(editcheck::NetsOf(Design())), before) << "every terminal on the net it was on";
    EXPECT_EQ(editcheck::WireThrough(Design(), part->GetRect()), "") << "a wire through the part's body";
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    const std::vector<double> after = Settled(part);
    for (size_t i = 0; i < volts.size(); ++i) EXPECT_NEAR(after[i], volts[i], 1e-6) << "pin " << i;
    EXPECT_NEAR(PinCurrent(row[3]), drawn, 1e-9);
    if (c.segment) {
        EXPECT_GT(RedPixels(part), 20) << "the segment is shown lit";
    }
    // The whole window, the design running, as the pupil sees it.
    Design()->SetOptionBits(OPT_SIMULATE, true);
    CanvasWindowTest::Shot((std::string("own_net_slid_") + c.name + ".png").c_str());
    Design()->SetOptionBits(OPT_SIMULATE, false);
}

INSTANTIATE_TEST_SUITE_P(ManyPins, CanvasSlideAlongOwnNet, ::testing::ValuesIn(kOwnNetSlides),
                         [](const ::testing::TestParamInfo<OwnNetSlide>& info) {
                             return std::string(info.param.name);
                         });

// The night light's LED stage fed straight from above: a 9 V rail, its wire
// running straight down to the upper pin of a 470 ohm resistor standing
// upright, where a 1 k resistor's wire (its other pin to the earth) comes in
// from the side; the 470 ohm's lower pin feeds the LED to the earth.
// Dragged 80 px straight up along the rail's wire, the resistor keeps both
// pins on their nets (the joint and the 1 k stay on the rail's net, led
// round the resistor's body), nothing is reported and the LED's current
// stays (9 V - 1.91 V) / 470 ohm, about 15.1 mA.
TEST_F(CanvasOwnWiring, AResistorDraggedUpItsWireWithASecondWireAtTheJointKeepsItsCircuit)
{
    Design()->SetOptionBits(OPT_SIMULATE, false);
    top = Place(kPassiveBar, kResistor, QPoint(240, 320));
    ASSERT_NE(top, nullptr);
    ASSERT_NO_FATAL_FAILURE(TurnUpright(top));
    auto* value = dynamic_cast<CValue*>(top->GetValueLabel());
    ASSERT_NE(value, nullptr);
    value->SetValueFromText("0.47k");
    ASSERT_DOUBLE_EQ(value->GetValue(), 470.0);
    const CPoint up = Upper(top)->GetOuterEnd();
    rail = Place(kSupplyBar, kRail, QPoint(Client(up).x() - 40, Client(up).y() - 200));
    ASSERT_NE(rail, nullptr);
    limit = Place(kPassiveBar, kResistor, QPoint(Client(up).x() + 160, Client(up).y() + 60));
    led = Place(kLightBar, kLed, QPoint(Client(up).x(), Client(up).y() + 200));
    earth = Place(kSupplyBar, kEarth, QPoint(Client(up).x() + 160, Client(up).y() + 320));
    ASSERT_TRUE(limit && led && earth);
    ASSERT_NO_FATAL_FAILURE(TurnUpright(limit));
    ASSERT_NO_FATAL_FAILURE(TurnUpright(led));
    value = dynamic_cast<CValue*>(limit->GetValueLabel());
    ASSERT_NE(value, nullptr);
    value->SetValueFromText("1k");
    // The rail's wire: down from its pin and across, over the resistor;
    // from there straight down to the joint at the resistor's upper pin.
    const CPoint railEnd = rail->GetTerminal(0)->GetOuterEnd();
    const CPoint across = Design()->SnapToGrid(CPoint(up.x + 40, railEnd.y + 40));
    Drag(railEnd, across);
    Drag(up, CPoint(up.x, across.y));
    ASSERT_TRUE(rail->GetTerminal(0)->IsJoined() && Upper(top)->IsJoined());
    ASSERT_EQ(WireCount(Design()), 4) << "the rail's wire, split where the wire down to the resistor meets it";
    Drag(Upper(limit)->GetOuterEnd(), up);
    ASSERT_TRUE(Upper(limit)->IsJoined());
    ASSERT_EQ(WireCount(Design()), 6) << "the 1 k's wire up and across";
    ASSERT_NO_FATAL_FAILURE(Join(Lower(top), Upper(led)));
    ASSERT_NO_FATAL_FAILURE(Join(Lower(led), earth->GetTerminal(0)));
    ASSERT_NO_FATAL_FAILURE(Join(Lower(limit), earth->GetTerminal(0)));
    Design()->ResetRun(0);
    ASSERT_EQ(rail->GetTerminal(0)->GetNode(), Upper(limit)->GetNode()) << "the 1 k on the rail's net";
    ASSERT_EQ(rail->GetTerminal(0)->GetNode(), Upper(top)->GetNode());
    const auto dots = editcheck::DotPoints(Design());
    ASSERT_TRUE(std::find(dots.begin(), dots.end(), std::make_pair(up.x, up.y)) != dots.end()) << "a joint of three";
    ASSERT_EQ(editcheck::CheckDesign(Design()), "");
    const double lit = LedCurrent();
    EXPECT_NEAR(lit, 15.09e-3, 0.02e-3);
    const auto before = Together(editcheck::NetsOf(Design()));
    const CRect was = top->GetRect();
    Shot("own_wiring_second_wire_before.png");
    auto intent = std::make_unique<editcheck::CIntentCheck>(Design(), top);

    DragBody(top, QPoint(0, -80));
    Shot("own_wiring_second_wire_dragged_up.png");
    ASSERT_EQ(top->GetRect(), CRect(was.left, was.top - 80, was.right, was.bottom - 80)) << "the resistor moved up";
    EXPECT_EQ(intent->Check(Design()), "");
    intent.reset();
    EXPECT_TRUE(m_messages.shown.empty()) << (m_messages.shown.empty() ? "" : m_messages.shown[0].text.c_str());
    EXPECT_TRUE(top->GetTerminal(0)->IsJoined());
    EXPECT_TRUE(top->GetTerminal(1)->IsJoined());
    EXPECT_EQ(Together(editcheck::NetsOf(Design())), before) << "every terminal on the net it was on";
    EXPECT_EQ(editcheck::WireThrough(Design(), top->GetRect()), "") << "a wire through the resistor's body";
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_NEAR(LedCurrent(), lit, 1e-6);
    EXPECT_GT(RedPixels(led), 20) << "the LED is shown lit";
}

// Parts slid along their own wiring in designs wired as the edit checker's
// fuzzing wired them (parts added from the Add menu where they land, wires
// dragged between the points given, from a pin's end or from a wire).  The
// net each pin is led back to meets the runs round the part only through
// wires whose ends name a wire of the net that does not name them back: a
// tee, a joint of three, a pin whose wire was laid to it.  Led to the net
// as the link words alone reach it, a run found no point to end on: a
// flip-flop's pin was left unjoined with a message, and a display's pin
// was joined by the direct run, straight over the end of another net's
// wire, to its neighbour's net.  Each drag keeps every pin on its net.
struct FoundSlide {
    const char* name;
    // Catalogue commands of the parts added, and where each lands.
    std::vector<std::pair<int, CRect>> parts;
    // Drags from a pin's end or a wire's middle (logical points).
    std::vector<std::pair<CPoint, CPoint>> wires;
    // The part dragged by its body (an index into parts), and how far.
    size_t moved;
    QPoint by;
};

const FoundSlide kFoundSlides[] = {
    // A double-pole switch and a JK flip-flop; the flip-flop's right-hand
    // pin (its lower one) wired across its face to a joint on the
    // switch's net, moved about; dragged right along that wire, so that
    // its lower left pin (joined to nothing) lands on it.
    {"FlipFlopAlongItsWireAcrossItsFace",
     {{32900, CRect(32, 8, 56, 32)}, {32937, CRect(112, 32, 144, 72)}},
     {{CPoint(128, 12), CPoint(163, 48)},
      {CPoint(163, 60), CPoint(75, 26)},
      {CPoint(92, 44), CPoint(12, 26)},
      {CPoint(44, 26), CPoint(28, 26)},
      {CPoint(119, 60), CPoint(103, 44)},
      {CPoint(119, 60), CPoint(135, 28)},
      {CPoint(84, 26), CPoint(116, 34)}},
     1, QPoint(32, 0)},
    // A seven-segment display, a top pin wired down through its body to a
    // bottom pin's row, and the bottom pin beside them wired along the
    // same row to a variable resistor; dragged a pin pitch and a half
    // right and down.
    {"DisplayOffItsRowOfWires",
     {{33887, CRect(8, 32, 56, 96)}, {33955, CRect(96, 32, 116, 56)}},
     {{CPoint(32, 12), CPoint(16, 115)}, {CPoint(106, 75), CPoint(40, 115)}},
     0, QPoint(24, 16)},
};

void PrintTo(const FoundSlide& c, std::ostream* os) { *os << c.name; }

class CanvasFoundSlide : public CanvasOwnWiring, public ::testing::WithParamInterface<FoundSlide> {};

TEST_P(CanvasFoundSlide, EveryPinKeepsItsNet)
{
    const FoundSlide& c = GetParam();
    std::vector<CComponent*> parts;
    for (const auto& [command, at] : c.parts) {
        parts.push_back(Add(command));
        ASSERT_NE(parts.back(), nullptr) << command;
        ASSERT_EQ(parts.back()->GetRect(), at) << command;
    }
    // Pressed, moved by way of the middle and let go, each event sent to
    // the canvas as the edit checker sends it.
    for (const auto& [from, to] : c.wires) {
        const QPoint a = Client(from), b = Client(to);
        SendMouse(Port(), QEvent::MouseButtonPress, a, Qt::LeftButton);
        SendMouse(Port(), QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
        SendMouse(Port(), QEvent::MouseMove, b, Qt::LeftButton);
        SendMouse(Port(), QEvent::MouseButtonRelease, b, Qt::NoButton);
        // What the drag left carried is dropped with a click on the empty
        // canvas, and what is left picked up is let go.
        CCanvasController& canvas = m_view->Controller();
        if (canvas.GetFloating() || canvas.IsRouting()) {
            const QPoint away(Port()->width() - 40, Port()->height() - 40);
            SendMouse(Port(), QEvent::MouseButtonPress, away, Qt::LeftButton);
            SendMouse(Port(), QEvent::MouseButtonRelease, away, Qt::NoButton);
        }
        if (canvas.GetFloating()) canvas.DeselectAll(true, true);
    }
    ASSERT_EQ(parts[c.moved]->GetRect(), c.parts[c.moved].second);
    ASSERT_EQ(editcheck::CheckJoints(Design()), "");
    ASSERT_TRUE(m_messages.shown.empty());
    CComponent* part = parts[c.moved];
    std::vector<bool> joined;
    for (int i = 0; i < part->GetTerminalCount(); ++i) joined.push_back(part->GetTerminal(i)->IsJoined());
    const auto before = Together(editcheck::NetsOf(Design()));
    const CRect was = part->GetRect();
    auto intent = std::make_unique<editcheck::CIntentCheck>(Design(), part);

    DragBody(part, c.by);
    ASSERT_EQ(part->GetRect(), CRect(was.left + c.by.x(), was.top + c.by.y(), was.right + c.by.x(),
                                     was.bottom + c.by.y()))
        << "the part moved";
    EXPECT_EQ(intent->Check(Design()), "");
    intent.reset();
    EXPECT_TRUE(m_messages.shown.empty()) << (m_messages.shown.empty() ? "" : m_messages.shown[0].text.c_str());
    for (int i = 0; i < part->GetTerminalCount(); ++i)
        EXPECT_EQ(part->GetTerminal(i)->IsJoined(), joined[static_cast<size_t>(i)]) << "pin " << i;
    EXPECT_EQ(Together(editcheck::NetsOf(Design())), before) << "every terminal on the net it was on";
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
}

INSTANTIATE_TEST_SUITE_P(Found, CanvasFoundSlide, ::testing::ValuesIn(kFoundSlides),
                         [](const ::testing::TestParamInfo<FoundSlide>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
