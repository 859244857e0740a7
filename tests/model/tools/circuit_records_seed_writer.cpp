// Writes the part tree of circuit_records_seed.h as a seed of the
// part-tree fuzz target (scripts/write_seeds.sh).
#include "tests/model/circuit_records_seed.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace circuit_records_seed;

TEST(CircuitRecords, WriteCircuitSeed)
{
    std::vector<uint8_t> tree = BuildTree();
    std::ofstream out(std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/parttree/circuit_parts", std::ios::binary);
    const uint8_t version[2] = {uint8_t(kCurrentVersion & 0xFF), uint8_t(kCurrentVersion >> 8)};
    out.write(reinterpret_cast<const char*>(version), 2);
    out.write(reinterpret_cast<const char*>(tree.data()), std::streamsize(tree.size()));
}
