/*
 * Checks forEachRow, pollContinue and FrameRestore against the recording host installed by
 * InstalledFakes, whose counters show what each call did: the bar position, pumps, wait-cursor
 * depth, frame enable state and progress begin calls.
 */
#include "Fakes.h"

#include <gtest/gtest.h>

using testing_support::InstalledFakes;

TEST(RowHost, EachRowStepsProgressDisablesFrameAndBalancesTheWaitCursor)
{
    InstalledFakes fakes;
    int rowsSeen = 0;
    // Each of five rows runs with the wait cursor begun once, the frame disabled and the bar
    // shown; afterwards pos equals the row count and there is one pump per row.
    platform::forEachRow(5, [&](int r) {
        EXPECT_EQ(r, rowsSeen++);
        EXPECT_EQ(fakes.host.waitDepth, 1); // begun for the row's work
        EXPECT_FALSE(fakes.host.frameEnabled);
        EXPECT_TRUE(fakes.host.visible);
    });
    EXPECT_EQ(rowsSeen, 5);
    EXPECT_EQ(fakes.host.pos, 5);
    EXPECT_EQ(fakes.host.pumps, 5);
    EXPECT_EQ(fakes.host.waitBegun, 5);
    EXPECT_EQ(fakes.host.waitDepth, 0);
    EXPECT_EQ(fakes.host.beginProgressCalls, 1); // shown once, when hidden
    EXPECT_FALSE(fakes.host.frameEnabled);        // the command enables it again
}

TEST(RowHost, NoRowsNoStep)
{
    InstalledFakes fakes;
    // With zero rows the callback must never run, the bar stays at 0 and the frame is never
    // disabled.
    platform::forEachRow(0, [](int) { FAIL(); });
    EXPECT_EQ(fakes.host.pos, 0);
    EXPECT_EQ(fakes.host.frameDisables, 0);
}

TEST(RowHost, PollReportsCancelOnceTheBusyFlagIsCleared)
{
    InstalledFakes fakes;
    EXPECT_TRUE(platform::pollContinue());
    // The pump runs inside pollContinue, so clearing the flag there is seen by the same call,
    // which then reports one cancel message.
    fakes.host.onPump = [](auto& h) { h.busyFlag = false; }; // the cancel button, delivered by the pump
    EXPECT_FALSE(platform::pollContinue());
    ASSERT_EQ(fakes.sink.messages.size(), 1u);
    EXPECT_EQ(fakes.sink.messages[0], "処理を中止しました。");
}

TEST(RowHost, FrameRestoreEnablesAndEndsProgressOnEveryPath)
{
    InstalledFakes fakes;
    try {
        // Its destructor runs as the exception leaves the try block, and that is what must enable
        // the frame, hide the bar and leave no wait cursor.
        platform::FrameRestore restore;
        platform::forEachRow(2, [](int) {});
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(fakes.host.frameEnabled);
    EXPECT_FALSE(fakes.host.visible);
    EXPECT_EQ(fakes.host.waitDepth, 0);
}
