// Noise dots, the 3 x 3 median, shake and the neighbourhood extremes.
//
// Rows are handled as byte arrays: channel c of pixel x is byte 3x + c, so the
// same channel of a neighbour a columns away is 3a bytes further. The median
// and the extremes are order-free (a median or maximum does not depend on the
// order of the values), so they are computed with byte-wise min/max over whole
// rows, which the compiler turns into vector instructions.
#include "CFwImage.h"

#include "Numeric.h"
#include "RankFinder.h"
#include "RowHost.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void copyBackToDisp(CFwImage& img)
{
    const std::size_t bytes = 3 * static_cast<std::size_t>(img.width);
    platform::forEachRow(img.height, [&](int y) { std::memcpy(img.dispPixels.row(y), img.backPixels.row(y), bytes); });
}

// The dot of dotHeight rows by dotWidth columns at (x, y), clipped to the picture.
void paintDot(CFwImage& img, int x, int y, int dotWidth, int dotHeight, const BYTE bgr[3])
{
    const int right = static_cast<int>(std::min<long long>(img.width, static_cast<long long>(x) + dotWidth));
    const int top = static_cast<int>(std::min<long long>(img.height, static_cast<long long>(y) + dotHeight));
    for (int row = y; row < top; ++row) {
        BYTE* d = img.dispPixels.row(row) + 3 * static_cast<std::size_t>(x);
        for (int col = x; col < right; ++col, d += 3) {
            d[0] = bgr[0];
            d[1] = bgr[1];
            d[2] = bgr[2];
        }
    }
}

// The offsets (a, b) of a neighbourhood shape of radius r, as a predicate.
bool inShape(int shape, long long a, long long b, long long r)
{
    switch (shape) {
    case 0: return a * a + b * b <= r * r;
    case 1: return true;
    case 2: return std::llabs(a) + std::llabs(b) <= r;
    case 3: return b == 0;
    case 4: return a == 0;
    case 5: return a == b;
    case 6: return a == -b;
    case 7: return a == 0 || b == 0;
    case 8: return std::llabs(a) == std::llabs(b);
    }
    return false;
}

// Per-channel maximum (Max) or minimum over the shape's offsets inside the
// picture. Offsets reaching beyond the picture's size never meet a pixel
// inside it and are left out.
template <bool Max>
void extremes(CFwImage& img, int r, int shape)
{
    if (r < 0 || shape < 0 || shape > 8 || !img.beginEffect())
        return;
    const int w = img.width, h = img.height;
    const int reachA = std::min(r, w - 1), reachB = std::min(r, h - 1);
    // Per row offset b, the column offsets of the shape.
    std::vector<std::vector<int>> columns(static_cast<std::size_t>(2 * reachB + 1));
    for (int b = -reachB; b <= reachB; ++b)
        for (int a = -reachA; a <= reachA; ++a)
            if (inShape(shape, a, b, r))
                columns[static_cast<std::size_t>(b + reachB)].push_back(a);
    const std::size_t bytes = 3 * static_cast<std::size_t>(w);
    platform::forEachRow(h, [&](int y) {
        BYTE* out = img.dispPixels.row(y);
        std::memset(out, Max ? 0 : 255, bytes);
        for (int b = std::max(-reachB, -y); b <= std::min(reachB, h - 1 - y); ++b) {
            const BYTE* src = img.backPixels.row(y + b);
            for (int a : columns[static_cast<std::size_t>(b + reachB)]) {
                // Columns x with x + a inside the picture.
                const std::size_t first = 3 * static_cast<std::size_t>(std::max(0, -a));
                const std::size_t last = 3 * static_cast<std::size_t>(std::min(w, w - a));
                const BYTE* s = src + 3 * static_cast<std::ptrdiff_t>(a);
                for (std::size_t i = first; i < last; ++i)
                    out[i] = Max ? std::max(out[i], s[i]) : std::min(out[i], s[i]);
            }
        }
    });
}

} // namespace

void CFwImage::AddNoiseUniform(int red, int green, int blue, int stepX, int stepY, int dotWidth, int dotHeight)
{
    if (stepX < 1 || stepY < 1 || dotWidth < 1 || dotHeight < 1 || !beginEffect())
        return;
    copyBackToDisp(*this);
    const BYTE bgr[3] = {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red)};
    platform::RowHost& host = platform::rowHost();
    for (long long y = 0; y < height; y += stepY) {
        platform::RowStep step(host, stepY);
        for (long long x = 0; x < width; x += stepX)
            paintDot(*this, static_cast<int>(x), static_cast<int>(y), dotWidth, dotHeight, bgr);
    }
}

void CFwImage::AddNoiseRandom(int red, int green, int blue, int dotWidth, int dotHeight, int roughness)
{
    if (dotWidth < 1 || dotHeight < 1 || roughness < 1 || !hasPlane(backPixels))
        return;
    platform::Random& rng = platform::sharedRandom();
    rng.seed(0);
    beginEffect();
    copyBackToDisp(*this);
    const BYTE bgr[3] = {static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red)};
    const int columns = width - dotWidth;
    platform::forEachRow(std::max(0, height - dotHeight), [&](int y) {
        for (int x = 0; x < columns; ++x)
            if (rng.next() % roughness == 0)
                paintDot(*this, x, y, dotWidth, dotHeight, bgr);
    });
}

void CFwImage::RemoveNoise()
{
    if (!beginEffect())
        return;
    const int w = width;
    if (w < 3 || height < 3) {
        platform::forEachRow(std::max(0, height - 2), [](int) {});
        return;
    }
    const std::size_t bytes = 3 * static_cast<std::size_t>(w);
    std::vector<BYTE> medians(bytes), scratch(9 * (static_cast<std::size_t>(w) + 2));
    platform::forEachRow(height - 2, [&](int i) {
        const int y = i + 1;
        rank_windows::median3x3Row(backPixels.row(y - 1), backPixels.row(y), backPixels.row(y + 1), w, medians.data(),
                                   scratch.data());
        std::memcpy(dispPixels.row(y) + 3, medians.data() + 3, bytes - 6);
    });
}

void CFwImage::Shake(int dx, int dy)
{
    if (!beginEffect())
        return;
    const int w = width, h = height;
    platform::forEachRow(h, [&](int y) {
        const long long partner = static_cast<long long>(y) + dy;
        if (partner < 0 || partner >= h)
            return;
        const BYTE* own = backPixels.row(y);
        const BYTE* other = backPixels.row(static_cast<int>(partner));
        BYTE* out = dispPixels.row(y);
        for (int x = 0; x < w; ++x) {
            const long long sx = static_cast<long long>(x) - dx;
            const std::size_t i = 3 * static_cast<std::size_t>(x);
            if (sx >= 0 && sx < w) {
                const std::size_t j = 3 * static_cast<std::size_t>(sx);
                for (int c = 0; c < 3; ++c)
                    out[i + c] = static_cast<BYTE>((own[i + c] + other[j + c]) / 2);
            } else {
                for (int c = 0; c < 3; ++c)
                    out[i + c] = own[i + c];
            }
        }
    });
}

void CFwImage::MaxBrightness(int r, int shape)
{
    extremes<true>(*this, r, shape);
}

void CFwImage::MinBrightness(int r, int shape)
{
    extremes<false>(*this, r, shape);
}
