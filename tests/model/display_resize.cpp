/*
 * Exercises CPartResize, a frame of handles around a CPart, covering handle geometry, hit tests on
 * the edge band, press and drag limits, release, drawing and archive round trips. SetUp puts a
 * CTestHost in place through CResizeHost::Install; the host records the cursor index asked for,
 * and its canSelect and captured fields decide whether a press may start. TearDown puts back the
 * previous host and resets SharedPressState, so no press state carries over into the next test.
 * Each drag test calls OnPress on a handle before OnDrag, with design as the tree checked for page
 * bounds and overlaps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/display/part_resize.h"
#include "tests/model/display_support.h"

namespace {

// A canvas stand-in that records the cursor it is asked to show.
class CTestHost : public CResizeHost {
public:
    bool HasActiveView() override { return true; }
    CPart* GetCapturedPart() override { return captured; }
    void SetCursor(int index) override { cursor = index; }
    // -1 stands for the forbidden cursor, which the tests expect after each refused drag.
    void SetForbiddenCursor() override { cursor = -1; }
    // false makes OnPress refuse to start and changes what ShowInfo returns on a handle.
    bool CanSelect(CPartTree*, CPart*) override { return canSelect; }
    int cursor = 0;
    bool canSelect = true;
    // A captured part other than the frame's own makes OnPress refuse.
    CPart* captured = nullptr;
};

class DisplayResize : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // Install returns the host it replaces, kept so TearDown can restore it.
        m_old = CResizeHost::Install(&host);
        // A 400 by 300 page bounds drags: a right edge dragged to 480 stops at 400.
        design.m_rcPage = CRect(0, 0, 400, 300);
        design.m_dwOptions &= ~0x4000u;   // not locked
    }
    void TearDown() override
    {
        CResizeHost::Install(m_old);
        // Press state shared beyond one frame is cleared, so the next test starts with nothing
        // pressed.
        SharedPressState().Reset();
        DisplayTest::TearDown();
    }
    CTestHost host;
    CPartTree design;
    CResizeHost* m_old = nullptr;
};

TEST_F(DisplayResize, DefaultsAndHandleSquares)
{
    CPart picture(CRect(40, 40, 120, 100));
    CPartResize frame(&picture);
    EXPECT_EQ(frame.m_rect, picture.m_rect);
    EXPECT_EQ(frame.m_minSize, 24);
    EXPECT_EQ(frame.m_activeHandle, RH_NONE);
    // Handles are 8-pixel squares outside the rect, centred on each edge: the top one spans x
    // 76..84 around the centre 80 and y 32..40 above the top edge 40.
    EXPECT_EQ(frame.HandleRect(RH_TOP), CRect(76, 32, 84, 40));
    EXPECT_EQ(frame.HandleRect(RH_RIGHT), CRect(120, 66, 128, 74));
    EXPECT_EQ(frame.HandleRect(RH_BOTTOMLEFT), CRect(32, 100, 40, 108));
    EXPECT_EQ(frame.DefersToParent(), 1);
    EXPECT_EQ(CPartResize::CursorOf(RH_TOPRIGHT), 24);
}

TEST_F(DisplayResize, EdgeBandAndHandles)
{
    CPart picture(CRect(40, 40, 120, 100));
    CPartResize frame(&picture);
    // Not selected: the band reaches 1 pixel outside and 2 inside.
    EXPECT_EQ(frame.EdgeTest({121, 60}), RH_RIGHT);
    EXPECT_EQ(frame.EdgeTest({122, 60}), RH_NONE);
    EXPECT_EQ(frame.EdgeTest({118, 60}), RH_RIGHT);
    EXPECT_EQ(frame.EdgeTest({117, 60}), RH_NONE);
    picture.m_bSelected = 1;
    // Once selected, the band reaches out over the handles: x 128 lies 8 pixels past the right
    // edge.
    EXPECT_EQ(frame.EdgeTest({128, 60}), RH_RIGHT);
    EXPECT_EQ(frame.EdgeTest({36, 60}), RH_LEFT);
    EXPECT_EQ(frame.EdgeTest({60, 35}), RH_TOP);
    EXPECT_EQ(frame.EdgeTest({60, 101}), RH_BOTTOM);
    EXPECT_EQ(frame.HandleAt({35, 35}), RH_TOPLEFT);
    EXPECT_EQ(frame.HandleAt({80, 35}), RH_TOP);
    EXPECT_EQ(frame.HandleAt({124, 104}), RH_BOTTOMRIGHT);
    EXPECT_TRUE(frame.PtInPart({60, 35}));
    EXPECT_FALSE(frame.PtInPart({60, 60}));
    // On the band between handles: code 9, cursor index 3.
    EXPECT_EQ(frame.HandleAt({60, 35}), RH_BAND);
    CString text;
    EXPECT_EQ(frame.ShowInfo({60, 35}, text), 3);
    // On a handle ShowInfo returns 22 while selection is allowed, and 3, the band's value, once it
    // is not.
    EXPECT_EQ(frame.ShowInfo({80, 35}, text), 22);
    EXPECT_EQ(frame.ShowInfo({60, 60}, text), 0);
    host.canSelect = false;
    EXPECT_EQ(frame.ShowInfo({80, 35}, text), 3);
}

TEST_F(DisplayResize, DraggingACornerPastTheOppositeStopsAtTheMinimum)
{
    CImageView view(400, 300);
    CDisplay display(&view);
    CPart picture(CRect(40, 40, 120, 104));
    CPartResize frame(&picture);
    picture.m_bSelected = 1;
    // 124,108 lies in the bottom-right handle square (120..128, 104..112), so that handle becomes
    // active.
    EXPECT_EQ(frame.OnPress(&design, 124, 108), 0);
    EXPECT_EQ(frame.m_activeHandle, RH_BOTTOMRIGHT);
    EXPECT_EQ(host.cursor, 23);
    // Dragging past the opposite corner keeps 40,40 fixed and clamps the size to m_minSize 24,
    // giving 64,64; the cursor turns forbidden.
    const CRect r = frame.OnDrag(&design, {16, 16});
    EXPECT_EQ(r, CRect(40, 40, 64, 64));
    EXPECT_EQ(picture.m_rect, r);
    EXPECT_EQ(host.cursor, -1);   // forbidden
    // A point back inside the page is taken exactly, and the handle's cursor returns.
    const CRect grown = frame.OnDrag(&design, {200, 160});
    EXPECT_EQ(grown, CRect(40, 40, 200, 160));
    EXPECT_EQ(host.cursor, 23);
    frame.OnSimulationReset();
    EXPECT_EQ(frame.m_activeHandle, RH_NONE);
}

TEST_F(DisplayResize, TopLeftHandleKeepsTheOppositeCorner)
{
    CPart picture(CRect(40, 40, 120, 104));
    CPartResize frame(&picture);
    picture.m_bSelected = 1;
    frame.OnPress(&design, 36, 36);
    ASSERT_EQ(frame.m_activeHandle, RH_TOPLEFT);
    // The top-left handle keeps 120,104 fixed: past it, the rect stops at 120-24=96 and 104-24=80.
    EXPECT_EQ(frame.OnDrag(&design, {200, 200}), CRect(96, 80, 120, 104));
    EXPECT_EQ(frame.OnDrag(&design, {16, 24}), CRect(16, 24, 120, 104));
}

TEST_F(DisplayResize, MaximumSizeAndDesignArea)
{
    CPart picture(CRect(40, 40, 120, 104));
    CPartResize frame(&picture);
    frame.m_maxWidth = 100;
    picture.m_bSelected = 1;
    frame.OnPress(&design, 124, 70);
    ASSERT_EQ(frame.m_activeHandle, RH_RIGHT);
    // m_maxWidth 100 caps the right edge at 40+100=140, and the cursor shows forbidden.
    EXPECT_EQ(frame.OnDrag(&design, {300, 70}), CRect(40, 40, 140, 104));
    EXPECT_EQ(host.cursor, -1);
    frame.m_maxWidth = INT_MAX;
    EXPECT_EQ(frame.OnDrag(&design, {480, 70}), CRect(40, 40, 400, 104));
}

TEST_F(DisplayResize, OverlapIsRefused)
{
    CPart* other = new CPart(CRect(200, 40, 240, 80));
    design.AddChild(other);
    CPart picture(CRect(40, 40, 120, 104));
    CPartResize frame(&picture);
    picture.m_bSelected = 1;
    frame.OnPress(&design, 124, 70);
    // The other part starts at x 200, so 160 is accepted, while 216 would overlap and leaves the
    // last accepted rect in place.
    EXPECT_EQ(frame.OnDrag(&design, {160, 70}), CRect(40, 40, 160, 104));
    EXPECT_EQ(frame.OnDrag(&design, {216, 70}), CRect(40, 40, 160, 104));
    EXPECT_EQ(host.cursor, -1);
    EXPECT_EQ(design.m_rect, CRect());
}

TEST_F(DisplayResize, NoPressWithoutEditing)
{
    CPart picture(CRect(40, 40, 120, 104));
    CPartResize frame(&picture);
    picture.m_bSelected = 1;
    host.canSelect = false;
    // Three refusals in turn: selection not allowed, another part captured, and a press off the
    // band.
    frame.OnPress(&design, 124, 70);
    EXPECT_EQ(frame.m_activeHandle, RH_NONE);
    host.canSelect = true;
    CPart other;
    host.captured = &other;
    frame.OnPress(&design, 124, 70);
    EXPECT_EQ(frame.m_activeHandle, RH_NONE);
    host.captured = nullptr;
    frame.OnPress(&design, 60, 60);   // not on the band
    EXPECT_EQ(frame.m_activeHandle, RH_NONE);
}

TEST_F(DisplayResize, ReleaseDropAndSelfFraming)
{
    CPart picture(CRect(40, 40, 120, 104));
    CPartResize frame(&picture);
    EXPECT_EQ(frame.OnRelease(&design, 0, 0), 0);
    // Stopped for an edit, only the release of a pressed handle ends a
    // resize; a part moved by its body is not the frame's to answer.
    design.m_dwOptions |= 512;
    EXPECT_EQ(frame.OnRelease(&design, 0, 0), 0);
    frame.m_activeHandle = RH_BAND;
    EXPECT_EQ(frame.OnRelease(&design, 0, 0), 0);
    frame.m_activeHandle = RH_BOTTOMRIGHT;
    EXPECT_EQ(frame.OnRelease(&design, 0, 0), 8);
    design.m_dwOptions &= ~512u;
    EXPECT_EQ(frame.OnRelease(&design, 0, 0), 0);
    frame.m_activeHandle = RH_NONE;
    picture.m_rect = CRect(0, 0, 50, 50);
    // Drop takes the framed part's current rect into m_rect.
    frame.Drop(&design);
    EXPECT_EQ(frame.m_rect, CRect(0, 0, 50, 50));
    CPartResize self;
    // A frame that frames itself answers hit class 16 and does not defer to a parent, unlike a
    // frame around another part.
    self.m_framed = &self;
    EXPECT_EQ(self.GetHitClass(), 16u);
    EXPECT_EQ(self.DefersToParent(), 0);
}

TEST_F(DisplayResize, DrawsHatchedFrameAndHandles)
{
    CImageView view(200, 160);
    CDisplay display(&view);
    CPart picture(CRect(40, 40, 120, 104));
    CPartResize frame(&picture);
    EXPECT_EQ(frame.Draw(0), 0);   // not selected: nothing
    picture.m_bSelected = 1;
    // FrameDrawn is a shared counter, zeroed here so it counts only this Draw.
    CPartResize::FrameDrawn() = 0;
    EXPECT_EQ(frame.Draw(0), 1);
    EXPECT_EQ(CPartResize::FrameDrawn(), 1);
    // Inside untouched; the band of 8 pixels outside holds the hatch.
    EXPECT_EQ(view.Pixel(60, 60), kWhite);
    int ink = 0;
    for (int x = 60; x < 70; ++x)
        for (int y = 32; y < 40; ++y) ink += view.Pixel(x, y) == kBlack;
    EXPECT_GT(ink, 5);
    // y 31 lies just above the 8-pixel band (32..39), so it must stay untouched.
    EXPECT_EQ(view.Pixel(60, 31), kWhite);
    // Outlined handle squares: edge black, inside white.
    EXPECT_EQ(view.Pixel(76, 32), kBlack);
    EXPECT_EQ(view.Pixel(83, 39), kBlack);
    EXPECT_EQ(view.Pixel(79, 35), kWhite);
    // Deselecting erases the frame and the handles.
    frame.Deselect(0);
    // Row 34 crosses the band and the handles from x 28 to 131; every pixel must be white again.
    for (int x = 28; x < 132; ++x) EXPECT_EQ(view.Pixel(x, 34), kWhite) << x;
}

TEST_F(DisplayResize, RecordRoundTripAndOuterBandFix)
{
    auto write = [](CPartResize& frame) {
        auto ar = std::make_unique<CArchive>();
        ar->WriteObject(&frame);
        return ar;
    };
    CPartResize frame;
    frame.m_rect = CRect(10, 20, 110, 90);
    frame.m_framed = &frame;
    frame.m_snap = 1;
    frame.m_handleSize = 6;
    frame.m_minSize = 30;
    frame.m_activeHandle = RH_LEFT;
    auto out = write(frame);
    CArchive in(out->GetBuffer());
    // m_framed pointed at the written frame itself and must come back pointing at the new object.
    std::unique_ptr<CPartResize> back(static_cast<CPartResize*>(in.ReadNewObject(RUNTIME_CLASS(CPartResize))));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_rect, frame.m_rect);
    EXPECT_EQ(back->m_framed, back.get());
    EXPECT_EQ(back->m_snap, 1);
    // m_outerBand was not set on the written frame and reads back as 2.
    EXPECT_EQ(back->m_outerBand, 2);
    EXPECT_EQ(back->m_handleSize, 6);
    EXPECT_EQ(back->m_minSize, 30);
    EXPECT_EQ(back->m_activeHandle, RH_LEFT);
    // m_lastRect is not set on the frame, yet after reading it equals m_rect.
    EXPECT_EQ(back->m_lastRect, frame.m_rect);
    // An outer band above 20 reads as 2.
    frame.m_outerBand = 25;
    auto bad = write(frame);
    CArchive in2(bad->GetBuffer());
    std::unique_ptr<CPartResize> fixed(static_cast<CPartResize*>(in2.ReadNewObject(RUNTIME_CLASS(CPartResize))));
    EXPECT_EQ(fixed->m_outerBand, 2);
    // m_snap still reads as 1 after the out-of-range band is replaced, so the fields that follow
    // keep their values.
    EXPECT_EQ(fixed->m_snap, 1);
}

} // namespace
