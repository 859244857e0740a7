// Readings of a bubble's text: the numbers it shows with their SI prefix
// and unit, for tests that hold a bubble to the model.
#pragma once

#include "platform/cstring.h"

#include <cctype>
#include <cstdlib>
#include <string>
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

// One number of a bubble with its whole unit: "60.0rpm" is 60 and "rpm",
// "-1.50mm/s" is -1.5e-3 and "m/s", "90.0\xB0" is 90 and "\xB0".
struct Quantity {
    double value;
    std::string unit;
};

// Every number of a bubble text that carries a unit, in order.  A letter
// of an SI prefix is a prefix only when a unit follows it ("1.00m" is a
// metre, "1.00mA" a milliampere, "2.00m/s" metres a second).
inline std::vector<Quantity> Quantities(const CString& text)
{
    static const char* const units[] = {"m/s\xB2", "rad/s\xB2", "rad/s", "m/s", "rpm", "rad", "deg", "\xB0",
                                        "kg",      "V",         "A",     "W",   "J",   "C",   "N",   "m"};
    auto unitAt = [](const char* s) -> std::string {
        for (const char* u : units)
            if (std::string(s).compare(0, std::string(u).size(), u) == 0) return u;
        return "";
    };
    std::vector<Quantity> out;
    const char* s = text.c_str();
    while (*s) {
        const bool number = std::isdigit(static_cast<unsigned char>(*s)) ||
                            (*s == '-' && std::isdigit(static_cast<unsigned char>(s[1])));
        if (!number || (s != text.c_str() && std::isalpha(static_cast<unsigned char>(s[-1])))) {
            ++s;
            continue;
        }
        char* rest = nullptr;
        double v = std::strtod(s, &rest);
        s = rest;
        while (*s == ' ') ++s;
        static const std::string prefixes = "pn\xB5mkMG";
        static const double factors[] = {1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9};
        const size_t prefix = *s ? prefixes.find(*s) : std::string::npos;
        if (prefix != std::string::npos && !unitAt(s + 1).empty() && unitAt(s) != "m/s" && unitAt(s) != "m/s\xB2") {
            v *= factors[prefix];
            ++s;
        }
        const std::string unit = unitAt(s);
        if (unit.empty()) continue;
        s += unit.size();
        out.push_back({v, unit});
    }
    return out;
}

} // namespace bubbletext
