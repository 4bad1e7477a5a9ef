/*
 * Declares the retaliation leaf classes from five row lists, each a macro that applies its
 * argument X to its rows. The declaring macros of the damage attributes turn the rows into classes
 * here, and the source file expands the lists again for its table of leaves, and the made list
 * once more for its HandOver bodies. A row is thus the one place that sets a leaf's class, base,
 * type, key stem and display tag. The elemental leaf stands outside the lists and is written by
 * hand.
 */
#pragma once
// Retaliation attributes: what a creature deals back to the one who hits it.
// They are damage attributes of the bonus families with "retaliation" keys and
// "Retaliation" display tags; none uses an elemental family, so retaliation
// element damage is handed over in the plain form.
#include "Game/attributes/DamageAttribute.h"

namespace GAME {

// X(Class, Base, Type, stem, display tag), keys as for the damage leaves.
#define GAME_RETALIATION_ATTRIBUTE_ABS_LEAVES(X)                                                                 \
    X(RetaliationAttributeReflex_Stun, DamageAttributeReflex, Stun, "retaliationStun", "RetaliationStun")        \
    X(RetaliationAttributeAbs_Physical, DamageAttributeAbsBonus, Physical, "retaliationPhysical",                \
      "RetaliationPhysical")                                                                                     \
    X(RetaliationAttributeAbs_Pierce, DamageAttributeAbsBonus, Pierce, "retaliationPierce", "RetaliationPierce") \
    X(RetaliationAttributeAbs_Cold, DamageAttributeAbsBonus, Cold, "retaliationCold", "RetaliationCold")         \
    X(RetaliationAttributeAbs_Fire, DamageAttributeAbsBonus, Fire, "retaliationFire", "RetaliationFire")         \
    X(RetaliationAttributeAbs_Poison, DamageAttributeAbsBonus, Poison, "retaliationPoison", "RetaliationPoison") \
    X(RetaliationAttributeAbs_Lightning, DamageAttributeAbsBonus, Lightning, "retaliationLightning",             \
      "RetaliationLightning")                                                                                    \
    X(RetaliationAttributeAbs_Life, DamageAttributeAbsBonus, Life, "retaliationLife", "RetaliationLife")

// Rows here carry a sixth column, the damage class that the leaf creates when it hands its amount
// over. With an amount of 8, the row below adds a new CombatAttributeAbsDamage_PercentLife made
// from the leaf's type and 8. A class named in this column must therefore be constructible from a
// type and a float, and AddDamage must accept a pointer to it. A further row gets its HandOver
// body and its table entry from the source file's expansions, with no other code there.
#define GAME_RETALIATION_ATTRIBUTE_ABS_MADE_LEAVES(X)                                                            \
    X(RetaliationAttributeAbs_PercentCurrentLife, DamageAttributeAbsBonus, PercentCurrentLife,                   \
      "retaliationPercentCurrentLife", "RetaliationPercentCurrentLife", CombatAttributeAbsDamage_PercentLife)

// The base differs from row to row and must be chosen: nine rows use DamageAttributeDurBonus,
// while the three speeds, the two abilities and OffensiveReduction use DamageAttributeDurFixed.
// Stems insert Slow, so that retaliationSlowCold stays apart from retaliationCold although both
// leaves have the type Cold; display tags insert Duration instead. The two leech rows spell Leach
// in class, stem and tag but Leech in the type. The compiler does not check the strings, so
// evening out the spelling of a stem would still build, yet change the key.
#define GAME_RETALIATION_ATTRIBUTE_DUR_LEAVES(X)                                                                 \
    X(RetaliationAttributeDur_Physical, DamageAttributeDurBonus, Physical, "retaliationSlowPhysical",            \
      "RetaliationDurationPhysical")                                                                             \
    X(RetaliationAttributeDur_Bleeding, DamageAttributeDurBonus, Bleeding, "retaliationSlowBleeding",            \
      "RetaliationDurationBleeding")                                                                             \
    X(RetaliationAttributeDur_Cold, DamageAttributeDurBonus, Cold, "retaliationSlowCold", "RetaliationDurationCold") \
    X(RetaliationAttributeDur_Fire, DamageAttributeDurBonus, Fire, "retaliationSlowFire", "RetaliationDurationFire") \
    X(RetaliationAttributeDur_Poison, DamageAttributeDurBonus, Poison, "retaliationSlowPoison",                  \
      "RetaliationDurationPoison")                                                                               \
    X(RetaliationAttributeDur_Lightning, DamageAttributeDurBonus, Lightning, "retaliationSlowLightning",         \
      "RetaliationDurationLightning")                                                                            \
    X(RetaliationAttributeDur_Life, DamageAttributeDurBonus, Life, "retaliationSlowLife", "RetaliationDurationLife") \
    X(RetaliationAttributeDur_AttackSpeed, DamageAttributeDurFixed, AttackSpeed, "retaliationSlowAttackSpeed",   \
      "RetaliationDurationAttackSpeed")                                                                          \
    X(RetaliationAttributeDur_SpellCastSpeed, DamageAttributeDurFixed, SpellCastSpeed,                           \
      "retaliationSlowSpellCastSpeed", "RetaliationDurationSpellCastSpeed")                                      \
    X(RetaliationAttributeDur_RunSpeed, DamageAttributeDurFixed, RunSpeed, "retaliationSlowRunSpeed",            \
      "RetaliationDurationRunSpeed")                                                                             \
    X(RetaliationAttributeDur_LifeLeach, DamageAttributeDurBonus, LifeLeech, "retaliationSlowLifeLeach",         \
      "RetaliationDurationLifeLeach")                                                                            \
    X(RetaliationAttributeDur_ManaLeach, DamageAttributeDurBonus, ManaLeech, "retaliationSlowManaLeach",         \
      "RetaliationDurationManaLeach")                                                                            \
    X(RetaliationAttributeDur_OffensiveAbility, DamageAttributeDurFixed, OffensiveAbility,                       \
      "retaliationSlowOffensiveAbility", "RetaliationDurationOffensiveAbility")                                  \
    X(RetaliationAttributeDur_DefensiveAbility, DamageAttributeDurFixed, DefensiveAbility,                       \
      "retaliationSlowDefensiveAbility", "RetaliationDurationDefensiveAbility")                                  \
    X(RetaliationAttributeDur_OffensiveReduction, DamageAttributeDurFixed, OffensiveReduction,                   \
      "retaliationSlowOffensiveReduction", "RetaliationDurationOffensiveReduction")

// Stems are shared with the immediate lists: retaliationFire belongs to both
// RetaliationAttributeAbs_Fire and RetaliationAttributeAbsMod_Fire, so a stem alone does not
// identify a leaf, while class and display tag do. The rows do not pair off by position or in
// number. Stun comes last here but first among the immediate leaves, PierceRatio has a modifier
// without an immediate leaf, and PercentCurrentLife and Elemental have an immediate leaf without a
// modifier.
#define GAME_RETALIATION_ATTRIBUTE_ABSMOD_LEAVES(X)                                                              \
    X(RetaliationAttributeAbsMod_Physical, DamageAttributeAbsModBonus, Physical, "retaliationPhysical",          \
      "RetaliationModifierPhysical")                                                                             \
    X(RetaliationAttributeAbsMod_PierceRatio, DamageAttributeAbsModBonus, PierceRatio, "retaliationPierceRatio", \
      "RetaliationModifierPierceRatio")                                                                          \
    X(RetaliationAttributeAbsMod_Pierce, DamageAttributeAbsModBonus, Pierce, "retaliationPierce",                \
      "RetaliationModifierPierce")                                                                               \
    X(RetaliationAttributeAbsMod_Cold, DamageAttributeAbsModBonus, Cold, "retaliationCold", "RetaliationModifierCold") \
    X(RetaliationAttributeAbsMod_Fire, DamageAttributeAbsModBonus, Fire, "retaliationFire", "RetaliationModifierFire") \
    X(RetaliationAttributeAbsMod_Poison, DamageAttributeAbsModBonus, Poison, "retaliationPoison",                \
      "RetaliationModifierPoison")                                                                               \
    X(RetaliationAttributeAbsMod_Lightning, DamageAttributeAbsModBonus, Lightning, "retaliationLightning",       \
      "RetaliationModifierLightning")                                                                            \
    X(RetaliationAttributeAbsMod_Life, DamageAttributeAbsModBonus, Life, "retaliationLife", "RetaliationModifierLife") \
    X(RetaliationAttributeAbsMod_Stun, DamageAttributeAbsModBonus, Stun, "retaliationStun", "RetaliationModifierStun")

// These fifteen rows follow the duration list in order, with the same type and stem and with
// Modifier added to the tag: RetaliationDurationFire becomes RetaliationDurationModifierFire.
// Nothing enforces the pairing, so a duration row added alone simply has no modifier leaf. The
// base is the same throughout, even for the six types whose duration leaf uses
// DamageAttributeDurFixed, so a row copied across needs its base changed as well as its class and
// tag.
#define GAME_RETALIATION_ATTRIBUTE_DURMOD_LEAVES(X)                                                              \
    X(RetaliationAttributeDurMod_Physical, DamageAttributeDurModBonus, Physical, "retaliationSlowPhysical",      \
      "RetaliationDurationModifierPhysical")                                                                     \
    X(RetaliationAttributeDurMod_Bleeding, DamageAttributeDurModBonus, Bleeding, "retaliationSlowBleeding",      \
      "RetaliationDurationModifierBleeding")                                                                     \
    X(RetaliationAttributeDurMod_Cold, DamageAttributeDurModBonus, Cold, "retaliationSlowCold",                  \
      "RetaliationDurationModifierCold")                                                                         \
    X(RetaliationAttributeDurMod_Fire, DamageAttributeDurModBonus, Fire, "retaliationSlowFire",                  \
      "RetaliationDurationModifierFire")                                                                         \
    X(RetaliationAttributeDurMod_Poison, DamageAttributeDurModBonus, Poison, "retaliationSlowPoison",            \
      "RetaliationDurationModifierPoison")                                                                       \
    X(RetaliationAttributeDurMod_Lightning, DamageAttributeDurModBonus, Lightning, "retaliationSlowLightning",   \
      "RetaliationDurationModifierLightning")                                                                    \
    X(RetaliationAttributeDurMod_Life, DamageAttributeDurModBonus, Life, "retaliationSlowLife",                  \
      "RetaliationDurationModifierLife")                                                                         \
    X(RetaliationAttributeDurMod_AttackSpeed, DamageAttributeDurModBonus, AttackSpeed,                           \
      "retaliationSlowAttackSpeed", "RetaliationDurationModifierAttackSpeed")                                    \
    X(RetaliationAttributeDurMod_SpellCastSpeed, DamageAttributeDurModBonus, SpellCastSpeed,                     \
      "retaliationSlowSpellCastSpeed", "RetaliationDurationModifierSpellCastSpeed")                              \
    X(RetaliationAttributeDurMod_RunSpeed, DamageAttributeDurModBonus, RunSpeed, "retaliationSlowRunSpeed",      \
      "RetaliationDurationModifierRunSpeed")                                                                     \
    X(RetaliationAttributeDurMod_LifeLeach, DamageAttributeDurModBonus, LifeLeech, "retaliationSlowLifeLeach",   \
      "RetaliationDurationModifierLifeLeach")                                                                    \
    X(RetaliationAttributeDurMod_ManaLeach, DamageAttributeDurModBonus, ManaLeech, "retaliationSlowManaLeach",   \
      "RetaliationDurationModifierManaLeach")                                                                    \
    X(RetaliationAttributeDurMod_OffensiveAbility, DamageAttributeDurModBonus, OffensiveAbility,                 \
      "retaliationSlowOffensiveAbility", "RetaliationDurationModifierOffensiveAbility")                          \
    X(RetaliationAttributeDurMod_DefensiveAbility, DamageAttributeDurModBonus, DefensiveAbility,                 \
      "retaliationSlowDefensiveAbility", "RetaliationDurationModifierDefensiveAbility")                          \
    X(RetaliationAttributeDurMod_OffensiveReduction, DamageAttributeDurModBonus, OffensiveReduction,             \
      "retaliationSlowOffensiveReduction", "RetaliationDurationModifierOffensiveReduction")

// Each list goes with the declaring macro of its own family; the made list has a separate one for
// its sixth column. A new list needs a line here and one in GetRetaliationAttributeLeaves:
// expanded only here, its classes would be absent from the table, and expanded only there, it
// would name undeclared classes.
GAME_RETALIATION_ATTRIBUTE_ABS_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_ABS)
GAME_RETALIATION_ATTRIBUTE_ABS_MADE_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_ABS_MADE)
GAME_RETALIATION_ATTRIBUTE_DUR_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_DUR)
GAME_RETALIATION_ATTRIBUTE_ABSMOD_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_ABSMOD)
GAME_RETALIATION_ATTRIBUTE_DURMOD_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_DURMOD)

// One draw split in three equal parts: Cold, Fire, Lightning, as plain damage.
class RetaliationAttributeAbs_ElementalDamage : public DamageAttributeAbsBonus {
public:
    // With no row to expand, the constructor spells out the type, stem and tag itself, and the
    // minimum and maximum keys in full. The table entry and the HandOver body in the source file
    // also name this class by hand, so a rename must reach them too.
    GAME_DAMAGE_ATTRIBUTE_LEAF(RetaliationAttributeAbs_ElementalDamage)
    RetaliationAttributeAbs_ElementalDamage()
        : DamageAttributeAbsBonus(CombatAttributeType::Elemental,
                                  GAME_DAMAGE_ATTRIBUTE_TAGS("retaliationElemental", "Chance", "RetaliationElemental"),
                                  "retaliationElementalMin", "retaliationElementalMax") {}

protected:
    // The amount is the total for all three elements, not a value for each: 30 is handed over as
    // 10 Cold, 10 Fire and 10 Lightning. The level plays no part in the split.
    void HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const override;
};

// Every retaliation leaf, by family.
const std::vector<DamageAttributeLeafInfo>& GetRetaliationAttributeLeaves();

}  // namespace GAME
