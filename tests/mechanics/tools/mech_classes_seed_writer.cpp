// One small design per mechanism class, as fuzz seeds of the design target
// (which links the mechanism library), so the fuzzer starts inside every
// mechanism record: run
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/design/class_*.  The corpus test reads the
// committed seeds back: each must load with the class it was written with.
#include "tests/mechanics/mech_classes_seed.h"

#include <gtest/gtest.h>

using namespace mech_classes_seed;

TEST(MechClassesCorpus, WriteFuzzSeeds)
{
    for (const std::string& cls : MechanismClasses()) {
        CCircuit d;
        if (!AddPartByName(d, cls.c_str(), 80, 80)) continue;
        d.ResetRun(0);
        CArchive ar;
        ar.SetVersion(kCurrentVersion);
        ar.WriteObject(&d);
        WriteCorpusFile(CorpusDir("design") + "/class_" + cls, ar.GetBuffer());
    }
}
