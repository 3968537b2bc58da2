// Damaged and hostile input: picture headers that lie about their size, pipes
// in place of files, outlines reaching far outside any picture, raw files that
// do not match their headers, and saves killed midway. None may crash, hang,
// take more memory than the data can justify or leave anything behind.
#include "CFwImage.h"
#include "FileAccess.h"
#include "Ik5.h"
#include "Ik5Internal.h"
#include "MessageSink.h"
#include "PolygonRegion.h"
#include "WorkFolder.h"

#include "../image/PictureFileTestSupport.h"
#include "PeakMemory.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

using namespace testing_support;
using platform::HIK5PICTURE;
using platform::Point;
using platform::PolygonRegion;
using platform::Rect;

namespace {

struct PictureDeleter {
    void operator()(platform::Ik5Picture* p) const { platform::ik5FreeMemory(p); }
};
using PicturePtr = std::unique_ptr<platform::Ik5Picture, PictureDeleter>;

// The frame header's height and width set to claim another size.
Bytes claimJpegSize(Bytes b, int w, int h)
{
    for (std::size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2 || b[i + 1] == 0xC9 || b[i + 1] == 0xCA)) {
            b[i + 5] = static_cast<unsigned char>(h >> 8);
            b[i + 6] = static_cast<unsigned char>(h);
            b[i + 7] = static_cast<unsigned char>(w >> 8);
            b[i + 8] = static_cast<unsigned char>(w);
            return b;
        }
    ADD_FAILURE() << "no frame header";
    return b;
}

// A comment segment of n filler bytes after the start of image: a file long
// enough for its claimed size whose coded data still ends at once.
Bytes padWithComment(Bytes b, std::size_t n)
{
    Bytes segment = {0xFF, 0xFE, static_cast<unsigned char>((n + 2) >> 8), static_cast<unsigned char>(n + 2)};
    segment.resize(4 + n, 'x');
    b.insert(b.begin() + 2, segment.begin(), segment.end());
    return b;
}

// A PNG of the given colour type and depth whose rows are all index/value v.
Bytes makePng(int w, int h, int colour, int depth, const std::vector<png_color>& palette = {}, bool transparency = false)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    writeInto(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, colour,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_byte alpha[1] = {0};
    if (transparency)
        png_set_tRNS(png, info, alpha, 1, nullptr);
    png_write_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Left half value 0, right half all bits set (index 1 for palettes).
    std::vector<png_byte> row(rowBytes, 0);
    const int bitsPerPixel = depth * png_get_channels(png, info);
    for (int x = w / 2; x < w; ++x)
        for (int bit = 0; bit < bitsPerPixel; ++bit) {
            const int at = x * bitsPerPixel + bit;
            if (colour == PNG_COLOR_TYPE_PALETTE && bit != bitsPerPixel - 1)
                continue; // index 1
            row[static_cast<std::size_t>(at / 8)] |= static_cast<png_byte>(0x80 >> (at % 8));
        }
    for (int r = 0; r < h; ++r)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes claimPngSize(Bytes b, std::uint32_t w, std::uint32_t h)
{
    // IHDR data at 16, its CRC (over type and data) at 29.
    for (int i = 0; i < 4; ++i) {
        b[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        b[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    const uLong crc = crc32(crc32(0, nullptr, 0), b.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        b[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return b;
}

// A little-endian TIFF of 8-bit RGB claiming w x h in one strip of the given
// compression, with a few bytes of strip data.
Bytes makeLyingTiff(std::uint32_t w, std::uint32_t h, unsigned compression, std::uint32_t stripBytes)
{
    struct Entry {
        unsigned tag, type;
        std::uint32_t value;
    };
    const std::vector<Entry> entries = {
        {256, 4, w},   {257, 4, h},   {258, 3, 8},   {259, 3, compression}, {262, 3, 2},
        {273, 4, 200}, {277, 3, 3},   {278, 4, h},   {279, 4, stripBytes},
    };
    Bytes b(216, 0);
    b[0] = 'I';
    b[1] = 'I';
    putLe(b, 2, 42, 2);
    putLe(b, 4, 8, 4);
    putLe(b, 8, static_cast<std::uint32_t>(entries.size()), 2);
    std::size_t at = 10;
    for (const Entry& e : entries) {
        putLe(b, at, e.tag, 2);
        putLe(b, at + 2, e.type, 2);
        putLe(b, at + 4, 1, 4);
        putLe(b, at + 8, e.value, e.type == 3 ? 2 : 4);
        at += 12;
    }
    for (std::size_t i = 200; i < b.size(); ++i)
        b[i] = static_cast<unsigned char>(i * 37);
    return b;
}

// The strip data of a 30000-pixel row of flat grey, LZW-coded by the TIFF
// library: a few hundred bytes that decode to 90000.
Bytes flatLzwRow(const std::string& scratch)
{
    constexpr std::uint32_t w = 30000;
    TIFF* t = TIFFOpen(scratch.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u);
    std::vector<unsigned char> row(3 * w, 128);
    TIFFWriteScanline(t, row.data(), 0, 0);
    TIFFClose(t);
    t = TIFFOpen(scratch.c_str(), "r");
    Bytes data(static_cast<std::size_t>(TIFFRawStripSize(t, 0)));
    TIFFReadRawStrip(t, 0, data.data(), static_cast<tmsize_t>(data.size()));
    TIFFClose(t);
    return data;
}

// A little-endian TIFF of 8-bit RGB, 30000 x 30000 in strips of one row, whose
// strip table points every strip at the same data (strip i: its first
// length(i) bytes, which may run into 64 bytes of padding after it).
Bytes sharedDataTiff(const Bytes& data, const std::function<std::uint32_t(std::uint32_t)>& length)
{
    constexpr std::uint32_t side = 30000;
    const std::vector<std::pair<unsigned, std::uint32_t>> entries = {
        {256, side}, {257, side}, {258, 8}, {259, 5}, {262, 2}, {273, 0}, {277, 3}, {278, 1}, {279, 0}};
    const std::uint32_t tables = 8 + 2 + 9 * 12 + 4, at = tables + 8 * side;
    Bytes b(at + data.size() + 64, 0);
    b[0] = b[1] = 'I';
    putLe(b, 2, 42, 2);
    putLe(b, 4, 8, 4);
    putLe(b, 8, static_cast<std::uint32_t>(entries.size()), 2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto [tag, value] = entries[i];
        const bool table = tag == 273 || tag == 279, shortValue = tag >= 258 && tag <= 277 && tag != 273;
        putLe(b, 10 + 12 * i, tag, 2);
        putLe(b, 12 + 12 * i, shortValue ? 3 : 4, 2);
        putLe(b, 14 + 12 * i, table ? side : 1, 4);
        putLe(b, 18 + 12 * i, tag == 273 ? tables : tag == 279 ? tables + 4 * side : value, shortValue ? 2 : 4);
    }
    for (std::uint32_t i = 0; i < side; ++i) {
        putLe(b, tables + 4 * i, at, 4);
        putLe(b, tables + 4 * (side + i), length(i), 4);
    }
    std::copy(data.begin(), data.end(), b.begin() + at);
    return b;
}

void writeRaw(const std::string& path, std::int32_t w, std::int32_t h, std::size_t dataBytes)
{
    Bytes b(8 + dataBytes, 9);
    putLe(b, 0, static_cast<std::uint32_t>(w), 4);
    putLe(b, 4, static_cast<std::uint32_t>(h), 4);
    writeBytes(path, b);
}

class HostileInputTest : public ::testing::Test {
protected:
    LoadedPictureLibrary library;
    TempDir dir;

    std::string write(const std::string& name, const Bytes& b)
    {
        writeBytes(dir.file(name), b);
        return dir.file(name);
    }
    std::string fifo(const std::string& name)
    {
        const std::string path = dir.file(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
};

} // namespace

// A tall or far-off outline costs the rows of the largest picture at most, and
// the pixels it gives inside those rows are the ones it covers.
TEST(HostileRegionTest, OutlinesFarOutsideArePinnedToThePictureRange)
{
    const int big = INT_MAX, small = INT_MIN;
    const struct {
        const char* name;
        std::vector<Point> points;
        Point inside, outside;
    } cases[] = {
        {"a hundred million rows", {{0, -50'000'000}, {10, -50'000'000}, {10, 50'000'000}, {0, 50'000'000}}, {5, 100},
         {10, 100}},
        {"the whole int range", {{small, small}, {big, small}, {big, big}, {small, big}}, {29'999, 29'999}, {}},
        {"a sliver from far above", {{0, small}, {2, small}, {2, 5}, {0, 5}}, {1, 4}, {1, 5}},
        {"wide and flat", {{small, 0}, {big, 0}, {big, 3}, {small, 3}}, {-30'000, 2}, {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PolygonRegion r(c.points);
        EXPECT_TRUE(r.contains(c.inside.x, c.inside.y));
        if (c.outside != Point{}) {
            EXPECT_FALSE(r.contains(c.outside.x, c.outside.y));
        }
        const Rect box = r.boundingBox();
        EXPECT_GE(box.top, -platform::kIk5MaxSide);
        EXPECT_LE(box.bottom, 2 * platform::kIk5MaxSide);
        EXPECT_GE(box.left, -platform::kIk5MaxSide);
        EXPECT_LE(box.right, 2 * platform::kIk5MaxSide);
        EXPECT_EQ(r.united(r), r);
    }
    // A slanted edge spanning the int range crosses the picture where the
    // exact line does: x = y on the diagonal.
    const PolygonRegion diagonal(std::vector<Point>{{small, small}, {big, big}, {small, big}});
    EXPECT_TRUE(diagonal.contains(99, 100));
    EXPECT_FALSE(diagonal.contains(101, 100));
    EXPECT_EQ(PolygonRegion::fromRect({small, small, big, big}).boundingBox(),
              (Rect{-platform::kIk5MaxSide, -platform::kIk5MaxSide, 2 * platform::kIk5MaxSide,
                    2 * platform::kIk5MaxSide}));
}

// A comb of thousands of teeth over the whole int range of rows has as many
// spans a row as teeth: cut to the plane it is used on, it costs that plane's
// rows and columns only, and the teeth there stay where they are.
TEST(HostileRegionTest, ManyEdgesCostOnlyThePlaneTheRegionIsCutTo)
{
    constexpr int teeth = 3000;
    std::vector<Point> comb;
    for (int i = 0; i < teeth; ++i)
        comb.insert(comb.end(), {{2 * i, INT_MIN}, {2 * i, INT_MAX}, {2 * i + 1, INT_MAX}, {2 * i + 1, INT_MIN}});
    const Rect plane{-3, -5, 61, 43};
    const long before = peakRssKb();
    const PolygonRegion r(comb, plane);
    EXPECT_LT(peakRssKb() - before, 20 * 1024) << "kB of peak memory";
    EXPECT_EQ(r.boundingBox(), (Rect{0, -5, 61, 43}));
    for (const int y : {-5, 0, 42})
        for (int x = -4; x <= 62; ++x)
            ASSERT_EQ(r.contains(x, y), x >= 0 && x < 61 && x % 2 == 0) << x << "," << y;
}

// Headers that claim a huge picture over a few hundred bytes are refused
// before the picture's block is filled, whatever the format.
TEST_F(HostileInputTest, LyingPictureHeadersAreRefusedCheaply)
{
    const Bytes greyJpeg = makeJpeg(8, 8, 1, false);
    const Bytes progressive = makeJpeg(16, 16, 3, true);
    const Bytes png = makePng(2, 2, PNG_COLOR_TYPE_RGB, 8);
    const Bytes row = flatLzwRow(dir.file("row.tif"));
    const auto rowBytes = static_cast<std::uint32_t>(row.size());
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"jpeg 30000 x 30000", claimJpegSize(greyJpeg, 30000, 30000)},
        {"progressive jpeg 30000 x 30000", claimJpegSize(progressive, 30000, 30000)},
        // Long enough for its size, but the coded data ends with the first
        // rows: the library would fill the rest with grey.
        {"jpeg 4000 x 4000 padded", padWithComment(claimJpegSize(greyJpeg, 4000, 4000), 40000)},
        {"png 29999 x 29999", claimPngSize(png, 29999, 29999)},
        {"tiff 30000 x 30000 uncompressed", makeLyingTiff(30000, 30000, 1, 2'700'000'000u)},
        {"tiff 30000 x 30000 lzw", makeLyingTiff(30000, 30000, 5, 16)},
        {"tiff 30000 x 30000 packbits", makeLyingTiff(30000, 30000, 32773, 16)},
        // Huffman or not, no coding gives back a block for less than a bit.
        {"arithmetic jpeg 30000 x 30000", claimJpegSize(makeJpeg(8, 8, 1, false, true), 30000, 30000)},
        {"progressive arithmetic jpeg 30000 x 30000", claimJpegSize(makeJpeg(16, 16, 3, true, true), 30000, 30000)},
        // Strips of valid data, all at the same bytes: counted once, those
        // bytes cannot give back the picture.
        {"tiff with every strip on one blob", sharedDataTiff(row, [&](std::uint32_t) { return rowBytes; })},
        {"tiff with overlapping strips", sharedDataTiff(row, [&](std::uint32_t i) { return rowBytes + i % 64; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("lying", c.bytes);
        const long before = peakRssKb();
        EXPECT_EQ(platform::ik5FileLoad(path.c_str()), nullptr);
        EXPECT_LT(peakRssKb() - before, 100 * 1024) << "kB of peak memory for a refused file";
    }
}

// Grey, 1-bit, palette and transparent files open as 24-bit pictures with the
// colours they show, in every format (as grey JPEGs always did).
TEST_F(HostileInputTest, GreyAndPaletteFilesOpenAsColourPictures)
{
    const std::vector<png_color> palette = {{10, 20, 30}, {200, 150, 100}};
    const struct {
        const char* name;
        Bytes bytes;
        unsigned char left[3], right[3]; // blue, green, red of the top row
    } cases[] = {
        {"grey 8", makePng(4, 2, PNG_COLOR_TYPE_GRAY, 8), {0, 0, 0}, {255, 255, 255}},
        {"grey 1-bit", makePng(9, 2, PNG_COLOR_TYPE_GRAY, 1), {0, 0, 0}, {255, 255, 255}},
        {"grey 16 with alpha", makePng(4, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16), {0, 0, 0}, {255, 255, 255}},
        {"palette 8", makePng(4, 2, PNG_COLOR_TYPE_PALETTE, 8, palette), {30, 20, 10}, {100, 150, 200}},
        {"palette 1-bit", makePng(9, 3, PNG_COLOR_TYPE_PALETTE, 1, palette), {30, 20, 10}, {100, 150, 200}},
        {"palette with transparency", makePng(4, 2, PNG_COLOR_TYPE_PALETTE, 4, palette, true), {30, 20, 10},
         {100, 150, 200}},
        // makeBmp's palette entry i is (i, 255 - i, i / 2).
        {"bmp 8-bit", makeBmp(5, 2, 8, [](int x, int, int) { return x < 2 ? 0 : 60; }), {0, 255, 0}, {60, 195, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PicturePtr p(platform::ik5FileLoad(write("picture", c.bytes).c_str()));
        ASSERT_TRUE(p);
        ASSERT_EQ(platform::ik5BitCount(p.get()), 24);
        const int w = platform::ik5Width(p.get()), h = platform::ik5Height(p.get());
        const std::size_t rowBytes = platform::ik5RowBytes(w, 24);
        const std::uint8_t* top = platform::ik5Lock(p.get()) + 40 + rowBytes * static_cast<std::size_t>(h - 1);
        EXPECT_EQ(std::memcmp(top, c.left, 3), 0);
        EXPECT_EQ(std::memcmp(top + 3 * (w - 1), c.right, 3), 0);
        for (std::size_t i = 3 * static_cast<std::size_t>(w); i < rowBytes; ++i)
            EXPECT_EQ(top[i], 0) << "fill byte " << i;
        // The cut-out program's photo open takes them too.
        CFwImage img;
        EXPECT_TRUE(img.OpenImageFile24(dir.file("picture").c_str()));
    }
}

// A picture larger than what the machine can still give is refused (and
// opens once the memory is there).
TEST_F(HostileInputTest, PicturesBeyondTheAvailableMemoryAreRefused)
{
    const std::string path = write("big.jpg", makeJpeg(400, 300, 3, false));
    platform::setAvailableMemoryForTesting(400 * 300 * 3);
    EXPECT_EQ(platform::ik5FileLoad(path.c_str()), nullptr);
    CFwImage img;
    EXPECT_FALSE(img.OpenImageFile24(path.c_str()));
    platform::setAvailableMemoryForTesting(std::nullopt);
    PicturePtr p(platform::ik5FileLoad(path.c_str()));
    EXPECT_TRUE(p);
}

// A valid picture the memory cannot hold is told as such, never as a file of
// the wrong format: refused from its size in every format, or running out
// while its display is made.
TEST_F(HostileInputTest, PicturesTheMemoryCannotHoldSayTheMemoryRanOut)
{
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"jpeg", makeJpeg(400, 300, 3, false)},
        {"progressive jpeg", makeJpeg(400, 300, 3, true)},
        {"png", makePng(400, 300, PNG_COLOR_TYPE_RGB, 8)},
        {"bmp", makeBmp(400, 300, 24, [](int x, int, int) { return x; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("valid", c.bytes);
        platform::setAvailableMemoryForTesting(400 * 300 * 3);
        CFwImage img;
        EXPECT_FALSE(img.OpenImageFile24(path.c_str()));
        EXPECT_EQ(platform::ik5LastLoadFailure().reason, platform::Ik5LoadFailure::Reason::OutOfMemory);
        EXPECT_EQ(img.OpenFailureText("wrong format"), platform::kOutOfMemoryText);
        platform::setAvailableMemoryForTesting(std::nullopt);

        // The picture decoded, its display cannot be had.
        Plane::failAllocationForTesting(1);
        EXPECT_FALSE(img.OpenImageFile(path.c_str()));
        EXPECT_EQ(img.OpenFailureText("wrong format"), platform::kOutOfMemoryText);
        EXPECT_TRUE(img.IsDispEmpty());
        EXPECT_EQ(img.dibHandle, nullptr);
        Plane::failAllocationForTesting(0);

        EXPECT_TRUE(img.OpenImageFile(path.c_str()));
    }
}

// A progressive file is refused as damaged beyond a bound on its scans, which
// no camera's or editor's file comes near; up to the bound it opens with the
// pixels its scans give.
TEST_F(HostileInputTest, JpegsOfThousandsOfScansAreRefusedAsDamaged)
{
    const Bytes plain = makeJpeg(64, 48, 3, true);
    PicturePtr reference(platform::ik5FileLoad(write("plain.jpg", plain).c_str()));
    ASSERT_TRUE(reference);
    const struct {
        int scans;
        bool opens;
    } cases[] = {{100, true}, {101, false}, {3000, false}, {20000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scans);
        const Bytes bytes = withScans(plain, c.scans);
        ASSERT_GT(bytes.size(), plain.size());
        const std::string path = write("scans.jpg", bytes);
        PicturePtr p(platform::ik5FileLoad(path.c_str()));
        if (c.opens) {
            ASSERT_TRUE(p);
            ASSERT_EQ(platform::ik5Size(p.get()), platform::ik5Size(reference.get()));
            EXPECT_EQ(std::memcmp(platform::ik5Lock(p.get()), platform::ik5Lock(reference.get()),
                                  platform::ik5Size(p.get())),
                      0);
            continue;
        }
        EXPECT_FALSE(p);
        EXPECT_EQ(platform::ik5LastLoadFailure().reason, platform::Ik5LoadFailure::Reason::Unreadable);
        // Every open says what it says of any damaged file.
        CFwImage img;
        EXPECT_FALSE(img.OpenImageFile24(path.c_str(), CFwImage::Orientation::Upright));
        EXPECT_EQ(img.OpenFailureText("damaged"), "damaged");
        EXPECT_TRUE(img.IsDispEmpty());
    }
}

// The size ceiling: a 200-megapixel camera's photo passes, a picture past
// 16384 x 16384 pixels or 30000 pixels a side does not, whatever the memory.
TEST(PictureCeilingTest, SizesPastTheCeilingAreTooLarge)
{
    platform::setAvailableMemoryForTesting(std::uint64_t{1} << 50);
    const struct {
        std::uint64_t w, h;
        bool admitted;
    } cases[] = {
        {16320, 12240, true}, // 200 megapixels
        {16384, 16384, true},  {16385, 16384, false}, {16384, 16385, false}, {30000, 8000, true},
        {30001, 1, false},     {1, 30001, false},     {30000, 30000, false}, {65535, 65535, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(platform::ik5::admitPicture(c.w, c.h), c.admitted);
    }
    platform::setAvailableMemoryForTesting(std::nullopt);
}

// Honest files of pictures past the ceiling, a few kilobytes for hundreds of
// megapixels, are refused from their headers: nothing of their size is
// allocated, and every open tells that the picture is too large, with its size.
TEST_F(HostileInputTest, PicturesPastTheCeilingAreRefusedBeforeTheirDecode)
{
    const Bytes grey = makeJpeg(8, 8, 1, false), progressive = makeJpeg(16, 16, 1, true);
    // Comment segments enough for the floor on the file's length (an eighth
    // of a byte per block).
    const auto padded = [](Bytes b, std::size_t bytes) {
        for (std::size_t n = 0; n < bytes; n += 65000)
            b = padWithComment(std::move(b), 65000);
        return b;
    };
    const struct {
        const char* name;
        Bytes bytes;
        std::uint32_t w, h;
    } cases[] = {
        {"1-bit png", blackBitPng(16385, 16384), 16385, 16384},
        {"1-bit png, a side past 30000", blackBitPng(30001, 8), 30001, 8},
        {"baseline jpeg", padded(claimJpegSize(grey, 16400, 16400), 16400 / 8 * 16400 / 8 / 8), 16400, 16400},
        {"progressive jpeg, a side past 30000", padded(claimJpegSize(progressive, 30008, 64), 65000), 30008, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("huge", c.bytes);
        const long before = peakRssKb();
        EXPECT_EQ(platform::ik5FileLoad(path.c_str()), nullptr);
        EXPECT_LT(peakRssKb() - before, 100 * 1024) << "kB of peak memory for a refused file";
        const platform::Ik5LoadFailure failure = platform::ik5LastLoadFailure();
        EXPECT_EQ(failure.reason, platform::Ik5LoadFailure::Reason::TooLarge);
        EXPECT_EQ(failure.width, c.w);
        EXPECT_EQ(failure.height, c.h);
        CFwImage img;
        EXPECT_FALSE(img.OpenImageFile(path.c_str()));
        const std::string text = img.OpenFailureText("damaged");
        EXPECT_EQ(text.rfind("画像が大きすぎるため、ファイルを読み込むことができません。", 0), 0u) << text;
        EXPECT_NE(text.find(std::to_string(c.w) + " × " + std::to_string(c.h)), std::string::npos) << text;
    }
}

// Pipes stand where files are expected: every reader refuses them at once,
// and the work folder's clean-up removes them as it removes files.
TEST_F(HostileInputTest, PipesAreRefusedWithoutWaiting)
{
    const std::string pipe = fifo("pipe");
    EXPECT_FALSE(platform::isRegularFile(pipe));
    EXPECT_EQ(platform::openRegularFile(pipe.c_str()), -1);
    EXPECT_EQ(platform::ik5FileLoad(pipe.c_str()), nullptr);
    CFwImage img;
    EXPECT_FALSE(img.OpenImageFile24(pipe.c_str()));
    EXPECT_FALSE(img.ReadRawImageFile(pipe.c_str()));
    EXPECT_EQ(CFwImage::ReadRawImageFileWidth(pipe.c_str()), -1);
    EXPECT_THROW(img.ReadRawImageFileToMask(pipe.c_str()), FileException);
    EXPECT_THROW(img.OpenBmp(pipe.c_str()), FileException);
    EXPECT_TRUE(platform::isRegularFile(write("plain", {1})));
    // Pipes in the work folder go as files do, without waiting for a writer.
    const std::string shapeFile = fifo("point_7.pts");
    EXPECT_EQ(platform::removeNumberedFiles(dir.path().string(), "point_", ".pts", 0, 10), 1);
    EXPECT_FALSE(std::filesystem::exists(shapeFile));
    platform::removeFileIfReadable(pipe);
    EXPECT_FALSE(std::filesystem::exists(pipe));
}

// Mask files whose header asks for more than the file holds, or for no row,
// are refused and change nothing; a missing last row is forgiven.
TEST_F(HostileInputTest, RawMasksMustHoldWhatTheirHeaderSays)
{
    const struct {
        const char* name;
        std::int32_t w, h;
        std::size_t data;
        bool read;
    } cases[] = {
        {"no rows", 3, 0, 0, false},
        {"twelve bytes asking for the largest mask", 30000, 30000, 4, false},
        {"two rows short", 3, 3, 12, false},
        {"the last row missing", 3, 3, 24, true},
        {"whole", 3, 3, 36, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(dir.file("mask"), c.w, c.h, c.data);
        CFwImage img;
        img.width = 1;
        img.height = 1;
        if (c.read) {
            img.ReadRawImageFileToMask(dir.file("mask").c_str());
            EXPECT_EQ(img.height, c.h);
        } else {
            const long before = peakRssKb();
            EXPECT_THROW(img.ReadRawImageFileToMask(dir.file("mask").c_str()), FileException);
            EXPECT_EQ(img.height, 1);
            EXPECT_LT(peakRssKb() - before, 100 * 1024);
        }
    }
}

// A save killed before its commit leaves nothing beside the target, and a
// completed one replaces it whole.
TEST_F(HostileInputTest, KilledSavesLeaveNoTemporaryBehind)
{
    const std::string target = write("photo.bmp", {'o', 'l', 'd'});
    const pid_t child = ::fork();
    if (child == 0) {
        platform::ik5::ReplacingFile out(target.c_str());
        std::FILE* f = out.stream();
        std::fputs("half a picture", f);
        std::fflush(f);
        ::_exit(out.ok() ? 0 : 1); // no destructor runs: as if killed
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(target), (Bytes{'o', 'l', 'd'}));

    // The next saves see nothing of it either.
    PicturePtr p(platform::ik5CreateImage(3, 2));
    ASSERT_TRUE(platform::ik5BmpFileSave(target.c_str(), p.get()));
    ASSERT_TRUE(platform::ik5TiffFileSave(dir.file("photo.tif").c_str(), p.get(), 0));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"photo.bmp", "photo.tif"}));
    PicturePtr back(platform::ik5FileLoad(dir.file("photo.tif").c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(platform::ik5Width(back.get()), 3);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// Another user's link planted in a shared folder (/tmp) under the name the
// user saves to never sends the save into the user's files: in a sticky
// folder everyone may write to, only links of the user's or of the folder's
// owner are followed, anywhere along a chain, as the kernel's guard does.
TEST(PlantedLinkTest, ALinkIsFollowedOnlyWhereTheKernelWouldFollowIt)
{
    constexpr uid_t me = 1000, stranger = 2000, root = 0;
    const struct {
        uid_t link, folder;
        mode_t mode;
        bool followed;
    } rules[] = {
        {stranger, root, 01777, false},  // /tmp, another user's link
        {me, root, 01777, true},         // /tmp, the user's own link
        {root, root, 01777, true},       // /tmp, the folder owner's link
        {stranger, stranger, 01777, true},
        {stranger, me, 01777, false},    // even in a folder of the user's
        {stranger, root, 00777, true},   // not sticky: the folder is no guard
        {stranger, root, 01775, true},   // not writable by everyone
        {stranger, root, 01773, false},  // only other users' write bit counts
    };
    for (const auto& r : rules)
        EXPECT_EQ(platform::mayFollowLink(r.link, r.folder, r.mode, me), r.followed)
            << r.link << " in " << r.folder << " " << std::oct << r.mode;
}

TEST_F(HostileInputTest, SavesRefuseAnotherUsersLinkInASharedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user can only be made as root";
    namespace fs = std::filesystem;
    const uid_t stranger = 65534;
    CFwImage picture(4, 3, 10, 120, 200);
    const struct {
        const char* what;
        std::function<bool(const std::string&)> save;
    } savers[] = {
        {"point file", [](const std::string& p) { return platform::writeFileReplacing(p, "12 34\n"); }},
        {"PNG", [&](const std::string& p) { return picture.SaveFile(p.c_str(), 2); }},
        {"JPEG", [&](const std::string& p) { return picture.SaveFile(p.c_str(), 0); }},
    };
    const struct {
        const char* name;
        bool existing;       // the user's file at the end exists already
        bool strangerFirst;  // the saved name is the stranger's link (else the user's, leading to it)
        bool strangerLast;   // the link to the user's file is the stranger's
        bool saved;
    } cases[] = {
        {"another user's link to a new file", false, true, true, false},
        {"another user's link to an existing file", true, true, true, false},
        {"the user's link, then another user's", true, false, true, false},
        {"the user's own link", true, false, false, true},
    };
    for (const auto& s : savers)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.what) + ": " + c.name);
            TempDir root;
            const fs::path shared = root.path() / "tmp", home = root.path() / "home";
            fs::create_directories(shared);
            fs::create_directories(home);
            ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
            const fs::path file = home / ".bash_login";
            const Bytes before{'e', 'x', 'p', 'o', 'r', 't'};
            if (c.existing)
                writeBytes(file.string(), before);
            const fs::path named = shared / "fish.pts", last = c.strangerFirst ? named : shared / "hop";
            if (!c.strangerFirst)
                fs::create_symlink(last, named);
            fs::create_symlink(file, last);
            if (c.strangerLast) {
                ASSERT_EQ(::lchown(last.c_str(), stranger, stranger), 0);
            }

            EXPECT_EQ(s.save(named.string()), c.saved);
            if (c.saved) {
                EXPECT_NE(readBytes(file.string()), before);
            } else if (c.existing) {
                EXPECT_EQ(readBytes(file.string()), before);
            } else {
                EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), c.existing ? 1 : 0)
                << "nothing written beside the user's file";
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()),
                      c.strangerFirst ? 1 : 2)
                << "nothing written beside the links";
            EXPECT_TRUE(fs::is_symlink(named));
        }
}

// A link standing for a folder of the saved path is held to the same rule as
// one standing for the name: the path is walked as the kernel walks it, link by
// link, also through the targets of the links it follows, and each link must
// pass in the folder it lies in. The user's file is "private/fish.pts".
TEST_F(HostileInputTest, SavesRefuseAnotherUsersLinkAsAFolderOfThePath)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user can only be made as root";
    namespace fs = std::filesystem;
    const uid_t stranger = 65534, owner = 65533;
    struct Link {
        const char* at;    // under the test's root
        const char* to;    // as written in the link; "/x" stands for the test's root/x
        uid_t uid;
    };
    const struct {
        const char* name;
        std::vector<Link> links;
        const char* saved; // the path saved to, under the test's root
        bool written;
    } cases[] = {
        {"another user's link as the folder", {{"tmp/d", "../private", stranger}}, "tmp/d/fish.pts", false},
        {"the user's own link as the folder", {{"tmp/d", "../private", 0}}, "tmp/d/fish.pts", true},
        {"the shared folder's owner's link", {{"owned/d", "../private", owner}}, "owned/d/fish.pts", true},
        {"another user's link in a folder not shared", {{"open/d", "../private", stranger}}, "open/d/fish.pts", true},
        {"another user's link, absolute", {{"tmp/d", "/private", stranger}}, "tmp/d/fish.pts", false},
        {"deeper in the path", {{"tmp/d", "..", stranger}}, "tmp/d/private/fish.pts", false},
        {"left again by ..", {{"tmp/d", "../private/sub", stranger}}, "tmp/d/../fish.pts", false},
        {"the user's link through another user's folder link",
         {{"tmp/d", "../private", stranger}, {"tmp/mine", "d/fish.pts", 0}}, "tmp/mine", false},
        {"the user's folder link to the user's link", {{"tmp/d", "../private", 0}, {"tmp/e", "d", 0}},
         "tmp/e/fish.pts", true},
        {"another user's link at the end of the user's chain", {{"tmp/d", "../private", stranger}, {"tmp/e", "d", 0}},
         "tmp/e/fish.pts", false},
    };
    for (const auto& c : cases)
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (existing ? ", the file exists" : ", a new file"));
            TempDir root;
            const fs::path r = root.path();
            for (const char* folder : {"tmp", "owned", "open", "private/sub"})
                fs::create_directories(r / folder);
            ASSERT_EQ(::chmod((r / "tmp").c_str(), 01777), 0);
            ASSERT_EQ(::chmod((r / "owned").c_str(), 01777), 0);
            ASSERT_EQ(::chown((r / "owned").c_str(), owner, owner), 0);
            ASSERT_EQ(::chmod((r / "open").c_str(), 0777), 0);
            for (const Link& l : c.links) {
                const std::string to = l.to[0] == '/' ? (r / (l.to + 1)).string() : l.to;
                fs::create_symlink(to, r / l.at);
                ASSERT_EQ(::lchown((r / l.at).c_str(), l.uid, l.uid), 0);
            }
            const fs::path file = r / "private" / "fish.pts";
            if (existing)
                writeBytes(file.string(), Bytes{'k', 'e', 'p', 't'});
            const auto entries = [&r](const char* folder) {
                return std::distance(fs::directory_iterator(r / folder), fs::directory_iterator());
            };
            const auto sharedBefore = entries("tmp");

            EXPECT_EQ(platform::writeFileReplacing((r / c.saved).string(), "12 34\n"), c.written);
            if (c.written) {
                EXPECT_EQ(readBytes(file.string()), (Bytes{'1', '2', ' ', '3', '4', '\n'}));
            } else if (existing) {
                EXPECT_EQ(readBytes(file.string()), (Bytes{'k', 'e', 'p', 't'}));
            }
            EXPECT_EQ(entries("private"), (c.written || existing ? 1 : 0) + 1) << "nothing else written there";
            EXPECT_EQ(entries("tmp"), sharedBefore) << "nothing written beside the links";
            for (const Link& l : c.links)
                EXPECT_TRUE(fs::is_symlink(r / l.at));
        }
}

// A work folder refused at start (another user's) is never removed at exit,
// even when empty.
TEST(HostileWorkFolderTest, RefusedFolderIsLeftAlone)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "a folder of another user can only be made as root";
    TempDir dir;
    const std::filesystem::path foreign = dir.path() / "foreign";
    std::filesystem::create_directory(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_EQ(platform::prepareWorkFolder(foreign.string()), platform::WorkFolderStatus::ForeignOwner);
    platform::removeFolderIfEmpty(foreign.string());
    EXPECT_TRUE(std::filesystem::exists(foreign));
}
