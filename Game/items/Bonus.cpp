/*
 * Copies, loads and sums up a gift of life, mana, gold, points and experience. Load fills the
 * fields from a record, assignment passes the numbers from one bonus to another, and GetTotalValue
 * reduces them to a single figure.
 */
#include "Game/items/Bonus.h"

#include "Engine/LoadTable.h"

namespace GAME {

Bonus& Bonus::operator=(const Bonus& other) {
    leadingWord = other.leadingWord;
    lifePoints = other.lifePoints;
    lifePercent = other.lifePercent;
    manaPoints = other.manaPoints;
    manaPercent = other.manaPercent;
    goldPoints = other.goldPoints;
    skillPoints = other.skillPoints;
    attributePoints = other.attributePoints;
    experiencePoints = other.experiencePoints;
    trailingWord = other.trailingWord;
    return *this;
}

// A missing key gives zero or an empty name, so loading again replaces the earlier gift rather
// than adding to it.
void Bonus::Load(const LoadTable& table) {
    lifePoints = table.GetFloat("bonusLifePoints", 0.0f);
    lifePercent = table.GetFloat("bonusLifePercent", 0.0f);
    manaPoints = table.GetFloat("bonusManaPoints", 0.0f);
    manaPercent = table.GetFloat("bonusManaPercent", 0.0f);
    goldPoints = static_cast<uint32_t>(table.GetInt("bonusGoldPoints", 0));
    skillPoints = static_cast<uint32_t>(table.GetInt("bonusSkillPoints", 0));
    attributePoints = static_cast<uint32_t>(table.GetInt("bonusAttributePoints", 0));
    experiencePoints = static_cast<uint32_t>(table.GetInt("bonusExperiencePoints", 0));
    effectName = table.GetString("bonusEffectName", "");
}

// Flat amounts count one for one. With 50 life points, 10 life percent, a lifeWeight of 2 and all
// else zero, the result is 10 * 2 + 50 = 70.
float Bonus::GetTotalValue(float lifeWeight, float manaWeight) const {
    return lifePercent * lifeWeight + lifePoints + manaPoints + manaPercent * manaWeight +
           static_cast<float>(goldPoints) + static_cast<float>(skillPoints) + static_cast<float>(attributePoints) +
           static_cast<float>(experiencePoints);
}

}  // namespace GAME
