/*
 * Lets an attached skill add its own numbers to a parent's sums and, for the melee and projectile
 * kinds, strike targets itself. The collecting methods share one pattern: stop if disabled, add
 * the profile's values at the current level, then pass the same accumulator on to this skill's own
 * modifiers. The attacks work in two steps: one method picks or receives the hit ids and sends
 * them with a seed under this skill's object id, and TargetResult turns such a list into attacks.
 */
#include "Game/skills/Skill_Modifier.h"

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/FxPak.h"
#include "Game/world/Projectile.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_Modifier, Skill)
GAME_DEFINE_CLASS(Skill_MeleeModifier, Skill_Modifier)
GAME_DEFINE_CLASS(Skill_MeleeModifierRadius, Skill_MeleeModifier)
GAME_DEFINE_CLASS(Skill_ProjectileModifier, Skill_Modifier)

Skill_Modifier::Skill_Modifier() {
    typeText_ = "^bSkill Modifier";
    primary_ = false;
    secondary_ = false;
}

// Bonuses and penalties are read at the same level into the same accumulator. A disabled modifier
// returns before the last call, so modifiers attached to it add nothing either.
void Skill_Modifier::CollectModifierCharAttributes(CharAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    unsigned int level = GetCurrentLevel();
    GetSkillProfile().GetCharAttributes(acc, level);
    GetSkillProfile().GetCharAttributesPenalty(acc, level);
    AddModifierCharAttributes(acc);
}

void Skill_Modifier::CollectModifierSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
}

void Skill_Modifier::CollectModifierOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetOffensiveDamageAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(acc);
}

void Skill_Modifier::CollectModifierOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetOffensiveModifierAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(acc);
}

void Skill_Modifier::CollectModifierRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void Skill_Modifier::CollectModifierDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

// The race list goes unchanged to the profile and to the nested modifiers, so both match against
// the same races.
void Skill_Modifier::CollectModifierRacialBonusDamage(const std::vector<std::string>& races,
                                                      RacialBonus_Damage& bonus) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetRacialBonusDamage(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, bonus);
}

void Skill_Modifier::CollectModifierRacialBonusDefense(const std::vector<std::string>& races,
                                                       RacialBonus_Defense& bonus) const {
    if (!IsSkillEnabled()) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

// ---- Melee modifiers ----

void Skill_MeleeModifier::TargetResult(Character& owner, const std::vector<uint32_t>& ids, const WorldCoords&,
                                       unsigned int seed, unsigned int, bool) {
    if (ids.empty()) return;
    RandomUniform random;
    // Seeding from the passed value, not from the engine's generator, gives the same starting
    // state wherever the same result is applied.
    random.Seed(seed);
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        // An id whose object no longer exists is skipped, and the rest of the list is still hit.
        if (!target) continue;
        ParametersCombat params(random);
        CollectCombatParameters(owner, target, ParametersCombatStyle::Probability, false, 0, params, 0.0f);
        // The effect's place is read before the attack lands.
        CreateTargetFx(target->GetCoords());
        target->TakeAttack(params);
    }
}

void Skill_MeleeModifier::ActivateModifierAttack(Character&, uint32_t, const WorldVec3&) {}

// Needs the manager's services and the engine, and does nothing without them. The search is
// centred on the attacker; the target and point passed in are ignored.
void Skill_MeleeModifierRadius::ActivateModifierAttack(Character& attacker, uint32_t, const WorldVec3&) {
    if (!IsSkillEnabled() || !GetManager()) return;
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (!services || !gGameEngine) return;
    std::vector<uint32_t> targets;
    gGameEngine->GetTargetsInRadius(attacker.GetTeam(), attacker.GetCoords().GetPosition(), kRadius, targets, 0,
                                    false);
    // Sent under this modifier's id, not the parent's, so the hit is built from this record. An
    // empty list is sent too, and TargetResult drops it. The mask keeps the low 16 bits of the
    // seed: 0x12345 becomes 0x2345.
    services->SendTargetResult(GetObjectId(), targets, attacker.GetCoords(), gGameEngine->GetRandomSeed() & 0xFFFF, 0,
                               false);
}

// ---- Projectile modifiers ----

Skill_ProjectileModifier::Skill_ProjectileModifier() { typeText_ = "^bSkill Projectile Modifier"; }

void Skill_ProjectileModifier::TargetInformation(const ProjectileInfo& info, const WorldCoords& impact,
                                                 const std::vector<uint32_t>& ids) {
    const Character* owner = Objects().GetObject<Character>(info.ownerId);
    SkillServicesBase* services = GetManager() ? GetManager()->GetSkillServices() : nullptr;
    // A dead or vanished owner, or an impact that hit nobody, sends no result.
    if (owner && owner->IsAlive() && !ids.empty() && services && gGameEngine) {
        services->ClearHitIteration();
        // The projectile's result tag fills the argument that TargetResult receives as its value
        // and hands to CollectCombatParameters.
        services->SendTargetResult(GetObjectId(), ids, info.coords, gGameEngine->GetRandomSeed() & 0xFFFF,
                                   info.resultTag, false);
    }
    // Stands outside the test above, so the impact shows even when no hit is reported.
    CreateImpactFx(impact);
}

void Skill_ProjectileModifier::TargetResult(Character& owner, const std::vector<uint32_t>& ids,
                                            const WorldCoords& coords, unsigned int seed, unsigned int value, bool) {
    if (ids.empty()) return;
    RandomUniform random;
    random.Seed(seed);
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        ParametersCombat params(random);
        CollectCombatParameters(owner, target, ParametersCombatStyle::Projectile, false, value, params, 0.0f);
        CreateTargetFx(target->GetCoords());
        // The rag doll data travels inside the parameters, so it must be filled in before
        // TakeAttack; it is built from the coordinates of the result and of the target.
        InitRagDollData(params.ragDollData, coords, target->GetCoords());
        target->TakeAttack(params);
    }
}

void Skill_ProjectileModifier::CreateImpactFx(const WorldCoords& coords) const {
    CreateWorldFx(GetSkillProfile().GetProjModImpactFxPakName(GetCurrentLevel()), coords);
}

}  // namespace GAME
