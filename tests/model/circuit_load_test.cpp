// The design root after loading (the part counts made again, the file-open
// warnings shown once) and probes lent to another design.
#include "circuit_testparts.h"

#include "model/circuit/design_document.h"
#include "model/parts/part_records.h"
#include "model/circuit/file_open_warnings.h"
#include "model/components/junctions.h"
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class CLoadedCircuit : public CCircuit {
    WB_DECLARE_SERIAL(CLoadedCircuit)
public:
    void Serialize(CArchive& ar) override { SerializeTree(ar); }
};
WB_IMPLEMENT_SERIAL(CLoadedCircuit, "CCircuit", 2)

class CPathDocument : public CDesignDocument {
public:
    int SaveUndoSnapshot() override { return 0; }
    void SetModifiedFlag(bool) override {}
    CString GetDesignPath() const override { return "C:\\lessons\\lamp.zrn"; }
};

// Where the design's wires draw their junction dots, in wire order.
std::vector<CPoint> JunctionDotPoints(CCircuit& c)
{
    std::vector<CPoint> at;
    for (CPart* p = c.m_pWires->GetFirstChild(); p; p = p->GetNextSibling())
        if (auto* w = static_cast<CWire*>(p); w->m_bJoin) at.push_back(w->m_ptJoin + CPoint(3, 3));
    return at;
}

std::unique_ptr<CLoadedCircuit> RoundTrip(CLoadedCircuit& d)
{
    CArchive out;
    out.SetVersion(kCurrentVersion);
    out.WriteObject(&d);
    CArchive in(out.GetBuffer());
    in.SetVersion(kCurrentVersion);
    return std::unique_ptr<CLoadedCircuit>(static_cast<CLoadedCircuit*>(in.ReadNewObject(nullptr)));
}

TEST(CircuitLoad, PartCountsAreMadeAgainFromTheComponents)
{
    CLoadedCircuit d;
    AddPart<CTestCell>(d, 100, 100);
    AddPart<CTestResistor>(d, 300, 100);
    AddPart<CTestResistor>(d, 300, 300);
    AddWire(d, {160, 100}, {280, 100});
    ASSERT_EQ(d.GetElectricCount(), 3);
    auto back = RoundTrip(d);
    ASSERT_TRUE(back);
    back->AfterLoad(back.get(), 0, kCurrentVersion);
    EXPECT_EQ(back->GetElectricCount(), 3);
    EXPECT_EQ(back->GetMechanicalCount(), 0);
    // A second after-load does not count twice.
    back->AfterLoad(back.get(), 0, kCurrentVersion);
    EXPECT_EQ(back->GetElectricCount(), 3);
}

TEST(CircuitLoad, WarningsAreShownOnceWithThePathThenEmptied)
{
    CRecordingMessageBox box;
    CMessageBoxScope scope(&box);
    CPathDocument doc;
    struct Case {
        bool temporary;
        const char* warnings;
        size_t shown;
    };
    const Case cases[] = {{false, "", 0}, {false, "Cannot find file : sun.bmp\r\n", 1}, {true, "x\r\n", 0}};
    for (const Case& c : cases) {
        box.shown.clear();
        FileOpenWarnings().Empty();
        CCircuit d;
        d.m_pDocument = &doc;
        d.m_bTemporary = c.temporary;
        AddFileOpenWarning(c.warnings);
        d.AfterLoad(&d, 0, kCurrentVersion);
        ASSERT_EQ(box.shown.size(), c.shown) << c.warnings;
        if (c.shown) {
            EXPECT_NE(box.shown[0].text.find("C:\\lessons\\lamp.zrn"), std::string::npos);
            EXPECT_NE(box.shown[0].text.find("Cannot find file : sun.bmp"), std::string::npos);
            EXPECT_EQ(FileOpenWarnings(), "");
        }
        d.m_pDocument = nullptr;
    }
    FileOpenWarnings().Empty();
}

// A probe on a fixed channel that remembers where it records.
class CChannelProbe : public CPart, public CProbeRecorder {
public:
    explicit CChannelProbe(int channel) : m_channel(channel) {}
    void RecordSample(int) override {}
    int GetChannel() const override { return m_channel; }
    void AttachToDesign(CCircuit* design) override { attached = design; }
    int m_channel;
    CCircuit* attached = nullptr;
};

TEST(CircuitLoad, ProbesRegisterTheirChannelsInTheTarget)
{
    CCircuit copy, shown;
    auto* p1 = new CChannelProbe(1);
    auto* p3 = new CChannelProbe(3);
    copy.m_pProbes->AppendChild(p1);
    copy.m_pProbes->AppendChild(p3);
    EXPECT_EQ(copy.FindProbe(3), p3);
    EXPECT_EQ(copy.FindProbe(1), p1);
    EXPECT_EQ(copy.FindProbe(0), nullptr);
    EXPECT_EQ(copy.FindProbe(4), nullptr);

    copy.RegisterProbes(&shown);
    EXPECT_EQ(p1->attached, &shown);
    EXPECT_EQ(p3->attached, &shown);
    // Channels 1 and 3 are taken: the free ones are 0 and 2, then none.
    EXPECT_EQ(shown.AllocateProbeChannel(), 0);
    EXPECT_EQ(shown.AllocateProbeChannel(), 2);
    EXPECT_EQ(shown.AllocateProbeChannel(), 4);
}

} // namespace

TEST(CircuitLoad, JunctionDotsComeBackWhereThreeWireEndsMeet)
{
    // A T: the second wire splits the first at (48, 48), which carries the
    // dot; a corner elsewhere does not.
    CLoadedCircuit d;
    AddWire(d, {0, 48}, {96, 48});
    AddWire(d, {48, 48}, {48, 96});
    AddWire(d, {200, 0}, {200, 48});
    AddWire(d, {200, 48}, {248, 48});
    // Two wires ending on a pin's outer end (280, 200): three ends, a pin
    // among them, meet there; a wire ending on the other pin's outer end
    // (360, 200) makes two ends only.
    AddPart<CTestResistor>(d, 300, 200);
    AddWire(d, {280, 150}, {280, 200});
    AddWire(d, {230, 200}, {280, 200});
    AddWire(d, {360, 200}, {400, 200});
    auto dots = [](CCircuit& c) { return JunctionDotPoints(c); };
    ASSERT_EQ(dots(d), (std::vector<CPoint>{CPoint(48, 48)}));
    auto back = RoundTrip(d);
    ASSERT_TRUE(back);
    back->AfterLoad(back.get(), 0, kCurrentVersion);
    std::vector<CPoint> after = dots(*back);
    std::sort(after.begin(), after.end(), [](CPoint a, CPoint b) { return a.x < b.x; });
    EXPECT_EQ(after, (std::vector<CPoint>{CPoint(48, 48), CPoint(280, 200)}));
    // A second after-load adds no second dot.
    back->AfterLoad(back.get(), 0, kCurrentVersion);
    EXPECT_EQ(dots(*back).size(), 2u);
}

// A wire draws one dot.  Here the upright wire is the only wire at the foot
// junction (its other two ends are the pins of two parts standing end to
// end), while at the top junction two more wires end: the top's dot must go
// to one of those, or the foot gets none.  Taking the first free wire in
// tree order gave the upright the top's dot and left the foot bare; and
// the live design, keeping the dots its edits had placed, could draw a set
// its own file would not give back.
TEST(CircuitLoad, EveryJunctionGetsADotThoughAWireCarriesOnlyOne)
{
    CLoadedCircuit d;
    AddPart<CTestResistor>(d, 20, 48);   // B's outer end at (80, 48)
    AddPart<CTestResistor>(d, 100, 48);  // A's outer end at (80, 48)
    AddWire(d, {80, 0}, {80, 48});
    AddWire(d, {0, 0}, {80, 0});
    AddWire(d, {80, 0}, {160, 0});
    auto dots = [](CCircuit& c) {
        std::vector<CPoint> at = JunctionDotPoints(c);
        std::sort(at.begin(), at.end(), [](CPoint a, CPoint b) { return a.y < b.y; });
        return at;
    };
    const std::vector<CPoint> both{CPoint(80, 0), CPoint(80, 48)};
    MarkJunctionDots(d);
    EXPECT_EQ(dots(d), both);
    auto back = RoundTrip(d);
    ASSERT_TRUE(back);
    back->AfterLoad(back.get(), 0, kCurrentVersion);
    EXPECT_EQ(dots(*back), both);
    // Dots left by an edit's history go: a dot on the upright's foot and one
    // on the left wire's free end are marked again from the drawing.
    for (CPart* p = d.m_pWires->GetFirstChild(); p; p = p->GetNextSibling()) {
        auto* w = static_cast<CWire*>(p);
        w->m_bJoin = 1;
        w->m_ptJoin = (w->GetEndA() == CPoint(0, 0) ? w->GetEndA() : w->GetEndB()) - CPoint(3, 3);
    }
    MarkJunctionDots(d);
    EXPECT_EQ(dots(d), both);
}
