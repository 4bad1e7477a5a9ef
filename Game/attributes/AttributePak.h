#pragma once
// The five attribute stores one record describes (character, skill, damage,
// retaliation and defence attributes), loaded and handed on together: the
// game-balance bundles of the game engine, and the bonuses of relics and item sets.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/attributes/CharAttributeStore.h"
#include "Game/attributes/DamageAttributeStore.h"
#include "Game/attributes/DefenseAttributeStore.h"
#include "Game/attributes/RetaliationAttributeStore.h"
#include "Game/attributes/SkillAttributeStore.h"
#include "Game/core/GameTextLine.h"

namespace GAME {

class CharAttributeAccumulator;
class CombatAttributeAccumulator;
class LoadTable;
class SkillAttributeAccumulator;

class AttributePak {
public:
    AttributePak() = default;
    virtual ~AttributePak() = default;
    // Copies own copies of every store's attributes.
    AttributePak(const AttributePak&) = default;
    AttributePak& operator=(const AttributePak&) = default;

    // Keeps the name and loads the named record; a missing record is logged
    // and leaves every store empty.
    virtual void LoadFromDatabase(const std::string& recordName);
    // Every store empties itself and loads: character, skill, damage, retaliation, defence.
    virtual void LoadFromTable(const LoadTable& table);

    virtual void GetCharAttributes(CharAttributeAccumulator& acc, unsigned int level) const;
    virtual void GetSkillAttributes(SkillAttributeAccumulator& acc, unsigned int level) const;
    virtual void GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;
    virtual void GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;
    // The retaliation damage items, then the retaliation modifiers.
    virtual void GetRetaliationAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;
    virtual void GetDefenseAttributes(CombatAttributeAccumulator& acc, unsigned int level) const;
    // Every line in the text class: the damage store's three lists, the
    // defence store's two, the retaliation store's three, the character
    // store's two and the skill store's one.
    virtual void GetUIDisplayText(unsigned int level, GameTextClass textClass, std::vector<GameTextLine>& lines) const;

    const std::string& GetRecordName() const { return recordName_; }
    // Differs from every stamp any pak held before: renewed on each load and
    // copy, so equal stamps mean the same content.
    uint64_t GetStamp() const { return stamp_.value; }
    const CharAttributeStore_Skill& GetCharAttributeStore() const { return charAttributes_; }
    const SkillAttributeStore_Skill& GetSkillAttributeStore() const { return skillAttributes_; }
    const DamageAttributeStore_Skill& GetDamageAttributeStore() const { return damageAttributes_; }
    const RetaliationAttributeStore_Skill& GetRetaliationAttributeStore() const { return retaliationAttributes_; }
    const DefenseAttributeStore_Skill& GetDefenseAttributeStore() const { return defenseAttributes_; }

private:
    struct Stamp {
        static uint64_t Next();
        Stamp() = default;
        Stamp(const Stamp&) : value(Next()) {}
        Stamp& operator=(const Stamp&) {
            value = Next();
            return *this;
        }
        uint64_t value = Next();
    };

    Stamp stamp_;
    std::string recordName_;
    CharAttributeStore_Skill charAttributes_;
    SkillAttributeStore_Skill skillAttributes_;
    DamageAttributeStore_Skill damageAttributes_;
    RetaliationAttributeStore_Skill retaliationAttributes_;
    DefenseAttributeStore_Skill defenseAttributes_;
};

}  // namespace GAME
