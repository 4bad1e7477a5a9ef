/*
 * Turns one cast into several projectiles, fired one after another or all at once. The burst sends
 * its first shot on activation, keeps the launch coordinates, spread and shot count, and lets
 * Update spend that count one shot at a time until it runs out or StopSkill clears it. The ring
 * works out its headings and object ids up front and sends them in a single spawn request, from
 * which SkillSpawnObject makes and starts the projectiles. The fan reuses all of that and differs
 * only in its type text, skill type and target rule.
 */
#include "Game/skills/Skill_AttackProjectileBurst.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/skills/Skill_AttackProjectile.h"
#include "Game/world/Projectile.h"

namespace GAME {

// The second name is the registered parent that IsA follows. Burst and ring name SkillActivated
// there, although their C++ base is SkillActivatedSpell.
GAME_DEFINE_CLASS(Skill_AttackProjectileBurst, SkillActivated)
GAME_DEFINE_CLASS(Skill_AttackProjectileRing, SkillActivated)
GAME_DEFINE_CLASS(Skill_AttackProjectileFan, Skill_AttackProjectileRing)

namespace {

// Turned about the up axis through its own origin.
void TurnAboutUp(WorldCoords& coords, float degrees) {
    coords.RotateAroundPoint(coords.GetPosition(), kUp, degrees * kDegreesToRadians);
}
}  // namespace

// ---- Burst ----

Skill_AttackProjectileBurst::Skill_AttackProjectileBurst() {
    typeText_ = "^bProjectile Burst Attack";
    primary_ = false;
    secondary_ = true;
}

void Skill_AttackProjectileBurst::DrawPause() {
    // Without a game engine the pause is 0, so the next update that brings any time fires.
    nextShotMs_ = gGameEngine ? gGameEngine->GetRandomGen().IGenerate(shortestPauseMs_, longestPauseMs_) : 0;
}

void Skill_AttackProjectileBurst::ActivateNow(Character& character, const Name& event, uint32_t target,
                                              const WorldVec3& point) {
    if (SkillServicesBase* services = Services()) {
        const Character* victim = Objects().GetObject<Character>(target);
        // A living victim's current position wins over the given point; a dead or missing one
        // falls back to the point.
        const WorldVec3 aim = victim && victim->IsAlive() ? victim->GetPosition() : point;
        WorldCoords launch = character.GetCoords();
        launch.LookAt(character.GetPosition(), aim, kUp);
        // The heading is taken from the caster's own position first; only afterwards does the
        // origin move to the attach point.
        launch.SetPosition(character.GetAttachedCoords(event).GetPosition());
        launch_ = launch;
        SkillProfile_Modifiers level;
        GetSkillModifierData(level);  // the skill's and its modifiers'
        spreadDegrees_ = level.projectileLaunchRotation;
        shotsLeft_ = static_cast<int32_t>(level.projectileLaunchNumber);
        // This shot leaves before the count is looked at, so a launch number of 0 or 1 gives one
        // shot either way; Update's <= 0 test also covers the resulting -1.
        services->SendCreateProjectile(GetObjectId(), launch_, target, aim, NewSeed(), 0);
        --shotsLeft_;
        DrawPause();
    }
    PlayHitSound(character.GetPosition());
}

void Skill_AttackProjectileBurst::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    SkillServicesBase* services = Services();
    if (!services || shotsLeft_ <= 0) return;
    // At most one shot leaves per update, and the overshoot is dropped when the next pause is
    // drawn. With a pause of 30 and updates of 16 ms the timer goes 14, then -2, and the second
    // update fires.
    nextShotMs_ -= milliseconds;
    if (nextShotMs_ >= 0) return;
    // Each shot turns a fresh copy of the stored launch, so the random angles do not add up. A
    // spread of 15 keeps every later shot within 15 degrees of the first heading.
    WorldCoords shot = launch_;
    if (gGameEngine) TurnAboutUp(shot, gGameEngine->GetRandomGen().FGenerate(-spreadDegrees_, spreadDegrees_));
    services->ClearHitIteration();
    services->SendCreateProjectile(GetObjectId(), shot, 0, shot.GetPosition(), NewSeed(), 0);
    --shotsLeft_;
    DrawPause();
}

void Skill_AttackProjectileBurst::StopSkill(Character&) {
    shotsLeft_ = 0;
    nextShotMs_ = 0;
}

void Skill_AttackProjectileBurst::CreateProjectile(Character& character, const WorldCoords& coords,
                                                   unsigned int targetId, const WorldVec3& point, unsigned int,
                                                   unsigned int objectId, unsigned int seed) {
    ProjectileBase* projectile = Skill_AttackProjectile::MakeProjectile(*this, character, GetProjectileName(), coords,
                                                                        targetId, point, objectId, seed);
    if (!projectile) return;
    projectile->PlaySwipeSound(character.GetPosition());
    projectile->ProjectileGo();
}

// ---- Ring and fan ----

Skill_AttackProjectileRing::Skill_AttackProjectileRing() {
    typeText_ = "^bProjectile Ring Attack";
    primary_ = false;
    secondary_ = true;
    skillType_ = SkillType_NoTarget;
}

bool Skill_AttackProjectileRing::GetValidTarget(const Character&, uint32_t& target, const WorldVec3&, bool,
                                                float) const {
    // Clearing the id keeps a target picked earlier from travelling on with the cast.
    target = 0;
    return true;
}

void Skill_AttackProjectileRing::ActivateNow(Character& character, const Name& event, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    WorldCoords launch = character.GetCoords();
    const float raise = (character.GetAttachedCoords(event).GetPosition() - character.GetPosition()).Length();
    launch.Translate(kUp * raise);
    SkillProfile_Modifiers level;
    GetSkillModifierData(level);  // the skill's and its modifiers'
    // At least one projectile, which also keeps the division below away from zero.
    const unsigned int n = level.projectileLaunchNumber == 0 ? 1 : level.projectileLaunchNumber;
    const float arc = level.projectileLaunchRotation;
    const float step = arc / static_cast<float>(n);
    // The last heading stops one step short of the far end, so a full circle has no doubled
    // heading: 4 projectiles over 360 degrees leave at -180, -90, 0 and 90.
    float angle = -arc / 2.0f;
    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    places.reserve(n);
    ids.reserve(n);
    for (unsigned int i = 0; i < n; ++i) {
        WorldCoords shot = launch;
        TurnAboutUp(shot, angle);
        angle += step;
        places.push_back(shot);
        // Ids are drawn here and sent along, so that SkillSpawnObject gives projectile i exactly
        // ids[i].
        ids.push_back(Objects().CreateObjectID());
    }
    services->SendSpawnObject(GetObjectId(), character.GetCoords(), 0, places, ids, NewSeed());
}

void Skill_AttackProjectileRing::SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int,
                                                  const std::vector<WorldCoords>& places,
                                                  const std::vector<uint32_t>& ids, unsigned int seed) {
    // Mana and cooldown are charged here, once per spawn and not per projectile; an empty list
    // costs nothing.
    if (!ids.empty()) {
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(coords.GetPosition());
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        // The id list sets the count; an id without a matching place starts from the caster
        // coordinates sent with it.
        const WorldCoords& at = i < places.size() ? places[i] : coords;
        ProjectileBase* projectile = Skill_AttackProjectile::MakeProjectile(*this, character, GetProjectileName(), at,
                                                                            0, at.GetPosition(), ids[i], seed);
        if (!projectile) continue;
        if (i == 0) projectile->PlaySwipeSound(character.GetPosition());
        projectile->ProjectileGo();
    }
}

// The ring's constructor runs first, so its no-target type is replaced here while its primary and
// secondary flags stay.
Skill_AttackProjectileFan::Skill_AttackProjectileFan() {
    typeText_ = "^bProjectile Fan Attack";
    skillType_ = SkillType_NeedsTarget;
}

bool Skill_AttackProjectileFan::GetValidTarget(const Character&, uint32_t&, const WorldVec3&, bool, float) const {
    return true;
}

}  // namespace GAME
