/*
 * Loads five attribute stores from one record's table and passes each request on to the store
 * concerned. LoadFromDatabase fetches the table and hands it to LoadFromTable, which also renews
 * the stamp. The getters add a store's values for a level to the caller's accumulator, and
 * GetUIDisplayText gathers the text of all five.
 */
#include "Game/attributes/AttributePak.h"

#include <atomic>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"

namespace GAME {

uint64_t AttributePak::Stamp::Next() {
    // One counter serves every pak; the atomic increment keeps stamps distinct across threads,
    // starting at 1.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void AttributePak::LoadFromDatabase(const std::string& recordName) {
    recordName_ = recordName;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // A missing record does not end the load: LoadFromTable still runs, so a reused pak drops its
    // earlier attributes and gets a new stamp.
    if (!objects.LoadTableFile(recordName))
        gEngine->Log(1, "AttributePak: no such record \"%s\"; the pak stays empty.", recordName.c_str());
    LoadFromTable(objects.GetLoadTable(recordName));
}

void AttributePak::LoadFromTable(const LoadTable& table) {
    stamp_.value = Stamp::Next();
    charAttributes_.Load(table);
    skillAttributes_.Load(table);
    damageAttributes_.Load(table);
    retaliationAttributes_.Load(table);
    defenseAttributes_.Load(table);
}

void AttributePak::GetCharAttributes(CharAttributeAccumulator& acc, unsigned int level) const {
    charAttributes_.AddToAccumulator(acc, level);
}

void AttributePak::GetSkillAttributes(SkillAttributeAccumulator& acc, unsigned int level) const {
    skillAttributes_.AddToAccumulator(acc, level);
}

void AttributePak::GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    damageAttributes_.AddDamageToAccumulator(acc, level);
}

void AttributePak::GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    damageAttributes_.AddModifierToAccumulator(acc, level);
}

void AttributePak::GetRetaliationAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    // Damage and modifiers go in together here, while the offensive ones have a getter each.
    retaliationAttributes_.AddDamageToAccumulator(acc, level);
    retaliationAttributes_.AddModifierToAccumulator(acc, level);
}

void AttributePak::GetDefenseAttributes(CombatAttributeAccumulator& acc, unsigned int level) const {
    defenseAttributes_.AddToAccumulator(acc, level);
}

void AttributePak::GetUIDisplayText(unsigned int level, GameTextClass textClass,
                                    std::vector<GameTextLine>& lines) const {
    TextList first, second, third;
    // Appends a list's lines in the text class, then empties it, because the next store fills the
    // same three lists and old lines would otherwise appear again.
    auto flush = [&](TextList& list) {
        GameTextLine::AppendLines(list, textClass, lines);
        list.clear();
    };
    damageAttributes_.CreateText(first, second, third, level);
    // The comma operator runs the flushes left to right, which fixes the order of the displayed
    // lines.
    flush(first), flush(second), flush(third);
    defenseAttributes_.CreateText(first, second, level);
    flush(first), flush(second);
    retaliationAttributes_.CreateText(first, second, third, level);
    flush(first), flush(second), flush(third);
    charAttributes_.CreateText(first, second, level);
    flush(first), flush(second);
    skillAttributes_.CreateText(first, level);
    flush(first);
}

}  // namespace GAME
