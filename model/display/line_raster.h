// The pixels of a one-pixel line from (x1, y1) to (x2, y2), by the rule the
// drawing calls of designs were written for: one pixel per step along the
// longer axis (x when the extents are equal), the start pixel included and
// the end pixel left out, so that a polyline never paints a shared corner
// twice (which matters for XOR rubber bands).  On the shorter axis the pixel
// is the exact line's position rounded to the nearest pixel; an exact half
// rounds towards the end point.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/geometry.h"

// Fast path: integer Bresenham stepping.  Calls plot(x, y, step) for each
// pixel in order, step counting from 0.
template <class Plot>
void RasterLine(int x1, int y1, int x2, int y2, Plot&& plot)
{
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int ax = dx < 0 ? -dx : dx;
    const int ay = dy < 0 ? -dy : dy;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    int x = x1;
    int y = y1;
    if (ax >= ay) {
        // err tracks 2*ay*i + ax - 2*ax*(minor steps taken) against 2*ax.
        long long err = ax;
        for (int i = 0; i < ax; ++i) {
            plot(x, y, i);
            x += sx;
            err += 2LL * ay;
            if (err >= 2LL * ax) { y += sy; err -= 2LL * ax; }
        }
    } else {
        long long err = ay;
        for (int i = 0; i < ay; ++i) {
            plot(x, y, i);
            y += sy;
            err += 2LL * ax;
            if (err >= 2LL * ay) { x += sx; err -= 2LL * ay; }
        }
    }
}

// The same pixels, but only those whose coordinate along the longer axis
// lies in [lo, hi] (a clip's columns or rows): the steps before are jumped
// over in one go, so a line from a damaged picture reaching a billion
// pixels away costs what its visible stretch costs.  At step i the shorter
// axis has moved floor((2*m*i + n) / (2*n)) pixels, with the error term the
// remainder of that division (see RasterLine).  Returns the number of
// steps of the whole line.
template <class Plot>
long long RasterLineWithin(int x1, int y1, int x2, int y2, long long lo, long long hi, Plot&& plot)
{
    const long long dx = static_cast<long long>(x2) - x1;
    const long long dy = static_cast<long long>(y2) - y1;
    const long long ax = dx < 0 ? -dx : dx;
    const long long ay = dy < 0 ? -dy : dy;
    const bool xMajor = ax >= ay;
    const long long n = xMajor ? ax : ay, m = xMajor ? ay : ax;
    const long long major0 = xMajor ? x1 : y1, minor0 = xMajor ? y1 : x1;
    const int smajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sminor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // Steps whose major coordinate major0 + smajor * i lies in [lo, hi].
    long long first = smajor > 0 ? lo - major0 : major0 - hi;
    long long last = smajor > 0 ? hi - major0 : major0 - lo;
    first = std::max(first, 0LL);
    last = std::min(last, n - 1);
    if (first > last) return n;
    // 2 * m * first reaches 2^65 for a line across the whole int range.
    const __int128 reach = static_cast<__int128>(2 * m) * first + n;
    long long moved = static_cast<long long>(reach / (2 * n));
    long long err = static_cast<long long>(reach - static_cast<__int128>(2 * n) * moved);
    long long major = major0 + smajor * first, minor = minor0 + sminor * moved;
    for (long long i = first; i <= last; ++i) {
        if (xMajor)
            plot(static_cast<int>(major), static_cast<int>(minor), i);
        else
            plot(static_cast<int>(minor), static_cast<int>(major), i);
        major += smajor;
        err += 2 * m;
        if (err >= 2 * n) { minor += sminor; err -= 2 * n; }
    }
    return n;
}

// Slow reference of the same rule, straight from its definition: step i of
// n along the longer axis lies at minor offset floor((2*m*i + n) / (2*n)).
std::vector<CPoint> RasterLineReference(int x1, int y1, int x2, int y2);
