// The display checker's measure of a label on the canvas: the ink the label
// put there against its own text drawn alone in its font.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace displaycheck {

// A label's ink: where it is on (one byte a pixel).
struct InkMask {
    int width = 0, height = 0;
    std::vector<uint8_t> on;
    // Pixels inked without the label too (a wire or the body under it):
    // whether the label inked them cannot be told, so they count neither way.
    std::vector<uint8_t> unknown;
    bool Unknown(int x, int y) const
    {
        return !unknown.empty() && x >= 0 && y >= 0 && x < width && y < height && unknown[size_t(y * width + x)];
    }
    int Count() const { return int(std::count(on.begin(), on.end(), uint8_t(1))); }
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y * width + x)]; }
};

// The text drawn alone on white in a font and its letter spacing, trimmed
// to its ink.
inline InkMask DrawnAlone(const QString& text, QFont font, int spacing)
{
    if (spacing) font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    const QFontMetrics fm(font);
    QImage img(fm.horizontalAdvance(text) + 20, fm.height() + 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(10, 5 + fm.ascent(), text);
    }
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    InkMask m;
    if (x1 < 0) return m;
    m.width = x1 - x0 + 1;
    m.height = y1 - y0 + 1;
    m.on.assign(size_t(m.width * m.height), 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            m.on[size_t((y - y0) * m.width + x - x0)] = (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return m;
}

// The pixels of `shown` that a label put there: those that differ from the
// same canvas drawn without it, trimmed to their ink.
inline InkMask LabelInk(const QImage& shown, const QImage& without, QRect region)
{
    region = region.intersected(shown.rect());
    int x0 = shown.width(), y0 = shown.height(), x1 = -1, y1 = -1;
    auto ink = [&](int x, int y) {
        const QRgb a = shown.pixel(x, y) & 0xFFFFFF, b = without.pixel(x, y) & 0xFFFFFF;
        return a != b && a != 0xFFFFFF;
    };
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (ink(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    InkMask m;
    if (x1 < 0) return m;
    m.width = x1 - x0 + 1;
    m.height = y1 - y0 + 1;
    m.on.assign(size_t(m.width * m.height), 0);
    m.unknown.assign(size_t(m.width * m.height), 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            m.on[size_t((y - y0) * m.width + x - x0)] = ink(x, y);
            m.unknown[size_t((y - y0) * m.width + x - x0)] = (without.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
    return m;
}

// The fewest pixels in which two inks differ, the expected one slid over
// the shown one by up to two pixels each way beyond their sizes' difference.
inline int InkDifference(const InkMask& shown, const InkMask& expected)
{
    int best = shown.Count() + expected.Count();
    for (int dy = -2; dy <= 2 + std::max(0, shown.height - expected.height); ++dy)
        for (int dx = -2; dx <= 2 + std::max(0, shown.width - expected.width); ++dx) {
            int diff = 0;
            for (int y = std::min(0, dy); y < std::max(shown.height, dy + expected.height); ++y)
                for (int x = std::min(0, dx); x < std::max(shown.width, dx + expected.width); ++x)
                    diff += !shown.Unknown(x, y) && shown.At(x, y) != expected.At(x - dx, y - dy);
            best = std::min(best, diff);
        }
    return best;
}

} // namespace displaycheck
