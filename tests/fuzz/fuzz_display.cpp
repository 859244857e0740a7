// fuzz-links: wb_app
// The display checker (tests/app/display_checker*.h) under libFuzzer: the
// input chooses a part class from the catalogue (and maybe a second one
// beside it), where on the canvas it is dropped in its standard circuit,
// which orientation buttons are pressed, a value typed into its property
// toolbar, where the pointer rests and where a probe is dropped, and a last
// edit.  Then the checker's own checks run on what the pupil sees: each
// label's ink against its text, the text against the model, bubbles against
// the model, the probe seen, picked and recording what is under its tip, and
// each edit undone and redone to the bytes the file writer gives before and
// after it.  A disagreement aborts with one line "intent: ..., at: ..." and
// the steps that led to it.
//
// The part's edits (turns, the value typed, the second class) are made on
// the still design, as the test suite's checker makes them; the design then
// runs, and the labels, bubbles, probe and the last edit are checked on the
// run.
//
// Input bytes (missing ones read as 0):
//   0      the class (an index into the catalogue walk)
//   1, 2   where it is dropped (x, y across the middle of the canvas)
//   3      how many orientation buttons are pressed (0 to 3)
//   4-6    which of its orientation buttons, each in turn
//   7      the value typed into its property toolbar's first box (0: none;
//          1-15 a table; from 16 on, up to five characters from bytes 20-24)
//   8, 9   where the pointer rests (across the part's box and a margin)
//   10     the probe's place: below 128 a point of the body (11, 12 across
//          its box), else the pin (10 & 127) modulo its pins
//   13     odd: a second class (14) dropped beside it (15, 16 its offset)
//   17     the last edit, undone and redone: 0 none, 1 a move by (18, 19),
//          2 a delete, 3 a value typed in place
#include "tests/app/display_checker_bubble.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

// fontconfig keeps its font cache to the end of the process by design.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace displaycheck;

// The classes the checker drives (the probe is what measures the others).
const std::vector<CatalogueClass>& Classes()
{
    static const std::vector<CatalogueClass> classes = [] {
        std::vector<CatalogueClass> out;
        for (const CatalogueClass& c : WalkCatalogue())
            if (c.name != "CProbe") out.push_back(c);
        // WB_DISPLAY_LIST: the classes with the byte that chooses each.
        if (std::getenv("WB_DISPLAY_LIST"))
            for (size_t i = 0; i < out.size(); ++i)
                std::fprintf(stderr, "%zu %s %s\n", i, SubsystemName(out[i].subsystem), out[i].name.c_str());
        return out;
    }();
    return classes;
}

// Disagreements that are the program's design, not faults: met, they are
// counted, not reported, so that a run goes on to find others
// (WB_DISPLAY_STRICT reports them too).
bool IsByDesign(const std::string& check, const std::string& why)
{
    if (std::getenv("WB_DISPLAY_STRICT")) return false;
    // An edit made after the design ran: the undo snapshot is taken after
    // each edit, not before it, so Undo gives back the design as its last
    // edit left it, before the run, with the words of a run that a file
    // keeps (a wheel's angle and speed, a flowchart's variables) as they
    // were then.  The test suite's checker edits a still design.
    (void)check;
    return why == "Undo gave back the design as it was before the run";
}

// Kept to the end of the process: the tally at exit reads it after the
// statics made before its handler was registered are gone.
std::map<std::string, long>& ByDesignMet()
{
    static auto* met = new std::map<std::string, long>;
    return *met;
}

// Values a pupil types: decimal points, prefixes, signs, zero.
const char* const kTyped[] = {"",     "1.2",  "0.7", "13",  "2.2k", "0.047", "4.7m", "100u",
                              "1.5M", "-3",   "0",   "9.99", "1e3", "12.5",  "330n", "1,5"};

// The input, read a byte at a time, 0 past its end.
struct Input {
    const uint8_t* data;
    size_t size;
    int operator[](size_t i) const { return i < size ? data[i] : 0; }
};

// A point across a logical box and a margin of `pad` round it, from two bytes.
CPoint Across(const CRect& r, int fx, int fy, int pad)
{
    return CPoint(r.left - pad + (r.Width() + 2 * pad) * fx / 255, r.top - pad + (r.Height() + 2 * pad) * fy / 255);
}

class CDisplayFuzz : public CBubbleChecks {
public:
    void TestBody() override {}
    void Start() { SetUp(); }
    void CloseAll()
    {
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
    }
    const std::string& Steps() const { return m_steps; }
    // The messages shown to the pupil in this input, after the first `from`.
    std::string Messages(size_t from) const
    {
        std::string out;
        for (size_t i = from; i < m_messages.shown.size(); ++i)
            out += std::string(out.empty() ? "" : "; ") + "\"" + m_messages.shown[i].text.c_str() + "\"";
        return out;
    }
    size_t MessageCount() const { return m_messages.shown.size(); }

    // One input: the steps are logged as they are taken; the first check
    // that disagrees is returned as "intent: ..., at: ..." ("" when all agree).
    std::string Run(Input in)
    {
        m_steps.clear();
        const std::vector<CatalogueClass>& classes = Classes();
        const CatalogueClass& c = classes[size_t(in[0]) % classes.size()];
        // A mechanism refuses a drop onto another (the drop's click leaves
        // it riding): a mechanism part stays clear of the standard
        // mechanism's source and flywheel, which stand on the row y = 420.
        const bool mechanism = c.subsystem == Subsystem::kMechanical;
        const QPoint at(420 + in[1] * (mechanism ? 220 : 280) / 255, 260 + in[2] * (mechanism ? 100 : 160) / 255);
        Step(c.name + " dropped in its circuit at " + Pt(at));
        ClassResult r;
        r.name = c.name;
        // The first disagreement, with the step it was met at.  One that is
        // the program's design is counted and the input goes on.
        auto found = [&]() -> std::string {
            while (!r.failed.empty() && IsByDesign(r.failed.front().first, r.failed.front().second)) {
                ++ByDesignMet()[r.failed.front().first + ": " + r.failed.front().second];
                r.failed.erase(r.failed.begin());
            }
            if (r.failed.empty()) return "";
            return "intent: " + r.failed.front().first + " (" + r.failed.front().second + "), at: " + m_steps;
        };
        // Its edits are made on the still design, as a pupil builds it; the
        // design runs after them.
        CPart* part = PlaceInCircuit(c, at, 0);
        if (!part) return "";
        // Orientation buttons, each one Undo step.
        Select(part);
        std::vector<int> turns;
        for (int id = kFirstTurn; id < kFirstTurn + 8; ++id)
            if (QToolButton* b = PropertyButton(id); b && b->isEnabled() && b->isVisible()) turns.push_back(id);
        for (int k = 0; k < (in[3] & 3) && !turns.empty(); ++k) {
            const int id = turns[size_t(in[4 + size_t(k)]) % turns.size()];
            if (!(part = PartOf(c.name)) || !Select(part)) break;
            QToolButton* b = PropertyButton(id);
            if (!b || !b->isEnabled()) continue;
            Step("orientation button " + std::to_string(id - kFirstTurn));
            const std::string why = UndoRedo([&] {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                DropWhereItFits(c.name);
            });
            if (why != "the edit changed nothing") r.Check("undo turn", why);
            if (!found().empty()) return found();
        }
        // A value typed into the property toolbar's first box.
        part = PartOf(c.name);
        if (part && in[7]) {
            std::string typed = kTyped[in[7] % 16];
            if (in[7] >= 16) {
                static const char kChars[] = "0123456789.,-kmuMn";
                typed.clear();
                for (size_t i = 0; i < size_t(1 + in[7] % 5); ++i) typed += kChars[size_t(in[20 + i]) % (sizeof kChars - 1)];
            }
            Step("\"" + typed + "\" typed into its first box");
            Still();
            bool typedIn = false;
            const std::string why = UndoRedo([&] { typedIn = TypeValue(part, QString::fromLatin1(typed.c_str())); });
            if (typedIn && why != "the edit changed nothing") r.Check("undo value on property toolbar", why);
            if (!found().empty()) return found();
        }
        // A second class beside it, not wired.
        if (in[13] & 1) {
            const CatalogueClass& d = classes[size_t(in[14]) % classes.size()];
            const QPoint near = at + QPoint(in[15] * 320 / 255 - 160, in[16] * 240 / 255 - 120);
            Step(d.name + " dropped beside it at " + Pt(near));
            // Its drop may be refused (a mechanism onto another): then it
            // is put away with Escape, as a pupil gives up the add.
            ::testing::TestPartResultArray refused;
            {
                ::testing::ScopedFakeTestPartResultReporter quiet(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &refused);
                AddFromToolbar(d.layout, d.command, near);
            }
            if (m_view->Controller().GetFloating()) {
                Step("its drop refused, Escape");
                QTest::keyClick(Port(), Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            Click(EmptyPoint());
        }
        Still();
        m_beforeRun = Bytes();
        Design()->ResetRun(0);
        RunPasses(kPasses);
        Step(std::to_string(kPasses) + " passes");
        // What every part of the design paints and holds.
        for (CPart* p : TopParts()) {
            const std::string cls = p->GetRuntimeClass()->m_lpszClassName;
            r.Check("labels", Of(cls, CheckLabels(p)));
            r.Check("held text", Of(cls, CheckHeldText(p)));
        }
        if (!found().empty()) return found();
        part = PartOf(c.name);
        if (!part) return "";
        // A design with a part burnt out (a value typed too high) shows no
        // bubble and takes no probe until the pupil has answered for the
        // part: the checks of a working design end here.
        if (Design()->HasBlownPart()) {
            Step("a part burnt out");
            return found();
        }
        r.Check("bubble", CheckBubbles(part));
        // The pointer rests somewhere on or near it.
        {
            Click(EmptyPoint());
            const CPoint rest = Across(part->GetRect(), in[8], in[9], 12);
            Step("pointer rests at " + Pt(rest));
            if (editcheck::WireThrough(Design(), CRect(rest.x, rest.y, rest.x, rest.y)).empty())
                r.Check("bubble where the pointer rests", BubbleOver(part, rest, "pointer at " + Pt(rest)));
            m_view->Controller().EndHover();
        }
        if (!found().empty()) return found();
        // A probe dropped from the Measure menu.
        if (auto* comp = dynamic_cast<CComponent*>(part); comp && (in[10] & 128) && comp->GetTerminalCount()) {
            const int pin = (in[10] & 127) % comp->GetTerminalCount();
            CTerminal* t = comp->GetTerminal(pin);
            Step("probe dropped on pin " + std::to_string(pin) + " at " + Pt(OnPin(t)));
            CheckProbeAt(r, "pin " + std::to_string(pin), t, OnPin(t));
        } else if (!(in[10] & 128)) {
            const CPoint tip = Across(part->GetRect(), in[11], in[12], 0);
            // A point where a press finds the part itself (not a wire over it
            // or a label or control of its own).
            if (Design()->FindPartAt(tip, 64, 1, 0) == part &&
                editcheck::WireThrough(Design(), CRect(tip.x - 2, tip.y - 2, tip.x + 2, tip.y + 2)).empty()) {
                const std::string kind = c.subsystem == Subsystem::kMechanical ? "wheel" : "body";
                Step("probe dropped on the " + kind + " at " + Pt(tip));
                CheckProbeAt(r, kind, part, tip);
            }
        }
        if (!found().empty()) return found();
        // The last edit, undone and redone.
        part = PartOf(c.name);
        if (!part) return "";
        Click(EmptyPoint());
        switch (in[17] % 4) {
        case 1: {
            const CPoint by((in[18] - 128) / 4 * 4, (in[19] - 128) / 4 * 4);
            if (!by.x && !by.y) break;
            Step("moved by " + Pt(QPoint(by.x, by.y)));
            const std::string why = UndoRedo([&] {
                const CPoint b = Body(part);
                Drag(b, b + by);
            });
            if (why != "the edit changed nothing") r.Check("undo move after a run", BeforeTheRun(why));
            break;
        }
        case 2:
            if (!Select(part)) break;
            Step("deleted");
            r.Check("undo delete after a run", BeforeTheRun(UndoRedo([&] { QTest::keyClick(Port(), Qt::Key_Delete); })));
            break;
        case 3: {
            auto* comp = dynamic_cast<CComponent*>(part);
            CValue* value = comp ? comp->GetValueLabelAsValue() : nullptr;
            if (!value || value->GetRect().IsRectEmpty() || dynamic_cast<CFixedValue*>(value) || !Select(part)) break;
            Step("a value typed in place");
            const std::string why = UndoRedo([&] {
                Click(value->GetRect().CenterPoint());
                QTextEdit* edit = Port()->findChild<QTextEdit*>();
                if (!value->IsBeingEdited() || !edit || !edit->isVisible()) return;
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, edit->toPlainText() == QLatin1String("3") ? "4" : "3");
                Click(EmptyPoint());
            });
            if (why != "the edit changed nothing") r.Check("undo value in place after a run", BeforeTheRun(why));
            break;
        }
        default: break;
        }
        return found();
    }

private:
    // An Undo after a run that gave back the design as it was saved before
    // the run (the open kind below) rather than just before the edit.
    std::string BeforeTheRun(const std::string& why)
    {
        if (why.rfind("Undo did not give back", 0) != 0 || Bytes() != m_beforeRun) return why;
        return "Undo gave back the design as it was before the run";
    }
    std::vector<uint8_t> m_beforeRun;
    static std::string Pt(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }
    static std::string Pt(CPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    static std::string Of(const std::string& cls, const std::string& why) { return why.empty() ? why : cls + ": " + why; }
    void Step(const std::string& s) { m_steps += (m_steps.empty() ? "" : "; ") + s; }
    std::string m_steps;
};

// One checker over one application and main window for the whole run (kept
// to the end of the process: deleting them at exit runs after Qt's thread
// storage is gone).
CDisplayFuzz& Checker()
{
    static CDisplayFuzz* checker = [] {
        auto* c = new CDisplayFuzz;
        c->Start();
        return c;
    }();
    return *checker;
}

long& Inputs()
{
    static long n = 0;
    return n;
}

void PrintTally()
{
    std::fprintf(stderr, "display checker: %ld inputs\n", Inputs());
    for (const auto& [check, n] : ByDesignMet()) std::fprintf(stderr, "display checker: by design \"%s\" met %ld times\n", check.c_str(), n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDisplayFuzz& checker = Checker();
    static const bool registered = (std::atexit(PrintTally), true);
    (void)registered;
    // An expectation of the checker's own driver that fails (a part that
    // does not ride from its button, a drop that does not take) is a
    // finding too.
    ::testing::TestPartResultArray expectations;
    std::string why;
    const size_t messages = checker.MessageCount();
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &expectations);
        why = checker.Run(Input{data, size});
    }
    ++Inputs();
    if (std::getenv("WB_DISPLAY_STEPS")) std::fprintf(stderr, "steps: %s\n", checker.Steps().c_str());
    // Every window of the input closed: the last view gives up the shared
    // bubble's window, which would otherwise be destroyed at exit, after
    // Qt's thread storage (thread-local, gone before any exit handler).
    checker.CloseAll();
    if (why.empty() && expectations.size() > 0) {
        std::string what = expectations.GetTestPartResult(0).message();
        std::replace(what.begin(), what.end(), '\n', ' ');
        const std::string shown = checker.Messages(messages);
        why = "intent: the checker's driver (" + what + "), at: " + checker.Steps() +
              (shown.empty() ? "" : "; messages shown: " + shown);
    }
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        PrintTally();
        std::abort();
    }
    return 0;
}
