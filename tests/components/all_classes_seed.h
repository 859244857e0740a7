// The designs of one component class each, shared by the corpus test and
// the seed writer.
#pragma once

#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/parts/part_records.h"
#include "tests/model/design_roundtrip.h"
#include "corpus_files.h"
#include "part_by_name.h"
#include <gtest/gtest.h>
#include <QFile>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace all_classes_seed {

// The classes with a second picture set, which are also seeded in that look
// (its records carry the look flags of the part and of its control).
const char* const kAlternateLooks[] = {"CSPST",  "CSPDT", "CPushMake", "CBuzzer", "CResistor",
                                       "CVResistor", "CFuse", "CLED",      "CFilament"};

// Every creatable component class, by name.
inline std::set<std::string> ComponentClasses()
{
    std::set<std::string> names;
    for (const CRuntimeClass* rc : CRuntimeClass::AllClasses())
        if (rc->IsDerivedFrom("CComponent") && !rc->IsNamed("CComponent") && !rc->IsNamed("CMechComp"))
            names.insert(rc->m_lpszClassName);
    return names;
}

// The seeds: file name, class and look.
struct Seed {
    std::string file, cls;
    bool alternate;
};

inline std::vector<Seed> Seeds()
{
    std::vector<Seed> out;
    const std::set<std::string> names = ComponentClasses();
    for (const std::string& name : names) out.push_back({"class_" + name, name, false});
    for (const char* name : kAlternateLooks)
        if (names.count(name)) out.push_back({std::string("class_") + name + "_alternate", name, true});
    return out;
}

inline std::set<std::string> ClassesIn(CPartTree* root)
{
    std::set<std::string> out;
    CPartIterator it(root, 0);
    for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent())
        if (dynamic_cast<CComponent*>(p)) out.insert(p->GetRuntimeClass()->m_lpszClassName);
    return out;
}

// The part-tree target's input: the version word, then the tree.
inline std::vector<uint8_t> TreeSeed(CCircuit& d)
{
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    d.SerializeTree(ar);
    std::vector<uint8_t> out{static_cast<uint8_t>(kCurrentVersion & 0xFF), static_cast<uint8_t>(kCurrentVersion >> 8)};
    out.insert(out.end(), ar.GetBuffer().begin(), ar.GetBuffer().end());
    return out;
}

} // namespace all_classes_seed
