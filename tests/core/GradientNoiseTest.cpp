#include "Game/core/GradientNoise.h"

#include <cmath>

#include <gtest/gtest.h>

namespace GAME::test {
namespace {

// Gradients alternate +1, -1, +1 ... and the shuffle swaps every entry with
// itself, so the permutation stays the identity.
int gDraw = 0;
int Alternating() {
    int k = gDraw++;
    if (k < 256) return k % 2 == 0 ? 511 : 0;
    return 255 - (k - 256);
}

GradientNoise AlternatingTable() {
    gDraw = 0;
    GradientNoise noise;
    noise.Init1(&Alternating);
    return noise;
}

TEST(GradientNoise, WorkedLatticeCases) {
    GradientNoise noise = AlternatingTable();
    EXPECT_EQ(gDraw, 256 + 255);
    EXPECT_FLOAT_EQ(noise.Evaluate1(0.5f), 0.5f);    // +1 at 0, -1 at 1: the bound
    EXPECT_FLOAT_EQ(noise.Evaluate1(-0.5f), -0.5f);  // floor: entry 255 (-1) and 256 (= entry 0, +1)
    EXPECT_FLOAT_EQ(noise.Evaluate1(1.5f), -0.5f);
    EXPECT_FLOAT_EQ(noise.Lattice(0, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(noise.Lattice(257, 0.25f), -0.25f);  // the repeated tail

    GradientNoise allUp;
    allUp.Init1([] { return 511; });
    EXPECT_FLOAT_EQ(allUp.Evaluate1(0.5f), 0.0f);  // u = 0.5, v = -0.5, s = 0.5
    GradientNoise flat;
    flat.Init1([] { return 256; });  // gradients 0
    for (float x : {0.1f, 3.7f, -12.25f}) EXPECT_EQ(flat.Evaluate1(x), 0.0f);
}

TEST(GradientNoise, ModuleTableIsZeroAtIntegersAndRepeatsEvery256) {
    for (int i = -600; i <= 600; ++i) EXPECT_EQ(GradientNoise::Noise1(float(i)), 0.0f) << i;
    float largest = 0;
    for (int k = 0; k < 4000; ++k) {
        float x = -500 + k * 0.25f + 0.125f;  // exact in float, so x + 256 is exact too
        float n = GradientNoise::Noise1(x);
        EXPECT_EQ(n, GradientNoise::Noise1(x + 256)) << x;
        largest = std::max(largest, std::fabs(n));
    }
    EXPECT_LE(largest, 0.5f);
    EXPECT_GT(largest, 0.0f);
    EXPECT_EQ(GradientNoise::Noise1(NAN), 0.0f);
    EXPECT_EQ(GradientNoise::Noise1(3e9f), 0.0f);
}

}  // namespace
}  // namespace GAME::test
