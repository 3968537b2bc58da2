#include "HistoryDocTestSupport.h"

#include "Ik5.h"

using namespace history_testing;
namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

class ImageCommands : public HistoryFixture {
protected:
    void SetUp() override
    {
        HistoryFixture::SetUp();
        platform::LoadIK5Libraries();
    }
    void TearDown() override
    {
        platform::FreeIK5Libraries();
        HistoryFixture::TearDown();
    }
    // Frame and cursor are back, the busy flag is clear.
    void expectRestored()
    {
        EXPECT_TRUE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
        EXPECT_EQ(doc->m_bBusy, 0);
    }
};

} // namespace

TEST(SaveType, FollowsTheExtensionInAnyCase)
{
    const struct {
        const char* path;
        int type;
    } cases[] = {
        {"/a/x.jpg", 0}, {"x.bmp", 1}, {"x.png", 2}, {"x.tif", 3},  {"x.JPG", 0},  {"x.Tif", 3},
        {"x.jpeg", -1},  {"x.Bmp", 1},  {"x", -1},    {"a.jpg/x", -1}, {"x.", -1}, {"x.gif", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDextrelDoc::SaveTypeForPath(c.path), c.type) << c.path;
}

TEST_F(ImageCommands, SaveAsWritesByExtensionAndRefusesOtherTypes)
{
    doc->m_pImage = solidPicture(5, 4, 60);
    EXPECT_TRUE(doc->CanSaveImageAs());

    ui.savePath = dir.file("x.gif");
    doc->OnSaveImageAs();
    EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを保存できませんでした。"});
    EXPECT_FALSE(fs::exists(ui.savePath));
    expectRestored();

    // An upper-case name saves in the type it names.
    for (const char* name : {"x.bmp", "PRINT.BMP"}) {
        fakes.sink.messages.clear();
        ui.savePath = dir.file(name);
        doc->OnSaveImageAs();
        EXPECT_TRUE(fakes.sink.messages.empty()) << name;
        EXPECT_TRUE(fs::is_regular_file(ui.savePath)) << name;
        expectRestored();
    }

    ui.savePath.clear();  // cancelled: nothing at all
    const int changed = ui.changed;
    doc->OnSaveImageAs();
    EXPECT_EQ(ui.changed, changed);

    doc->m_bComposite = 1;
    EXPECT_FALSE(doc->CanSaveImageAs());
}

TEST_F(ImageCommands, OpenWorkImageLoadsAJpegUnderTheBusyProtocol)
{
    const std::string photo = dir.file("photo.jpg");
    {
        std::unique_ptr<CFwImage> source(solidPicture(6, 5, 90));
        ASSERT_TRUE(source->SaveJpeg(photo.c_str()));
    }
    // Step 0 holds a photo-mosaic picture and goes; step 1 does not and stays.
    testing_support::writeBytes(doc->MakeUndoFileName(0), {1});
    testing_support::writeBytes(doc->MakeUndoFileName(1), {1});
    doc->m_bStepFile0 = 1;
    doc->m_pWorkImage = solidPicture(2, 2, 1);
    bool busyDuringLoad = false;
    fakes.host.onPump = [&](testing_support::RecordingRowHost&) { busyDuringLoad = doc->m_bBusy != 0; };
    fakes.host.busyFlag = true;

    ui.openPath = photo;
    doc->OnOpenWorkImage();
    ASSERT_NE(doc->m_pWorkImage, nullptr);
    EXPECT_EQ(doc->m_pWorkImage->width, 6);
    EXPECT_EQ(doc->m_pWorkImage->height, 5);
    EXPECT_TRUE(busyDuringLoad);
    EXPECT_EQ(ui.shown, 1);
    EXPECT_EQ(ui.hidden, 1);
    EXPECT_FALSE(fs::exists(doc->MakeUndoFileName(0)));
    EXPECT_TRUE(fs::exists(doc->MakeUndoFileName(1)));
    EXPECT_EQ(doc->m_bStepFile0, 0);
    EXPECT_TRUE(fakes.sink.messages.empty());
    expectRestored();
}

TEST_F(ImageCommands, OpenWorkImageFailuresLeaveNoWorkImage)
{
    const std::string photo = dir.file("photo.jpg");
    {
        std::unique_ptr<CFwImage> source(solidPicture(6, 5, 90));
        ASSERT_TRUE(source->SaveJpeg(photo.c_str()));
    }
    testing_support::writeBytes(dir.file("broken.jpg"), {0xFF, 0xD8, 0xFF, 0});
    struct Case {
        const char* name;
        std::string path;
        bool cancel;
        Texts messages;
    } cases[] = {
        {"unreadable", dir.file("broken.jpg"), false, {"ファイルを開けませんでした。"}},
        {"missing", dir.file("none.jpg"), false, {"ファイルを開けませんでした。"}},
        {"cancelled by 中止", photo, true, {"処理を中止しました。", "ファイルを開けませんでした。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.sink.messages.clear();
        doc->m_pWorkImage = solidPicture(2, 2, 1);
        // 中止 clears the flag from inside the load's event delivery.
        fakes.host.onPump = [&](testing_support::RecordingRowHost& host) {
            if (c.cancel)
                host.busyFlag = false;
        };
        fakes.host.busyFlag = true;
        ui.openPath = c.path;
        doc->OnOpenWorkImage();
        EXPECT_EQ(doc->m_pWorkImage, nullptr);
        EXPECT_EQ(fakes.sink.messages, c.messages);
        expectRestored();
    }
}

TEST_F(ImageCommands, OpenWorkImageIsRefusedWhileBusy)
{
    ui.openPath = dir.file("photo.jpg");
    doc->m_bBusy = 1;
    EXPECT_FALSE(doc->CanOpenWorkImage());
    doc->OnOpenWorkImage();
    EXPECT_EQ(ui.openDialogs, 0);
    EXPECT_EQ(ui.shown, 0);
    EXPECT_EQ(doc->m_bBusy, 1);
}

TEST_F(ImageCommands, CompositeModeBlendsAStepAndLeavesWithoutAResult)
{
    for (BYTE level : {10, 20, 30}) {
        doc->DiscardRedoSteps();
        doc->m_pImage = solidPicture(4, 3, level);
        ASSERT_TRUE(doc->RecordStep("s"));
    }
    int pick = 0;
    bool accept = true;
    // What the composite image dialog leaves: the picked step in the background.
    ui.chooseStep = [&](int& chosen) {
        doc->m_pImage->ReadRawImageFileToBack(doc->MakeUndoFileName(pick).c_str());
        chosen = pick;
        return accept;
    };

    accept = false;
    doc->OnCompositeMode();
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_EQ(doc->m_bComposite, 0);

    accept = true;
    pick = 2;
    doc->OnCompositeMode();
    EXPECT_EQ(fakes.sink.messages, Texts{"合成画像が現在の画像と同一です。\n合成モードに入れません。"});
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_EQ(doc->m_bComposite, 0);
    EXPECT_EQ(ui.panels, 0);

    pick = 0;
    doc->OnCompositeMode();
    EXPECT_EQ(doc->m_bComposite, 1);
    EXPECT_EQ(ui.panels, 1);
    EXPECT_EQ(doc->m_pImage->maskPixels.data()[0], 128);
    EXPECT_EQ(doc->m_pImage->overPixels.data()[0], 30);
    EXPECT_EQ(firstByte(*doc->m_pImage), (10 * 127 + 30 * 128) / 255);
    expectRestored();
    EXPECT_FALSE(doc->CanEditUndo());
    EXPECT_FALSE(doc->CanSaveImageAs());
    EXPECT_FALSE(doc->CanEnterCompositeMode());

    doc->OnInvertMask();
    EXPECT_EQ(doc->m_pImage->maskPixels.data()[0], 127);
    doc->OnResetMask();
    EXPECT_EQ(doc->m_pImage->maskPixels.data()[0], 128);

    doc->EndCompositeMode();
    EXPECT_EQ(firstByte(*doc->m_pImage), 30);
    EXPECT_TRUE(doc->m_pImage->IsBackEmpty());
    EXPECT_TRUE(doc->m_pImage->IsOverEmpty());
    EXPECT_TRUE(doc->m_pImage->IsMaskEmpty());
}

TEST_F(ImageCommands, AMaskFileThatCannotBeOpenedIsReported)
{
    doc->m_pImage = solidPicture(4, 3, 10);
    doc->m_pImage->CopyDispToBack();
    doc->m_pImage->CopyDispToOver();
    doc->m_pImage->FillMask(128);
    doc->m_bComposite = 1;
    for (int choice : {0, 1, 2}) {
        fakes.sink.messages.clear();
        ui.openPath = dir.file("none.bmp");
        ui.maskChoice = choice;
        doc->OnOpenMask();
        EXPECT_EQ(fakes.sink.messages, Texts{"ファイルを開けませんでした。"}) << choice;
        EXPECT_EQ(doc->m_pImage->maskPixels.data()[0], 128);
        expectRestored();
    }
}
