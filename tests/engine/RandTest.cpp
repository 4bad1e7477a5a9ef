/*
 * Pins the sequence rand gives after srand(1) and the range its results span.
 */
#include <gtest/gtest.h>

#include "Engine/Rand.h"

namespace GAME::test {
namespace {

TEST(Rand, MatchesTheFifteenBitRuntimeGenerator) {
    srand(1);
    EXPECT_EQ(rand(), 41);
    EXPECT_EQ(rand(), 18467);
    EXPECT_EQ(rand(), 6334);
}

TEST(Rand, NeverExceedsItsMaximum) {
    srand(12345);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) highest = std::max(highest, rand());
    EXPECT_LE(highest, kRandMax);
    // Without this lower bound, a generator stuck at small values would pass.
    EXPECT_GT(highest, 32000);
}

}  // namespace
}  // namespace GAME::test
