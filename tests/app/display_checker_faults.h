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
// Empty: every class passes.  A row goes here only while its mend is on the
// way, with what the check saw.
inline const std::vector<KnownFault>& KnownFaults()
{
    static const std::vector<KnownFault> table = {};
    return table;
}

inline const KnownFault* FindKnown(const std::string& cls, const std::string& check)
{
    for (const KnownFault& k : KnownFaults())
        if ((std::string(k.className) == "*" || cls == k.className) && check == k.check) return &k;
    return nullptr;
}

// What the checks of one class found.
struct ClassResult {
    std::string name;
    std::vector<std::pair<std::string, std::string>> failed; // check, what it saw
    std::vector<std::string> known;                           // checks failing by a fault being mended
    std::vector<std::string> notes;                           // checks skipped, with the reason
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
    // A check that does not apply to the class, named with its reason in
    // the class's line.
    void Note(const std::string& what)
    {
        if (std::find(notes.begin(), notes.end(), what) == notes.end()) notes.push_back(what);
    }
    std::string Line() const
    {
        if (!leftOut.empty()) return "LEFT OUT " + name + ": " + leftOut;
        if (!failed.empty()) {
            std::string s = "FAIL  " + name + ":";
            for (const auto& [check, why] : failed) s += "\n      " + check + ": " + why;
            return s;
        }
        std::string skipped;
        for (const std::string& n : notes) skipped += " {" + n + "}";
        if (!known.empty()) {
            std::string s = "KNOWN " + name + " (" + std::to_string(checks) + " checks):";
            for (const std::string& k : known) s += " [" + k + "]";
            return s + skipped;
        }
        return "PASS  " + name + " (" + std::to_string(checks) + " checks)" + skipped;
    }
};

} // namespace displaycheck
