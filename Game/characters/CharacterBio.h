#pragma once
// A character's life and mana, its base attributes and their accumulated totals.
#include "Game/attributes/CharAttributeAccumulator.h"
#include "Game/attributes/CharAttributeStore.h"
#include "Game/attributes/DefenseAttributeStore.h"

namespace GAME {

class Character;
class CombatAttributeAccumulator;
class LoadTable;

class CharacterBio {
public:
    CharacterBio() = default;
    virtual ~CharacterBio() = default;

    // The base attributes, then the creature's own defences, from its record.
    void Load(const LoadTable& record);
    void InitialUpdate(const Character& character);
    // The frame step: totals rebuilt, and life and mana kept full until
    // something has spent or changed them (or a reload is asked for).
    void Update(const Character& character, int milliseconds);

    // Never below 0.
    float GetCurrentLife() const { return life_ > 0.0f ? life_ : 0.0f; }
    float GetCurrentMana() const { return mana_ > 0.0f ? mana_ : 0.0f; }
    float GetLifeLimit() const { return totals_.GetValue(CharAttributeType::Life); }
    float GetManaLimit() const { return totals_.GetValue(CharAttributeType::Mana); }

    // Life may go below 0: the character's combat code decides death.
    void SubtractLife(float amount);
    // The cost waits in the drain store and leaves at the drain rate.
    void SubtractMana(float amount);
    void AddLifeFast(float amount);
    void AddManaFast(float amount);
    void IncrementBaseAttribute(CharAttributeType type, float amount);

    // The totals' value (with its modifier applied) and modifier of a type.
    float GetAttribute(CharAttributeType type) const { return totals_.GetValue(type); }
    float GetModifier(CharAttributeType type) const { return totals_.GetModifier(type); }
    const CharAttributeAccumulator& GetCharAttributes() const { return totals_; }
    CharAttributeStore_Bio& GetBaseAttributes() { return baseAttributes_; }
    // The creature's own defences, at the game difficulty plus one.
    void GetDefenseAttributes(CombatAttributeAccumulator& accumulator) const;
    const DefenseAttributeStore_Character& GetDefenseAttributeStore() const { return defenseAttributes_; }
    float GetManaDrainStore() const { return manaDrainStore_; }

    void ReloadValues() { reload_ = true; }
    // Counts only once the bio has had its initial update.
    void BioIsTainted();
    bool GetTaintedBio() const { return tainted_; }

private:
    void UpdateResources(const Character& character);

    float life_ = 0.0f;
    float lifeLostThisFrame_ = 0.0f;
    float mana_ = 0.0f;
    float manaDrainStore_ = 0.0f;
    CharAttributeStore_Bio baseAttributes_;
    DefenseAttributeStore_Character defenseAttributes_;
    CharAttributeAccumulator totals_;
    CharAttributeAccumulator baseTotals_;
    bool tainted_ = false;
    bool reload_ = false;
    bool initialised_ = false;
};

}  // namespace GAME
