#pragma once
// The per-type sums of skill attributes, with the generator that decides their chances.
#include "Game/attributes/AttributeSums.h"
#include "Game/attributes/SkillAttributeType.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

class SkillAttributeAccumulator {
public:
    SkillAttributeAccumulator() = default;
    virtual ~SkillAttributeAccumulator() = default;
    // Copies the sums and the generator's state.
    SkillAttributeAccumulator(const SkillAttributeAccumulator&) = default;
    SkillAttributeAccumulator& operator=(const SkillAttributeAccumulator&) = default;

    virtual void AddValue(SkillAttributeType type, float value) { sums_.AddValue(type, value); }
    virtual void AddModifier(SkillAttributeType type, float modifier) { sums_.AddModifier(type, modifier); }

    void SetSeed(unsigned int seed) { random_.Seed(seed); }
    RandomUniform& GetRandomGen() { return random_; }
    // value + |value| * modifier / 100.
    float GetValue(SkillAttributeType type) const { return sums_.GetValue(type); }
    // Zeroes the sums; the generator keeps its state.
    void Clear() { sums_.Clear(); }

private:
    AttributeSums<SkillAttributeType, kNumSkillAttributeTypes> sums_;
    RandomUniform random_;
};

}  // namespace GAME
