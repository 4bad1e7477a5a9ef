/*
 * Holds one skill attribute as per-level lists of values and chances plus a single value and
 * chance for each affix. The load methods fill these from tables, the text methods turn them into
 * display lines, and AddToAccumulator rolls the chances and passes the resulting total on. The Val
 * and Mod classes differ in whether that total is added as a value or as a modifier, and in what
 * they report for the price. The leaf table at the end lets a store create every concrete class
 * without naming it.
 */
#include "Game/attributes/SkillAttribute.h"

#include <string_view>

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/SkillAttributeAccumulator.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

void SkillAttribute::LoadBaseTable(const LoadTable& record) {
    record.GetFloatArray(valueKey_, values_);
    record.GetFloatArray(chanceKey_, chances_);
    // A list holding just one 0 is emptied here, because IsNotEmpty looks at whether the list has
    // entries and not at what they are.
    PruneSingleZero(values_);
}

void SkillAttribute::LoadAffix(const LoadTable& affix, RandomUniform* random, float& value, float& chance) const {
    value = affix.GetFloat(valueKey_, 0.0f);
    // The jitter percentage comes from the affix's own table, and only the value is varied, never
    // the chance. Without a generator the value stays exactly as read.
    if (random) value = Jitter(value, affix.GetFloat("lootRandomizerJitter", 0.0f), *random);
    chance = affix.GetFloat(chanceKey_, 0.0f);
}

void SkillAttribute::LoadPrefixTable(const LoadTable& prefix, RandomUniform* random) {
    LoadAffix(prefix, random, prefixValue_, prefixChance_);
}

void SkillAttribute::LoadSuffixTable(const LoadTable& suffix, RandomUniform* random) {
    LoadAffix(suffix, random, suffixValue_, suffixChance_);
}

std::u16string SkillAttribute::MakeLine(float value, float chance) const {
    LocalizationManager* text = LocalizationManager::Instance();
    std::u16string line;
    // The chance text goes in front only for a chance above 0, since 0 means the attribute always
    // applies.
    if (chance > 0.0f) line = text->Format("ChanceOfTag", static_cast<double>(chance));
    line += text->Format(displayTag_, static_cast<double>(value));
    return line;
}

void SkillAttribute::CreateText(unsigned int level, std::vector<std::u16string>& lines) const {
    const float parts[3][2] = {{GetValue(level), GetChance(level)},
                               {prefixValue_, prefixChance_},
                               {suffixValue_, suffixChance_}};
    // The level entry and each affix get a line of their own. Zero and negative values are left
    // out, so one attribute adds between 0 and 3 lines.
    for (const auto& part : parts)
        if (part[0] > 0.0f) lines.push_back(MakeLine(part[0], part[1]));
}

void SkillAttribute::CreateNextText(unsigned int level, unsigned int nextLevel,
                                    std::vector<std::u16string>& lines) const {
    float value = GetValue(nextLevel);
    float chance = GetChance(nextLevel);
    // Nothing is listed when the next level changes neither value nor chance. Affixes are ignored,
    // as they do not depend on the level.
    if (value == GetValue(level) && chance == GetChance(level)) return;
    lines.push_back(MakeLine(value, chance));
}

void SkillAttribute::AddJitter(float percent, RandomUniform* random) {
    // Written as a negated comparison so that a NaN percent is turned away along with zero and
    // negative ones.
    if (!(percent > 0.0f) || !random) return;
    percent = ClampJitterPercent(percent);
    // Affix values are left alone here, as they get their own jitter in LoadAffix.
    for (float& value : values_) value = Jitter(value, percent, *random);
}

void SkillAttribute::ScaleAttribute(float percent) {
    if (percent == 0.0f) return;
    // Level and affix values are all scaled, while the chances keep their loaded figures.
    for (float& value : values_) value = Scale(value, percent);
    prefixValue_ = Scale(prefixValue_, percent);
    suffixValue_ = Scale(suffixValue_, percent);
}

bool SkillAttribute::IsNotEmpty() const { return !values_.empty() || prefixValue_ != 0.0f || suffixValue_ != 0.0f; }

float SkillAttribute::GetValue(unsigned int level) const { return GetLevelValue(values_, level); }

float SkillAttribute::GetChance(unsigned int level) const { return GetLevelValue(chances_, level); }

float SkillAttribute::GetTotalValue(RandomUniform& random, unsigned int level) const {
    // The three draws happen whatever the chances, so the generator advances alike.
    float chance = GetChance(level);
    float roll = random.FGenerate(0.0f, 100.0f);
    // A chance of 0 means always. With a chance of 25, a roll of 20 adds the level value and a
    // roll of 60 adds nothing. The affixes are decided separately below, so any mix of the three
    // parts can make up the total.
    float total = (chance == 0.0f || roll <= chance) ? GetValue(level) : 0.0f;
    roll = random.FGenerate(0.0f, 100.0f);
    if (prefixChance_ == 0.0f || roll <= prefixChance_) total += prefixValue_;
    roll = random.FGenerate(0.0f, 100.0f);
    if (suffixChance_ == 0.0f || roll <= suffixChance_) total += suffixValue_;
    return total;
}

float SkillAttribute::Jitter(float value, float percent, RandomUniform& random) const {
    return JitterValue(value, percent, random);
}

float SkillAttribute::Scale(float value, float percent) const { return ScaleValue(value, percent); }

void SkillAttributeVal::AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned int level) const {
    // The roll uses the accumulator's generator, so the outcome depends on its seed and on the
    // order in which attributes are added.
    accumulator.AddValue(GetType(), GetTotalValue(accumulator.GetRandomGen(), level));
}

void SkillAttributeVal::GetCostInfo(CostInfo_SkillAttributes& info) const {
    // The level value alone: negative when only affixes are set.
    info.valueSum += GetValue(1) - GetPrefixValue() - GetSuffixValue();
    for (float affix : {GetPrefixValue(), GetSuffixValue()}) {
        if (affix > 0.0f) {
            info.affixValueSum += affix;
            info.affixCount += 1;
        }
    }
}

void SkillAttributeMod::AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned int level) const {
    accumulator.AddModifier(GetType(), GetTotalValue(accumulator.GetRandomGen(), level));
}

void SkillAttributeMod::GetCostInfo(CostInfo_SkillAttributes& info) const {
    // Affixes raise only the count here, and their values do not enter modifierSum.
    info.modifierSum += GetValue(1);
    if (GetPrefixValue() > 0.0f) info.affixCount += 1;
    if (GetSuffixValue() > 0.0f) info.affixCount += 1;
}

const std::vector<SkillAttributeLeafInfo>& GetSkillAttributeLeaves() {
// Turns one row of the leaf list into a table entry. The row for Mod and ManaCostReduction gives
// the class name "SkillAttributeMod_ManaCostReduction", the name "ManaCostReduction", a modifier
// flag of true and a function that creates that class. The lambda captures nothing, which is what
// allows it to be stored as a plain function pointer.
#define GAME_SKILL_ATTRIBUTE_LEAF_INFO(Kind, Name, ValueKey, ChanceKey, Tag)                               \
    SkillAttributeLeafInfo{"SkillAttribute" #Kind "_" #Name, #Name, SkillAttributeType::Name,              \
                           std::string_view(#Kind) == "Mod", []() -> std::unique_ptr<SkillAttribute> {      \
                               return std::make_unique<SkillAttribute##Kind##_##Name>();                    \
                           }},
    static const std::vector<SkillAttributeLeafInfo> leaves{GAME_SKILL_ATTRIBUTE_LEAVES(GAME_SKILL_ATTRIBUTE_LEAF_INFO)};
#undef GAME_SKILL_ATTRIBUTE_LEAF_INFO
    return leaves;
}

}  // namespace GAME
