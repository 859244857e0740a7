// The records of components, terminals, wires, crossovers and burn-out
// markers inside a part tree: a tree that reads writes back to the same
// bytes.  The same tree is a seed of the part-tree fuzz target
// (scripts/write_seeds.sh writes it).
#include "model/circuit/circuit.h"
#include "model/components/component.h"
#include "model/components/explode.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/parts/part_records.h"
#include "circuit_records_seed.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace circuit_records_seed;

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
