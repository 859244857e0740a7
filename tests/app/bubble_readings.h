// Readings of a bubble's text: the numbers it shows with their SI prefix
// and unit, for tests that hold a bubble to the model.
#pragma once

#include "platform/cstring.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace bubbletext {

// One reading of a bubble: "113.1µA" is 113.1e-6 and 'A'.
struct Reading {
    double value;
    char unit;
};

// Every reading of a bubble text in order: a number, an SI prefix letter
// (µ is byte 0xB5 of the code page) and a unit letter V, A or W, whatever
// stands between them ("  226µA  3.74V,   113µA" is three).
inline std::vector<Reading> Readings(const CString& text)
{
    std::vector<Reading> out;
    const char* s = text.c_str();
    while (*s) {
        const bool number = std::isdigit(static_cast<unsigned char>(*s)) ||
                            (*s == '-' && std::isdigit(static_cast<unsigned char>(s[1])));
        if (!number) {
            ++s;
            continue;
        }
        char* rest = nullptr;
        double v = std::strtod(s, &rest);
        s = rest;
        switch (static_cast<unsigned char>(*s)) {
        case 'p': v *= 1e-12; ++s; break;
        case 'n': v *= 1e-9; ++s; break;
        case 0xB5: v *= 1e-6; ++s; break;
        case 'm': v *= 1e-3; ++s; break;
        case 'k': v *= 1e3; ++s; break;
        default: break;
        }
        if (*s == 'V' || *s == 'A' || *s == 'W') out.push_back({v, *s++});
    }
    return out;
}

// The readings of one unit, in order.
inline std::vector<double> Of(const std::vector<Reading>& readings, char unit)
{
    std::vector<double> out;
    for (const Reading& r : readings)
        if (r.unit == unit) out.push_back(r.value);
    return out;
}

} // namespace bubbletext
