/*
 * Turns attribute types and body regions into names by using the enum's number as a table index.
 */
#include "Game/attributes/CombatAttributeType.h"

namespace GAME {

namespace {
// Entries must follow the enum's order. The null holds place 33; without it Stun, number 34, would
// be reported as Trap.
constexpr const char* kTypeNames[kNumCombatAttributeTypes] = {
    "BasePhysical", "CombinedPhysical", "Physical", "PierceRatio", "Pierce",
    "Cold", "Fire", "Poison", "Lightning", "Life",
    "ManaBurn", "Disruption", "PercentCurrentLife", "Bleeding", "TotalSpeed",
    "AttackSpeed", "SpellCastSpeed", "RunSpeed", "LifeLeech", "ManaLeech",
    "OffensiveAbility", "DefensiveAbility", "OffensiveReduction", "DefensiveReduction", "Fumble",
    "ProjectileFumble", "TotalDamageReductionPercent", "TotalDamageReductionAbsolute",
    "TotalResistanceReductionPercent", "TotalResistanceReductionAbsolute",
    "AbsorptionProtection", "Absorption", "Protection", nullptr, "Stun",
    "Trap", "Freeze", "Petrify", "Immobilize", "Taunt",
    "Convert", "Fear", "Confusion", "BlockModifier", "Reflect",
    "Elemental", "ManaBurnRatio",
};

// Ordered like CombatAttributeRegion, with one name for each of its six values.
constexpr const char* kRegionNames[] = {"FullyProtected", "Unprotected", "Head", "Torso", "Arms", "Legs"};
}  // namespace

const char* GetCombatAttributeTypeName(CombatAttributeType type) {
    int index = static_cast<int>(type);
    // An enum can hold any cast integer, so the index is checked on both sides before the table is
    // read.
    return index >= 0 && index < kNumCombatAttributeTypes ? kTypeNames[index] : nullptr;
}

const char* GetCombatAttributeRegionName(CombatAttributeRegion region) {
    int index = static_cast<int>(region);
    // The 6 has to grow with the table when a region is added.
    return index >= 0 && index < 6 ? kRegionNames[index] : "Unknown Region";
}

}  // namespace GAME
