/*
 * Loads, changes and reads out character attributes, and keeps the table from which leaves are
 * created. A leaf holds three parts, a per-level list, a prefix value and a suffix value, and
 * GetValue joins them for texts, accumulation and cost. Loading fills the parts, and AddJitter and
 * ScaleAttribute then rewrite them in place, so they belong before the first read. Val families
 * pass the result to the accumulator as a value, Mod families as a modifier. CreateCharAttribute
 * finds a leaf's factory by type and kind in an index built from GetCharAttributeLeaves.
 */
#include "Game/attributes/CharAttribute.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/CharAttributeAccumulator.h"

namespace GAME {

void CharAttribute::LoadBaseTable(const LoadTable& record) {
    record.GetFloatArray(recordKey_, values_);
    PruneSingleZero(values_);
}

// Returns the value instead of storing it, so prefix and suffix share one path. Without a
// generator the record's value comes back unchanged.
float CharAttribute::LoadAffixValue(const LoadTable& affix, RandomUniform* random) const {
    float value = affix.GetFloat(recordKey_, 0.0f);
    // The affix's own percent is used as it stands (no clamp), and a value is
    // moved by at least 1 even at 0 percent.
    if (random) value = Jitter(value, affix.GetFloat("lootRandomizerJitter", 0.0f), *random);
    return value;
}

// Replaces an earlier prefix value instead of adding to it. With a generator, a non-zero value
// takes a draw, so the order of prefix and suffix loads affects the results an item's seed gives.
void CharAttribute::LoadPrefixTable(const LoadTable& prefix, RandomUniform* random) {
    prefixValue_ = LoadAffixValue(prefix, random);
}

void CharAttribute::LoadSuffixTable(const LoadTable& suffix, RandomUniform* random) {
    suffixValue_ = LoadAffixValue(suffix, random);
}

void CharAttribute::CreateText(unsigned int level, TextList&, TextList& second) const {
    // Level 0 gives 0 and so adds no text.
    float value = GetValue(level);
    if (value != 0.0f) second.push_back(LocalizationManager::Instance()->Format(displayTag_, static_cast<double>(value)));
}

// Shows the total at nextLevel, not the difference. With the list {10, 15}, going from level 2 to
// 3 reads 15 both times and adds nothing; going from 1 to 2 adds the text for 15.
void CharAttribute::CreateNextText(unsigned int level, unsigned int nextLevel, TextList&, TextList& second) const {
    float next = GetValue(nextLevel);
    if (next != GetValue(level))
        second.push_back(LocalizationManager::Instance()->Format(displayTag_, static_cast<double>(next)));
}

// A one-entry list serves every level from 1 up, so the value no longer depends on level.
void CharAttribute::SetBaseValue(float value) {
    values_.assign(1, value);
    prefixValue_ = 0.0f;
    suffixValue_ = 0.0f;
}

void CharAttribute::AddJitter(float percent, RandomUniform* random) {
    // Written as a negated comparison so that a NaN percent also returns here. Returning early
    // takes no draw from the generator.
    if (!(percent > 0.0f) || !random) return;
    percent = ClampJitterPercent(percent);
    // Entries move independently, in list order. At 20 percent an entry of 50 lands between 40 and
    // 60; an entry of 3 has trunc(0.6) = 0, raised to 1, and lands between 2 and 4.
    for (float& value : values_) value = Jitter(value, percent, *random);
}

// Unlike AddJitter, this also changes the affix values. The parts are truncated separately: at 10
// percent a base of 15 becomes 16 and a prefix of 5 stays 5, 21 together, while 20 scaled as a
// whole would give 22.
void CharAttribute::ScaleAttribute(float percent) {
    if (percent == 0.0f) return;
    for (float& value : values_) value = Scale(value, percent);
    prefixValue_ = Scale(prefixValue_, percent);
    suffixValue_ = Scale(suffixValue_, percent);
}

float CharAttribute::GetValue(unsigned int level) const {
    // GetLevelValue already gives 0 for level 0, but without this test the affix values would
    // still be added.
    if (level == 0) return 0.0f;
    // With the list {10, 20}, prefix 3 and suffix 2, level 1 gives 15 and level 5 gives 25.
    return GetLevelValue(values_, level) + prefixValue_ + suffixValue_;
}

// Looks at the parts, not at their sum: a list {5} with a prefix of -5 totals 0 at level 1 but is
// not empty. A one-entry list set to 0 by SetBaseValue also counts as not empty.
bool CharAttribute::IsNotEmpty() const { return !values_.empty() || prefixValue_ != 0.0f || suffixValue_ != 0.0f; }

float CharAttribute::Jitter(float value, float percent, RandomUniform& random) const {
    return JitterValue(value, percent, random);
}

float CharAttribute::Scale(float value, float percent) const { return ScaleValue(value, percent); }

// Cost is measured at level 1, whatever level the attribute is used at. A total of 0 adds neither
// to the sum nor to the count.
void CharAttribute::ReportCost(CostInfo_CharacterAttributes& info, CostInfo_CharacterAttributes::Group group) const {
    float value = GetValue(1);
    if (value != 0.0f) info.Add(group, value, 1);
}

// --- Families ---

using Cost = CostInfo_CharacterAttributes;

// A value of 0 is passed on as well; nothing is filtered here.
void CharAttributeVal::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const {
    accumulator.AddValue(type_, GetValue(level));
}
// The overrides in the two cost blocks differ only in the group they name; accumulation stays with
// the Val or Mod base.
void CharAttributeVal::GetCostInfo(Cost& info) const { ReportCost(info, Cost::Val); }
void CharAttributeValPri::GetCostInfo(Cost& info) const { ReportCost(info, Cost::ValPri); }
void CharAttributeValSec::GetCostInfo(Cost& info) const { ReportCost(info, Cost::ValSec); }
void CharAttributeAttackSpeed::GetCostInfo(Cost& info) const { ReportCost(info, Cost::AttackSpeed); }
void CharAttributeOtherSpeed::GetCostInfo(Cost& info) const { ReportCost(info, Cost::OtherSpeed); }

void CharAttributeMod::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const {
    accumulator.AddModifier(type_, GetValue(level));
}
void CharAttributeMod::GetCostInfo(Cost& info) const { ReportCost(info, Cost::Mod); }
void CharAttributePriMod::GetCostInfo(Cost& info) const { ReportCost(info, Cost::PriMod); }
void CharAttributeSecMod::GetCostInfo(Cost& info) const { ReportCost(info, Cost::SecMod); }
void CharAttributeAttackSpeedMod::GetCostInfo(Cost& info) const { ReportCost(info, Cost::AttackSpeedMod); }
void CharAttributeOtherSpeedMod::GetCostInfo(Cost& info) const { ReportCost(info, Cost::OtherSpeedMod); }

// --- Leaves with behaviour of their own ---

void CharAttributeVal_BaseAttackSpeed::LoadBaseTable(const LoadTable& record) {
    // The base load comes along for the numeric list, which AddToAccumulator still needs; the tag
    // below serves only the text.
    CharAttributeVal::LoadBaseTable(record);
    attackSpeedTag_ = record.GetString("characterBaseAttackSpeedTag", "CharacterAttackSpeedNotSet");
}

// Writes to the first list, where the general CreateText writes to the second, and does so at any
// level, even when the value is 0.
void CharAttributeVal_BaseAttackSpeed::CreateText(unsigned int, TextList& first, TextList&) const {
    first.push_back(LocalizationManager::Instance()->Format(attackSpeedTag_.c_str()));
}

// This leaf derives straight from CharAttributeVal, so it has to name the attack speed group
// itself.
void CharAttributeVal_BaseAttackSpeed::GetCostInfo(Cost& info) const { ReportCost(info, Cost::AttackSpeed); }

// Feeds the same value under two types, so a modifier of 10 reaches both attack speed and base
// attack speed as 10.
void CharAttributeMod_AttackSpeed::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const {
    float value = GetValue(level);
    accumulator.AddModifier(CharAttributeType::AttackSpeed, value);
    accumulator.AddModifier(CharAttributeType::BaseAttackSpeed, value);
}

void CharAttributeMod_TotalSpeed::AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const {
    float value = GetValue(level);
    accumulator.AddModifier(CharAttributeType::RunSpeed, value);
    accumulator.AddModifier(CharAttributeType::AttackSpeed, value);
    accumulator.AddModifier(CharAttributeType::BaseAttackSpeed, value);
    accumulator.AddModifier(CharAttributeType::SpellCastSpeed, value);
}

// A value of 10 adds 20 with count 2 to AttackSpeedMod and 10 with count 1 to OtherSpeedMod.
// Separate attack, spell cast and run speed modifiers of 10 would report the same figures.
void CharAttributeMod_TotalSpeed::GetCostInfo(Cost& info) const {
    float value = GetValue(1);
    if (value == 0.0f) return;
    info.Add(Cost::AttackSpeedMod, 2.0f * value, 2);
    info.Add(Cost::OtherSpeedMod, value, 1);
}

// --- The leaf table ---

#define GAME_CHAR_ATTRIBUTE_ALL_LEAVES(X)                                                                         \
    X(Val, Strength) X(Val, Dexterity) X(Val, Intelligence) X(Val, Life) X(Val, Mana) X(Val, LifeRegen)          \
    X(Val, ManaRegen) X(Val, ManaLimitReserve) X(Val, ManaLimitReserveReduction) X(Val, RunSpeed)                \
    X(Val, AttackSpeed) X(Val, SpellCastSpeed) X(Val, BaseAttackSpeed) X(Val, OffensiveAbility)                  \
    X(Val, OffensiveAbilityModifier) X(Val, DefensiveAbility) X(Val, DefensiveAbilityModifier)                   \
    X(Val, DefensiveBlockRecoveryReduction) X(Val, EnergyAbsorptionPercent) X(Val, DodgePercent)                 \
    X(Val, DeflectProjectile) X(Val, WeaponStrengthReqReduction) X(Val, WeaponDexterityReqReduction)            \
    X(Val, WeaponIntelligenceReqReduction) X(Val, MeleeStrengthReqReduction) X(Val, MeleeDexterityReqReduction) \
    X(Val, MeleeIntelligenceReqReduction) X(Val, HuntingStrengthReqReduction)                                    \
    X(Val, HuntingDexterityReqReduction) X(Val, HuntingIntelligenceReqReduction)                                 \
    X(Val, StaffStrengthReqReduction) X(Val, StaffDexterityReqReduction) X(Val, StaffIntelligenceReqReduction)  \
    X(Val, ShieldStrengthReqReduction) X(Val, ShieldDexterityReqReduction)                                       \
    X(Val, ShieldIntelligenceReqReduction) X(Val, ArmorStrengthReqReduction) X(Val, ArmorDexterityReqReduction) \
    X(Val, ArmorIntelligenceReqReduction) X(Val, JewelryStrengthReqReduction)                                    \
    X(Val, JewelryDexterityReqReduction) X(Val, JewelryIntelligenceReqReduction) X(Val, GlobalReqReduction)     \
    X(Val, LevelReqReduction) X(Val, IncreasedExperience)                                                        \
    X(Mod, Strength) X(Mod, Dexterity) X(Mod, Intelligence) X(Mod, Life) X(Mod, Mana) X(Mod, LifeRegen)          \
    X(Mod, ManaRegen) X(Mod, ManaLimitReserve) X(Mod, ManaLimitReserveReduction) X(Mod, TotalSpeed)              \
    X(Mod, RunSpeed) X(Mod, AttackSpeed) X(Mod, SpellCastSpeed)

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
const std::vector<CharAttributeLeafInfo>& GetCharAttributeLeaves() {
// X(Mod, Life) yields the class name "CharAttributeMod_Life", the name "Life",
// CharAttributeType::Life, modifier true and a factory for that class. The class and the enum
// value must exist under exactly these names, or the build fails.
#define GAME_CHAR_ATTRIBUTE_LEAF_INFO(Kind, Name)                                                       \
    CharAttributeLeafInfo{"CharAttribute" #Kind "_" #Name, #Name, CharAttributeType::Name,            \
                          std::string_view(#Kind) == "Mod",                                            \
                          []() -> std::unique_ptr<CharAttribute> {                                     \
                              return std::make_unique<CharAttribute##Kind##_##Name>();                 \
                          }},
    static const std::vector<CharAttributeLeafInfo> leaves{
        GAME_CHAR_ATTRIBUTE_ALL_LEAVES(GAME_CHAR_ATTRIBUTE_LEAF_INFO)};
#undef GAME_CHAR_ATTRIBUTE_LEAF_INFO
    return leaves;
}

std::unique_ptr<CharAttribute> CreateCharAttribute(CharAttributeType type, bool modifier) {
    using Factories = std::array<std::unique_ptr<CharAttribute> (*)(), kNumCharAttributeTypes>;
    // Stores create dozens of leaves per load: index the table by type once.
    static const std::array<Factories, 2> byKind = [] {
        // The empty braces set all pointers to null, so a pair of type and kind without a leaf
        // stays null.
        std::array<Factories, 2> table{};
        // Type and kind together must be unique in the leaf list; a second entry for the same pair
        // would replace the first here.
        for (const CharAttributeLeafInfo& leaf : GetCharAttributeLeaves())
            table[leaf.modifier ? 1 : 0][static_cast<int>(leaf.type)] = leaf.create;
        return table;
    }();
    int index = static_cast<int>(type);
    // Checked before indexing, since the type may come from a cast. Index 0 is refused too, so no
    // leaf can be created for it.
    if (index <= 0 || index >= kNumCharAttributeTypes) return nullptr;
    auto create = byKind[modifier ? 1 : 0][index];
    // TotalSpeed, for instance, exists only as a modifier, so asking for it with modifier false
    // gives null.
    return create ? create() : nullptr;
}

}  // namespace GAME
