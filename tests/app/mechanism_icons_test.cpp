// The mechanism toolbar buttons' pictures: every button of the three
// mechanism layouts must read as clearly as its neighbours at the size a
// toolbar shows it.  The sheet test draws each button's icon at its own
// size and four times larger, the part as drawn beside it and the parts
// whose pictures are small enough to lose detail drawn with their labels,
// into $WB_MECH_ICON_SHEET or mechanism_icon_sheet.png in the build folder
// (scripts/contact_sheet.sh), for a person to look at.
#include "app/frame/part_icons.h"
#include "app/frame/toolbar_layouts.h"
#include "shell_support.h"

#include "mechanics/pulley.h"
#include "mechanics/rack_pin.h"
#include "model/circuit/circuit.h"
#include "model/display/display.h"
#include "model/display/view.h"
#include "model/parts/catalogue.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kIcon = 24;
constexpr int kMechanismLayouts[] = {569, 570, 571};
constexpr int kPulley = 33923;
constexpr int kRackPin = 33901;

// The Add buttons of the mechanism layouts (not the shared edit and back
// buttons at the ends, not the separators).
std::vector<int> MechanismButtons()
{
    shelltest::EnsureShellApp();
    std::vector<int> ids;
    for (int layout : kMechanismLayouts)
        for (int id : ToolBarLayouts().Buttons(layout))
            if (id != 0 && id != 35007 && id != 35003) ids.push_back(id);
    return ids;
}

// The icon over a white mat, as a toolbar shows it.
QImage IconOnWhite(int id)
{
    QImage out(kIcon, kIcon, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawPixmap(0, 0, CommandIcon(id).pixmap(kIcon, kIcon));
    return out;
}

// Pixels of strong ink: darker than mid grey.  A picture of thin light
// lines scaled down to a button has few of them, whatever its size.
int StrongInk(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

// The part added at (20, 20) with its children (labels, grips), drawn at
// its own size into an image w x h.
QImage DesignWithPart(int addCommandId, int w, int h)
{
    CCircuit design;
    std::unique_ptr<CObject> object(PartCatalogue::Get().CreateById(addCommandId, nullptr, nullptr));
    auto* part = dynamic_cast<CPart*>(object.get());
    if (!part) return {};
    part->ResetVisual();
    if (!part->Initialise()) return {};
    part->Offset(20 - part->GetRect().left, 20 - part->GetRect().top);
    design.AddChild(static_cast<CPart*>(object.release()));
    CImageView image(w, h);
    {
        CDisplay display(&image);
        design.DrawTree(design.GetRedrawFlags());
    }
    return image.Image().copy();
}

TEST(MechanismIcons, EveryButtonHasAPicture)
{
    for (int id : MechanismButtons()) EXPECT_FALSE(CommandIcon(id).isNull()) << id;
}

// The pulley and the rack draw tall or long parts: scaled down whole to a
// button they left a few faint lines.  Their buttons carry at least half
// the strong ink of a typical mechanism button.
TEST(MechanismIcons, PulleyAndRackReadAsClearlyAsTheOthers)
{
    std::vector<int> ink;
    for (int id : MechanismButtons())
        if (id != kPulley && id != kRackPin) ink.push_back(StrongInk(IconOnWhite(id)));
    ASSERT_GE(ink.size(), 6u);
    std::sort(ink.begin(), ink.end());
    const int median = ink[ink.size() / 2];
    EXPECT_GE(StrongInk(IconOnWhite(kPulley)) * 2, median);
    EXPECT_GE(StrongInk(IconOnWhite(kRackPin)) * 2, median);
}

TEST(MechanismIcons, Sheet)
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
