#pragma once
// The kinds of damage, defence and effect that every attribute family, damage
// over time and the play statistics number alike, and the body regions of a hit.
#include <cstdint>

namespace GAME {

// 33 and 38 have no attribute that carries them; the numbering keeps both gaps.
enum class CombatAttributeType : int32_t {
    BasePhysical = 0,
    CombinedPhysical = 1,
    Physical = 2,
    PierceRatio = 3,
    Pierce = 4,
    Cold = 5,
    Fire = 6,
    Poison = 7,
    Lightning = 8,
    Life = 9,
    ManaBurn = 10,
    Disruption = 11,
    PercentCurrentLife = 12,
    Bleeding = 13,
    TotalSpeed = 14,
    AttackSpeed = 15,
    SpellCastSpeed = 16,
    RunSpeed = 17,
    LifeLeech = 18,
    ManaLeech = 19,
    OffensiveAbility = 20,
    DefensiveAbility = 21,
    OffensiveReduction = 22,
    DefensiveReduction = 23,
    Fumble = 24,
    ProjectileFumble = 25,
    TotalDamageReductionPercent = 26,
    TotalDamageReductionAbsolute = 27,
    TotalResistanceReductionPercent = 28,
    TotalResistanceReductionAbsolute = 29,
    AbsorptionProtection = 30,
    Absorption = 31,
    Protection = 32,
    Stun = 34,
    Trap = 35,
    Freeze = 36,
    Petrify = 37,
    Immobilize = 38,
    Taunt = 39,
    Convert = 40,
    Fear = 41,
    Confusion = 42,
    BlockModifier = 43,
    Reflect = 44,
    Elemental = 45,
    ManaBurnRatio = 46,
};

inline constexpr int kNumCombatAttributeTypes = 47;

// The type's name ("Fire"), or null for a number without one (33, out of range).
const char* GetCombatAttributeTypeName(CombatAttributeType type);

enum class CombatAttributeRegion : int32_t {
    FullyProtected = 0,
    Unprotected = 1,
    Head = 2,
    Torso = 3,
    Arms = 4,
    Legs = 5,
};

// The region's log name; "Unknown Region" for any other value.
const char* GetCombatAttributeRegionName(CombatAttributeRegion region);

}  // namespace GAME
