/*
 * Reads a record's races and its four per-level value lists, adds one level's values to a caller's
 * totals when the opponent's races match, and turns the values into display lines. The creating
 * functions return null rather than a bonus that holds nothing. Once loaded, the object is only
 * read: contributions and display both pick a value through GetLevelValue, and the two display
 * methods share one table of lists and tags.
 */
#include "Game/attributes/RacialBonus.h"

#include <algorithm>

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

std::unique_ptr<RacialBonus> RacialBonus::CreateFromTable(const LoadTable& table) {
    auto bonus = std::make_unique<RacialBonus>();
    bonus->Load(table);
    if (bonus->IsEmpty()) return nullptr;
    return bonus;
}

std::unique_ptr<RacialBonus> RacialBonus::CreateFromFile(const std::string& recordName) {
    if (recordName.empty()) return nullptr;
    // The table pointer is not kept; Load fills the bonus's own lists from it.
    LoadTable* table = Singleton<ObjectManager>::Get()->LoadTableFile(recordName);
    if (!table) return nullptr;
    return CreateFromTable(*table);
}

void RacialBonus::Load(const LoadTable& table) {
    table.GetStringArray("racialBonusRace", races_);
    table.GetFloatArray("racialBonusPercentDamage", percentDamage_);
    table.GetFloatArray("racialBonusAbsoluteDamage", absoluteDamage_);
    table.GetFloatArray("racialBonusPercentDefense", percentDefense_);
    table.GetFloatArray("racialBonusAbsoluteDefense", absoluteDefense_);
}

bool RacialBonus::IsEmpty() const {
    // Only missing lists count as empty: a record whose values are all 0, or that names races
    // without values, still yields a bonus.
    return races_.empty() && percentDamage_.empty() && absoluteDamage_.empty() && percentDefense_.empty() &&
           absoluteDefense_.empty();
}

float RacialBonus::GetPercentDamage(unsigned int level) const { return GetLevelValue(percentDamage_, level); }
float RacialBonus::GetAbsoluteDamage(unsigned int level) const { return GetLevelValue(absoluteDamage_, level); }
float RacialBonus::GetPercentDefense(unsigned int level) const { return GetLevelValue(percentDefense_, level); }
float RacialBonus::GetAbsoluteDefense(unsigned int level) const { return GetLevelValue(absoluteDefense_, level); }

bool RacialBonus::Matches(const std::vector<std::string>& races) const {
    // A bonus that names no races matches no opponent, so its values are not added.
    for (const std::string& race : races_)
        if (std::find(races.begin(), races.end(), race) != races.end()) return true;
    return false;
}

void RacialBonus::ContributeDamage(const std::vector<std::string>& targetRaces, RacialBonus_Damage& bonus,
                                   unsigned int level) const {
    // One test covers all races: a target that shares two races with a 10 percent bonus still adds
    // 10, not 20.
    if (!Matches(targetRaces)) return;
    bonus.percent += GetPercentDamage(level);
    bonus.absolute += GetAbsoluteDamage(level);
}

void RacialBonus::ContributeDefense(const std::vector<std::string>& attackerRaces, RacialBonus_Defense& bonus,
                                    unsigned int level) const {
    if (!Matches(attackerRaces)) return;
    bonus.percent += GetPercentDefense(level);
    bonus.absolute += GetAbsoluteDefense(level);
}

void RacialBonus::AppendLines(const char* tag, float value, GameTextClass textClass,
                              std::vector<GameTextLine>& lines) const {
    const LocalizationManager& text = *LocalizationManager::Instance();
    for (const std::string& race : races_) {
        // Without a game engine the race name itself serves as the text tag.
        std::string pluralTag = gGameEngine ? gGameEngine->GetMonsterRaceTagPlural(race) : race;
        // The inner Format resolves the race's tag first, and its result then goes into the outer
        // text beside the value.
        lines.emplace_back(textClass, text.Format(tag, static_cast<double>(value), text.Format(pluralTag.c_str())),
                           false);
    }
}

std::array<RacialBonus::ShownValue, 4> RacialBonus::GetShownValues() const {
    // The pointers lead to this object's own lists, so the array must not outlive it.
    return {{{&percentDamage_, "RacialBonusPercentDamage"},
             {&absoluteDamage_, "RacialBonusAbsoluteDamage"},
             {&percentDefense_, "RacialBonusPercentDefense"},
             {&absoluteDefense_, "RacialBonusAbsoluteDefense"}}};
}

void RacialBonus::GetUIDisplayText(unsigned int level, GameTextClass textClass,
                                   std::vector<GameTextLine>& lines) const {
    for (const ShownValue& shown : GetShownValues()) {
        float value = GetLevelValue(*shown.values, level);
        if (value != 0.0f) AppendLines(shown.tag, value, textClass, lines);
    }
}

void RacialBonus::GetUINextDisplayText(unsigned int level, unsigned int nextLevel, GameTextClass textClass,
                                       std::vector<GameTextLine>& lines) const {
    for (const ShownValue& shown : GetShownValues()) {
        float next = GetLevelValue(*shown.values, nextLevel);
        // The change is tested, not the sign: going from 10 to 15 shows 15, and going from 10 to 0
        // still gives a line, showing 0.
        if (next != GetLevelValue(*shown.values, level)) AppendLines(shown.tag, next, textClass, lines);
    }
}

}  // namespace GAME
