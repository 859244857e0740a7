// The shared cursor table: our cursor pictures load from their text
// sources, codes reach the entries they stand for, and the canvas asks the
// table for its cursors.
#include "app/canvas/canvas_controller.h"
#include "app/canvas/tesk_view.h"
#include "app/frame/cursor_table.h"

#include "shell_support.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QPixmap>

TEST(CursorTable, EveryEntryLoadsOurPicturesOrADesktopCursor)
{
    shelltest::EnsureShellApp();
    const CCursorTable& table = CCursorTable::Get();
    // Errors() gathers every problem met while loading, and joining them one per line shows them
    // all when this fails.
    EXPECT_TRUE(table.Errors().isEmpty()) << table.Errors().join(QLatin1Char('\n')).toStdString();
    int pictures = 0;
    for (int i = 0; i < CCursorTable::kEntries; ++i) {
        // An entry that is not a picture must be a desktop shape, never a bitmap cursor; such
        // entries skip the pixel checks below.
        if (!table.IsPicture(i)) {
            EXPECT_NE(table.Entry(i).shape(), Qt::BitmapCursor) << i;
            continue;
        }
        ++pictures;
        const QImage image = table.Entry(i).pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(32, 32)) << i;
        // The key colour is see-through; ink carries a white rim.
        EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0) << i;
        int ink = 0, rim = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb p = image.pixel(x, y);
                // Transparent pixels are skipped. Of the rest, opaque white counts as rim and any
                // other value as ink, so each picture needs more than 20 of both.
                if (qAlpha(p) == 0) continue;
                (p == 0xFFFFFFFFu ? rim : ink)++;
            }
        EXPECT_GT(ink, 20) << i;
        EXPECT_GT(rim, 20) << i;
        const QPoint hot = table.Entry(i).hotSpot();
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << i;
    }
    // Exactly 20 of the kEntries entries are pictures; entries 24, 6 and 7 are named desktop
    // shapes.
    EXPECT_EQ(pictures, 20);
    EXPECT_EQ(table.Entry(24).shape(), Qt::ArrowCursor);
    EXPECT_EQ(table.Entry(6).shape(), Qt::SizeVerCursor);
    EXPECT_EQ(table.Entry(7).shape(), Qt::SizeHorCursor);
}

TEST(CursorTable, CodesReachTheirEntries)
{
    struct Case { int code; int entry; };
    const Case cases[] = {
        {1, 24}, {3, 22}, {7, 18}, {8, 17}, {13, 12}, {18, 7}, {19, 2}, {20, 1}, {21, 3},
        {22, 6}, {23, 5}, {24, 4}, {25, 0}, {0, 24}, {26, 24}, {-3, 24},
    };
    for (const Case& c : cases) EXPECT_EQ(CCursorTable::EntryOfCode(c.code), c.entry) << c.code;
}

TEST(CursorTable, MalformedTablesAndPicturesAreReported)
{
    shelltest::EnsureShellApp();
    // The table text gives three tab-separated rows; each expected fragment below matches one
    // fault in them: a hot spot, a picture file built from 9999, entry 30 beyond 0-24, and no row
    // for entry 24.
    const CCursorTable bad("0\t611\t40 40\n1\t9999\t1 1\n30\tarrow\n", QStringLiteral(":/cursors"));
    const QString errors = bad.Errors().join(QLatin1Char('\n'));
    EXPECT_TRUE(errors.contains(QLatin1String("hot spot"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("cursor_9999.pic"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("entry 0-24"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String("entry 24 is missing"))) << errors.toStdString();
    // A missing entry falls back to the arrow.
    EXPECT_EQ(bad.Entry(5).shape(), Qt::ArrowCursor);
}

TEST(CursorTable, TheCanvasTakesItsCursorsFromTheTable)
{
    shelltest::EnsureShellApp();
    const CCursorTable& table = CCursorTable::Get();
    // For each code the view's cursor must carry the same pixels and hot spot as the table's entry
    // for that code.
    for (int code : {int(CURSOR_DRAG), int(CURSOR_DELETE), int(CURSOR_DELETE_HOLDING), 9, 10, 13, 14, 20}) {
        const QCursor c = CTeskView::CursorForCode(code);
        ASSERT_EQ(c.shape(), Qt::BitmapCursor) << code;
        EXPECT_EQ(c.pixmap().toImage(), table.ForCode(code).pixmap().toImage()) << code;
        EXPECT_EQ(c.hotSpot(), table.ForCode(code).hotSpot()) << code;
    }
    EXPECT_EQ(CTeskView::CursorForCode(CURSOR_ARROW).shape(), Qt::ArrowCursor);
}
