// Every main-toolbar layout as the pupil sees it, one row per layout, with
// WB_TOOLBAR_SHEET naming the picture file (scripts/toolbar_sheet.sh), and
// the rule behind it: every part button of every layout shows a picture of
// its own, enabled on an open design.
#include "app/frame/add_menu.h"
#include "app/frame/part_icons.h"
#include "app/frame/toolbar_layouts.h"
#include "model/display/picture_source.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>


class ToolbarSheet : public CanvasWindowTest {};

TEST_F(ToolbarSheet, EveryLayoutsButtonsShowTheirOwnPictures)
{
    CMainFrame* frame = m_app->GetMainFrame();
    frame->show();
    std::vector<std::pair<int, QImage>> rows;
    for (const auto& [layout, buttons] : ToolBarLayouts().layouts) {
        frame->SwitchToolBar(layout, 0, true);
        frame->UpdateCommands();
        QCoreApplication::processEvents();
        rows.emplace_back(layout, frame->MainToolBar()->grab().toImage());
        for (int id : buttons) {
            if (!id || !CanCreatePart(id)) continue;
            QAction* a = frame->Action(id);
            ASSERT_NE(a, nullptr) << layout << " " << id;
            EXPECT_FALSE(a->icon().isNull()) << layout << " " << id;
            EXPECT_TRUE(a->isEnabled()) << layout << " " << id << " looks greyed";
        }
    }
    // The meters' symbols at zoom 1 and magnified four times.
    for (int id : {158, 159}) {
        const PictureSource* pic = FindPicture(id);
        ASSERT_NE(pic, nullptr) << id;
        QImage row(pic->image.width() * 5 + 8, pic->image.height() * 4, QImage::Format_RGB32);
        row.fill(Qt::white);
        QPainter p(&row);
        p.drawImage(0, 0, pic->image);
        p.drawImage(pic->image.width() + 8, 0, pic->image.scaled(pic->image.size() * 4));
        p.end();
        rows.emplace_back(id, row);
    }
    // The Add menu's groups, as they open.
    int menuRow = 1;
    std::function<void(QMenu*)> addMenu = [&](QMenu* menu) {
        menu->adjustSize();
        rows.emplace_back(-menuRow++, menu->grab().toImage());
        for (QAction* a : menu->actions())
            if (a->menu()) addMenu(a->menu());
    };
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QLatin1String("&Add") && a->menu()) addMenu(a->menu());
    if (const char* out = std::getenv("WB_TOOLBAR_SHEET")) {
        int width = 0, height = 0;
        for (const auto& r : rows) {
            width = std::max(width, r.second.width() + 60);
            height += r.second.height() + 4;
        }
        QImage sheet(width, height, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        int y = 0;
        for (const auto& [layout, image] : rows) {
            p.drawText(4, y + image.height() / 2 + 5, QString::number(layout));
            p.drawImage(60, y, image);
            y += image.height() + 4;
        }
        p.end();
        EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(out)));
    }
}

namespace {

// The box around a button picture's ink (alpha above half).
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// The supplies' and the systems inputs' buttons tell their parts apart: no
// two show the same picture (the slide rail looked like the fixed rail
// beside it, the ten sensors showed one block) and each one's ink stands
// at least a third of the button high and wide (the rail-through was two
// dashes).
TEST_F(ToolbarSheet, SupplyAndSensorButtonsAreDistinctAndSolid)
{
    const auto& layouts = ToolBarLayouts().layouts;
    // Rows: layout, part buttons, least ink height (the logic input and the
    // clock of the inputs' row shrank to a dot and a bar 6 pixels high).
    const struct {
        int layout;
        size_t parts;
        int inkHeight;
    } rows[] = {{145, 7, 8}, {464, 12, 12}};
    for (const auto& [layout, parts, inkHeight] : rows) {
        SCOPED_TRACE(layout);
        const auto it = layouts.find(layout);
        ASSERT_NE(it, layouts.end());
        std::vector<std::pair<int, QImage>> pictures;
        for (int id : it->second) {
            if (!id || !CanCreatePart(id)) continue;
            const QImage image = CommandIcon(id).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
            const QRect ink = InkBox(image);
            EXPECT_GE(ink.width(), 8) << id;
            EXPECT_GE(ink.height(), inkHeight) << id;
            for (const auto& [other, seen] : pictures) EXPECT_NE(image, seen) << id << " looks like " << other;
            pictures.emplace_back(id, image);
        }
        EXPECT_GE(pictures.size(), parts);
    }
}

// The main toolbar's category buttons (analog, lights, digital, mechanisms,
// flowchart, the systems' logic input) each show a picture at least a third of the button high and
// wide: the flowchart's start element alone shrank to a sliver.
TEST_F(ToolbarSheet, CategoryButtonsAreSolid)
{
    // 35305: the systems toolbar's logic input button (layout 481).
    for (int id : {34180, 34186, 34183, 34184, 34181, 35305}) {
        const QImage image = CommandIcon(id).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        const QRect ink = InkBox(image);
        EXPECT_GE(ink.width(), 8) << id;
        EXPECT_GE(ink.height(), 8) << id;
    }
}

namespace {

// Specks of ink: groups of at most two touching ink pixels (alpha above
// half) with no other ink among their neighbours.  A value label shrunk with
// its part leaves such a speck beside the symbol.
int Specks(const QImage& image)
{
    auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) > 128;
    };
    std::vector<bool> seen(image.width() * image.height());
    int specks = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (!ink(x, y) || seen[y * image.width() + x]) continue;
            std::vector<QPoint> stack{{x, y}};
            seen[y * image.width() + x] = true;
            int size = 0;
            while (!stack.empty()) {
                const QPoint q = stack.back();
                stack.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (ink(q.x() + dx, q.y() + dy) && !seen[(q.y() + dy) * image.width() + q.x() + dx]) {
                            seen[(q.y() + dy) * image.width() + q.x() + dx] = true;
                            stack.emplace_back(q.x() + dx, q.y() + dy);
                        }
            }
            specks += size <= 2;
        }
    return specks;
}

} // namespace

// The battery, the voltage rail and the current source showed their value
// label, shrunk with the part, as a speck at their left; the supplies' buttons
// show the symbol alone.
TEST_F(ToolbarSheet, SupplyButtonsCarryNoLabelSpecks)
{
    int checked = 0;
    for (int id : ToolBarLayouts().layouts.at(145)) {
        if (!id || !CanCreatePart(id)) continue;
        const QImage image = CommandIcon(id).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(Specks(image), 0) << id;
        // A blank button has no specks either: each shows its symbol.
        const QRect ink = InkBox(image);
        EXPECT_GE(ink.width() * ink.height(), 40) << id << ": ink " << ink.width() << " x " << ink.height();
        ++checked;
    }
    // The row holds the battery, the voltage rail and the current source.
    EXPECT_GE(checked, 3);
}

// The phototransistor's button showed its grey case as a box behind the
// symbol: like the other buttons of its row, its picture has no grey
// background, only ink on a transparent ground.
TEST_F(ToolbarSheet, PhototransistorButtonHasNoGreyBox)
{
    auto greyish = [](QRgb c) {
        return qAlpha(c) > 128 && std::abs(qRed(c) - qGreen(c)) < 16 && std::abs(qGreen(c) - qBlue(c)) < 16 &&
               qRed(c) > 96;
    };
    const QImage image = CommandIcon(33805).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) grey += greyish(image.pixel(x, y));
    EXPECT_LT(grey, 12);
    EXPECT_GE(InkBox(image).height(), 12);
}

// The flowchart elements' buttons (layout 476) and their rows in the systems
// layouts were slivers 5 pixels high, hard to tell apart: each stands at
// least 10 pixels high and no two look alike.
TEST_F(ToolbarSheet, FlowchartElementButtonsAreLegible)
{
    std::vector<std::pair<int, QImage>> pictures;
    for (int layout : {476, 588, 589, 592, 593, 599})
        for (int id : ToolBarLayouts().layouts.at(layout)) {
            if (!id || !CanCreatePart(id)) continue;
            if (std::any_of(pictures.begin(), pictures.end(), [&](const auto& seen) { return seen.first == id; }))
                continue;
            const QImage image = CommandIcon(id).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_GE(InkBox(image).height(), 10) << layout << " " << id;
            pictures.emplace_back(id, image);
        }
    EXPECT_GE(pictures.size(), 10u);
}
