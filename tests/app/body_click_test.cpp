// A click on a part's own picture selects it, also within the few pixels of
// grab beside a pin's stub: a small part whose stub starts at its edge (the
// logic input's 8 x 8 square), a pinion whose shaft stands inside its
// wheel.  A press on the stub itself still draws a wire from the pin.
#include "display_checker_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace displaycheck;

class BodyClick : public CDisplayChecker {
protected:
    // The points of the part's picture (a press there finds the part
    // itself) that lie within the grab beside a pin's stub, off the stub
    // and away from its outer end: for each pin the one nearest the stub's
    // middle.
    std::vector<CPoint> BesidePins(CComponent* part) const
    {
        constexpr int kGrab = 3;
        std::vector<CPoint> out;
        for (int i = 0; i < part->GetTerminalCount(); ++i) {
            CTerminal* t = part->GetTerminal(i);
            CRect stub = t->GetRect();
            const CPoint end = t->GetOuterEnd();
            const CPoint mid((t->GetEndA().x + t->GetEndB().x) / 2, (t->GetEndA().y + t->GetEndB().y) / 2);
            CRect grab = stub;
            grab.InflateRect(kGrab, kGrab);
            bool found = false;
            CPoint best;
            long bestDistance = 0;
            for (int y = grab.top; y < grab.bottom; ++y)
                for (int x = grab.left; x < grab.right; ++x) {
                    const CPoint p(x, y);
                    if (stub.PtInRect(p) || (std::abs(x - end.x) <= kGrab && std::abs(y - end.y) <= kGrab)) continue;
                    if (Design()->FindPartAt(p, 64, 1, 0) != part) continue;
                    const long d = long(x - mid.x) * (x - mid.x) + long(y - mid.y) * (y - mid.y);
                    if (!found || d < bestDistance) {
                        best = p;
                        bestDistance = d;
                        found = true;
                    }
                }
            if (found) out.push_back(best);
        }
        return out;
    }
};

} // namespace

TEST_F(BodyClick, AClickOnAPartsPictureBesideItsPinSelectsIt)
{
    // Every class the part toolbars offer: before, 76 of them started a
    // wire from a press beside a pin inside their picture (the logic
    // input's whole right half, a pinion round its shaft).
    int clicked = 0, classes = 0;
    for (const CatalogueClass& c : WalkCatalogue()) {
        SCOPED_TRACE(c.name);
        NewDesign();
        QWidget* button = PartButton(c.layout, c.command);
        ASSERT_NE(button, nullptr);
        // A plain click on its button puts it into the free top-left corner.
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* part = dynamic_cast<CComponent*>(PartOf(c.name));
        if (!part || !part->GetTerminalCount()) continue;
        ++classes;
        for (const CPoint p : BesidePins(part)) {
            SCOPED_TRACE("clicked at " + std::to_string(p.x) + "," + std::to_string(p.y));
            const int wires = WireCount(Design());
            Click(EmptyPoint());
            Click(p);
            EXPECT_TRUE(SettingsShown(part)) << "the click selected the part: its settings show";
            EXPECT_EQ(WireCount(Design()), wires) << "no wire began";
            ++clicked;
        }
        // A drag from a stub's middle still draws a wire from the pin.
        Click(EmptyPoint());
        CTerminal* pin = part->GetTerminal(0);
        const int wires = WireCount(Design());
        const CPoint mid((pin->GetEndA().x + pin->GetEndB().x) / 2, (pin->GetEndA().y + pin->GetEndB().y) / 2);
        Drag(mid, EmptyPoint() - CPoint(40, 40));
        EXPECT_GT(WireCount(Design()), wires) << "a drag from the stub drew a wire";
    }
    EXPECT_GE(classes, 80) << "classes with pins walked";
    EXPECT_GE(clicked, 100) << "points beside pins clicked";
}
