// Part trees of diodes, LEDs and meters as fuzz seeds: run
//   scripts/write_seeds.sh
// and commit the part-tree fuzz corpus.  The corpus test reads the seeds
// back, so a change of the records shows here first.
#include "tests/components/diodes_seed.h"

#include <gtest/gtest.h>

using namespace diodes_seed;

TEST(DiodesCorpus, WriteFuzzSeeds)
{
    std::filesystem::create_directories(CorpusDir());
    for (const SeedCase& s : kSeeds) {
        const std::vector<uint8_t> b = Seed(kCurrentVersion, s.fill);
        std::ofstream out(CorpusDir() + "/diodes_seed_" + s.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
}
