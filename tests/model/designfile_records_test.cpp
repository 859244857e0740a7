// The records every design file carries for other subsystems: the graph
// settings (CScopeToolbar, CScale) and the question range.
#include "model/designfile/question_range.h"
#include "model/designfile/scope_settings.h"

#include "part_testclasses.h"
#include "platform/messagebox.h"
#include "platform/strings.h"
#include "model/text/textlabel.h"
#include "text_qtapp.h"

#include <gtest/gtest.h>

namespace {

// Serializes the object into a fresh archive at the given version and returns the bytes written.
// The tests compare these bytes with hand-built ByteWriter buffers, so the version chooses the
// layout being checked.
std::vector<uint8_t> Store(CObject& o, WORD version)
{
    CArchive ar;
    ar.SetVersion(version);
    o.Serialize(ar);
    return ar.GetBuffer();
}

// Reads the bytes back at the given version and expects the archive to be fully consumed. A record
// that reads fewer or more bytes than were written fails here even when every field looks right.
template <class T>
void Load(T& o, const std::vector<uint8_t>& bytes, WORD version)
{
    CArchive ar(bytes);
    ar.SetVersion(version);
    o.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

// Builds the expected bytes of a number-with-unit field: the value as the two 32-bit halves of its
// double bit pattern, low half first; then a scale of 1.0 written the same way; then the prefix
// byte, the unit string and a 16-bit 5.
ByteWriter& Number(ByteWriter& w, double value, char prefix, const char* unit)
{
    uint64_t bits;
    double scale = 1.0;
    // memcpy copies the double's bit pattern into an integer without a pointer cast, so the halves
    // can be written with w32.
    std::memcpy(&bits, &value, 8);
    w.w32(uint32_t(bits)).w32(uint32_t(bits >> 32));
    std::memcpy(&bits, &scale, 8);
    w.w32(uint32_t(bits)).w32(uint32_t(bits >> 32));
    return w.w8(prefix).str(unit).w16(5);
}

// Writes a bare double as two 32-bit halves, low first, with no scale, prefix or unit, as the
// version 3 layout stores it.
ByteWriter& Double(ByteWriter& w, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return w.w32(uint32_t(bits)).w32(uint32_t(bits >> 32));
}

} // namespace

TEST(DesignfileScope, DefaultRecordBytes)
{
    CScopeToolbar scope;
    ByteWriter w;
    // The CPart record: no children, rectangle, selected, orientation, flags, trailer.
    w.w16(0).rect(0, 0, 0, 0).w16(0).w16(0).w16(0).raw8("TestBCM");
    // The last byte written for the trailer is set to zero, so the expected bytes end in a zero
    // rather than in the text's final character.
    w.b.back() = 0;
    // Both graphs of a default toolbar give the same bytes: four 1 words, two 0 words, a 32-bit 14
    // (the quantity index that bad indices fall back to below), then a maximum of 10 V and a
    // minimum of 0 V.
    for (int g = 0; g < 2; ++g) {
        w.w16(1).w16(1).w16(1).w16(1).w16(0).w16(0).w32(14);
        Number(w, 10.0, ' ', "V");
        Number(w, 0.0, ' ', "V");
    }
    // Toolbar-wide words, then the default time per division of 2 s.
    w.w16(0).w16(0).w16(1).w32(0);
    Number(w, 2.0, ' ', "s");
    EXPECT_EQ(Store(scope, 0x20B8), w.b);
}

// Load followed by Store must give back the same bytes, so a field that is read but not written,
// or written but not read, fails this test.
TEST(DesignfileScope, RoundTripKeepsEverySetting)
{
    CScopeToolbar a;
    a.twoGraphs = 1;
    a.autoPause = 1;
    a.setting16 = 0;
    a.editedGraph = 1;
    a.graph[1].quantityIndex = 6;
    a.graph[1].channel = {0, 1, 0, 1};
    a.graph[1].difference = {1, 0};
    a.graph[1].maximum.SetValue(50, 3);
    a.timePerDivision.SetValue(5, 3);
    const auto bytes = Store(a, 0x20B8);
    CScopeToolbar b;
    Load(b, bytes, 0x20B8);
    EXPECT_EQ(Store(b, 0x20B8), bytes);
    // twoGraphs = 1 gives a graph count of 2, and graph 1's quantity index 6 maps to the bit value
    // 2.
    EXPECT_EQ(b.GetGraphCount(), 2);
    EXPECT_EQ(b.GetQuantityBit(1), 2u);
}

// Renumbering depends on the version passed to Load, not on the bytes: read at version 4, index 8
// becomes 10 and 1 becomes 2, while the same bytes read at version 5 keep 8.
TEST(DesignfileScope, Version4RenumbersTheQuantityIndex)
{
    CScopeToolbar a;
    a.graph[0].quantityIndex = 8;
    a.graph[1].quantityIndex = 1;
    const auto bytes = Store(a, 4);
    CScopeToolbar b;
    Load(b, bytes, 4);
    EXPECT_EQ(b.graph[0].quantityIndex, 10u); // Power
    EXPECT_EQ(b.graph[1].quantityIndex, 2u);
    CScopeToolbar c;
    Load(c, bytes, 5);
    EXPECT_EQ(c.graph[0].quantityIndex, 8u);
}

// Values out of range are repaired on load: a zero maximum returns to 10, the time per division
// stored by SetValue(7, 4) returns to 2.0, and quantity index 99 returns to 14.
TEST(DesignfileScope, ZeroMaximumAndBadIndicesReturnToDefaults)
{
    CScopeToolbar a;
    a.graph[0].maximum.SetValue(0, 4);
    a.timePerDivision.SetValue(7, 4);
    a.graph[1].quantityIndex = 99;
    CScopeToolbar b;
    Load(b, Store(a, 0x20B8), 0x20B8);
    EXPECT_DOUBLE_EQ(b.graph[0].maximum.value, 10.0);
    EXPECT_DOUBLE_EQ(b.timePerDivision.value, 2.0);
    EXPECT_EQ(b.graph[1].quantityIndex, 14u);
    // Second case: index 99 is still repaired when nothing else is wrong, and an editedGraph of 7,
    // beyond the two graphs, returns to 0.
    CScopeToolbar c;
    c.graph[1].quantityIndex = 99;
    c.editedGraph = 7;
    CScopeToolbar d;
    Load(d, Store(c, 0x20B8), 0x20B8);
    EXPECT_EQ(d.graph[1].quantityIndex, 14u);
    EXPECT_EQ(d.editedGraph, 0u);
}

TEST(DesignfileScope, OldestLayout)
{
    // Layout of version 3: the part header without orientation or flags, three bare doubles, two
    // 32-bit prefix steps and three 16-bit words.
    ByteWriter w;
    // Version 3: children mode 0, rectangle, selected (v > 2), no orientation,
    // no flags; the trailer is not read without a family.
    w.w16(0).rect(1, 2, 3, 4).w16(0);
    Double(w, 5.0);   // time per division
    Double(w, 20.0);  // maximum
    Double(w, -20.0); // minimum
    w.w32(1).w32(1);  // prefix steps: time and y in milli
    // These three words load as graph 0's difference[0] = 1 and autoPause = 1.
    w.w16(1).w16(0).w16(1);
    CScopeToolbar s;
    // twoGraphs is set before the load so the test shows that reading version 3 clears it to 0
    // rather than keeping the old value.
    s.twoGraphs = 1;
    Load(s, w.b, 3);
    // Step 1 means milli for both axes: time 5.0 becomes 0.005 with prefix 'm', and 20 and -20
    // become 0.02 and -0.02.
    EXPECT_DOUBLE_EQ(s.timePerDivision.value, 0.005);
    EXPECT_EQ(s.timePerDivision.prefix, 'm');
    EXPECT_DOUBLE_EQ(s.graph[0].maximum.value, 0.02);
    EXPECT_DOUBLE_EQ(s.graph[0].minimum.value, -0.02);
    EXPECT_EQ(s.graph[0].difference[0], 1);
    EXPECT_EQ(s.autoPause, 1);
    EXPECT_EQ(s.twoGraphs, 0);
    // Written back in the same layout.
    EXPECT_EQ(Store(s, 3), w.b);

    // Steps outside the eight prefixes, down to the ends of a LONG, read as
    // no prefix.
    for (const int32_t step : {5, -4, INT32_MIN, INT32_MIN + 1, INT32_MAX}) {
        // The same step goes to both time and y. Every value in the list leaves the three doubles
        // exactly as written, unscaled.
        ByteWriter d;
        d.w16(0).rect(1, 2, 3, 4).w16(0);
        Double(d, 5.0);
        Double(d, 20.0);
        Double(d, -20.0);
        d.w32(static_cast<uint32_t>(step)).w32(static_cast<uint32_t>(step));
        d.w16(0).w16(0).w16(0);
        CScopeToolbar t;
        Load(t, d.b, 3);
        EXPECT_DOUBLE_EQ(t.timePerDivision.value, 5.0) << step;
        EXPECT_DOUBLE_EQ(t.graph[0].maximum.value, 20.0) << step;
        EXPECT_DOUBLE_EQ(t.graph[0].minimum.value, -20.0) << step;
    }
}

TEST(DesignfileScope, ScaleRecord)
{
    CScale a;
    a.graph[1].maximum = 3.5;
    a.graph[1].quantityIndex = 12;
    a.setting3 = 77;
    const auto bytes = Store(a, 0x20B8);
    // Worked size: a 4-byte graph count, two graphs of 8 + 8 + 4 + 12 + 4 = 36 bytes, then 8 + 4 +
    // 2 + 4 bytes, which gives 4 + 72 + 18 = 94 bytes.
    EXPECT_EQ(bytes.size(), 4u + 2 * (8 + 8 + 4 + 12 + 4) + 8 + 4 + 2 + 4);
    CScale b;
    Load(b, bytes, 0x20B8);
    EXPECT_EQ(Store(b, 0x20B8), bytes);
    // Index 12 gives 8192 and index 10 gives 1024. Index 15 gives no bit.
    EXPECT_EQ(ScaleQuantityBit(12), 8192u);
    EXPECT_EQ(ScaleQuantityBit(10), 1024u);
    EXPECT_EQ(ScaleQuantityBit(15), 0u);
    // Version 3 is a shorter layout: 24 + 4 + 4 + 6 = 38 bytes.
    EXPECT_EQ(Store(a, 3).size(), 8u * 3 + 4 + 4 + 2 * 3);
    // A graph count other than 2 is refused.
    auto bad = bytes;
    // Overwrites the first byte of the leading graph count, so the count is no longer 2.
    bad[0] = 200;
    CScale c;
    // No version is set on this archive; the count check alone makes Serialize throw.
    CArchive ar(bad);
    EXPECT_THROW(c.Serialize(ar), CArchiveException);
}

// Index 14 and index 11 give the bits 1 and 0x8000. Index 15, past the list, gives 0. "Power" is
// found at 10, the index that version 4's 8 is renumbered to. An unknown name gives -1.
TEST(DesignfileScope, QuantityList)
{
    EXPECT_STREQ(ScopeQuantityName(0), "Acceleration x");
    EXPECT_EQ(ScopeQuantityBit(14), 1u);
    EXPECT_EQ(ScopeQuantityBit(11), 0x8000u);
    EXPECT_EQ(ScopeQuantityIndexOfName("Power"), 10);
    EXPECT_EQ(ScopeQuantityIndexOfName("Nothing"), -1);
    EXPECT_EQ(ScopeQuantityBit(15), 0u);
}

// The record is a 32-bit count, the name string and a 16-bit linked flag, and nothing else.
// Loading resizes questions to the count.
TEST(DesignfileQuestions, RecordAndDamagedCounts)
{
    CQuestionRange r;
    r.count = 5;
    r.name = "..\\answers\\key.zrn";
    r.linked = 1;
    const auto bytes = Store(r, 0x20B8);
    ByteWriter w;
    w.w32(5).str("..\\answers\\key.zrn").w16(1);
    EXPECT_EQ(bytes, w.b);
    CQuestionRange b;
    Load(b, bytes, 0x20B8);
    EXPECT_EQ(b.count, 5);
    EXPECT_EQ(b.questions.size(), 5u);
    EXPECT_EQ(b.linked, 1);

    // Counts with the top bit set, or near the 32-bit limit, are limited to kMaxQuestionCount. The
    // name after the count is still read in full, which Load's all-bytes-used check confirms, and
    // '/' comes back as '\\'.
    for (uint32_t damaged : {0x80000000u, 0x7FFFFFFFu}) {
        ByteWriter d;
        d.w32(damaged).str("a/b.zrn").w16(0);
        CQuestionRange c;
        Load(c, d.b, 0x20B8);
        EXPECT_LE(c.questions.size(), size_t(kMaxQuestionCount));
        EXPECT_EQ(c.name, "a\\b.zrn");
    }
}

// Traced: none has number 0 and is invalid. Registering a with 3 twice still reports registered.
// b, another link with 3, conflicts and gets no range. pic (kind 2, picture selected) registers.
// wrongPic (kind 1) is refused. beyond, with 6 past the size of 5, is invalid.
TEST(DesignfileQuestions, RegisterCountAndCorrectness)
{
    CQuestionRange r;
    r.Resize(5);
    CQuestionLink none, a, b, pic, wrongPic;
    a.number = 3;
    a.correctAnswer = "Ohm";
    a.userAnswer = "ohm";
    b.number = 3;
    pic.number = 4;
    pic.kind = 2;
    pic.pictureSelected = 1;
    wrongPic.number = 5;
    wrongPic.kind = 1;
    EXPECT_EQ(r.SetRange(&none), QR_INVALID);
    EXPECT_EQ(r.SetRange(&a), QR_REGISTERED);
    EXPECT_EQ(r.SetRange(&a), QR_REGISTERED);
    EXPECT_EQ(r.SetRange(&b), QR_CONFLICT);
    EXPECT_EQ(b.range, nullptr);
    EXPECT_EQ(r.SetRange(&pic), QR_REGISTERED);
    EXPECT_EQ(r.SetRange(&wrongPic), QR_PICTURE_NOT_CORRECT);
    CQuestionLink beyond;
    beyond.number = 6;
    EXPECT_EQ(r.Register(&beyond), QR_INVALID);
    EXPECT_EQ(r.GetLink(3), &a);
    EXPECT_EQ(r.GetLink(0), nullptr);
    EXPECT_EQ(r.GetLink(6), nullptr);
    // Only a and pic are present. Both count as correct, so "ohm" against "Ohm" is matched without
    // regard to case.
    CQuestionCounts c;
    r.CountAnswers(c);
    EXPECT_EQ(c.total, 5);
    EXPECT_EQ(c.present, 2);
    EXPECT_EQ(c.correct, 2);
    EXPECT_EQ(c.answered, 2);
    r.ReleaseQuestion(&a);
    EXPECT_EQ(r.GetLink(3), nullptr);
}

// A linked range's master is the range it links to. With no link it has no master, and a range
// with no links is its own master.
TEST(DesignfileQuestions, LinksHaveOneMaster)
{
    CQuestionRange master, a;
    a.linked = 1;
    EXPECT_EQ(a.GetMasterRange(), nullptr);
    a.AddLink(&master);
    master.AddLink(&a);
    EXPECT_EQ(a.GetMasterRange(), &master);
    EXPECT_EQ(master.GetMasterRange(), &master);
    CQuestionRange other;
    // AddLink replaces the existing link instead of adding a second one, so the master changes to
    // other.
    a.AddLink(&other);
    EXPECT_EQ(a.links.size(), 1u);
    EXPECT_EQ(a.GetMasterRange(), &other);
    master.RemoveLink(&a);
    EXPECT_TRUE(master.links.empty());
    a.RemoveLink(&other);
    EXPECT_TRUE(a.links.empty());
}

TEST(DesignfileQuestions, CheckFindsDuplicateTextQuestions)
{
    EnsureTextGuiApp();
    CTestDesign design;
    design.CreateMissingGroups();
    auto* first = new CTextLabel(&design, CPoint(0, 0), nullptr);
    auto* second = new CTextLabel(&design, CPoint(0, 40), nullptr);
    // Both labels carry kTextQuestion with number 3. The remark has number 3 but no flag.
    first->question.number = 3;
    second->question.number = 3;
    first->flags |= kTextQuestion;
    second->flags |= kTextQuestion;
    // A remark about question 3 is not a second question 3.
    auto* remark = new CTextLabel(&design, CPoint(0, 80), nullptr);
    remark->question.number = 3;
    design.AppendByClass(remark);
    design.AppendByClass(first);
    design.AppendByClass(second);
    // Appended in the order remark, first, second. The check sets the count to the highest number,
    // 3, and registers the first flagged label. It reports one duplicate: the resource string
    // followed by the number.
    CQuestionRange r(&design);
    CRecordingMessageBox box;
    // While scope lives, message boxes are recorded in box, which the test then reads.
    CMessageBoxScope scope(&box);
    r.CheckQuestionNumbers();
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.GetLink(3), &first->question);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, LoadResString(36586) + "3");
}

TEST(DesignfileQuestions, DeletedQuestionsLeaveTheRange)
{
    EnsureTextGuiApp();
    CTestDesign design;
    design.CreateMissingGroups();
    auto* label = new CTextLabel(&design, CPoint(0, 0), nullptr);
    label->question.number = 2;
    design.AppendByClass(label);
    CQuestionRange r(&design);
    r.Resize(2);
    // The part is removed from the design before it is deleted. After that, the range no longer
    // holds a link to its question.
    ASSERT_EQ(r.SetRange(&label->question), QR_REGISTERED);
    design.RemovePart(label);
    delete label;
    EXPECT_EQ(r.GetLink(2), nullptr);
}
