#include "app/examples/example_activities.h"

#include "app/publish/picture.h"
#include "app/document/tesk_item.h"
#include "components/ammeter.h"
#include "components/battery.h"
#include "components/capacitor.h"
#include "components/component_kit.h"
#include "components/led.h"
#include "components/resistor.h"
#include "components/spst.h"
#include "components/voltmeter.h"
#include "flowchart/flow_start.h"
#include "flowchart/flow_stop.h"
#include "flowchart/flow_wait.h"
#include "measure/probe.h"
#include "mechanics/two_cogs.h"
#include "model/circuit/circuit.h"
#include "model/components/terminal.h"
#include "model/components/wire.h"
#include "model/designfile/design_file.h"
#include "model/designfile/question_range.h"
#include "model/text/rtfdata.h"
#include "model/text/textlabel.h"
#include "platform/text1252.h"

#include <QDir>

#include <type_traits>
#include <utility>

#include <memory>

namespace {

// One design being laid out.
class CSheet {
public:
    CSheet() : m_design(std::make_unique<CCircuit>()) { m_design->SetPageRect(0, 0, 800, 600); }

    template <class T>
    T* Add(int x, int y, double value = 0)
    {
        auto* p = new T;
        p->m_rect = CRect(x, y, x, y);
        p->m_pCircuit = m_design.get();
        // A switch lies as the Add menu lays it, its lever clear of the pins
        // (standing, the lever would sit under a pin and its wire).
        if constexpr (std::is_base_of_v<CSPST, T>) p->InitVariant(p->GetRuntimeClass());
        p->Initialise();
        m_design->AddChild(p);
        p->Drop(m_design.get());
        if (value != 0)
            if (CValue* label = ValueLabelOf(p)) label->SetBaseValue(value);
        return p;
    }
    // A wire from one terminal to another: down (or up) to a lane, along
    // it and on to the other terminal.  The lane lies on the side each
    // terminal points to, so that the wire leaves it outwards, as a drawn
    // wire does, and never runs back through the part's body.
    void Wire(CTerminal* a, CTerminal* b, int lane)
    {
        const CPoint pa = a->GetOuterEnd(), pb = b->GetOuterEnd();
        Segment(pa, CPoint(pa.x, lane));
        Segment(CPoint(pa.x, lane), CPoint(pb.x, lane));
        Segment(CPoint(pb.x, lane), pb);
    }
    CTextLabel* Text(int x, int y, const char* text, int width = 360)
    {
        auto* label = new CTextLabel(m_design.get(), CPoint(x, y), nullptr);
        // Its resize frame, as a label added from the toolbar has: a
        // teacher who unlocks the page sizes the label by its handles.
        label->CreateChildren();
        label->SetRect(CRect(x, y, x + width, y + 22));
        label->rtf.SetText(text);
        label->SetText(label->rtf.text.c_str());
        m_design->AddChild(label);
        label->AttachToCircuit(m_design.get());
        return label;
    }
    // A label into which the pupil types the answer of question n, in a
    // font a pupil reads at a glance.
    CTextLabel* Question(int x, int y, WORD n, const char* answer)
    {
        CTextLabel* label = Text(x, y, "", 120);
        label->ApplyQuestionSettings(n, answer, 2, CResponseMap(), true);
        RtfCharFormat font = label->BaseFormat();
        font.face = "Arial";
        font.halfPoints = 24;
        label->ApplyFontToText(font);
        // As an author's Locked Constraints would: the pupil may select it
        // and change its text although the page is locked.
        label->ModifyFlags16(PF_SELECTABLE_LOCKED | PF_MOVABLE_LOCKED, true);
        return label;
    }
    // A label that answers question n: the right text once it is answered
    // right, the wrong one otherwise, nothing before it is answered.
    CTextLabel* Feedback(int x, int y, WORD n, const char* right, const char* wrong, int width = 520)
    {
        CTextLabel* label = Text(x, y, "", width);
        CResponseMap responses;
        for (const auto& [key, text] : {std::pair{"Correct", right}, std::pair{"Wrong", wrong}, std::pair{"Nothing", ""}}) {
            auto block = std::make_unique<CRTFData>();
            block->SetText(text);
            responses.SetAt(key, std::move(block));
        }
        label->ApplyQuestionSettings(n, CString(), 5, responses, false);
        return label;
    }
    // A probe whose tip lies at the point.
    CProbe* Probe(CPoint tip)
    {
        auto* probe = new CProbe(m_design.get(), tip);
        m_design->AddChild(probe);
        probe->AttachToCircuit(m_design.get());
        return probe;
    }
    // A flowchart line from one connector to the next, by an L when they
    // are not in line.
    void FlowLine(CTerminal* a, CTerminal* b)
    {
        const CPoint p = a->GetOuterEnd(), q = b->GetOuterEnd();
        const CPoint corner(p.x, q.y);
        for (auto [from, to] : {std::pair{p, corner}, std::pair{corner, q}}) {
            if (from == to) continue;
            auto* w = new CWire(from, to, WIRE_SHORT_STUB);
            m_design->AddChild(w);
            m_design->JoinAt(w, 0);
            m_design->JoinAt(w, 1);
        }
    }
    CPicture* Picture(int x, int y, const char* builtIn)
    {
        auto* p = new CPicture;
        p->m_rect = CRect(x, y, x, y);
        m_design->AddChild(p);
        p->AttachToCircuit(m_design.get());
        p->document.OpenByName(builtIn, CString());
        p->FitToPicture();
        return p;
    }
    // Published: questions answered, nothing edited.
    void Publish(bool locked)
    {
        m_design->m_dwPermissions &= ~CCircuit::kPermitEdit;
        if (locked) m_design->SetOptionBits(0x4000, true);
    }
    bool Save(const QString& path, QStringList& written)
    {
        m_design->m_fileExtras.range.CheckQuestionNumbers();
        const std::vector<uint8_t> bytes = CTeskItem::WriteDesign(m_design.get(), true);
        if (!SaveBytesSafely(ToWindows1252(path), bytes)) return false;
        written << path;
        return true;
    }
    CCircuit* Design() const { return m_design.get(); }

private:
    void Segment(CPoint a, CPoint b)
    {
        if (a == b) return;
        auto* w = new CWire(a, b);
        m_design->AddChild(w);
        m_design->JoinAt(w, 0);
        m_design->JoinAt(w, 1);
    }
    std::unique_ptr<CCircuit> m_design;
};

// Answer pictures A, B and C of a question; `correct` is 0, 1 or 2.
void AnswerPictures(CSheet& s, int x, int y, WORD n, const char* const texts[3], int correct)
{
    static const char* const kPictures[] = {"<LOCAL>=ICONS\\ANSWER:A", "<LOCAL>=ICONS\\ANSWER:B",
                                            "<LOCAL>=ICONS\\ANSWER:C"};
    for (int i = 0; i < 3; ++i) {
        CPicture* p = s.Picture(x, y + i * 48, kPictures[i]);
        p->options.answerPicture = 1;
        p->options.buttonFrame = 1;
        p->options.questionNumber = n;
        p->options.correctAnswer = i == correct;
        p->question.number = n;
        p->question.correctAnswer = texts[i];
        p->question.kind = i == correct ? 2 : 1;
        p->FitToPicture();
        s.Text(x + 52, y + i * 48 + 10, texts[i], 200);
    }
}

// A cell, a resistor and an ammeter in one loop.
void OhmsLawCircuit(CSheet& s, int x, int y)
{
    auto* cell = s.Add<CBattery>(x, y + 60, 6.0);
    auto* r = s.Add<CResistor>(x + 140, y, 1000.0);
    auto* meter = s.Add<CAmmeter>(x + 280, y + 60);
    s.Wire(cell->GetTerminal(0), r->GetTerminal(0), y - 20);
    // The resistor stands upright: its lower end goes down to the meter's level.
    s.Wire(r->GetTerminal(1), meter->GetTerminal(0), meter->GetTerminal(0)->GetOuterEnd().y);
    s.Wire(meter->GetTerminal(1), cell->GetTerminal(1), y + 160);
}

// The Books button every page carries.
void BooksButton(CSheet& s, int x, int y)
{
    CPicture* books = s.Picture(x, y, "<LOCAL>=ICONS\\BUTTON:BOOKS");
    books->options.viewBooks = 1;
    books->options.bubbleText = "Books";
}

// "Correct answers so far:" and the score of the page's answer set.
void Score(CSheet& s, int x, int y)
{
    s.Text(x, y, "Correct answers so far:", 200);
    s.Text(x + 210, y, "$MACRO_SCORE", 60);
}

// Question 1 of a page at height y: the question's text with the answer
// label beside it, the feedback below it and the score below that.
void Ask(CSheet& s, int y, const char* question, const char* answer, const char* right, const char* wrong)
{
    s.Text(40, y, question, 520);
    s.Question(580, y, 1, answer);
    s.Feedback(40, y + 50, 1, right, wrong);
    Score(s, 40, y + 80);
}

// Two pages that share one score: the second page's answer file is the
// first page, so the first page's answer counts on the second while both
// are open (the next-page button leaves the first page open).
bool OhmsLaw(const QDir& folder, QStringList& written)
{
    CSheet page1;
    page1.Text(40, 20, "Ohm's law: the current through a resistor is the voltage across it divided by its resistance.",
               620);
    OhmsLawCircuit(page1, 80, 120);
    // The meter shows the current at 6 V; the question asks about 9 V, so
    // the page does not give its own answer away.
    Ask(page1, 330,
        "The ammeter shows the current from the 6 V cell through 1 k. What current would flow from a 9 V cell, in mA?",
        "9", "Right: 9 V / 1 k = 9 mA.", "Not yet: divide the voltage by the resistance (9 V / 1000 ohms).");
    CPicture* next = page1.Picture(600, 440, "<LOCAL>=ICONS\\BUTTON:HAND");
    next->options.openFile = 1;
    next->options.linkFile = ".\\2 Doubling the resistance.zrn";
    next->options.bubbleText = "Next page";
    page1.Text(644, 450, "Next page", 100);
    BooksButton(page1, 40, 440);
    page1.Publish(true);

    CSheet page2;
    page2.Text(40, 20, "Now the resistor is 2 k and the cell gives 6 V. What current flows? Click an answer.", 620);
    static const char* const kAnswers[] = {"3 mA", "6 mA", "12 mA"};
    AnswerPictures(page2, 60, 80, 2, kAnswers, 0);
    page2.Feedback(40, 240, 2, "Right: twice the resistance, half the current.",
                   "Not yet: with twice the resistance, does more or less current flow?");
    Score(page2, 40, 270);
    CPicture* back = page2.Picture(40, 320, "<LOCAL>=ICONS\\BUTTON:LEFT");
    back->options.openFile = 1;
    back->options.linkFile = ".\\1 Ohm's law.zrn";
    back->options.bubbleText = "Back";
    BooksButton(page2, 120, 320);
    CQuestionRange& range = page2.Design()->m_fileExtras.range;
    range.linked = 1;
    range.name = ".\\1 Ohm's law.zrn";
    page2.Publish(true);
    return page1.Save(folder.filePath(QStringLiteral("1 Ohm's law.zrn")), written) &&
           page2.Save(folder.filePath(QStringLiteral("2 Doubling the resistance.zrn")), written);
}

bool PowerInAResistor(const QDir& folder, QStringList& written)
{
    CSheet s;
    s.Text(40, 20, "Power: a resistor turns electrical energy into heat. Its power is the voltage across it times the "
                   "current through it.",
           620);
    OhmsLawCircuit(s, 80, 120);
    Ask(s, 330, "The cell gives 6 V and the ammeter shows the current. What power does the resistor take, in mW?", "36",
        "Right: 6 V x 6 mA = 36 mW.", "Not yet: multiply the volts by the milliamps.");
    BooksButton(s, 40, 440);
    s.Publish(true);
    return s.Save(folder.filePath(QStringLiteral("Power in a resistor.zrn")), written);
}

bool ChargingACapacitor(const QDir& folder, QStringList& written)
{
    CSheet s;
    s.Text(40, 20, "Charging a capacitor: close the switch, watch the voltmeter, then press Graph on the Measure menu "
                   "to see the probe's record.",
           620);
    // The switch lies above the rest, its lever below it and clear of the
    // wires, which leave its ends upwards; resistor and capacitor stand
    // upright, each lower than the one before, so every wire runs from one
    // part's lower end to the next one's upper end without passing over a
    // lead.
    auto* cell = s.Add<CBattery>(80, 180, 6.0);
    auto* sw = s.Add<CSPST>(200, 120);
    auto* r = s.Add<CResistor>(320, 220, 10000.0);
    auto* c = s.Add<CCapacitor>(460, 320, 100e-6);
    auto* meter = s.Add<CVoltmeter>(580, 320);
    auto between = [](CTerminal* upper, CTerminal* lower) {
        return (upper->GetOuterEnd().y + lower->GetOuterEnd().y) / 2;
    };
    CTerminal* swLeft = sw->GetTerminal(0);
    CTerminal* swRight = sw->GetTerminal(1);
    if (swLeft->GetOuterEnd().x > swRight->GetOuterEnd().x) std::swap(swLeft, swRight);
    s.Wire(cell->GetTerminal(0), swLeft, 90);
    s.Wire(swRight, r->GetTerminal(0), 90);
    s.Wire(r->GetTerminal(1), c->GetTerminal(0), between(r->GetTerminal(1), c->GetTerminal(0)));
    s.Wire(c->GetTerminal(0), meter->GetTerminal(0), c->GetTerminal(0)->GetOuterEnd().y);
    s.Wire(c->GetTerminal(1), cell->GetTerminal(1), 420);
    s.Wire(meter->GetTerminal(1), c->GetTerminal(1), 424);
    s.Probe(c->GetTerminal(0)->GetOuterEnd());
    s.Text(40, 460, "Does the voltage rise fastest at the start or at the end? (start or end)", 520);
    s.Question(580, 460, 1, "start");
    s.Feedback(40, 500, 1, "Right: the graph is steepest at the start.",
               "Not yet: look where the graph's line is steepest.");
    Score(s, 40, 530);
    BooksButton(s, 640, 520);
    s.Publish(true);
    return s.Save(folder.filePath(QStringLiteral("Charging a capacitor.zrn")), written);
}

bool AnLedAndItsResistor(const QDir& folder, QStringList& written)
{
    CSheet s;
    s.Text(40, 20, "An LED needs a resistor in series to limit its current.", 620);
    auto* cell = s.Add<CBattery>(80, 160, 6.0);
    auto* led = s.Add<CLED>(240, 100);
    auto* r = s.Add<CResistor>(380, 100, 220.0);
    s.Wire(cell->GetTerminal(0), led->GetTerminal(0), 80);
    s.Wire(led->GetTerminal(1), r->GetTerminal(0), 80);
    s.Wire(r->GetTerminal(1), cell->GetTerminal(1), 260);
    Ask(s, 330, "The LED drops 2 V. Which resistor gives 20 mA from the 6 V cell, in ohms?", "200",
        "Right: the resistor takes 4 V, and 4 V / 20 mA = 200 ohms.",
        "Not yet: the resistor takes what the LED leaves of the 6 V.");
    BooksButton(s, 40, 440);
    s.Publish(true);
    return s.Save(folder.filePath(QStringLiteral("An LED and its resistor.zrn")), written);
}

bool Gears(const QDir& folder, QStringList& written)
{
    CSheet s;
    s.Text(40, 20, "Gears: the small wheel has 8 teeth and the large one 16. Every tooth of the one pushes one tooth "
                   "of the other.",
           620);
    auto* gears = s.Add<CTwoCogs>(120, 100);
    gears->ApplySettingsText("8:16", 1);
    gears->Offset(120 - gears->m_rect.left, 100 - gears->m_rect.top);
    Ask(s, 330, "Turn the small wheel twice. How many turns does the large wheel make?", "1",
        "Right: 16 teeth pass on each wheel, one turn of the large one.",
        "Not yet: count the teeth that pass on each wheel.");
    BooksButton(s, 40, 440);
    s.Publish(true);
    return s.Save(folder.filePath(QStringLiteral("Gears.zrn")), written);
}

bool AFlowchart(const QDir& folder, QStringList& written)
{
    CSheet s;
    s.Text(40, 20, "A flowchart runs from Start along its arrows, one box at a time, until it reaches Stop.", 620);
    auto* start = s.Add<CFlowStart>(200, 80);
    auto* wait = s.Add<CFlowWait>(200, 180);
    auto* stop = s.Add<CFlowStop>(200, 280);
    s.FlowLine(start->GetTerminal(0), wait->GetTerminal(0));
    s.FlowLine(wait->GetTerminal(1), stop->GetTerminal(0));
    Ask(s, 380, "The wait box waits for the time it shows. How many seconds after Start does the flowchart stop?", "1",
        "Right: the only box that takes time is the wait.", "Not yet: read the time in the wait box.");
    BooksButton(s, 40, 490);
    s.Publish(true);
    return s.Save(folder.filePath(QStringLiteral("A flowchart.zrn")), written);
}

bool Blocks(const QDir& folder, QStringList& written)
{
    CSheet divider;
    auto* r1 = divider.Add<CResistor>(40, 40, 10000.0);
    auto* r2 = divider.Add<CResistor>(180, 40, 10000.0);
    // Joined over the top: the two lower ends are the free ends, and a
    // supply across them meets both resistors in series.
    divider.Wire(r1->GetTerminal(0), r2->GetTerminal(0), 10);
    CSheet led;
    auto* l = led.Add<CLED>(40, 40);
    auto* r = led.Add<CResistor>(180, 40, 220.0);
    led.Wire(l->GetTerminal(1), r->GetTerminal(0), 20);
    CSheet cell;
    auto* b = cell.Add<CBattery>(40, 60, 6.0);
    auto* sw = cell.Add<CSPST>(160, 20);
    cell.Wire(b->GetTerminal(0), sw->GetTerminal(0), 10);
    return divider.Save(folder.filePath(QStringLiteral("Voltage divider.zrn")), written) &&
           led.Save(folder.filePath(QStringLiteral("LED with resistor.zrn")), written) &&
           cell.Save(folder.filePath(QStringLiteral("Cell and switch.zrn")), written);
}

} // namespace

QStringList WriteExampleActivities(const QString& books, const QString& blocks)
{
    QStringList written;
    const QDir bookDir(books), ohm(QDir(books).filePath(QStringLiteral("Ohm's law"))), blockDir(blocks);
    for (const QDir& d : {bookDir, ohm, blockDir})
        if (!QDir().mkpath(d.path())) return {};
    if (!OhmsLaw(ohm, written) || !PowerInAResistor(bookDir, written) || !ChargingACapacitor(bookDir, written) ||
        !AnLedAndItsResistor(bookDir, written) || !Gears(bookDir, written) || !AFlowchart(bookDir, written) ||
        !Blocks(blockDir, written))
        return {};
    return written;
}
