/*
 * Sends out several projectiles for one cast. ActivateNow asks for a launch point and sends a
 * create request for each; CreateProjectile builds it through MakeProjectile and leaves the record
 * and the manner of launch to hooks. The light of Ra skill has its own ActivateNow, with one
 * request for each marker near the caster. The telekinesis skill keeps the shared path and
 * overrides the hooks, so that its rocks fall from above instead of being launched.
 */
#include "Game/skills/Skill_AttackProjectileAreaEffect.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/MathUtility.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/skills/Skill_AttackProjectile.h"
#include "Game/world/DezarezDropZone.h"
#include "Game/world/LightOfRaMarker.h"
#include "Game/world/ProjectileTelekinesis.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_AttackProjectileAreaEffect, SkillActivated)
GAME_DEFINE_CLASS(Skill_RadirovLightOfRa, SkillActivated)
GAME_DEFINE_CLASS(Skill_DropProjectileTelekinesis, Skill_AttackProjectileAreaEffect)

namespace {
constexpr float kMarkerRadius = 40.0f;
constexpr float kDropZoneRadius = 20.0f;
constexpr float kIdleRockRadius = 30.0f;
constexpr int kDropShakeMs = 2000;
constexpr float kDropShakeMagnitude = 2.0f;

// The entities of class T within radius of the character's path position.
template <class T>
std::vector<T*> AroundPathPosition(const Character& character, float radius) {
    std::vector<T*> found;
    const WorldVec3 at = character.GetPathPosition();
    // A position outside any region has nothing to search, so the result is empty and callers must
    // allow for that.
    if (at.GetRegion()) GetObjectsInSphere(found, at.GetRegion(), Sphere(at.GetRegionPosition(), radius));
    return found;
}
}  // namespace

// ---- Area effect ----

Skill_AttackProjectileAreaEffect::Skill_AttackProjectileAreaEffect() {
    typeText_ = "^bAttack Area Effect";
    primary_ = false;
    secondary_ = true;
}

// Takes the position of the event's attach point but keeps the caster's facing. Subclasses
// override it to launch from elsewhere.
WorldCoords Skill_AttackProjectileAreaEffect::GetLaunchPoint(Character& character, const Name& event) {
    WorldCoords launch = character.GetCoords();
    launch.SetPosition(character.GetAttachedCoords(event).GetPosition());
    return launch;
}

void Skill_AttackProjectileAreaEffect::ActivateNow(Character& character, const Name& event, uint32_t target,
                                                   const WorldVec3& point) {
    SkillServicesBase* services = Services();
    if (!services) return;
    const int n = GetNumProjectiles();
    for (int i = 0; i < n; ++i) {
        // Asked for again on each pass, because an override may give a new random point every
        // time; one shared point would stack the telekinesis rocks.
        const WorldCoords launch = GetLaunchPoint(character, event);
        if (i > 0) services->ClearHitIteration();
        // The first projectile is marked with 1, the value CreateProjectile tests in weaponId
        // before it plays the hit sound, so a volley of three sounds once.
        services->SendCreateProjectile(GetObjectId(), launch, target, point, NewSeed(), i == 0 ? 1 : 0);
    }
}

void Skill_AttackProjectileAreaEffect::CreateProjectile(Character& character, const WorldCoords& coords,
                                                        unsigned int targetId, const WorldVec3& point,
                                                        unsigned int weaponId, unsigned int objectId,
                                                        unsigned int seed) {
    if (weaponId == 1) PlayHitSound(coords.GetPosition());
    // The object id serves as the index for the choice of record, so the same id gives the same
    // record. An empty answer means the skill's usual projectile.
    std::string record = GetSpecialProjectileName(objectId);
    if (record.empty()) record = GetProjectileName();
    ProjectileBase* projectile =
        Skill_AttackProjectile::MakeProjectile(*this, character, record, coords, targetId, point, objectId, seed);
    if (!projectile) return;
    projectile->PlaySwipeSound(character.GetCoords().GetPosition());
    // A false return means the hook did not start the projectile, so it is launched in the
    // ordinary way here.
    if (!DoSpecialProjectileGo(character, projectile)) projectile->ProjectileGo();
}

// ---- Light of Ra ----

Skill_RadirovLightOfRa::Skill_RadirovLightOfRa() { typeText_ = "^bRadirov Light Of Ra"; }

void Skill_RadirovLightOfRa::ActivateNow(Character& character, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    const std::vector<Entity*> found = AroundPathPosition<Entity>(character, kMarkerRadius);
    bool first = true;
    for (Entity* entity : found) {
        // The search returns entities of any kind, so the markers are picked out here, before
        // first is touched.
        if (!entity->GetClassInfo().IsA(LightOfRaMarker::classInfo)) continue;
        // The first marker keeps the charge of the action. (Counting the first
        // entity instead left the action free whenever the caster or anything
        // else was listed first: no cost and no cooldown.)
        if (!first) services->ClearHitIteration();
        first = false;
        // No target id is sent; the marker's own place is both the start and the aim.
        services->SendCreateProjectile(GetObjectId(), entity->GetCoords(), 0, entity->GetPosition(), NewSeed(), 0);
    }
}

// ---- Telekinetic drop ----

Skill_DropProjectileTelekinesis::Skill_DropProjectileTelekinesis() { typeText_ = "^bDrop Telekinesis Projectile"; }

void Skill_DropProjectileTelekinesis::Load(const LoadTable& table) {
    Skill_AttackProjectileAreaEffect::Load(table);
    dropOffset_ = table.GetFloat("dropOffset", 10.0f);
    dropHeight_ = table.GetFloat("dropHeight", 14.0f);
    dropHeightDeviation_ = table.GetFloat("dropHeightDeviation", 20.0f);
    numNames_ = 0;
    for (int i = 0; i < 5; ++i) {
        names_[i].clear();
        // Blank entries are skipped and the names packed to the front: "a", "", "b" gives
        // names_[0] = "a", names_[1] = "b" and numNames_ = 2. numNames_ never runs ahead of i, so
        // the clear above cannot wipe a name already stored.
        std::string name = table.GetStringAt("skillProjectileName", i);
        if (!name.empty()) names_[numNames_++] = std::move(name);
    }
    numProjectiles_ = table.GetInt("numProjectiles", 3);
}

std::string Skill_DropProjectileTelekinesis::GetSpecialProjectileName(unsigned int index) const {
    // Without names the remainder below would divide by zero. With 3 names, index 17 gives 17 % 3
    // = 2, the last one.
    if (numNames_ == 0) return GetProjectileName();
    return names_[index % numNames_];
}

WorldCoords Skill_DropProjectileTelekinesis::GetLaunchPoint(Character& character, const Name&) {
    const std::vector<DezarezDropZone*> zones = AroundPathPosition<DezarezDropZone>(character, kDropZoneRadius);
    // The first drop zone found gives both the centre and the spread; without one they are the
    // caster and dropOffset_.
    WorldCoords launch = zones.empty() ? character.GetCoords() : zones.front()->GetCoords();
    const float offset = zones.empty() ? dropOffset_ : zones.front()->GetRadius();
    const float x = RandomFloatRange(-offset, offset);
    // With the default values and no zone, a rock starts 14 to 34 above the centre and up to 10 to
    // either side on x and z, which covers a square, not a circle.
    const float y = RandomFloatRange(dropHeight_, dropHeight_ + dropHeightDeviation_);
    const float z = RandomFloatRange(-offset, offset);
    launch.Translate(Vec3(x, y, z));
    return launch;
}

bool Skill_DropProjectileTelekinesis::DoSpecialProjectileGo(Character& character, ProjectileBase* projectile) {
    // Clears idle rocks near the caster before the kind of the new projectile is tested, so this
    // happens even when the method returns false.
    for (ProjectileTelekinesis* rock : AroundPathPosition<ProjectileTelekinesis>(character, kIdleRockRadius))
        if (rock->IsIdle()) rock->Explode(false);
    // The class test comes first because static_cast checks nothing itself.
    auto* dropped = projectile && projectile->GetClassInfo().IsA(ProjectileTelekinesis::classInfo)
                        ? static_cast<ProjectileTelekinesis*>(projectile)
                        : nullptr;
    if (!dropped) return false;
    if (gGameEngine) gGameEngine->GetCamera().Shake(kDropShakeMs, kDropShakeMagnitude);
    // Takes the place of ProjectileGo; returning true keeps CreateProjectile from launching the
    // rock as well.
    dropped->ProjectileFall();
    return true;
}

}  // namespace GAME
