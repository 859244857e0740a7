// The flowchart element pictures side by side, three times their size, for
// a person to look at:
//   scripts/contact_sheet.sh   (writes build/flow_picture_sheet.png)
#include "model/display/picture_source.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <iterator>

TEST(FlowPictureSheet, EveryElementFrameByFrame)
{
    const char* out = std::getenv("WB_FLOW_SHEET");
    ASSERT_NE(out, nullptr) << "WB_FLOW_SHEET names the picture to write";
    const int ids[] = {491, 497, 492, 550, 551, 494, 553, 585, 578, 603};
    const int scale = 3;
    // Sized for three frame columns 160 pixels apart and 56 pixels per element row, all scaled;
    // ten ids give 1440 by 1680 pixels.
    QImage sheet(3 * 160 * scale, static_cast<int>(std::size(ids)) * 56 * scale, QImage::Format_RGB32);
    sheet.fill(qRgb(220, 220, 220));
    QPainter painter(&sheet);
    int y = 0;
    for (int id : ids) {
        const PictureSource* pic = FindPicture(id);
        // Ids with no picture are skipped and leave no gap, since y only advances for found ones.
        if (!pic) continue;
        for (int k = 0; k < pic->frames; ++k) {
            // Each picture's frames sit in one strip: frame k starts k frameSteps right of
            // frameOffset, at the same y.
            const QImage frame = pic->image.copy(pic->frameOffset.x + k * pic->frameStep, pic->frameOffset.y,
                                                 pic->frameSize.cx, pic->frameSize.cy);
            painter.drawImage(QRect(k * 160 * scale, y, frame.width() * scale, frame.height() * scale), frame);
        }
        // The next row starts below this picture's frame height plus an 8-pixel gap, scaled.
        y += (pic->frameSize.cy + 8) * scale;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(out));
}
