/*
 * Serialises shape geometry in two little-endian layouts: point files, holding one shape's outline
 * with planar per-point colours and fixed flags and optionally its gradient points, and the
 * document file, holding the canvas size and every shape record with interleaved fields. Writer
 * appends bytes; Reader returns false instead of reading past the end. Every parse builds into a
 * local value and moves it into the output only on success, so a failed parse leaves the caller's
 * object as it was. Counts are checked against kMaxOutlinePoints and the bytes left before any
 * vector is sized. documentCost estimates memory and pixel work of opening a parsed document.
 */
#include "ShapeFiles.h"

#include "Cp932.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian writes onto a byte string.
class Writer {
public:
    // The string is held by reference, so several writers on one string, as in encodeDocumentFile
    // and appendArchiveString, append in call order.
    explicit Writer(std::string& out) : out_(out) {}
    void bytes(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Low byte first: 0x1234 is written as 34 12.
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    // Built from two u16 halves, so 0x11223344 is written 44 33 22 11.
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // Negative values keep their two's-complement bits: -1 is written FF FF FF FF.
    void i32(int v) { u32(static_cast<std::uint32_t>(v)); }

private:
    std::string& out_;
};

// Little-endian reads that fail on a short input instead of reading past it.
class Reader {
public:
    explicit Reader(const std::string& in) : in_(in) {}
    // Every read checks left() before advancing, so pos_ never passes the size and this
    // subtraction cannot wrap.
    std::size_t left() const { return in_.size() - pos_; }
    bool u8(std::uint8_t& v)
    {
        if (left() < 1)
            return false;
        v = static_cast<std::uint8_t>(in_[pos_++]);
        return true;
    }
    bool u16(std::uint16_t& v)
    {
        std::uint8_t a, b;
        if (!u8(a) || !u8(b))
            return false;
        v = static_cast<std::uint16_t>(a | (b << 8));
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        std::uint16_t a, b;
        if (!u16(a) || !u16(b))
            return false;
        v = a | (static_cast<std::uint32_t>(b) << 16);
        return true;
    }
    bool i32(int& v)
    {
        std::uint32_t u;
        if (!u32(u))
            return false;
        // From C++20 the conversion is modular, so patterns at or above 0x80000000 read back as
        // the negative values i32 wrote.
        v = static_cast<int>(u);
        return true;
    }
    bool take(std::string& out, std::size_t n)
    {
        if (left() < n)
            return false;
        // On a short input nothing is consumed and out keeps its old contents.
        out.assign(in_, pos_, n);
        pos_ += n;
        return true;
    }
    // A count of points that must be within 0..kMaxOutlinePoints and leave
    // at least count * unit bytes.
    bool count(int& n, std::size_t unit)
    {
        // Dividing left() instead of multiplying n avoids overflow; with 100 bytes left and unit
        // 12 at most 8 points pass. The unit is only a minimum per point, so passing does not
        // promise that the rest of the read succeeds.
        return i32(n) && n >= 0 && n <= kMaxOutlinePoints && static_cast<std::size_t>(n) <= left() / unit;
    }
    bool magic()
    {
        std::string m;
        // Input shorter than four bytes also ends as WrongMagic, not Corrupt.
        return take(m, 4) && std::memcmp(m.data(), kPointSetMagic, 4) == 0;
    }

private:
    const std::string& in_;
    std::size_t pos_ = 0;
};

// Layout: magic, count n, n (x, y) pairs, all reds, all greens, all blues, then one flag byte per
// point. Colour and flag vectors are written at their own sizes, so each must hold exactly n
// entries to match what the parsers expect.
void writeOutlinePart(Writer& w, const ShapeGeometry& g)
{
    w.bytes(kPointSetMagic, 4);
    w.i32(static_cast<int>(g.outline.size()));
    for (const platform::Point& p : g.outline) {
        w.i32(p.x);
        w.i32(p.y);
    }
    w.bytes(g.outlineRed.data(), g.outlineRed.size());
    w.bytes(g.outlineGreen.data(), g.outlineGreen.size());
    w.bytes(g.outlineBlue.data(), g.outlineBlue.size());
    for (int fixed : g.outlineFixed)
        w.u8(fixed != 0 ? 0xFF : 0x00);
}

// n points, then n bytes of each colour; `out` takes them in file order.
bool readPointsAndColours(Reader& r, int n, std::vector<platform::Point>& points, std::vector<std::uint8_t>& red,
                          std::vector<std::uint8_t>& green, std::vector<std::uint8_t>& blue)
{
    // count() has already bounded n by the bytes left, so a bogus header cannot drive this resize
    // beyond the input's size.
    points.resize(static_cast<std::size_t>(n));
    for (platform::Point& p : points)
        if (!r.i32(p.x) || !r.i32(p.y))
            return false;
    // Colours are planar: all n reds, then all greens, then all blues.
    for (auto* channel : {&red, &green, &blue}) {
        std::string bytes;
        if (!r.take(bytes, static_cast<std::size_t>(n)))
            return false;
        channel->assign(bytes.begin(), bytes.end());
    }
    return true;
}

bool readFixedBytes(Reader& r, int n, std::vector<int>& fixed)
{
    std::string bytes;
    if (!r.take(bytes, static_cast<std::size_t>(n)))
        return false;
    fixed.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        fixed[i] = bytes[i] != 0 ? 1 : 0;
    return true;
}

} // namespace

std::string encodeFullPointSet(const ShapeGeometry& g)
{
    std::string out;
    // The 16 covers magic, outline count, gradient type and gradient count; an outline point takes
    // 8 coordinate, 3 colour and 1 flag byte (12), a gradient point 8 + 3 (11).
    out.reserve(16 + 12 * g.outline.size() + 11 * g.gradientPoints.size());
    Writer w(out);
    writeOutlinePart(w, g);
    w.i32(g.gradientType);
    w.i32(static_cast<int>(g.gradientPoints.size()));
    for (const platform::Point& p : g.gradientPoints) {
        w.i32(p.x);
        w.i32(p.y);
    }
    w.bytes(g.gradientRed.data(), g.gradientRed.size());
    w.bytes(g.gradientGreen.data(), g.gradientGreen.size());
    w.bytes(g.gradientBlue.data(), g.gradientBlue.size());
    return out;
}

std::string encodeOutlinePointSet(const ShapeGeometry& g)
{
    std::string out;
    Writer w(out);
    writeOutlinePart(w, g);
    return out;
}

ParseResult parseFullPointSet(const std::string& bytes, ShapeGeometry& out)
{
    Reader r(bytes);
    if (!r.magic())
        return ParseResult::WrongMagic;
    ShapeGeometry g;
    int n = 0, m = 0;
    // Units are the minimum bytes per point: 12 for an outline point, 11 for a gradient point. Any
    // shortfall anywhere returns Corrupt with out untouched.
    if (!r.count(n, 12) || !readPointsAndColours(r, n, g.outline, g.outlineRed, g.outlineGreen, g.outlineBlue) ||
        !readFixedBytes(r, n, g.outlineFixed) || !r.i32(g.gradientType) || !r.count(m, 11) ||
        !readPointsAndColours(r, m, g.gradientPoints, g.gradientRed, g.gradientGreen, g.gradientBlue))
        return ParseResult::Corrupt;
    out = std::move(g);
    return ParseResult::Ok;
}

ParseResult parseOutlinePointSet(const std::string& bytes, ShapeGeometry& out)
{
    Reader r(bytes);
    if (!r.magic())
        return ParseResult::WrongMagic;
    ShapeGeometry g;
    int n = 0;
    // Only 11 bytes per point are required here because the flag bytes may be absent.
    if (!r.count(n, 11) || !readPointsAndColours(r, n, g.outline, g.outlineRed, g.outlineGreen, g.outlineBlue))
        return ParseResult::Corrupt;
    // Flags are optional: with at least n bytes left they are read, otherwise every point is
    // unfixed. A full point set therefore also parses here, its gradient section ignored.
    if (r.left() >= static_cast<std::size_t>(n))
        readFixedBytes(r, n, g.outlineFixed);
    else
        g.outlineFixed.assign(static_cast<std::size_t>(n), 0);
    out = std::move(g);
    return ParseResult::Ok;
}

// ---- Document file -----------------------------------------------------------

void appendArchiveString(std::string& out, const std::string& bytes)
{
    Writer w(out);
    const std::size_t n = bytes.size();
    // Length prefix: below 255 one byte; 255 to 65533 a 0xFF byte then u16; longer 0xFF, 0xFFFF,
    // then u32. A 300-byte string gets FF 2C 01. 0xFFFE is never written as a length because the
    // reader takes it as the wide-string marker.
    if (n < 0xFF) {
        w.u8(static_cast<std::uint8_t>(n));
    } else {
        w.u8(0xFF);
        if (n < 0xFFFE) {
            w.u16(static_cast<std::uint16_t>(n));
        } else {
            w.u16(0xFFFF);
            w.u32(static_cast<std::uint32_t>(n));
        }
    }
    out += bytes;
}

std::string encodeDocumentFile(const DocumentFileData& data)
{
    std::string out;
    Writer w(out);
    // Header: shape count, point file count, width, height; parseDocumentFile accepts only a count
    // of at least 1 and sides within 1..kMaxCanvasSide.
    w.i32(static_cast<int>(data.shapes.size()));
    w.i32(data.pointFileCount);
    w.i32(data.width);
    w.i32(data.height);
    for (const ShapeRecord& s : data.shapes) {
        appendArchiveString(out, s.nameCp932);
        w.i32(s.visible);
        w.i32(s.drawPoints);
        w.u8(s.red);
        w.u8(s.green);
        w.u8(s.blue);
        w.i32(s.gradientType);
        const ShapeGeometry& g = s.geometry;
        // Unlike the point files, each outline point is interleaved here: x, y, three colour bytes
        // and the flag as a full int32, 15 bytes; the colour and flag vectors are indexed by
        // outline position, so each must be at least as long as the outline.
        w.i32(static_cast<int>(g.outline.size()));
        for (std::size_t i = 0; i < g.outline.size(); ++i) {
            w.i32(g.outline[i].x);
            w.i32(g.outline[i].y);
            w.u8(g.outlineRed[i]);
            w.u8(g.outlineGreen[i]);
            w.u8(g.outlineBlue[i]);
            w.i32(g.outlineFixed[i]);
        }
        w.i32(static_cast<int>(g.gradientPoints.size()));
        // Gradient points are interleaved as well: x, y and three colour bytes, 11 bytes each.
        for (std::size_t i = 0; i < g.gradientPoints.size(); ++i) {
            w.i32(g.gradientPoints[i].x);
            w.i32(g.gradientPoints[i].y);
            w.u8(g.gradientRed[i]);
            w.u8(g.gradientGreen[i]);
            w.u8(g.gradientBlue[i]);
        }
    }
    return out;
}

namespace {

bool readArchiveString(Reader& r, std::string& out)
{
    std::uint8_t b;
    if (!r.u8(b))
        return false;
    std::size_t n = b;
    if (b == 0xFF) {
        std::uint16_t w;
        if (!r.u16(w))
            return false;
        // Such a file is rejected as malformed rather than read as a wide string.
        if (w == 0xFFFE)  // the wide-string marker: never written by this program
            return false;
        n = w;
        if (w == 0xFFFF) {
            std::uint32_t d;
            if (!r.u32(d))
                return false;
            n = d;
        }
    }
    // take refuses a length beyond what remains, so even a 32-bit length cannot allocate more than
    // the input holds.
    return r.take(out, n);
}

// Smallest shape record: a one-byte name prefix, five int32 (visible, handles,
// gradient type, n, m) and the three fill bytes.
constexpr std::size_t kMinRecordBytes = 1 + 4 * 5 + 3;

bool readShapeRecord(Reader& r, ShapeRecord& s)
{
    // A false result from platform::fromCp932 rejects the whole record.
    if (!readArchiveString(r, s.nameCp932) || !platform::fromCp932(s.nameCp932))
        return false;
    if (!r.i32(s.visible) || !r.i32(s.drawPoints) || !r.u8(s.red) || !r.u8(s.green) || !r.u8(s.blue) ||
        !r.i32(s.gradientType))
        return false;
    ShapeGeometry& g = s.geometry;
    int n = 0, m = 0;
    // 15 is the exact size of one interleaved outline point.
    if (!r.count(n, 15))
        return false;
    const auto nn = static_cast<std::size_t>(n);
    g.outline.resize(nn);
    g.outlineRed.resize(nn);
    g.outlineGreen.resize(nn);
    g.outlineBlue.resize(nn);
    g.outlineFixed.resize(nn);
    for (std::size_t i = 0; i < nn; ++i)
        if (!r.i32(g.outline[i].x) || !r.i32(g.outline[i].y) || !r.u8(g.outlineRed[i]) ||
            !r.u8(g.outlineGreen[i]) || !r.u8(g.outlineBlue[i]) || !r.i32(g.outlineFixed[i]))
            return false;
    if (!r.count(m, 11))
        return false;
    const auto mm = static_cast<std::size_t>(m);
    g.gradientPoints.resize(mm);
    g.gradientRed.resize(mm);
    g.gradientGreen.resize(mm);
    g.gradientBlue.resize(mm);
    for (std::size_t i = 0; i < mm; ++i)
        if (!r.i32(g.gradientPoints[i].x) || !r.i32(g.gradientPoints[i].y) || !r.u8(g.gradientRed[i]) ||
            !r.u8(g.gradientGreen[i]) || !r.u8(g.gradientBlue[i]))
            return false;
    // The geometry's gradient type is copied from the record, so both agree after a read.
    g.gradientType = s.gradientType;
    return true;
}

} // namespace

ParseResult parseDocumentFile(const std::string& bytes, DocumentFileData& out)
{
    Reader r(bytes);
    DocumentFileData d;
    int c = 0;
    if (!r.i32(c) || !r.i32(d.pointFileCount) || !r.i32(d.width) || !r.i32(d.height))
        return ParseResult::Corrupt;
    // The shape count is bounded by kMaxDocumentShapes and by the remaining bytes over the
    // smallest record size of 24: 240 bytes after the header admit at most 10 shapes before any
    // record is sized.
    if (c < 1 || c > kMaxDocumentShapes || static_cast<std::size_t>(c) > r.left() / kMinRecordBytes ||
        d.pointFileCount < 0 || d.width < 1 || d.width > kMaxCanvasSide || d.height < 1 ||
        d.height > kMaxCanvasSide)
        return ParseResult::Corrupt;
    d.shapes.resize(static_cast<std::size_t>(c));
    for (ShapeRecord& s : d.shapes)
        if (!readShapeRecord(r, s))
            return ParseResult::Corrupt;
    out = std::move(d);
    return ParseResult::Ok;
}

namespace {

// Columns (or rows) [lo, hi] of a box cut to [0, side).
std::uint64_t cutToSide(int lo, int hi, int side)
{
    // Inclusive [lo, hi] becomes half-open [lo, hi + 1) in long long, so hi = INT_MAX cannot
    // overflow; lo = -5, hi = 9, side = 8 give 0 to 8, width 8.
    const long long from = std::clamp<long long>(lo, 0, side);
    const long long to = std::clamp<long long>(static_cast<long long>(hi) + 1, 0, side);
    return static_cast<std::uint64_t>(std::max<long long>(to - from, 0));
}

} // namespace

DocumentCost documentCost(const DocumentFileData& data)
{
    const auto W = static_cast<std::uint64_t>(std::max(data.width, 0));
    const auto H = static_cast<std::uint64_t>(std::max(data.height, 0));
    // Each row is 24-bit pixels padded to a multiple of 4 bytes: width 10 gives (240 + 31) / 32 *
    // 4 = 32 bytes per row.
    const std::uint64_t planeBytes = ((W * 24 + 31) / 32 * 4) * H;
    DocumentCost cost;
    // The canvas's display, back, over and mask planes and the white
    // background picture of its size are held at once; the open's steps over
    // the whole canvas: the three planes made and filled, the base shape (also
    // where a background picture stands in for its fill) painted into the back
    // layer and composed into the display, the background picture made, filled
    // and written, the base shape painted again and the mask copied from it.
    constexpr std::uint64_t kCanvasPlanes = 5, kCanvasSteps = 10;
    cost.memoryBytes = kCanvasPlanes * planeBytes;
    cost.layerPixels = kCanvasSteps * W * H;
    for (std::size_t i = 0; i < data.shapes.size(); ++i) {
        const ShapeGeometry& g = data.shapes[i].geometry;
        // Mirrors encodeFullPointSet's size; every shape counts here, hidden ones and the base
        // shape included, because this comes before the skip.
        cost.pointFileBytes += 16 + 12 * std::uint64_t{g.outline.size()} + 11 * std::uint64_t{g.gradientPoints.size()};
        // The base shape, hidden shapes and outlines of fewer than three points add no layer
        // pixels or region memory; the base shape's painting is already in kCanvasSteps.
        if (i == 0 || data.shapes[i].visible == 0 || g.outline.size() < 3)
            continue;
        int minX = g.outline[0].x, maxX = minX, minY = g.outline[0].y, maxY = minY;
        for (const platform::Point& p : g.outline) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        const std::uint64_t cols = cutToSide(minX, maxX, data.width), rows = cutToSide(minY, maxY, data.height);
        if (cols == 0 || rows == 0)
            continue;
        cost.layerPixels += cols * rows;
        // Its region (a row start and its spans for every row; an outline of
        // n points crosses a row at most n times) and its share of the
        // layer's union.
        const std::uint64_t spansPerRow = std::clamp<std::uint64_t>(g.outline.size() / 2, 1, (cols + 1) / 2);
        // Each row costs a size_t row start plus two ints per span; 100 rows with 4 spans give 2 *
        // 100 * (8 + 32) = 8000 bytes where size_t is 8 bytes.
        cost.memoryBytes += 2 * rows * (sizeof(std::size_t) + spansPerRow * 2 * sizeof(int));
    }
    // The load keeps the bytes it wrote to each point file.
    cost.memoryBytes += cost.pointFileBytes;
    return cost;
}
