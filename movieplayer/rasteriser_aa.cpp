// Anti-aliasing of the rasteriser: 4 x 4 super-sampling through coverage
// runs.
//
// Each pixel row owns a list of runs spanning the clip width in quarter
// pixels. A span on one of the four sub-lines splits the runs at its ends and
// appends its fill list to every run in between; at the fourth sub-line the
// runs are resolved. Whole pixels of a run that every sub-line covered with
// the same fills are painted like a span without anti-aliasing; other pixels
// sum the composited colour of each sub-line (× quarter pixels covered for
// the partial pixels at run ends) and divide by the sample count, and the
// result goes over what the buffer holds unless it is opaque.
#include "movieplayer/rasteriser.h"

#include <algorithm>
#include <cstring>

namespace movie {

namespace {
constexpr int kRunFills = 12;

// Read32 and Write32 for one pixel, without the calls: a colour over the
// 32-bit screen word under it (over transparent white when nothing was
// drawn there), as a word.
inline uint32_t Over32(ColorRecord c, uint32_t under, bool backgroundPresent)
{
    if (RecAlpha(c) < 255) {
        const uint32_t v = under;
        c = Over(c, backgroundPresent ? MakeRecord((v >> 16) & 255, (v >> 8) & 255, v & 255, v >> 24) : MakeRecord(255, 255, 255, 0));
    }
    return static_cast<uint32_t>((c & 0xFF) | ((c >> 8) & 0xFF00) | ((c >> 16) & 0xFF0000) | ((c >> 24) & 0xFF000000));
}
}  // namespace

struct Rasteriser::Run {
    Run* next;
    int32_t x0, x1;  // sub-pixels
    uint8_t count;   // sub-lines recorded
    uint8_t stamp;   // the sub-line (0-3) last recorded, 0xFF before any
    bool uniform;
    bool transparent;
    uint8_t kinds;
    uint8_t n[4];
    FillRecord* fills[4][kRunFills];
};

namespace {

// Copies a run's header and only the fill lists it has recorded (a whole
// record is 400 bytes; most splits happen before anything is recorded).
void CopyRun(Rasteriser::Run* dst, const Rasteriser::Run* src);

}  // namespace

void Rasteriser::StartRuns()
{
    if (runs_.Allocator().BlockCount() == 0) runs_.Init(128, true, 0x55555555);
    while (runHead_) {
        Run* n = runHead_->next;
        runs_.Delete(runHead_);
        runHead_ = n;
    }
    accPixel_ = -1;
    acc_ = 0;
    runHead_ = static_cast<Run*>(runs_.Allocator().Alloc());
    if (!runHead_) return;
    runHead_->next = nullptr;
    runHead_->x0 = clipL_;
    runHead_->x1 = clipR_;
    runHead_->count = 0;
    runHead_->stamp = 0xFF;
    runHead_->uniform = true;
    runHead_->transparent = false;
    runHead_->kinds = 0;
    runCursor_ = runHead_;
}

// Sub-line y starts; same says its edges are those of line y - 1 in the same
// order and at the same x, so it would record exactly what y - 1 recorded.
// Returns true when the runs already hold that recording (the walk is
// skipped). A row whose four sub-lines all recorded one pattern leaves runs
// that are exactly what the next row builds when its sub-lines repeat the
// pattern too, so they are kept (carried); a later sub-line that differs
// cuts them back to the copies a fresh row would hold at that point. Long
// straight vertical edges (rectangles, the background) thus cost the
// comparison of their x per sub-line, and nothing is rebuilt.
bool Rasteriser::StartLine(int y, bool same)
{
    const int s = y & 3;
    if (s == 0) {
        if (same && pure_ && runHead_) {
            carried_ = true;
            return true;
        }
        StartRuns();
        pure_ = true;
        carried_ = false;
        runCursor_ = runHead_;
        return false;
    }
    runCursor_ = runHead_;
    if (carried_) {
        if (same) return true;
        for (Run* r = runHead_; r; r = r->next) {
            if (r->count > s) {
                r->count = static_cast<uint8_t>(s);
                r->stamp = static_cast<uint8_t>(s - 1);
            }
        }
        carried_ = false;
        pure_ = false;
        return false;
    }
    if (same) {
        RepeatLine(s);
        return true;
    }
    pure_ = false;
    return false;
}

// Records on sub-line s what sub-line s - 1 recorded: the same fill list
// again in each run it reached (its span ends already split the runs). The
// uniform, transparent and kinds flags cannot change.
void Rasteriser::RepeatLine(int s)
{
    for (Run* r = runHead_; r; r = r->next) {
        if (r->stamp != s - 1 || r->count == 0 || r->count >= 4) continue;
        const int c = r->count;
        r->n[c] = r->n[c - 1];
        std::memcpy(r->fills[c], r->fills[c - 1], sizeof(FillRecord*) * r->n[c]);
        r->count = static_cast<uint8_t>(c + 1);
        r->stamp = static_cast<uint8_t>(s);
    }
}

void Rasteriser::RecordSpan(int x0, int x1)
{
    FillRecord* list[255];
    const int got = Collect(list, 255);
    if (got == 0) return;
    // At most twelve fills per sub-line; later ones overwrite the twelfth.
    const int n = std::min(got, kRunFills);
    if (got > kRunFills) list[kRunFills - 1] = list[got - 1];
    Run* r = runCursor_ ? runCursor_ : runHead_;
    while (r && r->x1 <= x0) r = r->next;
    while (r && r->x0 < x1) {
        if (r->x0 < x0) {
            // Split at x0: the copy keeps the right part.
            Run* c = static_cast<Run*>(runs_.Allocator().Alloc());  // left uninitialised: CopyRun fills it
            if (!c) return;
            CopyRun(c, r);
            c->x0 = x0;
            r->x1 = x0;
            r->next = c;
            r = c;
        }
        if (r->x1 > x1) {
            Run* c = static_cast<Run*>(runs_.Allocator().Alloc());  // left uninitialised: CopyRun fills it
            if (!c) return;
            CopyRun(c, r);
            c->x0 = x1;
            r->x1 = x1;
            r->next = c;
        }
        if (r->count < 4) {
            const int s = r->count;
            r->n[s] = static_cast<uint8_t>(n);
            bool same = s == 0 || r->n[0] == n;
            for (int i = 0; i < n; ++i) {
                r->fills[s][i] = list[i];
                if (list[i]->transparent) r->transparent = true;
                r->kinds |= static_cast<uint8_t>(1u << list[i]->kind);
                if (s > 0 && same) same = r->fills[0][i] == list[i];
            }
            if (!same) r->uniform = false;
            r->count = static_cast<uint8_t>(s + 1);
            r->stamp = static_cast<uint8_t>(y_ & 3);
        }
        runCursor_ = r;
        r = r->next;
    }
}

namespace {

void CopyRun(Rasteriser::Run* dst, const Rasteriser::Run* src)
{
    dst->next = src->next;
    dst->x0 = src->x0;
    dst->x1 = src->x1;
    dst->count = src->count;
    dst->stamp = src->stamp;
    dst->uniform = src->uniform;
    dst->transparent = src->transparent;
    dst->kinds = src->kinds;
    for (int s = 0; s < src->count; ++s) {
        dst->n[s] = src->n[s];
        std::memcpy(dst->fills[s], src->fills[s], sizeof(FillRecord*) * src->n[s]);
    }
}

}  // namespace

// Sum over the run's sub-lines of the fills composited bottom-up over
// transparent black, at pixel (px, py).
ColorRecord Rasteriser::RunSum(Run* r, int px, int py)
{
    const int lines = r->uniform ? (r->count ? 1 : 0) : r->count;
    ColorRecord sum = 0;
    for (int s = 0; s < lines; ++s) {
        ColorRecord c = 0;
        for (int i = r->n[s] - 1; i >= 0; --i) {
            FillRecord* f = r->fills[s][i];
            ColorRecord fc = ColorAt(f, px, py);
            if (f->highlight) ApplyHighlight(f->highlight, py, px, &fc, 1);
            c = Over(fc, c);
        }
        sum += c;
    }
    if (r->uniform) sum *= r->count;
    return sum;
}

// RunSum over n pixels: each fill's colours come for the whole stretch at
// once (a gradient's ramp walked, a bitmap's row sampled), then each
// sub-line is composited per pixel. The lowest fill goes over transparent
// black, which leaves it as it is.
void Rasteriser::RunSums(Run* r, int px, int py, int n, ColorRecord* out)
{
    const int lines = r->uniform ? (r->count ? 1 : 0) : r->count;
    ColorRecord line[256], fc[256];
    std::fill(out, out + n, ColorRecord{0});
    for (int s = 0; s < lines; ++s) {
        const int fills = r->n[s];
        if (fills == 0) continue;
        for (int i = fills - 1; i >= 0; --i) {
            FillRecord* f = r->fills[s][i];
            ColorRecord* dst = i == fills - 1 ? line : fc;
            PixelColors(f, py, px, n, dst);
            if (f->highlight) ApplyHighlight(f->highlight, py, px, dst, n);
            if (dst == fc)
                for (int j = 0; j < n; ++j) line[j] = Over(fc[j], line[j]);
        }
        for (int j = 0; j < n; ++j) out[j] += line[j];
    }
    if (r->uniform)
        for (int j = 0; j < n; ++j) out[j] *= r->count;
}

void Rasteriser::WriteBlended(int py, int x, int n, ColorRecord* c, bool direct)
{
    if (!direct) {
        ColorRecord bg[256];
        ReadBackground(py, x, x + n, bg);
        for (int i = 0; i < n; ++i) {
            const unsigned a = RecAlpha(c[i]);
            if (a == 0) c[i] = bg[i];
            else if (a < 255) c[i] = Over(c[i], bg[i]);
        }
    }
    writer_(target_, py, x, x + n, c);
}

void Rasteriser::FlushPartial(int py)
{
    if (accPixel_ < 0) return;
    ColorRecord c = (acc_ >> 4) & kChannelMask;
    const unsigned a = RecAlpha(c);
    if (a != 0 && (target_.format == 7 || target_.format == 8)) {
        uint32_t* p = reinterpret_cast<uint32_t*>(target_.Row(py)) + accPixel_;
        *p = Over32(c, *p, backgroundPresent);
    } else if (a != 0) {
        if (a < 255) {
            ColorRecord bg;
            ReadBackground(py, accPixel_, accPixel_ + 1, &bg);
            c = Over(c, bg);
        }
        writer_(target_, py, accPixel_, accPixel_ + 1, &c);
    }
    accPixel_ = -1;
    acc_ = 0;
}

void Rasteriser::ResolveRow(int py)
{
    if (target_.Diffuses()) target_.NewLine();
    if (!(fastPaths && carried_ && rowOpsReusable_)) BuildRowOps(py);
    RunRowOps(py, rowOps_.data(), rowOps_.data() + rowOps_.size());
}

// Whole pixels of a run that every sub-line covered with the same fills are
// painted like a span; the partial pixels at run ends collect the coverage
// of every run that touches them (sum × quarter pixels covered, 16 samples).
void Rasteriser::BuildRowOps(int py)
{
    rowOps_.clear();
    rowOpsReusable_ = true;
    int accPx = -1;
    ColorRecord acc = 0;
    auto flush = [&] {
        if (accPx >= 0) rowOps_.push_back({RowOp::kPixel, false, accPx, accPx + 1, nullptr, acc});
        accPx = -1;
        acc = 0;
    };
    auto add = [&](int px, ColorRecord v) {
        if (px != accPx) {
            flush();
            accPx = px;
        }
        acc += v;
    };
    auto sum = [&](Run* r, int px) {
        const int lines = !rowOpsReusable_ ? 0 : r->uniform ? std::min<int>(r->count, 1) : r->count;
        for (int s = 0; s < lines; ++s)
            for (int i = 0; i < r->n[s]; ++i)
                if (!SameOnEveryRow(r->fills[s][i])) rowOpsReusable_ = false;
        return RunSum(r, px, py);
    };
    for (Run* r = runHead_; r; r = r->next) {
        if (r->count == 0) continue;
        const int x0 = r->x0, x1 = r->x1;
        const int first = (x0 + 3) >> 2;  // first whole pixel
        const int last = x1 >> 2;         // one past the last whole pixel
        const bool varies = (r->kinds & ((1u << kFillBitmap) | (1u << kFillGradient))) != 0;
        if (first > last) {
            // Inside one pixel.
            add(x0 >> 2, sum(r, x0 >> 2) * static_cast<unsigned>(x1 - x0));
            continue;
        }
        if (x0 & 3) add(x0 >> 2, sum(r, x0 >> 2) * static_cast<unsigned>(first * 4 - x0));
        if (first < last) {
            flush();
            if (r->uniform && r->count == 4) {
                rowOps_.push_back({RowOp::kList, false, first, last, r, 0});
            } else {
                const bool direct = r->count == 4 && !r->transparent;
                // A run of solid fills has one colour; others are summed per
                // pixel when the operation runs.
                const ColorRecord once = varies ? 0 : ((sum(r, first) >> 2) & kChannelMask);
                rowOps_.push_back({RowOp::kAverage, direct, first, last, varies ? r : nullptr, once});
            }
        }
        if (x1 & 3) add(last, sum(r, last) * static_cast<unsigned>(x1 - last * 4));
    }
    flush();
}

void Rasteriser::RunRowOps(int py, const RowOp* begin, const RowOp* end)
{
    for (const RowOp* o = begin; o != end; ++o) {
        const RowOp& op = *o;
        switch (op.kind) {
        case RowOp::kPixel:
            accPixel_ = op.x0;
            acc_ = op.value;
            FlushPartial(py);
            break;
        case RowOp::kList: PaintList(op.run->fills[0], op.run->n[0], py, op.x0, op.x1); break;
        case RowOp::kAverage: {
            ColorRecord buf[256];
            for (int x = op.x0; x < op.x1; x += 256) {
                const int n = std::min(256, op.x1 - x);
                if (op.run && fastPaths) {
                    RunSums(op.run, x, py, n, buf);
                    for (int i = 0; i < n; ++i) buf[i] = (buf[i] >> 2) & kChannelMask;
                } else if (op.run) {
                    for (int i = 0; i < n; ++i) buf[i] = (RunSum(op.run, x + i, py) >> 2) & kChannelMask;
                } else
                    std::fill(buf, buf + n, op.value);
                WriteBlended(py, x, n, buf, op.direct);
            }
            break;
        }
        }
    }
}

// RunRowOps on rows py0..py1. On 32-bit screens the rows are run one after
// the other: the first as usual, the rest from what it wrote, so each row's
// edge pixels and spans are written while its cache lines are at hand (run
// operation by operation down the frame, the edge pixels cost a cache miss
// per row and took more time than the spans): a partly covered pixel is its
// kept sum over the screen, a span of fills that are the same on every row
// (opaque at the bottom) a copy of the first row's pixels (a fill for one
// opaque solid colour: the C library's fill outruns the copy), anything
// else painted again. On other screens each operation runs down all the rows
// before the next: the operations of a row write separate pixels and read
// only their own, so the order between them does not matter (error
// diffusion, which carries from pixel to pixel, is excluded by the caller).
void Rasteriser::RunRowOpsDown(int py0, int py1)
{
    if (target_.format == 7 || target_.format == 8) {
        RunRowOps(py0, rowOps_.data(), rowOps_.data() + rowOps_.size());
        for (RowOp& op : rowOps_) {
            if (op.kind != RowOp::kList) continue;
            FillRecord* const* list = op.run->fills[0];
            const int n = op.run->n[0];
            const FillRecord* f = list[0];
            bool same = !list[n - 1]->transparent;
            for (int k = 0; k < n && same; ++k) same = SameOnEveryRow(list[k]);
            op.rows = !same ? RowOp::kPaint
                      : n == 1 && f->kind == kFillSolid && !f->plainPainter && f->pattern.uniform ? RowOp::kFill
                                                                                                  : RowOp::kCopy;
        }
        const uint32_t* first = reinterpret_cast<const uint32_t*>(target_.Row(py0));
        for (int py = py0 + 1; py <= py1; ++py) {
            uint32_t* row = reinterpret_cast<uint32_t*>(target_.Row(py));
            for (const RowOp& op : rowOps_) {
                if (op.kind == RowOp::kPixel) {
                    const ColorRecord c = (op.value >> 4) & kChannelMask;
                    if (RecAlpha(c) != 0) row[op.x0] = Over32(c, row[op.x0], backgroundPresent);
                } else if (op.kind == RowOp::kList && op.rows == RowOp::kFill) {
                    Fill32(row + op.x0, static_cast<size_t>(op.x1 - op.x0), op.run->fills[0][0]->pattern.word);
                } else if (op.kind == RowOp::kList && op.rows == RowOp::kCopy) {
                    std::memcpy(row + op.x0, first + op.x0, 4 * static_cast<size_t>(op.x1 - op.x0));
                } else {
                    RunRowOps(py, &op, &op + 1);
                }
            }
        }
        return;
    }
    for (const RowOp& op : rowOps_) {
        if (op.kind == RowOp::kList) {
            PaintListDown(op.run->fills[0], op.run->n[0], py0, py1, op.x0, op.x1);
            continue;
        }
        const RowOp* one = &op;
        for (int py = py0; py <= py1; ++py) RunRowOps(py, one, one + 1);
    }
}

}  // namespace movie
