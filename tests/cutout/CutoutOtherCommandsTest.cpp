// Scalmark's builds of the shared commands its menus leave out: the resize
// effect's nearest form stepping its rows, save as showing the progress bar
// with the operation name, and open work image refitting the remainder pane.
#include "CutoutOtherCommands.h"
#include "FrameCommandFixture.h"

#include "../document/EffectRunnerTestSupport.h"

#include "CommandTable.h"
#include "EffectRunner.h"
#include "Ik5.h"
#include "ResourceIds.h"

#include <filesystem>
#include <string>

namespace {

using namespace pane_testing;
using effect_testing::Bytes;
using effect_testing::plane;

// A w x h picture with the pattern in its background and display.
std::unique_ptr<CFwImage> backedPicture(int w, int h)
{
    std::unique_ptr<CFwImage> image(effect_testing::patternPicture(w, h));
    image->CopyDispToBack();
    return image;
}

TEST(ResizeNearestWithRowSteps, SamePixelsAsTheSharedMethodWithOneRowStepPerNewRow)
{
    testing_support::InstalledFakes fakes;
    const struct {
        int w, h, newW, newH;
    } table[] = {
        {17, 11, 40, 23},  // enlarged
        {17, 11, 5, 3},    // shrunk
        {1, 1, 4, 6},      // one pixel: scaled as if two
        {9, 7, 1, 1},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " -> " + std::to_string(c.newW) + "x" +
                     std::to_string(c.newH));
        const std::unique_ptr<CFwImage> shared = backedPicture(c.w, c.h);
        shared->ResizeNearest(c.newW, c.newH);
        const std::unique_ptr<CFwImage> stepped = backedPicture(c.w, c.h);
        fakes.host = {};
        ResizeNearestWithRowSteps(*stepped, c.newW, c.newH);
        EXPECT_EQ(stepped->width, c.newW);
        EXPECT_EQ(stepped->height, c.newH);
        EXPECT_EQ(plane(stepped->dispPixels), plane(shared->dispPixels));
        EXPECT_EQ(plane(stepped->backPixels), plane(backedPicture(c.w, c.h)->backPixels));
        EXPECT_EQ(fakes.host.pos, c.newH);
        EXPECT_EQ(fakes.host.pumps, c.newH);
        EXPECT_FALSE(fakes.host.frameEnabled);
        EXPECT_EQ(fakes.host.waitDepth, 0);
        EXPECT_EQ(fakes.host.waitBegun, c.newH);
        EXPECT_EQ(fakes.host.beginProgressCalls, 1);
    }
}

TEST(ResizeNearestWithRowSteps, RefusalsChangeNothingAndStepNothing)
{
    testing_support::InstalledFakes fakes;
    for (const auto& size : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}}) {
        const std::unique_ptr<CFwImage> image = backedPicture(6, 4);
        const Bytes before = plane(image->dispPixels);
        ResizeNearestWithRowSteps(*image, size.first, size.second);
        EXPECT_EQ(image->width, 6);
        EXPECT_EQ(plane(image->dispPixels), before);
    }
    // A display without a background of its size has nothing to read.
    const std::unique_ptr<CFwImage> noBack(effect_testing::patternPicture(6, 4));
    ResizeNearestWithRowSteps(*noBack, 3, 3);
    EXPECT_EQ(noBack->width, 6);
    EXPECT_EQ(fakes.host.pumps, 0);
}

// Scalmark's frame with the document's and the runner's windows faked.
class OtherCommands : public FrameCommandFixture {
protected:
    std::string path(const char* name) const { return (dir.path() / name).string(); }
};

TEST_F(OtherCommands, ResizeCommandStepsTheNearestFormAndKeepsTheBilinearOne)
{
    const struct {
        std::vector<int> values;
        int width, height;
        bool nearest;
    } table[] = {
        {{13, 9, 0}, 13, 9, true},
        {{40, 30, 1}, 40, 30, false},
        // Nothing handed back keeps the picture's size, bilinear; a side
        // below 1 is taken as 1.
        {{}, 17, 11, false},
        {{0, 5, 0}, 1, 5, true},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.nearest ? "nearest" : "bilinear");
        doc->m_pImage = effect_testing::patternPicture(17, 11);
        effects.dialog = [&c](const EffectDialogSpec&, DialogValues& v) {
            v.values = c.values;
            return true;
        };
        const std::unique_ptr<CFwImage> expected = backedPicture(17, 11);
        if (c.nearest)
            expected->ResizeNearest(c.width, c.height);
        else
            expected->ResizeBilinear(c.width, c.height);
        host.pos = 0;
        host.pumps = 0;
        ASSERT_TRUE(this->table().execute(ID_IMAGE_RESIZE));
        ASSERT_EQ(doc->m_pImage->width, c.width);
        ASSERT_EQ(doc->m_pImage->height, c.height);
        EXPECT_EQ(plane(doc->m_pImage->dispPixels), plane(expected->dispPixels));
        // Only the nearest form steps the bar: Scalmark's bilinear form and its
        // step writer show no progress.
        EXPECT_EQ(host.high, 2 * c.height);
        EXPECT_EQ(host.pos, c.nearest ? c.height : 0);
        EXPECT_TRUE(host.frameEnabled);
        EXPECT_EQ(host.waitDepth, 0);
    }
}

TEST_F(OtherCommands, SaveAsShowsTheOperationNameAndTheRangeThenWritesTheDisplay)
{
    doc->m_pImage = effect_testing::patternPicture(12, 7);
    docUi.savePath = path("saved.png");
    ASSERT_TRUE(table().execute(ID_FILE_SAVE_IMAGE_AS));
    EXPECT_EQ(docUi.saveDialogs, 1);
    EXPECT_EQ(host.operation, "保存　：　”" + docUi.savePath + "”");
    EXPECT_EQ(host.low, 0);
    EXPECT_EQ(host.high, 7);
    EXPECT_TRUE(host.visible);
    EXPECT_TRUE(host.frameEnabled);
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_TRUE(fakes.sink.messages.empty());
    CFwImage back;
    // The reader runs under the busy flag.
    doc->m_bBusy = 1;
    ASSERT_TRUE(back.OpenImageFile24(docUi.savePath.c_str()));
    EXPECT_EQ(plane(back.dispPixels), plane(doc->m_pImage->dispPixels));
    EXPECT_EQ(docUi.changed, 1);
}

TEST_F(OtherCommands, SaveAsFailuresSayTheFileCouldNotBeSavedAndCancelDoesNothing)
{
    doc->m_pImage = effect_testing::patternPicture(12, 7);
    const struct {
        std::string path;
        std::size_t messages;
    } table[] = {
        {path("no-such-folder/x.png"), 1},
        {path("unknown.xyz"), 1},  // no save type for the extension
        {"", 0},                   // Cancel
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.path);
        fakes.sink.messages.clear();
        host.operation.clear();
        docUi.savePath = c.path;
        ASSERT_TRUE(this->table().execute(ID_FILE_SAVE_IMAGE_AS));
        ASSERT_EQ(fakes.sink.messages.size(), c.messages);
        if (c.messages)
            EXPECT_EQ(fakes.sink.messages[0], "ファイルを保存できませんでした。");
        else
            EXPECT_TRUE(host.operation.empty());
        EXPECT_TRUE(host.frameEnabled);
        EXPECT_EQ(host.waitDepth, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path("unknown.xyz")));
}

TEST_F(OtherCommands, OpenWorkImageRefitsTheRemainderPane)
{
    givePictures(20, 20);
    g_pDKPView->OnViewFit();
    const float before = g_pDKPView->m_fZoom;
    const std::unique_ptr<CFwImage> wide(effect_testing::patternPicture(400, 100));
    ASSERT_TRUE(wide->SaveJpeg(path("wide.jpg").c_str()));
    docUi.openPath = path("wide.jpg");
    ASSERT_TRUE(table().execute(ID_FILE_OPEN_WORK_IMAGE));
    ASSERT_NE(doc->m_pWorkImage, nullptr);
    ASSERT_EQ(doc->m_pWorkImage->width, 400);
    const float after = g_pDKPView->m_fZoom;
    EXPECT_NE(after, before);
    g_pDKPView->UpdateFitZoom();
    EXPECT_EQ(g_pDKPView->m_fZoom, after);
    // The remainder pane draws the new picture: its left column is the
    // picture's, not the old one's.
    const QImage& surface = repainted(g_pDKPView);
    EXPECT_NE(at(surface, 0, 0), kGround);
}

} // namespace
