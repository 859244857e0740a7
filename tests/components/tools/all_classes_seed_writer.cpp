// One small design per component class of the program (and one per class
// with a second look, in that look), as fuzz seeds of the design and
// part-tree targets, so the fuzzers start inside every record: run
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/{design,parttree}/class_*.  A seed per class
// rather than one design holding them all: the fuzzers mutate inputs of the
// seeds' sizes, and a run of the 44 KB design of every class took 70 ms
// where a design of one part takes under 1 ms.  The corpus test reads the
// committed seeds back: each must load with the class it was written with
// (a class built since is missing until the seeds are written again).  The
// sign's message box is this test's stand-in class, unknown to the fuzz
// targets: there it loads as a placeholder inside the sign, so the seeds also
// start in that path.
#include "tests/components/all_classes_seed.h"

#include <gtest/gtest.h>

using namespace all_classes_seed;

TEST(AllClassesCorpus, WriteFuzzSeeds)
{
    for (const Seed& seed : Seeds()) {
        CCircuit d;
        if (!AddPartByName(d, seed.cls.c_str(), 80, 80, seed.alternate)) continue;
        d.ResetRun(0);
        CArchive ar;
        ar.SetVersion(kCurrentVersion);
        ar.WriteObject(&d);
        WriteCorpusFile(CorpusDir("design") + "/" + seed.file, ar.GetBuffer());
        WriteCorpusFile(CorpusDir("parttree") + "/" + seed.file, TreeSeed(d));
    }
}
