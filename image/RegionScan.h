// Internal helpers of the polygon-region tools (image/Region*.cpp).
//
// The tools walk the rows of a box and, on each row, the region's spans cut to
// the box, so the region's boundary rule (platform/PolygonRegion.h) decides
// every pixel and no pixel is tested one by one.
#pragma once

#include "CFwImage.h"
#include "Numeric.h"
#include "PolygonRegion.h"
#include "RowHost.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace region_tools {

// Clips the caller's box in place to the picture.
inline void clipBox(platform::Rect& box, int width, int height)
{
    box.top = std::max(box.top, 0);
    box.bottom = std::min(box.bottom, height);
    box.left = std::max(box.left, 0);
    box.right = std::min(box.right, width);
}

// The display becomes a byte-for-byte copy of the background (fill bytes
// included). An existing display of the same size is overwritten in place,
// which is the same as freeing and allocating it again.
inline void freshDisplay(CFwImage& img)
{
    if (img.hasPlane(img.dispPixels) && img.backPixels.size() == img.dispPixels.size()) {
        if (img.backPixels.size() != 0)
            std::memcpy(img.dispPixels.data(), img.backPixels.data(), img.backPixels.size());
    } else {
        img.dispPixels = img.backPixels.clone();
    }
}

// Checks the arguments every tool needs, clips the box and makes the fresh
// display. False (and nothing changed) without a region, a box or a
// background of the current size.
inline bool beginRegionTool(CFwImage& img, const platform::PolygonRegion* region, platform::Rect* box)
{
    if (!region || !box || !img.hasPlane(img.backPixels))
        return false;
    clipBox(*box, img.width, img.height);
    freshDisplay(img);
    return true;
}

// Calls f(x0, x1) for every span of row y of the region cut to [left, right).
template <class F>
void forBoxSpans(const platform::PolygonRegion& region, int y, int left, int right, F&& f)
{
    for (const platform::Span& s : region.rowSpans(y)) {
        const int x0 = std::max(s.x0, left), x1 = std::min(s.x1, right);
        if (x0 < x1)
            f(x0, x1);
    }
}

// Calls f(x0, x1) for every run of [left, right) on row y outside the region.
template <class F>
void forBoxGaps(const platform::PolygonRegion& region, int y, int left, int right, F&& f)
{
    int x = left;
    for (const platform::Span& s : region.rowSpans(y)) {
        if (s.x1 <= x)
            continue;
        if (s.x0 >= right)
            break;
        if (s.x0 > x)
            f(x, s.x0);
        x = s.x1;
        if (x >= right)
            return;
    }
    if (x < right)
        f(x, right);
}

// The rows top <= y < bottom, each after a cancel poll; false when cancelled.
template <class Body>
bool scanRows(int top, int bottom, Body&& body)
{
    for (int y = top; y < bottom; ++y) {
        if (!platform::pollContinue())
            return false;
        body(y);
    }
    return true;
}

// A rectangle of pixels cut to the picture; end-exclusive.
struct PixelRect {
    int x0, x1, y0, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Pixels [x0, x1) x [y0, y1) (64-bit, may lie partly or wholly outside) cut to
// the picture.
inline PixelRect clipToImage(long long x0, long long x1, long long y0, long long y1, int width, int height)
{
    auto clampTo = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
    return {clampTo(x0, width), clampTo(x1, width), clampTo(y0, height), clampTo(y1, height)};
}

// The tile of a x b pixels of the grid point (x, y): columns x - a/2 onwards,
// rows y - b/2 onwards, cut to the picture.
inline PixelRect tileOf(long long x, long long y, int a, int b, int width, int height)
{
    const long long x0 = x - a / 2, y0 = y - b / 2;
    return clipToImage(x0, x0 + a, y0, y0 + b, width, height);
}

// Per-channel sums (blue, green, red) and pixel count of the background in t.
struct TileSum {
    std::int64_t sum[3] = {0, 0, 0};
    std::int64_t count = 0;
};

inline TileSum sumTile(const Plane& back, const PixelRect& t)
{
    TileSum s;
    for (int y = t.y0; y < t.y1; ++y) {
        const BYTE* row = back.row(y);
        for (int x = t.x0; x < t.x1; ++x) {
            s.sum[0] += row[3 * x];
            s.sum[1] += row[3 * x + 1];
            s.sum[2] += row[3 * x + 2];
        }
    }
    s.count = static_cast<std::int64_t>(t.x1 - t.x0) * (t.y1 - t.y0);
    return s;
}

// Fills pixels [x0, x1) of a row with one pixel value: the first pixel is
// written, then the filled part is copied onto what follows, doubling each time.
inline void fillRun(BYTE* row, int x0, int x1, const BYTE bgr[3])
{
    if (x0 >= x1)
        return;
    BYTE* dst = row + 3 * static_cast<std::size_t>(x0);
    const std::size_t total = 3 * static_cast<std::size_t>(x1 - x0);
    std::memcpy(dst, bgr, 3);
    for (std::size_t done = 3; done < total;) {
        const std::size_t n = std::min(done, total - done);
        std::memcpy(dst + done, dst, n);
        done += n;
    }
}

// Fills t (already cut to the picture) with one pixel value.
inline void fillRect(Plane& plane, const PixelRect& t, const BYTE bgr[3])
{
    for (int y = t.y0; y < t.y1; ++y)
        fillRun(plane.row(y), t.x0, t.x1, bgr);
}

} // namespace region_tools
