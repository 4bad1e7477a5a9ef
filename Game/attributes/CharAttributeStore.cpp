/*
 * Loads character attributes from records into owning lists and passes text, scaling, cost and
 * accumulation requests on to them. Each Load empties the list and walks a static load order;
 * LoadAttribute then creates, fills, filters and jitters one attribute per entry and appends it.
 * The load order therefore fixes both the list order, in which later requests visit the
 * attributes, and the order in which random_ is used. random_ is not owned and has to be set
 * before Load if jitter is wanted.
 */
#include "Game/attributes/CharAttributeStore.h"

#include "Engine/Engine.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/CharAttributeAccumulator.h"

namespace GAME {

CharAttributeStore::CharAttributeStore(const CharAttributeStore& other) { *this = other; }

CharAttributeStore& CharAttributeStore::operator=(const CharAttributeStore& other) {
    // With the same object on both sides CloneList would read the list it is writing.
    if (this == &other) return *this;
    CloneList(other.attributes_, attributes_);
    random_ = other.random_;
    return *this;
}

using T = CharAttributeType;
using Entry = CharAttributeStore::LoadEntry;

namespace {
// Value entries can ask to stay when empty; Mod fixes that flag to false, so a percent modifier
// that loads as nothing is dropped.
Entry Val(T type, float jitter = 0.0f, bool keep = false) { return {type, false, jitter, keep}; }
Entry Mod(T type, float jitter = 0.0f) { return {type, true, jitter, false}; }

// The requirement reductions, loaded alike by items and skills.
void AppendRequirementReductions(std::vector<Entry>& order) {
    // No jitter and no keep flag here: a reduction the records do not give is left out of the
    // store.
    for (T type : {T::GlobalReqReduction, T::WeaponStrengthReqReduction, T::WeaponDexterityReqReduction,
                   T::WeaponIntelligenceReqReduction, T::MeleeStrengthReqReduction, T::MeleeDexterityReqReduction,
                   T::MeleeIntelligenceReqReduction, T::ArmorStrengthReqReduction, T::ArmorDexterityReqReduction,
                   T::ArmorIntelligenceReqReduction, T::JewelryStrengthReqReduction,
                   T::JewelryDexterityReqReduction, T::JewelryIntelligenceReqReduction,
                   T::ShieldStrengthReqReduction, T::ShieldDexterityReqReduction,
                   T::ShieldIntelligenceReqReduction, T::HuntingStrengthReqReduction,
                   T::HuntingDexterityReqReduction, T::HuntingIntelligenceReqReduction,
                   T::StaffStrengthReqReduction, T::StaffDexterityReqReduction,
                   T::StaffIntelligenceReqReduction, T::LevelReqReduction, T::IncreasedExperience})
        order.push_back(Val(type));
}
}  // namespace

void CharAttributeStore::CreateText(TextList& first, TextList& second, unsigned int level) const {
    for (const auto& attribute : attributes_) attribute->CreateText(level, first, second);
}

void CharAttributeStore::CreateNextText(TextList& first, TextList& second, unsigned int level,
                                        unsigned int nextLevel) const {
    for (const auto& attribute : attributes_) attribute->CreateNextText(level, nextLevel, first, second);
}

void CharAttributeStore::AddToStore(CharAttribute* attribute) {
    if (attribute) attributes_.emplace_back(attribute);
}

void CharAttributeStore::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const {
    for (const auto& attribute : attributes_) attribute->AddToAccumulator(accumulator, level);
}

void CharAttributeStore::ScaleAttributes(float percent) {
    for (auto& attribute : attributes_) attribute->ScaleAttribute(percent);
}

void CharAttributeStore::GetCostInfo(CostInfo_CharacterAttributes& info) const {
    for (const auto& attribute : attributes_) attribute->GetCostInfo(info);
}

void CharAttributeStore::LoadAttribute(const LoadEntry& entry, const LoadTable& record, const LoadTable* prefix,
                                       const LoadTable* suffix) {
    // A null result means there is no attribute to load for this type and modifier flag, and the
    // entry is passed over.
    std::unique_ptr<CharAttribute> attribute = CreateCharAttribute(entry.type, entry.modifier);
    if (!attribute) return;
    attribute->LoadBaseTable(record);
    if (prefix) attribute->LoadPrefixTable(*prefix, random_);
    if (suffix) attribute->LoadSuffixTable(*suffix, random_);
    // The test waits for the affix tables, so an attribute that is empty in the base record but
    // given by a prefix is kept. It comes before the jitter, so a dropped entry does not reach
    // AddJitter.
    if (!entry.keepIfEmpty && !attribute->IsNotEmpty()) return;
    if (entry.jitter > 0.0f) attribute->AddJitter(entry.jitter, random_);
    // Goes through the virtual AddToStore, so a derived store that overrides it also sees loaded
    // attributes; release hands over the ownership.
    AddToStore(attribute.release());
}

void CharAttributeStore::LoadAttributes(const std::vector<LoadEntry>& order, const LoadTable& record,
                                        const LoadTable* prefix, const LoadTable* suffix) {
    for (const LoadEntry& entry : order) LoadAttribute(entry, record, prefix, suffix);
}

// --- Bio ---

const std::vector<Entry>& CharAttributeStore_Bio::GetLoadOrder() {
    // Strength, intelligence, dexterity, life and mana stay even when the record gives nothing, so
    // SetBaseValue can find them later. The regenerations, speeds and abilities are dropped when
    // empty, and setting one of those is then logged instead.
    static const std::vector<Entry> order{
        Val(T::Strength, 0, true), Val(T::Intelligence, 0, true), Val(T::Dexterity, 0, true),
        Val(T::Life, 0, true),     Val(T::LifeRegen),             Val(T::Mana, 0, true),
        Val(T::ManaRegen),         Val(T::AttackSpeed),           Val(T::SpellCastSpeed),
        Val(T::RunSpeed),          Val(T::OffensiveAbility),      Val(T::DefensiveAbility),
    };
    return order;
}

void CharAttributeStore_Bio::Load(const LoadTable& record) {
    // Without this a second Load would append duplicates, and the lookups by type would keep
    // finding the old ones.
    Clear();
    LoadAttributes(GetLoadOrder(), record, nullptr, nullptr);
}

void CharAttributeStore_Bio::SetBaseValue(CharAttributeType type, float value) {
    for (auto& attribute : attributes_) {
        if (attribute->GetType() == type) {
            attribute->SetBaseValue(value);
            return;
        }
    }
    gEngine->Log(1, "CharAttributeStore_Bio: Could not find type (%u) to set base values",
                 static_cast<unsigned int>(type));
}

float CharAttributeStore_Bio::GetBaseValue(CharAttributeType type) const {
    for (const auto& attribute : attributes_)
        if (attribute->GetType() == type) return attribute->GetValue(1);
    // An absent type reads the same as one held at 0, so the result does not tell whether
    // SetBaseValue would find it.
    return 0.0f;
}

// --- Equipment ---

const std::vector<Entry>& CharAttributeStore_Equipment::GetLoadOrder() {
    // Built once, on the first call; the lambda is there so the shared reductions can be appended
    // before the list becomes const.
    static const std::vector<Entry> order = [] {
        const float j = kItemJitter;
        // Flat life, regeneration and attack, cast and run speed carry no jitter, while their
        // percent modifiers do. The two ability modifiers are types of their own, so they load as
        // values.
        std::vector<Entry> o{
            Val(T::Strength, j),         Mod(T::Strength, j),
            Val(T::Intelligence, j),     Mod(T::Intelligence, j),
            Val(T::Dexterity, j),        Mod(T::Dexterity, j),
            Val(T::Life),                Mod(T::Life, j),
            Val(T::LifeRegen),           Mod(T::LifeRegen, j),
            Val(T::Mana, j),             Mod(T::Mana, j),
            Val(T::ManaRegen),           Mod(T::ManaRegen, j),
            Val(T::ManaLimitReserve, j), Mod(T::ManaLimitReserve, j),
            Val(T::ManaLimitReserveReduction, j), Mod(T::ManaLimitReserveReduction, j),
            Val(T::OffensiveAbility, j), Val(T::OffensiveAbilityModifier, j),
            Val(T::DefensiveAbility, j), Val(T::DefensiveAbilityModifier, j),
            Mod(T::TotalSpeed, j),
            Val(T::AttackSpeed),         Mod(T::AttackSpeed, j),
            Val(T::SpellCastSpeed),      Mod(T::SpellCastSpeed, j),
            Val(T::RunSpeed),            Mod(T::RunSpeed, j),
            Val(T::DefensiveBlockRecoveryReduction, j), Val(T::EnergyAbsorptionPercent, j),
            Val(T::DodgePercent, j),     Val(T::DeflectProjectile, j),
        };
        AppendRequirementReductions(o);
        return o;
    }();
    return order;
}

void CharAttributeStore_Equipment::Load(const LoadTable& record, const LoadTable* prefix, const LoadTable* suffix,
                                        bool skipBaseAttackSpeed) {
    Clear();
    // Kept out of GetLoadOrder because it depends on the argument. It has no jitter and stays even
    // when empty.
    if (!skipBaseAttackSpeed) LoadAttribute(Val(T::BaseAttackSpeed, 0, true), record, prefix, suffix);
    LoadAttributes(GetLoadOrder(), record, prefix, suffix);
}

// --- Skill ---

const std::vector<Entry>& CharAttributeStore_Skill::GetLoadOrder() {
    // The same types as for items, without jitter and without ManaLimitReserve, which
    // CharAttributeStore_SkillPenalty loads into a store of its own.
    static const std::vector<Entry> order = [] {
        std::vector<Entry> o{
            Val(T::Strength),     Mod(T::Strength),     Val(T::Intelligence), Mod(T::Intelligence),
            Val(T::Dexterity),    Mod(T::Dexterity),    Val(T::Life),         Mod(T::Life),
            Val(T::LifeRegen),    Mod(T::LifeRegen),    Val(T::Mana),         Mod(T::Mana),
            Val(T::ManaRegen),    Mod(T::ManaRegen),    Val(T::ManaLimitReserveReduction),
            Mod(T::ManaLimitReserveReduction),          Val(T::OffensiveAbility),
            Val(T::OffensiveAbilityModifier),           Val(T::DefensiveAbility),
            Val(T::DefensiveAbilityModifier),           Mod(T::TotalSpeed),
            Val(T::RunSpeed),     Mod(T::RunSpeed),     Val(T::AttackSpeed),  Mod(T::AttackSpeed),
            Val(T::SpellCastSpeed), Mod(T::SpellCastSpeed),
            Val(T::DefensiveBlockRecoveryReduction),    Val(T::EnergyAbsorptionPercent),
            Val(T::DodgePercent), Val(T::DeflectProjectile),
        };
        AppendRequirementReductions(o);
        return o;
    }();
    return order;
}

void CharAttributeStore_Skill::Load(const LoadTable& record) {
    Clear();
    LoadAttributes(GetLoadOrder(), record, nullptr, nullptr);
}

// --- Skill penalty ---

const std::vector<Entry>& CharAttributeStore_SkillPenalty::GetLoadOrder() {
    // Both entries are dropped when empty, so a record that reserves no mana leaves this store
    // empty.
    static const std::vector<Entry> order{Val(T::ManaLimitReserve), Mod(T::ManaLimitReserve)};
    return order;
}

void CharAttributeStore_SkillPenalty::Load(const LoadTable& record) {
    Clear();
    LoadAttributes(GetLoadOrder(), record, nullptr, nullptr);
}

}  // namespace GAME
