#include "HandoverTestSupport.h"
#include "ScalmarkIds.h"
#include "WorkIds.h"

#include <memory>

using namespace handover_test;
using platform::Point;

namespace {

// Pixel bytes only: the bytes that fill a row up to the stride are not saved.
bool samePlane(const Plane& a, const Plane& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int r = 0; r < a.height(); ++r)
        if (!std::equal(a.row(r), a.row(r) + 3 * a.width(), b.row(r)))
            return false;
    return true;
}

// The PNG file's pixels as the display of a fresh image.
std::unique_ptr<CFwImage> readPicture(const std::string& path)
{
    auto img = std::make_unique<CFwImage>();
    // The reader polls the busy flag and stops when it is clear.
    g_pDoc->m_bBusy = 1;
    EXPECT_TRUE(img->OpenImageFile24(path.c_str())) << path;
    g_pDoc->m_bBusy = 0;
    return img;
}

} // namespace

TEST_F(HandoverFixture, RemainderAndCutoutSavesWriteTheirPlanes)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 10, 16, {{1, 1}, {8, 1}, {4, 9}});
    doc.OnCommand(ID_REGION_CUT_OUT);
    ASSERT_EQ(doc.m_bAutoRender, 1);

    struct Case {
        int id;
        const char* file;
        const char* ext;
        const char* name;
        bool over;
    } cases[] = {
        {ID_CUTOUT_SAVE_CUT_PNG, "cut.png", ".png", "切り抜き画像", true},
        {ID_CUTOUT_SAVE_REMAINDER_PNG, "rest.png", ".PNG", "切り抜かれ画像", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ui.asks.clear();
        ui.answers = {dir.file(c.file)};
        doc.OnCommand(c.id);
        ASSERT_EQ(ui.asks.size(), 1u);
        EXPECT_EQ(ui.asks[0].defaultExtension, c.ext);
        EXPECT_EQ(ui.asks[0].initialName, c.name);
        EXPECT_TRUE(ui.asks[0].overwritePrompt);
        const std::unique_ptr<CFwImage> saved = readPicture(dir.file(c.file));
        EXPECT_TRUE(samePlane(saved->dispPixels, c.over ? doc.m_pWorkImage->overPixels : doc.m_pWorkImage->dispPixels));
    }
    // The cut-out's save leaves the planes where they were.
    EXPECT_FALSE(samePlane(doc.m_pWorkImage->overPixels, doc.m_pWorkImage->dispPixels));

    // JPEG: a file that opens at the photo's size.
    for (int id : {ID_SAVE_CUT_IMAGE, ID_SAVE_CUT_AWAY_IMAGE}) {
        const std::string path = dir.file(std::to_string(id) + ".jpg");
        ui.answers = {path};
        doc.OnCommand(id);
        EXPECT_EQ(readPicture(path)->width, 10);
    }
    EXPECT_TRUE(sink.messages.empty());

    // A file that cannot be written.
    ui.answers = {(dir.path() / "missing" / "x.png").string()};
    doc.OnCommand(ID_CUTOUT_SAVE_CUT_PNG);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"ファイルを保存できませんでした。"});
    EXPECT_EQ(doc.m_bBusy, 0);
    EXPECT_TRUE(host.frameEnabled);
    EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(HandoverFixture, CroppedSavesWriteTheOutlineBoxAndResetTheCropImage)
{
    struct Case {
        int id;
        const char* ext;
        const char* name;
        int busyWhileAsked;
    } cases[] = {
        {ID_CUTOUT_SAVE_CROP_PNG_PROCESSED, ".png", "切り抜き画像", 1},
        {ID_CUTOUT_SAVE_CROP_PNG, ".PNG", "切り抜かれ画像", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CCutoutDoc doc;
        doc.SetUi(&ui);
        givePhoto(doc, 10, 16, {{2, 3}, {9, 3}, {9, 8}, {2, 8}});
        doc.m_bAutoRender = 1;
        ui.asks.clear();
        ui.busyWhileAsked.clear();
        const std::string path = dir.file(std::to_string(c.id) + ".png");
        ui.answers = {path};
        doc.OnCommand(c.id);
        ASSERT_EQ(ui.asks.size(), 1u);
        EXPECT_EQ(ui.asks[0].defaultExtension, c.ext);
        EXPECT_EQ(ui.asks[0].initialName, c.name);
        EXPECT_EQ(ui.busyWhileAsked[0], c.busyWhileAsked);
        EXPECT_EQ(doc.m_bBusy, 0);
        EXPECT_TRUE(host.frameEnabled);
        EXPECT_EQ(host.waitDepth, 0);
        const std::unique_ptr<CFwImage> saved = readPicture(path);
        ASSERT_EQ(saved->width, 7);
        ASSERT_EQ(saved->height, 5);
        // The bottom row is photo row 8, the top row photo row 4.
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i < 7; ++i)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(testing_support::px(saved->dispPixels, i, k, ch), photoValue(2 + i, 16 - 1 - (8 - k), ch));
        // Both leave the crop image as the whole photo for the next crop.
        EXPECT_EQ(doc.m_pCropImage->width, 10);
        EXPECT_EQ(doc.m_pCropImage->height, 16);
        EXPECT_TRUE(samePlane(doc.m_pCropImage->dispPixels, doc.m_pImage->dispPixels));
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(HandoverFixture, CroppedSaveCancelledAtTheDialogOrInTheCropWritesNothing)
{
    CCutoutDoc doc;
    doc.SetUi(&ui);
    givePhoto(doc, 10, 16, {{2, 3}, {9, 3}, {9, 8}, {2, 8}});
    doc.m_bAutoRender = 1;
    doc.OnCommand(ID_CUTOUT_SAVE_CROP_JPEG);  // no answer: Cancel
    EXPECT_EQ(ui.asks.size(), 1u);
    EXPECT_EQ(doc.m_pCropImage->width, 10);
    EXPECT_EQ(doc.m_bBusy, 0);
    EXPECT_TRUE(host.frameEnabled);

    host.cancelAfterPumps = 1;
    doc.OnCommand(ID_CUTOUT_SAVE_CROP_JPEG);
    EXPECT_EQ(ui.asks.size(), 1u);  // no dialog after a cancelled crop
    EXPECT_EQ(sink.messages, std::vector<std::string>{"処理を中止しました。"});
    EXPECT_EQ(doc.m_pCropImage->width, 10);
    EXPECT_EQ(doc.m_bBusy, 0);
}
