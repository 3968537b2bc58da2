// Blinds, button and picture frame: fixed brightness patterns and a border.
// Row y counts from the bottom row, so h - y is small at the top.
#include "CFwImage.h"
#include "Numeric.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Adds the offsets (one per byte) to a row and clamps; written with min and
// max on 16-bit values so that the loop runs in vector registers.
inline void addClamped(const BYTE* src, BYTE* dst, const std::int16_t* off, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j) {
        const std::int16_t v = static_cast<std::int16_t>(src[j] + off[j]);
        dst[j] = static_cast<BYTE>(std::min<std::int16_t>(std::max<std::int16_t>(v, 0), 255));
    }
}

inline void addClamped(const BYTE* src, BYTE* dst, int off, std::size_t n)
{
    if (off == 0) {
        if (src != dst)
            std::memmove(dst, src, n);
        return;
    }
    const std::int16_t o = static_cast<std::int16_t>(std::clamp(off, -255, 255));
    for (std::size_t j = 0; j < n; ++j) {
        const std::int16_t v = static_cast<std::int16_t>(src[j] + o);
        dst[j] = static_cast<BYTE>(std::min<std::int16_t>(std::max<std::int16_t>(v, 0), 255));
    }
}

// Beyond +-255 an offset clamps every channel the same way.
inline std::int16_t limitOffset(int v)
{
    return static_cast<std::int16_t>(std::clamp(v, -255, 255));
}

enum class Slats { Vertical, Horizontal, LeftDiagonal, RightDiagonal };

// The saw-tooth offset trunc(((k mod a) - (a div 2)) * s) of slat coordinate
// k >= 0, laid out per byte so that each row reads a contiguous window:
// window(y)[3x + c] is the offset of column x on row y.
class SlatOffsets {
public:
    SlatOffsets(Slats kind, int a, double s, int w, int h) : kind_(kind), a_(a), h_(h)
    {
        for (int k = 0; k < a; ++k)
            m_.push_back(limitOffset(platform::truncToInt(((k % a) - (a / 2)) * s)));
        // Columns 0 .. w + a - 1: every row's window starts within the first a.
        const int n = w + a;
        bytes_.resize(3 * static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            int k = i;
            if (kind == Slats::RightDiagonal)
                k = (((w - 1 - i) % a) + a) % a;
            const std::int16_t v = m_[static_cast<std::size_t>(k % a)];
            bytes_[3 * static_cast<std::size_t>(i)] = bytes_[3 * static_cast<std::size_t>(i) + 1] =
                bytes_[3 * static_cast<std::size_t>(i) + 2] = v;
        }
    }
    bool perRow() const { return kind_ == Slats::Horizontal; }
    int rowOffset(int y) const { return m_[static_cast<std::size_t>((h_ - y - 1) % a_)]; }
    const std::int16_t* window(int y) const
    {
        int shift = 0;
        if (kind_ == Slats::LeftDiagonal)
            shift = y % a_; // k = x + y
        else if (kind_ == Slats::RightDiagonal)
            shift = (a_ - y % a_) % a_; // k = (w - 1 - x) + y
        return bytes_.data() + 3 * static_cast<std::size_t>(shift);
    }

private:
    Slats kind_;
    int a_, h_;
    std::vector<std::int16_t> m_;
    std::vector<std::int16_t> bytes_;
};

// One stepped pass of blinds from src into dst (which may be the same plane).
void blindsPass(CFwImage& img, const Plane& src, Plane& dst, Slats kind, int a, double s)
{
    const SlatOffsets offsets(kind, a, s, img.width, img.height);
    const std::size_t n = 3 * static_cast<std::size_t>(img.width);
    platform::forEachRow(img.height, [&](int y) {
        if (offsets.perRow())
            addClamped(src.row(y), dst.row(y), offsets.rowOffset(y), n);
        else
            addClamped(src.row(y), dst.row(y), offsets.window(y), n);
    });
}

void blinds(CFwImage& img, Slats kind, int a, double s)
{
    if (a < 1 || !img.beginEffect())
        return;
    blindsPass(img, img.backPixels, img.dispPixels, kind, a, s);
}

// First pattern into the background in place, the second from there into the
// display.
void blindsTwice(CFwImage& img, Slats first, Slats second, int a, double s1, double s2)
{
    if (a < 1 || !img.beginEffect())
        return;
    blindsPass(img, img.backPixels, img.backPixels, first, a, s1);
    blindsPass(img, img.backPixels, img.dispPixels, second, a, s2);
}

} // namespace

void CFwImage::BlindsVertical(int a, double s)
{
    blinds(*this, Slats::Vertical, a, s);
}

void CFwImage::BlindsHorizontal(int a, double s)
{
    blinds(*this, Slats::Horizontal, a, s);
}

void CFwImage::BlindsLeftDiagonal(int a, double s)
{
    blinds(*this, Slats::LeftDiagonal, a, s);
}

void CFwImage::BlindsRightDiagonal(int a, double s)
{
    blinds(*this, Slats::RightDiagonal, a, s);
}

void CFwImage::BlindsGrid(int a, double s1, double s2)
{
    blindsTwice(*this, Slats::Vertical, Slats::Horizontal, a, s1, s2);
}

void CFwImage::BlindsBothDiagonals(int a, double s1, double s2)
{
    blindsTwice(*this, Slats::LeftDiagonal, Slats::RightDiagonal, a, s1, s2);
}

namespace {

// The offset of the edge band that pixel (x, y) belongs to. Corners are split
// along their diagonals by comparing quotients with 1; for positive divisors
// q / p < 1 is q < p. In the bottom-left corner a quotient x / 0 is infinite
// (bottom band) except at (0, 0), where it is undefined and the pixel belongs
// to the left band; in the bottom-right corner (w - x) / 0 is infinite.
int buttonOffset(int x, int y, int w, int h, int a, int b, int c)
{
    const bool left = x < a, right = w - x < a, top = h - y < a, bottom = y < a;
    if (left && bottom)
        return (y == 0 ? x == 0 : x < y) ? b : -c;
    if (right && top)
        return (w - x < h - y) ? -b : c;
    if (left && top)
        return (x < h - y) ? b : c;
    if (right && bottom)
        return (y != 0 && w - x < y) ? -b : -c;
    if (left)
        return b;
    if (top)
        return c;
    if (bottom)
        return -c;
    if (right)
        return -b;
    return 0;
}

} // namespace

void CFwImage::Button(int a, int b, int c)
{
    if (!beginEffect())
        return;
    const int w = width, h = height;
    // Columns a .. w - a are in neither side band; on a row they all take the
    // row's own band.
    const int midLo = std::clamp(a, 0, w);
    const int midHi = std::max(midLo, std::min(w, w - a + 1));
    platform::forEachRow(h, [&](int y) {
        const BYTE* src = backPixels.row(y);
        BYTE* dst = dispPixels.row(y);
        for (int x = 0; x < midLo; ++x)
            addClamped(src + 3 * x, dst + 3 * x, buttonOffset(x, y, w, h, a, b, c), 3);
        const int rowBand = (h - y < a) ? c : (y < a ? -c : 0);
        addClamped(src + 3 * midLo, dst + 3 * midLo, rowBand, 3 * static_cast<std::size_t>(midHi - midLo));
        for (int x = midHi; x < w; ++x)
            addClamped(src + 3 * x, dst + 3 * x, buttonOffset(x, y, w, h, a, b, c), 3);
    });
}

void CFwImage::PictureFrame(int f, BYTE red, BYTE green, BYTE blue)
{
    if (!beginEffect())
        return;
    const int w = width, h = height;
    auto paint = [&](BYTE* p, int from, int to) {
        for (int x = from; x < to; ++x) {
            p[3 * x] = blue;
            p[3 * x + 1] = green;
            p[3 * x + 2] = red;
        }
    };
    // x < f on the left, w - x < f (x > w - f) on the right.
    const int leftEnd = std::clamp(f, 0, w);
    const int rightStart = std::max(leftEnd, std::min(w, w - f + 1));
    platform::forEachRow(h, [&](int y) {
        BYTE* dst = dispPixels.row(y);
        if (y < f || h - y < f) {
            paint(dst, 0, w);
            return;
        }
        paint(dst, 0, leftEnd);
        std::memcpy(dst + 3 * leftEnd, backPixels.row(y) + 3 * leftEnd, 3 * static_cast<std::size_t>(rightStart - leftEnd));
        paint(dst, rightStart, w);
    });
}
