// Seeds of the flowchart part-tree fuzz target (tests/fuzz/fuzz_flowtree.cpp):
// a small flowchart saved idle and mid-run, and the panel controls.  Write
// them with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/.  The test here reads the
// committed seeds back with their elements.
#include "flow_seed.h"

#include <gtest/gtest.h>

using namespace flow_seed;


TEST(FlowCorpus, SeedsLoadWithTheirElements)
{
    for (const char* name : kSeeds) {
        std::ifstream f(CorpusDir() + "/" + name, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        ASSERT_GT(bytes.size(), 2u) << name << ": write the seeds (see the top of this file)";
        CCircuit d;
        CArchive ar(bytes.data() + 2, bytes.size() - 2);
        ar.SetVersion(static_cast<WORD>(bytes[0] | (bytes[1] << 8)));
        d.SerializeTree(ar);
        d.AfterLoad(&d, 0, ar.GetVersion());
        EXPECT_EQ(d.CollectFlowObjects().size(), 4u) << name;
    }
}
