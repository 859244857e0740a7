#include "app/frame/part_icons.h"

#include "app/frame/commands.h"
#include "app/frame/toolbar_layouts.h"

#include "model/circuit/circuit.h"
#include "model/display/display.h"
#include "model/display/picture_source.h"
#include "model/display/view.h"
#include "model/parts/catalogue.h"
#include "model/parts/part.h"
#include "model/text/value.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int kIconSize = 24;

bool IsBlank(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

QIcon IconFromImage(const QImage& image)
{
    // The picture scaled to fit the button, white made transparent.
    const QImage argb = WhiteToTransparent(image);
    // A picture more than twice as wide as high (the flowchart elements,
    // 4 to 5 times) kept in proportion shrinks to a sliver 5 pixels high:
    // it fills the button's width and two thirds of its height instead, so
    // the capsule, box and diamond keep their shapes apart.
    const bool wide = argb.width() > kIconSize && argb.width() > 2 * argb.height();
    QImage scaled = wide ? argb.scaled(kIconSize, std::min(argb.height(), kIconSize * 2 / 3), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation)
                    : argb.width() > kIconSize || argb.height() > kIconSize
                        ? argb.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : argb;
    // A part drawn two to eight times larger than the button shrinks its
    // one-pixel lines to a fraction of a pixel, which smooth scaling turns
    // into faint, grey-looking ink.  A line shrunk by the ratio r covers
    // 1/r of a pixel, so its coverage (alpha) times r + 1 brings it back to
    // full strength (at least three times, for the lines that fall across
    // two pixels); wider ink is already opaque.
    if (scaled.size() != argb.size()) {
        const double ratio = std::max(double(argb.width()) / scaled.width(), double(argb.height()) / scaled.height());
        const double gain = std::max(3.0, ratio + 1.0);
        for (int y = 0; y < scaled.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(scaled.scanLine(y));
            for (int x = 0; x < scaled.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]),
                                std::min(255, static_cast<int>(gain * qAlpha(line[x]))));
        }
    }
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.drawImage((kIconSize - scaled.width()) / 2, (kIconSize - scaled.height()) / 2, scaled);
    p.end();
    return QIcon(pixmap);
}

// Our own picture resources/icons/<name>.pic; null when there is none.
QIcon IconFromSource(const QString& name)
{
    QFile f(QStringLiteral(":/icons/%1.pic").arg(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    PictureSource source;
    QString error;
    if (!ParsePictureSource(f.readAll(), source, error)) return {};
    return IconFromImage(source.image);
}

// The LEDs share one symbol, drawn in ink; their buttons show it in the
// colour each one lights (the ink and the arrows take the colour).
void TintLed(int addCommandId, QImage& image)
{
    static const std::map<int, QRgb> kColours = {
        {32779, qRgb(0xE0, 0x10, 0x10)}, {33960, qRgb(0xE0, 0x10, 0x10)}, {32896, qRgb(0xE0, 0x10, 0x10)},
        {32926, qRgb(0xE8, 0xA8, 0x00)}, {33961, qRgb(0xE8, 0xA8, 0x00)}, {32927, qRgb(0xE8, 0xA8, 0x00)},
        {32924, qRgb(0x00, 0xA0, 0x20)}, {33962, qRgb(0x00, 0xA0, 0x20)}, {32925, qRgb(0x00, 0xA0, 0x20)}};
    const auto it = kColours.find(addCommandId);
    if (it == kColours.end()) return;
    image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF) line[x] = it->second;
    }
}

} // namespace

QImage WhiteToTransparent(const QImage& image)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
    }
    return argb;
}

QImage RenderPartPicture(int addCommandId)
{
    if (!CDisplay::IsIdle()) return {};
    try {
        CCircuit design;
        std::unique_ptr<CObject> object(PartCatalogue::Get().CreateById(addCommandId, nullptr, nullptr));
        auto* part = dynamic_cast<CPart*>(object.get());
        if (!part) return {};
        // The part takes its pictures and children as when it is added.
        part->ResetVisual();
        if (!part->Initialise()) return {};
        const CRect r = part->GetRect();
        if (r.Width() <= 0 || r.Height() <= 0 || r.Height() > 400) return {};
        // A long track (the trolleys') would shrink to a line: its left end,
        // twice as wide as high, stands for it.
        const int width = r.Width() > 400 ? std::min(r.Width(), 2 * r.Height()) : r.Width();
        part->Offset(2 - r.left, 2 - r.top);
        design.AddChild(static_cast<CPart*>(object.release()));
        CImageView image(width + 4, r.Height() + 4);
        {
            CDisplay display(&image);
            design.DrawTree(design.GetRedrawFlags());
        }
        // The value label sits 4 pixels beside the part; its near edge falls
        // in the 2-pixel margin and would shrink to a stray dot.  The button
        // shows the symbol alone: the label's box is painted out wherever
        // it lies outside the part's own rectangle.
        QImage picture = image.Image();
        const QRect symbol(2, 2, width, r.Height());
        QPainter painter(&picture);
        for (CPart* child = part->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (!dynamic_cast<CValue*>(child)) continue;
            const CRect l = child->GetRect();
            const QRegion outside = QRegion(l.left - 2, l.top - 2, l.Width() + 4, l.Height() + 4) - symbol;
            for (const QRect& box : outside) painter.fillRect(box, Qt::white);
        }
        painter.end();
        return picture;
    } catch (const std::exception&) {
        return {};
    }
}

QIcon PartIcon(int addCommandId)
{
    static std::map<int, QIcon> cache;
    auto it = cache.find(addCommandId);
    if (it != cache.end()) return it->second;
    // Parts whose drawing does not shrink to a button have a picture of
    // their own, resources/icons/part-<name>.pic.
    // The filament lamp's own symbol, a circle with a zigzag, reads as a
    // current source at button size: its button shows a lamp.
    static const std::map<int, const char*> kOwnPictures = {
        {33901, "rack-and-pinion"}, {33923, "pulley"}, {33800, "filament"}, {33801, "filament"}, {33959, "filament"},
        {32922, "slide-rail"},      {32920, "rail-through"}, {32945, "rail-through"},
        // The systems sensors share one block; their buttons show what each senses.
        {33874, "sensor-light"},    {33873, "sensor-temperature"}, {33878, "sensor-sound"},
        {33871, "sensor-pressure"}, {33881, "sensor-coin"},  {33879, "sensor-switch"},
        {33880, "sensor-push-switch"}, {33883, "sensor-tilt"}, {33510, "sensor-reed"},
        {33884, "sensor-moisture"},
        // The logic input's small square and the clock's long thin body
        // shrink to a dot and a bar.
        {32918, "logic-input"},     {32946, "clock"},
        // The phototransistor's grey case stays a grey box at button size.
        {33805, "phototransistor"}};
    const auto own = kOwnPictures.find(addCommandId);
    QIcon icon = own != kOwnPictures.end() ? IconFromSource(QStringLiteral("part-%1").arg(QLatin1String(own->second))) : QIcon();
    if (icon.isNull()) {
        QImage image = RenderPartPicture(addCommandId);
        if (!image.isNull() && !IsBlank(image)) {
            TintLed(addCommandId, image);
            icon = IconFromImage(image);
        }
    }
    cache.emplace(addCommandId, icon);
    return icon;
}

QIcon FallbackIcon(const QString& themeName) { return IconFromSource(themeName); }

QIcon CommandIcon(int commandId)
{
    // A category button whose part would shrink to a sliver: the flowchart
    // toolbar's button shows a small flowchart rather than its start element.
    if (commandId == 34181) {
        static const QIcon flowchart = IconFromSource(QStringLiteral("part-flowchart"));
        if (!flowchart.isNull()) return flowchart;
    }
    const CCommandRow* row = FindCommand(commandId);
    if (row && !row->icon.isEmpty()) return QIcon::fromTheme(row->icon, FallbackIcon(row->icon));
    const auto& pictures = ToolBarLayouts().pictureOf;
    auto it = pictures.find(commandId);
    return PartIcon(it != pictures.end() ? it->second : commandId);
}
