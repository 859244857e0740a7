// The display checker over the whole catalogue: every part class a part
// toolbar offers, placed as a pupil places it, its screen compared with its
// model.  One line a class (PASS, KNOWN, FAIL or LEFT OUT with the reason).
#include "display_checker_bubble.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace displaycheck;

namespace {

// Classes the checker does not drive, and why.
const char* LeftOutReason(const std::string& cls)
{
    static const std::map<std::string, const char*> out = {
        {"CProbe", "the probe is what measures the others; it is dropped on every class"},
    };
    const auto it = out.find(cls);
    return it == out.end() ? nullptr : it->second;
}

class DisplayChecker : public CBubbleChecks {
protected:
    // WB_DISPLAY_CLASS: only the classes whose names contain it.
    // analog: only the classes of the Analog category (1), only the
    // others (0), or all (-1); the electric classes are checked in two
    // halves, each well inside the suite's time limit for one test.
    void CheckSubsystem(Subsystem s, int analog = -1)
    {
        const char* only = std::getenv("WB_DISPLAY_CLASS");
        int walked = 0, failed = 0;
        for (const CatalogueClass& c : WalkCatalogue()) {
            if (c.subsystem != s) continue;
            if (analog >= 0 && (c.category == "Analog") != (analog == 1)) continue;
            ++walked;
            if (only && c.name.find(only) == std::string::npos) continue;
            ClassResult r;
            r.name = c.name;
            if (const char* why = LeftOutReason(c.name)) {
                r.leftOut = why;
            } else {
                CheckPlacedAndShown(c, r);
                CheckPropertyToolBar(c, r);
                CheckUndo(c, r);
            }
            std::printf("%s\n", r.Line().c_str());
            std::fflush(stdout);
            failed += !r.failed.empty();
        }
        EXPECT_GE(walked, 5) << "the catalogue walk found the subsystem's classes";
        // Electric and mechanical bodies show their quantities in their
        // bubbles: a reader that found none would pass them unread.
        if (!only && s != Subsystem::kFlowchart) {
            EXPECT_GE(m_numbersCompared, walked) << "numbers of bubbles held to the model";
        }
        EXPECT_EQ(failed, 0) << "classes that failed (see the lines above)";
    }
};

} // namespace

TEST_F(DisplayChecker, ElectricAnalog) { CheckSubsystem(Subsystem::kElectric, 1); }
TEST_F(DisplayChecker, ElectricDigital) { CheckSubsystem(Subsystem::kElectric, 0); }
TEST_F(DisplayChecker, Mechanical) { CheckSubsystem(Subsystem::kMechanical); }
TEST_F(DisplayChecker, Flowchart) { CheckSubsystem(Subsystem::kFlowchart); }
TEST_F(DisplayChecker, Systems) { CheckSubsystem(Subsystem::kSystems); }

// A value typed into the property toolbar's box is one Undo step: Undo
// gives back the design saved before it, Redo the design after it.  (The
// loudspeaker marked the design changed a second time as it started its
// recording again, and Undo gave back only that mark.)
TEST_F(DisplayChecker, ATypedValueIsOneUndoStep)
{
    int checked = 0;
    for (const CatalogueClass& c : WalkCatalogue()) {
        if (c.name != "CLoudSpeaker" && c.name != "CResistor") continue;
        ClassResult r;
        r.name = c.name;
        CheckUndo(c, r);
        for (const auto& [check, why] : r.failed) EXPECT_NE(check, "undo value on property toolbar") << c.name << ": " << why;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}
