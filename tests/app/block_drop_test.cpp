// The shipped Blocks dragged from the Blocks pane of the real main window
// onto the canvas (the drag data from the pane's own model, the drag events
// delivered to the canvas as the window system delivers them): each rides
// at the pointer and lands where it is dropped, and the voltage divider,
// wired as its picture invites, divides.
#include "app/home/file_browse_ctrl.h"
#include "app/home/file_browse_model.h"
#include "app/home/home_pane.h"
#include "app/frame/tesk_frame.h"
#include "app/document/file_types.h"
#include "components/resistor.h"
#include "model/components/wire_follow.h"

#include "canvas_window_fixture.h"
#include "edit_design.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class BlockDrop : public CanvasWindowTest {
protected:
    void SetUp() override
    {
        shelltest::EnsureShellApp();
        ASSERT_EQ(WriteExampleActivities(m_dir.filePath("Books"), m_dir.filePath("Blocks")).size(), 10);
        ASSERT_TRUE(SetLibraryFolder(m_dir.filePath(QStringLiteral("Blocks/"))));
        ASSERT_TRUE(SetActivitiesFolder(m_dir.filePath(QStringLiteral("Books/"))));
        CanvasWindowTest::SetUp();
        m_app->GetMainFrame()->show();
        QCoreApplication::processEvents();
    }
    // The parts on the canvas of a class.
    template <class T>
    std::vector<T*> All()
    {
        std::vector<T*> out;
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next())
            if (auto* t = dynamic_cast<T*>(it.GetCurrent())) out.push_back(t);
        return out;
    }
    // The box round every part the design holds.
    CRect Bounds()
    {
        CRect bounds;
        bool first = true;
        for (CPartIterator it(Design(), 0); it.GetCurrent(); it.Next()) {
            const CRect r = it.GetCurrent()->GetRect();
            if (first) bounds = r;
            else bounds.UnionRect(bounds, r);
            first = false;
        }
        return bounds;
    }
    // The Block of that name dragged from the Blocks pane: it enters the
    // canvas at `enter` (client pixels), the pointer travels to `drop` in
    // three steps and lets go there.  False when the pane refused it.
    bool DragBlock(const char* name, QPoint enter, QPoint drop)
    {
        EXPECT_TRUE(m_app->RouteCommand(34274)) << "View/Blocks";
        CFileBrowseCtrl* blocks = m_app->GetMainFrame()->ActiveFrame()->GetHomePane()->Trees()->Blocks();
        const QModelIndex item = blocks->Model()->IndexOfPath(m_dir.filePath(QStringLiteral("Blocks/")) +
                                                              QString::fromUtf8(name));
        EXPECT_TRUE(item.isValid()) << name;
        if (!item.isValid()) return false;
        std::unique_ptr<QMimeData> mime(blocks->Model()->mimeData({item}));
        QDragEnterEvent in(enter, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(Port(), &in);
        if (!in.isAccepted()) return false;
        for (int k = 1; k <= 3; ++k) {
            const QPoint at = enter + (drop - enter) * k / 3;
            QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(Port(), &move);
        }
        QDropEvent done(QPointF(drop), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(Port(), &done);
        QCoreApplication::processEvents();
        return true;
    }
    // The logical point under a client point.
    CPoint Logical(QPoint client) const { return m_view->Controller().ToLogical(CPoint(client.x(), client.y())); }
};

} // namespace

// Each shipped Block rides with its top-left corner at the pointer from the
// moment it enters the canvas, as pasted parts do, and lands where the
// pointer lets it go: not where the Block file stored it, moved by the
// pointer's travel.
TEST_F(BlockDrop, ABlockFromTheBlocksPaneLandsAtThePointer)
{
    const struct {
        const char* name;
        QPoint enter, drop;
    } cases[] = {
        {"Voltage divider.zrn", QPoint(300, 300), QPoint(520, 420)},
        {"LED with resistor.zrn", QPoint(600, 100), QPoint(400, 380)},
        {"Cell and switch.zrn", QPoint(200, 450), QPoint(640, 300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DragBlock(c.name, c.enter, c.drop));
        EXPECT_EQ(m_view->Controller().GetFloating(), nullptr) << "the drop ends the drag";
        const CRect box = Bounds();
        const CPoint at = Logical(c.drop);
        // Its corner on the grid point at the pointer.
        EXPECT_LE(std::abs(box.left - at.x), 10) << box.left << " against the pointer's " << at.x;
        EXPECT_LE(std::abs(box.top - at.y), 10) << box.top << " against the pointer's " << at.y;
        EXPECT_TRUE(m_messages.shown.empty());
        // The next Block comes to an empty page.
        for (auto& d : m_app->Documents()) d->SetModifiedFlag(false);
        m_app->CloseAllDocuments();
        ASSERT_TRUE(m_app->RouteCommand(57600)) << "File/New";
        m_view = m_app->GetActiveView();
        ASSERT_NE(m_view, nullptr);
    }
}

// The voltage divider as a teacher uses it: dropped, a 9 V battery added
// below its middle and wired across the two free ends the picture shows at the
// bottom.  Two 10 k in series across 9 V pass 9 / 20 k = 450 uA and take
// 4.5 V each; the join between them, at the top, stands at half the supply.
TEST_F(BlockDrop, TheVoltageDividerWiredAsItsPictureInvitesDivides)
{
    ASSERT_TRUE(DragBlock("Voltage divider.zrn", QPoint(300, 150), QPoint(360, 200)));
    const std::vector<CResistor*> rs = All<CResistor>();
    ASSERT_EQ(rs.size(), 2u);
    // The free end of each resistor: the one no wire reaches.
    std::vector<CPoint> free;
    for (CResistor* r : rs)
        for (int i = 0; i < 2; ++i)
            if (!r->GetTerminal(i)->IsJoined()) free.push_back(End(r, i));
    ASSERT_EQ(free.size(), 2u) << "two free ends";
    const CRect box = Bounds();
    for (CPoint p : free) EXPECT_GE(p.y, box.bottom - 12) << "the free ends stand at the bottom of the picture";

    constexpr int kSourcesBar = 472, kBattery9V = 33951;
    auto* battery = dynamic_cast<CComponent*>(AddFromToolbar(kSourcesBar, kBattery9V, Client(CPoint(box.CenterPoint().x - 8, box.bottom + 60))));
    ASSERT_NE(battery, nullptr);
    // Its positive terminal to the one free end, its negative to the other.
    const CPoint plus = End(battery, 0), minus = End(battery, 1);
    const bool plusLeft = plus.x < minus.x;
    std::sort(free.begin(), free.end(), [](CPoint a, CPoint b) { return a.x < b.x; });
    Drag(plusLeft ? plus : minus, free[0]);
    Drag(plusLeft ? minus : plus, free[1]);
    for (CComponent* c : {static_cast<CComponent*>(rs[0]), static_cast<CComponent*>(rs[1]), battery})
        for (int k = 0; k < c->GetTerminalCount(); ++k)
            ASSERT_TRUE(c->GetTerminal(k)->IsJoined()) << c->GetRuntimeClass()->m_lpszClassName << " " << k;
    for (CResistor* r : rs)
        EXPECT_EQ(editcheck::WireThrough(Design(), PartBody(r)), "") << "a wire through a resistor";

    Design()->SetOptionBits(OPT_SIMULATE, false);
    Design()->OnSimulationStopped();
    Design()->ResetRun(0);
    for (int k = 0; k < 30; ++k) Design()->RunSolverPass();
    for (CResistor* r : rs) {
        const double across = std::fabs(r->GetTerminal(0)->GetVoltage() - r->GetTerminal(1)->GetVoltage());
        EXPECT_NEAR(across, 4.5, 0.01) << "each 10 k takes half of 9 V";
        EXPECT_NEAR(std::fabs(r->GetTerminal(0)->GetCurrent()), 450e-6, 1e-6) << "9 V / 20 k";
    }
    EXPECT_TRUE(m_messages.shown.empty());
    Shot("voltage_divider_block_wired.png");
    SaveForShots("voltage_divider_block_wired.zrn");
}
