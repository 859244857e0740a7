// The two-exit elements turned by quarter turns: the connectors stand on
// the turned picture's pins and point the way a clockwise turn carries
// them, the input stays the input wherever it points, a true result leaves
// by exit 2 in orientations 1 and 2, the export writes the turned Yes exit
// after " then ", a file keeps the turn, and an exit wired back to the
// element's own input exports and runs.
#include "flow_start_support.h"
#include "flowchart/flow_checkvar.h"
#include "flowchart/flow_decision.h"
#include "flowchart/flow_stop.h"
#include "flowchart/flow_testbit.h"
#include "flowchart/flow_visuals.h"
#include "flowchart/flow_wait.h"
#include "flowchart/meter_message.h"
#include "model/circuit/circuit_render.h"
#include "model/display/visual.h"
#include "tests/model/design_roundtrip.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

namespace {

CString Orient(int code) { return "Orient:" + std::to_string(code); }

// The connectors' pins relative to the element's corner, in terminal order.
std::vector<CPoint> Pins(const CFlowObject* e)
{
    std::vector<CPoint> out;
    for (int i = 0; i < e->GetTerminalCount(); ++i)
        out.push_back(e->GetTerminal(i)->GetPinPoint() - e->m_rect.TopLeft());
    return out;
}

template <class T>
void CheckTurns()
{
    // Upright: the input on top, exit 1 below, exit 2 to the right.  A
    // quarter turn clockwise carries top to right, right to bottom, bottom
    // to left: side s goes to (s + code) mod 4.
    const int upright[3] = {0, 2, 1};
    for (int code = 0; code < 4; ++code) {
        GuiBench b;
        T* e = b.Add<T>(300, 300);
        // The element turns about the pixel of the flow lines' 8 px pitch
        // nearest its middle, (72, 24) of the upright 152 by 48 picture:
        // it stays where it is, so the pins stay on the pitch.
        const CPoint pivot = e->m_rect.TopLeft() + CPoint(72, 24);
        e->ApplySettingsText(Orient(code), 1);
        ASSERT_EQ(e->GetOrientation(), code);
        CVisual* picture = e->m_pVisual;
        const CSize size = picture->GetSize(code);
        EXPECT_EQ(e->m_rect.Width(), code % 2 ? 48 : 152);
        EXPECT_EQ(e->m_rect.Width(), size.cx);
        EXPECT_EQ(e->m_rect.Height(), size.cy);
        // A quarter turn clockwise carries the upright pixel (x, y) to
        // (47 - y, x) of the turned picture.
        const CPoint pivotIn[4] = {{72, 24}, {23, 72}, {79, 23}, {24, 79}};
        EXPECT_EQ(e->m_rect.TopLeft() + pivotIn[code], pivot) << code;
        ASSERT_EQ(e->GetTerminalCount(), 3);
        EXPECT_EQ(picture->LayoutPins(code).size(), 3u);
        const std::vector<CPoint> pins = Pins(e);
        for (int i = 0; i < 3; ++i) {
            const CTerminal* t = e->GetTerminal(i);
            const int side = (upright[i] + code) % 4;
            EXPECT_EQ(t->GetOrientation(), side) << code << " terminal " << i;
            const CPoint p = pins[i];
            EXPECT_TRUE(picture->IsPinCell(p.x, p.y, code, code)) << code << " terminal " << i;
            // On the edge the stub leaves from.
            const bool onEdge = side == 0 ? p.y == 0 : side == 1 ? p.x == size.cx - 1 : side == 2 ? p.y == size.cy - 1 : p.x == 0;
            EXPECT_TRUE(onEdge) << code << " terminal " << i << " at " << p.x << "," << p.y;
            EXPECT_EQ(e->IsInputTerminal(t), i == 0) << code << " terminal " << i;
        }
        EXPECT_TRUE(e->HasInputConnector());
        // The caption stays level and clear of every connector's stub.
        const CFlowMeterMessage* caption = e->GetMessageLabel();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetOrientation(), 0);
        for (int i = 0; i < 3; ++i) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(caption->GetRect(), e->GetTerminal(i)->GetRect()))
                << code << " terminal " << i;
        }
    }
}

TEST(FlowTurn, ConnectorsStandOnTheTurnedPicturesPins)
{
    CheckTurns<CFlowDecision>();
    CheckTurns<CFlowCheckVar>();
    CheckTurns<CFlowTestBit>();
}

TEST(FlowTurn, TurnsCompose)
{
    // Four quarter turns give the element back; 0 -> 2 at once equals two
    // quarter turns.
    GuiBench b;
    auto* once = b.Add<CFlowDecision>(300, 300);
    auto* steps = b.Add<CFlowDecision>(600, 300);
    const CRect start = steps->m_rect;
    const std::vector<CPoint> startPins = Pins(steps);
    once->ApplySettingsText(Orient(2), 1);
    steps->ApplySettingsText(Orient(1), 1);
    steps->ApplySettingsText(Orient(2), 1);
    EXPECT_EQ(Pins(once), Pins(steps));
    steps->ApplySettingsText(Orient(3), 1);
    steps->ApplySettingsText(Orient(0), 1);
    EXPECT_EQ(steps->m_rect, start);
    EXPECT_EQ(Pins(steps), startPins);
}

TEST(FlowTurn, OnlyTheQuarterTurnsAreOffered)
{
    GuiBench b;
    auto* e = b.Add<CFlowDecision>(300, 300);
    std::vector<int> ids;
    EXPECT_EQ(e->GetPropertyBitmap(ids, nullptr), 4);
    EXPECT_EQ(ids, (std::vector<int>{36043, 36044, 36045, 36046}));
    // A mirrored code is refused and leaves the element as it is.
    EXPECT_EQ(e->OnPropertyCommand(36047, CString()), 8);
    EXPECT_EQ(e->ApplySettingsText(), 6);
    EXPECT_EQ(e->GetOrientation(), 0);
    // The toolbar's command turns it.
    EXPECT_EQ(e->OnPropertyCommand(36045, CString()), 8);
    e->ApplySettingsText();
    EXPECT_EQ(e->GetOrientation(), 2);
    int enabled = 0;
    EXPECT_EQ(e->IsPropertyChecked(36045, enabled), 1);
    EXPECT_EQ(e->IsPropertyChecked(36043, enabled), 0);
    // The one-exit elements stay upright.
    auto* wait = b.Add<CFlowWait>(300, 500);
    EXPECT_EQ(wait->ApplySettingsText(Orient(1), 1), 6);
    EXPECT_EQ(wait->GetOrientation(), 0);
}

// A start, a decision turned by `code` and a stop on each exit, far apart.
struct TurnedBranch {
    GuiBench b;
    CChipStart* start;
    CFlowDecision* decision;
    CFlowStop* stops[2];
    explicit TurnedBranch(int code)
    {
        start = b.Add<CChipStart>(100, 40);
        decision = b.Add<CFlowDecision>(300, 240);
        decision->ApplySettingsText(Orient(code), 1);
        stops[0] = b.Add<CFlowStop>(700, 80);
        stops[1] = b.Add<CFlowStop>(700, 560);
        b.Join(start->GetOutputTerminal(), decision->GetTerminal(0));
        b.Join(decision->GetTerminal(1), stops[0]->GetTerminal(0));
        b.Join(decision->GetTerminal(2), stops[1]->GetTerminal(0));
        b.Reset();
    }
    // The exit whose stop the run reaches, 0 for neither.
    int Run()
    {
        b.d.SetUpdateRate(20.0);
        Press(start, b.d);
        for (int i = 0; i < 60 && !stops[0]->m_bStopped && !stops[1]->m_bStopped; ++i) b.Run();
        return stops[0]->m_bStopped ? 1 : stops[1]->m_bStopped ? 2 : 0;
    }
};

TEST(FlowTurn, ATrueResultLeavesByExit2InOrientations1And2)
{
    struct Case {
        int code;
        const char* test; // without a microcontroller the input reads 0: "Off" holds
        int exit;
    };
    const Case cases[] = {{0, "Off", 1}, {0, "On", 2}, {1, "Off", 2}, {1, "On", 1},
                          {2, "Off", 2}, {2, "On", 1}, {3, "Off", 1}, {3, "On", 2}};
    for (const Case& c : cases) {
        TurnedBranch br(c.code);
        ASSERT_EQ(br.start->m_nCheckResult, 0) << c.code;
        br.decision->OnPropertyCommand(36059, c.test);
        br.b.Reset();
        EXPECT_EQ(br.Run(), c.exit) << c.code << " " << c.test;
    }
}

struct ExportCase {
    int code;
    const char* text;
};

TEST(FlowTurn, TheExportWritesTheTurnedYesExitAfterThen)
{
    // Exit 1 leads to a 1 s wait, exit 2 to a 2 s wait.  The Yes exit is
    // exit 1 for codes 0 and 3 and exit 2 for codes 1 and 2: its branch is
    // the labelled one, the other follows inline.
    const char* yesFirst = "symbol Input0 = pin0\n"
                           "\n"
                           "main:    if Input0 = 1 then label1\n"
                           "            pause 2000\n"
                           "            end\n"
                           "label1:  pause 1000\n"
                           "            end\n";
    const char* yesSecond = "symbol Input0 = pin0\n"
                            "\n"
                            "main:    if Input0 = 1 then label1\n"
                            "            pause 1000\n"
                            "            end\n"
                            "label1:  pause 2000\n"
                            "            end\n";
    const ExportCase cases[] = {{0, yesFirst}, {1, yesSecond}, {2, yesSecond}, {3, yesFirst}};
    for (const ExportCase& c : cases) {
        GuiBench b;
        b.d.m_strMicroClass = "18 pin PIC";
        b.d.SetProgramLanguage("BASIC C1");
        auto* start = b.Add<CFlowStart>(100, 40);
        auto* dec = b.Add<CFlowDecision>(300, 240);
        dec->ApplySettingsText(Orient(c.code), 1);
        CFlowWait* waits[2] = {b.Add<CFlowWait>(700, 80), b.Add<CFlowWait>(700, 400)};
        waits[0]->m_parameter.SetValue(1.0, kPrefixNone);
        waits[1]->m_parameter.SetValue(2.0, kPrefixNone);
        CFlowStop* stops[2] = {b.Add<CFlowStop>(1000, 200), b.Add<CFlowStop>(1000, 600)};
        b.Join(start->GetOutputTerminal(), dec->GetTerminal(0));
        for (int k = 0; k < 2; ++k) {
            b.Join(dec->GetTerminal(k + 1), waits[k]->GetTerminal(0));
            b.Join(waits[k]->GetOutputTerminal(), stops[k]->GetTerminal(0));
        }
        b.Reset();
        CString text;
        int code = -1;
        start->ExportBasic(text, &code);
        EXPECT_EQ(code, 0) << c.code;
        EXPECT_EQ(text, c.text) << c.code;
    }
}

TEST(FlowTurn, AFileKeepsTheTurn)
{
    for (int code = 0; code < 4; ++code) {
        GuiBench b;
        auto* dec = b.Add<CFlowDecision>(300, 240);
        dec->ApplySettingsText(Orient(code), 1);
        const CRect rect = dec->m_rect;
        const std::vector<CPoint> pins = Pins(dec);
        auto loaded = LoadDesign(SaveDesign(b.d));
        ASSERT_TRUE(loaded);
        CFlowDecision* back = nullptr;
        for (CPart* p : loaded->CollectFlowObjects())
            if (auto* d = dynamic_cast<CFlowDecision*>(p)) back = d;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetOrientation(), code);
        EXPECT_EQ(back->m_rect, rect);
        EXPECT_EQ(Pins(back), pins);
        EXPECT_TRUE(back->HasInputConnector()) << code;
    }
}

// A decision whose exit 1 is wired back to its own input and whose exit 2
// leads to a stop.  The export writes the loop the way the run takes it:
// when the Yes exit is the loop the test jumps back to itself, otherwise
// it jumps to the stop's label and "goto main" is the loop.  The run waits
// at the decision while the exit taken is the loop.
TEST(FlowTurn, AnExitWiredBackToItsOwnInputExportsAndRuns)
{
    struct Case {
        int code;
        const char* test; // without a microcontroller the input reads 0: "Off" holds
        bool yesLoops;    // exit 1 is the Yes exit for codes 0 and 3
        bool runLoops;
    };
    const Case cases[] = {{0, "On", true, false}, {0, "Off", true, true},  {1, "On", false, true},
                          {1, "Off", false, false}, {2, "On", false, true}, {2, "Off", false, false},
                          {3, "On", true, false}, {3, "Off", true, true}};
    for (const Case& c : cases) {
        GuiBench b;
        b.d.m_strMicroClass = "18 pin PIC";
        b.d.SetProgramLanguage("BASIC C1");
        auto* start = b.Add<CChipStart>(100, 40);
        auto* dec = b.Add<CFlowDecision>(300, 240);
        dec->ApplySettingsText(Orient(c.code), 1);
        auto* stop = b.Add<CFlowStop>(700, 560);
        b.Join(start->GetOutputTerminal(), dec->GetTerminal(0));
        b.Join(dec->GetTerminal(1), dec->GetTerminal(0));
        b.Join(dec->GetTerminal(2), stop->GetTerminal(0));
        dec->OnPropertyCommand(36059, c.test);
        b.Reset();
        ASSERT_EQ(start->m_nCheckResult, 0) << c.code << c.test;
        CString text;
        int result = -1;
        start->ExportBasic(text, &result);
        EXPECT_EQ(result, 0) << c.code << c.test;
        const CString test = std::string(c.test) == "On" ? "if Input0 = 1 then " : "if Input0 = 0 then ";
        const CString expected = c.yesLoops ? "symbol Input0 = pin0\n\nmain:    " + test + "main\n            end\n"
                                            : "symbol Input0 = pin0\n\nmain:    " + test +
                                                  "label1\n            goto main\nlabel1:  end\n";
        EXPECT_EQ(text, expected) << c.code << c.test;
        b.d.SetUpdateRate(20.0);
        Press(start, b.d);
        for (int i = 0; i < 80 && !stop->m_bStopped; ++i) b.Run();
        EXPECT_EQ(stop->m_bStopped != 0, !c.runLoops) << c.code << c.test;
        if (c.runLoops) {
            EXPECT_TRUE(dec->m_bActive) << c.code << c.test;
        }
    }
}

TEST(FlowTurn, YesAndNoStandBesideTheirExits)
{
    // Each label is found a place in every orientation, on the plain
    // background and nearer its own exit's pin than any other pin; the
    // four turns are drawn side by side into the build folder for a look.
    GuiBench b;
    std::vector<CFlowDecision*> turned;
    for (int code = 0; code < 4; ++code) {
        auto* e = b.Add<CFlowDecision>(20 + 200 * code, 80);
        e->ApplySettingsText(Orient(code), 1);
        turned.push_back(e);
    }
    CDesignRenderOptions options;
    options.area = CRect(0, 0, 820, 320);
    const QImage image = RenderDesign(b.d, options);
    for (CFlowDecision* e : turned) {
        const int code = e->GetOrientation();
        for (bool yes : {true, false}) {
            const int exit = CFlowObject::ExitForResult(yes, code);
            const CPoint at = e->GetExitLabelPlace(exit, yes);
            ASSERT_GE(at.x, 0) << code << " " << yes;
            // The label's first stroke (the Y's or N's top-left) is drawn.
            const CPoint ink = e->m_rect.TopLeft() + at + CPoint(1, 1);
            EXPECT_NE(image.pixel(ink.x, ink.y), qRgb(255, 255, 255)) << code << " " << yes;
            const CPoint middle = at + CPoint(FlowExitLabel(yes)->GetSize().cx / 2, FlowExitLabel(yes)->GetSize().cy / 2);
            const CPoint own = e->GetTerminal(exit)->GetPinPoint() - e->m_rect.TopLeft();
            const CPoint other = e->GetTerminal(3 - exit)->GetPinPoint() - e->m_rect.TopLeft();
            const auto d2 = [](CPoint a, CPoint c) { return (a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y); };
            EXPECT_LT(d2(middle, own), d2(middle, other)) << code << " " << yes;
        }
    }
    image.scaled(image.width() * 2, image.height() * 2).save(QString(WB_BUILD_DIR) + "/flow_decision_turns.png");
}

} // namespace
