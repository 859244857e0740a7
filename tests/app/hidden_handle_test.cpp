// Drag handles that are not shown in the real window: with View/Handles off,
// or the animation off, a mechanism's knob is neither drawn nor worked, so
// a press where it would stand is a press on the part's body and a drag
// from there carries the part across the canvas.
#include "canvas_window_fixture.h"

#include "components/knob.h"
#include "mechanics/mech_comp.h"

#include <QImage>

#include <cctype>
#include <ostream>
#include <string>

namespace {

constexpr int kViewAnimation = 35011;
constexpr int kViewHandles = 37003;

struct HiddenHandleCase {
    const char* name;
    int command;
    int viewToggle;
};

const HiddenHandleCase kCases[] = {
    {"mass, handles off", 33915, kViewHandles},
    {"mass, animation off", 33915, kViewAnimation},
    {"rack and pinion, handles off", 33901, kViewHandles},
    {"trolleys, handles off", 33919, kViewHandles},
};

void PrintTo(const HiddenHandleCase& c, std::ostream* os) { *os << c.name; }

class HiddenHandle : public CanvasWindowTest, public ::testing::WithParamInterface<HiddenHandleCase> {};

TEST_P(HiddenHandle, APressWhereTheKnobWouldBeMovesThePart)
{
    const HiddenHandleCase& c = GetParam();
    auto* part = Add<CMechComp>(c.command);
    ASSERT_NE(part, nullptr) << c.name;
    // Drawn once, every knob stands where its element shows it.
    QCoreApplication::processEvents();
    Port()->grab();
    CKnob* knob = part->FindKnob();
    ASSERT_NE(knob, nullptr) << c.name;
    ASSERT_TRUE(m_app->RouteCommand(c.viewToggle));
    QCoreApplication::processEvents();

    const CRect before = part->GetRect();
    const CPoint grip = knob->GetRect().CenterPoint();
    ASSERT_TRUE(before.PtInRect(grip)) << c.name;
    // Clear of where it stood, on the grid.
    const CPoint step(0, 16 * ((before.Height() + 40 + 15) / 16));
    Drag(grip, grip + step);
    QCoreApplication::processEvents();

    // The part went with the pointer, as from any other point of its body:
    // it is drawn where it was dropped and nothing is left where it stood.
    CRect after = before;
    after.OffsetRect(step.x, step.y);
    EXPECT_EQ(part->GetRect(), after) << c.name;
    const QImage shot = Port()->grab().toImage();
    EXPECT_GT(Ink(shot, after), 50) << c.name;
    EXPECT_EQ(Ink(shot, before), 0) << c.name;
    ScreenShot(("hidden_handle_" + std::to_string(c.command) + "_" + std::to_string(c.viewToggle) + ".png").c_str());
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, HiddenHandle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HiddenHandleCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

} // namespace
