/*
 * Gives defence attributes their behaviour, from record to combat. A load copies per-level numbers
 * out of a record and files the object in a store; scaling and jitter then rewrite the held
 * numbers in place, and text, price and accumulator calls read whatever they have become.
 * DefenseAttribute_Typical does the shared work for one value per level and leaves to its families
 * which item HandOver makes and which price sum counts. The protection classes go their own way,
 * with affix amounts and no chance. The leaf table at the end pairs class names with factories.
 */
#include "Game/attributes/DefenseAttribute.h"

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeDefense.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

using C = CombatAttributeType;

namespace {

std::u16string DefensePiece(const char* tag, float value) {
    return LocalizationManager::Instance()->Format(tag, static_cast<double>(value));
}

}  // namespace

// --- DefenseAttribute ---

bool DefenseAttribute::LoadFromTable(DefenseAttributeStore&, const LoadTable& table, bool) {
    // A null key leaves the chances empty. The false only says that nothing was filed:
    // DefenseAttribute_Typical ignores it and decides by its values.
    if (chanceKey_) table.GetFloatArray(chanceKey_, chances_);
    return false;
}

float DefenseAttribute::GetChance(unsigned int level) const { return GetLevelValue(chances_, level); }

float DefenseAttribute::Jitter(float value, float percent, RandomUniform& random) {
    return JitterValue(value, percent, random);
}

float DefenseAttribute::Scale(float value, float percent) { return ScaleValue(value, percent); }

// --- DefenseAttribute_Typical ---

bool DefenseAttribute_Typical::LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, bool keepIfEmpty) {
    DefenseAttribute::LoadFromTable(store, table, keepIfEmpty);
    table.GetFloatArray(valueKey_, values_);
    // Must come before the empty test, or a record holding just 0 would be filed as a real
    // attribute.
    PruneSingleZero(values_);
    if (values_.empty()) {
        // Returns before the store has seen the object, so the caller still owns it; after a true
        // the store does.
        if (!keepIfEmpty) return false;
        values_.push_back(0.0f);
    }
    store.AddAttribute(this);
    return true;
}

float DefenseAttribute_Typical::GetValue(unsigned int level) const { return GetLevelValue(values_, level); }

std::u16string DefenseAttribute_Typical::MakeLine(unsigned int level) const {
    std::u16string line;
    float chance = GetChance(level);
    if (chance > 0.0f) line += DefensePiece("ChanceOfTag", chance);
    line += DefensePiece(tag_, GetValue(level));
    return line;
}

void DefenseAttribute_Typical::CreateText(unsigned int level, TextList&, TextList& bonusText) const {
    // A value of 0 hides the whole line, even when the level has a chance.
    if (GetValue(level) == 0.0f) return;
    bonusText.push_back(MakeLine(level));
}

void DefenseAttribute_Typical::CreateNextText(unsigned int level, unsigned int nextLevel, TextList&,
                                              TextList& bonusText) const {
    // A change in either figure is enough for a line. It shows the full figures of nextLevel, not
    // the difference: from 10 to 15 it reads 15.
    if (GetValue(nextLevel) == GetValue(level) && GetChance(nextLevel) == GetChance(level)) return;
    bonusText.push_back(MakeLine(nextLevel));
}

void DefenseAttribute_Typical::AddToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform&,
                                                bool ignoreChance) const {
    float chance = GetChance(level);
    // Every attack asks each of the defender's attributes: an accumulator
    // that keeps its own chances answers without virtual calls (its
    // multiplier is 1).
    if (acc.HasOwnChances()) {
        // With ignoreChance the test short-circuits and no draw is made at all.
        if (!ignoreChance && !acc.DrawChance(chance)) return;
        HandOver(acc, GetValue(level));
        return;
    }
    if (!ignoreChance && !acc.EvaluateChance(chance)) return;
    // The multiplier applies even when ignoreChance skipped the test: a value of 20 at a
    // multiplier of 0.5 hands over 10.
    HandOver(acc, GetValue(level) * acc.GetChanceMultiplier(chance));
}

void DefenseAttribute_Typical::ScaleAttribute(float percent) {
    if (percent == 0.0f) return;
    // Overwrites the loaded values, so a second call scales the already scaled ones. Chances are
    // left alone.
    for (float& value : values_) value = Scale(value, percent);
}

void DefenseAttribute_Typical::AddJitter(float percent, RandomUniform* random) {
    // The negated comparison also turns away a NaN percent, which a test for 0 or less would let
    // through.
    if (!(percent > 0.0f) || !random) return;
    percent = ClampJitterPercent(percent);
    // Runs in level order, so a given generator state leads to the same values again. Repeated
    // calls would pile jitter on jitter.
    for (float& value : values_) value = Jitter(value, percent, *random);
}

void DefenseAttribute_Typical::GetCostInfo(CostInfo_DefenseAttributes& info) const {
    float worth = GetValue(1);
    float chance = GetChance(1);
    // A chance is in percent: a value of 20 at a chance of 25 is worth 5. A chance of 0 means the
    // value is not subject to one and counts in full.
    if (chance > 0.0f) worth *= chance * 0.01f;
    if (worth == 0.0f) return;
    // CostSum returns a reference into info, so this adds straight to the family's own field.
    CostSum(info) += worth;
    info.count += 1;
}

// --- Families ---

void DefenseAttributeAbs::HandOver(CombatAttributeAccumulator& acc, float value) const {
    // A store may take this kind inline without coming through here (see HandOverKind), so the
    // type, value and flag passed here have to match what GetHandOverKind promises.
    acc.AddAbsoluteDefense(GetType(), value, false);
}

void DefenseAttributeAbsRestricted::HandOver(CombatAttributeAccumulator& acc, float value) const {
    acc.AddAbsoluteDefense(GetType(), value, true);
}

void DefenseAttributeDur::HandOver(CombatAttributeAccumulator& acc, float value) const {
    acc.AddDefense(new CombatAttributeDurDefense(GetType(), value));
}

void DefenseAttributeAbsMod::HandOver(CombatAttributeAccumulator& acc, float value) const {
    acc.AddDefenseModifier(new CombatAttributeAbsDefenseMod(GetType(), value));
}

void DefenseAttributeDurMod::HandOver(CombatAttributeAccumulator& acc, float value) const {
    acc.AddDefenseModifier(new CombatAttributeDurDefenseMod(GetType(), value));
}

// Derives from the absolute family for its price sum but makes a different item, which is why its
// constructor resets the kind to Other.
void DefenseAttributeMisc::HandOver(CombatAttributeAccumulator& acc, float value) const {
    acc.AddDefense(new CombatAttributeDefenseMisc(GetType(), value));
}

void DefenseAttributeAbs_ElementalResistance::HandOver(CombatAttributeAccumulator& acc, float value) const {
    // Each type gets the value undivided: 15 gives 15 against Cold, Fire and Lightning, not 5. The
    // chance was tested once in AddToAccumulator, so all three arrive or none does.
    for (C type : {C::Cold, C::Fire, C::Lightning}) acc.AddAbsoluteDefense(type, value, false);
}

// --- DefenseAttribute_BaseProtectionAbsorption ---

bool DefenseAttribute_BaseProtectionAbsorption::LoadFromTable(DefenseAttributeStore& store, const LoadTable& table,
                                                              bool) {
    // Copied at load time; a later change in the engine does not reach this object. Without an
    // engine a new object stays at 0, and AddToAccumulator then hands over nothing.
    if (gGameEngine) absorption_ = gGameEngine->GetArmorDefensiveAbsorption();
    table.GetFloatArray("defensiveProtection", protection_);
    store.AddAttribute(this);
    return true;
}

bool DefenseAttribute_BaseProtectionAbsorption::LoadFromTable(DefenseAttributeStore& store, const LoadTable& base,
                                                              const LoadTable* prefix, const LoadTable* suffix,
                                                              bool keepIfEmpty) {
    if (prefix) prefixProtection_ = prefix->GetFloat("defensiveProtection", 0.0f);
    if (suffix) suffixProtection_ = suffix->GetFloat("defensiveProtection", 0.0f);
    // Files the object in the store, so a caller must not file it again. A missing affix record
    // leaves its protection as it was, 0 for a new object.
    LoadFromTable(store, base, keepIfEmpty);
    return true;
}

float DefenseAttribute_BaseProtectionAbsorption::GetProtection(unsigned int level) const {
    return GetLevelValue(protection_, level);
}

void DefenseAttribute_BaseProtectionAbsorption::CreateText(unsigned int level, TextList& baseText,
                                                           TextList& bonusText) const {
    float protection = GetProtection(level);
    if (protection != 0.0f) baseText.push_back(DefensePiece("DefenseAbsorptionProtection", protection));
    // The affix amounts do not depend on the level, so this line reads the same at every level.
    float bonus = suffixProtection_ + prefixProtection_;
    if (bonus != 0.0f) bonusText.push_back(DefensePiece("DefenseAbsorptionProtectionBonus", bonus));
}

void DefenseAttribute_BaseProtectionAbsorption::AddToAccumulator(CombatAttributeAccumulator& acc, unsigned int level,
                                                                 RandomUniform&, bool) const {
    // Base and affixes merge into one item: 40 with a suffix of 5 and a prefix of 3 gives 48.
    // Unlike the typical attributes, a total of 0 is not handed over.
    float total = GetProtection(level) + suffixProtection_ + prefixProtection_;
    if (total > 0.0f && absorption_ > 0.0f)
        acc.AddDefense(new CombatAttributeDefense_AbsorptionProtection(absorption_, total, region_));
}

void DefenseAttribute_BaseProtectionAbsorption::ScaleAttribute(float percent) {
    for (float& protection : protection_) protection = Scale(protection, percent);
}

void DefenseAttribute_BaseProtectionAbsorption::AddJitter(float percent, RandomUniform* random) {
    if (!(percent > 0.0f) || !random) return;
    percent = ClampJitterPercent(percent);
    // An absent affix stays at 0 and skips its Jitter call.
    if (prefixProtection_ > 0.0f) prefixProtection_ = Jitter(prefixProtection_, percent, *random);
    if (suffixProtection_ > 0.0f) suffixProtection_ = Jitter(suffixProtection_, percent, *random);
}

void DefenseAttribute_BaseProtectionAbsorption::GetCostInfo(CostInfo_DefenseAttributes& info) const {
    float worth = GetProtection(1) + suffixProtection_ + prefixProtection_;
    if (worth == 0.0f) return;
    info.armor += worth;
    info.count += 1;
}

void DefenseAttribute_BaseProtectionAbsorption::Create_BaseAbsorptionProtection(
    DefenseAttributeStore& store, const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix,
    float jitter, CombatAttributeRegion region) {
    // Holds the object only until the load has filed it. Without the release below, both this
    // pointer and the store would delete it.
    auto attribute = std::make_unique<DefenseAttribute_BaseProtectionAbsorption>();
    if (!attribute->LoadFromTable(store, base, prefix, suffix, false)) return;
    // Filed by its load: the store owns it from here on.
    DefenseAttribute_BaseProtectionAbsorption* filed = attribute.release();
    filed->SetRegion(region);
    // Has to follow the load, which reads the affix protections that the jitter changes. The store
    // holds this same object, so it sees the region and the jittered amounts.
    filed->AddJitter(jitter, store.GetRandomGen());
}

// --- DefenseAttribute_SkillProtectionAbsorption ---

void DefenseAttribute_SkillProtectionAbsorption::CreateText(unsigned int level, TextList&,
                                                            TextList& bonusText) const {
    // Leaves out the affix sum that the armour version shows.
    float protection = GetProtection(level);
    if (protection != 0.0f) bonusText.push_back(DefensePiece("DefenseAbsorptionProtection", protection));
}

void DefenseAttribute_SkillProtectionAbsorption::CreateNextText(unsigned int level, unsigned int nextLevel,
                                                                TextList&, TextList& bonusText) const {
    float next = GetProtection(nextLevel);
    // The difference only decides whether there is a line; the text carries the full protection of
    // nextLevel.
    if (next - GetProtection(level) != 0.0f) bonusText.push_back(DefensePiece("DefenseAbsorptionProtection", next));
}

// --- The leaf table ---

const std::vector<DefenseAttributeLeafInfo>& GetDefenseAttributeLeaves() {
// Takes the class name from a leaf row and drops the other columns. The same rows declare the
// classes in the header, so a new row there gets its table entry too; a leaf written by hand needs
// its own entry below.
#define GAME_DEFENSE_ATTRIBUTE_ROW(Class, ...) GAME_DEFENSE_ATTRIBUTE_LEAF_INFO(Class),
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<DefenseAttributeLeafInfo> leaves{
        GAME_DEFENSE_ATTRIBUTE_ABS_LEAVES(GAME_DEFENSE_ATTRIBUTE_ROW)
        GAME_DEFENSE_ATTRIBUTE_LEAF_INFO(DefenseAttributeAbs_ElementalResistance),
        GAME_DEFENSE_ATTRIBUTE_LEAF_INFO(DefenseAttributeAbs_ManaBurnRatio),
        GAME_DEFENSE_ATTRIBUTE_LEAF_INFO(DefenseAttributeAbs_PercentCurrentLife),
        GAME_DEFENSE_ATTRIBUTE_DUR_LEAVES(GAME_DEFENSE_ATTRIBUTE_ROW)
        GAME_DEFENSE_ATTRIBUTE_ABSMOD_LEAVES(GAME_DEFENSE_ATTRIBUTE_ROW)
        GAME_DEFENSE_ATTRIBUTE_DURMOD_LEAVES(GAME_DEFENSE_ATTRIBUTE_ROW)
        GAME_DEFENSE_ATTRIBUTE_LEAF_INFO(DefenseAttribute_BaseProtectionAbsorption),
        GAME_DEFENSE_ATTRIBUTE_LEAF_INFO(DefenseAttribute_SkillProtectionAbsorption),
    };
#undef GAME_DEFENSE_ATTRIBUTE_ROW
    return leaves;
}

}  // namespace GAME
