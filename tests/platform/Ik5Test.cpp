// The picture library: entry-point table, codecs, hostile files, safe saves.
#include "Ik5.h"

#include "../image/PictureFileTestSupport.h"
#include "Fakes.h"
#include "ReadProgressCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <tiffio.h>

using namespace testing_support;
using platform::HIK5PICTURE;

namespace {

// Custom deleter for PicturePtr, so each picture a test holds is released through the library's
// own ik5FreeMemory.
struct PictureDeleter {
    void operator()(platform::Ik5Picture* p) const { platform::ik5FreeMemory(p); }
};
using PicturePtr = std::unique_ptr<platform::Ik5Picture, PictureDeleter>;

// Finds where the pixel rows start. They start kIk5IndexRowsOffset bytes past the locked pointer
// for 8-bit pictures and 40 bytes past it otherwise. The tests below index rows bottom row first,
// each row padded to ik5RowBytes.
std::uint8_t* rows(HIK5PICTURE p)
{
    return platform::ik5Lock(p) + (platform::ik5BitCount(p) == 8 ? platform::kIk5IndexRowsOffset : 40);
}

// A 24-bit picture whose pixel (x, row) is (blue, green, red) = pattern.
PicturePtr patternPicture(int w, int h)
{
    // Byte values wrap modulo 256 through the casts. For example, pixel x=2, row 1 gets blue 21,
    // green 193 and red 5. Row 30 gets green 200-210 = -10, which is stored as 246.
    PicturePtr p(platform::ik5CreateImage(w, h));
    // The stride includes padding. A width of 5 gives 15 pixel bytes, padded to a row of 16 (see
    // the size check in CreateImageIsWhiteWithZeroFillBytes).
    const std::size_t rb = platform::ik5RowBytes(w, 24);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = rows(p.get()) + rb * r + 3 * x;
            px[0] = static_cast<std::uint8_t>(10 * x + r);
            px[1] = static_cast<std::uint8_t>(200 - 7 * r);
            px[2] = static_cast<std::uint8_t>(x * r + 3);
        }
    return p;
}

// Each test gets its own loaded library and its own temporary directory, so saved files and loader
// state do not carry between tests.
class Ik5Test : public ::testing::Test {
protected:
    LoadedPictureLibrary library;
    TempDir dir;
};

TEST_F(Ik5Test, LibrariesLoadAndFreeInOrderAndAMissingGroupFailsItsOperations)
{
    std::vector<std::string> calls;
    // The hook records every load and free call in order. It reports failure for IK5FILE.DLL only,
    // so that one group is absent while the others load.
    platform::setIk5LoaderHook([&](const char* name, bool freeing) {
        calls.push_back(std::string(freeing ? "free " : "load ") + name);
        return std::strcmp(name, "IK5FILE.DLL") != 0;
    });
    platform::LoadIK5Libraries();
    EXPECT_FALSE(platform::ik5LibraryLoaded("IK5FILE.DLL"));
    EXPECT_EQ(platform::ik5Table().IK5FileLoad, nullptr);
    PicturePtr p(platform::ik5CreateImage(4, 2));
    ASSERT_TRUE(p);
    // With the file group missing, the save reports failure and creates nothing on disk.
    EXPECT_FALSE(platform::ik5BmpFileSave(dir.file("a.bmp").c_str(), p.get()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.bmp")));
    platform::FreeIK5Libraries();
    // IK5FILE.DLL appears only as a load. Freeing skips the group that never loaded and otherwise
    // follows the load order.
    const std::vector<std::string> expected = {
        "load IK5COM.DLL",  "load IK5FILE.DLL", "load IK5SCAN.DLL",  "load IK5PRINT.DLL", "load IK5EFFECT.DLL",
        "free IK5COM.DLL",  "free IK5SCAN.DLL", "free IK5PRINT.DLL", "free IK5EFFECT.DLL"};
    EXPECT_EQ(calls, expected);

    // This replaces the earlier hook, and now only IK5EFFECT.DLL fails. Image creation then
    // returns null while the file-load entry is still filled in.
    platform::setIk5LoaderHook([](const char* name, bool) { return std::strcmp(name, "IK5EFFECT.DLL") != 0; });
    platform::LoadIK5Libraries();
    EXPECT_EQ(platform::ik5CreateImage(4, 2), nullptr);
    EXPECT_NE(platform::ik5Table().IK5FileLoad, nullptr);
}

TEST_F(Ik5Test, CreateImageIsWhiteWithZeroFillBytes)
{
    PicturePtr p(platform::ik5CreateImage(5, 2));
    ASSERT_TRUE(p);
    // The size is a 40-byte header plus 2 rows of 16 bytes. Each row holds 5 pixels × 3 bytes =
    // 15, plus 1 fill byte.
    EXPECT_EQ(platform::ik5Size(p.get()), 40u + 2 * 16);
    EXPECT_EQ(platform::ik5Width(p.get()), 5);
    EXPECT_EQ(platform::ik5Height(p.get()), 2);
    EXPECT_EQ(platform::ik5BitCount(p.get()), 24);
    // Bytes 0 to 14 of each row are white (255), and the fill byte at index 15 must be 0.
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(rows(p.get())[16 * r + i], i < 15 ? 255 : 0);
    // A zero or negative dimension yields no picture.
    EXPECT_EQ(platform::ik5CreateImage(0, 2), nullptr);
    EXPECT_EQ(platform::ik5CreateImage(2, -1), nullptr);
}

// Lossless formats give back every byte, rows in the same order.
TEST_F(Ik5Test, LosslessFormatsRoundTripExactly)
{
    PicturePtr p = patternPicture(5, 3);
    struct Case {
        const char* file;
        std::function<bool(const char*)> save;
    } cases[] = {
        {"a.bmp", [&](const char* f) { return platform::ik5BmpFileSave(f, p.get()); }},
        {"a.png", [&](const char* f) { return platform::ik5PngFileSave(f, p.get(), 0); }},
        {"i.png", [&](const char* f) { return platform::ik5PngFileSave(f, p.get(), 1); }},
        {"a.tif", [&](const char* f) { return platform::ik5TiffFileSave(f, p.get(), 0); }},
        {"p.tif", [&](const char* f) { return platform::ik5TiffFileSave(f, p.get(), 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(c.save(path.c_str()));
        PicturePtr back(platform::ik5FileLoad(path.c_str()));
        ASSERT_TRUE(back);
        ASSERT_EQ(platform::ik5BitCount(back.get()), 24);
        // Equal sizes mean the same padded layout, so the raw row bytes can be compared directly.
        ASSERT_EQ(platform::ik5Size(back.get()), platform::ik5Size(p.get()));
        // Compares all 3 rows of 16 bytes, fill bytes included, so the rows must come back in the
        // same order.
        EXPECT_EQ(0, std::memcmp(rows(back.get()), rows(p.get()), 3 * 16));
    }
    // Offset 28 is 8 signature bytes, plus 4 length and 4 type bytes, plus width 4, height 4, and
    // depth, colour, compression and filter bytes of 1 each.
    EXPECT_EQ(readBytes(dir.file("a.png"))[28], 0); // IHDR interlace byte
    EXPECT_EQ(readBytes(dir.file("i.png"))[28], 1);
    for (auto [file, expected] : {std::pair{"a.tif", 1}, std::pair{"p.tif", 32773}}) {
        TIFF* t = TIFFOpen(dir.file(file).c_str(), "r");
        ASSERT_NE(t, nullptr);
        std::uint16_t compression = 0;
        TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
        EXPECT_EQ(compression, expected) << file;
        TIFFClose(t);
    }
    EXPECT_FALSE(platform::ik5TiffFileSave(dir.file("x.tif").c_str(), p.get(), 1)); // neither 0 nor 5
}

// Scans every adjacent byte pair for 0xFF followed by the marker. The test uses it for 0xC0
// (baseline frame) and 0xC2 (progressive frame).
bool hasMarker(const Bytes& b, unsigned char marker)
{
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == marker)
            return true;
    return false;
}

TEST_F(Ik5Test, JpegKeepsOrientationAndChannelsAndIsBaselineUnlessProgressive)
{
    // Four flat 16 x 16 quadrants: bottom-left blue, bottom-right green,
    // top-left red, top-right white (rows bottom first).
    const int n = 32;
    PicturePtr p(platform::ik5CreateImage(n, n));
    const std::size_t rb = platform::ik5RowBytes(n, 24);
    for (int r = 0; r < n; ++r)
        for (int x = 0; x < n; ++x) {
            std::uint8_t* px = rows(p.get()) + rb * r + 3 * x;
            // Rows are stored bottom first, so rows 16 to 31 form the top half. The index is 0 for
            // bottom-left, 1 for bottom-right, 2 for top-left and 3 for top-right, matching the
            // BGR table.
            const bool top = r >= n / 2, right = x >= n / 2;
            const std::uint8_t bgr[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            std::memcpy(px, bgr[(top ? 2 : 0) + (right ? 1 : 0)], 3);
        }
    for (int progressive : {0, 1}) {
        std::string name = "q";
        name += std::to_string(progressive) + ".jpg"; // appended: "q" + std::string trips GCC 12's -Wrestrict at -O2
        const std::string path = dir.file(name);
        ASSERT_TRUE(platform::ik5JpegFileSave(path.c_str(), p.get(), progressive, 90));
        const Bytes bytes = readBytes(path);
        EXPECT_EQ(hasMarker(bytes, 0xC0), progressive == 0);
        EXPECT_EQ(hasMarker(bytes, 0xC2), progressive == 1);
        PicturePtr back(platform::ik5FileLoad(path.c_str()));
        ASSERT_TRUE(back);
        // Rows and columns 4 and 27 lie well inside their quadrants, away from the boundary at 16
        // where compression blurs the colours. That lets a tolerance of 6 hold.
        for (int r : {4, 27})
            for (int x : {4, 27})
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(rows(back.get())[rb * r + 3 * x + c], rows(p.get())[rb * r + 3 * x + c], 6)
                        << r << "," << x << "," << c;
    }
}

// A grey and a CMYK photo open as 24-bit pictures.
void writeJpeg(const std::string& path, int components, J_COLOR_SPACE space, const std::vector<unsigned char>& pixel)
{
    // Writes an 8 × 8 image in which every pixel has the given component bytes, at quality 100 to
    // keep the decoded values close.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = 8;
    c.image_height = 8;
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> line;
    // Builds one scanline of 8 copies of the pixel, which is reused for every row.
    for (int x = 0; x < 8; ++x)
        line.insert(line.end(), pixel.begin(), pixel.end());
    // next_scanline advances once per written row, so the loop writes exactly 8 rows.
    while (c.next_scanline < 8) {
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

TEST_F(Ik5Test, GreyAndCmykJpegsOpenAsTwentyFourBit)
{
    // A single grey sample of 100 should decode to roughly 100 in each of blue, green and red.
    writeJpeg(dir.file("g.jpg"), 1, JCS_GRAYSCALE, {100});
    // Written with the Adobe marker: inks stored inverted, so 255 - ink.
    writeJpeg(dir.file("k.jpg"), 4, JCS_CMYK, {255, 0, 255, 255}); // no cyan, full magenta, no yellow
    PicturePtr g(platform::ik5FileLoad(dir.file("g.jpg").c_str()));
    PicturePtr k(platform::ik5FileLoad(dir.file("k.jpg").c_str()));
    ASSERT_TRUE(g && k);
    EXPECT_EQ(platform::ik5BitCount(g.get()), 24);
    EXPECT_EQ(platform::ik5BitCount(k.get()), 24);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(rows(g.get())[c], 100, 2);
    // The stored inks 255, 0, 255, 255 mean no cyan, full magenta, no yellow and no black. Magenta
    // shows as blue 255, green 0, red 255.
    EXPECT_NEAR(rows(k.get())[0], 255, 3); // blue
    EXPECT_NEAR(rows(k.get())[1], 0, 3);   // green
    EXPECT_NEAR(rows(k.get())[2], 255, 3); // red
}

TEST_F(Ik5Test, PngDepthsAndColourTypes)
{
    // Palette, grey and 16-bit RGBA files all give 24-bit pictures.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = 3;
    img.height = 2;
    img.format = PNG_FORMAT_GRAY;
    // The file's top row is 0, 50, 100 and its bottom row is 150, 200, 250. A 3-pixel row is 9
    // bytes, padded to 12.
    const unsigned char grey[6] = {0, 50, 100, 150, 200, 250}; // top row first
    ASSERT_TRUE(png_image_write_to_file(&img, dir.file("g.png").c_str(), 0, grey, 0, nullptr));

    img = {};
    img.version = PNG_IMAGE_VERSION;
    img.width = 3;
    img.height = 2;
    img.format = PNG_FORMAT_RGB_COLORMAP;
    img.colormap_entries = 2;
    // Palette entry 0 is RGB (10, 20, 30) and entry 1 is (200, 150, 100). The index bytes put
    // entry 0 at the top-left pixel.
    const unsigned char map[6] = {10, 20, 30, 200, 150, 100}; // RGB
    const unsigned char idx[6] = {0, 1, 0, 1, 1, 1};
    ASSERT_TRUE(png_image_write_to_file(&img, dir.file("p.png").c_str(), 0, idx, 0, map));

    img = {};
    img.version = PNG_IMAGE_VERSION;
    img.width = 1;
    img.height = 1;
    img.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
    // A linear 16-bit opaque magenta pixel, which is expected to reduce to 8-bit blue 255, green
    // 0, red 255.
    const std::uint16_t rgba[4] = {65535, 0, 65535, 65535};
    ASSERT_TRUE(png_image_write_to_file(&img, dir.file("d.png").c_str(), 0, rgba, 0, nullptr));

    // Rows of 12 bytes, bottom row first.
    PicturePtr g(platform::ik5FileLoad(dir.file("g.png").c_str()));
    ASSERT_TRUE(g);
    EXPECT_EQ(platform::ik5BitCount(g.get()), 24);
    // Picture row 0 is the file's bottom row, so its first pixel has 150 in every channel. Offset
    // 12 + 6 is the third pixel of the top row, which is 100.
    EXPECT_EQ(rows(g.get())[0], 150);
    EXPECT_EQ(rows(g.get())[2], 150);
    EXPECT_EQ(rows(g.get())[12 + 6], 100);

    PicturePtr p(platform::ik5FileLoad(dir.file("p.png").c_str()));
    ASSERT_TRUE(p);
    EXPECT_EQ(platform::ik5BitCount(p.get()), 24);
    // Offset 12 starts picture row 1, which is the file's top row. Its first pixel is entry 0,
    // stored as blue 30 and red 10.
    const std::uint8_t* topLeft = rows(p.get()) + 12; // colour 0
    EXPECT_EQ(topLeft[0], 30); // blue
    EXPECT_EQ(topLeft[2], 10); // red

    PicturePtr d(platform::ik5FileLoad(dir.file("d.png").c_str()));
    ASSERT_TRUE(d);
    EXPECT_EQ(platform::ik5BitCount(d.get()), 24);
    EXPECT_EQ(rows(d.get())[0], 255);
    EXPECT_EQ(rows(d.get())[1], 0);
    EXPECT_EQ(rows(d.get())[2], 255);
}

TEST_F(Ik5Test, HostileFilesFailToLoad)
{
    // Valid files are saved first, then cut short or padded with filler, so each case is damaged
    // in one specific way.
    PicturePtr p = patternPicture(40, 30);
    ASSERT_TRUE(platform::ik5JpegFileSave(dir.file("ok.jpg").c_str(), p.get(), 0, 80));
    ASSERT_TRUE(platform::ik5PngFileSave(dir.file("ok.png").c_str(), p.get(), 0));
    ASSERT_TRUE(platform::ik5TiffFileSave(dir.file("ok.tif").c_str(), p.get(), 0));
    const Bytes jpg = readBytes(dir.file("ok.jpg")), png = readBytes(dir.file("ok.png")),
                tif = readBytes(dir.file("ok.tif"));
    // Keeps the first n bytes of b.
    auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    // Starts from a valid 4 × 4, 24-bit BMP and applies one header edit.
    auto bmp = [](auto edit) {
        Bytes b = makeBmp(4, 4, 24, [](int, int, int) { return 7; });
        edit(b);
        return b;
    };
    // The JPEG start-of-image marker and one more 0xFF, followed by filler up to 500 bytes.
    Bytes garbageJpeg = {0xFF, 0xD8, 0xFF};
    garbageJpeg.resize(500, 0x5A);
    // The 8-byte PNG signature, followed by filler up to 500 bytes.
    Bytes garbagePng(png.begin(), png.begin() + 8);
    garbagePng.resize(500, 0x5A);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", Bytes(300, 0x33)},
        {"truncated jpeg", cut(jpg, jpg.size() / 2)},
        {"jpeg header only", cut(jpg, 200)},
        {"jpeg signature and garbage", garbageJpeg},
        {"truncated png", cut(png, png.size() / 2)},
        {"png signature and garbage", garbagePng},
        {"truncated tiff", cut(tif, tif.size() / 2)},
        {"bmp header only", cut(makeBmp(4, 4, 24, [](int, int, int) { return 0; }), 54)},
        {"bmp negative height", bmp([](Bytes& b) { putLe(b, 22, static_cast<std::uint32_t>(-4), 4); })},
        {"bmp zero width", bmp([](Bytes& b) { putLe(b, 18, 0, 4); })},
        {"bmp huge width", bmp([](Bytes& b) { putLe(b, 18, 0x7FFFFFFF, 4); })},
        {"bmp offset past end", bmp([](Bytes& b) { putLe(b, 10, 0xFFFFFFF0u, 4); })},
        {"bmp rle", bmp([](Bytes& b) { putLe(b, 30, 1, 4); })},
        {"bmp 16-bit", makeBmp(4, 4, 16, [](int, int, int) { return 0; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file, so one case's leftovers cannot affect the next.
        const std::string path = dir.file("hostile");
        writeBytes(path, c.bytes);
        EXPECT_EQ(platform::ik5FileLoad(path.c_str()), nullptr);
    }
    // A missing file, a directory and a null path each return null as well.
    EXPECT_EQ(platform::ik5FileLoad(dir.file("missing").c_str()), nullptr);
    EXPECT_EQ(platform::ik5FileLoad(dir.path().c_str()), nullptr);
    EXPECT_EQ(platform::ik5FileLoad(nullptr), nullptr);
}

// A save that cannot be completed leaves the existing file as it was and no
// temporary behind, whatever the format.
TEST_F(Ik5Test, FailedSavesKeepTheTargetAndLeaveNoTemporary)
{
    // A 300-pixel row is 900 bytes, so the pixel data alone is 180000 bytes, far beyond the
    // 1000-byte limit.
    PicturePtr p = patternPicture(300, 200);
    const std::string target = dir.file("keep.out");
    const Bytes original = {'o', 'l', 'd'};
    std::function<bool()> saves[] = {
        [&] { return platform::ik5BmpFileSave(target.c_str(), p.get()); },
        [&] { return platform::ik5JpegFileSave(target.c_str(), p.get(), 0, 100); },
        [&] { return platform::ik5PngFileSave(target.c_str(), p.get(), 0); },
        [&] { return platform::ik5TiffFileSave(target.c_str(), p.get(), 0); },
    };
    // Files may not grow past 1000 bytes: every write beyond fails.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    for (std::size_t i = 0; i < std::size(saves); ++i) {
        SCOPED_TRACE(i);
        writeBytes(target, original);
        rlimit small = old;
        // Only the soft limit is lowered. It is restored right after the save, before readBytes
        // and the other checks run.
        small.rlim_cur = 1000;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = saves[i]();
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(saved);
        EXPECT_EQ(readBytes(target), original);
        // The directory must hold only the target, so no temporary file from the failed save
        // remains.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
    std::signal(SIGXFSZ, oldHandler);
    // A save into a folder that does not exist also fails.
    EXPECT_FALSE(platform::ik5PngFileSave(dir.file("no/such/folder.png").c_str(), p.get(), 0));
    // A successful save replaces the file.
    ASSERT_TRUE(platform::ik5BmpFileSave(target.c_str(), p.get()));
    // A 54-byte BMP header plus 200 rows of 900 bytes gives 180054 bytes.
    EXPECT_EQ(readBytes(target).size(), 54u + 200 * 900);
}

} // namespace

namespace {

// Reading a JPEG or PNG file steps the frame's progress bar as a TIFF file's
// reading does, and ends it with the read; an operation that already shows
// its own progress keeps it.
TEST_F(Ik5Test, JpegAndPngReadingShowOnTheProgressBar)
{
    // 900 rows give the progress enough steps to count.
    const PicturePtr picture = patternPicture(200, 900);
    const struct {
        const char* name;
        std::function<bool(const std::string&)> save;
    } cases[] = {
        {"baseline jpeg", [&](const std::string& p) { return platform::ik5JpegFileSave(p.c_str(), picture.get(), 0, 90); }},
        {"progressive jpeg",
         [&](const std::string& p) { return platform::ik5JpegFileSave(p.c_str(), picture.get(), 1, 90); }},
        {"png", [&](const std::string& p) { return platform::ik5PngFileSave(p.c_str(), picture.get(), 0); }},
        {"interlaced png", [&](const std::string& p) { return platform::ik5PngFileSave(p.c_str(), picture.get(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh fakes for each case, so recorded progress never mixes between formats.
        InstalledFakes fakes;
        const std::string path = dir.file("progress");
        ASSERT_TRUE(c.save(path));
        // Gathers the progress positions recorded while reading the saved file.
        const std::vector<int> positions = expectReadProgress(fakes, path);
        // A step every few rows from the first band on, up to every row read.
        ASSERT_GT(positions.size(), 10u);
        EXPECT_GT(positions.front(), 0);
        // The last position reaches at least the 900 rows of the picture.
        EXPECT_GE(positions.back(), 900);
    }
}

} // namespace
