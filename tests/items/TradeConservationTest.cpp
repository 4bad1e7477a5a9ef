// Seeded random sequences of trade and market steps between two clients and
// the server: after every step nothing was created or lost.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/EngineFixture.h"
#include "tests/support/TradeSequence.h"

namespace GAME::test {
namespace {

class TradeConservation : public EngineTest {};

TEST_F(TradeConservation, NoStepOrderCreatesOrLosesGoldOrItems) {
    constexpr uint32_t kSeeds = 100;
    constexpr int kStepsPerSeed = 80;
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 random(seed);
        TradeSequence sequence;
        for (int step = 0; step < kStepsPerSeed; ++step) {
            const auto op = static_cast<uint8_t>(random());
            const auto arg = static_cast<uint8_t>(random());
            const std::string broke = sequence.Step(op, arg);
            ASSERT_TRUE(broke.empty()) << "seed " << seed << ", step " << step << " ("
                                       << TradeSequence::StepName(op) << ", " << int(arg) << "): " << broke;
        }
    }
}

}  // namespace
}  // namespace GAME::test
