/*
 * Holds damage attribute leaves in three groups, fills them from data tables, and turns them into
 * combat contributions, cost data and tooltip text. Plain leaves act on their own, while the "and"
 * and "xor" groups sit behind one global chance: when it passes, every "and" leaf applies but a
 * single "xor" leaf is drawn. Loading walks a fixed order of leaf types and tries each type
 * against the base, prefix and suffix records, and a leaf that finds its data files itself in a
 * group. That order carries through to the lists, and so to the sequence of tooltip lines and
 * random draws.
 */
#include "Game/attributes/DamageAttributeStore.h"

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/CombatAttributeAccumulator.h"

namespace GAME {

namespace {

// Null is skipped, so the loops elsewhere can dereference each leaf without a check. The list
// takes ownership of the raw pointer, so callers must not delete it afterwards.
void Append(DamageAttributeStore::List& list, DamageAttribute* attribute) {
    if (attribute) list.emplace_back(attribute);
}

}  // namespace

// --- DamageAttributeStore ---

DamageAttributeStore::DamageAttributeStore(const DamageAttributeStore& other) { *this = other; }

// The copy constructor also runs through here, so a field added to the class needs a line in this
// function or copies will silently lack it.
DamageAttributeStore& DamageAttributeStore::operator=(const DamageAttributeStore& other) {
    // On self-assignment the source and target lists would be the same object, so leave before
    // cloning.
    if (this == &other) return *this;
    CloneList(other.globalXorAttributes_, globalXorAttributes_);
    CloneList(other.globalAndAttributes_, globalAndAttributes_);
    CloneList(other.plainAttributes_, plainAttributes_);
    randomGen_ = other.randomGen_;
    globalChance_ = other.globalChance_;
    prefixGlobalChance_ = other.prefixGlobalChance_;
    suffixGlobalChance_ = other.suffixGlobalChance_;
    return *this;
}

void DamageAttributeStore::AddGlobalXorAttribute(DamageAttribute* attribute) { Append(globalXorAttributes_, attribute); }

void DamageAttributeStore::AddGlobalAndAttribute(DamageAttribute* attribute) { Append(globalAndAttributes_, attribute); }

void DamageAttributeStore::AddAttribute(DamageAttribute* attribute) { Append(plainAttributes_, attribute); }

void DamageAttributeStore::Clear() {
    globalXorAttributes_.clear();
    globalAndAttributes_.clear();
    plainAttributes_.clear();
}

// Looks at leaves alone: a store with a global chance but no leaves still counts as empty.
bool DamageAttributeStore::IsEmpty() const {
    return globalXorAttributes_.empty() && globalAndAttributes_.empty() && plainAttributes_.empty();
}

void DamageAttributeStore::SetGlobalChance(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix) {
    ReadGlobalChance("offensiveGlobalChance", base, prefix, suffix);
}

void DamageAttributeStore::ReadGlobalChance(const char* key, const LoadTable& base, const LoadTable* prefix,
                                            const LoadTable* suffix) {
    // The base chance is an array with values per level, read while the member is still empty.
    // Prefix and suffix give one number each.
    if (globalChance_.empty()) base.GetFloatArray(key, globalChance_);
    // A record without the key yields 0, which GetGlobalChance takes as "no override".
    if (prefix) prefixGlobalChance_ = prefix->GetFloat(key, 0.0f);
    if (suffix) suffixGlobalChance_ = suffix->GetFloat(key, 0.0f);
}

// Prefix and suffix chances replace the base value at level 1 only, and the suffix is tested last,
// so it wins. With base 20, prefix 30 and suffix 15, level 1 gives 15; with no suffix chance it
// gives 30. At other levels the base array decides alone.
float DamageAttributeStore::GetGlobalChance(unsigned int level) const {
    float chance = GetLevelValue(globalChance_, level);
    if (level == 1) {
        if (prefixGlobalChance_ > 0.0f) chance = prefixGlobalChance_;
        if (suffixGlobalChance_ > 0.0f) chance = suffixGlobalChance_;
    }
    return chance;
}

// Shared walk for damage and modifiers; the member pointer chooses which leaf method runs. Each
// call makes its own global roll and its own "xor" draw, so the damage pass and the modifier pass
// can come out differently.
void DamageAttributeStore::Accumulate(Contribution contribution, CombatAttributeAccumulator& acc,
                                      unsigned int level) const {
    // Plain leaves come before the global roll and don't depend on it. The last argument is false
    // for them and true for grouped leaves.
    for (const auto& leaf : plainAttributes_) ((*leaf).*contribution)(acc, level, acc.GetRandomGen(), false);

    float chance = GetGlobalChance(level);
    // Written as a negated comparison so that NaN also stops here. With no chance, the groups are
    // skipped without drawing a random number.
    if (!(chance > 0.0f)) return;
    // A roll equal to the chance passes.
    if (acc.GetRandomGen().FGenerate(0.0f, 100.0f) > chance) return;
    // The one roll above covers both groups. With a chance of 25, a roll of 10 lets all these
    // leaves through and goes on to the "xor" draw, while a roll of 60 has already returned.
    for (const auto& leaf : globalAndAttributes_) ((*leaf).*contribution)(acc, level, acc.GetRandomGen(), true);

    if (globalXorAttributes_.empty()) return;
    float total = 0.0f;
    // For "xor" leaves the leaf chance serves as a weight relative to the others, so the chances
    // need not add up to 100.
    for (const auto& leaf : globalXorAttributes_) total += leaf->GetChance(level);
    float pick = acc.GetRandomGen().FGenerate(0.0f, total);
    float sum = 0.0f;
    // Walks the running sum until it reaches the pick. With chances 10 and 30 the total is 40; a
    // pick of 25 is above 10 but within 40, so the second leaf applies. The chances are added in
    // the same order as for the total, so the last sum matches it and a pick at the very top still
    // finds a leaf.
    for (const auto& leaf : globalXorAttributes_) {
        sum += leaf->GetChance(level);
        if (pick <= sum) {
            ((*leaf).*contribution)(acc, level, acc.GetRandomGen(), true);
            return;
        }
    }
}

void DamageAttributeStore::AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level) const {
    Accumulate(&DamageAttribute::AddDamageToAccumulator, acc, level);
}

void DamageAttributeStore::AddModifierToAccumulator(CombatAttributeAccumulator& acc, unsigned int level) const {
    Accumulate(&DamageAttribute::AddModifierToAccumulator, acc, level);
}

void DamageAttributeStore::ScaleAttributes(float percent) {
    // The const applies to the lists, not to the leaves they point to, so leaves can be scaled in
    // place while the lists stay unchanged.
    for (const List* list : {&globalXorAttributes_, &globalAndAttributes_, &plainAttributes_})
        for (const auto& leaf : *list) leaf->ScaleAttribute(percent);
}

void DamageAttributeStore::GetCostInfo(CostInfo_DamageAttributes& info) const {
    for (const List* list : {&globalXorAttributes_, &globalAndAttributes_, &plainAttributes_})
        for (const auto& leaf : *list) leaf->GetCostInfo(info);
}

// Writes one group as a heading with its leaf lines below it. The leaves write into temporary
// lists first, because the heading must be left out when none of them produces text.
template <class WriteLeaf>
void DamageAttributeStore::AppendGroupText(const List& group, float chance, const char* percentTag,
                                           const char* fullTag, TextList& second, WriteLeaf writeLeaf) {
    if (group.empty()) return;
    TextList groupFirst, groupSecond, groupThird;
    for (const auto& leaf : group) {
        // The flag lives on the leaf and outlasts this call, so it is set just around the write
        // and put back to false for later text calls.
        leaf->SetHideChanceIndentLine(true);
        writeLeaf(*leaf, groupFirst, groupSecond, groupThird);
        leaf->SetHideChanceIndentLine(false);
    }
    if (groupFirst.empty() && groupSecond.empty() && groupThird.empty()) return;
    LocalizationManager* text = LocalizationManager::Instance();
    // Below 100 the heading shows the number, so 25 uses the percent tag with 25. From 100 up the
    // other tag is used, without a number.
    second.push_back(chance < 100.0f ? text->Format(percentTag, static_cast<double>(chance)) : text->Format(fullTag));
    // All lines go into the caller's second list, even those a leaf put in its first or third, so
    // that they stay together under the heading.
    for (TextList* lines : {&groupFirst, &groupSecond, &groupThird})
        second.insert(second.end(), lines->begin(), lines->end());
}

void DamageAttributeStore::CreateText(TextList& first, TextList& second, TextList& third, unsigned int level) const {
    for (const auto& leaf : plainAttributes_) leaf->CreateText(first, second, third, level);
    auto write = [level](const DamageAttribute& leaf, TextList& a, TextList& b, TextList& c) {
        leaf.CreateText(a, b, c, level);
    };
    // Both groups show the same chance because Accumulate uses one roll for both.
    float chance = GetGlobalChance(level);
    AppendGroupText(globalAndAttributes_, chance, "GlobalPercentChanceOfAllTag", "GlobalChanceOfAllTag", second, write);
    AppendGroupText(globalXorAttributes_, chance, "GlobalPercentChanceOfOneTag", "GlobalChanceOfOneTag", second, write);
}

void DamageAttributeStore::CreateNextText(TextList& first, TextList& second, TextList& third, unsigned int level,
                                          unsigned int nextLevel) const {
    for (const auto& leaf : plainAttributes_) leaf->CreateNextText(first, second, third, level, nextLevel);
    auto write = [level, nextLevel](const DamageAttribute& leaf, TextList& a, TextList& b, TextList& c) {
        leaf.CreateNextText(a, b, c, level, nextLevel);
    };
    // The headings use the next level's chance, while the leaves receive both levels.
    float chance = GetGlobalChance(nextLevel);
    AppendGroupText(globalAndAttributes_, chance, "GlobalPercentChanceOfAllTag", "GlobalChanceOfAllTag", second, write);
    AppendGroupText(globalXorAttributes_, chance, "GlobalPercentChanceOfOneTag", "GlobalChanceOfOneTag", second, write);
}

// --- Loading ---

void CreateDamageAttribute(const DamageAttributeLeafInfo& leaf, DamageAttributeStore& store, const LoadTable& base,
                           const LoadTable* prefix, const LoadTable* suffix, float baseJitter) {
    // Makes a separate leaf for each record, so one type can end up in the store up to three
    // times, each with its own jitter. A leaf that finds nothing to load is destroyed on the early
    // return.
    auto createFrom = [&](const LoadTable& record, float jitter) {
        std::unique_ptr<DamageAttribute> attribute = leaf.create();
        if (!attribute->LoadFromTable(store, record)) return;
        // Filed by its load: the store owns it from here on.
        DamageAttribute* filed = attribute.release();
        // Jitter draws from the store's generator, so the order of loading affects which random
        // values a leaf gets.
        filed->AddJitter(jitter, store.GetRandomGen());
    };
    createFrom(base, baseJitter);
    if (prefix) createFrom(*prefix, prefix->GetFloat("lootRandomizerJitter", 0.0f));
    if (suffix) createFrom(*suffix, suffix->GetFloat("lootRandomizerJitter", 0.0f));
}

#define LEAF(Class) GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(Class)

namespace {

using LoadOrder = DamageAttributeStore::LoadOrder;

// Joins the parts in the order given and keeps duplicates: a type listed in two parts would be
// loaded twice.
LoadOrder Join(std::initializer_list<LoadOrder> parts) {
    LoadOrder order;
    for (const LoadOrder& part : parts) order.insert(order.end(), part.begin(), part.end());
    return order;
}

// Items and skills load this run alike after their own physical damage.
LoadOrder SharedDamages() {
    // An entry added here reaches armor, weapons and skills at once. Types meant for one of them
    // belong in that store's own order.
    return {
        LEAF(DamageAttributeAbsMod_Physical), LEAF(DamageAttributeDurMod_Physical),
        LEAF(DamageAttributeAbsMod_PierceRatio), LEAF(DamageAttributeAbs_Pierce), LEAF(DamageAttributeAbsMod_Pierce),
        LEAF(DamageAttributeDur_Bleeding), LEAF(DamageAttributeAbsMod_Bleeding), LEAF(DamageAttributeDurMod_Bleeding),
        LEAF(DamageAttributeAbs_ElementalDamage), LEAF(DamageAttributeAbsMod_Elemental),
        LEAF(DamageAttributeAbs_Fire), LEAF(DamageAttributeDur_Fire), LEAF(DamageAttributeAbsMod_Fire),
        LEAF(DamageAttributeDurMod_Fire),
        LEAF(DamageAttributeAbs_Cold), LEAF(DamageAttributeDur_Cold), LEAF(DamageAttributeAbsMod_Cold),
        LEAF(DamageAttributeDurMod_Cold),
        LEAF(DamageAttributeAbs_Lightning), LEAF(DamageAttributeDur_Lightning), LEAF(DamageAttributeAbsMod_Lightning),
        LEAF(DamageAttributeDurMod_Lightning),
        LEAF(DamageAttributeAbs_Poison), LEAF(DamageAttributeDur_Poison), LEAF(DamageAttributeAbsMod_Poison),
        LEAF(DamageAttributeDurMod_Poison),
        LEAF(DamageAttributeAbs_PercentCurrentLife),
        LEAF(DamageAttributeAbs_Life), LEAF(DamageAttributeDur_Life), LEAF(DamageAttributeAbsMod_Life),
        LEAF(DamageAttributeDurMod_Life),
        LEAF(DamageAttributeAbs_LifeLeech), LEAF(DamageAttributeDur_LifeLeach), LEAF(DamageAttributeDurMod_LifeLeach),
        LEAF(DamageAttributeAbs_ManaBurn), LEAF(DamageAttributeAbsMod_ManaBurn),
        LEAF(DamageAttributeDur_ManaLeach), LEAF(DamageAttributeDurMod_ManaLeach),
        LEAF(DamageAttributeDur_OffensiveAbility), LEAF(DamageAttributeDurMod_OffensiveAbility),
        LEAF(DamageAttributeDur_DefensiveAbility), LEAF(DamageAttributeDurMod_DefensiveAbility),
        LEAF(DamageAttributeDur_OffensiveReduction), LEAF(DamageAttributeDurMod_OffensiveReduction),
        LEAF(DamageAttributeDur_DefensiveReduction),
        LEAF(DamageAttributeDur_TotalDamageReductionPercent), LEAF(DamageAttributeDur_TotalDamageReductionAbsolute),
        LEAF(DamageAttributeDur_TotalResistanceReductionPercent),
        LEAF(DamageAttributeDur_TotalResistanceReductionAbsolute),
        LEAF(DamageAttributeDur_Fumble), LEAF(DamageAttributeDur_ProjectileFumble),
    };
}

// And the speeds alike, after their effects.
LoadOrder Speeds() {
    return {
        LEAF(DamageAttributeDur_TotalSpeed),
        LEAF(DamageAttributeDur_AttackSpeed), LEAF(DamageAttributeDurMod_AttackSpeed),
        LEAF(DamageAttributeDur_SpellCastSpeed), LEAF(DamageAttributeDurMod_SpellCastSpeed),
        LEAF(DamageAttributeDur_RunSpeed), LEAF(DamageAttributeDurMod_RunSpeed),
    };
}

// Both kinds of item load these after their physical and base damages.
LoadOrder EquipmentCommon() {
    return Join({
        SharedDamages(),
        {LEAF(DamageAttributeReflex_Stun), LEAF(DamageAttributeAbsMod_Stun), LEAF(DamageAttributeReflex_Freeze),
         LEAF(DamageAttributeReflex_Petrify), LEAF(DamageAttributeAbs_Convert), LEAF(DamageAttributeAbs_Confusion)},
        Speeds(),
        // Last for items, unlike skills.
        {LEAF(DamageAttributeAbs_Disruption)},
    });
}

}  // namespace

const DamageAttributeStore::LoadOrder& DamageAttributeStore_Equipment::GetLoadOrder(bool armor) {
    // Built on first use and shared by all stores afterwards, so returning a reference is fine.
    static const LoadOrder armorOrder = Join({{LEAF(DamageAttribute_Physical)}, EquipmentCommon()});
    // Has no DamageAttribute_Physical entry, unlike armor; Load creates the weapon's base physical
    // leaf separately, ahead of this list.
    static const LoadOrder weaponOrder = Join({
        {LEAF(DamageAttributeAbsBase_Fire), LEAF(DamageAttributeAbsBase_Cold), LEAF(DamageAttributeAbsBase_Lightning),
         LEAF(DamageAttributeAbsBase_Poison), LEAF(DamageAttributeAbsBase_Life), LEAF(DamageAttributeAbs_BonusPhysical)},
        EquipmentCommon(),
    });
    return armor ? armorOrder : weaponOrder;
}

void DamageAttributeStore_Equipment::Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix,
                                          bool armor) {
    // Leaves are appended while loading, so without this a second load would stack on top of the
    // first.
    Clear();
    SetGlobalChance(base, prefix, suffix);
    // Reads the base record alone; prefix and suffix take no part in this leaf.
    if (!armor) DamageAttribute_BasePhysical::Create_BasePhysical(*this, base);
    for (const DamageAttributeLeafInfo& leaf : GetLoadOrder(armor))
        CreateDamageAttribute(leaf, *this, base, prefix, suffix, kItemJitter);
}

const DamageAttributeStore::LoadOrder& DamageAttributeStore_Skill::GetLoadOrder() {
    // Compared with items, skills add Dur_Physical, Trap, Taunt and Fear, and load Disruption
    // right after the shared run instead of at the end.
    static const LoadOrder order = Join({
        {LEAF(DamageAttribute_Physical), LEAF(DamageAttributeDur_Physical)},
        SharedDamages(),
        {LEAF(DamageAttributeAbs_Disruption), LEAF(DamageAttributeReflex_Stun), LEAF(DamageAttributeAbsMod_Stun),
         LEAF(DamageAttributeReflex_Trap), LEAF(DamageAttributeReflex_Freeze), LEAF(DamageAttributeReflex_Petrify),
         LEAF(DamageAttributeAbs_Taunt), LEAF(DamageAttributeAbs_Convert), LEAF(DamageAttributeAbs_Fear),
         LEAF(DamageAttributeAbs_Confusion)},
        Speeds(),
    });
    return order;
}

void DamageAttributeStore_Skill::Load(const LoadTable& record) {
    Clear();
    SetGlobalChance(record, nullptr, nullptr);
    // A skill has a single record and passes a jitter of 0, with no prefix or suffix.
    for (const DamageAttributeLeafInfo& leaf : GetLoadOrder()) CreateDamageAttribute(leaf, *this, record, nullptr, nullptr, 0.0f);
}

#undef LEAF

}  // namespace GAME
