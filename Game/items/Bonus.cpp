#include "Game/items/Bonus.h"

#include "Engine/LoadTable.h"

namespace GAME {

Bonus& Bonus::operator=(const Bonus& other) {
    receiverId = other.receiverId;
    lifePoints = other.lifePoints;
    lifePercent = other.lifePercent;
    manaPoints = other.manaPoints;
    manaPercent = other.manaPercent;
    goldPoints = other.goldPoints;
    skillPoints = other.skillPoints;
    attributePoints = other.attributePoints;
    experiencePoints = other.experiencePoints;
    sourceId = other.sourceId;
    return *this;
}

void Bonus::Load(const LoadTable& table) {
    lifePoints = table.GetFloat("bonusLifePoints");
    lifePercent = table.GetFloat("bonusLifePercent");
    manaPoints = table.GetFloat("bonusManaPoints");
    manaPercent = table.GetFloat("bonusManaPercent");
    goldPoints = static_cast<uint32_t>(table.GetInt("bonusGoldPoints"));
    skillPoints = static_cast<uint32_t>(table.GetInt("bonusSkillPoints"));
    attributePoints = static_cast<uint32_t>(table.GetInt("bonusAttributePoints"));
    experiencePoints = static_cast<uint32_t>(table.GetInt("bonusExperiencePoints"));
    effectName = table.GetString("bonusEffectName");
}

float Bonus::GetTotalValue(float lifePercentWeight, float manaPercentWeight) const {
    return lifePercent * lifePercentWeight + lifePoints + manaPoints + manaPercent * manaPercentWeight +
           static_cast<float>(goldPoints) + static_cast<float>(skillPoints) + static_cast<float>(attributePoints) +
           static_cast<float>(experiencePoints);
}

}  // namespace GAME
