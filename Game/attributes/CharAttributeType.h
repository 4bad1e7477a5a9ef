#pragma once
// The kinds of character attribute: what a creature's record, an item or a
// skill adds to a character's strength, life, speeds, abilities and the like.
#include <cstdint>

namespace GAME {

// 0 is not used.
enum class CharAttributeType : int32_t {
    Strength = 1,
    Dexterity = 2,
    Intelligence = 3,
    Life = 4,
    Mana = 5,
    LifeRegen = 6,
    ManaRegen = 7,
    ManaLimitReserve = 8,
    ManaLimitReserveReduction = 9,
    TotalSpeed = 10,
    RunSpeed = 11,
    AttackSpeed = 12,
    SpellCastSpeed = 13,
    BaseAttackSpeed = 14,
    OffensiveAbility = 15,
    OffensiveAbilityModifier = 16,
    DefensiveAbility = 17,
    DefensiveAbilityModifier = 18,
    DefensiveBlockRecoveryReduction = 19,
    EnergyAbsorptionPercent = 20,
    DodgePercent = 21,
    DeflectProjectile = 22,
    WeaponStrengthReqReduction = 23,
    WeaponDexterityReqReduction = 24,
    WeaponIntelligenceReqReduction = 25,
    MeleeStrengthReqReduction = 26,
    MeleeDexterityReqReduction = 27,
    MeleeIntelligenceReqReduction = 28,
    HuntingStrengthReqReduction = 29,
    HuntingDexterityReqReduction = 30,
    HuntingIntelligenceReqReduction = 31,
    StaffStrengthReqReduction = 32,
    StaffDexterityReqReduction = 33,
    StaffIntelligenceReqReduction = 34,
    ShieldStrengthReqReduction = 35,
    ShieldDexterityReqReduction = 36,
    ShieldIntelligenceReqReduction = 37,
    ArmorStrengthReqReduction = 38,
    ArmorDexterityReqReduction = 39,
    ArmorIntelligenceReqReduction = 40,
    JewelryStrengthReqReduction = 41,
    JewelryDexterityReqReduction = 42,
    JewelryIntelligenceReqReduction = 43,
    GlobalReqReduction = 44,
    LevelReqReduction = 45,
    IncreasedExperience = 46,
};

// Arrays indexed by type have this many entries (entry 0 unused).
inline constexpr int kNumCharAttributeTypes = 47;

}  // namespace GAME
