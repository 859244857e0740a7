// Moving a wired part with the mouse keeps the circuit the pupil wired: its
// wires go with it, no two of its pins end up joined, and it joins
// something else only where one of its pins is dropped onto it.  The
// circuits are wired by dragging in the real main window (offscreen), the
// part turned with the property toolbar's button (or not) and dragged by
// its body.
#include "app/canvas/tesk_view.h"
#include "app/document/tesk_app.h"
#include "app/frame/main_frame.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"

#include "canvas_window_fixture.h"
#include "edit_checker.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A part placed from a toolbar, and the pins wired by dragging.
struct Placed {
    int layout;
    int command;
    QPoint at;
};
struct Wiring {
    int from, fromPin, to, toPin;
};
struct MoveCase {
    const char* name;
    std::vector<Placed> parts;
    std::vector<Wiring> wires;
    int moved;            // the part dragged
    QPoint by;            // how far it is dragged (client pixels)
    bool turned = true;   // turned a quarter first
    // Pins of the moved part that come to stand on the middle of another
    // net's wire: no run may reach them there (it would tee onto that wire),
    // so they are left unjoined and the pupil is told.
    std::vector<int> onOtherWire = {};
    bool powered = true;  // a supply drives a current through the moved part
};

const MoveCase kMoves[] = {
    // A supply rail, a resistor, an LED and an earth in series; the
    // resistor turned a quarter and dragged about 80 px to the right.
    {"LED circuit",
     {{145, 33531, QPoint(120, 120)},
      {221, 32769, QPoint(240, 200)},
      {141, 32779, QPoint(400, 340)},
      {145, 32921, QPoint(540, 420)}},
     {{0, 0, 1, 0}, {1, 1, 2, 0}, {2, 1, 3, 0}},
     1,
     QPoint(80, 0)},
    // A rail, two resistors in series, an ammeter and an earth; the first
    // resistor turned a quarter and dragged to the right.
    {"divider",
     {{145, 33531, QPoint(120, 120)},
      {221, 32769, QPoint(240, 200)},
      {221, 32769, QPoint(240, 300)},
      {147, 32871, QPoint(400, 340)},
      {145, 32921, QPoint(540, 420)}},
     {{0, 0, 1, 0}, {1, 1, 2, 0}, {2, 1, 3, 0}, {3, 1, 4, 0}},
     1,
     QPoint(80, 0)},
    {"divider, dragged left",
     {{145, 33531, QPoint(120, 120)},
      {221, 32769, QPoint(240, 200)},
      {221, 32769, QPoint(240, 300)},
      {147, 32871, QPoint(400, 340)},
      {145, 32921, QPoint(540, 420)}},
     {{0, 0, 1, 0}, {1, 1, 2, 0}, {2, 1, 3, 0}, {3, 1, 4, 0}},
     1,
     QPoint(-80, 0)},
    // A 9 V cell, a resistor above it to the right and an LED beside it,
    // the loop closed through the earth; the resistor turned a quarter and
    // dragged about 80 px to the right.
    {"cell resistor LED",
     {{145, 32772, QPoint(120, 320)},
      {221, 32769, QPoint(320, 180)},
      {141, 32779, QPoint(552, 324)},
      {145, 32921, QPoint(680, 420)},
      {145, 32921, QPoint(120, 460)}},
     {{0, 0, 1, 0}, {1, 1, 2, 0}, {2, 1, 3, 0}, {0, 1, 4, 0}},
     1,
     QPoint(80, 0)},
    // A seven-segment display (pins G, F, E, D and common on top, the
    // point, C, B and A below, a pin's pitch of 8 apart), wired from C up
    // through its body to F and on to the common pin, and from G down to
    // the point; moved by one pin's pitch and three grid steps down, G
    // stands on the middle of the wire from C.
    {"display moved by a pin pitch",
     {{141, 33887, QPoint(120, 120)}},
     {{0, 6, 0, 4}, {0, 0, 0, 5}},
     0,
     QPoint(8, 24),
     false,
     {0},
     false},
};


class CanvasMove : public CanvasWindowTest, public ::testing::WithParamInterface<MoveCase> {
protected:
    void Click(CPoint at) { QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(at)); }
    QAction* PropertyButton(int id) { return Bar()->findChild<QAction*>("prop" + QString::number(id)); }
};

TEST_P(CanvasMove, AWiredPartTurnedAndDraggedKeepsItsCircuit)
{
    // The test runs the passes itself: a design that has run saves words of
    // its run that a reopened one starts without, and the window's timer
    // would run it whenever a tick falls in the test on a slow machine.
    Design()->SetOptionBits(OPT_SIMULATE, false);
    const MoveCase& c = GetParam();
    std::vector<CComponent*> parts;
    for (const Placed& p : c.parts) {
        auto* part = dynamic_cast<CComponent*>(AddFromToolbar(p.layout, p.command, p.at));
        ASSERT_NE(part, nullptr);
        parts.push_back(part);
    }
    for (const Wiring& w : c.wires) {
        CTerminal* a = parts[size_t(w.from)]->GetTerminal(w.fromPin);
        CTerminal* b = parts[size_t(w.to)]->GetTerminal(w.toPin);
        // A pupil whose route is refused one way draws it the other way.
        Drag(a->GetOuterEnd(), b->GetOuterEnd());
        if (!a->IsJoined() || !b->IsJoined()) Drag(b->GetOuterEnd(), a->GetOuterEnd());
        // Else by way of a free point below the first pin, in two drags.
        if (!a->IsJoined() || !b->IsJoined()) {
            const CPoint bend(a->GetOuterEnd().x, std::max(a->GetOuterEnd().y, b->GetOuterEnd().y) + 48);
            Drag(a->GetOuterEnd(), bend);
            Drag(bend, b->GetOuterEnd());
        }
        ASSERT_TRUE(a->IsJoined() && b->IsJoined()) << "wire " << (&w - c.wires.data());
    }
    CComponent* moved = parts[size_t(c.moved)];

    // Selected with a click, turned a quarter with its toolbar button.
    if (c.turned) {
        Click(moved->GetRect().CenterPoint());
        ASSERT_EQ(Bar()->Part(), moved);
        const int was = moved->m_nOrientation;
        int code = -1;
        for (int turn : {(was + 1) & 3, (was + 3) & 3})
            if (code < 0 && moved->IsOrientationAllowed((was & 4) | turn)) code = (was & 4) | turn;
        ASSERT_GE(code, 0);
        QAction* button = PropertyButton(36043 + code);
        ASSERT_NE(button, nullptr);
        button->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(moved->m_nOrientation, code);
        ASSERT_EQ(editcheck::CheckJoints(Design()), "") << "after the turn";
    }
    const editcheck::CNets before = editcheck::NetsOf(Design());
    std::vector<bool> joinedBefore;
    for (int i = 0; i < moved->GetTerminalCount(); ++i) joinedBefore.push_back(moved->GetTerminal(i)->IsJoined());
    auto leftUnjoined = [&](const CTerminal* t) {
        for (int i : c.onOtherWire)
            if (moved->GetTerminal(i) == t) return true;
        return false;
    };

    // Dragged by its body.
    const CRect was_at = moved->GetRect();
    const QPoint from = Client(was_at.CenterPoint());
    QTest::mousePress(Port(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Port(), from + c.by / 2);
    QTest::mouseMove(Port(), from + c.by);
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, from + c.by);
    ASSERT_NE(moved->GetRect().left, was_at.left) << "the part moved";
    // No wire the part carried runs along or through its body, where a
    // pupil would read it as a bypass.
    {
        const CRect r = moved->GetRect();
        std::string pins;
        for (int i = 0; i < moved->GetTerminalCount(); ++i)
            pins += " (" + std::to_string(End(moved, i).x) + "," + std::to_string(End(moved, i).y) + ")";
        EXPECT_EQ(editcheck::WireThrough(Design(), r), "") << "a wire through the moved part's body " << r.left << "," << r.top
                                                << "-" << r.right << "," << r.bottom << ", pins at" << pins;
    }

    // The same nets, terminal for terminal: nothing joined, nothing parted
    // (but a pin left unjoined, which stands alone).
    const editcheck::CNets after = editcheck::NetsOf(Design());
    ASSERT_EQ(after.pins, before.pins);
    for (size_t i = 0; i < before.pins.size(); ++i)
        for (size_t j = i + 1; j < before.pins.size(); ++j) {
            if (leftUnjoined(before.pins[i]) || leftUnjoined(before.pins[j])) continue;
            EXPECT_EQ(after.net[i] == after.net[j], before.net[i] == before.net[j])
                << "terminals " << i << " and " << j << (before.net[i] == before.net[j] ? " parted" : " joined");
        }
    EXPECT_NE(after.NetOf(moved->GetTerminal(0)), after.NetOf(moved->GetTerminal(1))) << "the part is bypassed";
    for (int i = 0; i < moved->GetTerminalCount(); ++i)
        EXPECT_EQ(moved->GetTerminal(i)->IsJoined(), joinedBefore[size_t(i)] && !leftUnjoined(moved->GetTerminal(i)))
            << i;
    EXPECT_EQ(editcheck::CheckSavedBytes(Design()), "") << "saved, reopened and saved again";
    EXPECT_EQ(editcheck::CheckDesign(Design()), "");
    EXPECT_EQ(m_messages.shown.size(), c.onOtherWire.empty() ? 0u : 1u) << "a pin left unjoined is reported";

    // It runs: nothing burns, and the moved part carries the loop's current.
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    for (int i = 0; i < 20; ++i) editcheck::RunPass(Design());
    for (CComponent* p : parts) EXPECT_FALSE(p->IsBroken()) << p->GetRuntimeClass()->m_lpszClassName;
    if (c.powered) {
        EXPECT_GT(std::fabs(moved->GetTerminal(0)->GetCurrent()), 1e-4);
    }
    // With WB_SHOTS_DIR set, the canvas after the move, to be looked at.
    if (const char* shots = std::getenv("WB_SHOTS_DIR")) {
        m_view->UpdateView();
        QCoreApplication::processEvents();
        const QString name = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(','));
        EXPECT_TRUE(Port()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/moved_") + name +
                                        QStringLiteral(".png")));
    }
}

INSTANTIATE_TEST_SUITE_P(Circuits, CanvasMove, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

} // namespace
