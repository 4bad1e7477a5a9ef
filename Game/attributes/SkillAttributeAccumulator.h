#pragma once
// The per-type sums of skill attributes, with the generator that decides their chances.
#include <array>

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

    virtual void AddValue(SkillAttributeType type, float value);
    virtual void AddModifier(SkillAttributeType type, float modifier);

    void SetSeed(unsigned int seed) { random_.Seed(seed); }
    RandomUniform& GetRandomGen() { return random_; }
    // value + |value| * modifier / 100.
    float GetValue(SkillAttributeType type) const;
    // Zeroes the sums; the generator keeps its state.
    void Clear();

private:
    static bool Valid(SkillAttributeType type);

    std::array<float, kNumSkillAttributeTypes> values_{};
    std::array<float, kNumSkillAttributeTypes> modifiers_{};
    RandomUniform random_;
};

}  // namespace GAME
