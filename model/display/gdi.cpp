/*
 * Draws GDI-style primitives into QImage surfaces. A CDC holds a surface (a view's image, or the
 * bitmap selected into a memory DC), a clip in device pixels, a mapping from logical to device
 * coordinates (window origin, integer scale, viewport origin), and borrowed pointers to the
 * selected pen, brush and font. Each drawing call maps its logical coordinates to device pixels
 * and intersects them with the clip. It then either writes pixels itself through PlotDevice and
 * the raster-operation helpers, or hands the work to a QPainter clipped the same way. Bitmaps are
 * stored as 32-bit RGB with a flag for monochrome ones, whose colours are cut to black or white on
 * every write.
 */
#include "model/display/gdi.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "model/display/fonts.h"
#include "model/display/line_raster.h"
#include "platform/text1252.h"

namespace {

// Raster results keep only the 24 colour bits, so a COLORREF's top byte never reaches a pixel.
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

// Black or white for a colour drawn into a monochrome bitmap: the nearer one.
COLORREF ToMono(COLORREF c)
{
    // The threshold is half of 3 x 255 rounded up: (128,128,128) sums to 384 and becomes white,
    // while (127,128,128) sums to 383 and becomes black.
    return (ColourRed(c) + ColourGreen(c) + ColourBlue(c)) >= 384 ? kWhite : kBlack;
}

// Binary raster operation: t = rop - 1 picks which of the four pen/destination minterms are set.
// For example, rop 13 gives t = 12 (bits 4 and 8), so the result is p & ~d | p & d = p, the pen
// colour. Every bit of the 24-bit colour is combined independently.
std::uint32_t Rop2(int rop, std::uint32_t p, std::uint32_t d)
{
    // Masking with 0xF keeps t in 0..15 for any rop, even one outside the usual range.
    const unsigned t = static_cast<unsigned>(rop - 1) & 0xF;
    std::uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r & kRgbMask;
}

// Ternary raster operation from its 8-bit truth table. Bit idx of the table covers the minterm
// where pattern is bit 2 of idx, source is bit 1 and destination is bit 0. For example, 0xCC sets
// bits 2, 3, 6 and 7, which are exactly the minterms with s, so the result is s.
std::uint32_t Rop3(unsigned table, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    std::uint32_t r = 0;
    // Each set bit ORs in one minterm; a table of 0 sets no bits and yields black.
    for (unsigned idx = 0; idx < 8; ++idx) {
        if (!((table >> idx) & 1)) continue;
        r |= ((idx & 4) ? p : ~p) & ((idx & 2) ? s : ~s) & ((idx & 1) ? d : ~d);
    }
    return r & kRgbMask;
}

// The common operations straight; everything else from the truth table.
// Equal to Rop3 for every table (tested).
std::uint32_t Rop3Fast(unsigned table, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    switch (table) {
    case 0xCC: return s & kRgbMask;
    case 0x88: return s & d & kRgbMask;
    case 0xEE: return (s | d) & kRgbMask;
    case 0x66: return (s ^ d) & kRgbMask;
    case 0x33: return ~s & kRgbMask;
    case 0x55: return ~d & kRgbMask;
    case 0xF0: return p & kRgbMask;
    case 0x5A: return (p ^ d) & kRgbMask;
    case 0x00: return 0;
    case 0xFF: return kRgbMask;
    default: return Rop3(table, p, s, d);
    }
}

// Whether the truth table depends on the source (or the pattern).
bool UsesSource(unsigned t) { return (((t >> 2) ^ t) & 0x33) != 0; }
// A table ignores an input when flipping that input never changes the output. For the source, bits
// shifted by 2 are compared under mask 0x33; for the pattern, bits shifted by 4 under mask 0x0F.
// For example, 0xF0 gives (0x3C ^ 0xF0) & 0x33 = 0, so it needs no source. 0xCC gives (0x0C ^
// 0xCC) & 0x0F = 0, so it needs no pattern.
bool UsesPattern(unsigned t) { return (((t >> 4) ^ t) & 0x0F) != 0; }

// Styled cosmetic pens: lengths of the on and off runs, starting with on.
struct StylePattern {
    // Runs alternate on, off, on and so on; only the first count entries are read, and the solid
    // entry has count 0.
    int runs[6];
    int count;
};
// The table is indexed directly by pen style, so the row order has to follow the PS_ numbering
// from solid to dash dot dot.
const StylePattern kStyles[] = {
    {{1}, 0},                    // solid
    {{18, 6}, 2},                // dash
    {{3, 3}, 2},                 // dot
    {{9, 6, 3, 6}, 4},           // dash dot
    {{9, 3, 3, 3, 3, 3}, 6},     // dash dot dot
};

// Every pattern above repeats within 24 steps, so a pen's place in its
// pattern is kept modulo 24.
constexpr long long kStylePeriod = 24;

// Whether step of a styled cosmetic line is drawn. Styles outside the table, and solid, are always
// on.
bool StyleOn(int style, int step)
{
    if (style <= PS_SOLID || style > PS_DASHDOTDOT) return true;
    const StylePattern& p = kStyles[style];
    int period = 0;
    for (int i = 0; i < p.count; ++i) period += p.runs[i];
    // Example: dash dot has period 24. At step 13, pos 13 passes the first run (9) and leaves 4,
    // which falls in run 1 (off, 6 long), so the pixel is not drawn.
    int pos = step % period;
    for (int i = 0; i < p.count; ++i) {
        if (pos < p.runs[i]) return (i % 2) == 0;
        pos -= p.runs[i];
    }
    return true;
}

// Hatch brushes tile an 8 by 8 cell in device pixels. The horizontal line is row 7, the vertical
// line is column 7, and the diagonals are the main diagonal and the anti-diagonal.
bool HatchOn(int hatch, int x, int y)
{
    // The & 7 also wraps negative coordinates onto 0..7 under two's complement, so the tiling has
    // no seam at 0.
    const int cx = x & 7;
    const int cy = y & 7;
    const bool horizontal = cy == 7;
    const bool vertical = cx == 7;
    const bool forward = cx == cy;              // falls to the right: "\"
    const bool backward = ((cx + cy) & 7) == 7; // rises to the right: "/"
    switch (hatch) {
    case HS_HORIZONTAL: return horizontal;
    case HS_VERTICAL: return vertical;
    case HS_FDIAGONAL: return forward;
    case HS_BDIAGONAL: return backward;
    case HS_CROSS: return horizontal || vertical;
    case HS_DIAGCROSS: return forward || backward;
    default: return false;
    }
}

// Division rounding toward minus infinity, for b > 0. For example, -3 / 2 gives -((3 + 1) / 2) =
// -2, where plain / would give -1.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

// The entry point used by the rest of the program, and its truth-table version next to it, so the
// two can be compared for every table.
std::uint32_t RasterOp3(unsigned table, std::uint32_t p, std::uint32_t s, std::uint32_t d) { return Rop3Fast(table, p, s, d); }
std::uint32_t RasterOp3Reference(unsigned table, std::uint32_t p, std::uint32_t s, std::uint32_t d) { return Rop3(table, p, s, d); }

// ---------------------------------------------------------------- CBitmap

bool CBitmap::CreateCompatibleBitmap(const CDC* dc, int width, int height)
{
    // A memory DC holding a monochrome bitmap makes monochrome bitmaps.
    if (dc && dc->IsMonochrome()) return CreateBitmap(width, height, 1, 1);
    // Any other DC, or no DC at all, gives a 32-bit bitmap.
    return CreateBitmap(width, height, 1, 32);
}

// Any earlier image is dropped first, so a failed create leaves the bitmap null rather than
// holding its old contents.
bool CBitmap::CreateBitmap(int width, int height, int planes, int bitsPerPixel)
{
    DeleteObject();
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return false;
    // A zero width or height still gives a 1-pixel image, so a created bitmap is never null.
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_image = QImage(width, height, QImage::Format_RGB32);
    if (m_image.isNull()) return false;
    // New bitmaps start as opaque black.
    m_image.fill(0xFF000000u);
    // The storage is always RGB32; only this flag marks a bitmap as monochrome, and writes check
    // it to map colours to black or white.
    m_mono = planes == 1 && bitsPerPixel == 1;
    return true;
}

bool CBitmap::Attach(const QImage& image)
{
    DeleteObject();
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return false;
    // An attached image is converted to RGB32 and is never treated as monochrome.
    m_image = image.convertToFormat(QImage::Format_RGB32);
    m_mono = false;
    return !m_image.isNull();
}

// ---------------------------------------------------------------- CBrush

bool CBrush::CreatePatternBrush(const CBitmap& bitmap)
{
    if (bitmap.IsNull()) return false;
    m_kind = Pattern;
    // Only the top-left 8 by 8 block is kept; PixelAt tiles that block across the plane.
    m_pattern = bitmap.Image().copy(0, 0, 8, 8);
    m_patternMono = bitmap.IsMonochrome();
    return true;
}

// Returns false where the brush leaves a gap (a null brush, or a hatch pixel that is off). Callers
// then use the background colour or leave the pixel alone.
bool CBrush::PixelAt(const CDC& dc, int x, int y, COLORREF& colour) const
{
    switch (m_kind) {
    case Null: return false;
    case Solid: colour = m_colour; return true;
    case Hatch:
        if (!HatchOn(m_hatch, x, y)) return false;
        colour = m_colour;
        return true;
    case Pattern: {
        if (m_pattern.isNull()) return false;
        // The double modulo keeps negative coordinates in range. For example, x = -3 with width 8
        // gives (-3 + 8) % 8 = 5.
        const int px = ((x % m_pattern.width()) + m_pattern.width()) % m_pattern.width();
        const int py = ((y % m_pattern.height()) + m_pattern.height()) % m_pattern.height();
        COLORREF c = ColourOf(reinterpret_cast<const QRgb*>(m_pattern.constScanLine(py))[px]);
        // A monochrome pattern is coloured by the DC: black pixels take the text colour, and all
        // others take the background colour.
        if (m_patternMono) c = (c == kBlack) ? dc.GetTextColor() : dc.GetBkColor();
        colour = c;
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------- CFont

bool CFont::CreateFont(int height, int weight, bool italic, bool underline, const CString& face)
{
    // Only the attributes are recorded, so this never fails. The Qt font is built each time it is
    // needed, through QtFont.
    m_height = height;
    m_weight = weight;
    m_italic = italic;
    m_underline = underline;
    m_face = face;
    m_valid = true;
    return true;
}

// The height is multiplied by the DC's scale, so text grows with the zoom.
QFont CFont::QtFont(int scale) const
{
    return MakeDrawingFont(m_face, m_height * scale, m_weight, m_italic, m_underline);
}

// ---------------------------------------------------------------- CDC

CDC::CDC() = default;
CDC::~CDC() = default;

// A surface owned by someone else (a view's image). The clip is reset to the whole surface.
void CDC::AttachSurface(QImage* surface)
{
    m_surface = surface;
    m_memory = false;
    m_bitmap = nullptr;
    ResetClip();
}

// A memory DC starts on its own 1 by 1 monochrome placeholder bitmap, so it has a surface before
// any bitmap is selected.
bool CDC::CreateCompatibleDC(const CDC*)
{
    m_memory = true;
    m_placeholder.CreateBitmap(1, 1, 1, 1);
    m_bitmap = &m_placeholder;
    m_surface = &m_placeholder.Image();
    ResetClip();
    return true;
}

void CDC::DeleteDC()
{
    m_surface = nullptr;
    m_bitmap = nullptr;
    m_memory = false;
}

// Swaps the bitmap a memory DC draws into; null selects the placeholder again. On a DC that isn't
// a memory DC, nothing changes and null is returned.
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    // The previous bitmap is worked out before the memory check. The placeholder is returned as
    // itself, so selecting the returned pointer back restores the DC's first state.
    CBitmap* old = m_bitmap == &m_placeholder ? nullptr : m_bitmap;
    if (!m_memory) return nullptr;
    m_bitmap = bitmap ? bitmap : &m_placeholder;
    m_surface = &m_bitmap->Image();
    ResetClip();
    // The clip is reset to the new surface on every select, so any earlier clip is lost.
    return old ? old : &m_placeholder;
}

// Pens, brushes and fonts are only pointed to, not owned; they must outlive their selection. A
// null pointer falls back to the stock objects at draw time.
CPen* CDC::SelectObject(CPen* pen) { CPen* o = m_pen; m_pen = pen; return o; }
CBrush* CDC::SelectObject(CBrush* brush) { CBrush* o = m_brush; m_brush = brush; return o; }
CFont* CDC::SelectObject(CFont* font) { CFont* o = m_font; m_font = font; return o; }

// Fixed capabilities: 32 bits (1 when monochrome), one plane, 96 pixels per inch vertically, and
// no palette.
int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case BITSPIXEL: return IsMonochrome() ? 1 : 32;
    case PLANES: return 1;
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return 0;   // no palette device
    default: return 0;
    }
}

int CDC::SetMapMode(int mode)
{
    int old = GetMapMode();
    // Only MM_TEXT changes anything, and it resets the scale to 1; other modes keep the current
    // scale.
    if (mode == MM_TEXT) m_scale = 1;
    return old;
}

CPoint CDC::LPtoDP(CPoint p) const
{
    // device = (logical - window origin) x scale + viewport origin. For example, window origin x
    // 10, scale 2 and viewport 0 map logical 13 to device 6.
    return {(p.x - m_windowOrg.x) * m_scale + m_viewportOrg.x, (p.y - m_windowOrg.y) * m_scale + m_viewportOrg.y};
}

CPoint CDC::DPtoLP(CPoint p) const
{
    // The inverse of LPtoDP, rounding down, so every device pixel of a scaled logical unit maps
    // back to that unit. With the numbers above, device 7 gives floor(7 / 2) + 10 = 13, and device
    // -1 gives -1 + 10 = 9.
    return {FloorDiv(p.x - m_viewportOrg.x, m_scale) + m_windowOrg.x,
            FloorDiv(p.y - m_viewportOrg.y, m_scale) + m_windowOrg.y};
}

CRect CDC::LPtoDP(const CRect& r) const { return CRect(LPtoDP(r.TopLeft()), LPtoDP(r.BottomRight())); }
CRect CDC::DPtoLP(const CRect& r) const { return CRect(DPtoLP(r.TopLeft()), DPtoLP(r.BottomRight())); }

// The clip is kept in device pixels and starts as the whole surface. It only ever shrinks from
// there until the next reset, so it stays inside the surface.
void CDC::ResetClip()
{
    m_clipSet = false;
    m_clip = m_surface ? CRect(0, 0, m_surface->width(), m_surface->height()) : CRect();
}

CRect CDC::GetClipBox() const { return DPtoLP(m_clip); }

// Narrows the clip to the logical rect; an empty intersection leaves an empty clip, and then
// nothing draws.
void CDC::IntersectClipRect(const CRect& logical)
{
    CRect d = LPtoDP(logical);
    // Normalizing lets a rect given right-to-left or bottom-to-top clip the same as its upright
    // form.
    d.NormalizeRect();
    CRect r;
    r.IntersectRect(m_clip, d);
    m_clip = r;
    m_clipSet = true;
}

// With null, only the reset happens, so the clip becomes the whole surface again.
void CDC::SelectClipRect(const CRect* logical)
{
    ResetClip();
    if (logical) IntersectClipRect(*logical);
}

// Uses the same clip test that decides whether PlotDevice writes a pixel.
bool CDC::PtVisible(CPoint logical) const { return m_clip.PtInRect(LPtoDP(logical)); }

COLORREF CDC::GetPixel(int x, int y) const
{
    // CLR_INVALID both without a surface and outside the clip.
    if (!m_surface) return CLR_INVALID;
    CPoint d = LPtoDP({x, y});
    if (!m_clip.PtInRect(d)) return CLR_INVALID;
    return ColourOf(reinterpret_cast<const QRgb*>(m_surface->constScanLine(d.y))[d.x]);
}

// Writes one device pixel under the clip. Because the clip never extends past the surface, the
// clip test also guards the scanline access.
void CDC::PlotDevice(int x, int y, COLORREF colour, int rop2)
{
    if (!m_surface || !m_clip.PtInRect({x, y})) return;
    QRgb* px = reinterpret_cast<QRgb*>(m_surface->scanLine(y)) + x;
    // The monochrome mapping comes before the raster operation, so the operation combines black or
    // white with the destination.
    if (IsMonochrome()) colour = ToMono(colour);
    if (rop2 == R2_COPYPEN) { *px = PixelOf(colour); return; }
    if (rop2 == R2_NOP) return;
    // Any other operation combines the pen colour and the destination through Rop2; the stored
    // alpha is dropped by ColourOf.
    const std::uint32_t d = ColourOf(*px);
    *px = PixelOf(Rop2(rop2, colour & kRgbMask, d));
}

// At a scale above 1, one logical pixel fills a scale x scale block of device pixels.
COLORREF CDC::SetPixel(int x, int y, COLORREF colour)
{
    if (!m_surface) return CLR_INVALID;
    CPoint d = LPtoDP({x, y});
    for (int dy = 0; dy < m_scale; ++dy)
        for (int dx = 0; dx < m_scale; ++dx) PlotDevice(d.x + dx, d.y + dy, colour, R2_COPYPEN);
    // Returns the colour actually stored, which is black or white on a monochrome bitmap.
    return IsMonochrome() ? ToMono(colour) : colour;
}

CPoint CDC::MoveTo(int x, int y)
{
    // Moving the current position restarts the pen style, so each new polyline starts with an on
    // run.
    CPoint old = m_position;
    m_position = {x, y};
    m_styleStep = 0;
    return old;
}

bool CDC::LineTo(int x, int y)
{
    // The style phase is not reset here, so consecutive LineTo calls continue one dash pattern
    // around corners.
    StrokeLine(m_position.x, m_position.y, x, y);
    m_position = {x, y};
    return true;
}

void CDC::StrokeLine(int x1, int y1, int x2, int y2)
{
    // With no pen selected, the stock one-pixel black pen is used.
    const CPen& pen = m_pen ? *m_pen : *StockBlackPen();
    if (!m_surface || pen.m_style == PS_NULL) return;
    const CPoint a = LPtoDP({x1, y1});
    const CPoint b = LPtoDP({x2, y2});
    if (pen.m_width <= 1) {
        // Only the steps inside the clip are walked; the pattern of a
        // styled pen still counts every step of the line.
        const bool xMajor = std::llabs(static_cast<long long>(b.x) - a.x) >= std::llabs(static_cast<long long>(b.y) - a.y);
        // The clip's range on the line's major axis, with its last pixel included, limits which
        // steps are walked.
        const long long lo = xMajor ? m_clip.left : m_clip.top, hi = (xMajor ? m_clip.right : m_clip.bottom) - 1;
        // Step i of the walk counts from the line's start, so the dash phase is the same whether
        // or not the start lies inside the clip.
        const int base = m_styleStep;
        const long long steps = RasterLineWithin(a.x, a.y, b.x, b.y, lo, hi, [&](int x, int y, long long i) {
            const int step = static_cast<int>((base + i) % kStylePeriod);
            // Off steps are painted in the background colour only in OPAQUE mode; in transparent
            // mode they keep what was there.
            if (StyleOn(pen.m_style, step)) PlotDevice(x, y, pen.m_colour, m_rop2);
            else if (m_bkMode == OPAQUE) PlotDevice(x, y, m_bkColour, m_rop2);
        });
        // The phase after all the line's steps is kept modulo 24, so the next LineTo picks up the
        // pattern where this one ended.
        m_styleStep = static_cast<int>((base + steps) % kStylePeriod);
        return;
    }
    // A wide pen: a solid stroke with round ends, both ends included.
    QPainter painter(m_surface);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(QRect(m_clip.left, m_clip.top, m_clip.Width(), m_clip.Height()));
    QPen qpen(QColorOf(IsMonochrome() ? ToMono(pen.m_colour) : pen.m_colour));
    qpen.setWidth(pen.m_width * m_scale);
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(qpen);
    painter.drawLine(QPoint(a.x, a.y), QPoint(b.x, b.y));
}

// Takes a rect in device pixels. Only solid brushes use the row fill; hatch, pattern and null
// brushes go to the per-pixel reference path.
void CDC::FillDeviceRect(const CRect& device, const CBrush& brush)
{
    if (!m_surface) return;
    if (brush.m_kind != CBrush::Solid) {
        FillDeviceRectReference(device, brush);
        return;
    }
    // A solid brush paints every pixel in one colour: whole rows at once (a
    // 1280 x 800 fill went from 5 ms pixel by pixel to 0.3 ms).
    CRect r;
    if (!r.IntersectRect(device, m_clip)) return;
    const QRgb px = PixelOf(IsMonochrome() ? ToMono(brush.m_colour) : brush.m_colour);
    for (int y = r.top; y < r.bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(m_surface->scanLine(y));
        std::fill(row + r.left, row + r.right, px);
    }
}

// Fills pixel by pixel through PixelAt. Brush gaps get the background colour in OPAQUE mode; a
// null brush paints nothing in any mode.
void CDC::FillDeviceRectReference(const CRect& device, const CBrush& brush)
{
    if (!m_surface) return;
    CRect r;
    if (!r.IntersectRect(device, m_clip)) return;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c;
            if (brush.PixelAt(*this, x, y, c)) PlotDevice(x, y, c, R2_COPYPEN);
            else if (brush.m_kind != CBrush::Null && m_bkMode == OPAQUE) PlotDevice(x, y, m_bkColour, R2_COPYPEN);
        }
}

void CDC::FillRect(const CRect& rect, const CBrush* brush)
{
    // A null brush draws nothing. An empty rect after mapping is skipped before any clip work.
    if (!brush) return;
    CRect d = LPtoDP(rect);
    if (d.IsRectEmpty()) return;
    FillDeviceRect(d, *brush);
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour)
{
    CBrush b(colour);
    FillRect(rect, &b);
}

// Draws the border one logical unit wide, so it is scale pixels wide on screen.
void CDC::FrameRect(const CRect& rect, const CBrush* brush)
{
    if (!brush || rect.IsRectEmpty()) return;
    const CRect r = rect;
    // The top and bottom strips span the full width, and the sides span only between them, so no
    // corner is painted twice. For example, with (0,0,4,3) the sides cover only row 1, at x 0 and
    // x 3.
    FillRect(CRect(r.left, r.top, r.right, r.top + 1), brush);
    FillRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), brush);
    FillRect(CRect(r.left, r.top + 1, r.left + 1, r.bottom - 1), brush);
    FillRect(CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1), brush);
}

void CDC::InvertRect(const CRect& rect)
{
    // Inversion goes through PatBlt with the DSTINVERT code, so it respects the clip and the
    // monochrome mapping.
    PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
}

bool CDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop)
{
    if (!m_surface) return false;
    CRect d = LPtoDP(CRect(x, y, x + width, y + height));
    d.NormalizeRect();
    CRect r;
    if (!r.IntersectRect(d, m_clip)) return true;
    // The ternary truth table sits in bits 16 to 23 of the raster-operation code.
    const unsigned table = (rop >> 16) & 0xFF;
    const CBrush* brush = m_brush ? m_brush : StockWhiteBrush();
    const bool mono = IsMonochrome();
    for (int py = r.top; py < r.bottom; ++py) {
        QRgb* line = reinterpret_cast<QRgb*>(m_surface->scanLine(py));
        for (int px = r.left; px < r.right; ++px) {
            // No source exists here, so the operations see a source of 0.
            COLORREF p = m_bkColour;
            // The brush is read only when the table uses the pattern. Brush gaps take the
            // background colour, and with no brush selected the stock white brush is used.
            if (UsesPattern(table) && !brush->PixelAt(*this, px, py, p)) p = m_bkColour;
            if (mono) p = ToMono(p);
            line[px] = PixelOf(Rop3Fast(table, p, 0, ColourOf(line[px])));
        }
    }
    return true;
}

bool CDC::Rectangle(const CRect& rect)
{
    if (!m_surface || rect.IsRectEmpty()) return false;
    // The interior, one unit in from each edge, is filled first; the outline is drawn over it
    // afterwards with the current pen.
    if (m_brush) FillRect(CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1), m_brush);
    else FillRect(CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1), StockWhiteBrush());
    // The outline moves the pen, so the current position is saved and restored afterwards; the
    // pen's style phase still restarts.
    CPoint saved = m_position;
    MoveTo(rect.left, rect.top);
    LineTo(rect.right - 1, rect.top);
    LineTo(rect.right - 1, rect.bottom - 1);
    LineTo(rect.left, rect.bottom - 1);
    LineTo(rect.left, rect.top);
    m_position = saved;
    return true;
}

namespace {

// Shapes drawn by QPainter use the same device clip as pixel writes, with antialiasing off so
// edges stay exact.
void SetupPainter(QPainter& painter, const CDC& dc, const CPen* pen, const CBrush* brush, int scale)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    const CRect c = dc.DeviceClip();
    painter.setClipRect(QRect(c.left, c.top, c.Width(), c.Height()));
    if (pen && pen->m_style != PS_NULL) {
        QPen q(QColorOf(pen->m_colour));
        // Pens of width 1 or less stay one device pixel wide at any zoom; wider pens are
        // multiplied by the scale.
        q.setWidth(std::max(1, pen->m_width) * (pen->m_width > 1 ? scale : 1));
        if (pen->m_width <= 1) q.setCosmetic(true);
        painter.setPen(q);
    } else {
        painter.setPen(Qt::NoPen);
    }
    // Pattern and null brushes both end up as no fill here; only solid and hatch brushes fill
    // shapes.
    if (brush && brush->m_kind == CBrush::Solid) painter.setBrush(QColorOf(brush->m_colour));
    else if (brush && brush->m_kind == CBrush::Hatch) {
        static const Qt::BrushStyle styles[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The clamp keeps an out-of-range hatch index inside the six-entry table.
        painter.setBrush(QBrush(QColorOf(brush->m_colour), styles[std::clamp(brush->m_hatch, 0, 5)]));
    } else painter.setBrush(Qt::NoBrush);
}

} // namespace

bool CDC::Ellipse(const CRect& rect)
{
    if (!m_surface) return false;
    CRect d = LPtoDP(rect);
    d.NormalizeRect();
    // Ellipses smaller than 2 device pixels on either side draw nothing and return false.
    if (d.Width() < 2 || d.Height() < 2) return false;
    QPainter painter(m_surface);
    SetupPainter(painter, *this, m_pen ? m_pen : StockBlackPen(), m_brush ? m_brush : StockWhiteBrush(), m_scale);
    // The ellipse fits the rect with its right and bottom edges outside.
    painter.drawEllipse(QRect(d.left, d.top, d.Width() - 1, d.Height() - 1));
    return true;
}

bool CDC::Polygon(const CPoint* points, int count)
{
    // Fewer than two points, or a null point array, draw nothing and return false.
    if (!m_surface || !points || count < 2) return false;
    QPolygon poly;
    for (int i = 0; i < count; ++i) {
        CPoint d = LPtoDP(points[i]);
        poly << QPoint(d.x, d.y);
    }
    QPainter painter(m_surface);
    SetupPainter(painter, *this, m_pen ? m_pen : StockBlackPen(), m_brush ? m_brush : StockWhiteBrush(), m_scale);
    // The DC's fill mode decides which parts of a self-crossing polygon are filled.
    painter.drawPolygon(poly, m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return true;
}

// The source rectangle uses the same logical width and height as the destination, so the copy runs
// at the same scale.
bool CDC::BitBlt(int x, int y, int width, int height, const CDC* src, int xSrc, int ySrc, std::uint32_t rop)
{
    // The source rectangle covers the same logical size in the source DC.
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, std::uint32_t rop)
{
    if (!m_surface) return false;
    const unsigned table = (rop >> 16) & 0xFF;
    const bool needSource = UsesSource(table);
    // Operations that use the source fail without a source surface; those that don't use it ignore
    // src entirely.
    if (needSource && (!src || !src->m_surface)) return false;
    const CRect d = LPtoDP(CRect(x, y, x + width, y + height));
    // An empty or inverted destination is treated as success with nothing drawn.
    if (d.Width() <= 0 || d.Height() <= 0) return true;
    CRect s;
    if (needSource) {
        s = src->LPtoDP(CRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight));
        if (s.Width() <= 0 || s.Height() <= 0) return true;
    }
    CRect r;
    if (!r.IntersectRect(d, m_clip)) return true;
    const bool destMono = IsMonochrome();
    const bool srcMono = needSource && src->IsMonochrome();
    const CBrush* brush = m_brush ? m_brush : StockWhiteBrush();
    const QImage* simg = needSource ? src->m_surface : nullptr;
    // Without a source the size check is moot; with one, the source and destination device sizes
    // must match exactly to skip the scaling arithmetic.
    const bool sameScale = !needSource || (s.Width() == d.Width() && s.Height() == d.Height());

    // Fast path: a plain copy between bitmaps of the same kind and scale.
    if (table == 0xCC && sameScale && destMono == srcMono && simg != m_surface) {
        for (int py = r.top; py < r.bottom; ++py) {
            const int sy = s.top + (py - d.top);
            if (sy < 0 || sy >= simg->height()) continue;
            int x0 = r.left, x1 = r.right;
            // off maps destination columns to source columns. Clamping x0 to -off and x1 to width
            // - off keeps every source column inside the image.
            const int off = s.left - d.left;
            x0 = std::max(x0, -off);
            x1 = std::min(x1, simg->width() - off);
            if (x1 <= x0) continue;
            std::memcpy(reinterpret_cast<QRgb*>(m_surface->scanLine(py)) + x0,
                        reinterpret_cast<const QRgb*>(simg->constScanLine(sy)) + x0 + off,
                        static_cast<size_t>(x1 - x0) * sizeof(QRgb));
        }
        return true;
    }

    // The source is read before anything is written, so a blit within one
    // bitmap behaves like a copy through a temporary.
    QImage sourceCopy;
    // When source and destination are the same image, the source is read from a copy, so
    // overlapping blits read the original pixels.
    if (simg == m_surface && simg) {
        sourceCopy = simg->copy();
        simg = &sourceCopy;
    }
    const int sw = simg ? simg->width() : 0;
    const int sh = simg ? simg->height() : 0;
    for (int py = r.top; py < r.bottom; ++py) {
        QRgb* line = reinterpret_cast<QRgb*>(m_surface->scanLine(py));
        int sy = 0;
        if (needSource) {
            // Scaling picks the nearest lower source row: (py - d.top) x source height /
            // destination height. For example, destination height 10 from source height 5 maps row
            // offset 7 to 7 x 5 / 10 = 3.
            sy = sameScale ? s.top + (py - d.top)
                           : s.top + static_cast<int>((static_cast<long long>(py - d.top) * s.Height()) / d.Height());
            if (sy < 0 || sy >= sh) continue;
        }
        const QRgb* sline = needSource ? reinterpret_cast<const QRgb*>(simg->constScanLine(sy)) : nullptr;
        const bool patterned = UsesPattern(table);
        for (int px = r.left; px < r.right; ++px) {
            std::uint32_t sv = 0;
            if (needSource) {
                const int sx = sameScale ? s.left + (px - d.left)
                                         : s.left + static_cast<int>((static_cast<long long>(px - d.left) * s.Width()) / d.Width());
                // Destination pixels whose source falls outside the source image are left
                // untouched.
                if (sx < 0 || sx >= sw) continue;
                COLORREF c = ColourOf(sline[sx]);
                // Monochrome to colour: black takes the text colour and white the background
                // colour. Colour to monochrome: pixels equal to the source DC's background colour
                // become white, and all others black.
                if (srcMono && !destMono) c = (c == kBlack) ? m_textColour : m_bkColour;
                else if (!srcMono && destMono) c = (c == src->m_bkColour) ? kWhite : kBlack;
                sv = c;
            }
            COLORREF p = m_bkColour;
            if (patterned && !brush->PixelAt(*this, px, py, p)) p = m_bkColour;
            if (destMono) p = ToMono(p);
            line[px] = PixelOf(Rop3Fast(table, p, sv, ColourOf(line[px])));
        }
    }
    return true;
}

// ---------------------------------------------------------------- text

QFont CDC::CurrentQtFont() const
{
    // Without a valid font, Arial at 14 units and normal weight is used. Letter spacing is scaled
    // the same way as the font size.
    QFont f = m_font && m_font->IsValid() ? m_font->QtFont(m_scale)
                                          : MakeDrawingFont("Arial", 14 * m_scale, 400, false, false);
    // Letter spacing is applied in device pixels, so it is multiplied by the scale like the font
    // height.
    if (m_charExtra != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, m_charExtra * m_scale);
    return f;
}

CSize CDC::GetTextExtent(const CString& text) const
{
    // If the drawing faces cannot load, the extent is (0, 0).
    if (!LoadDrawingFaces()) return {0, 0};
    // Measured at the device size and given back in logical units, as a
    // scaled mapping measures (hinting differs between sizes).
    const int s = m_scale;
    QFont f = m_font && m_font->IsValid() ? m_font->QtFont(s) : MakeDrawingFont("Arial", 14 * s, 400, false, false);
    QFontMetrics fm(f);
    const int width = fm.horizontalAdvance(FromWindows1252(text)) + m_charExtra * s * text.GetLength();
    const int height = fm.ascent() + fm.descent();
    // Rounds to the nearest logical unit. For example, a width of 25 device pixels at scale 2
    // gives (25 + 1) / 2 = 13.
    return {(width + s / 2) / s, (height + s / 2) / s};
}

bool CDC::GetTextMetrics(TEXTMETRIC& tm) const
{
    tm = TEXTMETRIC();
    if (!LoadDrawingFaces()) return false;
    const bool valid = m_font && m_font->IsValid();
    CMetricsCache& c = m_metrics;
    // The cached metrics are reused only while the selected font's attributes all match the last
    // measurement. With no valid font, the cache is keyed only on that fact.
    const bool same = c.known && c.fontValid == valid &&
                      (!valid || (c.height == m_font->m_height && c.weight == m_font->m_weight &&
                                  c.italic == m_font->m_italic && c.underline == m_font->m_underline &&
                                  c.face == m_font->m_face));
    if (same) {
        tm = c.tm;
        return true;
    }
    QFont f = valid ? m_font->QtFont(1) : MakeDrawingFont("Arial", 14, 400, false, false);
    QFontMetrics fm(f);
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The internal leading is the part of the height above the font's pixel size, never below 0.
    // Metrics are measured at scale 1, whatever the zoom.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - f.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    c.known = true;
    c.fontValid = valid;
    if (valid) {
        c.height = m_font->m_height;
        c.weight = m_font->m_weight;
        c.italic = m_font->m_italic;
        c.underline = m_font->m_underline;
        c.face = m_font->m_face;
    }
    c.tm = tm;
    // lookups counts only real measurements, not cache hits.
    ++c.lookups;
    return true;
}

bool CDC::GetCharABCWidths(unsigned char first, unsigned char last, ABC* out) const
{
    // out must hold last - first + 1 entries. A reversed range returns false without writing
    // anything.
    if (!out || last < first) return false;
    // The entries are zeroed before the faces load, so a failure still leaves defined values.
    for (int c = first; c <= last; ++c) out[c - first] = ABC();
    if (!LoadDrawingFaces()) return false;
    QFont f = m_font && m_font->IsValid() ? m_font->QtFont(1) : MakeDrawingFont("Arial", 14, 400, false, false);
    QFontMetrics fm(f);
    for (int c = first; c <= last; ++c) {
        // Each byte is read as a Windows-1252 character before Qt measures it.
        const QChar ch = FromWindows1252(std::string(1, static_cast<char>(c))).at(0);
        ABC& abc = out[c - first];
        abc.abcA = fm.leftBearing(ch);
        abc.abcC = fm.rightBearing(ch);
        // B is the advance minus both bearings, so A + B + C equals the advance.
        abc.abcB = fm.horizontalAdvance(ch) - abc.abcA - abc.abcC;
    }
    return true;
}

void CDC::PaintText(int x, int y, const QString& text, const CRect* opaqueRect, bool clipped)
{
    if (!m_surface || !LoadDrawingFaces()) return;
    const QFont font = CurrentQtFont();
    QFontMetrics fm(font);
    QPainter painter(m_surface);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QRect clip(m_clip.left, m_clip.top, m_clip.Width(), m_clip.Height());
    // With clipping and a rect, the text is also cut to that rect; without a rect, only the DC
    // clip applies.
    if (clipped && opaqueRect) {
        CRect o = LPtoDP(*opaqueRect);
        clip = clip.intersected(QRect(o.left, o.top, o.Width(), o.Height()));
    }
    painter.setClipRect(clip);
    if (opaqueRect) {
        CRect o = LPtoDP(*opaqueRect);
        painter.fillRect(QRect(o.left, o.top, o.Width(), o.Height()), QColorOf(m_bkColour));
    }
    CPoint d = LPtoDP({x, y});
    const int width = fm.horizontalAdvance(text);
    int left = d.x;
    // Centre is matched on all its bits and tested before right. With neither, the text starts at
    // x.
    if ((m_textAlign & TA_CENTER) == TA_CENTER) left -= width / 2;
    else if (m_textAlign & TA_RIGHT) left -= width;
    // By default y is the top of the text, so the baseline sits one ascent below it.
    int baseline = d.y + fm.ascent();
    if ((m_textAlign & TA_BASELINE) == TA_BASELINE) baseline = d.y;
    else if (m_textAlign & TA_BOTTOM) baseline = d.y - fm.descent();
    // Without an opaque rect, OPAQUE mode fills only the text's own band, which is its width by
    // ascent plus descent.
    if (m_bkMode == OPAQUE && !opaqueRect)
        painter.fillRect(QRect(left, baseline - fm.ascent(), width, fm.ascent() + fm.descent()), QColorOf(m_bkColour));
    painter.setFont(font);
    painter.setPen(QColorOf(m_textColour));
    painter.drawText(QPoint(left, baseline), text);
}

bool CDC::TextOut(int x, int y, const CString& text)
{
    PaintText(x, y, FromWindows1252(text), nullptr, false);
    return true;
}

bool CDC::ExtTextOut(int x, int y, int options, const CRect* rect, const CString& text)
{
    PaintText(x, y, FromWindows1252(text), (options & ETO_OPAQUE) ? rect : nullptr, (options & ETO_CLIPPED) != 0);
    return true;
}

int CDC::DrawText(const CString& text, CRect& rect, int format)
{
    if (!LoadDrawingFaces()) return 0;
    const QFont font = CurrentQtFont();
    const CRect d = LPtoDP(rect);
    int flags = 0;
    // Alignment maps to Qt: horizontal centre or right, otherwise left; vertical centre or bottom,
    // otherwise top.
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    const QString q = FromWindows1252(text);
    QFontMetrics fm(font);
    // The box is measured against the rect's device width and a practically unlimited height, so
    // wrapping depends only on the width.
    QRect bound = fm.boundingRect(QRect(d.left, d.top, d.Width(), 1 << 20), flags, q);
    // With DT_CALCRECT nothing is drawn, no surface is needed, and only the rect is updated.
    if (format & DT_CALCRECT) {
        // Device sizes are rounded up to whole logical units. For example, a height of 25 at scale
        // 2 gives 13. The right edge is kept when wrapping, since the width was given.
        rect.bottom = rect.top + (bound.height() + m_scale - 1) / m_scale;
        if (!(format & DT_WORDBREAK)) rect.right = rect.left + (bound.width() + m_scale - 1) / m_scale;
        return (bound.height() + m_scale - 1) / m_scale;
    }
    if (!m_surface) return 0;
    QPainter painter(m_surface);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setClipRect(QRect(m_clip.left, m_clip.top, m_clip.Width(), m_clip.Height()));
    painter.setFont(font);
    painter.setPen(QColorOf(m_textColour));
    if (m_bkMode == OPAQUE) painter.setBackgroundMode(Qt::OpaqueMode), painter.setBackground(QColorOf(m_bkColour));
    painter.drawText(QRect(d.left, d.top, d.Width(), d.Height()), flags, q);
    // The return value is the text's height in logical units, the same value DT_CALCRECT gives.
    return (bound.height() + m_scale - 1) / m_scale;
}

// ---------------------------------------------------------------- stock

CPen* StockBlackPen() { static CPen p(PS_SOLID, 1, kBlack); return &p; }
// Each stock object is one function-level static shared by every DC, so any change to it shows up
// everywhere it falls back.
CPen* StockWhitePen() { static CPen p(PS_SOLID, 1, kWhite); return &p; }
CBrush* StockWhiteBrush() { static CBrush b(kWhite); return &b; }
CBrush* StockBlackBrush() { static CBrush b(kBlack); return &b; }
CBrush* StockNullBrush() { static CBrush b; return &b; }
