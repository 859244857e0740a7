// The four elements that join a flowchart's variables with the world
// around it, in one design: x = a_Input0 (a divider's 3 V reads 153),
// bit 0 of x on? -> display x -> read y -> stop, with a display box and
// an input box.  The design is saved, loaded and run; a number typed into
// the loaded input box reaches y.  The same design saved mid-read is a
// seed of the flowchart part-tree fuzz target: write it with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/flowchart_read.
#include "tests/flowchart/flow_read_seed.h"

#include <gtest/gtest.h>

using namespace flow_read_seed;

TEST(FlowReadCorpus, WriteFuzzSeed)
{
    Design g;
    g.b.RunToStop(g.start, g.stop, 40);
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    g.b.d.SerializeTree(ar);
    std::vector<uint8_t> bytes{static_cast<uint8_t>(kCurrentVersion & 0xFF), static_cast<uint8_t>(kCurrentVersion >> 8)};
    bytes.insert(bytes.end(), ar.GetBuffer().begin(), ar.GetBuffer().end());
    std::filesystem::create_directories(std::filesystem::path(SeedPath()).parent_path());
    std::ofstream f(SeedPath(), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
