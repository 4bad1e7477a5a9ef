/*
 * Takes a percent off a hit, then absorbs the rest up to a fixed limit, logging the steps that
 * act.
 */
#include "Game/skills/SkillBuffShield.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

float ShieldReduce(float damage, float reductionPercent) {
    if (!(reductionPercent > 0.0f)) return damage;
    const float reduced = damage - reductionPercent * 0.01f * damage;
    gEngine->LogChannel(0, gLogCombat, "^bShield: Reduced (%f) Damage by (%f%%) percent, remaining damage (%f)",
                        damage, reductionPercent, reduced);
    return reduced;
}

float ShieldDamage(float damage, float reductionPercent, float absorption) {
    damage = ShieldReduce(damage, reductionPercent);
    if (!(absorption > 0.0f)) return damage;
    // The smaller value keeps a weak hit from turning negative: 50 damage less 10 percent is 45,
    // and an absorption of 60 takes just those 45.
    const float absorbed = std::min(damage, absorption);
    gEngine->LogChannel(0, gLogCombat, "^bShield: Absorbed (%f) of (%f) damage, max absorption (%f)", absorbed,
                        damage, absorption);
    return damage - absorbed;
}

}  // namespace GAME
