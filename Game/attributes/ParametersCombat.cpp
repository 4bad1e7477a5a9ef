/*
 * Draws an attack's random numbers and seeds its accumulator with the first of them.
 */
#include "Game/attributes/ParametersCombat.h"

#include <utility>

#include "Game/core/RandomUniform.h"

namespace GAME {

void AttackRandoms::Fill(RandomUniform& gen, int first, int end) {
    // An end past kCount is cut off: Fill(gen, 5, 9) draws only for indices 5 and 6.
    for (int i = first; i < end && i < kCount; ++i)
        randoms[i] = static_cast<uint32_t>(gen.IGenerate(static_cast<int>(min), static_cast<int>(max)));
}

ParametersCombat::ParametersCombat(RandomUniform& gen) {
    randoms.Fill(gen);
    accumulator.SetSeed(randoms.randoms[AttackRandoms::AccumulatorSeed]);
}

ParametersCombat::ParametersCombat(const AttackRandoms& drawn, CombatAttributeAccumulator&& filled)
    : randoms(drawn), accumulator(std::move(filled)) {}

}  // namespace GAME
