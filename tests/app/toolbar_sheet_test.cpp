// Every main-toolbar layout as the pupil sees it, one row per layout, with
// WB_TOOLBAR_SHEET naming the picture file (scripts/toolbar_sheet.sh), and
// the rule behind it: every part button of every layout shows a picture of
// its own, enabled on an open design.
#include "app/frame/add_menu.h"
#include "app/frame/toolbar_layouts.h"
#include "model/display/picture_source.h"

#include "canvas_window_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <cstdlib>
#include <functional>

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
