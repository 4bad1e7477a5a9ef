/*
 * Works out how much of a hit a damage shield lets through, hands a skill's life and mana bonus to
 * a character, and turns the active duration into milliseconds. ShieldDamage runs ShieldReduce
 * first, so the absorption meets damage that the percent has already lowered.
 */
#include "Game/skills/SkillBuffHelpers.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Game/characters/Character.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

float ShieldReduce(float damage, float reductionPercent) {
    // Written as a negated test so that a NaN percent also leaves the damage unchanged.
    if (!(reductionPercent > 0.0f)) return damage;
    const float reduced = damage - reductionPercent * 0.01f * damage;
    gEngine->LogChannel(0, gLogCombat, "^bShield: Reduced (%f) Damage by (%f%%) percent, remaining damage (%f)",
                        damage, reductionPercent, reduced);
    return reduced;
}

float ShieldDamage(float damage, float reductionPercent, float absorption) {
    damage = ShieldReduce(damage, reductionPercent);
    if (!(absorption > 0.0f)) return damage;
    // With 100 damage, 20 percent and an absorption of 30, 80 arrives here, 30 is absorbed and 50
    // passes.
    const float absorbed = std::min(damage, absorption);
    gEngine->LogChannel(0, gLogCombat, "^bShield: Absorbed (%f) of (%f) damage, max absorption (%f)", absorbed,
                        damage, absorption);
    return damage - absorbed;
}

void GiveSkillBonus(const Skill& skill, Character& character) {
    const SkillProfile& profile = skill.GetSkillProfile();
    Bonus bonus;
    bonus.lifePoints = profile.GetLifeBonus(skill.GetCurrentLevel());
    bonus.manaPoints = profile.GetManaBonus(skill.GetCurrentLevel());
    bonus.effectName = profile.GetBonusEffectName();
    character.TakeBonus(bonus, false, PlayStatsLifeType::Unknown);
}


int32_t ActiveDurationMs(const Skill& skill) {
    SkillProfile_Modifiers data;
    skill.GetSkillModifierData(data);
    // The cast cuts toward zero; 2.5 seconds give 2500.
    return static_cast<int32_t>(data.activeDuration * 1000.0f);
}

}  // namespace GAME
