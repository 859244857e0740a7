// A seed of the flowchart part-tree fuzz target with the variable and
// output elements: a counting loop that sets the outputs and turns a motor,
// run on a chip and saved mid-run.  Write it with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/flowchart_variables.  The test here
// test reads the committed seed back with its elements.
#include "flow_vars_seed.h"

#include <gtest/gtest.h>

using namespace flow_vars_seed;


TEST(FlowVarsCorpus, SeedLoadsWithItsElements)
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
    EXPECT_EQ(d.CollectChips().size(), 1u);
    EXPECT_EQ(d.CollectFlowObjects().size(), 7u);
    int outputs = 0, motors = 0;
    for (CPart* p : d.CollectFlowObjects()) {
        if (auto* o = dynamic_cast<CFlowOutput*>(p)) {
            ++outputs;
            EXPECT_EQ(o->m_nMode, 2);
        }
        if (auto* m = dynamic_cast<CFlowMotor*>(p)) {
            ++motors;
            EXPECT_EQ(m->m_nDirection, 2);
        }
    }
    EXPECT_EQ(outputs, 1);
    EXPECT_EQ(motors, 1);
}
