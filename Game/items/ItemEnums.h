#pragma once
// Enums of items that records name by word.
#include <cstdint>

namespace GAME {

enum ItemClassification : int32_t {
    ItemClassification_Common = 0,
    ItemClassification_Magical = 1,
    ItemClassification_Rare = 2,
    ItemClassification_Epic = 3,
    ItemClassification_Legendary = 4,
    ItemClassification_Broken = 5,
    ItemClassification_Potion = 6,
    ItemClassification_Relic = 8,
    ItemClassification_Quest = 9,
};

enum ChestClassification : int32_t {
    ChestClassification_Common = 0,
    ChestClassification_Champion = 1,
    ChestClassification_Hero = 2,
};

// The kind of a weapon, as skills and the hand state compare it.
enum Weapon_Type : int32_t {
    Weapon_None = 0,
    Weapon_Generic = 1,
    Weapon_Axe = 2,
    Weapon_Sword = 3,
    Weapon_Mace = 4,
    Weapon_Spear = 5,
    Weapon_Bow = 6,
    Weapon_Staff = 7,
    Weapon_Magical = 8,
    Weapon_Shield = 9,
};

// Loot weight modifiers of a monster or chest classification.
struct RandomizerWeightModifiers {
    int32_t noPrefixNoSuffix = 0;
    int32_t bothPrefixSuffix = 0;
    int32_t prefixOnly = 0;
    int32_t suffixOnly = 0;
    int32_t brokenOnly = 0;
    bool operator==(const RandomizerWeightModifiers&) const = default;
};

}  // namespace GAME
