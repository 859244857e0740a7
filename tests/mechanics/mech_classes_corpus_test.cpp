// One small design per mechanism class, as fuzz seeds of the design target
// (which links the mechanism library), so the fuzzer starts inside every
// mechanism record: run
//   scripts/write_seeds.sh
// and commit tests/fuzz/corpus/design/class_*.  The test here reads the
// committed seeds back: each must load with the class it was written with.
#include "mech_classes_seed.h"

#include <gtest/gtest.h>

using namespace mech_classes_seed;


TEST(MechClassesCorpus, SeedsLoadWithTheirClasses)
{
    int seeds = 0;
    for (const std::string& cls : MechanismClasses()) {
        // The part as built today (a variant class builds its base class).
        CCircuit fresh;
        const CComponent* built = AddPartByName(fresh, cls.c_str(), 80, 80);
        if (!built) continue;
        const char* builtClass = built->GetRuntimeClass()->m_lpszClassName;
        const std::vector<uint8_t> bytes = ReadCorpusFile(CorpusDir("design") + "/class_" + cls);
        if (bytes.empty()) continue;  // a class built since the seeds were written
        ++seeds;
        CArchive ar(bytes);
        ar.SetVersion(kCurrentVersion);
        std::unique_ptr<CObject> o(ar.ReadNewObject(RUNTIME_CLASS(CCircuit)));
        auto* design = dynamic_cast<CCircuit*>(o.get());
        ASSERT_NE(design, nullptr) << cls;
        design->AfterLoad(design, 0, ar.GetVersion());
        bool found = false;
        CPartIterator it(design, 0);
        for (CPart* p = it.GetCurrent(); p; it.Next(), p = it.GetCurrent())
            if (p->GetRuntimeClass()->IsNamed(builtClass)) found = true;
        EXPECT_TRUE(found) << cls;
    }
    // The gear pair, the motor, the mass and the trolleys at least.
    EXPECT_GE(seeds, 4) << "write the seeds (see the top of this file)";
}

TEST(MechClasses, ATurnCodeOnAnUprightMechanismIsDamage)
{
    // A record naming a turn for a part that only stands upright: the part
    // loads upright where it stood, and saves to bytes that load and save
    // again to themselves.  Turned back on loading, its width and height
    // swapped under the lengths its record measured on them (a rack read
    // that way was refused by the next reader).
    int upright = 0;
    for (const std::string& cls : MechanismClasses()) {
        CCircuit d;
        CComponent* part = AddPartByName(d, cls.c_str(), 80, 80);
        if (!part || part->GetAllowedOrientations() != 1) continue;
        ++upright;
        const CRect rect = part->m_rect;
        part->m_nOrientation = 1;
        std::unique_ptr<CCircuit> back = LoadDesign(SaveDesign(d));
        ASSERT_NE(back, nullptr) << cls;
        CPart* found = nullptr;
        for (CPartIterator it(back.get(), 0); it.GetCurrent(); it.Next())
            if (it.GetCurrent()->GetRuntimeClass() == part->GetRuntimeClass()) found = it.GetCurrent();
        ASSERT_NE(found, nullptr) << cls;
        EXPECT_EQ(found->GetOrientation(), 0) << cls;
        EXPECT_EQ(found->m_rect, rect) << cls;
        const std::vector<uint8_t> saved = SaveDesign(*back);
        std::unique_ptr<CCircuit> again = LoadDesign(saved);
        ASSERT_NE(again, nullptr) << cls;
        EXPECT_EQ(SaveDesign(*again), saved) << cls;
    }
    EXPECT_GE(upright, 10);
}
