// Seeds of the flowchart part-tree fuzz target (tests/fuzz/fuzz_flowtree.cpp):
// a small flowchart saved idle and mid-run, and the panel controls.  Write
// them with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/.  The corpus test reads the
// committed seeds back with their elements.
#include "tests/flowchart/flow_seed.h"

#include <gtest/gtest.h>

using namespace flow_seed;

TEST(FlowCorpus, WriteFuzzSeeds)
{
    std::filesystem::create_directories(CorpusDir());
    for (int running = 0; running < 2; ++running) {
        FlowBench b;
        BuildFlowchart(b);
        b.Reset();
        if (running) {
            for (CPart* p : b.d.CollectFlowObjects())
                if (auto* h = dynamic_cast<CTestFlowHead*>(p)) h->Fire();
            b.Run(3);
        }
        const std::vector<uint8_t> bytes = TreeSeed(b.d);
        std::ofstream f(CorpusDir() + "/" + kSeeds[running], std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}
