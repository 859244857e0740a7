// Draws each mechanism button's icon at its own size and four times
// larger, the part as drawn beside it and the parts whose pictures are
// small enough to lose detail drawn with their labels, into
// $WB_MECH_ICON_SHEET or mechanism_icon_sheet.png in the build folder
// (scripts/contact_sheet.sh), for a person to look at.
#include "tests/app/mechanism_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace mechicons;

TEST(MechanismIconSheet, EveryButtonBesideItsPart)
{
    const std::vector<int> ids = MechanismButtons();
    constexpr int kZoom = 4;
    constexpr int kPartCell = 220;
    constexpr int kRow = kIcon * kZoom + 8;
    std::vector<QImage> parts;
    for (int id : ids) parts.push_back(RenderPartPicture(id));
    const QImage pulley = DesignWithPart(kPulley, 120, 240);
    const QImage rack = DesignWithPart(kRackPin, 280, 100);
    const int width = 8 + kIcon + 8 + kIcon * kZoom + 8 + kPartCell + 8;
    const int listHeight = 8 + static_cast<int>(ids.size()) * kRow;
    const int closeUps = 8 + 2 * pulley.width() + 8 + 2 * rack.width() + 8;
    QImage sheet(std::max(width, closeUps), listHeight + 2 * pulley.height() + 16, QImage::Format_RGB32);
    sheet.fill(QColor(230, 230, 230));
    QPainter p(&sheet);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const int y = 8 + static_cast<int>(k) * kRow;
        const QImage icon = IconOnWhite(ids[k]);
        p.drawImage(8, y, icon);
        p.drawImage(QRect(8 + kIcon + 8, y, kIcon * kZoom, kIcon * kZoom), icon);
        if (!parts[k].isNull()) {
            const QImage part = parts[k].width() > kPartCell || parts[k].height() > kRow - 8
                                    ? parts[k].scaled(kPartCell, kRow - 8, Qt::KeepAspectRatio)
                                    : parts[k];
            p.drawImage(8 + kIcon + 8 + kIcon * kZoom + 8, y, part);
        }
        p.drawText(8, y + kIcon + 14, QString::number(ids[k]));
    }
    // The pulley and the rack with their labels and grips, twice the size,
    // and the pulley's wheel, weight and label four times.
    p.drawImage(QRect(8, listHeight, 2 * pulley.width(), 2 * pulley.height()), pulley);
    p.drawImage(QRect(16 + 2 * pulley.width(), listHeight, 2 * rack.width(), 2 * rack.height()), rack);
    const QImage top = pulley.copy(10, 10, 80, 50);
    p.drawImage(QRect(16 + 2 * pulley.width(), listHeight + 2 * rack.height() + 8, 4 * top.width(), 4 * top.height()),
                top);
    p.end();
    const char* env = std::getenv("WB_MECH_ICON_SHEET");
    const QString path = env ? QString::fromLocal8Bit(env) : QString(WB_BUILD_DIR "/mechanism_icon_sheet.png");
    ASSERT_TRUE(sheet.save(path, "PNG")) << path.toStdString();
    std::printf("mechanism icon sheet: %s\n", path.toLocal8Bit().constData());
    for (int id : ids) std::printf("  %d strong ink %d\n", id, StrongInk(IconOnWhite(id)));
}

} // namespace
