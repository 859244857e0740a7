// The mechanism classes seeded into the design corpus, shared by the corpus
// test and the seed writer.
#pragma once

#include "model/circuit/circuit.h"
#include "model/parts/part_records.h"
#include "tests/components/corpus_files.h"
#include "tests/components/part_by_name.h"
#include "tests/model/design_roundtrip.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace mech_classes_seed {

inline std::set<std::string> MechanismClasses()
{
    std::set<std::string> names;
    for (const CRuntimeClass* rc : CRuntimeClass::AllClasses())
        // The stand-in parts of these tests are not the program's.
        if (rc->IsDerivedFrom("CMechComp") && !rc->IsNamed("CMechComp") &&
            std::string(rc->m_lpszClassName).rfind("CTest", 0) != 0)
            names.insert(rc->m_lpszClassName);
    return names;
}

} // namespace mech_classes_seed
