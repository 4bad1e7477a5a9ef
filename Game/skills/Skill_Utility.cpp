/*
 * Implements five small activated skills. Dispel and bonus share one path: ActivateNow sends
 * either a projectile launch or a direct target result, CreateProjectile starts the projectile,
 * its hits are reported back as a target result, and TargetResult applies the effect. The faux
 * attack sends its result directly, and the cooldown refresh does its work in ActivateNow before
 * it sends one. The attack animation skill sends nothing and only starts an animation.
 */
#include "Game/skills/Skill_Utility.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/characters/Team.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Bonus.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/Projectile.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_DispelMagic, SkillActivated)
GAME_DEFINE_CLASS(Skill_E3FauxAttack, SkillActivated)
GAME_DEFINE_CLASS(Skill_GiveBonus, SkillActivated)
GAME_DEFINE_CLASS(Skill_PlayAttackAnimation, SkillActivated)
GAME_DEFINE_CLASS(Skill_RefreshCooldown, SkillActivated)

namespace {
// Reach of a dispel or bonus that has no projectile. A projectile launch is not checked against
// it.
constexpr float kTouchRange = 20.0f;

// The launch of a dispel or a bonus: from the hit event's attach point when
// the level names a projectile, else straight at a target within reach.
void SendLaunchOrTouch(SkillActivated& skill, SkillServicesBase& services, Character& caster, const Name& event,
                       uint32_t target, const WorldVec3& point, unsigned int seed) {
    if (!skill.GetProjectileName().empty()) {
        WorldCoords launch = caster.GetCoords();
        // Only the position comes from the hit event; the launch keeps the caster's orientation.
        launch.SetPosition(Skill::GetCoordsFromCallback(caster, event).GetPosition());
        services.SendCreateProjectile(skill.GetObjectId(), launch, target, point, seed, 0);
    } else if (skill.IsTargetInRange(caster, target, kTouchRange)) {
        // A target out of reach gets no result at all, so the skill then has no effect on anyone.
        services.SendTargetResult(skill.GetObjectId(), {target}, caster.GetCoords(), seed, 0, false);
    }
}

// Creates and starts the level's projectile; friends selects the target filter.
void LaunchProjectile(const SkillActivated& skill, Character& caster, const WorldCoords& coords,
                      unsigned int targetId, const WorldVec3& point, unsigned int objectId, unsigned int seed,
                      bool friends) {
    // Here the hit sound marks the launch, and it plays even when the projectile can't be created.
    skill.PlayHitSound(coords.GetPosition());
    const std::string& record = skill.GetProjectileName();
    // The object id is handed in by the caller, not made here.
    auto* projectile = Objects().CreateObjectFromFile<ProjectileBase>(record, objectId);
    if (!projectile) {
        gEngine->Log(1, "Failed to spawn projectile (%s) (%s)", record.c_str(), skill.GetObjectName().c_str());
        return;
    }
    // Piercing and active duration come from the modifier data, while the speed modifier below
    // comes from the skill's total attribute.
    SkillProfile_Modifiers data;
    skill.GetSkillModifierData(data);
    ProjectileInfo info;
    info.skillId = skill.GetObjectId();
    info.ownerId = caster.GetObjectId();
    info.coords = coords;
    info.targetId = targetId;
    info.targetPoint = point;
    info.team = caster.GetTeam();
    info.piercingChance = data.projectilePiercing;
    info.activeDuration = static_cast<int32_t>(data.activeDuration);
    info.speedModifier = skill.GetTotalSkillAttribute(SkillAttributeType::ProjectileSpeedModifier);
    info.targetFilterFlag = friends;
    // The launch info and then the skill's modifiers must be in place before ProjectileGo sets the
    // projectile off.
    projectile->LoadInfo(info, seed);
    skill.AddProjectileModifier(projectile);
    projectile->PlaySwipeSound(caster.GetPosition());
    projectile->ProjectileGo();
}

// A projectile's hits become a result sent from the controlling machine.
void ReportLaunchHits(SkillActivated& skill, SkillServicesBase* services, const ProjectileInfo& info,
                      const std::vector<uint32_t>& ids, unsigned int seed) {
    const Character* owner = Objects().GetObject<Character>(info.ownerId);
    // Hits of a projectile whose owner has died or is gone in the meantime are dropped.
    if (!owner || !owner->IsAlive() || ids.empty() || !services) return;
    services->ClearHitIteration();
    // The coords and the tag are those the projectile carried, not the owner's at the time of the
    // hit. A direct touch sends 0 as its tag.
    services->SendTargetResult(skill.GetObjectId(), ids, info.coords, seed, info.resultTag, false);
}
}  // namespace

// ---- Dispel ----

Skill_DispelMagic::Skill_DispelMagic() {
    typeText_ = "^bDispel Magic";
    targetType_ = static_cast<SkillTargetType>(4);
    secondary_ = true;
    repeatable_ = false;
}

void Skill_DispelMagic::ActivateNow(Character& character, const Name& event, uint32_t target,
                                    const WorldVec3& point) {
    if (SkillServicesBase* services = Services())
        SendLaunchOrTouch(*this, *services, character, event, target, point, NewSeed());
}

void Skill_DispelMagic::CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                                         const WorldVec3& point, unsigned int, unsigned int objectId,
                                         unsigned int seed) {
    LaunchProjectile(*this, character, coords, targetId, point, objectId, seed, false);
}

void Skill_DispelMagic::TargetInformation(const ProjectileInfo& info, const WorldCoords&,
                                          const std::vector<uint32_t>& ids) {
    ReportLaunchHits(*this, Services(), info, ids, NewSeed());
}

void Skill_DispelMagic::TargetFriendInformation(const ProjectileInfo& info, const WorldCoords&,
                                                const std::vector<uint32_t>& ids) {
    // Friends take the same way as foes, because TargetResult sorts the ids by team itself.
    ReportLaunchHits(*this, Services(), info, ids, NewSeed());
}

void Skill_DispelMagic::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                     const WorldCoords& coords, unsigned int seed, unsigned int, bool) {
    if (ids.empty()) return;
    // One generator, seeded from the result, serves all foes in turn. The order of the ids
    // therefore decides which draws each foe gets.
    RandomUniform gen;
    gen.Seed(seed);
    const std::string& aura = GetSkillProfile().GetSpellAuraName();
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        // A friend gets the effect but no hit sound, attack or aura.
        if (TeamManager::IsFriend(attacker.GetTeam(), target->GetTeam())) {
            target->DispelSkillDeBuffs();
            CreateTargetFx(target->GetCoords());
            continue;
        }
        // The buffs go before the attack, so the attack meets the target without the buffs just
        // removed.
        target->DispelSkillBuffs();
        AttackOne(attacker, *target, gen, coords, ParametersCombatStyle{0}, false, 0, 0.0f);
        PlayHitSound(target->GetPosition());
        if (!aura.empty())
            target->AddAura(aura, false, static_cast<int>(GetSkillProfile().GetSpellAuraDuration(GetCurrentLevel())));
    }
    // Runs once for the whole list, which may still hold ids that were skipped above as gone.
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
}

bool Skill_DispelMagic::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                       bool useCasterPosition, float radius) const {
    // A projectile can fly at a bare point, so with one any target will do, even none. Without
    // one, an existing character of either side is accepted, and only a missing one starts the
    // search for a friend. Distance is not looked at here; SendLaunchOrTouch does that.
    if (!GetProjectileName().empty() || Objects().GetObject<Character>(target)) return true;
    return GetValidFriendTarget(character, target, point, useCasterPosition, radius);
}

// ---- Faux attack ----

Skill_E3FauxAttack::Skill_E3FauxAttack() {
    typeText_ = "^bSpell Attack";
    primary_ = true;
    secondary_ = true;
}

void Skill_E3FauxAttack::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3&) {
    SkillServicesBase* services = Services();
    // Unlike dispel and bonus, this makes no range check of its own before sending the result.
    if (!services || !Objects().GetObject<Character>(target)) return;
    services->SendTargetResult(GetObjectId(), {target}, character.GetCoords(), NewSeed(), 0, false);
}

void Skill_E3FauxAttack::TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords&,
                                      unsigned int seed, unsigned int, bool) {
    RandomUniform gen;
    gen.Seed(seed);
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        // Each target gets fresh parameters, but all of them draw on the one generator seeded
        // above.
        ParametersCombat params(gen);
        params.attackerId = attacker.GetObjectId();
        CreateTargetFx(target->GetCoords());
        target->TakeAttack(params);
        PlayHitSound(target->GetPosition());
    }
}

// ---- Bonus ----

Skill_GiveBonus::Skill_GiveBonus() {
    typeText_ = "^bGive Instant Bonus";
    secondary_ = true;
    repeatable_ = false;
}

void Skill_GiveBonus::ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) {
    SkillServicesBase* services = Services();
    if (!services) return;
    // Without a projectile there is nothing to send unless the target exists. With one, a missing
    // target is fine, since the point is sent too.
    if (GetProjectileName().empty() && !Objects().GetObject<Character>(target)) return;
    SendLaunchOrTouch(*this, *services, character, event, target, point, NewSeed());
}

void Skill_GiveBonus::CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                                       const WorldVec3& point, unsigned int, unsigned int objectId,
                                       unsigned int seed) {
    LaunchProjectile(*this, character, coords, targetId, point, objectId, seed, true);
}

void Skill_GiveBonus::TargetInformation(const ProjectileInfo& info, const WorldCoords&,
                                        const std::vector<uint32_t>& ids) {
    ReportLaunchHits(*this, Services(), info, ids, NewSeed());
}

void Skill_GiveBonus::TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                                   unsigned int, unsigned int, bool) {
    if (ids.empty()) return;
    // The sound plays once, at the giver; only the effect is shown at each receiver.
    PlayHitSound(attacker.GetPosition());
    const SkillProfile& profile = GetSkillProfile();
    // The amounts depend on the skill's level alone, so one bonus is filled in and given to every
    // character found. No team is checked here: whoever is in the list receives it.
    Bonus bonus;
    bonus.lifePoints = profile.GetLifeBonus(GetCurrentLevel());
    bonus.manaPoints = profile.GetManaBonus(GetCurrentLevel());
    bonus.effectName = profile.GetBonusEffectName();
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        CreateTargetFx(target->GetCoords());
        target->TakeBonus(bonus, false, PlayStatsLifeType::Unknown);
    }
    ActivateSecondarySkills(attacker, 0, ids, coords.GetPosition());
}

bool Skill_GiveBonus::GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                     bool useCasterPosition, float radius) const {
    // Follows the same rule as dispel: a projectile or an existing character is enough, else a
    // friend is looked for.
    if (!GetProjectileName().empty() || Objects().GetObject<Character>(target)) return true;
    return GetValidFriendTarget(character, target, point, useCasterPosition, radius);
}

// ---- Attack animation ----

Skill_PlayAttackAnimation::Skill_PlayAttackAnimation() { typeText_ = "^bPlay Attack Animation"; }

// The animation is all this skill does, since its swipe and hit actions are empty. The result is
// false only when neither animation can be started.
bool Skill_PlayAttackAnimation::StartAction(Character& character, uint32_t, const WorldVec3&, unsigned int,
                                            const TargetLeadingData&) {
    if (StartSpecialAnimation(character, 1.0f, false)) return true;
    return StartNormalAnimation(character, AnimationSet_Attack, Name(), 1.0f, false, 0);
}

// ---- Refresh ----

Skill_RefreshCooldown::Skill_RefreshCooldown() { typeText_ = "^bRefresh Cooldown of Skills"; }

void Skill_RefreshCooldown::Load(const LoadTable& table) {
    SkillActivatedBuffSelf::Load(table);
    // The values are seconds, one for each level; GetRefreshTime turns them into milliseconds.
    table.GetFloatArray("refreshTime", refreshTimes_);
}

int Skill_RefreshCooldown::GetRefreshTime(unsigned int level) const {
    // Level 0 must stop here: level - 1 would wrap to a huge number and the last entry would be
    // used.
    if (level == 0 || refreshTimes_.empty()) return 0;
    // Levels beyond the list use its last entry. With 5 and 10 in the list, level 1 gives 5000 ms,
    // and levels 2 and 3 both give 10000 ms.
    const float seconds = refreshTimes_[std::min<size_t>(level - 1, refreshTimes_.size() - 1)];
    // A negative entry becomes 0 and so counts as a full refresh.
    return std::max(static_cast<int>(seconds * 1000.0f), 0);
}

void Skill_RefreshCooldown::ActivateNow(Character& character, const Name&, uint32_t, const WorldVec3&) {
    PlayHitSound(character.GetPosition());
    CreateTargetFx(character.GetCoords());
    // The cooldowns are cut right here and do not wait for the result sent below, which names the
    // caster as its own target.
    if (GetManager()) GetManager()->RefreshCooldown(GetRefreshTime(GetCurrentLevel()));
    if (SkillServicesBase* services = Services())
        services->SendTargetResult(GetObjectId(), {character.GetObjectId()}, character.GetCoords(), NewSeed(), 0,
                                   false);
}

void Skill_RefreshCooldown::AppendRefreshLine(GameTextClass textClass, unsigned int level,
                                              std::vector<GameTextLine>& lines) const {
    const LocalizationManager& text = *LocalizationManager::Instance();
    const int ms = GetRefreshTime(level);
    // 0 ms means a full refresh, so it gets a text of its own instead of "0 seconds".
    if (ms < 1)
        lines.emplace_back(textClass, text.Format("SimpleStringFormat", text.Format("tagSkillRefreshTimeInfinate")),
                           false);
    else
        lines.emplace_back(textClass, text.Format("tagSkillRefreshTime", static_cast<float>(ms) * 0.001f), false);
}

void Skill_RefreshCooldown::CreateUISpecializedText(GameTextClass textClass, std::vector<GameTextLine>& lines) const {
    // A skill without a level has no refresh time to show, but the base text still follows.
    if (GetCurrentLevel() > 0) AppendRefreshLine(textClass, GetCurrentLevel(), lines);
    SkillActivatedBuffSelf::CreateUISpecializedText(textClass, lines);
}

void Skill_RefreshCooldown::CreateUINextSpecializedText(std::vector<GameTextLine>& lines) const {
    const unsigned int level = GetCurrentLevel();
    // The next level is listed only if it can be reached and changes the time. With 5, 5 and 10 in
    // the list, level 1 shows nothing new and level 2 announces 10 seconds. At level 0 the current
    // time counts as 0, so a first entry of 5 is shown.
    if (level + 1 <= GetUltimateLevel() && GetRefreshTime(level + 1) != GetRefreshTime(level))
        AppendRefreshLine(GameTextClass::SkillStatsNext, level + 1, lines);
    SkillActivatedBuffSelf::CreateUINextSpecializedText(lines);
}

}  // namespace GAME
