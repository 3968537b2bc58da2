// Picture-file opens and saves of the image class, and the direct BMP readers.
#include "CFwImage.h"

#include "Fakes.h"
#include "ImageFixtures.h"
#include "PictureFileTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace testing_support;

namespace {

// The message expected when a direct reader refuses a file whose size differs from the picture's.
// kUnsupported is the message for every other refused file.
const std::string kSizeMismatch = "編集中の画像とサイズが異なります。\nファイルを読み込むことができません。";
const std::string kUnsupported = "非対応のファイル形式です。\nファイルを読み込むことができません。";

// A byte per (column, row, channel), wrapped to 0 to 255. For example (1, 0, 2) gives 37 + 180 =
// 217.
int pattern(int x, int r, int c)
{
    return (x * 37 + r * 11 + c * 90) & 0xFF;
}

// A fresh fixture per test, with fakes, the loaded picture library and a temporary directory
// constructed in that order. The tests read back the fakes' progress, messages and dialog record,
// and adjust the library's dialog answers.
class PictureFileTest : public ::testing::Test {
protected:
    InstalledFakes fakes;
    LoadedPictureLibrary library;
    TempDir dir;

    // Writes the bytes to a file of that name inside the temporary directory and returns its full
    // path.
    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir.file(name);
        writeBytes(path, bytes);
        return path;
    }
};

// Compares only the 3 * width pixel bytes of each row, so planes whose fill bytes differ still
// match. Planes of different sizes never match.
bool samePixels(const Plane& a, const Plane& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int r = 0; r < a.height(); ++r)
        if (std::memcmp(a.row(r), b.row(r), 3 * static_cast<std::size_t>(a.width())) != 0)
            return false;
    return true;
}

// Every format and every saved plane comes back through OpenImageFile in the
// same orientation and channel order.
TEST_F(PictureFileTest, SavesRoundTripThroughOpen)
{
    CFwImage img;
    setDisplay(img, 5, 3, pattern);
    // The over plane swaps row and column and reverses the channels, and the mask varies by
    // column, so each saved plane differs from the display.
    img.overPixels = makePlane(5, 3, [](int x, int r, int c) { return pattern(r, x, 2 - c); });
    img.maskPixels = makePlane(5, 3, [](int x, int r, int) { return 40 * x + r; });
    // Types 1 to 3 come back byte-exact, so they are compared exactly. The lossy JPEG path is
    // checked separately below with a tolerance.
    for (int type : {1, 2, 3}) {
        for (int source = 0; source < 3; ++source) {
            SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(source));
            const std::string path = dir.file("rt" + std::to_string(type) + std::to_string(source));
            const bool saved = source == 0 ? img.SaveFile(path.c_str(), type)
                               : source == 1 ? img.SaveOverFile(path.c_str(), type)
                                             : img.SaveMaskFile(path.c_str(), type);
            ASSERT_TRUE(saved);
            // A completed save leaves no picture handle held.
            EXPECT_EQ(img.dibHandle, nullptr);
            CFwImage back;
            ASSERT_TRUE(back.OpenImageFile(path.c_str()));
            EXPECT_EQ(back.name, path);
            const Plane& plane = source == 0 ? img.dispPixels : source == 1 ? img.overPixels : img.maskPixels;
            EXPECT_TRUE(samePixels(back.dispPixels, plane));
        }
    }
    // JPEG: flat quadrants survive the loss (bottom rows blue, top rows red).
    CFwImage quad;
    // Rows below 16 have channel 0 at 250; rows from 16 have channels 1 and 2 at 250. Rows 3 and
    // 28 at column 10 sit far from the boundary, so JPEG loss stays within 6.
    setDisplay(quad, 32, 32, [](int, int r, int c) { return (r < 16) == (c == 0) ? 250 : 5; });
    ASSERT_TRUE(quad.SaveJpeg(dir.file("q.jpg").c_str()));
    CFwImage back;
    ASSERT_TRUE(back.OpenImageFile24(dir.file("q.jpg").c_str()));
    for (int r : {3, 28})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(px(back.dispPixels, 10, r, c), px(quad.dispPixels, 10, r, c), 6);
}

TEST_F(PictureFileTest, SaveTypesAndTheirDialogs)
{
    CFwImage img;
    setDisplay(img, 4, 2, pattern);
    img.overPixels = img.dispPixels.clone();
    const std::string path = dir.file("s");
    // Types outside 0 to 3 fail before any dialog is shown and before the file is created.
    for (int type : {-1, 4, 99}) {
        EXPECT_FALSE(img.SaveFile(path.c_str(), type));
        EXPECT_FALSE(img.SaveOverFile(path.c_str(), type));
    }
    EXPECT_TRUE(library.options.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(path));

    // asked records which save dialogs appeared: 'J' for type 0 and 'T' for type 3 from both
    // saves. 'P' for type 2 comes only from the over plane, and type 1 asks nothing.
    struct Case {
        int type;
        bool over;
        std::vector<char> asked;
    } cases[] = {
        {0, false, {'J'}}, {1, false, {}}, {2, false, {}},   {3, false, {'T'}},
        {0, true, {'J'}},  {1, true, {}},  {2, true, {'P'}}, {3, true, {'T'}},
    };
    for (const Case& c : cases) {
        library.options.asked.clear();
        EXPECT_TRUE(c.over ? img.SaveOverFile(path.c_str(), c.type) : img.SaveFile(path.c_str(), c.type));
        EXPECT_EQ(library.options.asked, c.asked) << c.type << c.over;
    }

    // The dialogs' values reach the file.
    library.options.png = 1;
    // Byte 28 of a PNG is the IHDR interlace flag, so the dialog's choice of 1 reaches only the
    // over plane's file.
    ASSERT_TRUE(img.SaveOverFile(path.c_str(), 2));
    EXPECT_EQ(readBytes(path)[28], 1);
    ASSERT_TRUE(img.SaveFile(path.c_str(), 2));
    EXPECT_EQ(readBytes(path)[28], 0); // the display's PNG is never interlaced
    // With this choice the file is expected to hold the progressive start-of-frame marker FF C2.
    library.options.jpeg = platform::JpegSaveChoice{75, 1};
    ASSERT_TRUE(img.SaveFile(path.c_str(), 0));
    const Bytes progressive = readBytes(path);
    const unsigned char sof2[2] = {0xFF, 0xC2};
    EXPECT_NE(std::search(progressive.begin(), progressive.end(), std::begin(sof2), std::end(sof2)), progressive.end());
}

TEST_F(PictureFileTest, CancelledDialogWritesNothingAndTheNextOperationReleasesThePicture)
{
    CFwImage img;
    setDisplay(img, 4, 2, pattern);
    const std::string path = dir.file("c.jpg");
    // Resetting the choice makes the JPEG dialog count as cancelled. The save fails without
    // creating the file but keeps its picture handle.
    library.options.jpeg.reset();
    EXPECT_FALSE(img.SaveFile(path.c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_NE(img.dibHandle, nullptr); // held until the next picture operation
    library.options.tiff.reset();
    EXPECT_FALSE(img.SaveFile(path.c_str(), 3));
    EXPECT_NE(img.dibHandle, nullptr);
    // A completed BMP save is the next picture operation, and it releases the held handle.
    ASSERT_TRUE(img.SaveFile(path.c_str(), 1));
    EXPECT_EQ(img.dibHandle, nullptr);
    // A held picture is freed by the destructor (the sanitizer sees leaks).
    library.options.jpeg.reset();
    // The test ends with a handle still held, so only the destructor can free it.
    EXPECT_FALSE(img.SaveFile(path.c_str(), 0));
}

TEST_F(PictureFileTest, SavesOfAMissingPlaneOrWithoutTheLibraryFail)
{
    CFwImage img;
    setDisplay(img, 4, 2, pattern);
    EXPECT_FALSE(img.SaveOverFile(dir.file("o.bmp").c_str(), 1)); // no over plane
    img.maskPixels = makePlane(3, 2, pattern);                     // wrong size
    EXPECT_FALSE(img.SaveMaskFile(dir.file("m.bmp").c_str(), 1));
    // The hook makes loading IK5EFFECT.DLL fail. After the reload both saves fail, and the
    // directory stays empty, so neither leaves a partial file.
    platform::setIk5LoaderHook([](const char* name, bool) { return std::string(name) != "IK5EFFECT.DLL"; });
    platform::LoadIK5Libraries();
    EXPECT_FALSE(img.SaveFile(dir.file("d.bmp").c_str(), 1));
    EXPECT_FALSE(img.SaveJpeg(dir.file("d.jpg").c_str()));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PictureFileTest, SaveMaskFileReportsProgress)
{
    CFwImage img;
    setDisplay(img, 4, 6, pattern);
    img.maskPixels = img.dispPixels.clone();
    const std::string path = dir.file("m.bmp");
    ASSERT_TRUE(img.SaveMaskFile(path.c_str(), 1));
    // The operation text joins a fixed prefix and the quoted path.
    EXPECT_EQ(fakes.host.operation, "マスクを保存　：　”" + path + "”");
    // High and position both equal the picture's 6 rows when the save ends.
    EXPECT_EQ(fakes.host.high, 6);
    EXPECT_EQ(fakes.host.pos, 6);
    EXPECT_FALSE(fakes.host.frameEnabled); // the caller enables the frame
}

TEST_F(PictureFileTest, EightBitPicturesOpenThroughThePaletteInBothLoaders)
{
    // Width 5: index rows of 8 bytes.
    const std::string path = write("p8.bmp", makeBmp(5, 3, 8, [](int x, int r, int) { return 50 * x + r; }));
    for (bool only24 : {false, true}) {
        SCOPED_TRACE(only24 ? "24-bit loader" : "loader");
        CFwImage img;
        // The picture starts at 2 x 2, so the 5 x 3 result shows the open replaces the size.
        setDisplay(img, 2, 2, pattern);
        ASSERT_TRUE(only24 ? img.OpenImageFile24(path.c_str()) : img.OpenImageFile(path.c_str()));
        ASSERT_EQ(img.width, 5);
        ASSERT_EQ(img.height, 3);
        EXPECT_EQ(img.dibHandle, nullptr);
        for (int r = 0; r < 3; ++r)
            for (int x = 0; x < 5; ++x) {
                const int i = 50 * x + r;
                EXPECT_EQ(px(img.dispPixels, x, r, 0), i);
                EXPECT_EQ(px(img.dispPixels, x, r, 1), 255 - i);
                EXPECT_EQ(px(img.dispPixels, x, r, 2), i / 2);
            }
    }
}

TEST_F(PictureFileTest, FailedOpensLeaveNoDisplayAndTheRestAsItWas)
{
    // Only a JPEG start marker and the start of a segment header, with nothing after.
    const Bytes jpegHead = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
    const std::string files[] = {write("garbage.jpg", jpegHead), write("empty", {}),
                                 write("b16.bmp", makeBmp(3, 3, 16, pattern)), dir.file("missing")};
    for (const std::string& f : files) {
        for (bool cancellable : {false, true}) {
            SCOPED_TRACE(f);
            CFwImage img;
            setDisplay(img, 4, 2, pattern);
            img.backPixels = img.dispPixels.clone();
            EXPECT_FALSE(cancellable ? img.OpenImageFile24(f.c_str()) : img.OpenImageFile(f.c_str()));
            // Each failed open leaves no display plane, but width, height and the background stay.
            EXPECT_TRUE(img.dispPixels.data() == nullptr);
            EXPECT_EQ(img.width, 4);
            EXPECT_EQ(img.height, 2);
            EXPECT_TRUE(img.hasPlane(img.backPixels));
            EXPECT_EQ(img.dibHandle, nullptr);
        }
    }
    // None of these failures posts a message. The cancel below posts one.
    EXPECT_TRUE(fakes.sink.messages.empty());
}

// The open polls once per band of about a megabyte of rows (a 20001-pixel row
// is 60004 bytes: bands of 17 rows), whether the rows are read straight from a
// BMP or copied from the picture library's decode, and a cancel stops at the
// first poll with no display.
TEST_F(PictureFileTest, CancellableOpenPollsPerBandOfRowsAndStopsAtTheFirstCancel)
{
    // Each row is 60003 bytes padded to 60004, and 17 rows make 1020068 bytes. The 40 rows
    // therefore split 17 + 17 + 6, which gives the 3 pumps below.
    const std::string bmp = write("wide.bmp", makeBmp(20001, 40, 24, pattern));
    CFwImage img;
    ASSERT_TRUE(img.OpenImageFile24(bmp.c_str()));
    EXPECT_EQ(fakes.host.pumps, 3);
    EXPECT_EQ(fakes.host.frameDisables, 0);
    EXPECT_EQ(img.width, 20001);
    EXPECT_EQ(img.height, 40);
    // The library's own decode is the reference. Its pixels start after kIk5HeaderSize bytes and
    // are compared over the display's full size, fill bytes included.
    platform::HIK5PICTURE decoded = platform::ik5FileLoad(bmp.c_str());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::memcmp(img.dispPixels.data(), platform::ik5Lock(decoded) + platform::kIk5HeaderSize,
                          img.dispPixels.size()),
              0);
    platform::ik5FreeMemory(decoded);

    const std::string jpeg = write("p.jpg", makeJpeg(64, 48, 3, false));
    for (const std::string& path : {bmp, jpeg}) {
        SCOPED_TRACE(path);
        fakes.sink.messages.clear();
        // With the host's busy flag cleared, the first poll reports a cancel. The flag is set
        // again after each path so the next open starts uncancelled.
        fakes.host.busyFlag = false;
        EXPECT_FALSE(img.OpenImageFile24(path.c_str()));
        EXPECT_EQ(fakes.sink.messages, std::vector<std::string>{"処理を中止しました。"});
        EXPECT_TRUE(img.dispPixels.data() == nullptr);
        fakes.host.busyFlag = true;
    }
}

// A JPEG shown as stored is decoded straight into the display: the same bytes
// as the library's own decode, fill bytes zero, no picture left held.
TEST_F(PictureFileTest, JpegOpensIntoTheDisplayWithTheLibrarysBytes)
{
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {5, 3}, {33, 17}, {2, 40}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        CFwImage photo;
        setDisplay(photo, size.w, size.h, [](int x, int r, int c) { return (x * 37 + r * 11 + c * 90) & 0xFF; });
        const std::string path = dir.file("photo.jpg");
        ASSERT_TRUE(photo.SaveFile(path.c_str(), 0));
        platform::HIK5PICTURE decoded = platform::ik5FileLoad(path.c_str());
        ASSERT_TRUE(decoded);
        for (const auto orientation : {CFwImage::Orientation::AsStored, CFwImage::Orientation::Upright}) {
            CFwImage img;
            ASSERT_TRUE(img.OpenImageFile24(path.c_str(), orientation));
            EXPECT_EQ(img.dibHandle, nullptr);
            ASSERT_TRUE(img.dispPixels.fits(size.w, size.h));
            EXPECT_EQ(std::memcmp(img.dispPixels.data(), platform::ik5Lock(decoded) + platform::kIk5HeaderSize,
                                  img.dispPixels.size()),
                      0);
            for (int r = 0; r < size.h; ++r)
                for (std::size_t i = 3 * static_cast<std::size_t>(size.w); i < img.dispPixels.stride(); ++i)
                    ASSERT_EQ(img.dispPixels.row(r)[i], 0) << "fill byte";
        }
        platform::ik5FreeMemory(decoded);
    }
}

// ---- Direct BMP readers ---------------------------------------------------------------

TEST_F(PictureFileTest, MaskFromTwentyFourAndEightBitFiles)
{
    CFwImage img;
    setDisplay(img, 5, 3, pattern);
    const std::string p24 = write("m24.bmp", makeBmp(5, 3, 24, pattern));
    ASSERT_TRUE(img.LoadMaskBmp(p24.c_str()));
    // The file holds the same pattern as the display, so a 24-bit file is copied into the mask
    // unchanged.
    EXPECT_TRUE(samePixels(img.maskPixels, img.dispPixels));
    EXPECT_EQ(fakes.host.operation, "マスクを開く");
    EXPECT_EQ(fakes.host.high, 3);
    EXPECT_EQ(fakes.host.pos, 3);
    EXPECT_EQ(img.maskChanged, 0);

    // Through the palette, channel 0 is the index and channel 1 is 255 minus it; for example x 4,
    // row 2 gives 160 and 95.
    const std::string p8 = write("m8.bmp", makeBmp(5, 3, 8, [](int x, int r, int) { return 10 * x + 60 * r; }));
    ASSERT_TRUE(img.LoadMaskBmp(p8.c_str()));
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(px(img.maskPixels, x, r, 0), 10 * x + 60 * r);
            EXPECT_EQ(px(img.maskPixels, x, r, 1), 255 - (10 * x + 60 * r));
        }
}

TEST_F(PictureFileTest, MergeKeepsTheDarkerOrTheLighterByte)
{
    CFwImage img;
    setDisplay(img, 3, 2, pattern);
    const std::string path = write("m.bmp", makeBmp(3, 2, 24, [](int x, int, int) { return 100 + 20 * x; }));
    for (bool darker : {true, false}) {
        // The mask is refilled with 128 before each merge, so the lighter run does not see the
        // darker run's result.
        img.FillMask(128);
        ASSERT_TRUE(img.MergeMaskBmp(path.c_str(), darker));
        // Channel 2 of row 1 against 100, 120, 140: darker gives 100, 120, 128 and lighter gives
        // 128, 128, 140.
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(px(img.maskPixels, x, 1, 2), darker ? std::min(128, 100 + 20 * x) : std::max(128, 100 + 20 * x));
    }
    // The progress range after the two merges of this 2-row file is 4.
    EXPECT_EQ(fakes.host.high, 4);
    img.FreeMask();
    // Without a mask there is nothing to merge into, so the merge fails.
    EXPECT_FALSE(img.MergeMaskBmp(path.c_str(), true));
}

TEST_F(PictureFileTest, OverPlaneFromFileRecomposes)
{
    CFwImage img;
    setDisplay(img, 3, 2, pattern);
    // A black background and a full mask from the file make the recomposed display equal the over
    // plane just loaded.
    img.backPixels = makePlane(3, 2, [](int, int, int) { return 0; });
    img.FillMask(255);
    ASSERT_TRUE(img.LoadMaskBmp(write("m.bmp", makeBmp(3, 2, 24, [](int, int, int) { return 255; })).c_str()));
    img.LoadOverBmp(write("o.bmp", makeBmp(3, 2, 24, pattern)).c_str());
    EXPECT_TRUE(samePixels(img.overPixels, img.dispPixels));
    EXPECT_EQ(px(img.dispPixels, 2, 1, 1), pattern(2, 1, 1));
}

TEST_F(PictureFileTest, OpenBmpGivesBackgroundWhiteOverAndHalfMask)
{
    CFwImage img;
    img.OpenBmp(write("b.bmp", makeBmp(5, 2, 24, pattern)).c_str());
    ASSERT_EQ(img.width, 5);
    EXPECT_TRUE(samePixels(img.backPixels, makePlane(5, 2, pattern)));
    EXPECT_EQ(px(img.overPixels, 4, 1, 2), 255);
    // Row 0's 5 pixels fill bytes 0 to 14, so byte 15 is the first fill byte.
    EXPECT_EQ(img.overPixels.row(0)[15], 0); // fill byte
    EXPECT_EQ(px(img.maskPixels, 0, 0, 0), 128);
}

// Every refused file leaves the image exactly as it was, with the message.
TEST_F(PictureFileTest, DirectReadersRefuseHostileFilesAndChangeNothing)
{
    // Makes a valid 4 x 2 24-bit file, then damages it with one edit.
    auto edited = [](auto edit) {
        Bytes b = makeBmp(4, 2, 24, pattern);
        edit(b);
        return b;
    };
    const struct {
        const char* name;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"empty", {}, kUnsupported},
        {"short", Bytes(53, 0), kUnsupported},
        {"16-bit", makeBmp(4, 2, 16, pattern), kUnsupported},
        {"32-bit", makeBmp(4, 2, 32, pattern), kUnsupported},
        {"negative height", edited([](Bytes& b) { putLe(b, 22, static_cast<std::uint32_t>(-2), 4); }), kUnsupported},
        {"zero height", edited([](Bytes& b) { putLe(b, 22, 0, 4); }), kUnsupported},
        {"rle", edited([](Bytes& b) { putLe(b, 30, 1, 4); }), kUnsupported},
        {"offset past end", edited([](Bytes& b) { putLe(b, 10, 0x7FFFFFF0, 4); }), kUnsupported},
        {"rows cut short", edited([](Bytes& b) { b.pop_back(); }), kUnsupported},
        {"one pixel wider", makeBmp(5, 2, 24, pattern), kSizeMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("h.bmp", c.bytes);
        CFwImage img;
        setDisplay(img, 4, 2, pattern);
        img.backPixels = makePlane(4, 2, [](int, int, int) { return 1; });
        img.overPixels = makePlane(4, 2, [](int, int, int) { return 2; });
        img.maskPixels = makePlane(4, 2, [](int, int, int) { return 3; });
        const BYTE* planes[4] = {img.backPixels.data(), img.overPixels.data(), img.maskPixels.data(),
                                 img.dispPixels.data()};
        fakes.sink.messages.clear();
        EXPECT_FALSE(img.LoadMaskBmp(path.c_str()));
        EXPECT_FALSE(img.MergeMaskBmp(path.c_str(), true));
        img.LoadOverBmp(path.c_str());
        // Each of the three readers refuses the file and posts the message once.
        EXPECT_EQ(fakes.sink.messages, std::vector<std::string>(3, c.message));
        // OpenBmp is checked only with unsupported files, because it accepts a size unlike the
        // picture's.
        if (c.message == kUnsupported) { // OpenBmp takes any size
            img.OpenBmp(path.c_str());
            EXPECT_EQ(fakes.sink.messages.size(), 4u);
        }
        EXPECT_EQ(img.width, 4);
        EXPECT_EQ(img.height, 2);
        const BYTE* after[4] = {img.backPixels.data(), img.overPixels.data(), img.maskPixels.data(),
                                img.dispPixels.data()};
        // The plane buffers keep their addresses, so no refusal reallocates or frees a plane.
        EXPECT_TRUE(std::equal(std::begin(planes), std::end(planes), std::begin(after)));
        // The bytes are checked too: the last pixel keeps the fill values 3 and 2 set above.
        EXPECT_EQ(px(img.maskPixels, 3, 1, 2), 3);
        EXPECT_EQ(px(img.overPixels, 3, 1, 2), 2);
    }
    // OpenBmp of an 8-bit file changes nothing either.
    CFwImage img;
    setDisplay(img, 4, 2, pattern);
    // The 8-bit file is refused: the width stays 4 and neither the background nor the over plane
    // is created.
    img.OpenBmp(write("p8.bmp", makeBmp(7, 7, 8, pattern)).c_str());
    EXPECT_EQ(img.width, 4);
    EXPECT_TRUE(img.backPixels.data() == nullptr);
    EXPECT_TRUE(img.overPixels.data() == nullptr);
    // A file that cannot be opened reaches the caller as an exception.
    EXPECT_THROW(img.LoadMaskBmp(dir.file("missing").c_str()), FileException);
    EXPECT_THROW(img.OpenBmp(dir.path().c_str()), FileException);
}

// A phone's photo opens upright under each of the eight orientation tags, in
// either byte order: its size and the colours at its corners are those of
// the turned or mirrored picture. A photo without the tag, and any photo
// opened as stored, gives the file's rows unchanged.
TEST_F(PictureFileTest, UprightOpenAppliesTheOrientationTag)
{
    // Quadrants of a 6 x 4 photo: top red, green; bottom blue, white.
    enum Colour { R, G, B, W };
    // Blue, green, red byte order per colour. Rows are stored bottom first, so rows 2 and 3 form
    // the top half.
    const int bgr[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    auto quadrant = [](int x, int r) { return r >= 2 ? (x < 3 ? R : G) : (x < 3 ? B : W); }; // rows bottom first
    CFwImage photo;
    setDisplay(photo, 6, 4, [&](int x, int r, int c) { return bgr[quadrant(x, r)][c]; });
    // Quality 100 keeps the flat quadrants close enough for the tolerance of 60 below.
    library.options.jpeg = platform::JpegSaveChoice{100, 0};
    const std::string plainPath = dir.file("plain.jpg");
    ASSERT_TRUE(photo.SaveFile(plainPath.c_str(), 0));
    const Bytes plain = readBytes(plainPath);

    const struct {
        unsigned tag;
        int w, h;
        Colour topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {1, 6, 4, R, G, B, W}, {2, 6, 4, G, R, W, B}, {3, 6, 4, W, B, G, R}, {4, 6, 4, B, W, R, G},
        {5, 4, 6, R, B, G, W}, {6, 4, 6, B, R, W, G}, {7, 4, 6, W, G, B, R}, {8, 4, 6, G, W, R, B},
    };
    CFwImage asStored;
    ASSERT_TRUE(asStored.OpenImageFile24(plainPath.c_str()));
    for (const auto& c : cases)
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::to_string(c.tag) + (bigEndian ? " big-endian" : " little-endian"));
            // The same JPEG with an Exif segment holding only the tag, written in the chosen byte
            // order.
            const std::string path = write("tagged.jpg", withApp1(plain, exifPayload(c.tag, bigEndian)));
            CFwImage img;
            ASSERT_TRUE(img.OpenImageFile24(path.c_str(), CFwImage::Orientation::Upright));
            ASSERT_EQ(img.width, c.w);
            ASSERT_EQ(img.height, c.h);
            const struct {
                int x, r;
                Colour expected;
            } corners[] = {{0, c.h - 1, c.topLeft}, {c.w - 1, c.h - 1, c.topRight}, {0, 0, c.bottomLeft},
                           {c.w - 1, 0, c.bottomRight}};
            for (const auto& k : corners)
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(px(img.dispPixels, k.x, k.r, ch), bgr[k.expected][ch], 60)
                        << "corner " << k.x << "," << k.r;
            // The turned rows must also leave zero fill bytes, as the straight decode does.
            for (int r = 0; r < img.height; ++r)
                for (std::size_t i = 3 * static_cast<std::size_t>(c.w); i < img.dispPixels.stride(); ++i)
                    ASSERT_EQ(img.dispPixels.row(r)[i], 0) << "fill byte";
            // Opened as stored (what every other open does), the tag changes nothing.
            CFwImage raw;
            ASSERT_TRUE(raw.OpenImageFile24(path.c_str()));
            EXPECT_TRUE(samePixels(raw.dispPixels, asStored.dispPixels));
        }
    CFwImage untagged;
    // Without a tag the upright open returns the same bytes as the plain open, fill bytes
    // included.
    ASSERT_TRUE(untagged.OpenImageFile24(plainPath.c_str(), CFwImage::Orientation::Upright));
    EXPECT_EQ(untagged.dispPixels.size(), asStored.dispPixels.size());
    EXPECT_TRUE(std::equal(untagged.dispPixels.data(), untagged.dispPixels.data() + untagged.dispPixels.size(),
                           asStored.dispPixels.data()));
}

// Damaged Exif data never reaches outside its segment and leaves the photo as
// stored.
TEST_F(PictureFileTest, DamagedOrientationTagsOpenAsStored)
{
    CFwImage photo;
    setDisplay(photo, 6, 4, pattern);
    const std::string plainPath = dir.file("plain.jpg");
    ASSERT_TRUE(photo.SaveFile(plainPath.c_str(), 0));
    const Bytes plain = readBytes(plainPath);
    // Builds a valid payload for the tag, then applies one damaging edit.
    auto edited = [](unsigned tag, bool bigEndian, const std::function<void(Bytes&)>& edit) {
        Bytes b = exifPayload(tag, bigEndian);
        edit(b);
        return b;
    };
    const struct {
        const char* name;
        Bytes payload;
    } cases[] = {
        {"tag value 0", exifPayload(0, false)},
        {"tag value 9", exifPayload(9, true)},
        {"tag value 0x0106", exifPayload(0x0106, false)},
        {"unknown byte order", edited(6, false, [](Bytes& b) { b[6] = b[7] = 'X'; })},
        {"not 42", edited(6, true, [](Bytes& b) { b[9] = 43; })},
        {"directory past the end", edited(6, false, [](Bytes& b) { putLe(b, 10, 0xFFFFFFF0u, 4); })},
        {"directory at the last byte", edited(6, false, [](Bytes& b) { putLe(b, 10, 25, 4); })},
        {"entries counted beyond the segment, no tag among them", edited(6, false, [](Bytes& b) {
             putLe(b, 14, 0xFFFF, 2);
             putLe(b, 16, 0x0110, 2);
         })},
        {"cut inside the entry", edited(6, false, [](Bytes& b) { b.resize(24); })},
        {"value of type LONG", edited(6, false, [](Bytes& b) { putLe(b, 18, 4, 2); })},
        {"two values", edited(6, false, [](Bytes& b) { putLe(b, 20, 2, 4); })},
        {"header only", Bytes{'E', 'x', 'i', 'f', 0, 0, 'I', 'I'}},
        {"not exif", edited(6, false, [](Bytes& b) { b[0] = 'e'; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFwImage img;
        ASSERT_TRUE(img.OpenImageFile24(write("damaged.jpg", withApp1(plain, c.payload)).c_str(),
                                        CFwImage::Orientation::Upright));
        // Every damaged payload opens and keeps the stored 6 x 4 size, as with no tag at all.
        EXPECT_EQ(img.width, 6);
        EXPECT_EQ(img.height, 4);
    }
}

} // namespace
