// One small design per component class of the program (and one per class
// with a second look, in that look), as fuzz seeds of the design and
// part-tree targets, so the fuzzers start inside every record: run
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/{design,parttree}/class_*.  A seed per class
// rather than one design holding them all: the fuzzers mutate inputs of the
// seeds' sizes, and a run of the 44 KB design of every class took 70 ms
// where a design of one part takes under 1 ms.  The test here reads the
// committed seeds back: each must load with the class it was written with
// (a class built since is missing until the seeds are written again).  The
// sign's message box is this test's stand-in class, unknown to the fuzz
// targets: there it loads as a placeholder inside the sign, so the seeds also
// start in that path.
#include "all_classes_seed.h"

#include <gtest/gtest.h>

using namespace all_classes_seed;


TEST(AllClassesCorpus, SeedsLoadWithTheirClasses)
{
    std::set<std::string> classes, alternate;
    int seeds = 0;
    for (const Seed& seed : Seeds()) {
        const std::vector<uint8_t> bytes = ReadCorpusFile(CorpusDir("design") + "/" + seed.file);
        if (bytes.empty()) continue;  // a class built since the seeds were written
        ++seeds;
        CArchive ar(bytes);
        ar.SetVersion(kCurrentVersion);
        std::unique_ptr<CObject> o(ar.ReadNewObject(RUNTIME_CLASS(CCircuit)));
        auto* design = dynamic_cast<CCircuit*>(o.get());
        ASSERT_NE(design, nullptr) << seed.file;
        design->AfterLoad(design, 0, ar.GetVersion());
        // The part as built today (a variant class builds its base class).
        CCircuit fresh;
        const CComponent* built = AddPartByName(fresh, seed.cls.c_str(), 80, 80, seed.alternate);
        ASSERT_TRUE(built) << seed.file;
        const std::set<std::string> in = ClassesIn(design);
        EXPECT_TRUE(in.count(built->GetRuntimeClass()->m_lpszClassName)) << seed.file;
        classes.insert(in.begin(), in.end());
        // A part seeded in its other look reads back in it, with pins.
        if (seed.alternate) {
            CPartIterator it(design, 0);
            for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent())
                if (auto* c = dynamic_cast<CComponent*>(p); c && c->HasAlternateLook() && c->GetTerminalCount() > 0)
                    alternate.insert(c->GetRuntimeClass()->m_lpszClassName);
        }
    }
    ASSERT_GT(seeds, 0) << "write the seeds (see the top of this file)";
    // At least the passives, supplies, semiconductors and chips are seeded.
    for (const char* name : {"CResistor", "CBattery", "CDiode", "CNPN", "C741", "C555", "CNAND"})
        EXPECT_TRUE(classes.count(name)) << name;
    for (const char* name : kAlternateLooks) EXPECT_TRUE(alternate.count(name)) << name << " in its other look";
    // No seed holds a class that is no longer built.
    const std::set<std::string> now = ComponentClasses();
    for (const std::string& c : classes) EXPECT_TRUE(now.count(c)) << c << " is in a seed but no longer built";
}

TEST(AllClassesCorpus, EveryClassSavesTheSameBytesAfterALoad)
{
    // Open and save, twice: the second save writes what the first wrote.
    int built = 0;
    for (const CRuntimeClass* rc : CRuntimeClass::AllClasses()) {
        if (!rc->IsDerivedFrom("CComponent") || rc->IsNamed("CComponent") || rc->IsNamed("CMechComp")) continue;
        CCircuit d;
        if (!AddPartByName(d, rc->m_lpszClassName, 100, 100)) continue;
        ++built;
        auto once = LoadDesign(SaveDesign(d));
        ASSERT_TRUE(once) << rc->m_lpszClassName;
        const std::vector<uint8_t> first = SaveDesign(*once);
        auto twice = LoadDesign(first);
        ASSERT_TRUE(twice) << rc->m_lpszClassName;
        EXPECT_EQ(SaveDesign(*twice), first) << rc->m_lpszClassName;
    }
    // 126 classes today; a registry or catalogue fault that builds none
    // (or few) must not pass unnoticed.
    EXPECT_GE(built, 120) << "component classes built and saved";
}

namespace {
// A component of no class but the base's: its AfterStep is CComponent's.
class CBaseStepProbe final : public CComponent {};

// The function a virtual call of AfterStep reaches on this part (GCC's bound
// member function extension; clang has none, and skips the test below).
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
const void* AfterStepOf(CComponent* c) { return reinterpret_cast<const void*>(c->*(&CComponent::AfterStep)); }
#pragma GCC diagnostic pop
#endif
} // namespace

// A class that declares it keeps the base's after-step is stepped by its
// design without the virtual call (CComponent::PlainAfterStep): were its
// AfterStep its own, that would be left out.  Every class that declares it
// must reach the base's.
TEST(AllClassesCorpus, ClassesSteppedPlainKeepTheBaseAfterStep)
{
#if defined(__clang__)
    GTEST_SKIP() << "needs GCC's bound member function extension";
#else
    CBaseStepProbe probe;
    const void* base = AfterStepOf(&probe);
    int declared = 0;
    for (const std::string& name : ComponentClasses()) {
        CCircuit design;
        CComponent* c = AddPartByName(design, name.c_str(), 80, 80, false);
        if (!c || !c->DeclaresPlainAfterStep()) continue;
        ++declared;
        EXPECT_EQ(AfterStepOf(c), base) << name << " declares the base's after-step and has its own";
    }
    // The cell, the earth and the resistor at least.
    EXPECT_GE(declared, 3);
#endif
}
