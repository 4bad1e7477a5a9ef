#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <vector>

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

// A skipped draw moves the state as a drawn one, in both variants, a run of
// them as the same number of draws (the product wraps, so no shortcut exists).
TEST(RandomUniform, SkippingMovesTheStateAsDrawing) {
    for (unsigned int n : {0u, 1u, 2u, 7u}) {
        RandomUniform drawn, skipped;
        RandomUniformLocked locked;
        drawn.Seed(555);
        skipped.Seed(555);
        locked.Seed(555);
        for (unsigned int i = 0; i < n; ++i) drawn.IGenerate(0, 10);
        skipped.Skip(n);
        locked.Skip(n);
        EXPECT_EQ(skipped.GetState(), drawn.GetState()) << n;
        EXPECT_EQ(locked.GetState(), drawn.GetState()) << n;
        EXPECT_EQ(locked.FGenerate(0, 1), drawn.FGenerate(0, 1)) << n;
    }
}

// Threads drawing from the shared generator together take every state of the
// sequence once, as one thread drawing them all would.
TEST(RandomUniform, LockedDrawsFromThreadsTakeEachStateOnce) {
    constexpr int kThreads = 4, kDraws = 5000;
    RandomUniformLocked shared;
    shared.Seed(77);
    std::vector<std::vector<double>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kDraws; ++i) seen[t].push_back(shared.FGenerateUnrounded(0, 1));
        });
    for (std::thread& thread : threads) thread.join();

    RandomUniform alone;
    alone.Seed(77);
    std::multiset<double> expected, drawn;
    for (int i = 0; i < kThreads * kDraws; ++i) expected.insert(alone.FGenerateUnrounded(0, 1));
    for (const std::vector<double>& values : seen) drawn.insert(values.begin(), values.end());
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(shared.GetState(), alone.GetState());
}

}  // namespace
}  // namespace GAME::test
