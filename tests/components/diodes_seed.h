// The part trees of diodes, LEDs and meters, shared by the corpus test and
// the seed writer.
#pragma once

#include "components/ammeter.h"
#include "components/diode.h"
#include "components/led.h"
#include "components/voltmeter.h"
#include "model/parts/part_records.h"
#include "model/parts/parttree.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace diodes_seed {

class CSeedDesign : public CPartTree {};

// Places a part of type T as a zero-size rectangle at (x, y). The state word is written after
// Initialise, so the given value replaces whatever Initialise left there and is the one the record
// carries.
template <class T>
inline void Add(CSeedDesign& d, int x, int y, int orientation, WORD state)
{
    auto* p = new T;
    p->m_rect.SetRect(x, y, x, y);
    p->InitVariant(p->GetRuntimeClass());
    p->m_nOrientation = orientation;
    p->Initialise();
    p->m_wStateWord = state;
    d.AddChild(p);
}

// Returns the serialized tree behind a two-byte version prefix. The corpus test compares each
// corpus file byte for byte with this output.
inline std::vector<uint8_t> Seed(WORD version, void (*fill)(CSeedDesign&))
{
    CSeedDesign d;
    d.CreateMissingGroups();
    fill(d);
    CArchive ar;
    ar.SetVersion(version);
    d.SerializeTree(ar);
    const auto& b = ar.GetBuffer();
    std::vector<uint8_t> out;
    out.reserve(2 + b.size());
    // Low byte first: version 0x1234 is written as 34 12.
    out.push_back(static_cast<uint8_t>(version & 0xFF));
    out.push_back(static_cast<uint8_t>(version >> 8));
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

struct SeedCase {
    const char* name;
    void (*fill)(CSeedDesign&);
};

// Each name becomes the file suffix diodes_seed_<name>. The lambdas capture nothing, so each
// converts to the plain fill pointer.
const SeedCase kSeeds[] = {
    {"diodes", [](CSeedDesign& d) {
         Add<CDiode>(d, 10, 10, 1, 0);
         Add<CDiode>(d, 60, 10, 2, 0);
     }},
    {"leds", [](CSeedDesign& d) {
         Add<CLED>(d, 10, 10, 7, 3);
         Add<CLED_G>(d, 60, 10, 0, 10);
         Add<CLED_Y>(d, 110, 10, 1, 0);
     }},
    {"meters", [](CSeedDesign& d) {
         Add<CAmmeter>(d, 10, 10, 3, 1);
         Add<CVoltmeter>(d, 60, 10, 6, 2);
     }},
};

inline std::string CorpusDir() { return std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/parttree"; }

} // namespace diodes_seed
