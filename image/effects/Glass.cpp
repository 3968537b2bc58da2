// Cut glass and block glass: each display pixel copies the background pixel at
// an offset, trying the offset and its mirror images until one lies inside.
//
// Whether a candidate lies inside depends on its row alone and its column
// alone, so the candidate order (row + dy, col + dx), (row - dy, col + dx),
// (row + dy, col - dx), (row - dy, col - dx) comes down to: the first of
// row + dy, row - dy inside, with the first of col + dx, col - dx inside.
#include "CFwImage.h"
#include "Numeric.h"
#include "RandomDraws.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The first of pos + off, pos - off inside 0 .. limit - 1, or -1.
inline int firstInside(int pos, int off, int limit)
{
    const long long plus = static_cast<long long>(pos) + off;
    if (plus >= 0 && plus < limit)
        return static_cast<int>(plus);
    const long long minus = static_cast<long long>(pos) - off;
    if (minus >= 0 && minus < limit)
        return static_cast<int>(minus);
    return -1;
}

inline int sineOffset(int size, int n)
{
    return platform::truncToInt(size * std::sin(static_cast<double>(n)));
}

// Source column of every column for the offsets trunc(size * sin(x)); all
// zero offsets (the columns themselves) without a column offset.
std::vector<int> sourceColumns(int width, int size, bool withOffset)
{
    std::vector<int> src(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        src[static_cast<std::size_t>(x)] = withOffset ? firstInside(x, sineOffset(size, x), width) : x;
    return src;
}

void copyPixels(const BYTE* srcRow, BYTE* dstRow, const std::vector<int>& srcCol)
{
    const int w = static_cast<int>(srcCol.size());
    for (int x = 0; x < w; ++x) {
        const int sx = srcCol[static_cast<std::size_t>(x)];
        if (sx < 0)
            continue;
        const BYTE* s = srcRow + 3 * static_cast<std::size_t>(sx);
        BYTE* d = dstRow + 3 * static_cast<std::size_t>(x);
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

} // namespace

void CFwImage::CutGlass(int size)
{
    if (!beginEffect())
        return;
    const std::vector<int> srcCol = sourceColumns(width, size, true);
    platform::forEachRow(height, [&](int y) {
        const int sy = firstInside(y, sineOffset(size, y), height);
        if (sy >= 0)
            copyPixels(backPixels.row(sy), dispPixels.row(y), srcCol);
    });
}

void CFwImage::CutGlassHorizontal(int size)
{
    if (!beginEffect())
        return;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    platform::forEachRow(height, [&](int y) {
        const int sy = firstInside(y, platform::truncToInt(std::sin(static_cast<double>(y)) * size), height);
        if (sy >= 0)
            std::memcpy(dispPixels.row(y), backPixels.row(sy), rowBytes);
    });
}

void CFwImage::CutGlassVertical(int size)
{
    if (!beginEffect())
        return;
    std::vector<int> srcCol(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        srcCol[static_cast<std::size_t>(x)] =
            firstInside(x, platform::truncToInt(std::sin(static_cast<double>(x)) * size), width);
    platform::forEachRow(height, [&](int y) { copyPixels(backPixels.row(y), dispPixels.row(y), srcCol); });
}

void CFwImage::BlockGlass(int a)
{
    if (a < 1 || !beginEffect())
        return;
    // The generator is reseeded with 0; each row's 2 * width draws (row
    // offset, column offset, per pixel) are taken ahead and the shared state
    // is set to where they end.
    std::uint32_t state = 0;
    std::vector<int> draws(2 * static_cast<std::size_t>(width));
    std::vector<effects::DrawModulo> colRange;
    colRange.reserve(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        colRange.emplace_back((x + 1) % a + 1);
    platform::forEachRow(height, [&](int y) {
        state = effects::fillDraws(state, draws.data(), 2 * width);
        const effects::DrawModulo rowRange((y + 1) % a + 1);
        const BYTE* back = backPixels.data();
        const std::size_t stride = backPixels.stride();
        BYTE* d = dispPixels.row(y);
        const int* draw = draws.data();
        for (int x = 0; x < width; ++x, d += 3, draw += 2) {
            const int m = rowRange(draw[0]);
            const int dy = m - m / 2;
            const int n = colRange[static_cast<std::size_t>(x)](draw[1]);
            const int dx = n - n / 2;
            // dy and dx are never negative, so only the plus side can leave
            // the plane at the top or right and only the minus side at 0.
            const int sy = y + dy < height ? y + dy : y - dy;
            const int sx = x + dx < width ? x + dx : x - dx;
            if (sy < 0 || sx < 0)
                continue;
            const BYTE* s = back + static_cast<std::size_t>(sy) * stride + 3 * static_cast<std::size_t>(sx);
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    });
    platform::sharedRandom().seed(state);
}
