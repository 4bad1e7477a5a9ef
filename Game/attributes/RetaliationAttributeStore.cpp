/*
 * Builds the retaliation attributes of an item or a skill from load tables. Each Load clears the
 * store, reads the group chance, then walks a fixed list of leaf descriptions and hands each one
 * to CreateDamageAttribute together with the store itself. The two lists share their head and tail
 * and differ only in the middle, so MakeLoadOrder assembles both.
 */
#include "Game/attributes/RetaliationAttributeStore.h"

#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/RetaliationAttribute.h"

namespace GAME {

namespace {

#define LEAF(Class) GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(Class)
// One element gives four entries: ELEMENT_BLOCK(Cold) lists the Abs, Dur, AbsMod and DurMod
// classes ending in _Cold, in that order. An element can be named here only if all four classes
// exist.
#define ELEMENT_BLOCK(Element)                                                                                  \
    LEAF(RetaliationAttributeAbs_##Element), LEAF(RetaliationAttributeDur_##Element),                           \
        LEAF(RetaliationAttributeAbsMod_##Element), LEAF(RetaliationAttributeDurMod_##Element)

using LoadOrder = DamageAttributeStore::LoadOrder;

// Items and skills differ only in the order of the four element blocks between these two parts.
LoadOrder MakeLoadOrder(const LoadOrder& elementBlocks) {
    LoadOrder order{
        LEAF(RetaliationAttributeAbs_Physical),       LEAF(RetaliationAttributeDur_Physical),
        LEAF(RetaliationAttributeAbsMod_Physical),    LEAF(RetaliationAttributeDurMod_Physical),
        LEAF(RetaliationAttributeAbsMod_PierceRatio), LEAF(RetaliationAttributeAbs_Pierce),
        LEAF(RetaliationAttributeAbsMod_Pierce),      LEAF(RetaliationAttributeDur_Bleeding),
        LEAF(RetaliationAttributeDurMod_Bleeding),    LEAF(RetaliationAttributeAbs_ElementalDamage),
    };
    // The caller's 4 blocks of 4 entries go between the 10 head entries and the 23 tail entries,
    // which makes 49 in all.
    order.insert(order.end(), elementBlocks.begin(), elementBlocks.end());
    order.insert(order.end(), {
        LEAF(RetaliationAttributeAbs_PercentCurrentLife),
        LEAF(RetaliationAttributeAbs_Life), LEAF(RetaliationAttributeDur_Life),
        LEAF(RetaliationAttributeAbsMod_Life), LEAF(RetaliationAttributeDurMod_Life),
        LEAF(RetaliationAttributeDur_LifeLeach), LEAF(RetaliationAttributeDurMod_LifeLeach),
        LEAF(RetaliationAttributeDur_ManaLeach), LEAF(RetaliationAttributeDurMod_ManaLeach),
        LEAF(RetaliationAttributeDur_OffensiveAbility), LEAF(RetaliationAttributeDurMod_OffensiveAbility),
        LEAF(RetaliationAttributeDur_DefensiveAbility), LEAF(RetaliationAttributeDurMod_DefensiveAbility),
        LEAF(RetaliationAttributeDur_OffensiveReduction), LEAF(RetaliationAttributeDurMod_OffensiveReduction),
        LEAF(RetaliationAttributeReflex_Stun), LEAF(RetaliationAttributeAbsMod_Stun),
        LEAF(RetaliationAttributeDur_AttackSpeed), LEAF(RetaliationAttributeDurMod_AttackSpeed),
        LEAF(RetaliationAttributeDur_SpellCastSpeed), LEAF(RetaliationAttributeDurMod_SpellCastSpeed),
        LEAF(RetaliationAttributeDur_RunSpeed), LEAF(RetaliationAttributeDurMod_RunSpeed),
    });
    return order;
}

}  // namespace

void RetaliationAttributeStore::SetGlobalChance(const LoadTable& base, const LoadTable* prefix,
                                                const LoadTable* suffix) {
    ReadGlobalChance("retaliationGlobalChance", base, prefix, suffix);
}

const LoadOrder& RetaliationAttributeStore_Equipment::GetLoadOrder() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and later loads reuse the same list.
    static const LoadOrder order = MakeLoadOrder(
        {ELEMENT_BLOCK(Cold), ELEMENT_BLOCK(Poison), ELEMENT_BLOCK(Lightning), ELEMENT_BLOCK(Fire)});
    return order;
}

void RetaliationAttributeStore_Equipment::Load(const LoadTable& base, const LoadTable* prefix,
                                               const LoadTable* suffix, bool) {
    // Clearing comes before the loop, so that loading a store again starts afresh instead of
    // adding to the earlier load.
    Clear();
    SetGlobalChance(base, prefix, suffix);
    for (const DamageAttributeLeafInfo& leaf : GetLoadOrder())
        CreateDamageAttribute(leaf, *this, base, prefix, suffix, kItemJitter);
}

const LoadOrder& RetaliationAttributeStore_Skill::GetLoadOrder() {
    static const LoadOrder order = MakeLoadOrder(
        {ELEMENT_BLOCK(Fire), ELEMENT_BLOCK(Cold), ELEMENT_BLOCK(Lightning), ELEMENT_BLOCK(Poison)});
    return order;
}

void RetaliationAttributeStore_Skill::Load(const LoadTable& record) {
    Clear();
    SetGlobalChance(record, nullptr, nullptr);
    // A skill record has no affixes, so both affix tables are null, and the jitter is 0 where
    // equipment passes kItemJitter.
    for (const DamageAttributeLeafInfo& leaf : GetLoadOrder())
        CreateDamageAttribute(leaf, *this, record, nullptr, nullptr, 0.0f);
}

#undef ELEMENT_BLOCK
#undef LEAF

}  // namespace GAME
