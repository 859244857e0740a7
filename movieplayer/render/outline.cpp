/*
 * Walks shape, morph-shape and static-text characters as sequences of curves, telling an
 * OutlineSink which fills each edge bounds, under which rule, and which edges are stroked.
 * WalkCharacter dispatches by kind. Shapes and glyphs go through WalkShape; morph shapes go
 * through WalkMorph, which pairs each start edge with the next edge of the end shape. A WalkState
 * per walk tracks the current fill and line styles, and ChangeStyles updates it, closing any open
 * stroke before opening another so each BeginStroke meets one EndStroke. Text runs every glyph
 * through WalkShape with a matrix built from the record's offsets, height and the text matrix.
 */
#include "movieplayer/render/outline.h"

#include <algorithm>
#include <cmath>

#include "movieplayer/character/character.h"
#include "movieplayer/character/morph.h"
#include "movieplayer/stream/movie_buffer.h"
#include "movieplayer/stream/tag_codes.h"

namespace movie {

namespace {

// The current fill and line styles of a walk, and what they make.
struct WalkState {
    // Style indices as the records give them, 1-based with 0 meaning none; a, b and rule are
    // derived from them by ChooseFills.
    int fill0 = 0, fill1 = 0, line = 0;
    int a = 0, b = 0, rule = 1;
    bool hasFill = false;
    bool stroking = false;

    // Moves a lone fill into a. For example, fill0=0 and fill1=3 give a=3, b=0 and one-fill parity
    // (winding for a glyph), while fill0=2 and fill1=3 give two-fills parity.
    void ChooseFills(bool glyph, bool morph)
    {
        a = fill0;
        b = fill1;
        if (a == 0 && b != 0) {
            a = b;
            b = 0;
        }
        // In a morph, the same fill on both sides of an edge is reported once.
        if (morph && a == b) b = 0;
        rule = (a && b) ? kRuleTwoFillsParity : (glyph ? kRuleWinding : kRuleOneFillParity);
        hasFill = a != 0 || b != 0;
    }
};

void ChangeStyles(const ShapeRecord& r, const ShapeReader& reader, const MovieMatrix& m, bool glyph, bool morph,
                  WalkState& s, OutlineSink& sink)
{
    if (r.flags & ShapeRecord::kNewStyles) {
        // Indices into the old arrays no longer apply, so all three reset, and the sink receives
        // the new arrays and base before any edge uses them.
        s.fill0 = s.fill1 = s.line = 0;
        sink.Styles(reader.Fills(), reader.Lines(), reader.StyleBase());
    }
    if (r.flags & ShapeRecord::kFill0) s.fill0 = r.fill0;
    if (r.flags & ShapeRecord::kFill1) s.fill1 = r.fill1;
    // Also runs on new styles alone, so a, b and hasFill drop to zero with the reset.
    if (r.flags & (ShapeRecord::kFill0 | ShapeRecord::kFill1 | ShapeRecord::kNewStyles)) s.ChooseFills(glyph, morph);
    if (r.flags & (ShapeRecord::kLine | ShapeRecord::kNewStyles)) {
        if (r.flags & ShapeRecord::kLine) s.line = r.lineStyle;
        // Any line change ends the open stroke first, keeping BeginStroke and EndStroke paired.
        if (s.stroking) sink.EndStroke();
        s.stroking = false;
        // The 1-based index is checked against the line array; zero or out-of-range leaves
        // stroking off.
        if (s.line > 0 && size_t(s.line) <= reader.Lines().size()) {
            const LineStyle& l = reader.Lines()[size_t(s.line) - 1];
            // A zero-width morph line draws no stroke, whereas a plain shape still begins one,
            // with MapLineWidth giving 0.
            if (!morph || l.width > 0) {
                sink.BeginStroke(s.line, MapLineWidth(m, l.width));
                s.stroking = true;
            }
        }
    }
}

void Edge(const Curve& c, WalkState& s, OutlineSink& sink)
{
    // An edge can feed both a fill and a stroke at once.
    if (s.hasFill) sink.FillEdge(c, s.a, s.b, s.rule);
    if (s.stroking) sink.StrokeSegment(c);
}

Curve CurveOf(const ShapeRecord& r)
{
    return r.line ? MakeLine(r.start, r.end) : MakeCurve(r.start, r.control, r.end);
}

}  // namespace

int32_t MapLineWidth(const MovieMatrix& m, uint16_t width)
{
    // The length of (w, w) through the matrix, divided by sqrt 2, rounded at
    // the end.  Mapping the vector to whole units first (as MatrixMapLength
    // does) truncates twice: at 1/20 pixel per twip a 40-twip (2 pixel) line
    // came out 1 pixel wide and a 4-pixel one 3.
    if (width == 0) return 0;
    // Worked example: a=d=3277 (about 1/20), b=c=0, width 40 gives vx = vy = 40*3277/65536 ≈ 2.0;
    // the hypot is about 2.83, and dividing by sqrt 2 and rounding gives 2.
    double vx = double(width) * (double(m.a) + double(m.c)) / 65536.0;
    double vy = double(width) * (double(m.b) + double(m.d)) / 65536.0;
    double w = std::hypot(vx, vy) / std::sqrt(2.0);
    int32_t r = SaturateDouble(w + 0.5);
    // A nonzero width never maps below 1.
    return r < 1 ? 1 : r;
}

// Returns the count of pieces written to out, each monotonic in y, so a horizontal ray crosses
// each piece at most once; a line, or a control between the end heights, is already monotonic.
int SplitMonotonicY(const Curve& c, Curve out[2])
{
    int32_t lo = std::min(c.start.y, c.end.y), hi = std::max(c.start.y, c.end.y);
    if (c.isLine || (c.control.y >= lo && c.control.y <= hi)) {
        out[0] = c;
        return 1;
    }
    // In 64 bits: the sum of two coordinates passes the 32-bit range.
    const int64_t den = int64_t{c.start.y} + c.end.y - 2 * int64_t{c.control.y};
    // A zero denominator means y has no turning point, so the curve stays whole.
    if (den == 0) {
        out[0] = c;
        return 1;
    }
    const int64_t num = int64_t{c.start.y} - c.control.y;
    // t is where dy/dt is zero, in Fixed: start.y=0, control.y=10, end.y=0 gives num=-10 and
    // den=-20, so t is one half, the peak. The clamp keeps the quotient in Fixed range; t outside
    // (0,1) leaves the curve whole.
    Fixed t = Fixed(std::clamp<int64_t>(num * kFixedOne / den, -1, kFixedOne));
    if (t <= 0 || t >= kFixedOne) {
        out[0] = c;
        return 1;
    }
    SplitAt(c, t, out[0], out[1]);
    return 2;
}

void WalkShape(ShapeReader& reader, const MovieMatrix& matrix, const OutlineOptions& options, OutlineSink& sink)
{
    WalkState s;
    // Glyph walks report no style arrays to the sink.
    if (!options.glyph) sink.Styles(reader.Fills(), reader.Lines(), reader.StyleBase());
    for (;;) {
        const ShapeRecord& r = reader.Next();
        if (r.flags == ShapeRecord::kEnd) break;
        // Every record other than an edge or the end changes styles.
        if (r.flags == ShapeRecord::kEdge) Edge(CurveOf(r), s, sink);
        else ChangeStyles(r, reader, matrix, options.glyph, options.morph, s, sink);
    }
    // Closes a stroke still open when the records run out.
    if (s.stroking) sink.EndStroke();
}

// Style records come only from the start shape; end-shape records that aren't edges are skipped,
// so the nth start edge meets the nth end edge. t is the morph ratio.
void WalkMorph(ShapeReader& start, ShapeReader& end, const MovieMatrix& matrix, Fixed t, OutlineSink& sink)
{
    WalkState s;
    sink.Styles(start.Fills(), start.Lines(), start.StyleBase());
    for (;;) {
        const ShapeRecord& r = start.Next();
        if (r.flags == ShapeRecord::kEnd) break;
        if (r.flags != ShapeRecord::kEdge) {
            ChangeStyles(r, start, matrix, false, true, s, sink);
            continue;
        }
        const ShapeRecord* e = &end.Next();
        while (e->flags != ShapeRecord::kEdge && e->flags != ShapeRecord::kEnd) e = &end.Next();
        if (e->flags == ShapeRecord::kEnd) {
            // The end shape ran out: the rest of the start shape stands as it is.
            Edge(CurveOf(r), s, sink);
            continue;
        }
        MoviePoint p0 = InterpolatePoint(r.start, e->start, t);
        MoviePoint p1 = InterpolatePoint(r.end, e->end, t);
        // The result is a line only when both edges are lines; otherwise the control points are
        // interpolated too.
        Curve c = (r.line && e->line) ? MakeLine(p0, p1) : MakeCurve(p0, InterpolatePoint(r.control, e->control, t), p1);
        Edge(c, s, sink);
    }
    if (s.stroking) sink.EndStroke();
}

namespace {

// Static text records (after the text's matrix and the two bit counts):
// UI8 flags (0 ends): 0x08 font id UI16, 0x04 colour (RGB, RGBA in the
// second format), 0x01 x offset SI16, 0x02 y offset SI16, 0x08 height UI16;
// then UI8 glyph count and per glyph UB[glyphBits] index, SB[advanceBits]
// advance.  Glyph shapes sit in the font's offset table.
void WalkText(const Character& text, const CharacterDictionary& dict, const MovieMatrix& m, OutlineSink& sink)
{
    StreamCursor c = text.Cursor();
    MovieMatrix textMatrix = ReadMatrix(c);
    MovieMatrix full;
    MatrixConcatRound(textMatrix, m, full);
    unsigned glyphBits = c.UI8(), advanceBits = c.UI8();
    // A field wider than 32 bits can't be read, so nothing is walked.
    if (glyphBits > 32 || advanceBits > 32) return;
    // DefineText2 colours carry alpha.
    bool alpha = text.tagCode == kTagDefineText2;
    const Character* font = nullptr;
    Fixed scale = 0;
    // x, y and the font carry over between records unless a record sets them again.
    int32_t x = 0, y = 0;
    // Each record takes at least two bytes, so the loop ends with the tag.
    while (!c.AtEnd()) {
        uint8_t flags = c.UI8();
        if (flags == 0 || c.Overrun()) break;
        uint16_t fontId = 0;
        if (flags & 0x08) fontId = c.UI16();
        if (flags & 0x04) sink.TextColour(c.Colour(alpha));
        if (flags & 0x01) x = c.SI16();
        if (flags & 0x02) y = c.SI16();
        if (flags & 0x08) {
            const Character* f = dict.Find(fontId);
            // An id that isn't a font clears the font, so later glyphs only advance.
            font = f && f->kind == kCharFont ? f : nullptr;
            // Height times 64 as Fixed: height 1024 gives 65536, a scale of 1.0.
            scale = Fixed(c.UI16()) * 64;
        }
        unsigned count = c.UI8();
        for (unsigned i = 0; i < count && !c.Overrun(); ++i) {
            uint32_t index = c.UB(glyphBits);
            int32_t advance = c.SB(advanceBits);
            // Only indices within glyphCount read the offset table.
            if (font && index < font->glyphCount && font->movie) {
                bool wide = font->fontFlags & 0x08;
                StreamCursor table = font->Cursor();
                size_t tablePos = table.Pos();
                // Font flag 0x08 selects 32-bit offsets; offsets count from the table start and
                // must land inside the font's body.
                table.Skip(index * (wide ? 4 : 2));
                uint32_t offset = wide ? table.UI32() : table.UI16();
                if (!table.Overrun() && offset < table.End() - tablePos) {
                    StreamCursor glyph(table.Data(), tablePos + offset, table.End());
                    MovieMatrix g = MatrixScale(scale, scale);
                    g.tx = x;
                    g.ty = y;
                    MovieMatrix gm;
                    MatrixConcatRound(g, full, gm);
                    ShapeReader reader(glyph, gm, ShapeFormat{});
                    reader.ReadIndexBits(1);
                    OutlineOptions o;
                    o.glyph = true;
                    WalkShape(reader, gm, o, sink);
                }
            }
            // Advances apply even to undrawn glyphs so later ones keep their places; the sum
            // saturates instead of wrapping.
            x = SaturateToInt32(int64_t(x) + advance);
        }
        // Each record starts on a byte boundary after the glyph bit fields.
        c.Align();
    }
}

}  // namespace

// Returns false only for kinds with no outline; a shape whose styles fail to read returns true
// having walked nothing.
bool WalkCharacter(const Character& ch, const CharacterDictionary& dict, const MovieMatrix& m, uint16_t ratio,
                   OutlineSink& sink)
{
    switch (ch.kind) {
    case kCharShape: {
        ShapeFormat f;
        f.alpha = ch.tagCode == kTagDefineShape3;
        ShapeReader reader(ch.Cursor(), m, f);
        if (!reader.ReadStyles()) return true;
        WalkShape(reader, m, OutlineOptions{}, sink);
        return true;
    }
    case kCharMorphShape: {
        ShapeFormat f;
        f.alpha = true;
        f.morph = true;
        f.ratio = ratio;
        StreamCursor all = ch.Cursor();
        // The end shape's offset is clamped to the body; if it lies before the start, nothing is
        // walked. The start reader covers [Pos, endEdges) and the end reader covers [endEdges,
        // End).
        size_t endEdges = ch.morphEndEdges > all.End() ? all.End() : ch.morphEndEdges;
        if (endEdges < all.Pos()) return true;
        ShapeReader start(StreamCursor(all.Data(), all.Pos(), endEdges), m, f);
        ShapeReader end(StreamCursor(all.Data(), endEdges, all.End()), m, f);
        if (!start.ReadStyles()) return true;
        // The end shape has no style arrays, only its index bit counts.
        end.ReadIndexBits();
        WalkMorph(start, end, m, ratio, sink);
        return true;
    }
    case kCharText:
        WalkText(ch, dict, m, sink);
        return true;
    default:
        return false;
    }
}

}  // namespace movie
