/*
 * Builds the 25 shared cursors from a text table in which each line names an entry and either a
 * desktop cursor name or a picture source file, plus a hot spot. Problems are collected as
 * messages and never stop the load. The program's table is read once from the resources on first
 * use. A cursor code is looked up through a fixed code-to-entry mapping.
 */
#include "app/frame/cursor_table.h"

#include "model/display/picture_source.h"

#include <QDir>
#include <QFile>
#include <QPixmap>

#include <map>

namespace {

// A table cursor named here becomes a desktop cursor; any other name is read as the picture file
// "cursor_<name>.pic".
const std::map<QByteArray, Qt::CursorShape>& DesktopCursors()
{
    static const std::map<QByteArray, Qt::CursorShape> names = {
        {"arrow", Qt::ArrowCursor},     {"size-ns", Qt::SizeVerCursor},   {"size-we", Qt::SizeHorCursor},
        {"size-nwse", Qt::SizeFDiagCursor}, {"size-nesw", Qt::SizeBDiagCursor},
    };
    return names;
}

// The picture with the transparent key (the colour at (0, 0)) cleared and a
// one-pixel white rim around the ink.
QImage CursorImage(const QImage& picture)
{
    // ARGB32 lets the key comparison and the written pixels carry alpha; the key colour is taken
    // from the top-left pixel.
    const QImage in = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = in.pixel(0, 0);
    QImage out(in.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < in.width() && y < in.height() && in.pixel(x, y) != key;
    };
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            if (ink(x, y)) {
                // The OR forces full alpha, so ink pixels are opaque whatever alpha the source
                // had.
                out.setPixel(x, y, in.pixel(x, y) | 0xFF000000u);
                continue;
            }
            // A non-ink pixel with ink among its eight neighbours turns white: a lone ink pixel at
            // (5,5) gets a white 3×3 ring from (4,4) to (6,6).
            bool rim = false;
            for (int dy = -1; dy <= 1 && !rim; ++dy)
                for (int dx = -1; dx <= 1 && !rim; ++dx) rim = ink(x + dx, y + dy);
            if (rim) out.setPixel(x, y, 0xFFFFFFFFu);
        }
    return out;
}

} // namespace

const CCursorTable& CCursorTable::Get()
{
    // If the table cannot be opened, the table text is empty: every entry stays the arrow and is
    // reported missing.
    static const CCursorTable table = [] {
        QFile f(QStringLiteral(":/cursors/table.txt"));
        return CCursorTable(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), QStringLiteral(":/cursors"));
    }();
    return table;
}

CCursorTable::CCursorTable(const QByteArray& table, const QString& folder)
{
    // The arrow fills every entry first, so a line that fails leaves its entry as the arrow.
    m_cursors.fill(QCursor(Qt::ArrowCursor));
    std::array<bool, kEntries> seen{};
    int lineNo = 0;
    for (const QByteArray& raw : table.split('\n')) {
        ++lineNo;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> f = line.simplified().split(' ');
        bool ok = false;
        const int entry = f.value(0).toInt(&ok);
        if (!ok || entry < 0 || entry >= kEntries || f.size() < 2) {
            m_errors << QStringLiteral("table line %1: needs an entry 0-24 and a cursor").arg(lineNo);
            continue;
        }
        // The entry counts as seen even when its picture then fails, so that failure is reported
        // once, not also as missing.
        seen[entry] = true;
        const QByteArray source = f.value(1);
        if (auto it = DesktopCursors().find(source); it != DesktopCursors().end()) {
            m_cursors[entry] = QCursor(it->second);
            continue;
        }
        const QString path = QDir(folder).filePath(QStringLiteral("cursor_%1.pic").arg(QString::fromLatin1(source)));
        QFile file(path);
        PictureSource picture;
        QString error;
        if (!file.open(QIODevice::ReadOnly) || !ParsePictureSource(file.readAll(), picture, error)) {
            m_errors << QStringLiteral("%1: %2").arg(path, error.isEmpty() ? QStringLiteral("cannot be read") : error);
            continue;
        }
        // A mismatch is only reported; the picture is still used.
        if (picture.id != source.toInt()) m_errors << QStringLiteral("%1: holds picture %2").arg(path).arg(picture.id);
        const int hotX = f.value(2).toInt(), hotY = f.value(3).toInt();
        // Absent hot-spot fields read as 0; a bad hot spot is reported but the cursor is still
        // made.
        if (f.size() < 4 || hotX < 0 || hotY < 0 || hotX >= picture.frameSize.cx || hotY >= picture.frameSize.cy)
            m_errors << QStringLiteral("table line %1: the hot spot lies outside the picture").arg(lineNo);
        const QImage frame = picture.image.copy(picture.frameOffset.x, picture.frameOffset.y, picture.frameSize.cx,
                                                picture.frameSize.cy);
        m_cursors[entry] = QCursor(QPixmap::fromImage(CursorImage(frame)), hotX, hotY);
        m_picture[entry] = true;
    }
    for (int i = 0; i < kEntries; ++i)
        if (!seen[i]) m_errors << QStringLiteral("entry %1 is missing").arg(i);
}

int CCursorTable::EntryOfCode(int code)
{
    // Code 1 gives entry 24 and code 18 gives entry 7.
    if (code >= 1 && code <= 18) return 25 - code;
    switch (code) {
    case 19: return 2;
    case 20: return 1;
    case 21: return 3;
    case 22: return 6;
    case 23: return 5;
    case 24: return 4;
    case 25: return 0;
    default: return 24;
    }
}

const QCursor& CCursorTable::Entry(int index) const
{
    // An index out of range falls back to the last entry.
    return m_cursors[(index >= 0 && index < kEntries) ? index : kEntries - 1];
}

bool CCursorTable::IsPicture(int index) const { return index >= 0 && index < kEntries && m_picture[index]; }
