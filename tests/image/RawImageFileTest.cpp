/*
 * Tests the raw picture file: an 8-byte header of width then height as 32-bit integers, then the
 * display's rows, each padded to a multiple of 4 bytes, as the 12-byte file of one pixel shows.
 * Writing takes one step, pump and frame disable per row, then enables the frame and hides
 * progress. Reading fills the display or, in the ToBack variant, the background, and every
 * malformed file in the cases fails without touching the image. Background row files carry no
 * header, the probes read only the header, and RemoveFile also succeeds for a file that does not
 * exist.
 */
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace testing_support;
using Bytes = std::vector<unsigned char>;

TEST(RawImageFile, OnePixelFileBytes)
{
    TempDir dir;
    CFwImage img;
    setDisplay(img, 1, 1, [](int, int, int c) { return c + 1; }); // blue 1, green 2, red 3
    img.dispPixels.row(0)[3] = 0;
    ASSERT_TRUE(img.WriteRawImageFile(dir.file("a.tmp").c_str()));
    // Header 1, 1, then pixel bytes 1 2 3 and one padding byte, since a 3-byte row rounds up to 4;
    // the 0 written at row(0)[3] makes that byte's value known.
    EXPECT_EQ(readBytes(dir.file("a.tmp")), (Bytes{1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 0}));
}

TEST(RawImageFile, SizesAndRoundTrip)
{
    TempDir dir;
    const struct {
        int w, h;
        std::size_t bytes;
    } cases[] = {{5, 2, 40}, {4, 3, 44}, {7, 1, 32}};
    for (const auto& c : cases) {
        CFwImage img;
        setDisplay(img, c.w, c.h, [](int x, int r, int ch) { return x * 7 + r * 13 + ch; });
        const std::string path = dir.file("s.tmp");
        ASSERT_TRUE(img.WriteRawImageFile(path.c_str()));
        EXPECT_EQ(readBytes(path).size(), c.bytes);
        EXPECT_EQ(CFwImage::ReadRawImageFileWidth(path.c_str()), c.w);
        EXPECT_EQ(CFwImage::ReadRawImageFileHeight(path.c_str()), c.h);

        CFwImage back;
        back.bytesPerPixel = 3;
        ASSERT_TRUE(back.ReadRawImageFile(path.c_str()));
        EXPECT_EQ(back.width, c.w);
        EXPECT_EQ(back.height, c.h);
        // Compares every byte of the two planes.
        EXPECT_EQ(0, std::memcmp(back.dispPixels.data(), img.dispPixels.data(), img.dispPixels.size()));

        CFwImage toBack;
        ASSERT_TRUE(toBack.ReadRawImageFileToBack(path.c_str()));
        // The ToBack read fills only the background; the display stays empty.
        EXPECT_TRUE(toBack.hasPlane(toBack.backPixels));
        EXPECT_TRUE(toBack.IsDispEmpty());
    }
}

TEST(RawImageFile, WriteStepsEachRowThenEnablesTheFrameAndEndsProgress)
{
    TempDir dir;
    // A zero-height picture still writes, and still enables the frame and hides progress.
    for (int h : {0, 4}) {
        InstalledFakes fakes;
        fakes.host.frameEnabled = false;
        fakes.host.visible = true;
        int disabledDuringRows = 0;
        // Counts pumps seen once the step counter is past zero; reaching h means even the first
        // row's pump comes after its step.
        fakes.host.onPump = [&](auto& host) { disabledDuringRows += host.pos > 0; };
        CFwImage img;
        setDisplay(img, 3, h, [](int, int, int) { return 1; });
        ASSERT_TRUE(img.WriteRawImageFile(dir.file("p.tmp").c_str()));
        EXPECT_EQ(fakes.host.pos, h);
        EXPECT_EQ(fakes.host.pumps, h);
        EXPECT_EQ(fakes.host.frameDisables, h);
        EXPECT_EQ(fakes.host.waitBegun, h);
        // Every wait begun is ended, so the nesting returns to zero.
        EXPECT_EQ(fakes.host.waitDepth, 0);
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_FALSE(fakes.host.visible);
        EXPECT_EQ(disabledDuringRows, h);
    }
}

TEST(RawImageFile, WriteReplacesAnExistingFile)
{
    TempDir dir;
    const std::string path = dir.file("step.tmp");
    writeBytes(path, Bytes(1000, 0xAB));
    CFwImage img;
    setDisplay(img, 1, 1, [](int, int, int) { return 9; });
    ASSERT_TRUE(img.WriteRawImageFile(path.c_str()));
    // The old 1000 bytes are gone: the file is cut to the 12 new ones.
    EXPECT_EQ(readBytes(path).size(), 12u);
}

TEST(RawImageFile, WriteRefusesWithoutADisplayOfTheCurrentSize)
{
    TempDir dir;
    const std::string path = dir.file("keep.tmp");
    writeBytes(path, Bytes{1, 2, 3});
    InstalledFakes fakes;
    fakes.host.frameEnabled = false;
    CFwImage none;
    none.width = 2;
    none.height = 2;
    // Width and height are set, but there is no display at all.
    EXPECT_FALSE(none.WriteRawImageFile(path.c_str()));
    CFwImage stale; // display left from before a size change
    setDisplay(stale, 2, 2, [](int, int, int) { return 0; });
    stale.width = 3;
    EXPECT_FALSE(stale.WriteRawImageFile(path.c_str()));
    // Both refusals leave the existing file's bytes as they were.
    EXPECT_EQ(readBytes(path), (Bytes{1, 2, 3}));
    EXPECT_TRUE(fakes.host.frameEnabled); // restored on the failure path too
}

TEST(RawImageFile, WriteIntoAMissingFolderFailsAndRestoresTheFrame)
{
    TempDir dir;
    InstalledFakes fakes;
    CFwImage img;
    setDisplay(img, 2, 2, [](int, int, int) { return 0; });
    EXPECT_FALSE(img.WriteRawImageFile(dir.file("no/such/folder.tmp").c_str()));
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_FALSE(fakes.host.visible);
}

TEST(RawImageFile, ReaderAllocatesForTheHeaderSizeWhateverTheImageHad)
{
    TempDir dir;
    const std::string path = dir.file("3x2.tmp");
    Bytes file{3, 0, 0, 0, 2, 0, 0, 0};
    for (int i = 0; i < 24; ++i)
        file.push_back(static_cast<unsigned char>(i));
    writeBytes(path, file);
    CFwImage img;
    setDisplay(img, 50, 40, [](int, int, int) { return 0; });
    img.CopyDispToBack();
    ASSERT_TRUE(img.ReadRawImageFile(path.c_str()));
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.dispPixels.size(), 24u);
    // Body byte i holds i; rows are 9 bytes padded to 12, so pixel (1, 1) starts at 12 + 3 = 15,
    // and the display takes 24 bytes.
    EXPECT_EQ(px(img.dispPixels, 1, 1, 0), 15);
    EXPECT_TRUE(img.IsBackEmpty()); // the old background keeps its old size: absent now
    EXPECT_EQ(img.backPixels.width(), 50);
}

TEST(RawImageFile, ProbesOfAPictureFile)
{
    TempDir dir;
    CFwImage img;
    setDisplay(img, 640, 480, [](int, int, int) { return 0; });
    ASSERT_TRUE(img.WriteRawImageFile(dir.file("p.tmp").c_str()));
    EXPECT_EQ(CFwImage::ReadRawImageFileWidth(dir.file("p.tmp").c_str()), 640);
    EXPECT_EQ(CFwImage::ReadRawImageFileHeight(dir.file("p.tmp").c_str()), 480);
    EXPECT_EQ(CFwImage::ReadRawImageFileWidth(dir.file("missing").c_str()), -1);
}

namespace {

Bytes header(std::int32_t w, std::int32_t h)
{
    // Width then height, copied in the host's byte order.
    Bytes b(8);
    std::memcpy(b.data(), &w, 4);
    std::memcpy(b.data() + 4, &h, 4);
    return b;
}

Bytes withBody(Bytes b, std::size_t n)
{
    // Appends n body bytes of 0x42.
    b.resize(b.size() + n, 0x42);
    return b;
}

} // namespace

// Every hostile file fails and leaves the image exactly as it was.
TEST(RawImageFile, HostileFilesFailCleanly)
{
    TempDir dir;
    const struct {
        const char* what;
        // The case just over the limit carries exactly the padded body, 30001 * 3 = 90003 rounded
        // up to 90004, so only the width is refused; 5 x 2 needs 2 * 16 = 32 body bytes, hence 31
        // and 33.
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"short header", {1, 0, 0, 0, 1, 0}},
        {"negative width", withBody(header(-4, 1), 64)},
        {"zero width", withBody(header(0, 1), 64)},
        {"negative height", withBody(header(4, -1), 64)},
        {"huge size", withBody(header(0x7FFFFFFF, 0x7FFFFFFF), 64)},
        {"just over the limit", withBody(header(30001, 1), 90004)},
        {"body one byte short", withBody(header(5, 2), 31)},
        {"body one byte long", withBody(header(5, 2), 33)},
        {"no rows", header(3, 0)},
        {"no body", header(2, 2)},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("hostile.tmp");
        writeBytes(path, c.bytes);
        for (bool toBack : {false, true}) {
            CFwImage img;
            setDisplay(img, 2, 1, [](int, int, int) { return 77; });
            img.CopyDispToBack();
            // The buffer's address is kept to show that a failed read neither frees nor
            // reallocates the target plane.
            const BYTE* before = toBack ? img.backPixels.data() : img.dispPixels.data();
            const bool ok = toBack ? img.ReadRawImageFileToBack(path.c_str()) : img.ReadRawImageFile(path.c_str());
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(img.width, 2) << c.what;
            EXPECT_EQ(img.height, 1) << c.what;
            EXPECT_EQ((toBack ? img.backPixels : img.dispPixels).data(), before) << c.what;
            // The display's last byte stays 77 whichever plane was targeted.
            EXPECT_EQ(px(img.dispPixels, 1, 0, 2), 77) << c.what;
        }
    }
    CFwImage img;
    EXPECT_FALSE(img.ReadRawImageFile(dir.file("missing.tmp").c_str()));
    // A directory path and a null path fail as well.
    EXPECT_FALSE(img.ReadRawImageFile(dir.path().c_str())); // a folder
    EXPECT_FALSE(img.ReadRawImageFile(nullptr));
}

TEST(RawImageFile, BackgroundRowsRoundTripWithTheRowStep)
{
    TempDir dir;
    InstalledFakes fakes;
    CFwImage img;
    setDisplay(img, 3, 4, [](int x, int r, int c) { return x + 10 * r + c; });
    img.CopyDispToBack();
    const std::string path = dir.file("back.tmp");
    ASSERT_TRUE(img.WriteBackRows(path.c_str()));
    // No header: 4 rows of 9 bytes, each padded to 12.
    EXPECT_EQ(readBytes(path).size(), 4 * 12u);
    EXPECT_FALSE(fakes.host.frameEnabled); // unlike the step-file writer
    EXPECT_TRUE(fakes.host.visible);
    img.FillBack(0, 0, 0);
    ASSERT_TRUE(img.ReadBackRows(path.c_str()));
    EXPECT_EQ(0, std::memcmp(img.backPixels.data(), img.dispPixels.data(), img.dispPixels.size()));
    // Eight steps: four rows written and four read.
    EXPECT_EQ(fakes.host.pos, 8);
    EXPECT_EQ(fakes.host.waitDepth, 0);
}

TEST(RawImageFile, BackgroundRowsRefuseWithoutAFittingBackgroundOrFile)
{
    TempDir dir;
    const std::string path = dir.file("back.tmp");
    CFwImage img;
    setDisplay(img, 3, 4, [](int, int, int) { return 5; });
    EXPECT_FALSE(img.WriteBackRows(path.c_str()));
    writeBytes(path, Bytes(48, 1));
    EXPECT_FALSE(img.ReadBackRows(path.c_str())); // no background
    img.backPixels = makePlane(3, 3, [](int, int, int) { return 0; });
    EXPECT_FALSE(img.ReadBackRows(path.c_str())); // background of another size
    img.CopyDispToBack();
    writeBytes(path, Bytes(47, 1));
    EXPECT_FALSE(img.ReadBackRows(path.c_str())); // one byte short
    // The one-byte-short read leaves the background as it was copied from the display.
    EXPECT_EQ(px(img.backPixels, 0, 0, 0), 5);
}

TEST(RawImageFile, RemoveFile)
{
    TempDir dir;
    // A file that never existed counts as removed.
    EXPECT_TRUE(CFwImage::RemoveFile(dir.file("never.tmp").c_str()));
    writeBytes(dir.file("x.tmp"), Bytes{1});
    EXPECT_TRUE(CFwImage::RemoveFile(dir.file("x.tmp").c_str()));
    EXPECT_TRUE(readBytes(dir.file("x.tmp")).empty());
    struct stat st {};
    // stat failing shows the file is gone, not just emptied.
    EXPECT_NE(::stat(dir.file("x.tmp").c_str(), &st), 0);
}
