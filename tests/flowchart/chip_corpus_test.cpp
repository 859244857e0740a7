// A seed of the flowchart part-tree fuzz target with the microcontroller:
// a chip of every pin kind (reset and serial pins included, a transmission
// under way) driving a resistor to earth.  Write it with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/chip_wired.  The test here reads
// the committed seed back.
#include "chip_seed.h"

#include <gtest/gtest.h>

using namespace chip_seed;


TEST(ChipCorpus, SeedLoadsWithItsChip)
{
    EnsureTextGuiApp();
    std::ifstream f(SeedPath(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 2u) << "write the seed (see the top of this file)";
    CCircuit d;
    CArchive ar(bytes.data() + 2, bytes.size() - 2);
    ar.SetVersion(static_cast<WORD>(bytes[0] | (bytes[1] << 8)));
    d.SerializeTree(ar);
    d.AfterLoad(&d, 0, ar.GetVersion());
    ASSERT_EQ(d.CollectChips().size(), 1u);
    auto* chip = static_cast<CChip*>(d.CollectChips()[0]);
    EXPECT_EQ(chip->m_bSerial, 1);
    EXPECT_EQ(chip->m_bTransmitting, 1);
    // The STAMP's four inputs, the reset pin and four outputs.
    EXPECT_EQ(chip->GetPortCount(), 9);
    EXPECT_EQ(chip->GetSendPinIndex(), 8);
}
