// A seed of the flowchart part-tree fuzz target with the microcontroller:
// a chip of every pin kind (reset and serial pins included, a transmission
// under way) driving a resistor to earth.  Write it with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/chip_wired.  The corpus test reads
// the committed seed back.
#include "tests/flowchart/chip_seed.h"

#include <gtest/gtest.h>

using namespace chip_seed;

TEST(ChipCorpus, WriteFuzzSeed)
{
    ChipBench b;
    CChip* chip = b.AddChip(100, 40, 4, 2, 1, 4);
    chip->m_strClassName = "STAMP";
    chip->OnPropertyCommand(36114, "");
    chip->ApplySettingsText();
    auto* load = b.Add<CResistor>(400, 100);
    auto* earth = b.Add<CEarth>(400, 300);
    b.Wire(chip->GetPortTerminal(chip->GetInputCount()), load->GetTerminal(0));
    b.Wire(load->GetTerminal(1), earth->GetTerminal(0));
    b.Start();
    const int values[6] = {7, -1, 200, -1, -1, 1};
    chip->StartTransmission(values, true);
    chip->SetOutputByName("Output0", 1);
    b.Run(5);
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    b.d.SerializeTree(ar);
    std::vector<uint8_t> bytes{static_cast<uint8_t>(kCurrentVersion & 0xFF), static_cast<uint8_t>(kCurrentVersion >> 8)};
    bytes.insert(bytes.end(), ar.GetBuffer().begin(), ar.GetBuffer().end());
    std::filesystem::create_directories(std::filesystem::path(SeedPath()).parent_path());
    std::ofstream f(SeedPath(), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
