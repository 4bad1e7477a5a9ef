/*
 * Splits an attack into a deciding half and an applying half. The Execute methods pick the targets
 * and hand a target list or a launch request, with a fresh seed, to the skill services; the Apply
 * methods and CreateProjectile take ids and a seed as arguments and carry out the damage or the
 * launch. The rolls of an applied attack start from the passed seed, so the seed and the order of
 * the ids must both stay as reported for the outcome to repeat. A projectile closes the loop
 * later, when its hits come back through ReportProjectileHits as one more target result.
 */
#include "Game/skills/SkillActivated.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/MathUtility.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Weapon.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/SkillBuffTransfer.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/Projectile.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillActivated, Skill)

namespace {
// How far a melee attack reaches its chosen target, and sweeps beside it.
constexpr float kMeleeTargetRange = 2.5f;
constexpr float kSweepDistance = 3.0f;
constexpr float kPlainConeAngle = 10.0f;
constexpr float kRadiusAttackRange = 20.0f;
constexpr float kExtraProjectileRadius = 1.0f;
}  // namespace

// A disruption imposes its cooldown on every activated skill.
SkillActivated::SkillActivated() { disruptionRestartsCooldown_ = true; }

void SkillActivated::Load(const LoadTable& table) {
    Skill::Load(table);
    // Both keys default to 0, and a duration of 0 keeps CameraShake from sending its event.
    cameraShakeSeconds_ = table.GetFloat("cameraShakeDurationSecs", 0.0f);
    cameraShakeAmplitude_ = table.GetFloat("cameraShakeAmplitude", 0.0f);
}

void SkillActivated::CameraShake() {
    // Written as a negated comparison so that zero, negative and NaN durations all leave here. The
    // record holds seconds and the event takes thousandths: 0.25 is sent as 250.
    if (!(cameraShakeSeconds_ > 0.0001f)) return;
    GameEvent_CameraShake event;
    event.duration = cameraShakeSeconds_ * 1000.0f;
    event.amplitude = cameraShakeAmplitude_;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_CameraShake::kName);
}

const std::string& SkillActivated::GetProjectileName() const {
    return GetSkillProfile().GetProjectileName(GetCurrentLevel());
}

SkillServicesBase* SkillActivated::Services() const { return GetManager() ? GetManager()->GetSkillServices() : nullptr; }

// Keeps the low 16 bits, so a seed lies between 0 and 65535. Without a game engine it is 0.
unsigned int SkillActivated::NewSeed() { return gGameEngine ? gGameEngine->GetRandomSeed() & 0xFFFFu : 0; }

// On false the caller's point is left untouched, so it can hold a fallback beforehand.
bool SkillActivated::GetLeadPoint(const TargetLeadingData& leading, WorldVec3& point) {
    if (leading.lead != 1) return false;
    WorldVec3 lead = CalculateProjectileLeadTarget(leading, 0.7f);
    if (!lead.GetRegion()) return false;
    point = lead;
    return true;
}

// ---- Deciding (the controlling machine only) ----

bool SkillActivated::ExecuteMeleeAttack(Character& character, uint32_t target, const WorldVec3&, uint32_t weaponId) {
    SkillServicesBase* services = Services();
    if (!services) return false;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    // A target out of reach is dropped, not treated as a failure: the swing goes on as if none had
    // been chosen and may still find others in the cone.
    if (target != 0 && !IsTargetInRange(character, target, kMeleeTargetRange)) target = 0;

    // Reused: one sweep per hit of every melee attack in the world.
    static thread_local std::vector<uint32_t> list;
    // The list outlives the call, so the last swing's ids must be cleared before any branch adds
    // to it.
    list.clear();
    const WorldCoords& coords = character.GetCoords();
    // A non-zero angle makes the attack a sweep over several targets; with a zero angle at most
    // one target is hit.
    if (data.targetAngle != 0.0f) {
        const unsigned int n = data.targetNumber;
        if (n == 1 && target != 0) {
            list.push_back(target);
        } else {
            if (gGameEngine)
                gGameEngine->GetTargetsInCone(character.GetTeam(), coords.GetPosition(), coords.GetZAxis(),
                                              data.targetAngle, kSweepDistance, list, target, false);
            // A count of 0 means no limit. The test includes equality because the chosen target
            // still needs a place: with n = 3 and 3 found, the list is cut to 2 and the target
            // makes 3. With 2 found, the branch below just appends it. Here n - 1 is at least 1
            // when there is a target, since n = 1 was handled above.
            if (n != 0 && list.size() >= n) {
                list.resize(target != 0 ? n - 1 : n);
                if (target != 0) list.push_back(target);
            } else if (target != 0) {
                list.push_back(target);
            }
        }
    } else if (target != 0) {
        list.push_back(target);
    } else {
        // With neither an angle nor a target, a narrow cone looks for something in front, and only
        // the first id found is kept.
        if (gGameEngine)
            gGameEngine->GetTargetsInCone(character.GetTeam(), coords.GetPosition(), coords.GetZAxis(),
                                          kPlainConeAngle, kMeleeTargetRange, list, target, false);
        if (list.size() >= 2) list.resize(1);
    }
    if (list.empty()) return false;
    services->SendTargetResult(GetObjectId(), list, coords, NewSeed(), weaponId, true);
    return true;
}

bool SkillActivated::ExecuteRadiusAttack(Character& character, uint32_t target, const WorldVec3& point) {
    SkillServicesBase* services = Services();
    if (!services) return false;
    // The target and the point are checked separately against the same range, so a target in reach
    // is still hit when the point is too far away, and the reverse.
    if (target != 0 && !IsTargetInRange(character, target, kRadiusAttackRange)) target = 0;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    std::vector<uint32_t> list;
    Vec3 offset = point - character.GetCoords().GetPosition();
    // Compares squared lengths to avoid a square root. The limit is 400, and a point exactly 20
    // away already fails.
    if (data.targetRadius > 0.0f && offset.LengthSquared() < kRadiusAttackRange * kRadiusAttackRange && gGameEngine)
        gGameEngine->GetTargetsInRadius(character.GetTeam(), point, data.targetRadius, list, target, false);
    if (target != 0) list.push_back(target);
    if (list.empty()) return false;
    services->SendTargetResult(GetObjectId(), list, character.GetCoords(), NewSeed(), 0, false);
    return true;
}

bool SkillActivated::ExecuteRangedAttack(Character& character, const WorldCoords& coords, uint32_t target,
                                         const WorldVec3& point, uint32_t weaponId) {
    SkillServicesBase* services = Services();
    if (!services) return false;
    // With a count of 0 or less the loop below does not run and the method returns false.
    const int n = GetSkillProfile().GetNumberOfProjectiles();
    std::vector<uint32_t> list;
    if (n > 1) {
        if (gGameEngine)
            gGameEngine->GetTargetsInRadius(character.GetTeam(), point, kExtraProjectileRadius, list, target, false);
        // Leaves one place for the chosen target, which is appended last. With n = 3 and 4 found,
        // two extras stay and the third projectile gets the target.
        if (list.size() > static_cast<size_t>(n - 1)) list.resize(static_cast<size_t>(n - 1));
    }
    list.push_back(target);

    const float d2 = (point - character.GetCoords().GetPosition()).LengthSquared();
    size_t next = 0;
    for (int i = 0; i < n; ++i) {
        // Once the list runs out, the remaining projectiles carry id 0.
        uint32_t id = next < list.size() ? list[next++] : 0;
        WorldVec3 aim = point;
        // An id that resolves to a character is aimed at that character's position. Otherwise the
        // first projectile flies exactly to the point and later ones are scattered around it.
        if (const Character* victim = Objects().GetObject<Character>(id)) {
            aim = victim->GetCoords().GetPosition();
        } else if (i > 0) {
            // Cosmetic: the spread travels as aim points, so no machine redraws it.
            const float s = std::min(d2 * 0.01f, 2.0f);
            // The spread grows with the squared distance: 10 units away gives 100 * 0.01 = 1, and
            // from about 14.2 units on it stays at 2. The vertical offset is never positive, so
            // scattered shots do not aim above the point.
            float x = RandomFloatRange(-s, s);
            float y = RandomFloatRange(-0.8f, 0.0f);
            float z = RandomFloatRange(-s, s);
            aim.Translate(Vec3(x, y, z));
        }
        if (i > 0) services->ClearHitIteration();
        services->SendCreateProjectile(GetObjectId(), coords, id, aim, NewSeed(), weaponId);
    }
    return n > 0;
}

// ---- Applying (every machine) ----

bool SkillActivated::AttackOne(Character& attacker, Character& target, RandomUniform& gen, const WorldCoords& from,
                               ParametersCombatStyle style, bool withWeapon, uint32_t weaponId, float damagePercent,
                               const WorldCoords* fxAt) {
    ParametersCombat params(gen);
    CollectCombatParameters(attacker, &target, style, withWeapon, weaponId, params, damagePercent);
    InitRagDollData(params.ragDollData, from, target.GetCoords());
    // Created before TakeAttack answers, so the effect appears whether or not the attack lands.
    CreateTargetFx(fxAt ? *fxAt : target.GetCoords());
    return target.TakeAttack(params);
}

void SkillActivated::AttackEach(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& from,
                                unsigned int seed, ParametersCombatStyle style, bool withWeapon, uint32_t weaponId,
                                float damagePercent) {
    // One generator serves the whole list and is handed on by reference. An id that resolves to no
    // character is skipped before anything is drawn for it.
    RandomUniform gen;
    gen.Seed(seed);
    for (uint32_t id : ids)
        if (Character* target = Objects().GetObject<Character>(id))
            AttackOne(attacker, *target, gen, from, style, withWeapon, weaponId, damagePercent);
}

void SkillActivated::ApplyMeleeDamage(Character& attacker, const std::vector<uint32_t>& ids,
                                      const WorldCoords& coords, unsigned int seed, uint32_t weaponId) {
    const WorldVec3 at = attacker.GetCoords().GetPosition();
    PlayHitSound(at);
    RandomUniform gen;
    gen.Seed(seed);
    // The loop is written out here instead of calling AttackEach because it needs each answer: the
    // weapon's sound, or the attacker's own when the id yields no weapon, plays once, on the first
    // attack that lands.
    bool sounded = false;
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        bool hit = AttackOne(attacker, *target, gen, coords, ParametersCombatStyle::Probability, true, weaponId, 0.0f);
        if (!hit || sounded) continue;
        sounded = true;
        if (Weapon* weapon = Objects().GetObject<Weapon>(weaponId))
            weapon->PlayHitSound(at);
        else
            attacker.PlayAttackSound();
    }
}

void SkillActivated::ApplyRangedDamage(Character& attacker, const std::vector<uint32_t>& ids,
                                       const WorldCoords& coords, unsigned int seed, uint32_t weaponId) {
    AttackEach(attacker, ids, coords, seed, ParametersCombatStyle::Projectile, true, weaponId, 0.0f);
}

void SkillActivated::ApplyMeleeDamageInherent(Character& attacker, const std::vector<uint32_t>& ids,
                                              const WorldCoords& coords, unsigned int seed) {
    PlayHitSound(attacker.GetCoords().GetPosition());
    // Integer division rounds the share down: 3 targets get 33 each, 99 in all. A lone target gets
    // 0, the value the weapon attacks pass too. The count is that of the reported ids, so the
    // share of one that no longer resolves is not handed to the others.
    const float share = ids.size() > 1 ? static_cast<float>(100 / static_cast<int>(ids.size())) : 0.0f;
    AttackEach(attacker, ids, coords, seed, ParametersCombatStyle::Probability, false, 0, share);
}

void SkillActivated::ReportProjectileHits(const ProjectileInfo& info, const WorldCoords& coords,
                                          const std::vector<uint32_t>& ids) {
    // Hits are not reported once the projectile's owner can no longer be found.
    if (!Objects().GetObject<Character>(info.ownerId)) return;
    SkillServicesBase* services = Services();
    if (!services) return;
    services->ClearHitIteration();
    // The result tag is the weapon id that CreateProjectile stored in the info, so the damage is
    // applied with the weapon that fired.
    services->SendTargetResult(GetObjectId(), ids, coords, NewSeed(), info.resultTag, false);
}

void SkillActivated::CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                                      const WorldVec3& point, unsigned int weaponId, unsigned int objectId,
                                      unsigned int seed) {
    const WorldVec3 at = character.GetCoords().GetPosition();
    std::string record;
    float weaponPiercing = 0.0f;
    WorldCoords launch = coords;
    Weapon* weapon = Objects().GetObject<Weapon>(weaponId);
    if (weapon) {
        record = weapon->GetProjectileName();
        weaponPiercing = weapon->GetProjectilePiercingChance();
        weapon->PlayHitSound(at);
        // Only the position moves to the weapon's attachment point, and only while the weapon is
        // attached to something; otherwise the projectile starts from the reported coordinates.
        if (weapon->GetAttachParent()) launch.SetPosition(weapon->GetAttachedCoords(Name("Shoot")).GetPosition());
    }
    PlayHitSound(at);
    auto* projectile = Objects().CreateObjectFromFile<ProjectileBase>(record, objectId);
    // The hit sounds have already played by now; a failed creation ends the launch with a log
    // entry.
    if (!projectile) {
        gEngine->Log(1, "Failed to spawn ranged projectile (%s) (%s)", record.c_str(),
                     weapon ? weapon->GetObjectName().c_str() : "");
        return;
    }
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    ProjectileInfo info;
    info.skillId = GetObjectId();
    info.ownerId = character.GetObjectId();
    info.coords = launch;
    info.resultTag = weaponId;
    info.targetId = targetId;
    info.targetPoint = point;
    info.team = character.GetTeam();
    // The skill's and the weapon's chances add up, with no cap applied here: 20 and 15 give 35.
    info.piercingChance = data.projectilePiercing + weaponPiercing;
    info.speedModifier = GetTotalSkillAttribute(SkillAttributeType::ProjectileSpeedModifier);
    // The info and the modifiers must be in place before ProjectileGo sets the projectile off.
    projectile->LoadInfo(info, seed);
    AddProjectileModifier(projectile);
    projectile->PlaySwipeSound(at);
    projectile->ProjectileGo();
}

void SkillActivated::ApplyBuffOnTarget(Character& caster, Character& target, const std::string& buffRecord,
                                       int value) {
    // Packs the buff, its level and the skill's first two modifiers into one record for the
    // target's controller. The level is the one the skill has at this moment, and value becomes
    // the buff's time to live.
    SkillBuffTransfer transfer;
    transfer.buffName = buffRecord;
    transfer.buffLevel = GetCurrentLevel();
    GetModifierInfo(0, transfer.modifierName1, transfer.modifierLevel1);
    GetModifierInfo(1, transfer.modifierName2, transfer.modifierLevel2);
    transfer.timeToLive = value;
    transfer.casterId = caster.GetObjectId();
    const SkillProfile& profile = GetSkillProfile();
    target.ControllerAddSkillBuff(transfer, profile.GetQualifyingWeapons(), profile.GetQualifyingDualWeapons());
}

}  // namespace GAME
