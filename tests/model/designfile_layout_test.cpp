// The design file layout: golden files built by hand, round trips, old
// versions with their gates, newer files, and damaged files.
#include "designfile_layout_support.h"

#include "platform/messagebox.h"
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

// Gives CLayoutDesign its runtime class record with schema 2, which Save and LoadDesign below
// reach through WriteObject and RUNTIME_CLASS(CLayoutDesign).
WB_IMPLEMENT_SERIAL(CLayoutDesign, "CCircuit", 2)

namespace {

// The writer is given no version and keeps the archive's own default; only LoadDesign below sets
// one before reading.
std::vector<uint8_t> Save(CLayoutDesign& d)
{
    CArchive ar;
    ar.WriteObject(&d);
    return ar.GetBuffer();
}

// Takes ownership of whatever object the archive built. The check on BytesLeft fails the test,
// without stopping it, when any bytes stay unread, so a layout that reads less than it wrote is
// caught even when the load succeeds.
std::unique_ptr<CLayoutDesign> LoadDesign(const std::vector<uint8_t>& bytes)
{
    CArchive ar(bytes);
    ar.SetVersion(kCurrentVersion);
    std::unique_ptr<CObject> o(ar.ReadNewObject(RUNTIME_CLASS(CLayoutDesign)));
    EXPECT_EQ(ar.BytesLeft(), 0u);
    return std::unique_ptr<CLayoutDesign>(static_cast<CLayoutDesign*>(o.release()));
}

// The five groups of an empty design in the order a new design lists them.
void EmptyGroups(DesignBytes& b, WORD v)
{
    // Only the first group declares the class CPart in the stream. The four after it refer back to
    // it as class index 5, the index the archive gave that first declaration.
    const char* names[] = {"OTHERS", "COMPONENTS", "WIRES", "PROBES", "FLOWOBJECTS"};
    for (int i = 0; i < 5; ++i) {
        b.str(names[i]);
        if (i == 0)
            b.newClass("CPart", 2);
        else
            b.classRef(5);
        // Each group then holds a child count of 0, the base record for version v and the group
        // separator.
        b.w16(0).base(v).sep("+_@TR#^)");
    }
    // A NULLTREE name with a zero count closes the list of groups.
    b.str("NULLTREE").w16(0);
}

// A design of the class with five empty groups and the given settings.
DesignBytes EmptyDesignFile(const char* cls = "CLayoutDesign", WORD v = 0x20B8, const SettingsValues& s = {})
{
    // The head, then the five groups, the design's own base record and last the settings block,
    // written for the same version v throughout.
    DesignBytes b;
    b.head(cls, v);
    EmptyGroups(b, v);
    b.base(v);
    WriteSettings(b, v, s);
    return b;
}

// Returns -1 for a missing group, so a test can tell an absent group from an empty one.
int Count(CPart* group) { return group ? group->ChildCount() : -1; }

} // namespace

TEST(DesignfileLayout, EmptyDesignMatchesTheHandBuiltFile)
{
    // Without this call the new design would lack the five groups, and it would not match the
    // hand-built file, which lists all five even when empty.
    CLayoutDesign d;
    d.CreateMissingGroups();
    EXPECT_EQ(Save(d), EmptyDesignFile().b);
}

TEST(DesignfileLayout, EmptyDesignLoadsAndSavesToTheSameBytes)
{
    const auto golden = EmptyDesignFile().b;
    auto d = LoadDesign(golden);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->IsEmpty());
    // The loader sets this field to 1 whatever the file holds. It is set back to 0 here so that
    // saving gives the golden bytes again.
    EXPECT_EQ(d->data.settings.idlePending, 1); // read as 1 whatever the file says
    d->data.settings.idlePending = 0;
    EXPECT_EQ(Save(*d), golden);
}

TEST(DesignfileLayout, PartInEveryGroupRoundTrips)
{
    CLayoutDesign d;
    d.CreateMissingGroups();
    // The component is given its design by hand. The round trip then checks that reading points it
    // at the loaded design instead.
    auto* comp = new CTestComp(CRect(8, 8, 40, 24));
    d.AppendByClass(comp);
    comp->m_pCircuit = &d;
    auto* value = new CTestValue;
    value->m_value = 1234;
    d.AppendByClass(value);
    d.AppendByClass(new CTestWire);
    d.AppendByClass(new CTestProbe);
    d.GetGroup(GROUP_FLOWOBJECTS)->AppendChild(new CTestFlow);
    d.data.settings.referencePart = comp;
    d.data.settings.designText = "A design";
    d.data.settings.gravity = 9.81;
    d.data.settings.exportTarget = "BASIC";
    // Clears the bits that reading clears (see OptionBitsClearedOnReading), so the saved and
    // reloaded bytes can match: 0x12345678 becomes 0x02345678.
    d.data.settings.options = 0x12345678 & ~0x10080800u;
    d.range.Resize(4);
    d.range.name = "..\\key.zrn";
    const auto bytes = Save(d);
    auto back = LoadDesign(bytes);
    ASSERT_TRUE(back);
    // Each of the five groups must come back holding exactly its one part.
    for (int code : {GROUP_COMPONENTS, GROUP_OTHERS, GROUP_PROBES, GROUP_WIRES, GROUP_FLOWOBJECTS})
        EXPECT_EQ(Count(back->GetGroup(code)), 1) << code;
    auto* c = dynamic_cast<CTestComp*>(back->GetGroup(GROUP_COMPONENTS)->GetFirstChild());
    ASSERT_TRUE(c);
    // Both the component's owner and the reference part must point into the loaded copy, not at
    // the objects that were saved.
    EXPECT_EQ(c->m_pCircuit, back.get());
    EXPECT_EQ(back->data.settings.referencePart, c);
    EXPECT_EQ(back->data.settings.designText, "A design");
    EXPECT_DOUBLE_EQ(back->data.settings.gravity, 9.81);
    EXPECT_EQ(back->range.count, 4);
    back->data.settings.idlePending = 0;
    EXPECT_EQ(Save(*back), bytes);
}

TEST(DesignfileLayout, OptionBitsClearedOnReading)
{
    SettingsValues v;
    v.options_hi = 0x1008; // 0x10000000 and 0x80000 set
    v.options_lo = 0x0004;
    DesignBytes b = EmptyDesignFile("CLayoutDesign", 0x20B8, v);
    auto d = LoadDesign(b.b);
    ASSERT_TRUE(d);
    // Of the option bits written, only 0x4 is left after reading.
    EXPECT_EQ(d->data.settings.options, 0x4u);
}

TEST(DesignfileLayout, FamilyOneFileReadsOnlyItsGates)
{
    // A file of version 0x10B2 skips the settings that its gates close, and those take their
    // defaults. The version the file held is kept in products[1], while storedVersion becomes the
    // current version.
    const WORD v = 0x10B2;
    SettingsValues s;
    s.offsetX = 16;
    DesignBytes b = EmptyDesignFile("CLayoutDesign", v, s);
    auto d = LoadDesign(b.b);
    ASSERT_TRUE(d);
    const CDesignSettings& r = d->data.settings;
    EXPECT_EQ(r.variableRange, 255);
    EXPECT_EQ(r.offset.cx, 16); // kept: the file passes the offset's gate
    EXPECT_DOUBLE_EQ(r.gravity, 10.0);
    EXPECT_EQ(r.storedVersion, kCurrentVersion);
    EXPECT_EQ(d->data.products[1], 0x10B2);
}

TEST(DesignfileLayout, KestraneGravityBlockSkipsExtraBytes)
{
    SettingsValues s;
    // A gravity block that states 12 bytes holds more than the reader needs; the extra bytes are
    // skipped and the gravity value is still read.
    s.blockSize = 12;
    s.gravity = 1.62;
    DesignBytes b = EmptyDesignFile("CLayoutDesign", 0x20B8, s);
    auto d = LoadDesign(b.b);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->data.settings.gravity, 1.62);
}

TEST(DesignfileLayout, DamagedGravityBlockSizeIsRefused)
{
    // A size that is too small, negative or huge is refused with an archive exception. The delete
    // covers the case where an object is returned anyway.
    for (int size : {4, -1, 0x7FFFFFFF}) {
        SettingsValues s;
        s.blockSize = size;
        DesignBytes b = EmptyDesignFile("CLayoutDesign", 0x20B8, s);
        CArchive ar(b.b);
        EXPECT_THROW(delete ar.ReadNewObject(nullptr), CArchiveException) << size;
    }
}

TEST(DesignfileLayout, OffsetDroppedForFilesBeforeItsRevision)
{
    // 0x20B0 comes before the offset's revision, so the offset written into the file is read as 0
    // and the chip type takes its default.
    const WORD v = 0x20B0;
    SettingsValues s;
    s.offsetX = 24;
    DesignBytes b = EmptyDesignFile("CLayoutDesign", v, s);
    auto d = LoadDesign(b.b);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->data.settings.offset.cx, 0);
    EXPECT_EQ(d->data.settings.chipType, "16F84");
}

TEST(DesignfileLayout, Version400PlainChainAndSmallPage)
{
    // Version 400 files have no group names and no separators: the groups follow one another as a
    // plain chain.
    const WORD v = 400;
    DesignBytes b;
    b.head("CLayoutDesign", v);
    // OTHERS, COMPONENTS (holding one part), WIRES, PROBES, end.
    b.newClass("CPart", 2).w16(0).base(v);
    // CTestComp is declared with schema 1. The w16(2) after its fields refers to object 2, the
    // design, as its owner.
    b.classRef(5).newClass("CTestComp", 1).w16(0).rect(8, 8, 16, 16).w16(0).w16(0).w16(0).w16(2).w16(0).base(v);
    b.classRef(5).w16(0).base(v);
    b.classRef(5).w16(0).base(v);
    // A zero count ends the chain of groups.
    b.w16(0);
    b.base(v);
    SettingsValues s;
    s.pageRight = 800;
    WriteSettings(b, v, s);
    auto d = LoadDesign(b.b);
    ASSERT_TRUE(d);
    EXPECT_EQ(Count(d->GetGroup(GROUP_COMPONENTS)), 1);
    EXPECT_EQ(Count(d->GetGroup(GROUP_OTHERS)), 0);
    // The 800 written for the page's right edge is raised to 1600.
    EXPECT_EQ(d->data.settings.pageRect.right, 1600); // raised to the default page
    EXPECT_EQ(d->data.settings.storedVersion, kCurrentVersion);
    // Saved again it is a current file.
    const auto saved = Save(*d);
    // Saved again and reloaded at the current version, the part is still in its group.
    auto again = LoadDesign(saved);
    ASSERT_TRUE(again);
    EXPECT_EQ(Count(again->GetGroup(GROUP_COMPONENTS)), 1);
}

TEST(DesignfileLayout, OldCktVersion2TakesDefaults)
{
    // A version 2 file has only three groups; OTHERS is created on load.
    const WORD v = 2;
    DesignBytes b;
    b.head("CLayoutDesign", v);
    // COMPONENTS, WIRES, PROBES: files before 3 have no OTHERS group.
    b.newClass("CPart", 2).w16(0).base(v);
    b.classRef(5).w16(0).base(v);
    b.classRef(5).w16(0).base(v);
    b.w16(0);
    b.base(v);
    SettingsValues s;
    s.options_hi = 0x0600;
    s.options_lo = 0x0000;
    WriteSettings(b, v, s);
    auto d = LoadDesign(b.b);
    ASSERT_TRUE(d);
    const CDesignSettings& r = d->data.settings;
    EXPECT_DOUBLE_EQ(r.displayRate, 7.0);
    EXPECT_DOUBLE_EQ(r.updateRate, 7.0);
    EXPECT_EQ(r.soundRate, 11025);
    // Of the 0x06000000 written, nothing survives, and bit 0x8 comes only from the version 2
    // toggle.
    EXPECT_EQ(r.options, 0x8u); // 0x06000000 cleared below 4, 0x8 toggled at 2
    EXPECT_NE(d->GetGroup(GROUP_OTHERS), nullptr);
}

TEST(DesignfileLayout, OptionBit0800MeansNoItems9To22)
{
    DesignBytes b;
    b.head("CLayoutDesign", 0x20B8);
    EmptyGroups(b, 0x20B8);
    b.base(0x20B8);
    // The settings are written out field by field, with option bit 0x0800 set, so that the block
    // stops before items 9 to 22.
    b.w16(8).w16(1).w16(0).w16(0).w16(0).w16(0).w16(0).w32(0x0800);
    b.rect(0, 0, 1600, 1400).w32(0xFFFFFFFF).w32(0).str("").w16(0);
    const auto cf = CCharFormat().ToBytes();
    b.raw(reinterpret_cast<const char*>(cf.data()), cf.size());
    b.w32(0).w16(255).w16(0).f64(0.2).str("16F84").str("16F873").w32(0).str("- Select -").w32(0).str("");
    b.w16(0).w16(0).w32(8).f64(10.0).w16(0).w16(0).w16(0).w16(0).scope(0x20B8);
    auto d = LoadDesign(b.b);
    ASSERT_TRUE(d);
    // In place of the 0x0800 written, the loaded options hold 0xD000.
    EXPECT_EQ(d->data.settings.options, 0xD000u);
    EXPECT_NE(d->GetGroup(GROUP_OTHERS), nullptr);
}

TEST(DesignfileLayout, NewerFilesAreRefusedWithTheirMessages)
{
    // The scope sends every message box to the recorder, so a test can check that exactly one
    // message was shown and what it said.
    CRecordingMessageBox box;
    CMessageBoxScope scope(&box);
    {
        DesignBytes b;
        // A head one step past the highest supported version is refused with a single fixed
        // message.
        b.head("CLayoutDesign", 0x20B9);
        CArchive ar(b.b);
        EXPECT_THROW(ar.ReadNewObject(nullptr), CArchiveException);
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].text, LoadResString(36528));
    }
    struct Case {
        WORD entry2;
        const char* name;
        unsigned suffix;
    };
    // A newer second version entry is refused as badSchema. The message joins the product line's
    // name with a resource suffix.
    for (const Case& c : {Case{0x20C0, "Kestrane", 36901}, Case{0x3000, "Tiranvel", 36902}}) {
        box.shown.clear();
        DesignBytes b;
        b.head("CLayoutDesign", 0x20B8, c.entry2);
        CArchive ar(b.b);
        try {
            ar.ReadNewObject(nullptr);
            ADD_FAILURE();
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
        }
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].text,
                  "This file was created by a more recent version of Marrowgate " + CString(c.name) + LoadResString(c.suffix));
    }
}

TEST(DesignfileLayout, ProductLineNames)
{
    // Versions from 0x1000 to 0x5FFF map to product lines; any value outside that range gives
    // "Unknown".
    EXPECT_EQ(GetProductLineName(0x1000), "Olvandi");
    EXPECT_EQ(GetProductLineName(0x20B8), "Kestrane");
    EXPECT_EQ(GetProductLineName(0x5FFF), "Feldune");
    EXPECT_EQ(GetProductLineName(0x0FFF), "Unknown");
    EXPECT_EQ(GetProductLineName(0x6000), "Unknown");
}

TEST(DesignfileLayout, UnreadableGroupIsDroppedAndTheRestLoads)
{
    CLayoutDesign d;
    d.CreateMissingGroups();
    auto* value = new CTestValue;
    value->m_value = 77;
    d.AppendByClass(value);
    d.AppendByClass(new CTestWire);
    auto bytes = Save(d);
    // Damage the COMPONENTS group (the second): its class reference becomes
    // an index that names nothing.
    const CString name = "COMPONENTS";
    auto it = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(it, bytes.end());
    // The two bytes right after the COMPONENTS name are overwritten, which is where that group's
    // class reference is stored.
    size_t at = static_cast<size_t>(it - bytes.begin()) + name.size();
    bytes[at] = 0x7E;
    bytes[at + 1] = 0x00;
    CRecordingMessageBox box;
    CMessageBoxScope scope(&box);
    auto back = LoadDesign(bytes);
    ASSERT_TRUE(back);
    // The damaged group reads as empty, while the groups before and after it still load with their
    // parts.
    EXPECT_EQ(Count(back->GetGroup(GROUP_COMPONENTS)), 0);
    EXPECT_EQ(Count(back->GetGroup(GROUP_WIRES)), 1);
    auto* v = dynamic_cast<CTestValue*>(back->GetGroup(GROUP_OTHERS)->GetFirstChild());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->m_value, 77);
}

TEST(DesignfileLayout, ReferenceToAPartOfAnUnknownGroupReadsAsNone)
{
    DesignBytes b;
    b.head("CLayoutDesign", 0x20B8);
    // A group of a name this program does not know, holding one part
    // (class CPart 5, the group 6, its part 7); it is dropped after reading.
    b.str("BOGUS").newClass("CPart", 2);
    b.classRef(5).w16(0).base(0x20B8).trailer().sep("~$+]OB@#");
    b.w16(0).base(0x20B8).sep("+_@TR#^)");
    const char* names[] = {"OTHERS", "COMPONENTS", "WIRES", "PROBES", "FLOWOBJECTS"};
    for (const char* n : names) b.str(n).classRef(5).w16(0).base(0x20B8).sep("+_@TR#^)");
    b.str("NULLTREE").w16(0);
    b.base(0x20B8);
    SettingsValues s;
    // The reference part points at object 7, which is dropped together with its group.
    s.referenceIndex = 7;
    WriteSettings(b, 0x20B8, s);
    auto d = LoadDesign(b.b);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->data.settings.referencePart, nullptr);
    EXPECT_TRUE(d->IsEmpty());
    // The first group is there and holds no parts, so nothing from the unknown group is left.
    EXPECT_EQ(d->GetFirstChild()->ChildCount(), 0);
}

TEST(DesignfileLayout, EveryTruncationFailsCleanly)
{
    CLayoutDesign d;
    d.CreateMissingGroups();
    d.AppendByClass(new CTestComp(CRect(0, 0, 8, 8)));
    d.AppendByClass(new CTestValue);
    const auto bytes = Save(d);
    // Every prefix of a valid file, the empty one too, must end in a CException and never in a
    // crash or a partial design.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        CArchive ar(cut);
        EXPECT_THROW(delete ar.ReadNewObject(nullptr), CException) << n;
    }
}

TEST(DesignfileLayout, LoadFailureMessages)
{
    CRecordingMessageBox box;
    CMessageBoxScope scope(&box);
    // A damaged file of ours is not reported as another product's or a
    // later version's.
    const struct {
        WORD version;
        CArchiveException::Cause cause;
        UINT message;
    } cases[] = {
        {400, CArchiveException::endOfFile, 36628},  {401, CArchiveException::badClass, 36628},
        {0x20B8, CArchiveException::badClass, 35122}, {0x20B8, CArchiveException::badSchema, 35122},
        {0x20B8, CArchiveException::endOfFile, 36697}, {0x20B8, CArchiveException::badIndex, 36697},
        {0x20B8, CArchiveException::genericException, 36697},
    };
    for (const auto& c : cases) {
        box.shown.clear();
        CArchive ar;
        ar.SetVersion(c.version);
        ReportDesignLoadFailure(ar, CArchiveException(c.cause));
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].text, LoadResString(c.message)) << c.version << " " << c.cause;
        // Reporting a failure also puts the archive back at the current version.
        EXPECT_EQ(ar.GetVersion(), kCurrentVersion);
    }
    box.shown.clear();
    CArchive ar;
    // A CMemoryException gives the same message as a damaged file.
    ReportDesignLoadFailure(ar, CMemoryException());
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, LoadResString(36697)) << "an absurd count in a damaged file";
}

// ---- golden files on disk (also the fuzz target's seeds) ----

namespace {

struct Golden {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Five empty groups, except that OTHERS holds a plain part, COMPONENTS a part
// that knows its design, WIRES a proxy whose target (the plain part) follows
// in the links pass.
void GroupsWithParts(DesignBytes& b, WORD v)
{
    const bool mode2 = ChildListMode(v) == 2;
    // Only files of version 3 or later that have a family carry the per-part trailer.
    auto trailer = [&] {
        if (v >= 3 && HasFamily(v)) b.trailer();
    };
    // OTHERS: one CPart (class index 5 is CPart, the group itself 6, its part 7).
    b.str("OTHERS").newClass("CPart", 2);
    // The rect fields tell the three parts apart once they are read back.
    b.classRef(5).w16(0).rect(1, 2, 3, 4).w16(0).w16(0).w16(0);
    trailer();
    b.sep("~$+]OB@#").w16(0).base(v).sep("+_@TR#^)");
    // COMPONENTS: a CPartCircuit whose owner is the design (object 2).
    b.str("COMPONENTS").classRef(5);
    b.newClass("CPartCircuit", 1);
    b.w16(0).rect(8, 8, 16, 16).w16(0).w16(0).w16(0);
    trailer();
    // Object 2 is the design, which becomes the component's owner.
    b.w16(2).sep("~$+]OB@#").w16(0).base(v).sep("+_@TR#^)");
    // WIRES: a CDummyPart.
    b.str("WIRES").classRef(5);
    b.newClass("CDummyPart", 2);
    b.w16(0).rect(0, 0, 12, 9).w16(0).w16(0).w16(0);
    trailer();
    b.sep("~$+]OB@#").w16(0).base(v).sep("+_@TR#^)");
    b.str("PROBES").classRef(5).w16(0).base(v).sep("+_@TR#^)");
    b.str("FLOWOBJECTS").classRef(5).w16(0).base(v).sep("+_@TR#^)");
    b.str("NULLTREE").w16(0);
    (void)mode2;
}

// Builds the six files on disk in code, from an empty current design down to version 2.
std::vector<Golden> GoldenFiles()
{
    std::vector<Golden> out;
    {
        DesignBytes b = EmptyDesignFile("CCircuit", 0x20B8);
        out.push_back({"empty.zrn", b.b});
    }
    {
        DesignBytes b;
        b.head("CCircuit", 0x20B8);
        GroupsWithParts(b, 0x20B8);
        b.base(0x20B8);
        // Links pass: the proxy's target, the plain part (object 7).
        b.w16(7);
        WriteSettings(b, 0x20B8);
        out.push_back({"parts.zrn", b.b});
    }
    {
        const WORD v = 0x10B2;
        DesignBytes b;
        b.head("CCircuit", v);
        GroupsWithParts(b, v);
        b.base(v);
        // The family-one file writes 0 here where parts.zrn writes 7; the load test checks the
        // target only for parts.zrn.
        b.w16(0);
        WriteSettings(b, v);
        out.push_back({"family1.zrm", b.b});
    }
    {
        // Every late gate closed: a Kestrane file of revision 0x80.
        const WORD v = 0x2080;
        SettingsValues s;
        s.offsetX = 40; // dropped: the file predates the offset's revision
        // The page's right edge is written as 900 here; no test below checks it.
        s.pageRight = 900;
        DesignBytes b = EmptyDesignFile("CCircuit", v, s);
        out.push_back({"oldgates.zrn", b.b});
    }
    {
        const WORD v = 401;
        DesignBytes b;
        b.head("CCircuit", v);
        b.newClass("CPart", 2).w16(0).base(v);
        b.classRef(5).newClass("CPartCircuit", 1).w16(0).rect(8, 8, 16, 16).w16(0).w16(0).w16(0).w16(2).w16(0).base(v);
        b.classRef(5).w16(0).base(v);
        b.classRef(5).w16(0).base(v);
        b.w16(0);
        b.base(v);
        WriteSettings(b, v);
        out.push_back({"v401.ckt", b.b});
    }
    {
        const WORD v = 2;
        DesignBytes b;
        b.head("CCircuit", v);
        b.newClass("CPart", 2).w16(0).base(v);
        b.classRef(5).w16(0).base(v);
        b.classRef(5).w16(0).base(v);
        b.w16(0);
        b.base(v);
        WriteSettings(b, v);
        out.push_back({"v2.ckt", b.b});
    }
    return out;
}

// Returns an empty vector when the file cannot be opened, so a missing golden file fails the byte
// compare rather than stopping the run.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray a = f.readAll();
    return std::vector<uint8_t>(a.begin(), a.end());
}

} // namespace

TEST(DesignfileLayout, GoldenFilesOnDiskAreTheHandBuiltLayout)
{
    const std::string folder = std::string(WB_TEST_DATA) + "/designfile/";
    for (const Golden& g : GoldenFiles()) {
        // With this variable set, each file is rewritten from the built bytes before the compare,
        // which then passes.
        if (qEnvironmentVariableIsSet("WB_WRITE_DESIGN_GOLDEN")) {
            QDir().mkpath(QString::fromStdString(folder));
            QFile f(QString::fromStdString(folder + g.name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char*>(g.bytes.data()), static_cast<qint64>(g.bytes.size()));
        }
        EXPECT_EQ(ReadFile(folder + g.name), g.bytes) << g.name;
    }
}

namespace {
// Where no design root is linked, files naming "CCircuit" read into the
// layout design (a weak record: the real design class replaces it).
class CCircuitStandIn : public CLayoutDesign {
public:
    // The runtime record that FromName finds for the name "CCircuit", recorded with schema 2 and
    // base "CPart"; Create builds a CCircuitStandIn.
    static const CRuntimeClass record;
    static CObject* Create() { return new CCircuitStandIn; }
    const CRuntimeClass* GetRuntimeClass() const override { return &record; }
};
const CRuntimeClass CCircuitStandIn::record = {"CCircuit", sizeof(CCircuitStandIn), 2, &CCircuitStandIn::Create,
                                               "CPart"};
// The registration runs during static initialisation, so the record is in place before any test
// looks up "CCircuit".
const bool s_circuitStandIn = RegisterRuntimeClass(&CCircuitStandIn::record, true);
} // namespace

TEST(DesignfileLayout, GoldenFilesLoadAndSaveAgain)
{
    (void)s_circuitStandIn;
    const std::string folder = std::string(WB_TEST_DATA) + "/designfile/";
    for (const Golden& g : GoldenFiles()) {
        const auto bytes = ReadFile(folder + g.name);
        CArchive ar(bytes);
        std::unique_ptr<CObject> o;
        // Each file must read with no exception, use up all its bytes and give a tree that holds
        // all five groups.
        ASSERT_NO_THROW(o.reset(ar.ReadNewObject(CRuntimeClass::FromName("CCircuit")))) << g.name;
        EXPECT_EQ(ar.BytesLeft(), 0u) << g.name;
        auto* design = dynamic_cast<CPartTree*>(o.get());
        ASSERT_TRUE(design) << g.name;
        for (int code : {GROUP_COMPONENTS, GROUP_OTHERS, GROUP_PROBES, GROUP_WIRES, GROUP_FLOWOBJECTS})
            EXPECT_NE(design->GetGroup(code), nullptr) << g.name;
        if (CString(g.name) == "parts.zrn" || CString(g.name) == "family1.zrm") {
            auto* proxy = dynamic_cast<CDummyPart*>(design->GetGroup(GROUP_WIRES)->GetFirstChild());
            ASSERT_TRUE(proxy) << g.name;
            auto* owned = dynamic_cast<CPartCircuit*>(design->GetGroup(GROUP_COMPONENTS)->GetFirstChild());
            ASSERT_TRUE(owned) << g.name;
            EXPECT_EQ(owned->m_pCircuit, design) << g.name;
            if (CString(g.name) == "parts.zrn") {
                EXPECT_EQ(proxy->m_pTarget, design->GetGroup(GROUP_OTHERS)->GetFirstChild());
            }
        }
        // Saved and read again, a design writes the same bytes twice.
        CArchive w1;
        w1.WriteObject(o.get());
        CArchive r2(w1.GetBuffer());
        std::unique_ptr<CObject> o2(r2.ReadNewObject(CRuntimeClass::FromName("CCircuit")));
        CArchive w2;
        w2.WriteObject(o2.get());
        EXPECT_EQ(w2.GetBuffer(), w1.GetBuffer()) << g.name;
        // Only the two current-version files must come back byte for byte. The older ones are
        // written at the current layout and differ from what was read.
        if (CString(g.name) == "empty.zrn" || CString(g.name) == "parts.zrn") {
            // A current file comes back byte for byte, the idle word too
            // (reading ignores it; it is written as 0, as these files hold
            // it, whatever the design in memory holds).
            auto expected = bytes;
            auto actual = w1.GetBuffer();
            ASSERT_EQ(actual.size(), expected.size()) << g.name;
            size_t diffs = 0;
            // Counts the bytes that differ instead of stopping at the first one, so the failure
            // shows how much changed.
            for (size_t i = 0; i < actual.size(); ++i) diffs += actual[i] != expected[i];
            EXPECT_EQ(diffs, 0u) << g.name;
        }
    }
}
