// Part trees of diodes, LEDs and meters as fuzz seeds: run
//   scripts/write_seeds.sh
// and commit the part-tree fuzz corpus.  The test here reads the seeds
// back, so a change of the records shows here first.
#include "diodes_seed.h"

#include <gtest/gtest.h>

using namespace diodes_seed;


TEST(DiodesCorpus, SeedsAreTheRecordsOfToday)
{
    for (const SeedCase& s : kSeeds) {
        std::ifstream in(CorpusDir() + "/diodes_seed_" + s.name, std::ios::binary);
        ASSERT_TRUE(in) << s.name;
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(file, Seed(kCurrentVersion, s.fill)) << s.name;
    }
}
