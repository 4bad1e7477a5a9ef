/*
 * Fills, keeps and hands out the defence attributes of items, skills and creatures. Each Load
 * empties its store, then walks a fixed order of leaves; a created attribute is filed in the store
 * when its record loads, or thrown away. The base class asks the whole list for text, cost or
 * scaling. AddToAccumulator passes the list to combat, through a cached split into runs when the
 * accumulator keeps its own chances. That cache holds raw pointers into the store, so whatever
 * changes the list or its values must also clear handOversValid_.
 */
#include "Game/attributes/DefenseAttributeStore.h"

#include <utility>

#include "Engine/LoadTable.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/CombatAttributeAccumulator.h"

namespace GAME {

// --- DefenseAttributeStore ---

DefenseAttributeStore::DefenseAttributeStore(const DefenseAttributeStore& other) { *this = other; }

// The cached runs point at the attributes held before, so they are marked stale and built again
// from the clones when next needed. Both stores then draw from the same generator object.
DefenseAttributeStore& DefenseAttributeStore::operator=(const DefenseAttributeStore& other) {
    if (this == &other) return *this;
    CloneList(other.attributes_, attributes_);
    randomGen_ = other.randomGen_;
    handOversValid_ = false;
    return *this;
}

DefenseAttributeStore::DefenseAttributeStore(DefenseAttributeStore&& other) noexcept
    : attributes_(std::move(other.attributes_)), randomGen_(other.randomGen_) {
    // The source's cached runs still name attributes that now belong to this store, so clearing it
    // must also mark them stale. It keeps its generator and can be filled again.
    other.Clear();
}

DefenseAttributeStore& DefenseAttributeStore::operator=(DefenseAttributeStore&& other) noexcept {
    if (this == &other) return *this;
    attributes_ = std::move(other.attributes_);
    randomGen_ = other.randomGen_;
    handOversValid_ = false;
    other.Clear();
    return *this;
}

void DefenseAttributeStore::CreateText(TextList& baseText, TextList& bonusText, unsigned int level) const {
    for (const auto& attribute : attributes_) attribute->CreateText(level, baseText, bonusText);
}

void DefenseAttributeStore::CreateNextText(TextList& baseText, TextList& bonusText, unsigned int level,
                                           unsigned int nextLevel) const {
    for (const auto& attribute : attributes_) attribute->CreateNextText(level, nextLevel, baseText, bonusText);
}

// The pointer must come from new and have no other owner, as a unique_ptr takes it over. Cached
// runs do not know the new attribute, hence the stale mark.
void DefenseAttributeStore::AddAttribute(DefenseAttribute* attribute) {
    if (attribute) attributes_.emplace_back(attribute);
    handOversValid_ = false;
}

// Splits the list at each attribute of kind Other and keeps its order. Plain A, other X, plain B,
// plain C give the runs {A, X} and {B C, null}; two others X, Y give {empty, X}, {empty, Y} and
// {empty, null}. The closing run is added even when it is empty.
void DefenseAttributeStore::MakeHandOvers(unsigned int level) const {
    using Kind = DefenseAttribute::HandOverKind;
    plainHandOvers_.clear();
    handOverRuns_.clear();
    // Room for every attribute first, so that the runs may point into the list as it fills.
    plainHandOvers_.reserve(attributes_.size());
    size_t begin = 0;
    // The run of plain hand-overs since the last one ends before `other` (null: the end).
    auto endRun = [&](const DefenseAttribute* other) {
        handOverRuns_.push_back({CombatAttributeAccumulator::MakeRun(plainHandOvers_.data() + begin,
                                                                     plainHandOvers_.size() - begin),
                                 other});
        begin = plainHandOvers_.size();
    };
    for (const auto& attribute : attributes_) {
        const Kind kind = attribute->GetHandOverKind();
        if (kind == Kind::Other) {
            endRun(attribute.get());
            continue;
        }
        // The cast relies on every kind except Other being reported only by classes derived from
        // DefenseAttribute_Typical. A new kind for which that does not hold needs its own branch
        // above.
        plainHandOvers_.push_back(
            {GetLevelValue(attribute->GetChances(), level),
             GetLevelValue(static_cast<const DefenseAttribute_Typical&>(*attribute).GetValues(), level),
             attribute->GetType(), kind == Kind::Restricted});
    }
    endRun(nullptr);
    handOverLevel_ = level;
    handOversValid_ = true;
}

void DefenseAttributeStore::AddToAccumulator(CombatAttributeAccumulator& acc, unsigned int level) const {
    // Here the attributes are asked one by one in list order, and the cache is neither read nor
    // built.
    if (!acc.HasOwnChances()) {
        for (const auto& attribute : attributes_) attribute->AddToAccumulator(acc, level, acc.GetRandomGen(), false);
        return;
    }
    // A creature's resistances are asked on every blow: the plain absolute
    // ones are handed over here as their own AddToAccumulator would (an
    // accumulator that keeps its own chances multiplies by 1).
    if (!handOversValid_ || handOverLevel_ != level) MakeHandOvers(level);
    // Replays the list order: a run's plain defences go in as one batch, followed by the single
    // attribute that ended it.
    for (const HandOverRun& run : handOverRuns_) {
        acc.AddAbsoluteDefenses(run.plain);
        if (run.other) run.other->AddToAccumulator(acc, level, acc.CombatAttributeAccumulator::GetRandomGen(), false);
    }
}

// Scaling changes values the cached runs have already looked up, so they must be built again.
void DefenseAttributeStore::ScaleAttributes(float percent) {
    for (const auto& attribute : attributes_) attribute->ScaleAttribute(percent);
    handOversValid_ = false;
}

void DefenseAttributeStore::GetCostInfo(CostInfo_DefenseAttributes& info) const {
    for (const auto& attribute : attributes_) attribute->GetCostInfo(info);
}

// --- Loading ---

void CreateDefenseAttribute(const DefenseAttributeLeafInfo& leaf, DefenseAttributeStore& store, const LoadTable& base,
                            const LoadTable* prefix, const LoadTable* suffix, float baseJitter) {
    // Runs up to three times per leaf, so an item can hold separate attributes of one class from
    // its base, prefix and suffix, in that order.
    auto createFrom = [&](const LoadTable& record, float jitter) {
        std::unique_ptr<DefenseAttribute> attribute = leaf.create();
        if (!attribute->LoadFromTable(store, record, false)) return;
        // Filed by its load: the store owns it from here on.
        DefenseAttribute* filed = attribute.release();
        // Jitter changes the values after filing. No hand-overs may be built between the two
        // steps, or they would keep the figures from before the jitter.
        filed->AddJitter(jitter, store.GetRandomGen());
    };
    createFrom(base, baseJitter);
    if (prefix) createFrom(*prefix, prefix->GetFloat("lootRandomizerJitter", 0.0f));
    if (suffix) createFrom(*suffix, suffix->GetFloat("lootRandomizerJitter", 0.0f));
}

void CreateCharacterDefenseAttribute(const DefenseAttributeLeafInfo& leaf, DefenseAttributeStore& store,
                                     const LoadTable& record) {
    std::unique_ptr<DefenseAttribute> attribute = leaf.create();
    // On success the store already holds the pointer, and leaving it in the unique_ptr as well
    // would delete it twice.
    if (attribute->LoadFromTable(store, record, true)) attribute.release();
}

#define LEAF(Class) GAME_DEFENSE_ATTRIBUTE_LEAF_INFO(Class)
// For Fire this pastes the Abs, Dur, AbsMod and DurMod classes in that order, so a kind can use
// the block only if all four classes exist.
#define ELEMENT_BLOCK(Kind)                                                                  \
    LEAF(DefenseAttributeAbs_##Kind), LEAF(DefenseAttributeDur_##Kind), LEAF(DefenseAttributeAbsMod_##Kind), \
        LEAF(DefenseAttributeDurMod_##Kind)

// Items and skills load this run alike, after their physical defences.
#define SHARED_DEFENSES                                                                                     \
    LEAF(DefenseAttributeAbs_Pierce), LEAF(DefenseAttributeAbsMod_Pierce),                                  \
    LEAF(DefenseAttributeAbs_Bleeding), LEAF(DefenseAttributeDur_Bleeding),                                 \
    LEAF(DefenseAttributeAbsMod_Bleeding), LEAF(DefenseAttributeDurMod_Bleeding),                           \
    LEAF(DefenseAttributeAbs_ElementalResistance),                                                          \
    ELEMENT_BLOCK(Fire), ELEMENT_BLOCK(Cold), ELEMENT_BLOCK(Lightning), ELEMENT_BLOCK(Poison),              \
    ELEMENT_BLOCK(Life), ELEMENT_BLOCK(LifeLeach), ELEMENT_BLOCK(ManaLeach),                                \
    LEAF(DefenseAttributeAbs_Stun), LEAF(DefenseAttributeAbsMod_Stun),                                      \
    LEAF(DefenseAttributeAbs_Trap), LEAF(DefenseAttributeAbs_Freeze), LEAF(DefenseAttributeAbs_Petrify),    \
    LEAF(DefenseAttributeAbs_Disruption), LEAF(DefenseAttributeAbs_Taunt), LEAF(DefenseAttributeAbs_Fear),  \
    LEAF(DefenseAttributeAbs_Confusion)

// Built once on the first call, then shared. A leaf's position fixes where its attributes stand in
// the list, and so the order of text lines and jitter draws: moving an entry gives other jitter
// from the same generator state.
const DefenseAttributeStore::LoadOrder& DefenseAttributeStore_Equipment::GetLoadOrder() {
    static const LoadOrder order{
        LEAF(DefenseAttributeAbsMod_Protection), LEAF(DefenseAttributeAbsMod_Absorption),
        LEAF(DefenseAttributeAbs_Physical), LEAF(DefenseAttributeAbsMod_Physical),
        LEAF(DefenseAttributeDur_Physical), LEAF(DefenseAttributeDurMod_Physical),
        SHARED_DEFENSES,
        LEAF(DefenseAttributeMisc_BlockModifier), LEAF(DefenseAttributeMisc_Reflect),
    };
    return order;
}

void DefenseAttributeStore_Equipment::Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix,
                                           bool createBaseProtection, CombatAttributeRegion region) {
    Clear();
    // Must run before the loop, so that the base protection stands first in the list.
    if (createBaseProtection)
        DefenseAttribute_BaseProtectionAbsorption::Create_BaseAbsorptionProtection(*this, base, prefix, suffix,
                                                                                   kItemJitter, region);
    for (const DefenseAttributeLeafInfo& leaf : GetLoadOrder())
        CreateDefenseAttribute(leaf, *this, base, prefix, suffix, kItemJitter);
}

// The item order with the physical duration defence before its modifier, plus
// the conversion resistance and the two monster-only defences items never get.
const DefenseAttributeStore::LoadOrder& DefenseAttributeStore_Skill::GetLoadOrder() {
    static const LoadOrder order{
        LEAF(DefenseAttribute_SkillProtectionAbsorption),
        LEAF(DefenseAttributeAbsMod_Protection), LEAF(DefenseAttributeAbsMod_Absorption),
        LEAF(DefenseAttributeAbs_Physical), LEAF(DefenseAttributeDur_Physical),
        LEAF(DefenseAttributeAbsMod_Physical), LEAF(DefenseAttributeDurMod_Physical),
        SHARED_DEFENSES,
        LEAF(DefenseAttributeAbs_Convert),
        LEAF(DefenseAttributeMisc_BlockModifier), LEAF(DefenseAttributeMisc_Reflect),
        LEAF(DefenseAttributeAbs_ManaBurnRatio), LEAF(DefenseAttributeAbs_PercentCurrentLife),
    };
    return order;
}

// There are no affix records here, so a leaf is loaded from the one record only.
void DefenseAttributeStore_Skill::Load(const LoadTable& record) {
    Clear();
    for (const DefenseAttributeLeafInfo& leaf : GetLoadOrder())
        CreateDefenseAttribute(leaf, *this, record, nullptr, nullptr, 0.0f);
}

const DefenseAttributeStore::LoadOrder& DefenseAttributeStore_Character::GetLoadOrder() {
    static const LoadOrder order{
        LEAF(DefenseAttributeAbs_Physical), LEAF(DefenseAttributeAbs_Pierce), LEAF(DefenseAttributeAbs_Bleeding),
        LEAF(DefenseAttributeAbs_Fire),     LEAF(DefenseAttributeAbs_Cold),   LEAF(DefenseAttributeAbs_Lightning),
        LEAF(DefenseAttributeAbs_Poison),   LEAF(DefenseAttributeAbs_Life),   LEAF(DefenseAttributeAbs_Stun),
        LEAF(DefenseAttributeAbs_Trap),     LEAF(DefenseAttributeAbs_Freeze), LEAF(DefenseAttributeAbs_Petrify),
    };
    return order;
}

void DefenseAttributeStore_Character::Load(const LoadTable& record) {
    Clear();
    for (const DefenseAttributeLeafInfo& leaf : GetLoadOrder()) CreateCharacterDefenseAttribute(leaf, *this, record);
}

#undef SHARED_DEFENSES
#undef ELEMENT_BLOCK
#undef LEAF

}  // namespace GAME
