// Draws every picture source for a person to look at (scripts/contact_sheet.sh).
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "model/display/visual.h"
#include "tests/model/display_support.h"

namespace {

// Writes a contact sheet of every picture: each frame at four times its
// size on a grey mat, every allowed orientation of the picture sets in use
// (a row each), so a person can look at them all at once.  The file goes to
// $WB_CONTACT_SHEET, or picture_contact_sheet.png in the build folder.
TEST(PictureSheet, EveryPictureFrameByFrame)
{
    ASSERT_TRUE(LoadTestPicture("pins_test.pic"));
    struct Row {
        QString label;
        QImage image;
        CSize frame;
        int frames;
        std::vector<CPoint> origins;
    };
    std::vector<Row> rows;
    for (int id : RegisteredPictureIds()) {
        const PictureSource* pic = FindPicture(id);
        // A picture that leaves 2 pixels after its first frame is laid out
        // as a picture set with pin marks outside its frames.
        CVisual visual(pic->firstGap == 2 ? -1 : 0, 0, id, pic->frames, pic->frameOffset.x, pic->frameOffset.y,
                       pic->frameSize.cx, pic->frameSize.cy);
        // Square pictures of parts may turn; show all eight forms of the
        // test part and orientation 0 of the rest.
        visual.SetOrientationMask(id == 9001 ? 0xFF : 1);
        for (int o = 0; o < 8; ++o) {
            if (!(visual.GetOrientationMask() & (1 << o))) continue;
            CBitmap256* b = visual.GetBitmap(o);
            if (!b) continue;
            std::vector<CPoint> origins;
            for (int k = 0; k < pic->frames; ++k) origins.push_back(visual.GetFrameOrigin(k, o));
            rows.push_back({QStringLiteral("%1 %2 o%3").arg(id).arg(pic->name).arg(o), b->Image().copy(),
                            visual.GetSize(o), pic->frames, origins});
        }
    }
    const int scale = 4, gap = 6, labelWidth = 260;
    int width = 0, height = gap;
    for (const Row& r : rows) {
        width = std::max(width, labelWidth + r.frames * (r.frame.cx * scale + gap));
        height += r.frame.cy * scale + gap;
    }
    QImage sheet(width + gap, height, QImage::Format_RGB32);
    sheet.fill(qRgb(0xB0, 0xB0, 0xB0));
    int y = gap;
    for (const Row& r : rows) {
        for (int k = 0; k < r.frames; ++k) {
            const QImage frame = r.image.copy(r.origins[k].x, r.origins[k].y, r.frame.cx, r.frame.cy);
            const QImage big = frame.scaled(r.frame.cx * scale, r.frame.cy * scale);
            const int x = labelWidth + k * (r.frame.cx * scale + gap);
            for (int yy = 0; yy < big.height(); ++yy)
                for (int xx = 0; xx < big.width(); ++xx) sheet.setPixel(x + xx, y + yy, big.pixel(xx, yy));
        }
        // Labels are drawn only when text is available (offscreen GUI).
        if (EnsureGuiApp()) {
            QPainter painter(&sheet);
            painter.drawText(QPoint(gap, y + 12), r.label);
        }
        y += r.frame.cy * scale + gap;
    }
    const char* env = std::getenv("WB_CONTACT_SHEET");
    const QString path = env ? QString::fromLocal8Bit(env) : QString(WB_BUILD_DIR "/picture_contact_sheet.png");
    ASSERT_TRUE(sheet.save(path, "PNG")) << path.toStdString();
    std::printf("contact sheet: %s\n", path.toLocal8Bit().constData());
}

} // namespace
