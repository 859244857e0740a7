// The records of components, terminals, wires, crossovers and burn-out
// markers inside a part tree: a tree that reads writes back to the same
// bytes.  The disabled test writes the tree as a seed of the part-tree fuzz
// target:
//   test_model --gtest_also_run_disabled_tests --gtest_filter='*WriteCircuitSeed'
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/explode.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/parts/part_records.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class CSeedDesign : public CPartTree {};

std::vector<uint8_t> BuildTree()
{
    CCircuit d;
    auto* c = new CComponent;
    c->m_rect.SetRect(100, 95, 141, 106);
    c->m_pCircuit = &d;
    c->AddTerminal(3, CPoint(100, 100));
    c->AddTerminal(1, CPoint(140, 100));
    d.AddChild(c);
    c->Explode(6.006, 6.0, 10, 'V');
    auto* w1 = new CWire(CPoint(160, 100), CPoint(240, 100));
    d.AddChild(w1);
    w1->Drop(&d);
    auto* w2 = new CWire(CPoint(200, 60), CPoint(200, 140));
    d.AddChild(w2);
    CCrossOver::MakePair(w1, w2, CPoint(200, 100));
    d.RenumberNodes();
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    d.SerializeTree(ar);
    return ar.GetBuffer();
}

bool ReadTree(const std::vector<uint8_t>& b, CSeedDesign& d)
{
    CArchive in(b);
    in.SetVersion(kCurrentVersion);
    d.SerializeTree(in);
    return in.BytesLeft() == 0;
}

std::vector<uint8_t> WriteTree(CSeedDesign& d)
{
    CArchive ar;
    ar.SetVersion(kCurrentVersion);
    d.SerializeTree(ar);
    return ar.GetBuffer();
}

TEST(CircuitRecords, TreeReadsAndWritesTheSameBytes)
{
    std::vector<uint8_t> first = BuildTree();
    CSeedDesign a;
    ASSERT_TRUE(ReadTree(first, a));
    auto* c = dynamic_cast<CComponent*>(a.m_pComponents->GetFirstChild());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsBroken());
    EXPECT_EQ(c->GetExplosion()->m_wFrameCounter, 0);
    ASSERT_EQ(c->GetTerminalCount(), 2);
    EXPECT_EQ(c->GetTerminal(1)->GetPinPoint(), CPoint(140, 100));
    auto* w = dynamic_cast<CWire*>(a.m_pWires->GetFirstChild());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsLinkedTo(c->GetTerminal(1)));
    EXPECT_EQ(w->ChildCount(), 1);
    std::vector<uint8_t> second = WriteTree(a);
    EXPECT_EQ(second, first);
}

TEST(CircuitRecords, DISABLED_WriteCircuitSeed)
{
    std::vector<uint8_t> tree = BuildTree();
    std::ofstream out(std::string(WB_SOURCE_DIR) + "/tests/fuzz/corpus/parttree/circuit_parts", std::ios::binary);
    const uint8_t version[2] = {uint8_t(kCurrentVersion & 0xFF), uint8_t(kCurrentVersion >> 8)};
    out.write(reinterpret_cast<const char*>(version), 2);
    out.write(reinterpret_cast<const char*>(tree.data()), std::streamsize(tree.size()));
}

} // namespace

namespace {

// Three crossing wires in one group whose halves name their partners
// crosswise, as a damaged file may: a to b, b to c, c to a.
std::vector<uint8_t> CrosswiseTree(const char* groupName)
{
    CSeedDesign d;
    auto* group = new CPart;
    d.AppendChild(group);
    d.m_mapGroups[groupName] = group;
    CCrossOver* halves[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* w = new CWire(CPoint(100, 100 + 10 * i), CPoint(200, 100 + 10 * i));
        group->AppendChild(w);
        halves[i] = new CCrossOver(w, CPoint(150, 100 + 10 * i));
        w->AppendChild(halves[i]);
    }
    for (int i = 0; i < 3; ++i) halves[i]->m_pPartner = halves[(i + 1) % 3];
    std::vector<uint8_t> bytes = WriteTree(d);
    // Written, the halves let go of each other before the design is freed.
    for (CCrossOver* h : halves) h->m_pPartner = nullptr;
    return bytes;
}

} // namespace

TEST(CircuitRecords, CrossoverPartnersFromAFileNameEachOther)
{
    // Partners read from a file name each other or nothing: a half named by
    // one it did not name was left named after its wire deleted it, and used
    // once freed (a group of an unknown name deletes its wires while the
    // tree is read).
    for (const char* group : {"WIRES", "GADGETS"}) {
        CSeedDesign d;
        ReadTree(CrosswiseTree(group), d);
        int halves = 0;
        for (CPartIterator it(&d, 0); it.GetCurrent(); it.Next())
            for (CPart* c = it.GetCurrent()->GetFirstChild(); c; c = c->GetNextSibling())
                if (auto* h = dynamic_cast<CCrossOver*>(c)) {
                    ++halves;
                    if (h->m_pPartner) {
                        EXPECT_EQ(h->m_pPartner->m_pPartner, h) << group;
                    }
                }
        EXPECT_EQ(halves, std::string(group) == "GADGETS" ? 0 : 3) << group;
    }
}
