/*
 * Tests OnOpenBackground. A chosen picture is scaled to the canvas width, centred vertically,
 * painted into the canvas and written as a raw image at the background temp path. A cancelled
 * dialog, an unreadable file or a busy document leaves no background. The fixture writes a
 * one-colour PNG and answers the host's open dialogs from its queue.
 */
#include "../image/PictureFileTestSupport.h"
#include "CompositorFixture.h"
#include "LayoutDocumentCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

class OpenBackgroundTest : public CompositorFixture {
protected:
    // A w x h picture of one colour, written as PNG.
    std::string picture(int w, int h, Bgr colour)
    {
        // Rows are padded to strideFor(w), so pixels are placed at y * stride + 3 * x and not at 3
        // * (y * w + x).
        const std::size_t stride = strideFor(w);
        std::vector<BYTE> rows(stride * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::copy(colour.begin(), colour.end(), rows.begin() + static_cast<long>(y * stride + 3 * x));
        CFwImage image;
        image.SetDisp(w, h, rows.data());
        image.bytesPerPixel = 3;
        const std::string path = (dir.path() / "picture.png").string();
        EXPECT_TRUE(image.SaveFile(path.c_str(), 2));
        return path;
    }
    Bgr canvasAt(int x, int row) const
    {
        // Reads the canvas's display plane, where the opened picture is painted.
        const BYTE* p = doc->m_pImage->dispPixels.row(row) + 3 * x;
        return {p[0], p[1], p[2]};
    }
};

TEST_F(OpenBackgroundTest, APictureFillsTheCanvasWidthCentredAndIsHandedOver)
{
    const LoadedPictureLibrary library;
    // 32 x 16 into 64 x 64: 64 x 32, plane rows 16 to 47.
    host.fileAnswers = {picture(32, 16, {10, 20, 30})};
    OnOpenBackground(*model);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_EQ(canvasAt(32, 32), (Bgr{10, 20, 30}));
    EXPECT_EQ(canvasAt(0, 17), (Bgr{10, 20, 30}));
    // Row 5 is above the picture's rows 16 to 47 and stays white.
    EXPECT_EQ(canvasAt(32, 5), (Bgr{255, 255, 255}));
    ASSERT_NE(doc->m_pBackgroundImage, nullptr);
    EXPECT_EQ(doc->m_pBackgroundImage->width, W);
    EXPECT_EQ(doc->m_pBackgroundImage->height, H);
    CFwImage handedOver;
    ASSERT_TRUE(handedOver.ReadRawImageFile(model->GetBackgroundTempPath().c_str()));
    EXPECT_EQ(handedOver.width, W);
    EXPECT_EQ(handedOver.dispPixels.row(32)[0], 10);
}

TEST_F(OpenBackgroundTest, CancelOrAnUnreadablePictureLeavesNoBackground)
{
    const LoadedPictureLibrary library;
    testing_support::writeBytes((dir.path() / "bad.png").string(), std::vector<unsigned char>{1, 2, 3});
    // The first dialog answer is a cancel; the second names a three-byte file that cannot be read
    // as a picture.
    host.fileAnswers = {std::nullopt, (dir.path() / "bad.png").string()};
    OnOpenBackground(*model);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(doc->m_bBusy, 0);
    OnOpenBackground(*model);
    EXPECT_EQ(messages(), std::vector<std::string>{"ファイルを開けませんでした。"});
    EXPECT_EQ(doc->m_pBackgroundImage, nullptr);
    EXPECT_EQ(doc->m_bBusy, 0);
    EXPECT_EQ(fakes.host.waitDepth, 0);

    // With the document busy, the dialog counter shows that no dialog was opened.
    doc->m_bBusy = 1;  // nothing while busy, not even the dialog
    const int dialogs = host.dialogs;
    OnOpenBackground(*model);
    EXPECT_EQ(host.dialogs, dialogs);
}

} // namespace
