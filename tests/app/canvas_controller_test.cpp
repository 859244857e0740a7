// The canvas controller's rules, driven with plain events against a scripted
// window and scripted editing operations of the design root.
#include "canvas_fakes.h"

#include "components/resistor.h"

#include "model/display/display.h"
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A plain design item: a box that the hit search finds (hit class 64).
class CCanvasTestBox : public CPart {
    // Pairs with the implement macro after the class, which registers the box under base "CPart"
    // at schema 1, so an archive can write it and read it back; the module test writes a design
    // holding one of these boxes to a file and has the controller read it.
    WB_DECLARE_SERIAL(CCanvasTestBox)
public:
    CCanvasTestBox() = default;
    explicit CCanvasTestBox(const CRect& r) : CPart(r) {}
    int IsDesignItem() override { return 1; }
    // Found by the press (64) and by the hover search, as a wire is (0x20).
    DWORD GetHitClass() override { return m_info.IsEmpty() ? 64 : 0x20; }
    // The point is ignored: any point of the box has information exactly when m_info is non-empty.
    int HasInfo(int, int) override { return !m_info.IsEmpty(); }
    // Each call is counted, so the hover test can tell a text rebuilt under the pointer from one
    // that was kept. The 10 returned is what the controller reports as its hover code afterwards.
    int BuildInfo(CString& text, UINT, CPoint) override
    {
        ++m_builds;
        text = m_info;
        return 10;
    }
    // Command 999 throws an archive exception, which lets AFailingAddDeletesThePartOnce make
    // AddPart fail partway through. Every other command succeeds with 0.
    int OnPropertyCommand(int command, const CString&) override
    {
        if (command == 999) throw CArchiveException(CArchiveException::genericException);
        return 0;
    }
    // Every look at the box is counted before deferring to CPart. The display-frame test uses this
    // count to see how often the controller searched under a still pointer.
    CPart* HitTest(CPoint point) override
    {
        ++m_hitTests;
        return CPart::HitTest(point);
    }
    // The text BuildInfo hands out; empty means the box has nothing to say.
    CString m_info;
    int m_builds = 0;
    int m_hitTests = 0;
};
WB_IMPLEMENT_SERIAL(CCanvasTestBox, "CPart", 1)

std::vector<CPart*> PartsOf(CCircuit& d)
{
    std::vector<CPart*> out;
    for (CPartIterator it(&d, 0); it.GetCurrent(); it.Next()) out.push_back(it.GetCurrent());
    return out;
}

// A linear search through PartsOf: tells whether p is currently one of the design's parts and not,
// say, held in the floating design.
bool Holds(CCircuit& d, CPart* p)
{
    for (CPart* q : PartsOf(d))
        if (q == p) return true;
    return false;
}

// Each test gets a fresh design attached to a controller that is wired to scripted fakes for the
// host window, the simulation host, the bubble window, the edit operations and the message box.
class CanvasController : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Display and press state are shared rather than owned by the fixture, so they are reset
        // to keep one test's leftovers out of the next.
        CDisplay::ResetForTest();
        SharedPressState().Reset();
        // 0x100 is the zoom-two bit and 0x10000 the bubble bit, as the new-window and hover tests
        // use them; every test starts unzoomed with bubbles off.
        design.SetOptionBits(0x100 | 0x10000, false);
        // The simulation host is attached before OnUpdate hands the controller its design.
        view.SetSimulationHost(&simHost);
        view.OnUpdate(&design, 1);
        // Makes this the active view; OnTimer(TIMER_STEP) acts only in the active view, as
        // OnlyTheActiveViewsTimerOneSteps shows.
        view.OnActivate(true);
    }
    void TearDown() override
    {
        // Detaches the design and clears the press state so that nothing picked up or pressed
        // carries into the next test.
        view.DetachDesign();
        SharedPressState().Reset();
    }
    CCanvasTestBox* AddBox(int l, int t, int r, int b)
    {
        // The design takes the box as a child, and the test keeps a raw pointer to it for its
        // checks.
        auto* box = new CCanvasTestBox(CRect(l, t, r, b));
        design.AddChild(box);
        return box;
    }

    // The recording box must be declared before the scope that installs it, because members are
    // built in declaration order.
    CRecordingMessageBox boxes;
    CMessageBoxScope boxScope{&boxes};
    CCircuit design;
    CFakeCanvasHost host;
    CFakeSimulationHost simHost;
    CFakeBubbleWindow bubbleWindow;
    // The bubble keeps a reference to bubbleWindow, which is declared above it and so is built
    // first.
    CBubble bubble{bubbleWindow};
    CScriptedEditOps ops;
    // The controller is declared last, so it is destroyed first, before the host, bubble and ops
    // it refers to.
    CCanvasController view{host, bubble, &ops};
};

} // namespace

TEST_F(CanvasController, PressMoveReleaseCarriesAPartAndDropsIt)
{
    CCanvasTestBox* box = AddBox(40, 40, 80, 80);
    // The press at (50, 50) snaps to (48, 48) on the 8-pixel grid, and that snapped point is what
    // later moves are measured from.
    view.OnPress({50, 50}, MK_LBUTTON);
    ASSERT_TRUE(view.GetFloating());
    EXPECT_EQ(view.GetFloating()->GetFirstPart(), box);
    EXPECT_TRUE(host.capture);
    EXPECT_TRUE(Holds(design, box)) << "a press alone leaves the part in the design";

    // The first move with the button down lifts the part into the floating design; ops.drags
    // counts that lift. Offset from (48, 48) to (88, 64) is (40, 16), so the corner goes from (40,
    // 40) to (80, 56).
    view.OnMove({88, 64}, MK_LBUTTON);
    EXPECT_FALSE(Holds(design, box)) << "the drag takes the part out of the design";
    EXPECT_EQ(ops.drags, 1);

    view.OnRelease({88, 64}, 0);
    EXPECT_TRUE(Holds(design, box));
    EXPECT_EQ(box->GetRect().TopLeft(), CPoint(80, 56)) << "moved from the snapped press point (48, 48)";
    EXPECT_FALSE(view.GetFloating());
    EXPECT_FALSE(host.capture);
}

TEST_F(CanvasController, PressAndReleaseWithoutMoveOnlyPicksUp)
{
    CCanvasTestBox* box = AddBox(40, 40, 80, 80);
    view.OnPress({50, 50}, MK_LBUTTON);
    // With no move in between, the release records no drop point and the part stays exactly where
    // it was.
    view.OnRelease({50, 50}, 0);
    EXPECT_TRUE(Holds(design, box));
    EXPECT_EQ(box->GetRect().TopLeft(), CPoint(40, 40));
    EXPECT_TRUE(ops.releasedAt.empty());
    EXPECT_FALSE(host.capture);
}

TEST_F(CanvasController, PressOnEmptyCanvasDiscardsTheFloatingDesign)
{
    AddBox(40, 40, 80, 80);
    view.OnPress({50, 50}, MK_LBUTTON);
    view.OnRelease({50, 50}, 0);
    ASSERT_TRUE(view.GetFloating());
    // After the pick-up the part floats selected; a press on empty canvas at (300, 200) drops it
    // and clears the selection.
    view.OnPress({300, 200}, MK_LBUTTON);
    view.OnRelease({300, 200}, 0);
    EXPECT_FALSE(view.GetFloating());
    EXPECT_EQ(design.CountSelected(nullptr, 0), 0);
}

TEST_F(CanvasController, RubberBandSelectsWhatItEncloses)
{
    CCanvasTestBox* a = AddBox(40, 40, 60, 60);
    CCanvasTestBox* b = AddBox(100, 100, 120, 120);
    CCanvasTestBox* outside = AddBox(250, 40, 270, 60);
    // A press on empty canvas starts a rubber band, which follows the pointer as the opposite
    // corner of the band.
    view.OnPress({20, 20}, MK_LBUTTON);
    EXPECT_TRUE(view.IsBandActive());
    view.OnMove({200, 200}, MK_LBUTTON);
    EXPECT_EQ(view.GetBandRect(), CRect(20, 20, 200, 200));
    view.OnRelease({200, 200}, 0);
    EXPECT_FALSE(view.IsBandActive());
    EXPECT_FALSE(host.capture);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(outside->IsSelected());
    EXPECT_FALSE(view.GetFloating()) << "two parts: nothing is picked up";

    // A band the other way round enclosing one part picks it up as selected.
    view.OnPress({300, 100}, MK_LBUTTON);
    view.OnRelease({300, 100}, 0);
    view.OnPress({290, 80}, MK_LBUTTON);
    view.OnMove({240, 30}, MK_LBUTTON);
    view.OnRelease({240, 30}, 0);
    EXPECT_TRUE(outside->IsSelected());
    ASSERT_TRUE(view.GetFloating());
    EXPECT_EQ(view.GetFloating()->GetFirstPart(), outside);
}

TEST_F(CanvasController, DragOfASelectionMovesEveryPartAndKeepsTheRest)
{
    CCanvasTestBox* a = AddBox(40, 40, 60, 60);
    CCanvasTestBox* b = AddBox(100, 40, 120, 60);
    CCanvasTestBox* stays = AddBox(200, 200, 220, 220);
    // Flag 0x80000 marks the part selected, so pressing one selected part lifts every selected
    // part and leaves the unselected one in the design.
    a->Select(0x80000);
    b->Select(0x80000);
    view.OnPress({50, 50}, MK_LBUTTON);
    view.OnMove({58, 66}, MK_LBUTTON);
    ASSERT_TRUE(view.GetFloating());
    EXPECT_EQ(PartsOf(*view.GetFloating()).size(), 2u);
    EXPECT_EQ(PartsOf(design).size(), 1u);
    view.OnRelease({58, 66}, 0);
    EXPECT_EQ(PartsOf(design).size(), 3u);
    EXPECT_TRUE(Holds(design, stays));
}

TEST_F(CanvasController, DeleteModePicksUpWhatThePointerMeetsAndDeletesItOnRelease)
{
    CCanvasTestBox* box = AddBox(40, 40, 80, 80);
    CCanvasTestBox* other = AddBox(200, 40, 240, 80);
    // Delete mode starts in state 1 with the mouse captured and the delete cursor shown, before
    // any part has been met.
    view.OnDelete();
    EXPECT_EQ(view.GetEditMode(), 1);
    EXPECT_TRUE(host.capture);
    EXPECT_EQ(host.cursorCode, CURSOR_DELETE);
    // Moving over a part with no button held picks it up: the mode becomes 2 and the cursor shows
    // that a part is held.
    view.OnMove({50, 50}, 0);
    EXPECT_EQ(view.GetEditMode(), 2);
    EXPECT_EQ(host.cursorCode, CURSOR_DELETE_HOLDING);
    ASSERT_TRUE(view.GetFloating());
    EXPECT_EQ(view.GetFloating()->GetFirstPart(), box);
    view.OnPress({50, 50}, MK_LBUTTON);
    view.OnRelease({50, 50}, 0);
    EXPECT_FALSE(Holds(design, box));
    EXPECT_TRUE(Holds(design, other));
    EXPECT_EQ(view.GetEditMode(), 0);
    EXPECT_FALSE(view.GetFloating());
    EXPECT_FALSE(host.capture);
}

TEST_F(CanvasController, DeleteModeEndsWhenThePointerLeavesOrOnAReleaseBeforeReachingAPart)
{
    CCanvasTestBox* box = AddBox(40, 40, 80, 80);
    view.OnDelete();
    // A release while still in state 1 ends delete mode and releases the capture.
    view.OnRelease({10, 10}, 0);
    EXPECT_EQ(view.GetEditMode(), 0);
    EXPECT_FALSE(host.capture);

    view.OnDelete();
    view.OnMove({50, 50}, 0);
    // x -5 lies outside the client area. Leaving it while holding a part ends the mode and puts
    // the part back.
    view.OnMove({-5, 50}, 0);
    EXPECT_EQ(view.GetEditMode(), 0);
    EXPECT_FALSE(view.GetFloating());
    EXPECT_TRUE(Holds(design, box));
}

TEST_F(CanvasController, AutoScrollAtTheEdgeWaits600msThenSteps24EveryTwoHundred)
{
    CCanvasTestBox* box = AddBox(40, 40, 80, 80);
    view.OnPress({50, 50}, MK_LBUTTON);
    // The client area is 400 wide, so x 398 stands at its right edge and arms the auto-scroll.
    host.cursor = {398, 150};
    view.OnMove(host.cursor, MK_LBUTTON);
    EXPECT_TRUE(view.IsAutoScrollArmed());
    // Where the carried part and the drag point stand before any step.
    const CRect carried = box->m_rect;
    const CPoint grip = SharedPressState().dragPoint;
    EXPECT_TRUE(view.IdleStep(1)) << "an armed auto-scroll wants idle time";
    EXPECT_EQ(host.scroll, CPoint(0, 0));
    // 601 ms is just past the 600 ms wait, so the first 24-pixel step comes. 150 ms later is under
    // the 200 ms step interval, so nothing happens; another 60 ms makes 210, and the second step
    // brings the scroll to 48.
    host.ticks += 601;
    view.IdleStep(2);
    EXPECT_EQ(host.scroll, CPoint(24, 0));
    host.ticks += 150;
    view.IdleStep(3);
    EXPECT_EQ(host.scroll, CPoint(24, 0));
    host.ticks += 60;
    view.IdleStep(4);
    EXPECT_EQ(host.scroll, CPoint(48, 0));
    EXPECT_EQ(view.GetDragOffset(), CSize(48, 0));
    // The ops see code 2 forwarded once for each of the two steps.
    EXPECT_EQ(std::count(ops.forwarded.begin(), ops.forwarded.end(), 2), 2);
    // Each step carries the part and the drag point along with the page,
    // so the part stays under the pointer.
    EXPECT_EQ(box->m_rect.left, carried.left + 48);
    EXPECT_EQ(box->m_rect.top, carried.top);
    EXPECT_EQ(SharedPressState().dragPoint.x, grip.x + 48);
    EXPECT_EQ(SharedPressState().dragPoint.y, grip.y);

    // Back from the edge: disarmed.
    host.cursor = {200, 150};
    view.OnMove(host.cursor, MK_LBUTTON);
    EXPECT_FALSE(view.IsAutoScrollArmed());
    view.OnRelease(host.cursor, 0);
    EXPECT_FALSE(view.IdleStep(5)) << "nothing to do: no idle time";
}

TEST_F(CanvasController, AutoScrollGrowsThePageAtItsEdgeAndNeverScrollsAFixedAxis)
{
    // The page is only 420 wide, and the pointer at (398, 298) stands at both the right and the
    // bottom edge.
    design.m_rcPage = CRect(0, 0, 420, 1400);
    view.RecalcScrollSizes(false);
    AddBox(40, 40, 80, 80);
    view.OnPress({50, 50}, MK_LBUTTON);
    host.cursor = {398, 298};
    view.OnMove(host.cursor, MK_LBUTTON);
    host.ticks += 700;
    view.IdleStep(1);
    EXPECT_EQ(design.GetPageRect().right, 1600) << "the page is widened to at least the default";
    view.OnRelease(host.cursor, 0);

    // With a vertical offset of 8 on the design and the pointer again in the corner, one step
    // scrolls x by 24 while y stays at 0.
    design.m_szOffset = CSize(0, 8);
    host.scroll = {};
    view.OnPress({50, 50}, MK_LBUTTON);
    view.OnMove(host.cursor, MK_LBUTTON);
    host.ticks += 700;
    view.IdleStep(1);
    EXPECT_EQ(host.scroll.y, 0);
    EXPECT_EQ(host.scroll.x, 24);
    view.OnRelease(host.cursor, 0);
}

TEST_F(CanvasController, ZoomTwoDoublesTheCanvasAndHalvesThePointer)
{
    CCanvasTestBox* box = AddBox(40, 40, 80, 80);
    view.RecalcScrollSizes(false);
    const CSize range = host.range;
    view.SetZoom(true);
    // The fake host reports the zoom the controller has just set, so ToLogical and the press
    // divide device points by 2: (100, 100) is logical (50, 50), inside the box.
    host.zoom = 2;
    EXPECT_EQ(view.GetZoom(), 2);
    EXPECT_EQ(host.range, CSize(range.cx * 2, range.cy * 2));
    host.scroll = {};
    EXPECT_EQ(view.ToLogical({100, 100}), CPoint(50, 50));
    view.OnPress({100, 100}, MK_LBUTTON);
    ASSERT_TRUE(view.GetFloating());
    EXPECT_EQ(view.GetFloating()->GetFirstPart(), box);
    view.OnRelease({100, 100}, 0);

    // The zoomed canvas paints the box's selection frame twice as large:
    // along device row 80 from x 80 on, nothing at logical row 40 unzoomed.
    box->Select(0x80000);
    view.Paint(CRect(0, 0, 400, 300));
    int marked = 0, early = 0;
    // Device row 80 is logical row 40, the box's top edge, drawn twice as far out. At logical x
    // 40..80 on device row 40, which is only logical row 20, nothing is drawn.
    for (int x = 80; x < 160; ++x) marked += host.view.Pixel(x, 80) != kWhite;
    for (int x = 40; x < 80; ++x) early += host.view.Pixel(x, 40) != kWhite;
    EXPECT_GT(marked, 20);
    EXPECT_EQ(early, 0);
}

TEST_F(CanvasController, ANewWindowShowsTheDesignFromItsTopLeft)
{
    // Client 400 x 300.  Parts (left, top, right, bottom), zoom -> scroll.
    struct Case {
        CRect parts;
        bool zoom2;
        CPoint scroll;
    } cases[] = {
        {CRect(), false, CPoint(0, 0)},                      // empty: the page's corner
        {CRect(), true, CPoint(0, 0)},
        {CRect(40, 40, 100, 90), false, CPoint(0, 0)},       // fits from 0
        {CRect(40, 40, 100, 90), true, CPoint(0, 0)},
        {CRect(900, 600, 1000, 700), false, CPoint(868, 568)}, // 32 margin
        {CRect(900, 600, 1000, 700), true, CPoint(1736, 1136)},
        {CRect(500, 400, 1000, 800), false, CPoint(496, 396)}, // wide and tall: 4
    };
    for (const Case& c : cases) {
        CCircuit d;
        d.m_rcPage = CRect(0, 0, 1200, 800);
        d.SetOptionBits(0x100, c.zoom2);
        if (!c.parts.IsRectEmpty()) d.AddChild(new CCanvasTestBox(c.parts));
        // A stale scroll of (7, 7) shows that OnUpdate with hint 0 replaces it. For example, parts
        // at (900, 600) give (900 − 32, 600 − 32) = (868, 568), and zoom two doubles that to
        // (1736, 1136).
        host.scroll = CPoint(7, 7);
        view.OnUpdate(&d, 0);
        EXPECT_EQ(host.scroll, c.scroll) << c.parts.left << "," << c.parts.top << " zoom " << (c.zoom2 ? 2 : 1);
        view.DetachDesign();
    }
}

TEST_F(CanvasController, KeysScroll)
{
    // The page is 3000 square in a 400 x 300 client. Page Down steps by the client's height, 300.
    // End goes to (3000 − 400, 3000 − 300) = (2600, 2700). Right steps by 30.
    design.m_rcPage = CRect(0, 0, 3000, 3000);
    view.RecalcScrollSizes(false);
    view.OnKey(CanvasKey::kPageDown);
    EXPECT_EQ(host.scroll, CPoint(0, 300)) << "Page Down scrolls only vertically";
    view.OnKey(CanvasKey::kEnd);
    EXPECT_EQ(host.scroll, CPoint(2600, 2700));
    view.OnKey(CanvasKey::kHome);
    EXPECT_EQ(host.scroll, CPoint(0, 0));
    view.OnKey(CanvasKey::kRight);
    EXPECT_EQ(host.scroll, CPoint(30, 0));
}

TEST_F(CanvasController, AModuleDroppedFromAFileFollowsThePointerAndJoinsTheDesign)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("block.dsn");
    {
        CCircuit module;
        module.AddChild(new CCanvasTestBox(CRect(10, 10, 30, 30)));
        CArchive ar;
        // Document serialization writes the whole module design, as a design file holds it, so the
        // controller can read it back as a module.
        ar.SetDocumentSerialization(true);
        ar.WriteObject(&module);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(ar.GetBuffer().data()), qint64(ar.GetBuffer().size()));
    }
    // One part is already in the design, so a count of 2 after the drop shows that the module's
    // single part has joined it.
    AddBox(200, 200, 220, 220);
    host.cursor = {100, 100};
    ASSERT_TRUE(view.OnDragEnter(path.toStdString(), host.cursor));
    ASSERT_TRUE(view.GetFloating());
    EXPECT_TRUE(host.capture);
    view.OnDragMove({140, 120});
    view.OnDrop({140, 120});
    EXPECT_FALSE(view.GetFloating());
    ASSERT_EQ(PartsOf(design).size(), 2u);
    EXPECT_EQ(ops.releasedAt.back(), CPoint(140, 120));
    bool moved = false;
    // The block's corner starts on the grid point at the pointer (104, 104),
    // not where the file stored it, and lands at the snapped drop (144, 120).
    for (CPart* p : PartsOf(design)) moved |= p->GetRect() == CRect(144, 120, 164, 140);
    EXPECT_TRUE(moved);
}

TEST_F(CanvasController, AModuleThatCannotBeReadIsRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.dsn");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a design at all");
    }
    // Bytes that are not an archive give the cancel message. A missing file gives a different
    // message starting "Failed to open file. : ".
    EXPECT_FALSE(view.AddModuleFromFile(bad.toStdString()));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Error opening simulation file to add as a module, add module operation cancelled.");
    EXPECT_FALSE(view.AddModuleFromFile(dir.filePath("missing.dsn").toStdString()));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].rfind("Failed to open file. : ", 0), 0u) << host.messages[1];
    EXPECT_FALSE(view.GetFloating());
    // Bit 0x4000 locks the design: the add is refused without adding any message.
    design.SetOptionBits(0x4000, true);
    EXPECT_FALSE(view.AddModuleFromFile(bad.toStdString())) << "a locked design takes no module";
    EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(CanvasController, AReleaseHeldBackWhileAPartBlowsHappensLaterAtItsRealPoint)
{
    AddBox(40, 40, 80, 80);
    view.OnPress({50, 50}, MK_LBUTTON);
    view.OnMove({60, 60}, MK_LBUTTON);
    // While the design reports a destroyed component, a release is held back rather than carried
    // out.
    design.SetComponentDestroyed();
    view.OnRelease({130, 90}, 0);
    EXPECT_TRUE(view.IsReleasePending());
    EXPECT_TRUE(ops.releasedAt.empty());
    // Each TIMER_STEP tick retries the held release. It runs only once the flag has cleared, and
    // then at (130, 90), where the button actually came up.
    view.OnTimer(TIMER_STEP);
    EXPECT_TRUE(view.IsReleasePending()) << "still blowing";
    design.m_bComponentDestroyed = 0;
    view.OnTimer(TIMER_STEP);
    EXPECT_FALSE(view.IsReleasePending());
    ASSERT_EQ(ops.releasedAt.size(), 1u);
    EXPECT_EQ(ops.releasedAt[0], CPoint(130, 90));
}

TEST_F(CanvasController, OnlyTheActiveViewsTimerOneSteps)
{
    CCircuit other;
    CFakeCanvasHost otherHost;
    // A second controller shares the bubble and ops but has its own host and design, so activating
    // it takes the active role away from view.
    CCanvasController second(otherHost, bubble, &ops);
    second.OnUpdate(&other, 1);
    AddBox(40, 40, 80, 80);
    view.OnPress({50, 50}, MK_LBUTTON);
    view.OnMove({60, 60}, MK_LBUTTON);
    design.SetComponentDestroyed();
    view.OnRelease({70, 70}, 0);
    design.m_bComponentDestroyed = 0;
    // Timer id 5 is not the step timer and is ignored even though the flag has cleared.
    view.OnTimer(5);
    EXPECT_TRUE(view.IsReleasePending()) << "another timer id does nothing";
    second.OnActivate(true);
    view.OnTimer(TIMER_STEP);
    EXPECT_TRUE(view.IsReleasePending()) << "not the active view";
    view.OnActivate(true);
    view.OnTimer(TIMER_STEP);
    EXPECT_FALSE(view.IsReleasePending());
    second.DetachDesign();
}

TEST_F(CanvasController, AFailedCopyOfTheSelectionPutsThePartsBack)
{
    CCanvasTestBox* a = AddBox(40, 40, 60, 60);
    CCanvasTestBox* b = AddBox(100, 40, 120, 60);
    a->Select(0x80000);
    b->Select(0x80000);
    view.OnPress({50, 50}, MK_LBUTTON);
    // From here the scripted ops throw after loading the copy, so the lift in OnMove fails. The
    // exception escapes, and the two selected parts must be put back at their rects.
    ops.throwAfterLoad = true;
    EXPECT_THROW(view.OnMove({70, 70}, MK_LBUTTON), CArchiveException);
    EXPECT_FALSE(view.GetFloating());
    std::vector<CRect> rects;
    for (CPart* p : PartsOf(design)) rects.push_back(p->GetRect());
    ASSERT_EQ(rects.size(), 2u) << "the selected parts are restored";
    EXPECT_NE(std::find(rects.begin(), rects.end(), CRect(40, 40, 60, 60)), rects.end());
    EXPECT_NE(std::find(rects.begin(), rects.end(), CRect(100, 40, 120, 60)), rects.end());
}

TEST_F(CanvasController, AddingAPartCarriesItUntilTheNextRelease)
{
    // The part lands at the drop point's x, 120, but at y 8 rather than 400, and is carried with
    // capture until the next release even with no button held.
    view.SetToolbarDropPoint({120, 400});
    auto* box = new CCanvasTestBox(CRect(0, 0, 20, 20));
    ASSERT_TRUE(view.AddPart(box));
    EXPECT_EQ(box->GetRect().TopLeft(), CPoint(120, 8));
    EXPECT_TRUE(host.capture);
    view.OnMove({152, 104}, 0);
    view.OnRelease({152, 104}, 0);
    EXPECT_TRUE(Holds(design, box));
    EXPECT_EQ(box->GetRect().TopLeft(), CPoint(152, 104));
    EXPECT_FALSE(view.GetFloating());
}

// A carried add ended by Deselect All leaves no press armed: the next
// press and drag move the part pressed, not the discarded one.
TEST_F(CanvasController, DeselectAllEndsACarriedAddAndDisarmsThePress)
{
    CCanvasTestBox* kept = AddBox(40, 40, 60, 60);
    design.ResetRun(0);
    view.SetToolbarDropPoint({300, 400});
    ASSERT_TRUE(view.AddPart(new CCanvasTestBox(CRect(0, 0, 20, 20))));
    ASSERT_TRUE(view.GetFloating());
    view.DeselectAll(true, true);
    EXPECT_FALSE(view.GetFloating());
    const CPressState& s = SharedPressState();
    EXPECT_EQ(s.pendingOp, nullptr);
    EXPECT_FALSE(s.pressed);
    EXPECT_FALSE(s.dragImage);
    // The press at (50, 50) snaps to (48, 48), and the move to (88, 48) gives an offset of (40,
    // 0), so the kept box goes from (40, 40) to (80, 40).
    view.OnPress({50, 50}, MK_LBUTTON);
    view.OnMove({88, 48}, MK_LBUTTON);
    view.OnRelease({88, 48}, 0);
    EXPECT_TRUE(Holds(design, kept));
    EXPECT_EQ(kept->GetRect().TopLeft(), CPoint(80, 40));
    EXPECT_EQ(PartsOf(design).size(), 1u);
}

TEST_F(CanvasController, AFailingAddDeletesThePartOnce)
{
    // Under the address sanitizer a second delete would fail the test.
    auto* box = new CCanvasTestBox(CRect(0, 0, 20, 20));
    // 999 reaches OnPropertyCommand, which throws; the box must be freed once, and neither
    // floating nor added to the design.
    EXPECT_THROW(view.AddPart(box, 999), CArchiveException);
    EXPECT_FALSE(view.GetFloating());
    EXPECT_TRUE(PartsOf(design).empty());
    // While a component is reported destroyed, AddPart refuses and returns false.
    design.SetComponentDestroyed();
    EXPECT_FALSE(view.AddPart(new CCanvasTestBox(CRect(0, 0, 20, 20))));
}

TEST_F(CanvasController, HoverShowsTheBubbleAfter200msWithThePartsInformation)
{
    design.SetOptionBits(0x10000, true);
    design.SetOptionBits(OPT_SIMULATE, false);
    CCanvasTestBox* box = AddBox(40, 40, 80, 80);
    box->m_info = "1.50V, 2.00mA";
    // Result 1 means the text was built and the 200 ms delay timer armed, with the bubble still
    // hidden. After the timer fires, it sits below the pointer at y 50 + 26 = 76, since 32 / 1.2
    // truncates to 26.
    EXPECT_EQ(view.CheckHover({50, 50}), 1);
    EXPECT_EQ(bubble.GetText(), "1.50V, 2.00mA");
    EXPECT_FALSE(bubbleWindow.visible);
    EXPECT_EQ(bubbleWindow.timers.at(CBubble::kDelayTimer), 200);
    EXPECT_EQ(view.GetHoverCode(), 10);
    view.OnTimer(CBubble::kDelayTimer);
    EXPECT_TRUE(bubbleWindow.visible);
    EXPECT_TRUE(bubble.IsShown());
    EXPECT_EQ(bubbleWindow.at, CPoint(0, 50 + int(32 / 1.2))) << "centred on x 50, kept on the screen";

    // Result 2 means the bubble is already up. The same point keeps the text, but a move of one
    // pixel builds it again.
    EXPECT_EQ(view.CheckHover({50, 50}), 2);
    EXPECT_EQ(box->m_builds, 1) << "the same point does not rebuild the text";
    box->m_info = "1.60V, 2.10mA";
    EXPECT_EQ(view.CheckHover({51, 50}), 2);
    EXPECT_EQ(bubble.GetText(), "1.60V, 2.10mA");
    // A running design's values change under a still pointer: read again.
    design.SetOptionBits(OPT_SIMULATE, true);
    box->m_info = "1.70V, 2.20mA";
    EXPECT_EQ(view.CheckHover({51, 50}), 2);
    EXPECT_EQ(bubble.GetText(), "1.70V, 2.20mA");
    design.SetOptionBits(OPT_SIMULATE, false);

    // Off every part the result is 0: the bubble hides and the idle prompt is shown.
    EXPECT_EQ(view.CheckHover({200, 200}), 0);
    EXPECT_FALSE(bubbleWindow.visible);
    EXPECT_EQ(bubbleWindow.prompts.back(), CBubble::kIdlePrompt);

    design.SetOptionBits(0x10000, false);
    EXPECT_EQ(view.CheckHover({50, 50}), 0) << "bubbles off";
}

TEST_F(CanvasController, ARunningDesignLooksUnderAStillPointerOnceADisplayFrame)
{
    // A design at a sound rate runs a pass in every idle step; what lies
    // under the pointer is searched again once 20 ms have passed, or at
    // once after the pointer moved, not after every pass.
    CCanvasTestBox* box = AddBox(40, 40, 80, 80);
    host.cursor = {50, 50};
    design.SetOptionBits(OPT_SIMULATE, true);
    // At 22050 updates a second the design wants idle time in every step, so each IdleStep runs a
    // simulation pass.
    design.SetUpdateRate(22050.0);
    design.ControlSimulation(SIM_ACTIVATE);
    ASSERT_TRUE(design.WantsIdle());
    view.IdleStep(1);
    const int first = box->m_hitTests;
    ASSERT_GT(first, 0) << "the first step looks under the pointer";
    for (long i = 2; i < 100; ++i) view.IdleStep(i);
    EXPECT_TRUE(design.WantsIdle()) << "every step is a simulation step";
    EXPECT_EQ(box->m_hitTests, first) << "no new look within the frame";
    // 20 ms on, the next step searches again, doubling the count; a pointer move makes the
    // following step search at once.
    host.ticks += 20;
    view.IdleStep(100);
    EXPECT_EQ(box->m_hitTests, 2 * first) << "a frame later";
    host.cursor = {60, 60};
    view.OnMove(host.cursor, 0);
    view.IdleStep(101);
    EXPECT_EQ(box->m_hitTests, 3 * first) << "at once after a move";
    design.ControlSimulation(SIM_DEACTIVATE);
}

// The idle step runs the passes a running design owes in a batch, cut short
// by the host's clock, by waiting input, or by the batch's limit.
class CClockedCanvasHost : public CFakeCanvasHost {
public:
    // The clock moves on by msPerRead at every reading.
    uint32_t GetTickCount() override
    {
        const uint32_t now = ticks;
        ticks += msPerRead;
        return now;
    }
    uint32_t msPerRead = 0;
};

// Reports a fixed kind of waiting input, so a test can make the idle batch see pending input.
class CInputSimulationHost : public CFakeSimulationHost {
public:
    Input PeekInput() override { return input; }
    Input input = Input::kNone;
};

TEST(CanvasIdleBatch, ARunningDesignRunsItsOwedPassesInOneStep)
{
    struct Case {
        const char* what;
        uint32_t msPerRead;
        CSimulationHost::Input input;
        int passesAtLeast;
        int passesAtMost;
    };
    // A still clock lets the batch run its full pass limit. A clock moving 1 ms a reading ends it
    // within kIdleBatchMs passes. Waiting input allows exactly one pass.
    const Case cases[] = {
        {"a still clock and no input: the whole batch", 0, CSimulationHost::Input::kNone,
         CCanvasController::kIdleBatchPasses, CCanvasController::kIdleBatchPasses},
        {"a clock moving 1 ms a reading: cut at the batch's time", 1, CSimulationHost::Input::kNone, 1,
         int(CCanvasController::kIdleBatchMs)},
        {"input waiting: one pass, then the event loop", 0, CSimulationHost::Input::kOther, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDisplay::ResetForTest();
        CCircuit design;
        CClockedCanvasHost host;
        host.msPerRead = c.msPerRead;
        CInputSimulationHost simHost;
        simHost.input = c.input;
        CFakeBubbleWindow bubbleWindow;
        CBubble bubble{bubbleWindow};
        CScriptedEditOps ops;
        CCanvasController view{host, bubble, &ops};
        view.SetSimulationHost(&simHost);
        view.OnUpdate(&design, 1);
        view.OnActivate(true);
        // A resistor gives the design something to simulate, so each pass is real work.
        auto* r = new CResistor;
        r->Initialise();
        design.AddChild(r);
        design.SetOptionBits(OPT_SIMULATE, true);
        design.SetUpdateRate(22050.0);
        design.ControlSimulation(SIM_ACTIVATE);
        ASSERT_TRUE(design.WantsIdle());
        const int before = design.GetCompletedPasses();
        EXPECT_TRUE(view.IdleStep(1)) << "the design owes more";
        const int passes = design.GetCompletedPasses() - before;
        EXPECT_GE(passes, c.passesAtLeast);
        EXPECT_LE(passes, c.passesAtMost);
        EXPECT_EQ(view.GetIdlePasses(), passes);
        // After the batch, the display must be back outside its drawing scope.
        EXPECT_TRUE(CDisplay::IsIdle()) << "the batch's drawing scope is closed";
        design.ControlSimulation(SIM_DEACTIVATE);
        // Once deactivated, the design asks for no idle time, and its completed-pass count does
        // not move.
        EXPECT_FALSE(view.IdleStep(2)) << "a stopped design runs no batch";
        EXPECT_EQ(design.GetCompletedPasses() - before, passes);
        view.DetachDesign();
    }
}

TEST_F(CanvasController, AStoppedDesignAsksForNoIdleTime)
{
    AddBox(40, 40, 80, 80);
    EXPECT_FALSE(view.IdleStep(0));
    EXPECT_FALSE(view.IdleStep(1));
}

TEST(CanvasBubble, StaysOnTheScreenAndNeverWaits)
{
    CFakeBubbleWindow w;
    CBubble b(w);
    w.width = 120;
    // The fake bubble is 120 wide. Shown at x 950 it is moved left to 880, so that its right edge
    // is at 880 + 120 = 1000. The last argument, true, shows it at once without the delay timer.
    b.Show(950, 10, "text", 0, false, true);
    EXPECT_EQ(w.at, CPoint(880, 10)) << "moved left to stay visible";
    EXPECT_TRUE(w.visible);

    b.HideAndReset();
    // An empty text hides the bubble instead of showing it.
    b.Show(100, 10, "", 0, false, true);
    EXPECT_FALSE(w.visible) << "an empty text only hides";
    EXPECT_FALSE(b.IsShown());

    b.SetText("other");
    EXPECT_NE(w.text, "other") << "a hidden bubble keeps its text";

    // With false as the last argument, the bubble waits for the 200 ms delay timer before it
    // appears.
    b.Show(100, 10, "now", 0, false, false);
    EXPECT_EQ(w.timers.at(CBubble::kDelayTimer), 200) << "the bubble waits for its delay timer";
    EXPECT_FALSE(w.visible);
    b.OnTimer(CBubble::kDelayTimer);
    EXPECT_TRUE(w.visible);
    EXPECT_TRUE(b.IsShown());

    b.HideAndReset();
    // A non-zero prompt, 36001, arms the 50 ms settle timer instead; when that fires, the bubble
    // shows at the given point and sends the prompt on.
    b.Show(300, 20, "with prompt", 36001, false, true);
    EXPECT_EQ(w.timers.at(CBubble::kSettleTimer), 50) << "the settle wait is a timer";
    EXPECT_FALSE(w.visible);
    b.OnTimer(CBubble::kSettleTimer);
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(w.at, CPoint(300, 20));
    EXPECT_EQ(w.prompts.back(), 36001);
}

TEST(CanvasBubble, AFastDesignsTicksShowTheBubbleAfterTenTicks)
{
    CFakeBubbleWindow w;
    CBubble b(w);
    // With countdown rearm set, Show starts the countdown at 0 instead of arming a timer. Ten
    // ticks leave the bubble hidden, the eleventh shows it, and the countdown then sits at -1.
    b.SetCountdownRearm(true);
    b.Show(100, 10, "text", 0, false, false);
    EXPECT_EQ(b.GetCountdown(), 0);
    for (int i = 0; i < 10; ++i) b.TickCountdown();
    EXPECT_FALSE(w.visible);
    b.TickCountdown();
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(b.GetCountdown(), -1);
}
