// A seed of the flowchart part-tree fuzz target with the serial elements:
// two chips joined by their serial line, saved ten passes into a transfer.
// Write it with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/flowchart_serial.  The corpus test
// reads the committed seed back and finishes the transfer.
#include "tests/flowchart/flow_serial_seed.h"

#include <gtest/gtest.h>

using namespace flow_serial_seed;

TEST(FlowSerialCorpus, WriteFuzzSeed)
{
    SerialRig r;
    r.AddChips();
    r.WireLine();
    r.Sends(true, true, false, 4, true);
    ASSERT_TRUE(r.RunToTransfer(42));
    r.b.Run(10);
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    r.b.d.SerializeTree(ar);
    std::vector<uint8_t> bytes{static_cast<uint8_t>(kCurrentVersion & 0xFF), static_cast<uint8_t>(kCurrentVersion >> 8)};
    bytes.insert(bytes.end(), ar.GetBuffer().begin(), ar.GetBuffer().end());
    std::filesystem::create_directories(std::filesystem::path(SeedPath()).parent_path());
    std::ofstream f(SeedPath(), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
