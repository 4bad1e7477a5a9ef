#pragma once
// The kinds of skill attribute: how a character's skills behave.
#include <cstdint>

namespace GAME {

// 0 is not used; all three are percents.
enum class SkillAttributeType : int32_t {
    CooldownReduction = 1,
    ManaCostReduction = 2,
    ProjectileSpeedModifier = 3,
};

inline constexpr int kNumSkillAttributeTypes = 4;

}  // namespace GAME
