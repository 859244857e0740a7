// The control a part carries (a potentiometer's knob, a phototransistor's
// light slider, a switch's lever) works the same whether or not the part
// is selected, in the real main window (offscreen) driven with synthetic
// mouse events: the value and the solved circuit follow the control, the
// part and its label stay on the screen, and the body of a selected part
// still carries the part.
#include "components/photoq.h"
#include "components/pot.h"
#include "components/slider.h"
#include "model/components/terminal.h"
#include "model/text/value.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Each part sits in a loop of a 4.5 V battery and a resistor.
constexpr double kBattery = 4.5;

struct ControlCase {
    const char* name;
    int command;
    double load;      // the resistor in the loop (ohms)
    int to;           // the control's value after the operation
    double amps;      // the loop's current then, worked by hand
    double tolerance; // of that current, relative
};

// Potentiometer (10 k): battery + to track end 0, wiper through the
// resistor back to the battery.  The knob moved from 13 to 17 (overshooting
// past the end first) reports 14: R(0-wiper) = 10 k x 14/20 = 7 k, so
// I = 4.5 V / (7 k + 1 k) = 0.5625 mA.
// Phototransistor: battery + through the resistor to the collector, the
// emitter back to the battery.  Its slider moved from the dark end (23,
// reporting 20) to 11 (past the light end first) reports 8: a photocurrent
// of (20 - 8) x 0.1 mA = 1.2 mA, a hundredth of it into the base and a
// forward gain of 100, so the collector carries 1.2 mA; 100 ohms drop only
// 0.12 V, the transistor stays active.  Its junction models leave a little.
// Switch: the lever clicked closes the loop: 4.5 V / 1 k = 4.5 mA.
const ControlCase kCases[] = {
    {"potentiometer", 32897, 1000.0, 14, kBattery / 8000.0, 1e-6},
    {"phototransistor", 33805, 100.0, 8, 1.2e-3, 0.03},
    {"switch", 32837, 1000.0, 1, kBattery / 1000.0, 1e-6},
};

class SelectedControl : public CanvasWindowTest,
                        public ::testing::WithParamInterface<std::tuple<ControlCase, bool>> {
protected:
    // The value the control last gave its part.
    static int ValueOf(CPart* part)
    {
        if (auto* pot = dynamic_cast<CPot*>(part)) return pot->GetWiper();
        if (auto* q = dynamic_cast<CPhotoQ*>(part)) return CPhotoQ::kDark - q->m_wStateWord;
        return dynamic_cast<CComponent*>(part)->m_wStateWord;
    }
    // The loop's current after the design has run afresh for some passes.
    double LoopCurrent(CComponent* resistor)
    {
        Design()->OnSimulationStopped();
        Design()->ResetRun(0);
        for (int i = 0; i < 50; ++i) Design()->RunSolverPass();
        return std::fabs(resistor->GetTerminal(0)->GetCurrent());
    }
    // Dark pixels inside a rectangle of the canvas as the window shows it
    // now: the lines of pictures and text, not the grey of a selection.
    int InkIn(CRect box)
    {
        QCoreApplication::processEvents();
        const QImage screen = Port()->grab().toImage();
        const QPoint tl = Client(box.TopLeft());
        int n = 0;
        for (int y = tl.y(); y < tl.y() + box.Height(); ++y)
            for (int x = tl.x(); x < tl.x() + box.Width(); ++x)
                if (screen.rect().contains(x, y) && QColor(screen.pixel(x, y)).lightness() < 128) ++n;
        return n;
    }
    // Where a label stands: a label that takes its size only when drawn
    // (the phototransistor's photocurrent) writes from its corner.
    static CRect LabelBox(CPart* label)
    {
        const CRect r = label->GetRect();
        return r.IsRectEmpty() ? CRect(r.left, r.top, r.left + 48, r.top + 16) : r;
    }
    // A point of the part's own picture that a press finds the part at.
    CPoint BodyPoint(CPart* part)
    {
        const CRect r = part->GetRect();
        for (int dy = 0; dy < r.Height(); ++dy)
            for (int dx = 0; dx < r.Width(); ++dx) {
                const CPoint p(r.left + (r.Width() / 2 + dx) % r.Width(), r.top + (r.Height() / 2 + dy) % r.Height());
                if (Design()->FindPartAt(p, 64, 1, 0) == part) return p;
            }
        return r.CenterPoint();
    }
    // Nothing selected (a click on the empty page), or the part selected
    // by a click on its body as a pupil selects it.
    void Prepare(CPart* part, bool selected)
    {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(CPoint(700, 500)));
        ASSERT_EQ(m_view->Controller().GetFloating(), nullptr);
        ASSERT_FALSE(part->IsSelected());
        if (!selected) return;
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(BodyPoint(part)));
        ASSERT_TRUE(part->IsSelected());
    }
    // Carries a part by its body until its top-left stands at a point.
    void PutAt(CPart* part, CPoint topLeft)
    {
        const CPoint grab = BodyPoint(part);
        const CPoint by = topLeft - part->GetRect().TopLeft();
        Drag(grab, grab + by);
        ASSERT_EQ(part->GetRect().TopLeft(), topLeft);
    }
    // A wire from a pin of one part to a pin of another, drawn leg by leg
    // as a pupil draws it: out of the pin to a row above the parts (a pin on
    // top or at the side) or below them (a pin underneath), along the row,
    // and into the other pin; a pin on top joined to one underneath goes
    // round the right of everything.  The corners lie on the grid, and each
    // wire keeps to its own rows and column (level), so that no corner
    // lands on another wire.  A leg from a pin leaves along the pin, one
    // from a wire's end goes on the way the wire went.
    void Connect(CComponent* a, int i, CComponent* b, int j, int level)
    {
        const int top = 120 - 16 * level, bottom = 320 + 16 * level, right = 560 + 16 * level;
        auto grid = [this](int x) { return Design()->SnapToGrid(CPoint(x, 0)).x; };
        const CPoint ea = End(a, i), eb = End(b, j);
        auto atSide = [](CComponent* p, CPoint end) {
            return end.y >= p->GetRect().top && end.y < p->GetRect().bottom;
        };
        // A pin at the side takes the row of the other end.
        auto row = [&](CComponent* p, CPoint end, int other) {
            return atSide(p, end) ? other : end.y >= p->GetRect().bottom ? bottom : top;
        };
        const int rb = row(b, eb, row(a, ea, top)), ra = row(a, ea, rb);
        // The last corner, a little way along the row from the pin it
        // leads down (or up) into.
        const int last = grid(eb.x) + (ea.x < eb.x ? -8 : 8);
        std::vector<CPoint> path{ea};
        if (atSide(a, ea)) {
            // Out of a pin at the side to a column beside it, then to the row.
            path.push_back(CPoint(grid(ea.x) + (ea.x > a->GetRect().CenterPoint().x ? 16 : -16), ra));
        } else if (ra != rb) {
            path.push_back(CPoint(right, ra));
            path.push_back(CPoint(right, rb));
        }
        path.push_back(CPoint(last, rb));
        path.push_back(eb);
        for (size_t k = 1; k < path.size(); ++k) Drag(path[k - 1], path[k]);
        ASSERT_TRUE(a->GetTerminal(i)->IsJoined() && b->GetTerminal(j)->IsJoined());
    }
};

} // namespace

TEST_P(SelectedControl, WorksAsForAnUnselectedPartAndLeavesThePartOnScreen)
{
    const ControlCase& c = std::get<0>(GetParam());
    const bool selected = std::get<1>(GetParam());
    m_app->GetMainFrame()->show();
    CComponent* battery = Add(32772);
    CComponent* part = Add(c.command);
    CComponent* resistor = Add(32769);
    ASSERT_TRUE(part && battery && resistor);
    SetValue(battery, kBattery);
    SetValue(resistor, c.load);
    if (auto* pot = dynamic_cast<CPot*>(part)) SetValue(pot, 10000.0);
    // In a row, each where its label and control have room.
    PutAt(battery, CPoint(120, 200));
    PutAt(part, CPoint(280, 200));
    PutAt(resistor, CPoint(440, 200));
    if (dynamic_cast<CPot*>(part)) {
        Connect(battery, 0, part, 0, 0);
        Connect(part, 2, resistor, 0, 1);
        Connect(resistor, 1, battery, 1, 2);
    } else {
        Connect(battery, 0, resistor, 0, 0);
        Connect(resistor, 1, part, 0, 1);
        Connect(part, 1, battery, 1, 2);
    }
    if (selected && c.command == 32897) SaveForShots("pot_loop.zrn");
    ASSERT_TRUE(Design()->GetOptions() & 0x4) << "controls answer a running design";
    CPart* control = ControlOf(part);
    ASSERT_NE(control, nullptr);
    CPart* label = part->GetValueLabel();

    const int partInk = InkIn(part->GetRect());
    const int labelInk = label ? InkIn(LabelBox(label)) : 0;
    ASSERT_GT(partInk, 20);
    Prepare(part, selected);

    // The control worked: a slider's knob pressed, dragged past its end
    // and back, and released; the lever clicked.
    const CPoint from = control->GetRect().CenterPoint();
    if (auto* slider = dynamic_cast<CSlider*>(control)) {
        const CPoint grip = slider->KnobOrigin() + CPoint(7, 7);
        // A pixel down an upright track or left along a lying one is one
        // position more.
        const CPoint along = slider->IsVertical() ? CPoint(0, 1) : CPoint(-1, 0);
        const int by = c.to + CSlider::kFirst - slider->GetPosition();
        const CPoint beyond(grip.x + along.x * by * 10, grip.y + along.y * by * 10);
        const CPoint at(grip.x + along.x * by, grip.y + along.y * by);
        QTest::mousePress(Port(), Qt::LeftButton, {}, Client(grip));
        QTest::mouseMove(Port(), Client(beyond));
        QTest::mouseMove(Port(), Client(at));
        EXPECT_EQ(ValueOf(part), c.to) << "the knob moved the part's value while dragged";
        EXPECT_GT(InkIn(part->GetRect()), partInk / 2) << "the part gone from the screen while its knob is dragged";
        if (label) {
            EXPECT_GT(InkIn(LabelBox(label)), labelInk / 2) << "its label gone while the knob is dragged";
        }
        if (selected && c.command == 32897) Shot("selected_pot_knob_dragged.png");
        QTest::mouseRelease(Port(), Qt::LeftButton, {}, Client(at));
    } else {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(from));
    }
    EXPECT_EQ(ValueOf(part), c.to);
    const double amps = LoopCurrent(resistor);
    EXPECT_NEAR(amps, c.amps, c.amps * c.tolerance);
    EXPECT_GT(InkIn(part->GetRect()), partInk / 2) << "the part gone from the screen after its control was used";
    if (label) {
        EXPECT_GT(InkIn(LabelBox(label)), labelInk / 2) << "its label gone after its control was used";
    }
    if (selected && c.command == 32897) Shot("selected_pot_after.png");

    // The body of the part selected again still carries the part and its
    // control.
    Prepare(part, selected);
    CRect moved = part->GetRect(), controlMoved = control->GetRect();
    moved.OffsetRect(0, 48);
    controlMoved.OffsetRect(0, 48);
    const CPoint grab = BodyPoint(part);
    Drag(grab, grab + CPoint(0, 48));
    EXPECT_EQ(part->GetRect(), moved) << "the body of the selected part did not carry it";
    EXPECT_EQ(control->GetRect(), controlMoved);
    EXPECT_EQ(ValueOf(part), c.to) << "the move worked the control";
    EXPECT_NEAR(LoopCurrent(resistor), c.amps, c.amps * c.tolerance) << "the loop broken by the move";
    EXPECT_TRUE(m_messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Controls, SelectedControl, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ControlCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_selected" : "_unselected");
                         });
