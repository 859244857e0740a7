// What the catalogue pass tests compare between a fast pass and the plain
// one, and how they find the boards' parts.
#pragma once

#include "bench/catalogue_boards.h"

#include <cstring>
#include <vector>

namespace catalogue_pass {

// What a pass leaves in the parts besides the node values: every
// component's state word, power, power alarm and broken mark, and every
// terminal's read-back (voltage, currents, arrow, level display).  Parts
// that sit out a settled pass must leave all of it as the full read-back
// and after-step would.
inline void AppendPartState(CCircuit& d, std::vector<double>& out)
{
    for (CPart* p = d.m_pComponents->GetFirstChild(); p; p = p->GetNextSibling()) {
        auto* c = dynamic_cast<CComponent*>(p);
        if (!c) continue;
        out.insert(out.end(), {double(c->m_wStateWord), c->GetPower(), double(c->m_bPowerAlarm),
                               double(c->IsBroken())});
        for (int i = 0; i < c->GetTerminalCount(); ++i) {
            const CTerminal* t = c->GetTerminal(i);
            if (!t) continue;
            out.insert(out.end(), {t->m_dVoltage, t->m_dCurrent, t->m_dPendingCurrent, double(t->m_nDirection),
                                   double(t->m_nLevelCode), double(t->m_wLevelStyle), double(t->m_wLevelNumber),
                                   double(t->m_wPrevLevelNumber), double(t->m_wPrevLevelStyle),
                                   double(t->m_bBroken)});
        }
    }
}

inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The next part of a class after `from` in filing order (from = nullptr:
// the first of all).
inline CComponent* NextOfClass(CCircuit& d, const char* name, CComponent* from)
{
    CPart* p = from ? from->GetNextSibling() : d.m_pComponents->GetFirstChild();
    for (; p; p = p->GetNextSibling())
        if (p->GetRuntimeClass()->IsNamed(name)) return static_cast<CComponent*>(p);
    return nullptr;
}

inline std::vector<CComponent*> AllOfClass(CCircuit& d, const char* name)
{
    std::vector<CComponent*> out;
    for (CComponent* c = NextOfClass(d, name, nullptr); c; c = NextOfClass(d, name, c)) out.push_back(c);
    return out;
}

} // namespace catalogue_pass
