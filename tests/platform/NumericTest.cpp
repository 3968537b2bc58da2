/*
 * Checks the numeric helpers: doubles turned into bytes and ints by truncating toward zero and
 * clamping out-of-range, infinite and NaN inputs; the fixed sequence of the seeded random
 * generator; and a grey value that depends on the order its channels are summed in.
 */
#include "Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

// Fractions drop toward zero (254.999 gives 254); 255 and above, or infinity, give 255; negatives
// and NaN give 0.
TEST(Numeric, ToByteTruncatesAndClamps)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        int out;
    } cases[] = {
        {0.0, 0},      {0.999, 0},    {1.0, 1},     {127.9, 127}, {254.999, 254}, {255.0, 255},
        {255.5, 255},  {1e300, 255},  {inf, 255},   {-0.5, 0},    {-1.0, 0},      {-1e300, 0},
        {-inf, 0},     {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toByte(c.in), c.out) << c.in;
}

// Values past int clamp to its limits, so 1e12 gives INT_MAX.
TEST(Numeric, TruncToIntNeverOverflows)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(truncToInt(2.9), 2);
    EXPECT_EQ(truncToInt(-2.9), -2);
    EXPECT_EQ(truncToInt(std::nan("")), 0);
    EXPECT_EQ(truncToInt(inf), std::numeric_limits<int>::max());
    EXPECT_EQ(truncToInt(-inf), std::numeric_limits<int>::min());
    EXPECT_EQ(truncToInt(1e12), std::numeric_limits<int>::max());
}

TEST(Numeric, RandomGeneratorSequenceFromSeedZero)
{
    Random rng(0);
    const int expected[] = {38, 7719, 21238, 2437, 8855};
    for (int e : expected)
        EXPECT_EQ(rng.next(), e);
    // Reseeding with 0 restarts the same sequence.
    rng.seed(0);
    EXPECT_EQ(rng.next(), 38);
}

TEST(Numeric, GreyDependsOnTheOrderOfTheSum)
{
    // A grey pixel of 23 stays 23 summed red first but drops to 22 summed blue
    // first; 1 behaves the other way round.
    EXPECT_EQ(greyByte(23, 23, 23, GreyOrder::RGB), 23);
    EXPECT_EQ(greyByte(23, 23, 23, GreyOrder::BGR), 22);
    EXPECT_EQ(greyByte(1, 1, 1, GreyOrder::RGB), 0);
    EXPECT_EQ(greyByte(1, 1, 1, GreyOrder::BGR), 1);
    // The extremes 255 and 0 come out unchanged in the orders tested here.
    EXPECT_EQ(greyByte(255, 255, 255, GreyOrder::GRB), 255);
    EXPECT_EQ(greyByte(0, 0, 0, GreyOrder::GBR), 0);
}
