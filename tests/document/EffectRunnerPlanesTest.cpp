// The layer, mask and image commands: planes changed and redrawn, no step;
// the image-replacing commands keep the picture unless they succeed.
#include "EffectRunnerTestSupport.h"

#include "Ik5.h"
#include "ResourceIds.h"

#include <fstream>

using namespace effect_testing;
namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

class PlaneCommands : public EffectFixture {
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        platform::LoadIK5Libraries();
    }
    void TearDown() override
    {
        platform::FreeIK5Libraries();
        EffectFixture::TearDown();
    }
    void expectNoStep()
    {
        EXPECT_EQ(doc->m_nLastStep, -1);
        EXPECT_TRUE(ui.rows.empty());
        EXPECT_TRUE(stepFiles().empty());
    }
    // A picture with a background (and display) of the given size.
    void pictureWithBackground(int w, int h)
    {
        doc->m_pImage = patternPicture(w, h);
        doc->m_pImage->CopyDispToBack();
    }
};

} // namespace

TEST_F(PlaneCommands, NewSolidImageReplacesThePictureOnlyOnOk)
{
    doc->m_pImage = patternPicture(4, 3);
    CFwImage* kept = doc->m_pImage.get();
    run(ID_EDIT_NEW_SOLID_IMAGE);
    EXPECT_EQ(ui.fillDialogs, 1);
    EXPECT_EQ(doc->m_pImage, kept);
    EXPECT_TRUE(effects.refits.empty());

    ui.fill = [](FillDialogValues& v) {
        EXPECT_TRUE(v.sizeEnabled);
        v.m_nWidth = 6;
        v.m_nHeight = 2;
        v.m_color = 0x00302010;  // red 0x10, green 0x20, blue 0x30
        return true;
    };
    run(ID_EDIT_NEW_SOLID_IMAGE);
    ASSERT_NE(doc->m_pImage, nullptr);
    EXPECT_EQ(doc->m_pImage->width, 6);
    EXPECT_EQ(doc->m_pImage->height, 2);
    const Bytes bytes = plane(doc->m_pImage->backPixels);
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2]}), (Bytes{0x30, 0x20, 0x10}));
    EXPECT_EQ(effects.refits, std::vector<int>{1});
    expectNoStep();
}

TEST_F(PlaneCommands, AddImageSwapsOnlyAfterASuccessfulRead)
{
    doc->m_pImage = patternPicture(4, 3);
    CFwImage* kept = doc->m_pImage.get();

    // A file that is no picture: the picture stays.
    ui.openPath = dir.file("broken.bmp");
    std::ofstream(ui.openPath) << "not a picture";
    run(ID_EDIT_ADD_IMAGE);
    EXPECT_EQ(doc->m_pImage, kept);
    EXPECT_EQ(fakes.sink.messages.size(), 1u);

    // A missing file: the open failure's message, the picture stays.
    fakes.sink.messages.clear();
    ui.openPath = dir.file("missing.bmp");
    run(ID_EDIT_ADD_IMAGE);
    EXPECT_EQ(doc->m_pImage, kept);
    EXPECT_EQ(fakes.sink.messages, Texts{"画像ファイルを開くことができませんでした。"});
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);

    // A BMP file: background, over plane 255 and mask 128.
    {
        std::unique_ptr<CFwImage> source(patternPicture(5, 2));
        ASSERT_TRUE(source->SaveFile(dir.file("ok.bmp").c_str(), 1));
    }
    fakes.sink.messages.clear();
    ui.openPath = dir.file("ok.bmp");
    run(ID_EDIT_ADD_IMAGE);
    ASSERT_NE(doc->m_pImage, kept);
    EXPECT_EQ(doc->m_pImage->width, 5);
    const std::unique_ptr<CFwImage> expected(patternPicture(5, 2));
    EXPECT_EQ(plane(doc->m_pImage->backPixels), plane(expected->dispPixels));
    EXPECT_EQ(plane(doc->m_pImage->overPixels), Bytes(30, 255));
    EXPECT_EQ(plane(doc->m_pImage->maskPixels), Bytes(30, 128));
    EXPECT_TRUE(fakes.sink.messages.empty());

    // A JPEG file (by the jpg filter) is read as JPEG into the same planes.
    {
        std::unique_ptr<CFwImage> source(patternPicture(7, 3));
        ASSERT_TRUE(source->SaveJpeg(dir.file("photo.jpg").c_str()));
    }
    ui.openPath = dir.file("photo.jpg");
    run(ID_EDIT_ADD_IMAGE);
    EXPECT_EQ(doc->m_pImage->width, 7);
    EXPECT_EQ(doc->m_pImage->height, 3);
    EXPECT_FALSE(doc->m_pImage->IsBackEmpty());
    EXPECT_EQ(plane(doc->m_pImage->maskPixels), Bytes(63, 128));
    EXPECT_TRUE(fakes.sink.messages.empty());
    expectNoStep();
}

TEST_F(PlaneCommands, LoadingNeedsABackgroundBeforeTheFileDialog)
{
    doc->m_pImage = patternPicture(4, 3);
    for (int id : {ID_MASK_LOAD, ID_OVER_LOAD}) {
        fakes.sink.messages.clear();
        run(id);
        EXPECT_EQ(fakes.sink.messages, Texts{"背景画像が存在しません。\nまず背景画像を読み込んでください。"});
    }
    EXPECT_EQ(ui.openDialogs, 0);

    // With a background: the mask is loaded and shown in display mode 3.
    doc->m_pImage->CopyDispToBack();
    {
        std::unique_ptr<CFwImage> source(patternPicture(4, 3));
        ASSERT_TRUE(source->SaveFile(dir.file("mask.bmp").c_str(), 1));
    }
    ui.openPath = dir.file("mask.bmp");
    fakes.sink.messages.clear();
    run(ID_MASK_LOAD);
    EXPECT_EQ(plane(doc->m_pImage->maskPixels), display());
    run(ID_OVER_LOAD);
    EXPECT_EQ(plane(doc->m_pImage->overPixels), display());
    EXPECT_EQ(effects.shownModes, (std::vector<int>{3, 2}));
    EXPECT_TRUE(fakes.host.frameEnabled);
    expectNoStep();
}

TEST_F(PlaneCommands, MaskRampsResetAndOverPlaneCommands)
{
    // A ramp on a picture one row high leaves the mask as it was.
    pictureWithBackground(3, 1);
    doc->m_pImage->FillMask(9);
    run(ID_MASK_RAMP_BOTTOM_TO_TOP);
    EXPECT_EQ(plane(doc->m_pImage->maskPixels), Bytes(9, 9));
    run(ID_MASK_RAMP_LEFT_TO_RIGHT);  // left to right: 0 .. 255 across three columns
    EXPECT_EQ(plane(doc->m_pImage->maskPixels), (Bytes{0, 0, 0, 127, 127, 127, 255, 255, 255}));
    EXPECT_EQ(effects.shownModes, (std::vector<int>{4, 4}));

    // The over-plane colour commands do nothing without an over plane.
    effects.shownModes.clear();
    for (int id : {ID_OVER_CHANGE_RGB, ID_OVER_CHANGE_CMY, ID_OVER_CHANGE_HSB, ID_OVER_COLOR_AVERAGE})
        run(id);
    EXPECT_TRUE(effects.shownModes.empty());
    EXPECT_TRUE(fakes.sink.messages.empty());
    run(ID_OVER_COPY_BACKGROUND);
    EXPECT_EQ(plane(doc->m_pImage->overPixels), plane(doc->m_pImage->backPixels));
    run(ID_OVER_CHANGE_RGB);
    EXPECT_EQ(effects.shownModes, (std::vector<int>{2, 2}));

    // The reset without a background still fills the mask and redraws.
    doc->m_pImage = patternPicture(2, 2);
    effects.shownModes.clear();
    run(ID_OVER_RESET);
    EXPECT_EQ(plane(doc->m_pImage->maskPixels), Bytes(12, 255));
    EXPECT_TRUE(doc->m_pImage->IsOverEmpty());
    EXPECT_EQ(effects.shownModes, std::vector<int>{4});

    // Keeping the brighter bytes steps rows; the frame is enabled again and
    // nothing is redrawn.
    pictureWithBackground(3, 2);
    run(ID_OVER_KEEP_BRIGHTER);
    EXPECT_EQ(plane(doc->m_pImage->overPixels), plane(doc->m_pImage->backPixels));
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    EXPECT_EQ(effects.shownModes, std::vector<int>{4});
    expectNoStep();
}
