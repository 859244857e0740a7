// Every mechanism class, built as the Add menu builds it and run a few
// steps, then its record cut short at every length: each cut is refused
// with the archive's error and leaves nothing behind (the sanitizers
// watch for leaks and reads past the end).
#include "model/circuit/circuit.h"
#include "model/parts/part_records.h"
#include "tests/components/part_by_name.h"
#include "tests/platform/archive_cuts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> WritePart(CObject* part)
{
    CArchive out;
    out.SetVersion(kCurrentVersion);
    out.WriteObject(part);
    return out.GetBuffer();
}

void ReadPart(const std::vector<uint8_t>& bytes)
{
    CArchive in(bytes);
    in.SetVersion(kCurrentVersion);
    std::unique_ptr<CObject> p(in.ReadNewObject(RUNTIME_CLASS(CPart)));
}

TEST(MechCutShort, EveryMechanismRecordCutShortIsRefused)
{
    std::set<std::string> tried;
    size_t cuts = 0;
    for (const CRuntimeClass* rc : CRuntimeClass::AllClasses()) {
        const std::string name = rc->m_lpszClassName;
        // The stand-in parts of these tests are not the program's.
        if (!rc->IsDerivedFrom("CMechComp") || rc->IsNamed("CMechComp") || name.rfind("CTest", 0) == 0) continue;
        CCircuit d;
        CComponent* part = AddPartByName(d, name.c_str(), 120, 120);
        if (!part) continue;
        d.ResetRun(0);
        d.SetUpdateRate(20.0);
        d.RenumberNodes();
        for (int i = 0; i < 5; ++i) d.RunSolverPass();
        const std::vector<uint8_t> bytes = WritePart(part);
        ASSERT_GT(bytes.size(), 0u) << name;
        // The whole record reads back.
        EXPECT_NO_THROW(ReadPart(bytes)) << name;
        EXPECT_EQ(ExpectEveryCutRefused(bytes, ReadPart, name), bytes.size()) << name;
        cuts += bytes.size();
        tried.insert(name);
    }
    for (const char* name : {"CSolenoid", "CRackPin", "CMotorEM", "CGenerator", "CFlywheel", "CVelSource", "CTorque",
                             "CPulley", "CSpring", "CSpringFixed", "CTrolleys", "CChain", "CTwoCogs", "CMassComp",
                             "CForce"})
        EXPECT_TRUE(tried.count(name)) << name << " was not built";
    std::printf("%zu mechanism classes, %zu cuts tried\n", tried.size(), cuts);
}

} // namespace
