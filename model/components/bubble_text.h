// The bubble line of a two-terminal part: the voltage across it, the
// current through it and the power, "6.00V, 18.5mA, 111mW".
#pragma once

#include "platform/cstring.h"
#include "platform/shared_functions.h"

#include <string>

// Each number is a magnitude written by the application's formatter
// without its padding (five places: a sign place and, below 100, the
// decimals), so the three stand one space after each comma however many
// digits each has.
inline CString AcrossCurrentPowerText(double across, double current)
{
    auto number = [](double value, const char* unit) -> std::string {
        const CString text = FormatValueWithPrefix(value, true, true, true, false, false);
        const size_t first = text.find_first_not_of(' ');
        return (first == CString::npos ? std::string() : text.substr(first)) + unit;
    };
    return number(across, "V") + ", " + number(current, "A") + ", " + number(across * current, "W");
}
