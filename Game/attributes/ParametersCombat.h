#pragma once
// One attack as it travels from the attacker to the defender: who attacks, in
// which style, the attack's damage attributes, a few side values and seven
// numbers drawn once by the attacker, from which every random decision of the
// defender's resolution is seeded, so an attack resolves alike wherever it is
// resolved.
#include <cstdint>
#include <string>

#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/characters/CharacterRagDoll.h"

namespace GAME {

class RandomUniform;

// Any other value resolves like Direct but still stirs the defender's
// reactions and reflection.
enum class ParametersCombatStyle : int32_t {
    Probability = 1,  // melee: dodge, fumble, probability to hit, melee block
    Projectile = 2,   // deflection, projectile block
    Direct = 3,       // no avoidance; retaliation and reflected damage
};

// The pre-drawn numbers. Index 0 seeds the attack's accumulator, 2 the
// defender's resolution, 3 the defender's retaliation.
class AttackRandoms {
public:
    static constexpr int kCount = 7;
    enum Use { AccumulatorSeed = 0, ResolutionSeed = 2, RetaliationSeed = 3 };

    AttackRandoms() : AttackRandoms(0, 32765) {}
    AttackRandoms(uint32_t min, uint32_t max) : min(min), max(max) {}
    virtual ~AttackRandoms() = default;
    AttackRandoms(const AttackRandoms&) = default;
    AttackRandoms& operator=(const AttackRandoms&) = default;

    // Seven draws in index order, nothing in between.
    void Fill(RandomUniform& gen) { Fill(gen, 0, kCount); }
    // The draws of indices first .. end - 1, in order: a caller that needs only
    // the first number for now draws the rest later from the same generator.
    void Fill(RandomUniform& gen, int first, int end);

    uint32_t min;
    uint32_t max;
    uint32_t randoms[kCount] = {};
};

class ParametersCombat {
public:
    // Takes exactly seven draws from gen, then seeds the accumulator with the first.
    explicit ParametersCombat(RandomUniform& gen);
    // An attack of numbers already drawn, whose accumulator (seeded with the
    // first of them) has been filled already.
    ParametersCombat(const AttackRandoms& randoms, CombatAttributeAccumulator&& accumulator);

    uint32_t attackerId = 0;
    ParametersCombatStyle style = ParametersCombatStyle{0};
    float offensiveAbility = 0.0f;
    AttackRandoms randoms;
    uint32_t reserved = 0;
    // An aura the defender puts on itself before the resolution (with auraValue).
    std::string auraName;
    int32_t auraValue = 0;
    CombatAttributeAccumulator accumulator;
    CharacterRagDoll::EffectData ragDollData;
    float racialBonusDamage = 0.0f;
    // Percent chance that a probability attack misses outright.
    float fumbleChance = 0.0f;
    // The attacking skill's mana cost: the base of the defender's energy absorption.
    float manaCost = 0.0f;
};

}  // namespace GAME
