/*
 * Provides the places text parts draw into: a current drawing that a scope can install, or else a
 * display-backed one while the drawing layer has a text DC. CPainterTextDrawing draws with its own
 * QPainter and lays out rich text for the screen or for print as its flag says.
 * CDisplayTextDrawing paints rich text onto the DC's image through the DC's mapping and hands
 * plain text to CDisplay::DrawText. Colours arrive with red in the low byte.
 */
#include "model/text/textdrawing.h"

#include "model/display/display.h"
#include "model/display/gdi.h"
#include "model/text/richtext.h"
#include "model/text/rtf_document.h"
#include "platform/text1252.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
CTextDrawing* g_current = nullptr;

QColor ColorOf(uint32_t c)
{
    // Red is taken from the low byte, then green, then blue, so 0x0000FF is pure red.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
}  // namespace

CTextDrawing* CTextDrawing::Current()
{
    // An installed drawing wins; the static display drawing is offered only while a text DC
    // exists.
    if (g_current) return g_current;
    static CDisplayTextDrawing display;
    return CDisplay::GetTextDC() ? &display : nullptr;
}

CTextDrawing* CTextDrawing::Install(CTextDrawing* d)
{
    CTextDrawing* old = g_current;
    g_current = d;
    return old;
}

void CPainterTextDrawing::DrawPlainText(const CString& text, const CRect& rect, CPoint at, int side,
                                        const CCharFormat& cf, bool multiLine)
{
    if (!m_painter) return;
    const RtfCharFormat f = BaseFormatOf(cf);
    QFont font = ToQtFormat(f).font();
    // Points to pixels at the screen's resolution, whatever the device.
    font.setPixelSize(std::max(1, f.halfPoints * kScreenPixelsPerInch / 144));
    // Saving and restoring keeps this font and pen from leaking into later painting.
    m_painter->save();
    m_painter->setFont(font);
    m_painter->setPen(f.hasColor ? ColorOf(f.color) : QColor(Qt::black));
    const QString s = FromWindows1252(text);
    if (multiLine) {
        m_painter->drawText(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
    } else {
        const QFontMetrics fm(font);
        const int w = fm.horizontalAdvance(s);
        int x = at.x;
        // Value 6 contains bit 2, so the centred test must come first. With w=40 and at.x=100,
        // centred text starts at 80 and right-aligned text at 60.
        if ((side & 6) == 6) x -= w / 2;
        else if (side & 2) x -= w;
        // With bit 8 the baseline sits a descent above at.y, so the text's bottom lands on at.y;
        // otherwise it sits an ascent below, so its top does.
        const int y = (side & 8) ? at.y - fm.descent() : at.y + fm.ascent();
        m_painter->drawText(x, y, s);
    }
    m_painter->restore();
}

void CPainterTextDrawing::DrawFrame(CPoint a, CPoint b, uint32_t colour, int style)
{
    if (!m_painter) return;
    m_painter->save();
    QPen pen(ColorOf(colour));
    // Width 0 is a cosmetic pen: one device pixel whatever the painter's transform.
    pen.setWidth(0);
    if (style == 1 || style == 2) pen.setStyle(Qt::DashLine);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)));
    m_painter->restore();
}

void CPainterTextDrawing::Erase(const CRect& rect)
{
    if (m_painter) m_painter->fillRect(rect.left, rect.top, rect.Width(), rect.Height(), Qt::white);
}

void CPainterTextDrawing::DrawRichText(const CRTFData& block, const CCharFormat& cf, const CRect& rect,
                                       uint32_t background, const PrintPlacement& at)
{
    if (!m_painter) return;
    if (m_screen) PaintRichText(*m_painter, block, cf, rect, background);
    else PrintRichText(*m_painter, block, cf, rect, background, at);
}

bool CDisplayTextDrawing::IsScreen() const { return !CDisplay::IsPrinting(); }

void CDisplayTextDrawing::DrawRichText(const CRTFData& block, const CCharFormat& cf, const CRect& rect,
                                       uint32_t background, const PrintPlacement& at)
{
    CDC* dc = CDisplay::GetTextDC();
    // Nothing is drawn without a DC or onto a missing or null surface.
    if (!dc || !dc->Surface() || dc->Surface()->isNull()) return;
    QPainter p(dc->Surface());
    // device = (logical - window origin) x scale + viewport origin
    const CRect clip = dc->DeviceClip();
    p.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()));
    const CPoint vo = dc->GetViewportOrg(), wo = dc->GetWindowOrg();
    // The order matters: for scale 2, window origin (10,0) and viewport origin (5,0), logical x 20
    // maps to (20-10)*2+5 = 25.
    p.translate(vo.x, vo.y);
    p.scale(dc->GetScale(), dc->GetScale());
    p.translate(-wo.x, -wo.y);
    if (IsScreen()) PaintRichText(p, block, cf, rect, background);
    else PrintRichText(p, block, cf, rect, background, at);
}

void CDisplayTextDrawing::DrawPlainText(const CString& text, const CRect& rect, CPoint at, int side,
                                        const CCharFormat& cf, bool multiLine)
{
    // Limit -1 versus kDrawOverBackground in the transparent call is the only difference between
    // the two plain paths.
    DrawPlain(text, rect, at, side, cf, multiLine, -1);
}

void CDisplayTextDrawing::DrawPlainTextOver(const CString& text, const CRect& rect, CPoint at, int side,
                                            const CCharFormat& cf)
{
    DrawPlain(text, rect, at, side, cf, false, CDisplay::kDrawOverBackground);
}

void CDisplayTextDrawing::DrawPlain(const CString& text, const CRect& rect, CPoint at, int side,
                                    const CCharFormat& cf, bool multiLine, int limit)
{
    // A format of the default height draws in the canvas's default font.
    CFont font;
    CFont* use = nullptr;
    // Only an explicit positive size builds a font; otherwise null leaves the canvas's default
    // font.
    if ((cf.mask & kCfmSize) && cf.height > 0) {
        const RtfCharFormat f = BaseFormatOf(cf);
        // Cell height of the em at the screen's resolution (Arial: 2288/2048).
        const int em = f.halfPoints * kScreenPixelsPerInch / 144;
        // A 16-pixel em gives 16*2288/2048 = 17 (17.875 truncated). Bold maps to weight 700, else
        // 400.
        font.CreateFont(std::max(1, em * 2288 / 2048), f.bold ? 700 : 400, f.italic, f.underline, cf.Face());
        use = &font;
    }
    // An explicit colour is used unless auto colour is set, and it is masked to 24 bits; otherwise
    // 0 is passed.
    const uint32_t colour = (cf.mask & kCfmColor) && !(cf.effects & kCfeAutoColor) ? cf.textColor & 0xFFFFFF : 0;
    CDisplay::DrawText(text, rect, at.x, at.y, side, use, multiLine ? 1 : 0, colour, limit);
}

void CDisplayTextDrawing::DrawFrame(CPoint a, CPoint b, uint32_t colour, int style)
{
    CDisplay::DrawFrame(a, b, colour, style, 1, 123456789);
}

void CDisplayTextDrawing::Erase(const CRect& rect) { CDisplay::EraseRect(rect); }
