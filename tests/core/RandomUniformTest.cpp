#include <gtest/gtest.h>

#include <map>

#include "Game/core/RandomUniform.h"

namespace GAME::test {
namespace {

TEST(RandomUniform, WrapsTheProductToThirtyTwoBits) {
    RandomUniform r;
    r.Seed(1);
    EXPECT_EQ(r.GetState(), 16807u);
    EXPECT_NEAR(r.FGenerate(0, 1), 282475249 / 2147483647.0, 1e-7);
    EXPECT_EQ(r.GetState(), 282475249u);
    r.FGenerate(0, 1);
    EXPECT_EQ(r.GetState(), 1622647863u);  // the textbook generator would give 1622650073
    r.Seed(300000);
    EXPECT_EQ(r.GetState(), 747132704u);
}

TEST(RandomUniform, RangesAndDegenerateSeeds) {
    RandomUniform r;
    r.Seed(7);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(r.IGenerate(5, 5), 5);
        EXPECT_EQ(r.FGenerate(3, 3), 3.0f);
        EXPECT_LT(r.FGenerate(0, 10), 10.0f);
    }
    r.Seed(0);  // remainder 0: every draw is min
    EXPECT_EQ(r.IGenerate(4, 9), 4);
    EXPECT_EQ(r.FGenerate(2, 8), 2.0f);
}

TEST(RandomUniform, IntegerDrawRoundsHalfUp) {
    RandomUniform probe, r;
    probe.Seed(99);
    r.Seed(99);
    for (int i = 0; i < 200; ++i) {
        double u = probe.FGenerate(0, 1);
        EXPECT_EQ(r.IGenerate(0, 1), u < 0.5 ? 0 : 1);
        EXPECT_EQ(r.IGenerate(-1, 0), probe.FGenerate(0, 1) < 0.5 ? -1 : 0);  // rounds down, not toward zero
    }
}

TEST(RandomUniform, TheUnroundedDrawIsTheFloatDrawBeforeRounding) {
    RandomUniform plain, whole;
    RandomUniformLocked locked;
    plain.Seed(42);
    whole.Seed(42);
    locked.Seed(42);
    for (int i = 0; i < 100; ++i) {
        double value = whole.FGenerateUnrounded(0, 100);
        EXPECT_EQ(static_cast<float>(value), plain.FGenerate(0, 100));
        EXPECT_EQ(locked.FGenerateUnrounded(0, 100), value);
        EXPECT_EQ(whole.GetState(), plain.GetState()) << "one step each";
    }
}

TEST(RandomUniform, NegativeRangesStayInsideAndReachBothEnds) {
    RandomUniform r;
    r.Seed(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.IGenerate(-547, -547), -547);

    // -1 + 2u + 0.5 rounded down: -1 for u < 0.25, 0 up to 0.75, 1 above.
    r.Seed(2024);
    std::map<int, int> counts;
    for (int i = 0; i < 10000; ++i) ++counts[r.IGenerate(-1, 1)];
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_NEAR(counts[-1], 2500, 300);
    EXPECT_NEAR(counts[0], 5000, 300);
    EXPECT_NEAR(counts[1], 2500, 300);

    // An inverted range draws the same span downward: IGenerate(2, -2) reaches -2 as often as 2.
    counts.clear();
    for (int i = 0; i < 10000; ++i) ++counts[r.IGenerate(2, -2)];
    ASSERT_EQ(counts.size(), 5u);
    EXPECT_EQ(counts.begin()->first, -2);
    EXPECT_NEAR(counts[-2], counts[2], 300);
}

TEST(RandomUniform, LockedDrawsLikeThePlainOne) {
    RandomUniform plain;
    RandomUniformLocked locked;
    plain.Seed(1234);
    locked.Seed(1234);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(plain.IGenerate(0, 1000), locked.IGenerate(0, 1000));
}

}  // namespace
}  // namespace GAME::test
