// The display checker's tables of faults it reports KNOWN instead of
// failing, and what the checks of one class found.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace displaycheck {

// A fault being mended elsewhere: the check of a class (or of every class,
// "*") that fails only because of it is reported KNOWN, not FAIL.  Emptied
// as the mends land.
struct KnownFault {
    const char* className;
    const char* check;
    const char* reason;
};
// Seen once a turn took one undo step, not two: for these classes one Undo
// and one Redo after an orientation button do not give the bytes before and
// after the turn (the turned part may ride with the pointer where it no
// longer fits).
inline constexpr const char* kTurnNotOneStep =
    "one Undo and one Redo after an orientation button do not give the design before and after the turn";
inline const std::vector<KnownFault>& FaultsBeingMended()
{
    static const std::vector<KnownFault> table = {
        {"C4511", "undo turn", kTurnNotOneStep},
        {"C741", "undo turn", kTurnNotOneStep},
        {"CAND", "undo turn", kTurnNotOneStep},
        {"CAmmeter", "undo turn", kTurnNotOneStep},
        {"CBulb", "undo turn", kTurnNotOneStep},
        {"CBuzzer", "undo turn", kTurnNotOneStep},
        {"CClock", "undo turn", kTurnNotOneStep},
        {"CCounter10", "undo turn", kTurnNotOneStep},
        {"CCounter10B", "undo turn", kTurnNotOneStep},
        {"CCounter16", "undo turn", kTurnNotOneStep},
        {"CDPDT", "undo turn", kTurnNotOneStep},
        {"CDPST", "undo turn", kTurnNotOneStep},
        {"CDecoder", "undo turn", kTurnNotOneStep},
        {"CDiode", "undo turn", kTurnNotOneStep},
        {"CDtype", "undo turn", kTurnNotOneStep},
        {"CEarth", "undo turn", kTurnNotOneStep},
        {"CFlowCheckVar", "undo turn", kTurnNotOneStep},
        {"CFlowDecision", "undo turn", kTurnNotOneStep},
        {"CFlowTestBit", "undo turn", kTurnNotOneStep},
        {"CFuse", "undo turn", kTurnNotOneStep},
        {"CGenerator", "undo turn", kTurnNotOneStep},
        {"CInverter", "undo turn", kTurnNotOneStep},
        {"CLED", "undo turn", kTurnNotOneStep},
        {"CLED_G", "undo turn", kTurnNotOneStep},
        {"CLED_Y", "undo turn", kTurnNotOneStep},
        {"CLogicIn", "undo turn", kTurnNotOneStep},
        {"CLogicOut", "undo turn", kTurnNotOneStep},
        {"CMotorEM", "undo turn", kTurnNotOneStep},
        {"CNAND", "undo turn", kTurnNotOneStep},
        {"CNAND3", "undo turn", kTurnNotOneStep},
        {"CNAND4", "undo turn", kTurnNotOneStep},
        {"CNOR", "undo turn", kTurnNotOneStep},
        {"COR", "undo turn", kTurnNotOneStep},
        {"CPushBreak", "undo turn", kTurnNotOneStep},
        {"CPushMake", "undo turn", kTurnNotOneStep},
        {"CRS", "undo turn", kTurnNotOneStep},
        {"CRelayDPDT", "undo turn", kTurnNotOneStep},
        {"CRelaySPDT", "undo turn", kTurnNotOneStep},
        {"CResistors", "undo turn", kTurnNotOneStep},
        {"CSPDT", "undo turn", kTurnNotOneStep},
        {"CSPST", "undo turn", kTurnNotOneStep},
        {"CSchmitt", "undo turn", kTurnNotOneStep},
        {"CTransformer", "undo turn", kTurnNotOneStep},
        {"CVoltRail", "undo turn", kTurnNotOneStep},
        {"CVoltmeter", "undo turn", kTurnNotOneStep},
        {"CXOR", "undo turn", kTurnNotOneStep},
        {"CTwoCogs", "probe records on a wheel",
         "the probe reads at its picture's top-left corner: dropped with its tip on the right wheel's near "
         "half, that corner lies over the left wheel"},
        {"CTwoCogs", "probe records on a wheel after a new run", "as above"},
    };
    return table;
}
// Faults the checker found in code others are changing now; reported
// KNOWN too, and listed to be mended after theirs.
inline const std::vector<KnownFault>& FaultsFoundNotYetMended()
{
    static const std::vector<KnownFault> table = {
        {"*", "probe records on a body",
         "the probe reads at its picture's top-left corner, 3 to 9 pixels up and left of the point where the "
         "pointer dropped it, where a body can hold another quantity (a switch's other contact, a flowchart "
         "element's other pin)"},
        {"*", "probe records on a body after a new run", "as above"},
    };
    return table;
}

inline const KnownFault* FindKnown(const std::string& cls, const std::string& check)
{
    for (const auto* t : {&FaultsBeingMended(), &FaultsFoundNotYetMended()})
        for (const KnownFault& k : *t)
            if ((std::string(k.className) == "*" || cls == k.className) && check == k.check) return &k;
    return nullptr;
}

// What the checks of one class found.
struct ClassResult {
    std::string name;
    std::vector<std::pair<std::string, std::string>> failed; // check, what it saw
    std::vector<std::string> known;                           // checks failing by a fault being mended
    std::string leftOut;
    int checks = 0;

    void Check(const std::string& check, const std::string& why)
    {
        ++checks;
        if (std::getenv("WB_DISPLAY_TRACE")) std::fprintf(stderr, "check %s: %s\n", check.c_str(), why.c_str());
        if (why.empty()) return;
        if (FindKnown(name, check)) {
            if (std::find(known.begin(), known.end(), check) == known.end()) known.push_back(check);
            return;
        }
        failed.emplace_back(check, why);
    }
    std::string Line() const
    {
        if (!leftOut.empty()) return "LEFT OUT " + name + ": " + leftOut;
        if (!failed.empty()) {
            std::string s = "FAIL  " + name + ":";
            for (const auto& [check, why] : failed) s += "\n      " + check + ": " + why;
            return s;
        }
        if (!known.empty()) {
            std::string s = "KNOWN " + name + " (" + std::to_string(checks) + " checks):";
            for (const std::string& k : known) s += " [" + k + "]";
            return s;
        }
        return "PASS  " + name + " (" + std::to_string(checks) + " checks)";
    }
};

} // namespace displaycheck
