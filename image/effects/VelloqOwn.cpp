// The filter program's own image methods: the diagonal weave, the one-colour
// fill of the display, the composition with background and over plane
// exchanged, and the raw mask reader of its compose commands.
#include "CFwImage.h"
#include "FileAccess.h"
#include "FileBytes.h"
#include "ShadedCells.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace shaded_cells;

namespace {

// The height profile of a diagonal weave type at column offset dx and row
// offset dy (up = +). Unlike the plain weave, the saddles 1 and 6 keep one
// orientation in every cell.
double diagonalHeight(int type, int dx, int dy)
{
    switch (type) {
    case 1: return dx * dx - dy * dy;
    case 2: return std::abs(dx);
    case 3: return -std::abs(dx);
    case 4: return dx;
    case 5: return -dx;
    case 6: return dy * dy - dx * dx;
    case 7: return std::abs(dy);
    case 8: return -std::abs(dy);
    case 9: return dy;
    case 10: return -dy;
    case 11: return std::sqrt(static_cast<double>(dx * dx + dy * dy));
    case 12: return std::abs(dx) + std::abs(dy);
    default: return 0; // no such type: a flat cell
    }
}

// The limits every raw image reader applies to a file's width and height.
constexpr std::int32_t kMaxRawSide = 30000;

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};

} // namespace

void CFwImage::WeaveDiagonal(int radius, double light, double shade, int type)
{
    if (radius < 1 || !beginEffect())
        return;
    const int r = radius;
    const Runs square = squareRuns(r);
    const Runs diamond = diamondRuns(r);
    const Terms terms = makeTerms(r, [&](int dx, int dy) { return diagonalHeight(type, dx, dy) * shade; });
    std::vector<std::uint8_t> lut;
    for (int y = 0; y < height + 2 * r; y += r) {
        cellRow(r, [&] {
            for (int x = (y / r) % 2 == 0 ? 0 : r; x < width + 2 * r; x += 2 * r)
                paintShaded(*this, x, y, diamond, terms, cellMean(*this, x, y, square), light, lut);
        });
    }
}

void CFwImage::FillDispColor(std::uint32_t colour)
{
    if (width < 1 || height < 1)
        return;
    if (!hasPlane(dispPixels))
        dispPixels = Plane::allocate(width, height, true);
    const BYTE pixel[3] = {static_cast<BYTE>((colour >> 16) & 0xFF), static_cast<BYTE>((colour >> 8) & 0xFF),
                           static_cast<BYTE>(colour & 0xFF)};
    platform::forEachRow(height, [&](int r) {
        BYTE* row = dispPixels.row(r);
        for (int x = 0; x < width; ++x)
            std::memcpy(row + 3 * static_cast<std::size_t>(x), pixel, 3);
    });
}

void CFwImage::ComposeReversed()
{
    if (!hasPlane(backPixels) || !hasPlane(overPixels) || !hasPlane(maskPixels))
        return;
    // Compose's blend with the two sources exchanged: its integer quotient
    // equals the single-precision 1/255 product for every sum up to 255 * 255.
    struct Exchange {
        CFwImage& image;
        explicit Exchange(CFwImage& i) : image(i) { std::swap(image.backPixels, image.overPixels); }
        ~Exchange() { std::swap(image.backPixels, image.overPixels); }
    } exchange(*this);
    Compose();
}

void CFwImage::ReadRawImageFileToMask(const char* path)
{
    const int fd = platform::openRegularFile(path);
    std::unique_ptr<std::FILE, FileCloser> file(fd >= 0 ? ::fdopen(fd, "rb") : nullptr);
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        throw FileException(std::string("cannot open ") + (path ? path : "(null)"));
    }
    unsigned char header[8];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        throw FileException(std::string("short header in ") + path);
    const auto w = static_cast<std::int32_t>(platform::le32(header)),
               h = static_cast<std::int32_t>(platform::le32(header + 4));
    if (w < 1 || w > kMaxRawSide || h < 1 || h > kMaxRawSide)
        throw FileException(std::string("size out of range in ") + path);
    // A mask cut short while it was written lacks at most its last row; a
    // file lacking more does not hold the mask its header names.
    struct stat st {};
    const std::uint64_t rowBytes = strideFor(w);
    if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) + rowBytes < 8 + rowBytes * static_cast<std::uint64_t>(h))
        throw FileException(std::string("file shorter than its rows in ") + path);
    Plane mask = Plane::allocate(w, h, false);
    std::memset(mask.data(), 255, mask.size());
    // What the file does not hold stays 255: nothing selected.
    (void)std::fread(mask.data(), 1, mask.size(), file.get());
    width = w;
    height = h;
    maskPixels = std::move(mask);
}
