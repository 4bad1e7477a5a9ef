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

// The body place an item is worn at, as the equipment control sorts items.
enum Item_Type : int32_t {
    ItemType_None = 0,
    ItemType_Head = 1,
    ItemType_Neck = 2,
    ItemType_UpperBody = 3,
    ItemType_LowerBody = 4,
    ItemType_Finger = 5,
    ItemType_Forearm = 6,
    ItemType_WeaponArmor = 7,
    ItemType_Weapon = 8,
    ItemType_Clothing = 9,
};

// The merchant's sack an item is sold from.
enum Market_TypeEnum : int32_t {
    MarketType_Armor = 1,
    MarketType_MeleeWeapons = 2,
    MarketType_RangedWeapons = 3,
    MarketType_Miscellaneous = 4,
    // The stock categories a merchant's goods are drawn by; values past 4
    // show in the buy-back sack.
    MarketType_Axe = 6,
    MarketType_Bow = 7,
    MarketType_Mace = 8,
    MarketType_Spear = 9,
    MarketType_Staff = 10,
    MarketType_Sword = 11,
    MarketType_WeaponUsed1 = 12,
    MarketType_WeaponUsed2 = 13,
    MarketType_Armband = 14,
    MarketType_BodyArmor = 15,
    MarketType_Greaves = 16,
    MarketType_Helm = 17,
    MarketType_Shield = 18,
    MarketType_ArmorUsed = 19,
    MarketType_Ring = 20,
    MarketType_Bracelet = 21,
    MarketType_Amulet = 22,
    MarketType_MiscUsed = 23,
};

// The sale state of a listed market item; 0 for an item that is not listed.
enum MarketItemStatus : int32_t {
    MarketItemStatus_None = 0,
    MarketItemStatus_Available = 1,
    MarketItemStatus_PurchaseRequested = 2,
    MarketItemStatus_Sold = 3,
};

// Bit flags of the hands an item may be held in; 0: neither.
enum EquipmentHandTypes : int32_t {
    EquipmentHand_None = 0,
    EquipmentHand_LeftMelee = 1,
    EquipmentHand_RightMelee = 2,
    EquipmentHand_Bow = 4,
    EquipmentHand_Spear = 8,
    EquipmentHand_Staff = 16,
    EquipmentHand_Shield = 32,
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
