/*
 * Feeds the attributes of an enabled skill into accumulators that the caller passes in. Each
 * collector takes the same path: it leaves the accumulator untouched when the skill is disabled,
 * reads the profile at the current level, then lets the modifiers add their share on top. The
 * collectors store nothing in the skill, so a change of level or enabled state shows up in the
 * next collection and not before.
 */
#include "Game/skills/Skill_Passive.h"

#include "Game/skills/SkillProfile.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_Passive, Skill)

Skill_Passive::Skill_Passive() {
    typeText_ = "^bPassive Skill";
    primary_ = false;
    secondary_ = false;
    // A passive is never unavailable for lack of mana.
    SetIgnoreMana(true);
}

// The level is read once, so the bonuses and the penalties come from the same level. Both go into
// the same accumulator, and the modifiers come last.
void Skill_Passive::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    unsigned int level = GetCurrentLevel();
    GetSkillProfile().GetCharAttributes(acc, level);
    GetSkillProfile().GetCharAttributesPenalty(acc, level);
    AddModifierCharAttributes(acc);
}

void Skill_Passive::CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
}

void Skill_Passive::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetOffensiveDamageAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(acc);
}

void Skill_Passive::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetOffensiveModifierAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(acc);
}

void Skill_Passive::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void Skill_Passive::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

// The race list goes unfiltered to both the profile and the modifiers, so matching the races is
// left to them. A disabled skill leaves bonus as it was.
void Skill_Passive::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                    RacialBonus_Damage& bonus) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetRacialBonusDamage(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, bonus);
}

void Skill_Passive::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                     RacialBonus_Defense& bonus) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

}  // namespace GAME
