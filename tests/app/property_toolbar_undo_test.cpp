// Each edit made on the property toolbar in the real main window is one
// undo step: after a turn or a flip by the toolbar's orientation buttons, or
// a value typed into its box, one Edit/Undo gives back the design as the
// file writer wrote it before the edit, byte for byte, and Edit/Redo the
// design after it.
#include "app/document/tesk_item.h"
#include "model/circuit/circuit.h"
#include "model/components/component.h"

#include "canvas_window_fixture.h"
#include "display_checker.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kUndo = 57643;
constexpr int kRedo = 57644;
constexpr int kAnimation = 35011;
constexpr DWORD kOptAnimation = 0x4;
constexpr int kFirstTurn = 36043;
constexpr int kLastTurn = 36050;
constexpr int kValueBox = 36053;
constexpr int kPowerBar = 145;
constexpr int kBattery = 32772;

struct PartCase {
    const char* name;
    int bar;      // the part toolbar that offers it
    int command;  // its button there
    int turns;    // the orientation buttons it offers besides its own
};

// Two-pin parts wired into a loop with a cell, and a three-pin one wired by
// two of its pins; each offers its own set of orientation buttons (the
// transistor its flips).
const PartCase kParts[] = {
    {"resistor", 221, 32769, 1},
    {"signal lamp", 141, 32773, 1},
    {"N-channel MOSFET", 146, 32910, 3},
    {"loudspeaker", 149, 33505, 3},
};

class PropertyToolbarUndo : public CanvasWindowTest, public ::testing::WithParamInterface<PartCase> {
protected:
    std::vector<uint8_t> Bytes() const { return CTeskItem::WriteDesign(Design(), true); }
    // Where two writings of the design part, or "" when they are the same.
    static std::string Differ(const std::vector<uint8_t>& now, const std::vector<uint8_t>& want)
    {
        if (now == want) return "";
        size_t at = 0;
        while (at < now.size() && at < want.size() && now[at] == want[at]) ++at;
        std::string around;
        for (size_t i = at >= 24 ? at - 24 : 0; i < at + 8 && i < now.size(); ++i) {
            char b[8];
            std::snprintf(b, sizeof b, "%02X%s", now[i], i < want.size() && want[i] != now[i] ? "*" : " ");
            around += b;
        }
        for (size_t i = at >= 24 ? at - 24 : 0; i < at + 8 && i < now.size(); ++i) around += (now[i] >= 32 && now[i] < 127) ? char(now[i]) : '.';
        return "the design differs from byte " + std::to_string(at) + " (" + std::to_string(now.size()) +
               " bytes, " + std::to_string(want.size()) + " wanted) " + around;
    }
    // The button of a property toolbar item, as the pupil clicks it.
    QToolButton* Button(int id) const
    {
        auto* action = m_app->GetMainFrame()->ControlBar()->findChild<QAction*>(QStringLiteral("prop%1").arg(id));
        return action ? qobject_cast<QToolButton*>(m_app->GetMainFrame()->ControlBar()->widgetForAction(action))
                      : nullptr;
    }
    // One Edit/Undo gives back the design before a turn, one Edit/Redo the
    // turned design; a last Undo leaves the part as it stood for the next
    // button.
    void UndoAndRedoGiveTheTurn(const std::vector<uint8_t>& before)
    {
        const std::vector<uint8_t> after = Bytes();
        ASSERT_NE(after, before);
        Menu(kUndo);
        EXPECT_EQ(Differ(Bytes(), before), "") << "Edit/Undo did not give back the design before the turn";
        Menu(kRedo);
        EXPECT_EQ(Differ(Bytes(), after), "") << "Edit/Redo did not give back the turned design";
        Menu(kUndo);
        ASSERT_EQ(Differ(Bytes(), before), "");
    }
    // Edit/Undo or Edit/Redo from the Edit menu.
    void Menu(int id)
    {
        CMainFrame* frame = m_app->GetMainFrame();
        frame->UpdateCommands();
        QAction* action = frame->Action(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        QCoreApplication::processEvents();
    }
    // The part under test wired into a loop with a cell, selected by a
    // click on its body so its settings show.  The part returned is the one
    // the design holds now.
    CComponent* Build(const PartCase& c)
    {
        // View/Animation off: the design does not run, so the bytes
        // written before an edit are those of the undo step it starts from
        // (a running cell keeps its run's state in the file).
        Menu(kAnimation);
        if (Design()->GetOptions() & kOptAnimation) return nullptr;
        auto* cell = dynamic_cast<CComponent*>(AddFromToolbar(kPowerBar, kBattery, QPoint(160, 260)));
        auto* part = dynamic_cast<CComponent*>(AddFromToolbar(c.bar, c.command, QPoint(420, 200)));
        if (!cell || !part) return nullptr;
        Wire(cell, 0, part, 0);
        Wire(part, 1, cell, 1);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(Port()->width() - 30, Port()->height() - 30));
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(part->GetRect().CenterPoint()));
        QCoreApplication::processEvents();
        return part;
    }
    // The part the property toolbar shows (a new object after each Undo).
    CPart* Shown() const { return m_app->GetMainFrame()->ControlBar()->Part(); }
    // Shows the settings of the part that stands where the given one stood.
    void Reselect(CPoint at)
    {
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(Port()->width() - 30, Port()->height() - 30));
        QTest::mouseClick(Port(), Qt::LeftButton, {}, Client(at));
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_P(PropertyToolbarUndo, EachOrientationButtonIsOneUndoStep)
{
    const PartCase& c = GetParam();
    CComponent* part = Build(c);
    ASSERT_NE(part, nullptr);
    const CPoint at = part->GetRect().CenterPoint();
    int buttons = 0;
    for (int id = kFirstTurn; id <= kLastTurn; ++id) {
        SCOPED_TRACE(id);
        Reselect(at);
        ASSERT_NE(Shown(), nullptr) << "the part's settings show";
        QToolButton* button = Button(id);
        if (!button || !button->isEnabled()) continue;
        const int code = id - kFirstTurn;
        if (Shown()->GetOrientation() == code) continue;
        ++buttons;
        const std::vector<uint8_t> before = Bytes();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(Shown() ? Shown()->GetOrientation() : -1, code) << "the button turned the part";
        UndoAndRedoGiveTheTurn(before);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(buttons, c.turns) << "the part offers its turns";
}

TEST_P(PropertyToolbarUndo, AValueTypedIntoTheBoxIsOneUndoStep)
{
    const PartCase& c = GetParam();
    CComponent* part = Build(c);
    ASSERT_NE(part, nullptr);
    auto* box = qobject_cast<QLineEdit*>(m_app->GetMainFrame()->ControlBar()->Control(kValueBox));
    if (!box) GTEST_SKIP() << c.name << " has no value box";
    const std::vector<uint8_t> before = Bytes();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "47");
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    const std::vector<uint8_t> after = Bytes();
    ASSERT_NE(after, before) << "the typed value was taken";
    Menu(kUndo);
    EXPECT_EQ(Differ(Bytes(), before), "");
    Menu(kRedo);
    EXPECT_EQ(Differ(Bytes(), after), "");
}

INSTANTIATE_TEST_SUITE_P(Parts, PropertyToolbarUndo, ::testing::ValuesIn(kParts),
                         [](const ::testing::TestParamInfo<PartCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

namespace {

// Parts of several kinds added by a plain click on their toolbar button,
// which puts them in the canvas's top left corner.  There most turns do not
// fit (the part turns about its middle and would cross the page's edge):
// the turned part rides with the pointer until a click drops it.
const char* const kCornerParts[] = {"CResistors", "CNAND", "CRelaySPDT", "CFlowDecision", "CVoltRail"};

class PropertyToolbarUndoInTheCorner : public PropertyToolbarUndo {
protected:
    // The top-level part of the class the design holds (none while it rides).
    CPart* InDesign(const std::string& cls) const
    {
        for (int g : {GROUP_COMPONENTS, GROUP_OTHERS})
            for (CPart* p = Design()->GetGroup(g) ? Design()->GetGroup(g)->GetFirstChild() : nullptr; p;
                 p = p->GetNextSibling())
                if (cls == p->GetRuntimeClass()->m_lpszClassName) return p;
        return nullptr;
    }
    bool Rides(const std::string& cls) const
    {
        CCircuit* floating = m_view->Controller().GetFloating();
        return !InDesign(cls) && floating && floating->GetFirstPart();
    }
    // Carried to the middle of the canvas, clear of the page's edges, and
    // dropped with a click.
    void DropInTheMiddle()
    {
        const QPoint middle = Port()->rect().center();
        QTest::mouseMove(Port(), middle - QPoint(10, 10));
        QTest::mouseMove(Port(), middle);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, middle);
        QCoreApplication::processEvents();
    }
};

} // namespace

// A turn that rides with the pointer is one undo step once a click drops
// the part; an Edit/Undo while it still rides gives the turn up and gives
// back the design before it (not the design before the part was added).
TEST_P(PropertyToolbarUndoInTheCorner, ATurnThatRidesWithThePointerIsOneUndoStep)
{
    const std::string cls = GetParam().name;
    int layout = 0, command = 0;
    for (const displaycheck::CatalogueClass& c : displaycheck::WalkCatalogue())
        if (c.name == cls) layout = c.layout, command = c.command;
    ASSERT_NE(command, 0) << cls << " is on a part toolbar";
    Menu(kAnimation);
    ASSERT_FALSE(Design()->GetOptions() & kOptAnimation);
    QWidget* add = PartButton(layout, command);
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(InDesign(cls), nullptr) << "a plain click added it";
    int rides = 0;
    for (int id = kFirstTurn; id <= kLastTurn; ++id) {
        SCOPED_TRACE(id);
        Reselect(InDesign(cls)->GetRect().CenterPoint());
        ASSERT_NE(Shown(), nullptr) << "the part's settings show";
        QToolButton* button = Button(id);
        if (!button || !button->isEnabled() || Shown()->GetOrientation() == id - kFirstTurn) continue;
        const std::vector<uint8_t> before = Bytes();
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (Rides(cls)) {
            ++rides;
            Menu(kUndo);
            ASSERT_NE(InDesign(cls), nullptr) << "Edit/Undo while the turned part rode lost it";
            EXPECT_EQ(Differ(Bytes(), before), "") << "Edit/Undo while the turned part rode";
            // Turned again, and dropped where it fits.
            Reselect(InDesign(cls)->GetRect().CenterPoint());
            QTest::mouseClick(Button(id), Qt::LeftButton);
            QCoreApplication::processEvents();
            ASSERT_TRUE(Rides(cls));
            DropInTheMiddle();
            ASSERT_NE(InDesign(cls), nullptr) << "the click dropped it";
        }
        ASSERT_EQ(InDesign(cls)->GetOrientation(), id - kFirstTurn) << "the button turned the part";
        UndoAndRedoGiveTheTurn(before);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(rides, 0) << "a turn in the corner rode with the pointer";
}

INSTANTIATE_TEST_SUITE_P(Parts, PropertyToolbarUndoInTheCorner,
                         ::testing::ValuesIn([] {
                             std::vector<PartCase> cases;
                             for (const char* name : kCornerParts) cases.push_back({name, 0, 0, 0});
                             return cases;
                         }()),
                         [](const ::testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

namespace {
class UndoWhileAPartRides : public PropertyToolbarUndoInTheCorner {};
} // namespace

// A part dragged off its toolbar button rides with the pointer until a
// click drops it: Edit/Undo then gives the add up, and the design keeps
// the part added before it.
TEST_F(UndoWhileAPartRides, AnAddNotYetDroppedIsGivenUp)
{
    Menu(kAnimation);
    ASSERT_FALSE(Design()->GetOptions() & kOptAnimation);
    ASSERT_NE(AddFromToolbar(kPowerBar, kBattery, QPoint(160, 260)), nullptr);
    const std::vector<uint8_t> before = Bytes();
    ASSERT_NE(DragFromToolbar(221, 32769, QPoint(420, 200)), nullptr);
    QTest::mouseMove(Port(), QPoint(430, 210));
    Menu(kUndo);
    EXPECT_EQ(m_view->Controller().GetFloating(), nullptr) << "the riding part went";
    EXPECT_NE(InDesign("CBattery"), nullptr) << "the cell added before stayed";
    EXPECT_EQ(Differ(Bytes(), before), "");
}
