// Per-pixel region tools: fills, inversion, spray and the cut-out.
#include "RegionScan.h"

#include <vector>

using namespace region_tools;

bool CFwImage::RegionFillColor(const platform::PolygonRegion* region, platform::Rect* box, std::uint32_t colour)
{
    // beginRegionTool runs before the empty-box test, so an empty box still gets that call's work
    // and then returns true.
    if (!beginRegionTool(*this, region, box))
        return false;
    // Bits 16-23 of the colour go to each pixel's first byte and bits 0-7 to its third: 0x112233
    // is stored as 0x11, 0x22, 0x33.
    const BYTE bgr[3] = {static_cast<BYTE>((colour >> 16) & 255), static_cast<BYTE>((colour >> 8) & 255),
                         static_cast<BYTE>(colour & 255)};
    if (box->isEmpty())
        return true;
    return scanRows(box->top, box->bottom, [&](int y) {
        BYTE* row = dispPixels.row(y);
        forBoxSpans(*region, y, box->left, box->right, [&](int x0, int x1) { fillRun(row, x0, x1, bgr); });
    });
}

bool CFwImage::RegionInvert(const platform::PolygonRegion* region, platform::Rect* box)
{
    if (!beginRegionTool(*this, region, box))
        return false;
    if (box->isEmpty())
        return true;
    return scanRows(box->top, box->bottom, [&](int y) {
        BYTE* out = dispPixels.row(y);
        // Reads the background and writes the display, so a second run gives the same picture
        // rather than undoing the first.
        const BYTE* in = backPixels.row(y);
        forBoxSpans(*region, y, box->left, box->right, [&](int x0, int x1) {
            // Indices 3*x0 up to 3*x1 cover all three channels of pixels x0..x1-1; a background
            // byte of 40 becomes 215.
            for (std::size_t i = 3 * static_cast<std::size_t>(x0); i < 3 * static_cast<std::size_t>(x1); ++i)
                out[i] = static_cast<BYTE>(255 - in[i]);
        });
    });
}

bool CFwImage::RegionFillBestColor(const platform::PolygonRegion* region, platform::Rect* box)
{
    if (!beginRegionTool(*this, region, box))
        return false;
    if (box->isEmpty())
        return true;
    // Integer sums are exact, so they equal the floating-point sums whatever
    // the order of the additions.
    std::int64_t sum[3] = {0, 0, 0};
    std::int64_t count = 0;
    const bool summed = scanRows(box->top, box->bottom, [&](int y) {
        const BYTE* in = backPixels.row(y);
        forBoxSpans(*region, y, box->left, box->right, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    sum[ch] += in[3 * x + ch];
            // A span with x0 = 4 and x1 = 7 adds 3 to count and 9 bytes to the sums.
            count += x1 - x0;
        });
    });
    if (!summed)
        return false;
    // A region that covers no pixel of the box paints nothing and still succeeds, and the division
    // below never sees a zero count.
    if (count == 0)
        return true;
    BYTE mean[3];
    // Channel values 10 and 13 give 23 / 2 = 11.5, which toByte turns into the byte.
    for (int ch = 0; ch < 3; ++ch)
        mean[ch] = platform::toByte(static_cast<double>(sum[ch]) / static_cast<double>(count));
    return scanRows(box->top, box->bottom, [&](int y) {
        BYTE* row = dispPixels.row(y);
        forBoxSpans(*region, y, box->left, box->right, [&](int x0, int x1) { fillRun(row, x0, x1, mean); });
    });
}

bool CFwImage::RegionSpray(const platform::PolygonRegion* region, platform::Rect* box, int a)
{
    if (!beginRegionTool(*this, region, box))
        return false;
    if (box->isEmpty() || a < 1)
        return true;
    // Seeded with 0 on every call, with dy drawn before dx for each pixel in scan order; changing
    // the seed or that order changes which pixels are picked.
    platform::Random random(0);
    const int half = a / 2;
    const int w = width, h = height;
    auto inside = [w, h](long long x, long long y) { return x >= 0 && x < w && y >= 0 && y < h; };
    return scanRows(box->top, box->bottom, [&](int y) {
        BYTE* out = dispPixels.row(y);
        forBoxSpans(*region, y, box->left, box->right, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
                // a = 5 gives half 2, so remainders 0..4 become offsets -2..2; a = 4 maps
                // remainders 0..3 to -2..1.
                const long long dy = random.next() % a - half;
                const long long dx = random.next() % a - half;
                // The four mirror images of the offset are tried in this order, and the first
                // inside the picture is copied from the background; if none is inside, the pixel
                // keeps its display value.
                const long long candidates[4][2] = {{x + dx, y + dy}, {x + dx, y - dy}, {x - dx, y + dy}, {x - dx, y - dy}};
                for (const auto& c : candidates) {
                    if (inside(c[0], c[1])) {
                        std::memcpy(out + 3 * static_cast<std::size_t>(x),
                                    backPixels.row(static_cast<int>(c[1])) + 3 * static_cast<std::size_t>(c[0]), 3);
                        break;
                    }
                }
            }
        });
    });
}

bool CFwImage::CutOutRegion(const platform::PolygonRegion* region, platform::Rect* box, int red, int green, int blue)
{
    if (!region || !box || !hasPlane(backPixels))
        return false;
    const BYTE bgr[3] = {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red)};
    // Over plane: the colour everywhere (fill bytes zero). A plane of the
    // right size is rewritten in place rather than freed and allocated again.
    if (!hasPlane(overPixels))
        overPixels = Plane::allocate(width, height, false);
    {
        // Width 5 gives a 16-byte row of 15 colour bytes and one zero fill byte, which is copied
        // into every row.
        std::vector<BYTE> pattern(stride(), 0);
        fillRun(pattern.data(), 0, width, bgr);
        for (int y = 0; y < height; ++y)
            std::memcpy(overPixels.row(y), pattern.data(), pattern.size());
    }
    freshDisplay(*this);
    // The over plane is coloured before the box is clipped, so an empty box still leaves it all
    // colour; the clipped box is written back to the caller.
    clipBox(*box, width, height);
    if (box->isEmpty())
        return true;
    return scanRows(box->top, box->bottom, [&](int y) {
        BYTE* disp = dispPixels.row(y);
        BYTE* over = overPixels.row(y);
        const BYTE* back = backPixels.row(y);
        forBoxSpans(*region, y, box->left, box->right, [&](int x0, int x1) {
            const std::size_t from = 3 * static_cast<std::size_t>(x0);
            // Inside the region the over plane takes the background, which is the cut-out piece,
            // while the display shows the colour there.
            std::memcpy(over + from, back + from, 3 * static_cast<std::size_t>(x1 - x0));
            fillRun(disp, x0, x1, bgr);
        });
    });
}
