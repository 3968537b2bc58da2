#include "Plane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The cache of freed plane blocks, with mapped blocks also in the sanitizer
// builds. Its planes are never touched unless a case says so, so the large
// ones cost address space, not memory.
class PlaneCache : public ::testing::Test {
protected:
    bool mappedBefore = Plane::mapLargeBlocksForTesting(true);

    PlaneCache() { releaseCachedPlaneBlocks(); }
    ~PlaneCache() override
    {
        releaseCachedPlaneBlocks();
        Plane::mapLargeBlocksForTesting(mappedBefore);
    }
};

} // namespace

TEST_F(PlaneCache, AFreedBlockServesAPlaneItHoldsWithinAnEighth)
{
    // A block of 1000 x 1000 (3 000 000 bytes) serves planes that leave at
    // most 375 000 of its bytes unused.
    struct Case {
        int width, height;
        bool served;
    } cases[] = {
        {1000, 1000, true},
        {1000, 900, true},
        {999, 1000, true},   // rows of 2 000 bytes fewer
        {1000, 875, true},   // 375 000 unused
        {1000, 874, false},  // 378 000 unused
        {1000, 1001, false}, // larger than the block
    };
    for (const Case& c : cases) {
        Plane first = Plane::allocate(1000, 1000, false);
        std::fill_n(first.data(), first.size(), std::uint8_t{0xAB});
        const std::uint8_t* block = first.data();
        first.reset();
        ASSERT_EQ(cachedPlaneBytes(), 3000000u);

        Plane next = Plane::allocate(c.width, c.height, true);
        const std::size_t bytes = next.size();
        EXPECT_EQ(next.data() == block, c.served) << c.width << " x " << c.height;
        EXPECT_EQ(bytes, strideFor(c.width) * static_cast<std::size_t>(c.height));
        EXPECT_EQ(std::count(next.data(), next.data() + bytes, 0), static_cast<std::ptrdiff_t>(bytes))
            << "zero filled from a used block too: " << c.width << " x " << c.height;
        EXPECT_EQ(cachedPlaneBytes(), c.served ? 0u : 3000000u);
        // A served plane gives the whole block back, however little it used.
        next.reset();
        EXPECT_EQ(cachedPlaneBytes(), c.served ? 3000000u : 3000000u + bytes) << c.width << " x " << c.height;
        releaseCachedPlaneBlocks();
    }
}

TEST_F(PlaneCache, TheSmallestBlockThatServesIsTaken)
{
    Plane large = Plane::allocate(1000, 1000, false);
    Plane smaller = Plane::allocate(1000, 950, false);
    const std::uint8_t* smallerBlock = smaller.data();
    smaller.reset();
    large.reset();
    EXPECT_EQ(Plane::allocate(1000, 900, false).data(), smallerBlock);
}

TEST_F(PlaneCache, HoldsAtMostOnePicturesPlanesAndGivesBackTheOldestFirst)
{
    // Six planes none of whose blocks serves another, freed in this order;
    // together they pass the bound by less than the first.
    const int heights[] = {3750, 3200, 2700, 2300, 1950, 1200};
    std::vector<Plane> planes;
    std::size_t total = 0;
    for (int h : heights) {
        planes.push_back(Plane::allocate(5000, h, false));
        total += planes.back().size();
    }
    const std::size_t first = planes.front().size();
    ASSERT_GT(total, kMaxCachedPlaneBytes);
    ASSERT_LE(total - first, kMaxCachedPlaneBytes);

    for (Plane& p : planes)
        p.reset();
    EXPECT_EQ(cachedPlaneBytes(), total - first);
    // The first freed went back: a plane of its size is a new block.
    Plane again = Plane::allocate(5000, 3750, false);
    EXPECT_EQ(cachedPlaneBytes(), total - first);
    // The second is still there.
    Plane second = Plane::allocate(5000, 3200, false);
    EXPECT_EQ(cachedPlaneBytes(), total - first - second.size());

    // A block larger than the bound goes back at once and leaves the others.
    const std::size_t before = cachedPlaneBytes();
    Plane::allocate(5000, static_cast<int>(kMaxCachedPlaneBytes / strideFor(5000)) + 1, false).reset();
    EXPECT_EQ(cachedPlaneBytes(), before);

    releaseCachedPlaneBlocks();
    EXPECT_EQ(cachedPlaneBytes(), 0u);
}
