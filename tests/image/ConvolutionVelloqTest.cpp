/*
 * Tests the unsharp mask that installVelloqEffects puts into the shared image traits. On a 6 x 7
 * picture at amount 0 it must succeed, step the host once per interior row, leave no wait open,
 * post no messages and pass channel 2 through unchanged. At amount 1.5 its bytes must equal those
 * of the shared unsharpMaskIn run with the BusyPoll frame on a copy of the same back plane.
 */
#include "CFwImage.h"
#include "Fakes.h"
#include "ImageFixtures.h"
#include "VelloqEffects.h"
#include "effects/Kernels.h"

#include <gtest/gtest.h>

using testing_support::InstalledFakes;
using testing_support::makePlane;
using testing_support::px;

namespace {

// Every test starts from the shared image traits, whatever ran before.
struct VelloqTraits : ::testing::Test {
    void SetUp() override { imageTraits() = ImageTraits{}; }
    // Reset afterwards as well, so the installed hook does not reach tests that run later.
    void TearDown() override { imageTraits() = ImageTraits{}; }
};

} // namespace

TEST_F(VelloqTraits, StartUpInstallsItsUnsharpMask)
{
    EXPECT_EQ(imageTraits().unsharpMask, nullptr);
    installVelloqEffects();
    EXPECT_EQ(imageTraits().unsharpMask, &velloqUnsharpMask);
}

TEST_F(VelloqTraits, UnsharpMaskStepsEveryInteriorRowAndNeverCancels)
{
    installVelloqEffects();
    InstalledFakes fakes;
    fakes.host.busyFlag = false; // the filter program has no busy flag to read
    const kernels::ConeKernel cone = kernels::coneKernel(1);
    CFwImage img;
    img.width = 6;
    img.height = 7;
    img.bytesPerPixel = 3;
    img.backPixels = makePlane(6, 7, [](int x, int y, int c) { return 30 * x + 7 * y + c; });
    EXPECT_TRUE(img.UnsharpMask(cone.data(), cone.n, cone.divisor, 0.0f));
    // Height 7 less the top and bottom rows gives 5 steps.
    EXPECT_EQ(fakes.host.pos, 7 - 2);
    EXPECT_EQ(fakes.host.frameDisables, 5);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    EXPECT_TRUE(fakes.sink.messages.empty());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(px(img.dispPixels, x, y, 2), 30 * x + 7 * y + 2);

    // Same arithmetic as the shared build.
    CFwImage shared;
    shared.width = 6;
    shared.height = 7;
    shared.bytesPerPixel = 3;
    shared.backPixels = img.backPixels.clone();
    img.UnsharpMask(cone.data(), cone.n, cone.divisor, 1.5f);
    // The shared BusyPoll run reads the host flag, so the flag is set before that call.
    fakes.host.busyFlag = true;
    ASSERT_TRUE(shared.unsharpMaskIn(CFwImage::RowFrame::BusyPoll, cone.data(), cone.n, cone.divisor, 1.5f));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(img.dispPixels.row(y)[x], shared.dispPixels.row(y)[x]);
}
