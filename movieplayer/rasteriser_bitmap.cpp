// Bitmap fills of the rasteriser: the generic per-pixel samplers (nearest
// and bilinear, clamped or repeated, every bitmap format) and the direct
// spans of opaque 32-bit bitmaps on 32-bit screens.
#include "movieplayer/rasteriser.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <new>

namespace movie {

namespace {

// One bitmap pixel as a premultiplied colour record.
inline ColorRecord BitmapPixel(const BitmapRecord& b, int px, int py)
{
    const uint8_t* row = b.pixels + static_cast<long>(py) * b.rowBytes;
    switch (b.format) {
    case kBitmap32: {
        const uint8_t* p = row + 4 * px;
        return MakeRecord(p[2], p[1], p[0], p[3]);
    }
    case kBitmap555: {
        uint16_t v;
        std::memcpy(&v, row + 2 * px, 2);
        return MakeRecord(kExpand5[(v >> 10) & 31], kExpand5[(v >> 5) & 31], kExpand5[v & 31], 255);
    }
    default: {
        const int bpp = BitmapBitsPerPixel(b.format);
        const int perByte = 8 / bpp;
        const unsigned index = bpp == 8 ? row[px] : (row[px / perByte] >> (8 - bpp * (px % perByte + 1))) & ((1u << bpp) - 1);
        const uint32_t c = b.colors && index < b.colors->count ? b.colors->entries[index] : 0;
        return MakeRecord((c >> 16) & 255, (c >> 8) & 255, c & 255, c >> 24);
    }
    }
}

inline int64_t FloorMod(int64_t a, int64_t m)
{
    // The division costs tens of cycles; values already in range or within
    // one period below it (the usual starts and steps) skip it, and a power
    // of two (m > 0) is a mask in two's complement.
    if (a >= 0 && a < m) return a;
    if (a < 0 && a >= -m) return a + m;
    if ((m & (m - 1)) == 0) return a & (m - 1);
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Where a span starting at (x, y) first reads in the bitmap, in 16.16 bitmap
// coordinates, and its step per pixel.  A repeated bitmap takes the floor
// modulo of the start and of the steps, so the per-pixel wrap is at most
// one subtraction.
struct BitmapWalk {
    int64_t w16, h16, u, v, du, dv;
    bool clipped;
};

inline BitmapWalk StartWalk(const FillRecord& f, int x, int y)
{
    const BitmapRecord& b = *f.bitmap;
    BitmapWalk s{int64_t{b.width} << 16, int64_t{b.height} << 16, 0, 0, f.ia, f.ib, (f.type & 1) != 0};
    s.u = ((static_cast<int64_t>(f.ia) * (int64_t{x} << 16)) >> 16) + ((static_cast<int64_t>(f.ic) * (int64_t{y} << 16)) >> 16) + f.itx;
    s.v = ((static_cast<int64_t>(f.ib) * (int64_t{x} << 16)) >> 16) + ((static_cast<int64_t>(f.id) * (int64_t{y} << 16)) >> 16) + f.ity;
    if (!s.clipped) {
        s.u = FloorMod(s.u, s.w16);
        s.v = FloorMod(s.v, s.h16);
        s.du = FloorMod(s.du, s.w16);
        s.dv = FloorMod(s.dv, s.h16);
    }
    return s;
}

template <int Format>
inline ColorRecord Fetch(const BitmapRecord& b, int px, int py)
{
    if constexpr (Format == kBitmap32) {
        const uint8_t* p = b.pixels + static_cast<long>(py) * b.rowBytes + 4 * px;
        uint32_t v;
        std::memcpy(&v, p, 4);
        // bytes b, g, r, a into the 16-bit lanes
        const uint64_t w = v;
        return (w & 0xFF) | (w & 0xFF00) << 8 | (w & 0xFF0000) << 16 | (w & 0xFF000000) << 24;
    } else if constexpr (Format == kBitmap8) {
        const uint8_t index = b.pixels[static_cast<long>(py) * b.rowBytes + px];
        const uint32_t c = b.colors && index < b.colors->count ? b.colors->entries[index] : 0;
        return MakeRecord((c >> 16) & 255, (c >> 8) & 255, c & 255, c >> 24);
    } else {
        return BitmapPixel(b, px, py);
    }
}

// Where the sample at (u, v), in 16.16 bitmap pixels, reads the bitmap.
// Repeated bitmaps first wrap u and v into the bitmap.  Nearest sampling
// reads (px, py); bilinear sampling on an 8 x 8 sub-position grid reads the
// four neighbours with weights wt: repeated bitmaps wrap to the first column
// and row, clipped ones fold outside neighbours onto the edge pixels
// (negative coordinates count as 0).
struct SamplePoint {
    int px, py, px1, py1;
    const uint8_t* wt;
};

template <bool Smooth, bool Clipped>
inline SamplePoint LocateSample(int64_t& u, int64_t& v, int64_t w16, int64_t h16, int wmax, int hmax)
{
    if constexpr (!Clipped) {
        while (u >= w16) u -= w16;
        while (u < 0) u += w16;
        while (v >= h16) v -= h16;
        while (v < 0) v += h16;
    }
    int64_t su = u, sv = v;
    if constexpr (Clipped) {
        // Bounded in 64 bits, before the pixel index becomes an int: a far
        // sample (a huge translation or scale) would wrap past INT_MAX to a
        // negative column that the edge tests below let through.  The
        // sub-pixel bits stay, so the smoothing weights are unchanged.
        su = su < 0 ? 0 : su > w16 ? (w16 | (su & 0xFFFF)) : su;
        sv = sv < 0 ? 0 : sv > h16 ? (h16 | (sv & 0xFFFF)) : sv;
    }
    SamplePoint s{};
    if constexpr (!Smooth) {
        s.px = static_cast<int>(su >> 16);
        s.py = static_cast<int>(sv >> 16);
        if constexpr (Clipped) {
            s.px = s.px > wmax ? wmax : s.px;
            s.py = s.py > hmax ? hmax : s.py;
        }
    } else {
        s.px = static_cast<int>(su >> 16);
        s.py = static_cast<int>(sv >> 16);
        s.wt = kBilinear[(sv >> 13) & 7][(su >> 13) & 7];
        s.px1 = s.px + 1;
        s.py1 = s.py + 1;
        if constexpr (Clipped) {
            s.px = s.px > wmax ? wmax : s.px;
            s.py = s.py > hmax ? hmax : s.py;
            s.px1 = s.px1 > wmax ? wmax : s.px1;
            s.py1 = s.py1 > hmax ? hmax : s.py1;
        } else {
            if (s.px1 > wmax) s.px1 = 0;
            if (s.py1 > hmax) s.py1 = 0;
        }
    }
    return s;
}

// Samples n pixels from (u, v) stepping (du, dv), all 16.16 bitmap pixels;
// repeated bitmaps arrive with u, v already reduced into the bitmap.
template <int Format, bool Smooth, bool Clipped>
void SampleRun(const BitmapRecord& b, int64_t u, int64_t v, int64_t du, int64_t dv, int n, ColorRecord* out)
{
    const int64_t w16 = int64_t{b.width} << 16, h16 = int64_t{b.height} << 16;
    const int wmax = b.width - 1, hmax = b.height - 1;
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const SamplePoint sp = LocateSample<Smooth, Clipped>(u, v, w16, h16, wmax, hmax);
        if constexpr (!Smooth) {
            out[i] = Fetch<Format>(b, sp.px, sp.py);
        } else {
            const int px = sp.px, py = sp.py, px1 = sp.px1, py1 = sp.py1;
            const uint8_t* wt = sp.wt;
            const ColorRecord p00 = Fetch<Format>(b, px, py), p10 = Fetch<Format>(b, px1, py);
            const ColorRecord p01 = Fetch<Format>(b, px, py1), p11 = Fetch<Format>(b, px1, py1);
            // Weights sum to 8: each 16-bit lane stays below 8 × 255.
            out[i] = ((p00 * wt[0] + p10 * wt[1] + p01 * wt[2] + p11 * wt[3]) >> 3) & kChannelMask;
        }
    }
}

template <int Format>
void SampleByMode(const BitmapRecord& b, bool smooth, bool clipped, int64_t u, int64_t v, int64_t du, int64_t dv, int n, ColorRecord* out)
{
    if (smooth) {
        if (clipped) SampleRun<Format, true, true>(b, u, v, du, dv, n, out);
        else SampleRun<Format, true, false>(b, u, v, du, dv, n, out);
    } else {
        if (clipped) SampleRun<Format, false, true>(b, u, v, du, dv, n, out);
        else SampleRun<Format, false, false>(b, u, v, du, dv, n, out);
    }
}

// The bilinear sum of SampleRun on four 32-bit pixels (weights summing to
// 8), as a 32-bit pixel. Every channel's sum stays below 8 × 256, so it fits
// any 16-bit lane and sum >> 3 is the record sampler's channel exactly.
// With SSE2 (always present on x86-64) the two upper and the two lower
// pixels are each spread to eight 16-bit lanes, multiplied by their weights,
// and the halves added; without it, two channels per 32-bit word (blue and
// red, green and alpha, 16 bits apart).
#if defined(__SSE2__)
// A pair of neighbouring pixels of one bitmap row as eight 16-bit lanes; one
// 8-byte load when they are next to each other in memory.
inline __m128i PixelPair(const uint8_t* row, int px, int px1)
{
    const __m128i zero = _mm_setzero_si128();
    if (px1 == px + 1) return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * px)), zero);
    uint32_t a, b;
    std::memcpy(&a, row + 4 * px, 4);
    std::memcpy(&b, row + 4 * px1, 4);
    return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))), zero);
}

inline uint32_t Bilinear32(__m128i top, __m128i bottom, const uint8_t* wt)
{
    const __m128i zero = _mm_setzero_si128();
    uint32_t wword;
    std::memcpy(&wword, wt, 4);
    const __m128i w8 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(wword)), zero);
    const __m128i w = _mm_unpacklo_epi16(w8, w8);  // w0 w0 w1 w1 w2 w2 w3 w3
    const __m128i wTop = _mm_unpacklo_epi32(w, w), wBottom = _mm_unpackhi_epi32(w, w);
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(top, wTop), _mm_mullo_epi16(bottom, wBottom));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 3);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}
#else
inline uint32_t Bilinear32(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, const uint8_t* wt)
{
    constexpr uint32_t m = 0x00FF00FF;
    const uint32_t w0 = wt[0], w1 = wt[1], w2 = wt[2], w3 = wt[3];
    const uint32_t br = (p00 & m) * w0 + (p10 & m) * w1 + (p01 & m) * w2 + (p11 & m) * w3;
    const uint32_t ga = (p00 >> 8 & m) * w0 + (p10 >> 8 & m) * w1 + (p01 >> 8 & m) * w2 + (p11 >> 8 & m) * w3;
    return (br >> 3 & m) | (ga >> 3 & m) << 8;
}
#endif

// The 32-bit bitmap sampler of SampleRun written straight into a 32-bit row.
// A bitmap pixel's bytes (blue, green, red, alpha) are the screen pixel's, so
// an unsmoothed sample is a copy of the word.
// The two source rows of a bitmap row at v and its vertical sub-position,
// for the smoothed row samplers (repeated bitmaps with v in the bitmap).
template <bool Clipped>
int SourceRows(const BitmapRecord& b, int64_t v, const uint8_t** row0, const uint8_t** row1)
{
    const int hmax = b.height - 1;
    int64_t sv = v;
    if constexpr (Clipped) sv = sv < 0 ? 0 : sv;
    int py = static_cast<int>(sv >> 16), py1 = py + 1;
    if constexpr (Clipped) {
        py = py > hmax ? hmax : py;
        py1 = py1 > hmax ? hmax : py1;
    } else if (py1 > hmax) {
        py1 = 0;
    }
    *row0 = b.pixels + static_cast<long>(py) * b.rowBytes;
    *row1 = b.pixels + static_cast<long>(py1) * b.rowBytes;
    return static_cast<int>((sv >> 13) & 7);
}

#if defined(__SSE2__)
// SampleRow32 smoothed along a bitmap row (dv = 0, the bitmap neither turned
// nor sheared): the two source rows and the eight weight pairs of the row's
// vertical sub-position are fixed for the whole span.
template <bool Clipped>
void SmoothAlongRow32(const BitmapRecord& b, int64_t u, int64_t v, int64_t du, int n, uint32_t* out)
{
    const int64_t w16 = int64_t{b.width} << 16;
    const int wmax = b.width - 1;
    const uint8_t *row0, *row1;
    const int fy = SourceRows<Clipped>(b, v, &row0, &row1);
    const __m128i zero = _mm_setzero_si128();
    __m128i wTop[8], wBottom[8];
    for (int fx = 0; fx < 8; ++fx) {
        uint32_t wword;
        std::memcpy(&wword, kBilinear[fy][fx], 4);
        const __m128i w8 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(wword)), zero);
        const __m128i w = _mm_unpacklo_epi16(w8, w8);
        wTop[fx] = _mm_unpacklo_epi32(w, w);
        wBottom[fx] = _mm_unpackhi_epi32(w, w);
    }
    for (int i = 0; i < n; ++i, u += du) {
        if constexpr (!Clipped) {
            while (u >= w16) u -= w16;
            while (u < 0) u += w16;
        }
        int64_t su = u;
        if constexpr (Clipped) su = su < 0 ? 0 : su;
        int px = static_cast<int>(su >> 16), px1 = px + 1;
        const int fx = static_cast<int>((su >> 13) & 7);
        if constexpr (Clipped) {
            px = px > wmax ? wmax : px;
            px1 = px1 > wmax ? wmax : px1;
        } else if (px1 > wmax) {
            px1 = 0;
        }
        __m128i sum = _mm_add_epi16(_mm_mullo_epi16(PixelPair(row0, px, px1), wTop[fx]), _mm_mullo_epi16(PixelPair(row1, px, px1), wBottom[fx]));
        sum = _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), 3);
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
    }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
#define MOVIE_HAS_SSSE3_PATH 1
// Smoothed 32-bit rows in two passes: first where each pixel reads (its
// column pair and sub-position, RowColumns), then the sums (SmoothColumns).
// Along a bitmap row the columns do not depend on the screen row when the
// bitmap is not sheared (ic = 0), so the rasteriser keeps them per span
// start and only the second pass runs on the following rows.

// Columns fit 16 bits as byte offsets (4 × 16383 at most).
inline bool ColumnsFit(const BitmapRecord& b) { return b.width <= 16383; }

// For n pixels from u stepping du: the byte offsets of the left and right
// neighbours (low and high 16 bits) and a key, as SmoothAlongRow32 picks
// them: the horizontal sub-position × 32 (the offset of its weights in a
// row of the pair table), with kApart set when the neighbours do not lie
// side by side (a repeated bitmap wrapping to column 0, a clipped one at
// its last column). Repeated bitmaps must come with u and du in
// [0, width << 16), so one subtraction wraps u. Returns u after the last.
constexpr uint16_t kApart = 0x8000;

template <bool Clipped>
int64_t RowColumns(const BitmapRecord& b, int64_t u, int64_t du, int n, uint32_t* columns, uint16_t* keys)
{
    const int64_t w16 = int64_t{b.width} << 16;
    const int wmax = b.width - 1;
    for (int i = 0; i < n;) {
        // Up to the next wrap u only grows: the loop carries one addition
        // (a wrap test per pixel made a chain of four dependent steps).
        int run = n - i;
        if constexpr (!Clipped) {
            if (du > 0) run = static_cast<int>(std::min<int64_t>(run, (w16 - 1 - u) / du + 1));
        }
        for (const int end = i + run; i < end; ++i, u += du) {
            int64_t su = u;
            if constexpr (Clipped) su = su < 0 ? 0 : su;
            int px = static_cast<int>(su >> 16), px1 = px + 1;
            const int fx = static_cast<int>((su >> 13) & 7);
            if constexpr (Clipped) {
                px = px > wmax ? wmax : px;
                px1 = px1 > wmax ? wmax : px1;
            } else if (px1 > wmax) {
                px1 = 0;
            }
            columns[i] = static_cast<uint32_t>(4 * px) | static_cast<uint32_t>(4 * px1) << 16;
            keys[i] = static_cast<uint16_t>(fx * 32 | (px1 == px + 1 ? 0 : kApart));
        }
        if constexpr (!Clipped) u -= u >= w16 ? w16 : 0;
    }
    return u;
}

// The weights of two neighbouring pixels for SmoothColumns, by vertical
// sub-position and the horizontal sub-positions of the first and second
// pixel: the top pair (w0 w1) and the bottom pair (w2 w3) of kBilinear,
// each repeated for the four channels of its pixel (16 KB, one vertical
// sub-position of 2 KB in use per row).
struct PairWeights {
    alignas(16) uint8_t top[16];
    alignas(16) uint8_t bottom[16];
};

struct PairWeightTable {
    PairWeights w[8][64];
    PairWeightTable()
    {
        for (int fy = 0; fy < 8; ++fy)
            for (int pair = 0; pair < 64; ++pair)
                for (int half = 0; half < 2; ++half) {
                    const uint8_t* k = kBilinear[fy][half ? pair & 7 : pair >> 3];
                    for (int c = 0; c < 4; ++c) {
                        w[fy][pair].top[8 * half + 2 * c] = k[0];
                        w[fy][pair].top[8 * half + 2 * c + 1] = k[1];
                        w[fy][pair].bottom[8 * half + 2 * c] = k[2];
                        w[fy][pair].bottom[8 * half + 2 * c + 1] = k[3];
                    }
                }
    }
};

// The bilinear sums of SmoothAlongRow32 (SSSE3, checked at run time) from
// the columns, two pixels at a time. The top neighbour pairs of both pixels
// (8 bytes each: left pixel, right pixel) share one register and the
// bottom pairs another; a shuffle to b b' g g' r r' a a' per pixel lets one
// pmaddubsw form w0·left + w1·right per channel in 16-bit lanes, a second
// the bottom row's, and one addition completes both pixels. The same
// integers as SampleRun (every sum below 8 × 256), with two shuffles a pixel
// fewer than a per-pixel shuffle followed by a horizontal add.
__attribute__((target("ssse3"))) inline __m128i PairSums(__m128i top, __m128i bottom, const PairWeights& w)
{
    const __m128i interleave = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    top = _mm_maddubs_epi16(_mm_shuffle_epi8(top, interleave), _mm_load_si128(reinterpret_cast<const __m128i*>(w.top)));
    bottom = _mm_maddubs_epi16(_mm_shuffle_epi8(bottom, interleave), _mm_load_si128(reinterpret_cast<const __m128i*>(w.bottom)));
    return _mm_srli_epi16(_mm_add_epi16(top, bottom), 3);
}

// Two pixels whose neighbours are read word by word (a wrap to column 0,
// or the last pixels of a row), as four 32-bit pixels.
__attribute__((target("ssse3"), noinline)) __m128i AnyTwoSums(const uint8_t* row0, const uint8_t* row1, uint32_t c0, uint32_t c1, const PairWeights& w)
{
    auto word = [](const uint8_t* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<int>(v);
    };
    const uint32_t a0 = c0 & 0xFFFF, b0 = c0 >> 16, a1 = c1 & 0xFFFF, b1 = c1 >> 16;
    return PairSums(_mm_setr_epi32(word(row0 + a0), word(row0 + b0), word(row0 + a1), word(row0 + b1)),
                    _mm_setr_epi32(word(row1 + a0), word(row1 + b0), word(row1 + a1), word(row1 + b1)), w);
}

__attribute__((target("ssse3"))) void SmoothColumns(const uint8_t* row0, const uint8_t* row1, int fy, const uint32_t* columns, const uint16_t* keys, int n,
                                                    uint32_t* out)
{
    static const PairWeightTable table;
    // A pair's weights lie at first key × 8 + second key bytes into the
    // row; either kApart moves the sum out of the row's 2 KB.
    const uint8_t* weights = reinterpret_cast<const uint8_t*>(table.w[fy]);
    auto at = [weights](unsigned offset) -> const PairWeights& { return *reinterpret_cast<const PairWeights*>(weights + offset); };
    constexpr unsigned kEitherApart = kApart << 3 | kApart;
    // Neighbours side by side in memory: one 8-byte load for a pixel's
    // pair, two pixels' pairs in one register.
    auto load2 = [](const uint8_t* p, const uint8_t* q) __attribute__((target("ssse3"))) {
        return _mm_castps_si128(_mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))), reinterpret_cast<const __m64*>(q)));
    };
    auto two = [&](int i) __attribute__((target("ssse3"))) {
        const unsigned pair = (unsigned{keys[i]} << 3) + keys[i + 1];
        if (__builtin_expect((pair & kEitherApart) == 0, 1)) {
            const uint16_t a0 = static_cast<uint16_t>(columns[i]), a1 = static_cast<uint16_t>(columns[i + 1]);
            return PairSums(load2(row0 + a0, row0 + a1), load2(row1 + a0, row1 + a1), at(pair));
        }
        return AnyTwoSums(row0, row1, columns[i], columns[i + 1], at(pair & ~kEitherApart));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(two(i), two(i + 2)));
    for (; i < n; i += 2) {
        // The last one or two: a lone pixel is paired with itself.
        const int j = i + 1 < n ? i + 1 : i;
        const unsigned pair = ((unsigned{keys[i]} << 3) + keys[j]) & ~kEitherApart;
        const __m128i packed = _mm_packus_epi16(AnyTwoSums(row0, row1, columns[i], columns[j], at(pair)), _mm_setzero_si128());
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
        if (j != i) out[j] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)));
    }
}

// SmoothAlongRow32 through RowColumns and SmoothColumns, 256 pixels a pass.
template <bool Clipped>
void SmoothAlongRow32Ssse3(const BitmapRecord& b, int64_t u, int64_t v, int64_t du, int n, uint32_t* out)
{
    const uint8_t *row0, *row1;
    const int fy = SourceRows<Clipped>(b, v, &row0, &row1);
    uint32_t columns[256];
    uint16_t keys[256];
    for (int i = 0; i < n; i += 256) {
        const int k = std::min(256, n - i);
        u = RowColumns<Clipped>(b, u, du, k, columns, keys);
        SmoothColumns(row0, row1, fy, columns, keys, k, out + i);
    }
}
#endif

// Nearest samples exactly one bitmap pixel apart along a bitmap row (an
// unscaled bitmap, not turned): the column grows by one per pixel, so the
// row is copied in runs. Repeated bitmaps start again at column 0; clipped
// ones repeat the edge columns outside the bitmap, as LocateSample clamps.
// Repeated bitmaps come with u and v in the bitmap (StartWalk).
template <bool Clipped>
void UnscaledRow32(const BitmapRecord& b, int64_t u, int64_t v, int n, uint32_t* out)
{
    const int64_t w16 = int64_t{b.width} << 16;
    const int wmax = b.width - 1, hmax = b.height - 1;
    const int py = v < 0 ? 0 : static_cast<int>(std::min<int64_t>(v >> 16, hmax));
    const uint8_t* row = b.pixels + static_cast<long>(py) * b.rowBytes;
    int i = 0;
    if constexpr (Clipped) {
        for (; i < n && u < 0; ++i, u += 0x10000) std::memcpy(out + i, row, 4);
        if (i < n && u < w16) {
            const int px = static_cast<int>(u >> 16);
            const int run = std::min(n - i, b.width - px);
            std::memcpy(out + i, row + 4 * px, 4 * static_cast<size_t>(run));
            i += run;
        }
        for (; i < n; ++i) std::memcpy(out + i, row + 4 * wmax, 4);
    } else {
        while (i < n) {
            const int px = static_cast<int>(u >> 16);
            const int run = std::min(n - i, b.width - px);
            std::memcpy(out + i, row + 4 * px, 4 * static_cast<size_t>(run));
            i += run;
            u += int64_t{run} << 16;
            if (u >= w16) u -= w16;
        }
    }
}

// Repeated bitmaps come with u, v, du and dv in the bitmap (StartWalk).
template <bool Smooth, bool Clipped>
void SampleRow32(const BitmapRecord& b, int64_t u, int64_t v, int64_t du, int64_t dv, int n, uint32_t* out)
{
    const int64_t w16 = int64_t{b.width} << 16, h16 = int64_t{b.height} << 16;
    const int wmax = b.width - 1, hmax = b.height - 1;
#if defined(__SSE2__)
    if constexpr (Smooth) {
        if (dv == 0) {
#if defined(MOVIE_HAS_SSSE3_PATH)
            if (__builtin_cpu_supports("ssse3") && ColumnsFit(b)) {
                SmoothAlongRow32Ssse3<Clipped>(b, u, v, du, n, out);
                return;
            }
#endif
            SmoothAlongRow32<Clipped>(b, u, v, du, n, out);
            return;
        }
    }
#endif
    if constexpr (!Smooth) {
        if (du == 0x10000 && dv == 0) {
            UnscaledRow32<Clipped>(b, u, v, n, out);
            return;
        }
    }
    auto word = [&b](int px, int py) {
        uint32_t w;
        std::memcpy(&w, b.pixels + static_cast<long>(py) * b.rowBytes + 4 * px, 4);
        return w;
    };
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const SamplePoint sp = LocateSample<Smooth, Clipped>(u, v, w16, h16, wmax, hmax);
        if constexpr (!Smooth) {
            out[i] = word(sp.px, sp.py);
        } else {
            const int px = sp.px, py = sp.py, px1 = sp.px1, py1 = sp.py1;
            const uint8_t* wt = sp.wt;
#if defined(__SSE2__)
            const uint8_t* row0 = b.pixels + static_cast<long>(py) * b.rowBytes;
            const uint8_t* row1 = b.pixels + static_cast<long>(py1) * b.rowBytes;
            out[i] = Bilinear32(PixelPair(row0, px, px1), PixelPair(row1, px, px1), wt);
#else
            out[i] = Bilinear32(word(px, py), word(px1, py), word(px, py1), word(px1, py1), wt);
#endif
        }
    }
}

}  // namespace

ColorRecord SampleClamped(const BitmapRecord& b, int x, int y)
{
    if (!b.pixels || b.width <= 0 || b.height <= 0) return 0;
    ColorRecord c;
    SampleRun<-1, false, true>(b, int64_t{x} << 16, int64_t{y} << 16, 0, 0, 1, &c);
    return c;
}

ColorRecord SampleSmoothed(const BitmapRecord& b, int64_t u, int64_t v)
{
    if (!b.pixels || b.width <= 0 || b.height <= 0) return 0;
    ColorRecord c;
    SampleRun<-1, true, true>(b, u, v, 0, 0, 1, &c);
    return c;
}

bool Rasteriser::BitmapSpan32(FillRecord* f, int y, int x0, int x1)
{
    // Opaque 32-bit bitmaps without a colour transform on 32-bit screens:
    // sampled straight into the row, the start and steps exactly as in
    // BitmapColors.
    const BitmapRecord& b = *f->bitmap;
    if (f->tables || f->highlight || b.format != kBitmap32 || (target_.format != 7 && target_.format != 8)) return false;
    auto [w16, h16, u, v, du, dv, clipped] = StartWalk(*f, x0, y);
    uint32_t* row = reinterpret_cast<uint32_t*>(target_.Row(y)) + x0;
    const int n = x1 - x0;
#if defined(MOVIE_HAS_SSSE3_PATH)
    if (f->smooth && dv == 0 && f->ic == 0 && ColumnsFit(b) && __builtin_cpu_supports("ssse3")) {
        if (const BitmapColumns* c = CachedColumns(f, x0, x1, u, du)) {
            const uint8_t *row0, *row1;
            const int fy = clipped ? SourceRows<true>(b, v, &row0, &row1) : SourceRows<false>(b, v, &row0, &row1);
            SmoothColumns(row0, row1, fy, c->columns.data(), c->keys.data(), n, row);
            return true;
        }
    }
#endif
    if (f->smooth) {
        if (clipped) SampleRow32<true, true>(b, u, v, du, dv, n, row);
        else SampleRow32<true, false>(b, u, v, du, dv, n, row);
    } else {
        if (clipped) SampleRow32<false, true>(b, u, v, du, dv, n, row);
        else SampleRow32<false, false>(b, u, v, du, dv, n, row);
    }
    return true;
}

const Rasteriser::BitmapColumns* Rasteriser::CachedColumns(const FillRecord* f, int x0, int x1, int64_t u, int64_t du)
{
#if defined(MOVIE_HAS_SSSE3_PATH)
    BitmapColumns* c = nullptr;
    for (BitmapColumns& k : bitmapColumns_)
        if (k.fill == f && k.x0 == x0) c = &k;
    if (!c) {
        c = &bitmapColumns_[nextBitmapColumns_++ & 1];
        c->fill = f;
        c->x0 = c->x1 = x0;
        c->uEnd = u;
    }
    if (x1 > c->x1) {
        const size_t n = static_cast<size_t>(x1 - x0);
        try {
            if (c->columns.size() < n) {
                c->columns.resize(n);
                c->keys.resize(n);
            }
        } catch (const std::bad_alloc&) {
            c->fill = nullptr;
            return nullptr;
        }
        const size_t from = static_cast<size_t>(c->x1 - x0);
        const int more = x1 - c->x1;
        c->uEnd = f->type & 1 ? RowColumns<true>(*f->bitmap, c->uEnd, du, more, c->columns.data() + from, c->keys.data() + from)
                              : RowColumns<false>(*f->bitmap, c->uEnd, du, more, c->columns.data() + from, c->keys.data() + from);
        c->x1 = x1;
    }
    return c;
#else
    (void)f, (void)x0, (void)x1, (void)u, (void)du;
    return nullptr;
#endif
}

void Rasteriser::BitmapColors(FillRecord* f, int y, int x, int n, ColorRecord* out)
{
    const BitmapRecord& b = *f->bitmap;
    auto [w16, h16, u, v, du, dv, clipped] = StartWalk(*f, x, y);
    switch (b.format) {
    case kBitmap32: SampleByMode<kBitmap32>(b, f->smooth, clipped, u, v, du, dv, n, out); break;
    case kBitmap8: SampleByMode<kBitmap8>(b, f->smooth, clipped, u, v, du, dv, n, out); break;
    default: SampleByMode<-1>(b, f->smooth, clipped, u, v, du, dv, n, out); break;
    }
    if (f->tables) {
        for (int i = 0; i < n; ++i) {
            ColorRecord c = out[i];
            const ChannelTables& t = *f->tables;
            unsigned r = RecRed(c), g = RecGreen(c), bl = RecBlue(c), a = RecAlpha(c);
            if (t.unpremultiply) {
                const unsigned na = t.alpha[a];
                if (na == 0 || a == 0) {
                    c = 0;
                } else {
                    const unsigned k = 65280 / a;
                    auto un = [k](unsigned ch) { return std::min(255u, (ch * k) >> 8); };
                    r = t.red[un(r)];
                    g = t.green[un(g)];
                    bl = t.blue[un(bl)];
                    c = MakeRecord(r * (na + 1) >> 8, g * (na + 1) >> 8, bl * (na + 1) >> 8, na);
                }
            } else {
                c = MakeRecord(t.red[r], t.green[g], t.blue[bl], t.alpha[a]);
            }
            out[i] = c;
        }
    }
}

}  // namespace movie
