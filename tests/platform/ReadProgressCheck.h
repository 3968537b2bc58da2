// The progress a picture file's reading shows, checked the same way for every
// format.
#pragma once

#include "Fakes.h"
#include "Ik5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

// Reads path through the picture library twice. First with the bar its own:
// each step delivers events at a position further on, the last at the end of
// the range, and the bar ends with the read; the positions are returned.
// Then while an operation of the caller shows its own progress: kept as it was.
inline std::vector<int> expectReadProgress(InstalledFakes& fakes, const std::string& path)
{
    std::vector<int> positions;
    fakes.host.onPump = [&](RecordingRowHost& h) { positions.push_back(h.pos); };
    platform::HIK5PICTURE p = platform::ik5FileLoad(path.c_str());
    EXPECT_NE(p, nullptr);
    platform::ik5FreeMemory(p);
    EXPECT_GT(positions.size(), 1u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.empty() ? -1 : positions.back(), fakes.host.high);
    EXPECT_EQ(fakes.host.beginProgressCalls, 1);
    EXPECT_EQ(fakes.host.endProgressCalls, 1);
    EXPECT_FALSE(fakes.host.visible);
    EXPECT_EQ(fakes.host.waitDepth, 0);

    fakes.host.onPump = nullptr;
    fakes.host.visible = true;
    fakes.host.high = 7;
    fakes.host.pos = 2;
    p = platform::ik5FileLoad(path.c_str());
    EXPECT_NE(p, nullptr);
    platform::ik5FreeMemory(p);
    EXPECT_TRUE(fakes.host.visible);
    EXPECT_EQ(fakes.host.high, 7);
    EXPECT_EQ(fakes.host.pos, 2);
    return positions;
}

} // namespace testing_support
