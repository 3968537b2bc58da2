// The cut-out program's own image methods: the re-cut of a box after a point
// moved, the crop of the photo to the outline, and the raw mask file
// (RawImageFile.cpp).
#include "CFwImage.h"

#include "../RegionScan.h"

#include <algorithm>
#include <cstring>

using namespace region_tools;

// Returns true on every path, including a null region or box and a missing plane. Within the box
// clipped to the picture, each row is split by the region. The runs forBoxSpans yields copy the
// background into the over plane and paint the display in the given colour. The runs forBoxGaps
// yields do the opposite: they copy the background into the display and paint the over plane in
// the colour. Pixels are three bytes in blue, green, red order.
bool CFwImage::RecutInRegion(const platform::PolygonRegion* region, const platform::Rect* box, BYTE red,
                             BYTE green, BYTE blue)
{
    if (!region || !box || !hasPlane(backPixels) || !hasPlane(dispPixels) || !hasPlane(overPixels))
        return true;
    platform::Rect b = *box;
    clipBox(b, width, height);
    // A box lying wholly outside the picture clips to empty and changes nothing.
    if (b.isEmpty())
        return true;
    const BYTE bgr[3] = {blue, green, red};
    const std::size_t runBytes = 3;
    for (int y = b.top; y < b.bottom; ++y) {
        BYTE* disp = dispPixels.row(y);
        BYTE* over = overPixels.row(y);
        const BYTE* back = backPixels.row(y);
        forBoxSpans(*region, y, b.left, b.right, [&](int x0, int x1) {
            const std::size_t from = runBytes * static_cast<std::size_t>(x0);
            std::memcpy(over + from, back + from, runBytes * static_cast<std::size_t>(x1 - x0));
            fillRun(disp, x0, x1, bgr);
        });
        forBoxGaps(*region, y, b.left, b.right, [&](int x0, int x1) {
            const std::size_t from = runBytes * static_cast<std::size_t>(x0);
            std::memcpy(disp + from, back + from, runBytes * static_cast<std::size_t>(x1 - x0));
            fillRun(over, x0, x1, bgr);
        });
    }
    return true;
}

// Returns false, changing nothing, only when the region, the box or the background plane is
// missing. Otherwise the picture takes the box's size. The over plane is dropped. The display
// starts as the given colour and the mask starts at 255. Background pixels inside the region are
// then copied in, and their mask bytes are cleared to 0.
bool CFwImage::CropToOutline(const platform::PolygonRegion* region, const platform::Rect* box, BYTE red,
                             BYTE green, BYTE blue)
{
    if (!region || !box || !hasPlane(backPixels))
        return false;
    const int W = width, H = height;
    // An inverted box gives a zero extent, so the picture becomes empty with no planes and the
    // method returns true.
    const int w = std::max(box->right - box->left, 0), h = std::max(box->bottom - box->top, 0);
    // Both new planes are had before anything changes.
    Plane disp, mask;
    if (w > 0 && h > 0) {
        disp = Plane::allocate(w, h, true);
        mask = Plane::allocate(w, h, true);
        std::memset(mask.data(), 255, mask.size());
    }
    width = w;
    height = h;
    overPixels.reset();
    dispPixels = std::move(disp);
    maskPixels = std::move(mask);
    if (w == 0 || h == 0)
        return true;

    const BYTE bgr[3] = {blue, green, red};
    // Source columns [left, right) that lie in the old picture, as new columns.
    const int inside0 = std::clamp(-box->left, 0, w), inside1 = std::clamp(W - box->left, 0, w);
    return pollRows(h, [&](int y) {
        BYTE* d = dispPixels.row(y);
        BYTE* m = maskPixels.row(y);
        const int sourceRow = box->top + y;
        fillRun(d, 0, w, bgr);
        // Rows or columns outside the old picture keep the colour and a mask of 255.
        if (sourceRow < 0 || sourceRow >= H || inside0 >= inside1)
            return;
        const BYTE* back = backPixels.row(sourceRow);
        forBoxSpans(*region, sourceRow, box->left + inside0, box->left + inside1, [&](int x0, int x1) {
            const std::size_t n = 3 * static_cast<std::size_t>(x1 - x0);
            // A source column x becomes new column x - box->left.
            const std::size_t to = 3 * static_cast<std::size_t>(x0 - box->left);
            std::memcpy(d + to, back + 3 * static_cast<std::size_t>(x0), n);
            std::memset(m + to, 0, n);
        });
    });
}
