/*
 * A drawing layer built on one shared state: the current DC, the text DC and the layer's fonts,
 * brushes and buffers. CDisplay objects open nested scopes; the outermost attach takes the view's
 * DC and builds the bitmap and buffer DCs, and the last detach tears them down. Every drawing call
 * goes to the current DC and does nothing without one, while text is drawn and measured on the
 * separate text DC. BeginBuffer and EndBuffer redirect the current DC to an off-screen bitmap and
 * copy it back, and SuspendDrawing and ResumeDrawing park and restore the whole attachment.
 */
#include "model/display/display.h"

#include <cmath>
#include <memory>
#include <utility>

#include "model/display/bitmap256.h"
#include "model/display/fonts.h"
#include "model/display/visual.h"
#include "model/parts/part.h"

namespace {

// What SuspendDrawing saves; a non-null dc marks that drawing is parked.
struct Parked {
    CDC* dc = nullptr;
    CView* view = nullptr;
    bool release = false;
    CDC* viewDC = nullptr;
};

// The drawing layer's shared state: one per program, user-interface thread.
struct Layer {
    // The DC that text is drawn and measured on, set through MakeTextDC; SetCurrentDC can make it
    // differ from the current DC.
    CDC* text = nullptr;
    CView* view = nullptr;
    CDC* viewDC = nullptr;       // the DC taken from the view, to give back
    // With release set, each detach while outer scopes remain open gives the view's DC back and
    // takes a fresh one.
    bool release = false;
    // The count of open scopes: attach adds one, detach takes one away, and it is never left below
    // zero.
    int nesting = 0;
    Parked parked;
    bool printing = false;
    bool colour = true;
    // Pixel offset added to the viewport origin of lines while zoomed; zero means no zoom.
    std::uint16_t zoomWord = 0;
    int zoomCompensation = 1;
    TEXTMETRIC tm;
    std::unique_ptr<CDC> bitmapDC;
    CBitmap bitmapPlaceholder;
    std::unique_ptr<CDC> bufferDC;
    CBitmap bufferBitmap;
    // The DC that BeginBuffer replaced; non-null only between BeginBuffer and EndBuffer.
    CDC* bufferSaved = nullptr;
    CRect bufferRect;  // the part of the rectangle buffered, logical
    CBrush background{kWhite};
    CBrush selection;
    CPen rubberBand;
    CFont screenFont;
    CFont zoomFont;
    CFont printFont;
    // Set by CreateFittingFont; once set, InitFonts returns the stored result without creating
    // fonts again.
    int screenFontCreated = 0;
    int screenFontHeight = 0;
    int logPixelsY = 0;
    int textFontsResult = 0;
    int (*textFontInit)(CDC*) = nullptr;
    CBitmap256 icons[2];
    CBitmap256 shared[kSharedBitmapSlots];
    // Fills the shared table on first use when start-up left it for later.
    void (*sharedFiller)() = nullptr;
};

// The DC drawn on now.  Apart from the layer, constant initialised: read
// with no guard of the layer's first construction.  Every part that moves
// asks for it in its read-back (about 400 parts a pass on bench_parts' 1,000
// catalogue parts), and the guarded look-up took about 8 instructions a
// part with its call.
constinit CDC* currentDC = nullptr;

// Built on first call and kept for the program's life.
Layer& L()
{
    static Layer layer;
    return layer;
}

// The scheme picture: its top row holds the four scheme colours.
CVisual& SchemeVisual()
{
    static CVisual scheme(0, 0, 199, 1, 0, 0, 4, 8);
    return scheme;
}

// The view prepares the DC (mapping and origin) before use; the caller must give it back with
// ReleaseDC, and a null DC is passed on unprepared.
CDC* GetViewDC(CView* view)
{
    CDC* dc = view->GetDC();
    if (dc) view->OnPrepareDC(dc);
    return dc;
}

// Caches the text metrics in the layer for GetTextMetrics; a null DC clears the text DC but leaves
// the old metrics in place.
void MakeTextDC(CDC* dc)
{
    Layer& s = L();
    s.text = dc;
    if (!dc) return;
    CFont* font = GetDefaultFont();
    if (font && font->IsValid()) dc->SelectObject(font);
    dc->GetTextMetrics(s.tm);
}

int Sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// How the part base draws its selection frame and erases itself: through
// the current DC of this layer.
class CDisplayPartDrawing : public CPartDrawing {
public:
    // Returns 0 without a current DC, so the part base knows nothing was drawn.
    int FrameSelection(const CRect& rect) override
    {
        if (!CDisplay::GetCurrentDC()) return 0;
        CDisplay::FrameRectHatched(rect, nullptr, kBlack);
        return 1;
    }
    void EraseRect(const CRect& rect) override { CDisplay::EraseRect(rect); }
};

// Runs on every attach but installs only when no drawing hook is present, so a hook installed
// elsewhere stays.
void InstallPartDrawing()
{
    static CDisplayPartDrawing drawing;
    if (!CPartDrawing::Current()) CPartDrawing::Install(&drawing);
}

} // namespace

// ---------------------------------------------------------------- scopes

CDisplay::CDisplay(CView* view)
{
    // Release is asked for, so the DC taken here goes back to the view when the scope ends.
    CDC* dc = view ? GetViewDC(view) : nullptr;
    AttachDC(dc, view, true);
}

// A DC passed in is given back to a view only when a view comes with it.
CDisplay::CDisplay(CDC* dc, CView* view) { AttachDC(dc, view, view != nullptr); }

CDisplay::~CDisplay()
{
    // Only the DC swap in DetachDC throws here; destructors must not let it escape.
    try {
        DetachDC(false);
    } catch (const CResourceException&) {
        // The view could not give its DC back for the outer scope; DetachDC
        // has ended the scopes, the outer ones draw nothing.
    }
}

void CDisplay::AttachDC(CDC* dc, CView* view, bool release)
{
    InstallPartDrawing();
    Layer& s = L();
    ++s.nesting;
    if (dc) dc->SetBkColor(kWhite);
    // An inner scope, or any attach while drawing is parked, only switches DCs when the layer has
    // a view: it returns the old view DC and draws on the new one. Without a view the new DC is
    // ignored, though the scope is still counted.
    if (currentDC || s.parked.dc) {
        if (s.view) {
            if (s.viewDC) s.view->ReleaseDC(s.viewDC);
            s.viewDC = nullptr;
            if (view) s.view = view;
            currentDC = dc;
            if (release && view) s.viewDC = dc;
            MakeTextDC(dc);
        }
        return;
    }
    if (!s.view) {
        s.release = release;
        currentDC = dc;
        // Without a view an inner call keeps whatever view the outermost scope left.
        if (s.nesting == 1 || view) s.view = view;
        if (release && view) s.viewDC = dc;
        bool ok = dc != nullptr;
        if (ok && !s.parked.dc) {
            s.bitmapDC = std::make_unique<CDC>();
            ok = s.bitmapDC->CreateCompatibleDC(dc);
        }
        MakeTextDC(dc);
        s.printing = dc && dc->IsPrinting();
        // More than one bit a pixel across all planes means colour; a monochrome device gives 1.
        s.colour = dc && dc->GetDeviceCaps(PLANES) * dc->GetDeviceCaps(BITSPIXEL) > 1;
        // The screen fonts are made once, on the first attach to a view that can show text.
        if (ok && !s.screenFontCreated && s.view && TextAvailable()) InitFonts(nullptr, s.text);
        if (ok) {
            s.bufferDC = std::make_unique<CDC>();
            ok = s.bufferDC->CreateCompatibleDC(dc);
        }
        // The scope is undone by a forced detach before the throw, because a constructor that
        // throws never reaches its destructor.
        if (!ok) {
            DetachDC(true);
            throw CResourceException();
        }
    }
}

void CDisplay::DetachDC(bool force)
{
    Layer& s = L();
    --s.nesting;
    // With two scopes on a view: the inner detach takes nesting from 2 to 1, gives back the DC and
    // takes a fresh one; the outer detach takes it to 0 and falls through to the full teardown
    // below.
    if ((s.nesting <= 0 || s.release || force) && s.view) {
        if (s.viewDC) s.view->ReleaseDC(s.viewDC);
        s.viewDC = nullptr;
        if (s.nesting > 0 && !force) {
            CDC* dc = GetViewDC(s.view);
            // No fresh DC: everything is torn down and the throw goes to the caller, the
            // destructor catching it there.
            if (!dc) {
                DetachDC(true);
                throw CResourceException();
            }
            currentDC = dc;
            s.viewDC = dc;
            MakeTextDC(dc);
            return;
        }
    }
    // A forced detach tears down even with outer scopes still counted; their later drawing finds
    // no DC and does nothing.
    if (s.nesting <= 0 || force) {
        s.bitmapDC.reset();
        currentDC = nullptr;
        s.text = nullptr;
        s.printing = false;
        s.bufferDC.reset();
        s.bufferBitmap.DeleteObject();
        s.view = nullptr;
        s.release = false;
        if (s.nesting < 0) s.nesting = 0;
    }
}

void CDisplay::DetachForced() { DetachDC(true); }

// Parks only once: a second call while parked changes nothing, so ResumeDrawing restores the first
// state. Always returns 0.
int CDisplay::SuspendDrawing()
{
    Layer& s = L();
    if (!s.parked.dc) {
        s.parked = {currentDC, s.view, s.release, s.viewDC};
        currentDC = nullptr;
        s.text = nullptr;
        s.view = nullptr;
        s.viewDC = nullptr;
    }
    return 0;
}

// Returns null when nothing is parked; any view DC taken in the meantime is given back before the
// parked one returns.
CDC* CDisplay::ResumeDrawing()
{
    Layer& s = L();
    if (!s.parked.dc) return nullptr;
    if (s.viewDC && s.view) s.view->ReleaseDC(s.viewDC);
    currentDC = s.parked.dc;
    s.view = s.parked.view;
    s.release = s.parked.release;
    s.viewDC = s.parked.viewDC;
    MakeTextDC(currentDC);
    s.parked = Parked();
    return currentDC;
}

// True only with no current DC, nothing parked and no text DC.
bool CDisplay::IsIdle()
{
    const Layer& s = L();
    return !currentDC && !s.parked.dc && !s.text;
}

bool CDisplay::IsPrinting() { return L().printing; }
bool CDisplay::PtVisible(CPoint p) { return currentDC && currentDC->PtVisible(p); }
CDC* CDisplay::GetCurrentDC() { return currentDC; }
CDC* CDisplay::GetTextDC() { return L().text; }
CDC* CDisplay::GetBitmapDC() { return L().bitmapDC.get(); }
CView* CDisplay::GetView() { return L().view; }
int CDisplay::GetNesting() { return L().nesting; }
bool CDisplay::IsColour() { return L().colour; }
void CDisplay::SetZoomWord(std::uint16_t zoom) { L().zoomWord = zoom; }
std::uint16_t CDisplay::GetZoomWord() { return L().zoomWord; }
void CDisplay::SetZoomLineCompensation(int on) { L().zoomCompensation = on; }
int CDisplay::GetZoomLineCompensation() { return L().zoomCompensation; }
const TEXTMETRIC& CDisplay::GetTextMetrics() { return L().tm; }
int CDisplay::GetScreenFontHeight() { return L().screenFontHeight; }
void CDisplay::SetTextFontInitialiser(int (*init)(CDC*)) { L().textFontInit = init; }

void CDisplay::SetPrintState(bool printing, bool colour)
{
    L().printing = printing;
    L().colour = colour;
}

// Swaps the drawing DC directly, outside the scope count, and returns the previous one for the
// caller to restore; the text DC is set separately, and null clears it.
CDC* CDisplay::SetCurrentDC(CDC* dc, CDC* textDC)
{
    CDC* old = currentDC;
    currentDC = dc;
    MakeTextDC(textDC);
    return old;
}

void CDisplay::ResetForTest()
{
    Layer& s = L();
    // Each forced detach takes nesting down by one, and the parked state is thrown away every
    // round, so open scopes unwind to zero.
    while (s.nesting > 0 || currentDC || s.parked.dc) {
        s.parked = Parked();
        DetachDC(true);
        if (s.nesting <= 0) break;
    }
    s.nesting = 0;
    s.zoomWord = 0;
    s.zoomCompensation = 1;
}

// ---------------------------------------------------------------- fonts

int CDisplay::CreateFittingFont(CDC* dc, CFont& font, int& created, const CString& face, int maxWidth,
                                int maxHeight, bool scaled)
{
    // Box limits that are not positive become 40 by 14.
    if (maxWidth < 1) maxWidth = 40;
    if (maxHeight < 1) maxHeight = 14;
    CDC temp;
    if (!dc) {
        temp.CreateCompatibleDC(nullptr);
        dc = &temp;
    }
    const int oldScale = dc->GetScale();
    if (scaled) dc->SetScale(2);
    // On screen the sample may be one pixel wider than the limit given.
    if (!dc->IsPrinting()) maxWidth += 1;
    // The default face name stands for Arial.
    const CString faceName = face == "Default Tesk Font" ? CString("Arial") : face;
    CFont* old = dc->GetCurrentFont();
    int height = maxHeight + 2;
    // Steps down from two above the height limit until the sample text fits strictly inside both
    // limits; with the defaults on screen that is width below 41 and height below 14.
    for (; height >= 7; --height) {
        font.CreateFont(height, 400, false, false, faceName);
        dc->SelectObject(&font);
        const CSize ext = dc->GetTextExtent("888gMV");
        if (ext.cx < maxWidth && ext.cy < maxHeight) break;
    }
    // When nothing fits, a 7-high font is made anyway, so created is always set.
    if (height < 7) {
        height = 7;
        font.CreateFont(height, 400, false, false, faceName);
    }
    created = 1;
    // The font stays created but not selected; the DC's font and scale are put back.
    dc->SelectObject(old);
    dc->SetScale(oldScale);
    return height;
}

int CDisplay::CreateDefaultFont(CDC* dc)
{
    int created = 0;
    return CreateFittingFont(dc, L().printFont, created, "Default Tesk Font", 0, 0, false);
}

int CDisplay::InitFonts(CView* view, CDC* dc)
{
    Layer& s = L();
    // Runs once: later calls return the cached result.
    if (s.screenFontCreated) return s.textFontsResult;
    if (!TextAvailable()) return 0;
    CDC* taken = nullptr;
    if (!dc && view) dc = taken = GetViewDC(view);
    s.screenFontHeight = CreateFittingFont(dc, s.screenFont, s.screenFontCreated, "Default Tesk Font", 0, 0, false);
    // 96 is used when there is no DC to ask.
    s.logPixelsY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    if (s.screenFontCreated) {
        int created = 0;
        // The zoom font is fitted at scale 2.
        CreateFittingFont(dc, s.zoomFont, created, "Default Tesk Font", 0, 0, true);
    }
    if (taken) view->ReleaseDC(taken);
    if (s.icons[0].IsNull()) s.icons[0].LoadBitmap256(457);
    if (s.icons[1].IsNull()) s.icons[1].LoadBitmap256(418);
    // Without an initialiser the result is 1.
    s.textFontsResult = s.textFontInit ? s.textFontInit(dc) : 1;
    return s.textFontsResult;
}

CFont* GetDefaultFont()
{
    Layer& s = L();
    // When zoomed with compensation on, only the zoom font is offered; an invalid choice gives
    // null rather than the other font.
    if (s.zoomWord && s.zoomCompensation) return s.zoomFont.IsValid() ? &s.zoomFont : nullptr;
    return s.screenFont.IsValid() ? &s.screenFont : nullptr;
}

COLORREF GetSchemeColour(int index)
{
    CBitmap256* bitmap = SchemeVisual().GetBitmap(0);
    // Black for a missing picture or an index outside the top row.
    if (!bitmap || index < 0 || index >= bitmap->Image().width()) return kBlack;
    return ColourOf(reinterpret_cast<const QRgb*>(bitmap->Image().constScanLine(0))[index]);
}

int GetScreenColourBits() { return 32; }

// ---------------------------------------------------------------- drawing

void CDisplay::EraseRect(const CRect& rect)
{
    // Fills with the layer's white background brush; nothing happens without a current DC.
    if (CDC* dc = currentDC) dc->FillRect(rect, &L().background);
}

void EraseClipBox()
{
    if (CDC* dc = currentDC) CDisplay::EraseRect(dc->GetClipBox());
}

void CDisplay::FillRectColour(const CRect& rect, COLORREF colour)
{
    if (CDC* dc = currentDC) {
        CBrush brush(colour);
        dc->FillRect(rect, &brush);
    }
}

void CDisplay::FillRectBrush(const CRect& rect, CBrush* brush)
{
    // Falls back to the text DC when no current DC is set, and to the background brush when no
    // brush is given.
    CDC* dc = currentDC ? currentDC : L().text;
    if (dc) dc->FillRect(rect, brush ? brush : &L().background);
}

void CDisplay::FrameRectHatched(const CRect& rect, CBrush* brush, COLORREF colour)
{
    CDC* dc = currentDC;
    if (!dc) return;
    Layer& s = L();
    // The hatch brush is made once; the background colour set here fills the gaps between hatch
    // lines and is restored after.
    if (s.selection.IsNull()) s.selection.CreateHatchBrush(HS_FDIAGONAL, kWhite);
    const COLORREF old = dc->SetBkColor(colour);
    dc->FrameRect(rect, brush ? brush : &s.selection);
    dc->SetBkColor(old);
}

void CDisplay::InvertRect(const CRect& rect)
{
    if (CDC* dc = currentDC) dc->InvertRect(rect);
}

void CDisplay::DrawLine(int x1, int y1, int x2, int y2, COLORREF colour, int penStyle, int width)
{
    CDC* dc = currentDC;
    if (!dc) return;
    const Layer& s = L();
    // Compensation applies only on screen, while zoomed with compensation on.
    const bool compensate = s.zoomCompensation && s.zoomWord && !dc->IsPrinting();
    CPoint oldOrg;
    if (compensate) {
        oldOrg = dc->OffsetViewportOrg(s.zoomWord, s.zoomWord);
        // Horizontal and vertical lines lose their end pixel under compensation: (0,0) to (0,10)
        // ends at (0,9).
        if (x1 == x2) y2 -= Sign(y2 - y1);
        else if (y1 == y2) x2 -= Sign(x2 - x1);
        // Under compensation a pen that is not solid is drawn as one-pixel style-1 dashes through
        // DrawDashedLine, ignoring the width.
        if (penStyle != PS_SOLID) {
            CPen pen(PS_SOLID, 1, colour);
            CPen* old = dc->SelectObject(&pen);
            DrawDashedLine(x1, y1, x2, y2, 0, 1);
            dc->SelectObject(old);
            dc->SetViewportOrg(oldOrg);
            return;
        }
    }
    // A zero-length line sets a single pixel.
    if (x1 == x2 && y1 == y2) {
        dc->SetPixel(x1, y1, colour);
    } else {
        CPen pen(penStyle, width, colour);
        CPen* oldPen = dc->SelectObject(&pen);
        // Opaque white background, so the gaps of a dashed pen are drawn white.
        const int oldMode = dc->SetBkMode(OPAQUE);
        const COLORREF oldBk = dc->SetBkColor(kWhite);
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
        dc->SetBkColor(oldBk);
        dc->SetBkMode(oldMode);
        dc->SelectObject(oldPen);
    }
    if (compensate) dc->SetViewportOrg(oldOrg);
}

void CDisplay::DrawThinLine(int x1, int y1, int x2, int y2) { DrawLine(x1, y1, x2, y2, kBlack, PS_SOLID, 1); }

void DrawDashedLine(int x1, int y1, int x2, int y2, int, int style)
{
    CDC* dc = currentDC;
    if (!dc) return;
    // Uses the pen already selected in the DC; a zero-length line draws nothing.
    const int dx = x2 - x1, dy = y2 - y1;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return;
    // Style 1 gives dashes of 6; other styles give 1 on an exact 45-degree line and 2 otherwise.
    const int dash = style == 1 ? 6 : (std::abs(dx) == std::abs(dy) ? 1 : 2);
    // Dashes and gaps of equal length along the longer axis; the shorter
    // axis follows by rounding the exact line.
    auto at = [&](int t) {
        // Rounds half away from zero: from (0,0) to (10,3), t = 5 gives y = (30 + 10) / 20 = 2.
        auto round = [n](long long v) { return static_cast<int>(v >= 0 ? (2 * v + n) / (2 * n) : -((-2 * v + n) / (2 * n))); };
        return CPoint(x1 + round(static_cast<long long>(dx) * t), y1 + round(static_cast<long long>(dy) * t));
    };
    // From (0,0) to (20,0) in style 1 the dashes run 0 to 6 and 12 to 18; the next start, 24, is
    // past n.
    for (int t = 0; t < n; t += 2 * dash) {
        dc->MoveTo(at(t));
        dc->LineTo(at(std::min(t + dash, n)));
    }
}

void DrawXorLine(int x1, int y1, int x2, int y2, int dashedStyle)
{
    CDC* dc = currentDC;
    if (!dc) return;
    Layer& s = L();
    if (!s.rubberBand.m_valid) s.rubberBand.CreatePen(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc->SelectObject(&s.rubberBand);
    // NOTXOR drawing: the same line drawn twice gives the picture back, as a rubber band needs.
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    // The zoom offset is applied here whether or not compensation is on.
    const CPoint oldOrg = dc->OffsetViewportOrg(s.zoomWord, s.zoomWord);
    if (dashedStyle) {
        DrawDashedLine(x1, y1, x2, y2, 0, dashedStyle);
    } else {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    }
    dc->SetViewportOrg(oldOrg);
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
}

void CDisplay::DrawRect(CPoint a, CPoint b, COLORREF colour)
{
    // Each edge goes through DrawLine, so zoom compensation trims every edge.
    DrawLine(a.x, a.y, b.x, a.y, colour, PS_SOLID, 1);
    DrawLine(b.x, a.y, b.x, b.y, colour, PS_SOLID, 1);
    DrawLine(b.x, b.y, a.x, b.y, colour, PS_SOLID, 1);
    DrawLine(a.x, b.y, a.x, a.y, colour, PS_SOLID, 1);
}

void CDisplay::DrawFrame(CPoint a, CPoint b, COLORREF colour, int style, int width, COLORREF second)
{
    CDC* dc = currentDC;
    if (!dc) return;
    CRect r(a, b);
    r.NormalizeRect();
    // A wide frame is four bands of width w outside the normalised rectangle, solid for style 255
    // and hatched with that style otherwise.
    if (width >= 2) {
        CBrush brush;
        if (style == 255) brush.CreateSolidBrush(colour);
        else brush.CreateHatchBrush(style, colour);
        const int w = width;
        dc->FillRect(CRect(r.left - w, r.top - w, r.right + w, r.top), &brush);
        dc->FillRect(CRect(r.left - w, r.bottom, r.right + w, r.bottom + w), &brush);
        dc->FillRect(CRect(r.left - w, r.top, r.left, r.bottom), &brush);
        dc->FillRect(CRect(r.right, r.top, r.right + w, r.bottom), &brush);
        return;
    }
    // Styles 1 and 2 give one-pixel dashed edges in the given colour.
    if (style == 1 || style == 2) {
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc->SelectObject(&pen);
        DrawDashedLine(r.left, r.top, r.left, r.bottom, 0, style);
        DrawDashedLine(r.left, r.bottom, r.right, r.bottom, 0, style);
        DrawDashedLine(r.right, r.bottom, r.right, r.top, 0, style);
        DrawDashedLine(r.right, r.top, r.left, r.top, 0, style);
        dc->SelectObject(old);
        return;
    }
    // Left and top edges take the first colour, bottom and right the second; kSameColour uses the
    // first for all four.
    const COLORREF other = second == kSameColour ? colour : second;
    DrawLine(r.left, r.top, r.left, r.bottom, colour, PS_SOLID, 1);
    DrawLine(r.left, r.bottom, r.right, r.bottom, other, PS_SOLID, 1);
    DrawLine(r.right, r.bottom, r.right, r.top, other, PS_SOLID, 1);
    // While zoomed the top edge stops zoomWord short of the left edge.
    const int topLeft = r.left + (L().zoomWord ? L().zoomWord : 0);
    DrawLine(r.right, r.top, topLeft, r.top, colour, PS_SOLID, 1);
}

void CDisplay::DrawCircle(CPoint centre, int size, int, int penWidth, COLORREF colour)
{
    CDC* dc = currentDC;
    if (!dc) return;
    // The radius is the truncated square root of twice the size: size 8 gives radius 4, an 8 by 8
    // box filled white.
    const int radius = size > 0 ? static_cast<int>(std::sqrt(2.0 * size)) : 0;
    CPen pen(PS_SOLID, penWidth, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(StockWhiteBrush());
    dc->Ellipse(CRect(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius));
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void FillPolygon(const CPoint* points, int count, CBrush* brush)
{
    CDC* dc = currentDC;
    if (!dc) return;
    CBrush* old = dc->SelectObject(brush);
    const int oldMode = dc->SetPolyFillMode(ALTERNATE);
    dc->Polygon(points, count);
    dc->SetPolyFillMode(oldMode);
    dc->SelectObject(old);
}

void CDisplay::DrawEdgeLine(int x1, int y1, int x2, int y2, bool raised)
{
    // The scheme's top-row colour 3 for a raised edge, 2 for a sunken one.
    DrawLine(x1, y1, x2, y2, GetSchemeColour(raised ? 3 : 2), PS_SOLID, 1);
}

int CDisplay::DrawText(const CString& text, const CRect& rect, int x, int y, int alignment, CFont* font, int flags,
                       COLORREF colour, int limit)
{
    CDC* dc = L().text;
    // Returns 1 with no text DC, as if the text fitted.
    if (!dc) return 1;
    Layer& s = L();
    // A given font comes first, then the print font when printing and valid, then the default
    // font.
    CFont* use = font ? font : (dc->IsPrinting() && s.printFont.IsValid() ? &s.printFont : GetDefaultFont());
    CFont* oldFont = use ? dc->SelectObject(use) : dc->GetCurrentFont();
    const COLORREF oldBk = dc->SetBkColor(kWhite);
    const COLORREF oldText = dc->SetTextColor(colour);
    int result = 1;
    // Flag 1 wraps the text inside the rectangle and skips fitting and limits.
    if (flags & 1) {
        CRect r = rect;
        dc->DrawText(text, r, DT_EDITCONTROL | DT_NOPREFIX | DT_WORDBREAK);
    } else {
        const int oldAlign = dc->SetTextAlign(alignment);
        int leftOver = 0, rightOver = 0;
        if (!text.IsEmpty()) {
            ABC abc;
            dc->GetCharABCWidths(static_cast<unsigned char>(text.front()), static_cast<unsigned char>(text.front()), &abc);
            // A negative A width on the first character or C width on the last means the glyph
            // reaches past its cell; the overhang in pixels moves x below.
            leftOver = abc.abcA < 0 ? -abc.abcA : 0;
            dc->GetCharABCWidths(static_cast<unsigned char>(text.back()), static_cast<unsigned char>(text.back()), &abc);
            rightOver = abc.abcC < 0 ? -abc.abcC : 0;
        }
        // A printed 300-wide box allows 300 / 100 + 4 = 7 pixels of slack.
        const int slack = dc->IsPrinting() ? rect.Width() / 100 + 4 : 0;
        int squeeze = 0;
        TEXTMETRIC tm;
        dc->GetTextMetrics(tm);
        // An empty rectangle (a label placed by its anchor alone, as the
        // phototransistor's photocurrent) is no box to fit: squeezed by a
        // pixel a character, the drawing faces join a '.' to the foot of a
        // '1' before it, and "1.2mA" reads "12mA".
        if (!(flags & 2) && rect.Width() > 0 && tm.tmMaxCharWidth * text.GetLength() >= rect.Width()) {
            // The text is measured only when the widest-character estimate could overflow the box;
            // flag 2 turns squeezing off.
            if (dc->GetTextExtent(text).cx >= rect.Width() + slack) squeeze = 1;
        }
        const int oldExtra = dc->SetTextCharacterExtra(dc->GetTextCharacterExtra() - squeeze);
        switch (alignment & 6) {
        // A left-aligned text moves one pixel right when squeezed or overhanging, a right-aligned
        // one one pixel left, and a centred one by the difference of its overhangs.
        case TA_LEFT: if (squeeze + leftOver) x += 1; break;
        case TA_RIGHT: if (squeeze + rightOver) x -= 1; break;
        case TA_CENTER: x += leftOver - rightOver; break;
        default: break;
        }
        // -1 draws with the rectangle filled; kDrawOverBackground draws over what is there. Any
        // other limit only measures and draws nothing: a 120-pixel text in a 100-wide screen box
        // with limit 10 returns 0.
        if (limit == -1) {
            dc->ExtTextOut(x, y, ETO_OPAQUE, &rect, text);
        } else if (limit == kDrawOverBackground) {
            const int oldMode = dc->SetBkMode(TRANSPARENT);
            dc->ExtTextOut(x, y, 0, &rect, text);
            dc->SetBkMode(oldMode);
        } else if (dc->GetTextExtent(text).cx >= limit + rect.Width() + slack) {
            result = 0;
        }
        dc->SetTextCharacterExtra(oldExtra);
        dc->SetTextAlign(oldAlign);
    }
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
    dc->SelectObject(oldFont);
    return result;
}

CSize CDisplay::GetTextExtent(const CString& text)
{
    // Measures with the default font on the text DC, or on a throw-away memory DC when there is
    // none.
    if (CDC* dc = L().text) {
        CFont* old = GetDefaultFont() ? dc->SelectObject(GetDefaultFont()) : dc->GetCurrentFont();
        CSize size = dc->GetTextExtent(text);
        dc->SelectObject(old);
        return size;
    }
    CDC temp;
    temp.CreateCompatibleDC(nullptr);
    if (GetDefaultFont()) temp.SelectObject(GetDefaultFont());
    return temp.GetTextExtent(text);
}

void CDisplay::BlitMemoryBitmap(CBitmap* bitmap, const CRect& rect, CPalette* palette)
{
    Layer& s = L();
    // Copies only to the screen: the text DC when not printing, or the current DC when no text DC
    // is set.
    const bool screen = (s.text && !s.printing) || (currentDC && !s.text);
    if (!screen || !bitmap) return;
    CDC* target = s.text ? s.text : currentDC;
    CDC temp;
    // The layer's bitmap DC is used when attached, otherwise a temporary one.
    CDC* mem = s.bitmapDC.get();
    if (!mem) {
        temp.CreateCompatibleDC(target);
        mem = &temp;
    }
    CBitmap* old = mem->SelectObject(bitmap);
    CPalette* oldPal = palette ? target->SelectPalette(palette, false) : nullptr;
    target->RealizePalette();
    target->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), mem, 0, 0, SRCCOPY);
    if (palette) target->SelectPalette(oldPal, false);
    mem->SelectObject(old);
}

COLORREF CDisplay::GetBitmapPixel(CBitmap* bitmap, int x, int y)
{
    // CLR_INVALID for a null bitmap.
    if (!bitmap) return CLR_INVALID;
    CDC temp;
    CDC* mem = L().bitmapDC.get();
    if (!mem) {
        temp.CreateCompatibleDC(nullptr);
        mem = &temp;
    }
    CBitmap* old = mem->SelectObject(bitmap);
    const COLORREF c = mem->GetPixel(x, y);
    mem->SelectObject(old);
    return c;
}

int CDisplay::BeginBuffer(const CRect& rect)
{
    Layer& s = L();
    // Returns 0 without a current DC; the caller then draws straight onto it.
    if (!currentDC) return 0;
    // A rectangle read from a damaged file may be inverted or vast: no
    // buffer then, and the part draws straight onto the canvas.
    if (rect.Width() < 0 || rect.Height() < 0 || rect.Width() > CBitmap::kMaxSide || rect.Height() > CBitmap::kMaxSide)
        return 0;
    // Only what the canvas shows is buffered: a spring stretched across
    // the design once took a buffer of 16 000 x 50 pixels, filled and
    // copied at every frame for the few hundred columns in view (a third
    // of the design target's time, mostly page faults).  Outside the clip
    // box nothing reaches the canvas, so the pixels shown are the same.
    CRect shown;
    // No overlap with the clip box gives 0 and no buffer.
    if (!shown.IntersectRect(rect, currentDC->GetClipBox())) return 0;
    s.bufferSaved = currentDC;
    s.bufferRect = shown;
    if (!s.bufferDC) {
        s.bufferDC = std::make_unique<CDC>();
        s.bufferDC->CreateCompatibleDC(currentDC);
    }
    // The bitmap covers only the visible part, so buffer pixel (0,0) is bufferRect's top left, the
    // offset BufferOrigin gives to callers. On failure everything is torn down and the throw goes
    // to the caller.
    if (!s.bufferBitmap.CreateCompatibleBitmap(currentDC, shown.Width(), shown.Height())) {
        s.bufferBitmap.DeleteObject();
        DetachDC(true);
        throw CResourceException();
    }
    s.bufferDC->SelectObject(&s.bufferBitmap);
    currentDC = s.bufferDC.get();
    // The buffer starts white, the same as an erased canvas.
    currentDC->FillRect(CRect(0, 0, shown.Width(), shown.Height()), &s.background);
    return 1;
}

CPoint CDisplay::BufferOrigin() { return L().bufferRect.TopLeft(); }

void CDisplay::EndBuffer(const CRect& rect, bool noInset)
{
    Layer& s = L();
    // Does nothing unless a buffer is open.
    if (!s.bufferSaved || !s.bufferDC) return;
    currentDC = s.bufferSaved;
    s.bufferSaved = nullptr;
    // The inset keeps the part's own one-pixel edge, not the clip's.
    CRect dest = s.bufferRect;
    // A part at (10,10,50,30) is copied back only within (11,11,49,29).
    if (!noInset) dest.IntersectRect(dest, CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1));
    if (!dest.IsRectEmpty())
        currentDC->BitBlt(dest.left, dest.top, dest.Width(), dest.Height(), s.bufferDC.get(),
                          dest.left - s.bufferRect.left, dest.top - s.bufferRect.top, SRCCOPY);
    // The bitmap is freed at each end, so every BeginBuffer makes one of the size it needs.
    s.bufferDC->SelectObject(static_cast<CBitmap*>(nullptr));
    s.bufferBitmap.DeleteObject();
}

void CDisplay::LoadSharedBitmap(int slot, int id)
{
    // Throws for a slot outside the table or a picture that fails to load.
    if (slot < 0 || slot >= kSharedBitmapSlots || !L().shared[slot].LoadBitmap256(id)) throw CResourceException();
}

CBitmap256* GetSharedBitmap(int slot)
{
    // Null for a slot outside the table; a pending filler runs first, so the slot reads as filled.
    if (slot < 0 || slot >= kSharedBitmapSlots) return nullptr;
    FillSharedBitmaps();
    return &L().shared[slot];
}

void SetSharedBitmapFiller(void (*fill)()) { L().sharedFiller = fill; }

// The filler runs at most once for each time one is set.
void FillSharedBitmaps()
{
    // Taken before it runs: a filler that throws is not run again, and the
    // slots it left empty read as having no picture.
    if (void (*fill)() = std::exchange(L().sharedFiller, nullptr)) fill();
}

// ---------------------------------------------------------------- recolouring

void ReplaceBitmapColour(CBitmap& bitmap, COLORREF colour, COLORREF newColour)
{
    if (bitmap.IsNull()) return;
    const CSize size = bitmap.GetSize();
    CDC image;
    image.CreateCompatibleDC(nullptr);
    image.SelectObject(&bitmap);
    // The mask: 1 (white) where the bitmap holds the colour.
    CBitmap mask;
    // Blitting to a one-bit bitmap makes each pixel equal to the image's background colour white,
    // all others black.
    if (!mask.CreateBitmap(size.cx, size.cy, 1, 1)) throw CResourceException();
    CDC maskDC;
    maskDC.CreateCompatibleDC(nullptr);
    maskDC.SelectObject(&mask);
    image.SetBkColor(colour);
    maskDC.BitBlt(0, 0, size.cx, size.cy, &image, 0, 0, SRCCOPY);
    image.SetBkColor(kWhite);
    image.SetTextColor(kBlack);
    // Asking for the same colour gives a silhouette instead of a recolouring.
    if (colour == newColour) {
        // A silhouette: the colour's pixels white, everything else grey.
        CBrush grey(ColourRGB(0x80, 0x80, 0x80));
        image.FillRect(CRect(0, 0, size.cx, size.cy), &grey);
        image.BitBlt(0, 0, size.cx, size.cy, &maskDC, 0, 0, SRCPAINT);
        return;
    }
    // A new colour of white skips this clearing step, since the OR below sets those pixels white
    // anyway.
    if (newColour != kWhite) {
        // AND with the inverted mask: black where the colour was.
        CBitmap inverted;
        if (!inverted.CreateBitmap(size.cx, size.cy, 1, 1)) throw CResourceException();
        CDC invDC;
        invDC.CreateCompatibleDC(nullptr);
        invDC.SelectObject(&inverted);
        invDC.BitBlt(0, 0, size.cx, size.cy, &maskDC, 0, 0, NOTSRCCOPY);
        image.BitBlt(0, 0, size.cx, size.cy, &invDC, 0, 0, SRCAND);
    }
    // A new colour of black needs only the clearing step above.
    if (newColour != kBlack) {
        // OR with the new colour where the mask is set, black elsewhere.
        CBitmap paint;
        if (!paint.CreateBitmap(size.cx, size.cy, 1, 32)) throw CResourceException();
        CDC paintDC;
        paintDC.CreateCompatibleDC(nullptr);
        paintDC.SelectObject(&paint);
        paintDC.SetTextColor(kBlack);
        paintDC.SetBkColor(newColour);
        paintDC.BitBlt(0, 0, size.cx, size.cy, &maskDC, 0, 0, SRCCOPY);
        image.BitBlt(0, 0, size.cx, size.cy, &paintDC, 0, 0, SRCPAINT);
    }
}

bool ComposeIconBitmap(CBitmap& source, CBitmap& destination, int leftIcon, int rightIcon)
{
    if (source.IsNull()) return false;
    const CSize size = source.GetSize();
    // The destination grows 32 pixels for each icon and starts all white, with the source placed
    // after the left icon.
    const int extra = (leftIcon ? 32 : 0) + (rightIcon ? 32 : 0);
    if (!destination.CreateBitmap(size.cx + extra, size.cy, 1, source.BitsPixel())) return false;
    destination.Image().fill(0xFFFFFFFFu);
    CDC src, dst;
    src.CreateCompatibleDC(nullptr);
    dst.CreateCompatibleDC(nullptr);
    dst.SelectObject(&destination);
    src.SelectObject(&source);
    dst.BitBlt(leftIcon ? 32 : 0, 0, size.cx, size.cy, &src, 0, 0, SRCCOPY);
    auto icon = [](int id, CBitmap256& loaded) -> CBitmap* {
        Layer& s = L();
        // Pictures 457 and 418 are kept in the layer after their first load; other icons are
        // loaded anew on each call.
        if (id == 457 || id == 418) {
            CBitmap256& shared = s.icons[id == 457 ? 0 : 1];
            if (shared.IsNull()) shared.LoadBitmap256(id);
            return shared.IsNull() ? nullptr : &shared;
        }
        return loaded.LoadBitmap256(id) ? &loaded : nullptr;
    };
    CBitmap256 leftLoaded, rightLoaded;
    if (leftIcon) {
        CBitmap* b = icon(leftIcon, leftLoaded);
        // A failed icon load returns false with the destination already partly drawn.
        if (!b) return false;
        src.SelectObject(b);
        dst.BitBlt(0, 0, 32, 32, &src, 0, 0, SRCCOPY);
    }
    if (rightIcon) {
        CBitmap* b = icon(rightIcon, rightLoaded);
        if (!b) return false;
        src.SelectObject(b);
        dst.BitBlt(size.cx + (leftIcon ? 32 : 0), 0, 32, 32, &src, 0, 0, SRCCOPY);
    }
    return true;
}
