// The example activities as a pupil reads them: every value label made by
// the example writer shows the value as an engineer writes it (10k, 100µF),
// never a computer's number ("1e+04", "0.0001F"), and no value or meter
// readout lies over a terminal's stub, and no wire runs through a part's
// body.
#include "app/examples/example_activities.h"
#include "mechanics/two_cogs.h"
#include "model/circuit/circuit.h"
#include "model/circuit/circuit_render.h"
#include "model/components/component.h"
#include "model/components/terminal.h"
#include "model/components/wire_follow.h"
#include "model/text/value.h"

#include "edit_design.h"
#include "shell_support.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>

#include <set>
#include <string>

namespace {

// The texts of every value label of a design, and whether a text child of
// a component covers one of its terminals.
void Collect(CCircuit& design, std::set<std::string>& texts, int& covering)
{
    for (CPartIterator it(&design, 0); it.GetCurrent(); it.Next()) {
        auto* c = dynamic_cast<CComponent*>(it.GetCurrent());
        if (!c) continue;
        for (CPart* child = c->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (auto* v = dynamic_cast<CValue*>(child)) texts.insert(v->number.GetFullText());
            if (!child->IsKindOf("CText")) continue;
            for (int i = 0; i < c->GetTerminalCount(); ++i) {
                CRect overlap;
                if (overlap.IntersectRect(child->GetRect(), c->GetTerminal(i)->GetRect())) ++covering;
            }
        }
    }
}

} // namespace

TEST(ExampleLabels, ValuesReadAsAnEngineerWritesThemAndLeaveTheStubsClear)
{
    shelltest::EnsureShellApp();
    QTemporaryDir dir;
    const QStringList written = WriteExampleActivities(dir.filePath("Books"), dir.filePath("Blocks"));
    ASSERT_FALSE(written.isEmpty());
    std::set<std::string> texts;
    int covering = 0;
    for (const QString& path : written) {
        QString error;
        std::unique_ptr<CCircuit> design = LoadDesignFile(path, &error);
        ASSERT_NE(design, nullptr) << error.toStdString();
        Collect(*design, texts, covering);
    }
    for (const char* want : {"10k", "1k", "220", "6V", "100\xB5" "F"})
        EXPECT_TRUE(texts.count(want)) << want;
    for (const std::string& t : texts) {
        EXPECT_EQ(t.find("e+"), std::string::npos) << t;
        EXPECT_EQ(t.find("e-"), std::string::npos) << t;
        EXPECT_NE(t.rfind("0.0", 0), 0u) << t;
        EXPECT_NE(t, "1000") << "a thousand ohms reads 1k";
    }
    EXPECT_EQ(covering, 0) << "a label or readout lies over a terminal";
}

// The gears activity asks how many turns two turns of the small wheel give
// the large one and takes 1: the pair it shows must be built so (a count
// no wheel has, as once asked for, left the small wheel at 8 teeth against
// 24, a third of a turn a turn).  It stands where the activity's texts
// leave room for it.
TEST(ExampleLabels, TheGearsActivityShowsThePairItsAnswerCounts)
{
    shelltest::EnsureShellApp();
    QTemporaryDir dir;
    const QStringList written = WriteExampleActivities(dir.filePath("Books"), dir.filePath("Blocks"));
    QString gears;
    for (const QString& path : written)
        if (QFileInfo(path).fileName() == QStringLiteral("Gears.zrn")) gears = path;
    ASSERT_FALSE(gears.isEmpty());
    QString error;
    std::unique_ptr<CCircuit> design = LoadDesignFile(gears, &error);
    ASSERT_NE(design, nullptr) << error.toStdString();
    CTwoCogs* pair = nullptr;
    for (CPartIterator it(design.get(), 0); it.GetCurrent(); it.Next())
        if (auto* p = dynamic_cast<CTwoCogs*>(it.GetCurrent())) pair = p;
    ASSERT_NE(pair, nullptr);
    const int small = pair->GetCog(0).GetTeeth(), large = pair->GetCog(1).GetTeeth();
    EXPECT_EQ(small, 8);
    EXPECT_EQ(large, 16);
    EXPECT_EQ(2 * small % large, 0);
    EXPECT_EQ(2 * small / large, 1) << "the activity's answer";
    EXPECT_EQ(pair->GetRect().TopLeft(), CPoint(120, 100));
}

// A wire drawn through or along a part's body reads as joined there: a
// pupil who wires a Block or copies a page takes the picture at its word.
// Every Book page and every Block, part by part.
TEST(ExampleLabels, NoWireOfABookOrABlockRunsThroughAPartsBody)
{
    shelltest::EnsureShellApp();
    QTemporaryDir dir;
    const QStringList written = WriteExampleActivities(dir.filePath("Books"), dir.filePath("Blocks"));
    ASSERT_EQ(written.size(), 10);
    int parts = 0, blocks = 0;
    for (const QString& path : written) {
        QString error;
        std::unique_ptr<CCircuit> design = LoadDesignFile(path, &error);
        ASSERT_NE(design, nullptr) << error.toStdString();
        blocks += path.contains(QStringLiteral("/Blocks/"));
        for (CPartIterator it(design.get(), 0); it.GetCurrent(); it.Next()) {
            auto* c = dynamic_cast<CComponent*>(it.GetCurrent());
            if (!c || c->GetTerminalCount() == 0) continue;
            ++parts;
            EXPECT_EQ(editcheck::WireThrough(design.get(), PartBody(c)), "")
                << QFileInfo(path).fileName().toStdString() << ": a wire through " << editcheck::Where(c);
        }
    }
    EXPECT_EQ(blocks, 3);
    EXPECT_GE(parts, 15) << "the walk reached the parts";
}
