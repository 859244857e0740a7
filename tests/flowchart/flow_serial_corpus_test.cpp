// A seed of the flowchart part-tree fuzz target with the serial elements:
// two chips joined by their serial line, saved ten passes into a transfer.
// Write it with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/flowchart_serial.  The test here
// reads the committed seed back and finishes the transfer.
#include "flow_serial_seed.h"

#include <gtest/gtest.h>

using namespace flow_serial_seed;


TEST(FlowSerialCorpus, SeedLoadsMidTransfer)
{
    EnsureGuiApp();
    std::ifstream f(SeedPath(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 2u) << "write the seed (see the top of this file)";
    CCircuit d;
    CArchive ar(bytes.data() + 2, bytes.size() - 2);
    ar.SetVersion(static_cast<WORD>(bytes[0] | (bytes[1] << 8)));
    d.SerializeTree(ar);
    d.AfterLoad(&d, 0, ar.GetVersion());
    EXPECT_EQ(d.CollectChips().size(), 2u);
    EXPECT_EQ(d.CollectFlowObjects().size(), 7u);
    CFlowSend* send = nullptr;
    CFlowReceive* receive = nullptr;
    for (CPart* p : d.CollectFlowObjects()) {
        if (auto* s = dynamic_cast<CFlowSend*>(p)) send = s;
        if (auto* rc = dynamic_cast<CFlowReceive*>(p)) receive = rc;
    }
    ASSERT_NE(send, nullptr);
    ASSERT_NE(receive, nullptr);
    // Saved in pass T + 10: 11 of the 60 steps (x, the port, the end).
    EXPECT_EQ(send->m_bSending, 1);
    EXPECT_EQ(send->m_nStepCount, 11);
    EXPECT_EQ(send->m_values[0], 42);
    EXPECT_EQ(send->m_bWhole, 1);
    EXPECT_EQ(receive->m_bWaiting, 1);
    EXPECT_EQ(receive->m_nLineSamples, 1);
}
