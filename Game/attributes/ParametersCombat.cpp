#include "Game/attributes/ParametersCombat.h"

#include "Game/core/RandomUniform.h"

namespace GAME {

void AttackRandoms::Fill(RandomUniform& gen) {
    for (uint32_t& value : randoms)
        value = static_cast<uint32_t>(gen.IGenerate(static_cast<int>(min), static_cast<int>(max)));
}

ParametersCombat::ParametersCombat(RandomUniform& gen) {
    randoms.Fill(gen);
    accumulator.SetSeed(randoms.randoms[AttackRandoms::AccumulatorSeed]);
}

}  // namespace GAME
