// A seed of the flowchart part-tree fuzz target with the variable and
// output elements: a counting loop that sets the outputs and turns a motor,
// run on a chip and saved mid-run.  Write it with
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/flowtree/flowchart_variables.  The corpus test
// test reads the committed seed back with its elements.
#include "tests/flowchart/flow_vars_seed.h"

#include <gtest/gtest.h>

using namespace flow_vars_seed;

TEST(FlowVarsCorpus, WriteFuzzSeed)
{
    ChipFlowBench b;
    b.AddChip(700, 40, 4, 0, 0, 4);
    auto* start = b.AddFlow<CFlowStart>(100, 40);
    auto* assign = b.AddFlow<CFlowVariable>(100, 120);
    auto* add = b.AddFlow<CFlowIncrement>(100, 200);
    auto* out = b.AddFlow<CFlowOutput>(100, 280);
    auto* motor = b.AddFlow<CFlowMotor>(100, 360);
    auto* test = b.AddFlow<CFlowCheckVar>(80, 440);
    auto* stop = b.AddFlow<CFlowStop>(100, 560);
    b.Chain({start, assign, add, out, motor, test});
    b.Join(test->GetTerminal(1), stop->GetTerminal(0));
    b.Join(test->GetTerminal(2), add->GetTerminal(0));
    assign->OnPropertyCommand(36059, "1");
    assign->OnPropertyCommand(36065, " * ");
    assign->OnPropertyCommand(36081, "3");
    out->OnPropertyCommand(36053, "Outputs = ");
    out->OnPropertyCommand(36065, "x");
    motor->OnPropertyCommand(36065, "Backwards");
    test->OnPropertyCommand(36059, " >= ");
    test->OnPropertyCommand(36065, "9");
    b.RunToStop(start, stop, 30);
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    b.d.SerializeTree(ar);
    std::vector<uint8_t> bytes{static_cast<uint8_t>(kCurrentVersion & 0xFF), static_cast<uint8_t>(kCurrentVersion >> 8)};
    bytes.insert(bytes.end(), ar.GetBuffer().begin(), ar.GetBuffer().end());
    std::filesystem::create_directories(std::filesystem::path(SeedPath()).parent_path());
    std::ofstream f(SeedPath(), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
