/*
 * Tests of the layout hand-over. With fine-tune mode on, ID_CUTOUT_GO_TO_LAYOUT crops the photo to
 * the outline's bounding box and writes a raw image, a mask and a point-set file into the work
 * folder. It then asks the UI to start Plakett from its start folder and minimises the frame. The
 * tests compare the written bytes with expectedRaw and encodePointSet, and check failure and
 * cancel messages. After every run they check that the busy flag, frame enabling and wait depth
 * are restored and that the crop image is the whole photo again. The file ends with command
 * enabling and the stored background colour.
 */
#include "HandoverTestSupport.h"

#include "Handover.h"
#include "PointSetFile.h"
#include "ScalmarkIds.h"
#include "WorkIds.h"

#include <climits>

using namespace handover_test;
using testing_support::readBytes;
using platform::Point;

namespace {

constexpr const char* kSaveFailed = "ファイルを保存できませんでした。";

// The expected raw image and mask files of the crop of a photo made by
// photoValue: photo columns minx .. maxx - 1, rows maxy (first) down to
// miny + 1, every pixel inside the outline (a rectangle) where the photo has
// it, the background colour (blue, green, red) and mask 255 elsewhere.
std::pair<std::vector<unsigned char>, std::vector<unsigned char>> expectedRaw(int photoW, int photoH, int minx,
                                                                              int maxx, int miny, int maxy,
                                                                              const unsigned char bg[3])
{
    // Take the first test's box, columns 7 to 12 and rows 3 to 10. That gives w 5 and h 7. The
    // stride rounds a 24-bit row up to a multiple of 4 bytes: (120 + 31) / 8 = 18, and 18 & ~3 =
    // 16.
    const int w = maxx - minx, h = maxy - miny;
    const int stride = ((w * 24 + 31) / 8) & ~3;
    std::vector<unsigned char> image, mask;
    // Both files start with the same 8-byte header: width and then height, each as four bytes with
    // the lowest byte first.
    for (std::vector<unsigned char>* f : {&image, &mask})
        for (int v : {w, h})
            for (int s = 0; s < 32; s += 8)
                f->push_back(static_cast<unsigned char>((static_cast<unsigned>(v) >> s) & 0xFF));
    for (int k = 0; k < h; ++k) {
        // Rows are written from the outline's top y downwards. The plane's row index counts the
        // other way: with photoH 16, y 10 is plane row 5, and photoValue is keyed by that plane
        // row.
        const int y = maxy - k;
        const int planeRow = photoH - 1 - y;
        for (int i = 0; i < w; ++i) {
            const int x = minx + i;
            // Pixels outside the photo, such as columns 10 and 11 of a 10-wide photo, take the
            // background colour. Their mask is 255 on all three bytes, against 0 inside.
            const bool inPhoto = x >= 0 && x < photoW && y >= 0 && y < photoH;
            for (int c = 0; c < 3; ++c) {
                image.push_back(static_cast<unsigned char>(inPhoto ? photoValue(x, planeRow, c) : bg[c]));
                mask.push_back(inPhoto ? 0 : 255);
            }
        }
        // The fill bytes up to the stride are 0 in the image and 255 in the mask.
        for (int p = 3 * w; p < stride; ++p) {
            image.push_back(0);
            mask.push_back(255);
        }
    }
    return {image, mask};
}

} // namespace

TEST_F(HandoverFixture, RectangleOutlineWritesTheCropMaskAndPointsThenStartsPlakett)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    // The rectangle reaches two columns past the photo's right edge: those
    // pixels are background. Width 5 leaves one fill byte per row.
    const std::vector<Point> outline{{7, 3}, {12, 3}, {12, 10}, {7, 10}};
    givePhoto(doc, 10, 16, outline);
    doc.m_backColor = {10, 20, 30};
    // Setting m_bAutoRender stands in for fine-tune mode here; without it the hand-over command is
    // disabled.
    doc.m_bAutoRender = 1;
    ASSERT_TRUE(doc.IsCommandEnabled(ID_CUTOUT_GO_TO_LAYOUT));

    ASSERT_TRUE(doc.OnCommand(ID_CUTOUT_GO_TO_LAYOUT));

    // The raw file holds the colour's components in reverse order, so m_backColor {10, 20, 30} is
    // written as 30, 20, 10.
    const unsigned char bg[3] = {30, 20, 10};
    const auto [image, mask] = expectedRaw(10, 16, 7, 12, 3, 10, bg);
    EXPECT_EQ(readBytes(doc.GetImageTempPath()), image);
    EXPECT_EQ(readBytes(doc.GetMaskTempPath()), mask);
    const std::vector<unsigned char> pts = readBytes(doc.GetPointsTempPath());
    // 8 header bytes plus 11 bytes for each of the four outline points.
    ASSERT_EQ(pts.size(), 8u + 11u * 4u);
    // The colours are those givePhoto gives: k, k + 10 and k + 20 for points k = 1 to 4.
    OutlinePointSet expected{outline, {1, 2, 3, 4}, {11, 12, 13, 14}, {21, 22, 23, 24}};
    const std::string enc = encodePointSet(expected);
    EXPECT_EQ(std::string(pts.begin(), pts.end()), enc);
    EXPECT_EQ(enc.substr(0, 4), "IJIE");

    // Plakett is started from the UI's start folder, and the frame is minimised once.
    ASSERT_EQ(ui.starts.size(), 1u);
    EXPECT_EQ(ui.starts[0].folder, "/start/folder");
    EXPECT_EQ(ui.starts[0].program, "Plakett");
    EXPECT_EQ(ui.minimised, 1);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(doc.m_bBusy, 0);
    EXPECT_TRUE(host.frameEnabled);
    EXPECT_EQ(host.waitDepth, 0);
    // The crop image is the whole photo again, the document as it was.
    EXPECT_EQ(doc.m_pCropImage->width, 10);
    EXPECT_EQ(doc.m_pCropImage->height, 16);
    EXPECT_EQ(doc.m_outline, outline);

    // A second hand-over writes the same files again.
    fs::remove(doc.GetImageTempPath());
    // With the image file removed, only a fresh write can make the next check pass.
    doc.OnCommand(ID_CUTOUT_GO_TO_LAYOUT);
    EXPECT_EQ(readBytes(doc.GetImageTempPath()), image);
    EXPECT_EQ(ui.starts.size(), 2u);
}

TEST_F(HandoverFixture, PlakettThatCannotStartLeavesTheFilesAndStillMinimises)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 10, 16, {{1, 1}, {8, 1}, {4, 9}});
    doc.m_bAutoRender = 1;
    // Even when the start fails, the three files stay and the frame is still minimised.
    ui.startSucceeds = false;
    doc.OnCommand(ID_CUTOUT_GO_TO_LAYOUT);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"レイアウト画面を表示できません。"});
    for (const std::string& p : {doc.GetImageTempPath(), doc.GetMaskTempPath(), doc.GetPointsTempPath()})
        EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(ui.minimised, 1);
    EXPECT_EQ(doc.m_bBusy, 0);
    EXPECT_TRUE(host.frameEnabled);
}

TEST_F(HandoverFixture, CancelDuringTheCropWritesNothingAndStartsNothing)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 10, 16, {{1, 1}, {8, 1}, {8, 12}, {1, 12}});
    doc.m_bAutoRender = 1;
    // The host clears the busy flag on the pump after the second. The crop takes that as the 中止
    // button, so nothing reaches the work folder and nothing starts.
    host.cancelAfterPumps = 2;
    doc.OnCommand(ID_CUTOUT_GO_TO_LAYOUT);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"処理を中止しました。"});
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_TRUE(ui.starts.empty());
    EXPECT_EQ(ui.minimised, 0);
    EXPECT_EQ(doc.m_bBusy, 0);
    EXPECT_TRUE(host.frameEnabled);
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(doc.m_pCropImage->width, 10);
    // The crop image is left as the loaded photo, with no back plane.
    EXPECT_FALSE(doc.m_pCropImage->backPixels);
}

TEST_F(HandoverFixture, UnwritableFileOrUnallocatableCropEndsBusyAndStartsNothing)
{
    // Three cases are checked. A folder standing at the image file's path makes the write fail. A
    // box from -2000000000 to 2000000000 is 4000000000 wide, beyond INT_MAX. A 20000 x 20000 box
    // is 400000000 pixels. Each case must end with the save-failed message.
    struct Case {
        const char* what;
        std::vector<Point> outline;
        bool blockImageFile;
    } cases[] = {
        {"image file path is a folder", {{1, 1}, {8, 1}, {4, 9}}, true},
        {"box wider than any crop", {{-2000000000, 1}, {2000000000, 1}, {0, 9}}, false},
        {"box too many pixels", {{0, 0}, {20000, 0}, {20000, 20000}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.messages.clear();
        ui.starts.clear();
        ui.minimised = 0;
        {
            // A fresh document for each case; the inner block ends it before the next case begins.
            CCutoutDoc doc;
            doc.SetUi(&ui);
            givePhoto(doc, 10, 16, c.outline);
            doc.m_bAutoRender = 1;
            if (c.blockImageFile)
                fs::create_directories(doc.GetImageTempPath());
            doc.OnCommand(ID_CUTOUT_GO_TO_LAYOUT);
            EXPECT_EQ(sink.messages, std::vector<std::string>{kSaveFailed});
            EXPECT_TRUE(ui.starts.empty());
            EXPECT_EQ(ui.minimised, 0);
            EXPECT_EQ(doc.m_bBusy, 0);
            EXPECT_TRUE(host.frameEnabled);
            EXPECT_EQ(host.waitDepth, 0);
            EXPECT_EQ(doc.m_pCropImage->width, 10);
            // The points file never appears when the crop or the image write fails.
            EXPECT_FALSE(fs::exists(doc.GetPointsTempPath()));
            if (c.blockImageFile)
                fs::remove(doc.GetImageTempPath());
        }
    }
}

TEST_F(HandoverFixture, AHandOverThatFailsPartWayLeavesNoMixOfOldAndNewFiles)
{
    // One of the later files cannot be written: what the earlier hand-over
    // left must not stand beside what this one wrote.
    for (const char* blocked : {kHandoverMaskFile, kHandoverPointsFile}) {
        SCOPED_TRACE(blocked);
        sink.messages.clear();
        ui.starts.clear();
        CCutoutDoc doc;
        doc.SetUi(&ui);
        givePhoto(doc, 10, 16, {{1, 1}, {8, 1}, {4, 9}});
        doc.m_bAutoRender = 1;
        doc.OnCommand(ID_CUTOUT_GO_TO_LAYOUT);
        ASSERT_EQ(ui.starts.size(), 1u);

        // Moving a point makes this hand-over's files differ from the earlier ones.
        doc.MoveOutlinePoint(2, 5, 12);
        const fs::path block = doc.WorkFilePath(blocked);
        // A folder replaces the earlier mask or points file, so that this write fails part way.
        fs::remove(block);
        fs::create_directories(block);
        doc.OnCommand(ID_CUTOUT_GO_TO_LAYOUT);
        EXPECT_EQ(sink.messages, std::vector<std::string>{kSaveFailed});
        EXPECT_EQ(ui.starts.size(), 1u);
        // None of the three files may stay as a regular file, not even those written before the
        // failure.
        for (const std::string& p : {doc.GetImageTempPath(), doc.GetMaskTempPath(), doc.GetPointsTempPath()})
            EXPECT_FALSE(fs::is_regular_file(p)) << p;
        EXPECT_EQ(doc.m_bBusy, 0);
        EXPECT_TRUE(host.frameEnabled);
        fs::remove(block);
    }
}

TEST_F(HandoverFixture, CommandsNeedFineTuneModeOrACutAndIgnoreABusyDocument)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 10, 16, {{1, 1}, {8, 1}, {4, 9}});
    for (int id : {ID_CUTOUT_GO_TO_LAYOUT, ID_SAVE_CUT_AWAY_IMAGE, ID_SAVE_CUT_IMAGE, ID_CUTOUT_SAVE_REMAINDER_PNG,
                   ID_CUTOUT_SAVE_CUT_PNG, ID_CUTOUT_SAVE_CROP_JPEG, ID_CUTOUT_SAVE_CROP_PNG_PROCESSED})
        EXPECT_FALSE(doc.IsCommandEnabled(id)) << id;
    // The crop PNG save, fine-tune mode and background colour work without a cut. Every command in
    // the list above needs fine-tune mode.
    EXPECT_TRUE(doc.IsCommandEnabled(ID_CUTOUT_SAVE_CROP_PNG));
    EXPECT_TRUE(doc.IsCommandEnabled(ID_FINE_TUNE_MODE));
    EXPECT_TRUE(doc.IsCommandEnabled(ID_BACKGROUND_COLOR));
    doc.OnCommand(ID_CUTOUT_GO_TO_LAYOUT);
    EXPECT_TRUE(ui.starts.empty());

    doc.OnCommand(ID_FINE_TUNE_MODE);
    EXPECT_EQ(doc.m_bAutoRender, 1);
    for (int id : {ID_CUTOUT_GO_TO_LAYOUT, ID_SAVE_CUT_AWAY_IMAGE, ID_SAVE_CUT_IMAGE, ID_CUTOUT_SAVE_REMAINDER_PNG,
                   ID_CUTOUT_SAVE_CUT_PNG, ID_CUTOUT_SAVE_CROP_JPEG, ID_CUTOUT_SAVE_CROP_PNG_PROCESSED})
        EXPECT_TRUE(doc.IsCommandEnabled(id)) << id;

    // While the document is busy, every command is ignored: no dialog, no start, no colour picker
    // and no file.
    doc.m_bBusy = 1;
    for (int id : {ID_CUTOUT_GO_TO_LAYOUT, ID_SAVE_CUT_AWAY_IMAGE, ID_SAVE_CUT_IMAGE, ID_CUTOUT_SAVE_REMAINDER_PNG,
                   ID_CUTOUT_SAVE_CUT_PNG, ID_CUTOUT_SAVE_CROP_JPEG, ID_CUTOUT_SAVE_CROP_PNG_PROCESSED,
                   ID_CUTOUT_SAVE_CROP_PNG, ID_BACKGROUND_COLOR})
        doc.OnCommand(id);
    EXPECT_TRUE(ui.starts.empty());
    EXPECT_TRUE(ui.asks.empty());
    EXPECT_TRUE(ui.colourStarts.empty());
    EXPECT_TRUE(fs::is_empty(work));
    doc.m_bBusy = 0;
}

TEST_F(HandoverFixture, BackgroundColourIsStoredForTheNextCut)
{
    // The profile value 0x123456 gives the colour {0x56, 0x34, 0x12}: its lowest byte becomes the
    // first component.
    profile.writeInt("color", "back_color", 0x123456);
    CCutoutDoc doc;
    doc.SetUi(&ui);
    // An empty colour acts as a cancelled picker, so the profile keeps its value.
    ui.colour.reset();
    doc.OnCommand(ID_BACKGROUND_COLOR);
    ASSERT_EQ(ui.colourStarts.size(), 1u);
    EXPECT_EQ(ui.colourStarts[0], (DocColor{0x56, 0x34, 0x12}));
    EXPECT_EQ(profile.getInt("color", "back_color", 0), 0x123456);

    ui.colour = DocColor{1, 2, 3};
    doc.OnCommand(ID_BACKGROUND_COLOR);
    EXPECT_EQ(doc.m_backColor, (DocColor{1, 2, 3}));
    // {1, 2, 3} is stored with the first component in the lowest byte, as 0x030201.
    EXPECT_EQ(profile.getInt("color", "back_color", 0), 0x030201);
}
