#include "flowchart/flow_visuals.h"

#include "model/display/visual.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {
// Our pictures carry their pin marks on the frame's own edge ring, so the
// frames start at the bitmap's origin and the icon codes are positive.
struct FlowPictureRow {
    const char* className;
    int iconCode, iconCell, bitmapId, width, height;
    int orientations; // bit n allows orientation code n
};

// Terminators (491 start, 497 stop), process boxes (492), subroutine calls
// (550), input/output parallelograms (551), decisions (494) and the
// serial send box (596).  A decision turns by quarter turns: its pins
// move with the picture, so the exits can leave on any side.
constexpr FlowPictureRow kRows[] = {
    {"CFlowStart", 18, 1, 491, 112, 24, 1},     {"CFlowSubStart", 18, 9, 491, 112, 24, 1},
    {"CFlowStop", 18, 4, 497, 112, 24, 1},      {"CFlowReturn", 18, 10, 497, 112, 24, 1},
    {"CFlowBeep", 18, 2, 492, 112, 32, 1},      {"CFlowWait", 18, 3, 492, 112, 32, 1},
    {"CFlowVariable", 38, 1, 492, 112, 32, 1},  {"CFlowIncrement", 38, 2, 492, 112, 32, 1},
    {"CFlowGoSub", 18, 8, 550, 112, 32, 1},     {"CFlowOutput", 27, 4, 551, 120, 32, 1},
    {"CFlowMotor", 27, 5, 551, 120, 32, 1},     {"CFlowXanal", 27, 3, 551, 120, 32, 1},
    {"CFlowWrite", 35, 1, 551, 120, 32, 1},     {"CFlowRead", 35, 3, 551, 120, 32, 1},
    {"CFlowDecision", 27, 2, 494, 152, 48, 15},  {"CFlowCheckVar", 37, 1, 494, 152, 48, 15},
    {"CFlowTestBit", 37, 2, 494, 152, 48, 15},
    {"CFlowSend", 35, 5, 596, 112, 64, 1},      {"CFlowReceive", 35, 6, 492, 112, 32, 1},
};
constexpr int kFrames = 3;
} // namespace

CVisual* FlowVisual(const char* className)
{
    // Built together on first use and kept for the program's life.  The
    // sets are made while this table is initialised, so the drawing layer's
    // list of every picture set outlives them at exit.
    static const std::vector<std::unique_ptr<CVisual>> built = [] {
        std::vector<std::unique_ptr<CVisual>> out;
        for (const FlowPictureRow& r : kRows) {
            out.push_back(
                std::make_unique<CVisual>(r.iconCode, r.iconCell, r.bitmapId, kFrames, 0, 0, r.width, r.height));
            out.back()->SetOrientationMask(r.orientations);
        }
        return out;
    }();
    if (!className) return nullptr;
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (std::strcmp(kRows[i].className, className) == 0) return built[i].get();
    return nullptr;
}

CVisual* FlowExitLabel(bool yes)
{
    // One frame each, drawn upright on the plain background beside the
    // element's exits; kept for the program's life like the element sets.
    static CVisual yesLabel(0, 0, 493, 1, 0, 0, 17, 9);
    static CVisual noLabel(0, 0, 498, 1, 0, 0, 12, 9);
    return yes ? &yesLabel : &noLabel;
}
