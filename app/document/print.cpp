#include "app/document/print.h"

#include "model/circuit/circuit.h"
#include "model/circuit/circuit_render.h"
#include "model/display/display.h"
#include "model/display/view.h"
#include "platform/strings.h"
#include "platform/text1252.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwipsPerInch = 1440.0;
// One screen pixel is 15 twips (96 to the inch).
constexpr double kTwipsPerPixel = kTwipsPerInch / 96.0;
// White space kept round the drawing on paper.
constexpr int kMargin = 12;
// The scale's limits in twips per design pixel: a small design is not
// blown up beyond a little over screen size, a huge one not shrunk to dust.
constexpr double kLargestScale = 16.0;
constexpr double kSmallestScale = 1.0;
// The margins kept on the paper beside and below the picture.
constexpr int kAcrossMargin = 1100;
constexpr int kDownMargin = 2880;
// The picture stands this far below the top of the page; the caption
// starts this far below the picture and the graph this far below that.
constexpr int kPictureTop = 90;
constexpr int kCaptionGap = 10;
// One line of 10-point (200-twip) text and its leading; a long path wraps
// onto more.
constexpr int kCaptionHeight = 300;
// Every text of a printout stands in this font, at this size on paper.
constexpr double kPrintFontPoints = 10.0;
// The design is drawn at twice screen size (the zoom the canvas offers),
// so lines and text stay sharp on paper yet look as they do on screen.
constexpr int kRenderZoom = 2;
// String 107: "Page".
constexpr UINT kStrPage = 107;
// A quiet deselect: no redraw.
constexpr DWORD kQuiet = 0x80000;

// How far beyond the parts the drawing is looked for first, and at most
// (design pixels).
constexpr int kFirstReach = 64;
constexpr int kLastReach = 1024;

// The bounds of what the design draws within an area (design pixels),
// drawn as the canvas draws it at zoom 1 on white.
QRect InkBounds(CCircuit* design, const QRect& area)
{
    CImageView image(area.width(), area.height());
    image.m_scroll = CPoint(area.left(), area.top());
    {
        CDisplay display(&image);
        design->DrawTree(design->GetRedrawFlags());
    }
    const QImage picture = image.Image().convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == (white & 0xFFFFFF)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return QRect(area.left() + left, area.top() + top, right - left + 1, bottom - top + 1);
}

// The part of the drawing in source as the device shows it on target
// (twips) at dpi dots per inch.  The drawing is made at twice screen size,
// so a design pixel covers 2 x 2 of its pixels and a wire is one of them
// wide.  On paper at a printer's resolution each of its pixels covers
// several dots; a screen shows it at about half size, where a device that
// shrinks a picture takes one of its pixels (or blends two) for each dot
// and drops a line that falls between: a preview at the page's real size
// lost every other wire, whole stretches of a circuit and an edge of an
// answer box.  Shrunk here, each dot is the mean of the pixels it covers,
// so a one-pixel line stays as a grey one, as a PDF viewer shows it.
QImage ShownImage(const QImage& drawing, const QRect& source, QSizeF target, double dpi)
{
    const QSize dots(std::max(1, int(std::lround(target.width() * dpi / kTwipsPerInch))),
                     std::max(1, int(std::lround(target.height() * dpi / kTwipsPerInch))));
    const QImage slice = drawing.copy(source);
    if (dots.width() >= source.width() && dots.height() >= source.height()) return slice;
    return slice.scaled(dots, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QFont PrintFont(const QPainter& painter)
{
    // A font's points become the painter's units at the device's dots per
    // inch, and those units are then scaled to dots: the caption is drawn
    // in twips (12 "points" at 1200 dots per inch), the graph in screen
    // pixels (0.8 "points"), and both come out at 10 points on paper.
    QFont font(QStringLiteral("Arial"));
    const double dotsPerUnit = std::abs(painter.combinedTransform().m22());
    const QPaintDevice* device = painter.device();
    const double dotsPerPoint = device ? device->physicalDpiY() / 72.0 : 1.0;
    const double fontDotsPerPoint = device ? device->logicalDpiY() / 72.0 : 1.0;
    if (dotsPerUnit > 0)
        font.setPointSizeF(kPrintFontPoints * dotsPerPoint / (fontDotsPerPoint * dotsPerUnit));
    return font;
}

QRect PrintArea(CCircuit* design)
{
    const CRect page = design->GetPageRect();
    const CRect parts = DesignExtent(*design);
    if (parts.IsRectEmpty()) return QRect(page.left, page.top, page.Width(), page.Height());
    // What the design draws reaches past its parts' rectangles: a value
    // label beside its part, a flowchart's name above its start.  The
    // design is drawn once over its parts and a border round them, and the
    // area is what carries ink; ink touching the border drawn widens it.
    const QRect partArea(parts.left, parts.top, parts.Width(), parts.Height());
    QRect ink;
    for (int reach = kFirstReach;; reach *= 2) {
        const QRect probe = partArea.adjusted(-reach, -reach, reach, reach);
        ink = InkBounds(design, probe);
        if (ink.isEmpty()) break;
        const bool touches = ink.left() <= probe.left() || ink.top() <= probe.top() ||
                             ink.right() >= probe.right() || ink.bottom() >= probe.bottom();
        if (!touches || reach >= kLastReach) break;
    }
    return ink.united(partArea).adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

bool HasPageSize(CCircuit* design)
{
    // Publish/Set Page Size keeps the page's width and height as the
    // design's offset (0: unlimited).
    const int width = design->m_szOffset.cx;
    return width >= 1 && width <= 640;
}

CPrintPlan PlanPrint(QSize area, bool paged, QSize paperTwips)
{
    CPrintPlan plan;
    plan.paged = paged;
    const double width = std::max(paperTwips.width() - kAcrossMargin, 1);
    const double height = std::max(paperTwips.height() - kDownMargin, 1);
    const double across = width / std::max(area.width(), 1);
    const double down = height / std::max(area.height(), 1);
    double s = paged ? across : std::min(across, down);
    s = std::clamp(s, kSmallestScale, kLargestScale);
    plan.scale = s;
    if (paged) {
        plan.sliceHeight = std::max(1, int(height / s));
        plan.pages = std::max(1, int(std::ceil(double(area.height()) / plan.sliceHeight)));
    } else {
        plan.sliceHeight = area.height();
        plan.pages = 1;
    }
    return plan;
}

QString PrintCaption(const QString& title, const QString& path, bool paged, int page)
{
    QString caption = title.isEmpty() ? path : QStringLiteral("\"%1\" %2").arg(title, path);
    if (paged) caption += QStringLiteral(" : %1 %2.").arg(FromWindows1252(LoadResString(kStrPage))).arg(page);
    return caption;
}

bool PrintDesign(CCircuit* design, QPrinter& printer, const CPrintExtras& extras, int* pages)
{
    if (pages) *pages = 0;
    if (!design || !CDisplay::IsIdle()) return false;
    // Nothing selected is printed: every part of the design lets go.
    design->Deselect(kQuiet);
    const QRect area = PrintArea(design);
    // The area drawn once as the canvas draws it (at zoom 2, whose fonts
    // and line widths the canvas uses too).
    CImageView image(area.width() * kRenderZoom, area.height() * kRenderZoom);
    image.m_scroll = CPoint(area.left(), area.top());
    image.m_zoom = kRenderZoom;
    {
        CDisplay display(&image);
        design->DrawTree(design->GetRedrawFlags());
    }
    const double dpi = printer.resolution();
    const double shown = extras.shownDpi > 0 ? std::min(extras.shownDpi, dpi) : dpi;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSize paper(int(paint.width() * kTwipsPerInch / dpi), int(paint.height() * kTwipsPerInch / dpi));
    const CPrintPlan plan = PlanPrint(area.size(), HasPageSize(design), paper);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // From here on one unit is one twip.
    painter.scale(dpi / kTwipsPerInch, dpi / kTwipsPerInch);
    painter.setFont(PrintFont(painter));
    const QString title = FromWindows1252(design->m_strName);
    int count = 0;
    double below = 0;
    for (int page = 1; page <= plan.pages; ++page) {
        if (count > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        const int top = (page - 1) * plan.sliceHeight;
        const int height = std::min(plan.sliceHeight, area.height() - top);
        const QRectF target((paper.width() - area.width() * plan.scale) / 2, kPictureTop, area.width() * plan.scale,
                            height * plan.scale);
        const QRect source(0, top * kRenderZoom, area.width() * kRenderZoom, height * kRenderZoom);
        painter.drawImage(target, ShownImage(image.Image(), source, target.size(), shown));
        const double left = std::min(target.left(), kAcrossMargin / 2.0);
        QRectF caption(left, target.bottom() + kCaptionGap, paper.width() - 2 * left, kCaptionHeight);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const QString text = PrintCaption(title, extras.path, plan.paged, page);
        caption.setHeight(std::max<double>(kCaptionHeight, painter.boundingRect(caption, flags, text).height()));
        painter.setPen(Qt::black);
        painter.drawText(caption, flags, text);
        below = caption.bottom() + kCaptionGap;
        ++count;
    }
    if (extras.printGraph) {
        // The graph at screen size (one unit one screen pixel), its texts
        // in the print font as the caption's.
        auto printGraph = [&](double from) {
            painter.save();
            painter.translate(0, from);
            painter.scale(kTwipsPerPixel, kTwipsPerPixel);
            painter.setFont(PrintFont(painter));
            const QRect room(0, 0, int(paper.width() / kTwipsPerPixel), int((paper.height() - from) / kTwipsPerPixel));
            const bool fits = extras.printGraph(painter, room);
            painter.restore();
            return fits;
        };
        if (!printGraph(below)) {
            if (!printer.newPage()) {
                painter.end();
                return false;
            }
            ++count;
            printGraph(0);
        }
    }
    painter.end();
    if (pages) *pages = count;
    return true;
}
