// TIFF reading: every layout the reader takes (strips of any height, one
// strip, tiles, one tile, separate planes, subsampled YCbCr), every sample
// form and orientation gives the pixels the TIFF library's own whole-picture
// conversion gives; the rows read show on the progress bar; a file cut short
// while it is read is refused as damaged.
#include "CFwImage.h"
#include "Ik5.h"

#include "../image/PictureFileTestSupport.h"
#include "Fakes.h"
#include "ReadProgressCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <tiffio.h>

using namespace testing_support;

namespace {

struct PictureDeleter {
    void operator()(platform::Ik5Picture* p) const { platform::ik5FreeMemory(p); }
};
using PicturePtr = std::unique_ptr<platform::Ik5Picture, PictureDeleter>;

struct TiffLayout {
    const char* name;
    std::uint32_t w, h;
    std::uint16_t photometric = PHOTOMETRIC_RGB, bits = 8, samples = 3;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint32_t rowsPerStrip = 0; // 0: one strip
    std::uint32_t tile = 0;         // tile side; 0: strips
    bool separate = false;
    bool alpha = false; // one more sample, unassociated alpha
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    bool subsampled = false; // YCbCr 2 x 2
    bool noise = false;      // samples no compression shrinks
};

// Sample s of pixel (x, y) (top row first): varied, yet compressible, or
// noise.
unsigned sampleAt(std::uint32_t x, std::uint32_t y, unsigned s, unsigned bits, bool noise)
{
    unsigned v = (x * 7 + y * 13 + s * 50 + (x * y) / 5) & 0xFFFF;
    if (noise) {
        std::uint32_t n = x * 73856093u ^ y * 19349663u ^ s * 83492791u;
        n = (n ^ n >> 13) * 0x5bd1e995u;
        v = (n ^ n >> 15) & 0xFFFF;
    }
    return bits == 16 ? v * 257 : v & ((1u << bits) - 1);
}

// Bytes of `rows` rows from `top` in the file's layout for plane `plane`
// (all samples when contiguous).
std::vector<unsigned char> pieceBytes(const TiffLayout& t, std::uint32_t top, std::uint32_t rows, std::uint32_t left,
                                      std::uint32_t width, int plane)
{
    std::vector<unsigned char> out;
    if (t.subsampled) { // blocks of 2 x 2: four Y, then Cb and Cr
        for (std::uint32_t y = top; y < top + rows; y += 2)
            for (std::uint32_t x = left; x < left + width; x += 2) {
                for (std::uint32_t dy = 0; dy < 2; ++dy)
                    for (std::uint32_t dx = 0; dx < 2; ++dx)
                        out.push_back(static_cast<unsigned char>(sampleAt(x + dx, y + dy, 0, 8, t.noise)));
                out.push_back(static_cast<unsigned char>(sampleAt(x, y, 1, 8, t.noise)));
                out.push_back(static_cast<unsigned char>(sampleAt(x, y, 2, 8, t.noise)));
            }
        return out;
    }
    const unsigned samples = t.separate ? 1 : t.samples;
    const std::size_t rowBits = static_cast<std::size_t>(width) * samples * t.bits;
    const std::size_t rowBytes = (rowBits + 7) / 8;
    out.assign(rowBytes * rows, 0);
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t x = 0; x < width; ++x)
            for (unsigned s = 0; s < samples; ++s) {
                const unsigned v =
                    sampleAt(left + x, top + r, t.separate ? static_cast<unsigned>(plane) : s, t.bits, t.noise);
                unsigned char* row = out.data() + rowBytes * r;
                if (t.bits == 16) {
                    const std::size_t at = 2 * (static_cast<std::size_t>(x) * samples + s);
                    std::memcpy(row + at, &v, 2); // host order, as the library expects
                } else {
                    const std::size_t bit = (static_cast<std::size_t>(x) * samples + s) * t.bits;
                    row[bit / 8] |= static_cast<unsigned char>(v << (8 - t.bits - bit % 8));
                }
            }
    return out;
}

void writeTiff(const std::string& path, const TiffLayout& t)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    const std::uint16_t samples = static_cast<std::uint16_t>(t.samples + (t.alpha ? 1 : 0));
    TiffLayout s = t;
    s.samples = samples;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, t.w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, t.h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, t.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, t.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, t.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, t.compression);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, t.orientation);
    if (t.alpha) {
        const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (t.subsampled)
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    std::vector<std::uint16_t> map[3];
    if (t.photometric == PHOTOMETRIC_PALETTE) {
        for (int c = 0; c < 3; ++c)
            for (unsigned i = 0; i < (1u << t.bits); ++i)
                map[c].push_back(static_cast<std::uint16_t>(((i * 37 + 80 * c) & 0xFF) * 257));
        TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
    }
    const int planes = t.separate ? samples : 1;
    if (t.tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, t.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, t.tile);
        for (int p = 0; p < planes; ++p)
            for (std::uint32_t y = 0; y < t.h; y += t.tile)
                for (std::uint32_t x = 0; x < t.w; x += t.tile) {
                    std::vector<unsigned char> b = pieceBytes(s, y, t.tile, x, t.tile, p);
                    ASSERT_GE(TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, x, y, 0, static_cast<std::uint16_t>(p)),
                                                   b.data(), static_cast<tmsize_t>(b.size())),
                              0);
                }
    } else {
        const std::uint32_t rps = t.rowsPerStrip ? t.rowsPerStrip : t.h;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rps);
        for (int p = 0; p < planes; ++p)
            for (std::uint32_t y = 0; y < t.h; y += rps) {
                const std::uint32_t rows = std::min(rps, t.h - y);
                std::vector<unsigned char> b = pieceBytes(s, y, rows + (t.subsampled ? rows % 2 : 0), 0, t.w, p);
                ASSERT_GE(TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y, static_cast<std::uint16_t>(p)), b.data(),
                                                static_cast<tmsize_t>(b.size())),
                          0);
            }
    }
    TIFFClose(tif);
}

// Whether the process maps the file at path now.
bool mapped(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    const std::string name = std::filesystem::canonical(path).string();
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
            return true;
    return false;
}

// The library's own conversion of the whole picture, top row first.
std::vector<std::uint32_t> wholePictureRaster(const std::string& path, std::uint32_t w, std::uint32_t h)
{
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(tif, nullptr);
    EXPECT_EQ(TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1), 1);
    TIFFClose(tif);
    return raster;
}

class Ik5TiffTest : public ::testing::Test {
protected:
    LoadedPictureLibrary library;
    TempDir dir;
};

// A picture stored as one strip or one tile reads as one stored in many, and
// every form of sample gives the colours the library's conversion gives.
TEST_F(Ik5TiffTest, EveryLayoutGivesTheLibrarysWholePictureConversion)
{
    const bool jpeg = TIFFIsCODECConfigured(COMPRESSION_JPEG);
    std::vector<TiffLayout> cases = {
        {"rgb, strips of 1 row, lzw", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 1},
        {"rgb, strips of 5 rows, deflate", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_ADOBE_DEFLATE, 5},
        {"rgb, strips of 16 rows, packbits", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_PACKBITS, 16},
        {"rgb, one strip, uncompressed", 37, 29},
        {"rgb, one strip, lzw", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW},
        {"rgb, one strip, deflate", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_ADOBE_DEFLATE},
        {"rgb, one strip, packbits", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_PACKBITS},
        {"rgb, tiles of 16, lzw", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 0, 16},
        {"rgb, one tile, deflate", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_ADOBE_DEFLATE, 0, 48},
        {"grey, one strip, lzw", 37, 29, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW},
        {"grey, tiles of 16", 37, 29, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_NONE, 0, 16},
        {"bilevel, strips of 3 rows", 37, 29, PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_PACKBITS, 3},
        {"palette 8-bit, one strip, lzw", 37, 29, PHOTOMETRIC_PALETTE, 8, 1, COMPRESSION_LZW},
        {"palette 4-bit, strips of 4 rows", 37, 29, PHOTOMETRIC_PALETTE, 4, 1, COMPRESSION_NONE, 4},
        {"rgb 16-bit, one strip, deflate", 37, 29, PHOTOMETRIC_RGB, 16, 3, COMPRESSION_ADOBE_DEFLATE},
        {"rgb separate planes, one strip, lzw", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 0, 0, true},
        {"rgb separate planes, strips of 7 rows", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_NONE, 7, 0, true},
        {"rgb separate planes, tiles of 16", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 0, 16, true},
        {"rgba, one strip, lzw", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 0, 0, false, true},
        {"rgba separate planes, strips of 8", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_NONE, 8, 0, true, true},
        {"ycbcr 2 x 2, strips of 6 rows", 37, 29, PHOTOMETRIC_YCBCR, 8, 3, COMPRESSION_NONE, 6, 0, false, false,
         ORIENTATION_TOPLEFT, true},
        {"ycbcr 2 x 2, one strip, lzw", 37, 29, PHOTOMETRIC_YCBCR, 8, 3, COMPRESSION_LZW, 0, 0, false, false,
         ORIENTATION_TOPLEFT, true},
        {"rgb bottom-up, strips of 5", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 5, 0, false, false,
         ORIENTATION_BOTLEFT},
        {"rgb right-to-left, tiles of 16", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_NONE, 0, 16, false, false,
         ORIENTATION_TOPRIGHT},
        {"grey bottom-right, one strip", 37, 29, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW, 0, 0, false, false,
         ORIENTATION_BOTRIGHT},
        // Taller than the 2 MB bands the reader once asked for: each band came
        // out upside down in itself, in the file's band order.
        {"grey bottom-up, taller than a band", 4096, 520, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW, 0, 0, false,
         false, ORIENTATION_BOTLEFT},
        // Strips of several megabytes, read into a block of the reader's own:
        // one strip, and a strip as large followed by a smaller one.
        {"grey noise, one lzw strip of 6 MB", 2048, 2560, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW, 0, 0, false,
         false, ORIENTATION_TOPLEFT, false, true},
        {"grey noise, lzw strips of 6 MB and 4 MB", 2048, 4100, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW, 2560, 0,
         false, false, ORIENTATION_TOPLEFT, false, true},
    };
    if (jpeg)
        cases.push_back({"rgb, strips of 16 rows, jpeg", 37, 29, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_JPEG, 16});
    for (const TiffLayout& t : cases) {
        SCOPED_TRACE(t.name);
        const std::string path = dir.file("t.tif");
        writeTiff(path, t);
        const std::vector<std::uint32_t> expected = wholePictureRaster(path, t.w, t.h);
        PicturePtr p(platform::ik5FileLoad(path.c_str()));
        ASSERT_TRUE(p);
        ASSERT_EQ(platform::ik5Width(p.get()), static_cast<std::int32_t>(t.w));
        ASSERT_EQ(platform::ik5Height(p.get()), static_cast<std::int32_t>(t.h));
        const std::size_t rowBytes = platform::ik5RowBytes(static_cast<int>(t.w), 24);
        int wrong = 0;
        for (std::uint32_t y = 0; y < t.h; ++y) {
            const std::uint8_t* row = platform::ik5Lock(p.get()) + 40 + rowBytes * (t.h - 1 - y);
            for (std::uint32_t x = 0; x < t.w; ++x) {
                const std::uint32_t v = expected[static_cast<std::size_t>(y) * t.w + x];
                const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(TIFFGetB(v)),
                                             static_cast<std::uint8_t>(TIFFGetG(v)),
                                             static_cast<std::uint8_t>(TIFFGetR(v))};
                if (std::memcmp(row + 3 * x, bgr, 3) != 0 && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
            for (std::size_t i = 3 * static_cast<std::size_t>(t.w); i < rowBytes; ++i)
                ASSERT_EQ(row[i], 0) << "fill byte";
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The rows read step the frame's progress bar, which ends with the read; an
// operation that already shows its own progress keeps it.
TEST_F(Ik5TiffTest, RowsReadShowOnTheProgressBar)
{
    InstalledFakes fakes;
    const std::string path = dir.file("p.tif");
    writeTiff(path, {"one strip", 600, 3000, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW});
    const std::vector<int> positions = expectReadProgress(fakes, path);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 3000);
}

// Another program cuts the file short while it is read, after the open or
// between two of its strips (or tiles): the read fails as that of any damaged
// file does, where a file the reader had mapped kills the program at the
// first page past the new end. The cut lands at a row step of the read, as
// the progress bar delivers events there.
TEST_F(Ik5TiffTest, AFileCutShortWhileReadIsRefusedAsDamaged)
{
    InstalledFakes fakes;
    const struct {
        TiffLayout layout;
        int cutAtStep; // 1: before the first band is read, 2: after it
        std::uintmax_t cutTo;
    } cases[] = {
        {{"deflate scanlines in two strips, cut after the open", 4096, 256, PHOTOMETRIC_MINISBLACK, 8, 1,
          COMPRESSION_ADOBE_DEFLATE, 128},
         1, 0},
        {{"deflate scanlines in two strips, cut between them", 4096, 256, PHOTOMETRIC_MINISBLACK, 8, 1,
          COMPRESSION_ADOBE_DEFLATE, 128},
         2, 4096},
        {{"deflate, one strip, cut after the open", 4096, 256, PHOTOMETRIC_MINISBLACK, 8, 1,
          COMPRESSION_ADOBE_DEFLATE},
         1, 4096},
        {{"lzw, separate planes, cut between strips", 64, 64, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, 8, 0, true},
         2, 0},
        {{"deflate tiles, cut between tile rows", 64, 64, PHOTOMETRIC_RGB, 8, 3, COMPRESSION_ADOBE_DEFLATE, 0, 16},
         2, 0},
        {{"uncompressed strips, cut between them", 4096, 256, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_NONE, 128},
         2, 4096},
        // A photo stored as one strip of several megabytes, which the reader
        // reads into a block of its own.
        {{"lzw noise, one strip of 6 MB, cut after the open", 2048, 2560, PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_LZW, 0,
          0, false, false, ORIENTATION_TOPLEFT, false, true},
         1, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.name);
        const std::string path = dir.file("cut.tif");
        writeTiff(path, c.layout);
        ASSERT_GT(std::filesystem::file_size(path), 4096u);
        int steps = 0;
        bool seenMapped = false;
        fakes.host.onPump = [&](RecordingRowHost&) {
            seenMapped = seenMapped || mapped(path);
            if (++steps == c.cutAtStep)
                std::filesystem::resize_file(path, c.cutTo);
        };
        EXPECT_EQ(platform::ik5FileLoad(path.c_str()), nullptr);
        EXPECT_EQ(steps, c.cutAtStep) << "the read goes on past the cut";
        EXPECT_FALSE(seenMapped);
        EXPECT_EQ(platform::ik5LastLoadFailure().reason, platform::Ik5LoadFailure::Reason::Unreadable);

        // The photo open says what it says of any damaged file.
        writeTiff(path, c.layout);
        steps = 0;
        CFwImage img;
        EXPECT_FALSE(img.OpenImageFile24(path.c_str(), CFwImage::Orientation::Upright));
        EXPECT_EQ(img.OpenFailureText("damaged"), "damaged");
        EXPECT_TRUE(img.IsDispEmpty());
        fakes.host.onPump = nullptr;
    }
}

} // namespace
