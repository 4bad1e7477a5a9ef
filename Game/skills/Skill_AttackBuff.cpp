/*
 * Puts a negative buff on enemies in two steps. ActivateNow chooses the targets and reports their
 * ids through the skill services without touching them; TargetResult takes such ids and applies
 * the buff named in the skill's table. The radius class replaces the choice of targets and
 * inherits the loading and the applying.
 */
#include "Game/skills/Skill_AttackBuff.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_AttackBuff, SkillActivated)
GAME_DEFINE_CLASS(Skill_AttackBuffRadius, Skill_AttackBuff)

namespace {
constexpr float kBuffRange = 20.0f;
}  // namespace

Skill_AttackBuff::Skill_AttackBuff() {
    typeText_ = "^bNegative Buff Enemy";
    primary_ = false;
    secondary_ = true;
    repeatable_ = false;
}

void Skill_AttackBuff::Load(const LoadTable& table) {
    // The key names the resource and finds the buff's table. With no name, or no table under it,
    // LoadResources is skipped and just the skill's own resources are loaded.
    buffName_ = MakeFileNameKey(table.GetString("buffSkillName", ""));
    SetResourceName(Name(buffName_));
    if (const LoadTable* buff = buffName_.empty() ? nullptr : Objects().LoadTableFile(buffName_))
        LoadResources(*buff);
    LoadOriginalSkillResource(table);
}

void Skill_AttackBuff::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3&) {
    const Character* victim = Objects().GetObject<Character>(target);
    SkillServicesBase* services = Services();
    // If any of these fails nothing is sent, so no buff, sound or effect follows.
    if (!victim || !victim->IsAlive() || !services || !IsTargetInRange(character, target, kBuffRange)) return;
    services->SendTargetResult(GetObjectId(), {target}, character.GetCoords(), NewSeed(), 0, false);
}

void Skill_AttackBuff::TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords&,
                                    unsigned int, unsigned int, bool) {
    PlayActivateSound(attacker.GetPosition());
    const int duration = ActiveDurationMs(*this);
    for (uint32_t id : ids) {
        // Looked up and tested again, since a target may have died or gone after it was reported.
        Character* target = Objects().GetObject<Character>(id);
        if (!target || !target->IsAlive()) continue;
        CreateTargetFx(target->GetCoords());
        ApplyBuffOnTarget(attacker, *target, buffName_, duration);
    }
}

Skill_AttackBuffRadius::Skill_AttackBuffRadius() { typeText_ = "^bNegative Buff Enemies in Radius"; }

void Skill_AttackBuffRadius::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3& point) {
    const Character* victim = Objects().GetObject<Character>(target);
    const bool live = victim && victim->IsAlive();
    // A live target sets the centre; a dead or missing one leaves the point that was aimed at.
    const WorldVec3 centre = live ? victim->GetPosition() : point;
    SkillServicesBase* services = Services();
    if (!services) return;
    std::vector<uint32_t> list;
    SkillProfile_Modifiers summed;
    GetSkillModifierData(summed);
    const float radius = summed.targetRadius;
    // With no radius the skill falls back to the live target alone. With neither, the list stays
    // empty and nothing is sent.
    if (radius > 0.0f) {
        if (gGameEngine) gGameEngine->GetTargetsInRadius(character.GetTeam(), centre, radius, list, 0, false);
    } else if (live) {
        list.push_back(target);
    }
    if (list.empty()) return;
    services->SendTargetResult(GetObjectId(), list, WorldCoords(centre), NewSeed(), 0, false);
}

}  // namespace GAME
