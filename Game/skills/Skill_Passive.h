#pragma once
// A skill that adds its record's attributes to its owner while it is enabled.
#include "Game/skills/Skill.h"

namespace GAME {

class Skill_Passive : public Skill {
    GAME_DECLARE_CLASS()
public:
    Skill_Passive();

    // Each adds the level's attributes while enabled, then the modifiers';
    // the character attributes also their penalties.
    void CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                         RacialBonus_Damage& bonus) const override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                          RacialBonus_Defense& bonus) const override;
};

}  // namespace GAME
