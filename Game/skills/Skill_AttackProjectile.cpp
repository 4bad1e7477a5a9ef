/*
 * Launches projectiles and decides what a hit does. ActivateNow starts a ranged attack, and
 * CreateProjectile builds the object under a given id, loads it through MakeProjectile and sends
 * it off. The debuff class chooses its projectile by level and applies a buff in TargetResult. The
 * pet class answers a landing in TargetInformation by choosing places and ids and sending them
 * through the services; SkillSpawnObject makes the pets under those ids, and pets_ keeps them for
 * the limit and the release.
 */
#include "Game/skills/Skill_AttackProjectile.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/core/Utility.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/Projectile.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_AttackProjectile, SkillActivated)
GAME_DEFINE_CLASS(Skill_AttackProjectileDebuf, Skill_AttackProjectile)
GAME_DEFINE_CLASS(Skill_AttackProjectileSpawnPet, Skill_AttackProjectile)

// ---- The plain projectile ----

Skill_AttackProjectile::Skill_AttackProjectile() {
    typeText_ = "^bProjectile Attack";
    primary_ = true;
    secondary_ = true;
}

void Skill_AttackProjectile::ActivateNow(Character& character, const Name& event, uint32_t target,
                                         const WorldVec3& point) {
    if (!Services()) return;
    WorldCoords launch = character.GetCoords();
    // Only the position is replaced, so the shot leaves from the attach point but keeps the
    // caster's facing.
    launch.SetPosition(GetCoordsFromCallback(character, event).GetPosition());
    ExecuteRangedAttack(character, launch, target, point, 0);
}

// Static, with the skill passed in, so that skills outside this class can use it too, as
// Skill_AttackProjectileAreaEffect does.
ProjectileBase* Skill_AttackProjectile::MakeProjectile(const Skill& skill, Character& character,
                                                       const std::string& record, const WorldCoords& coords,
                                                       unsigned int targetId, const WorldVec3& point,
                                                       unsigned int objectId, unsigned int seed) {
    auto* projectile = Objects().CreateObjectFromFile<ProjectileBase>(record, objectId);
    if (!projectile) {
        gEngine->Log(1, "Failed to spawn projectile (%s) (%s)", record.c_str(), skill.GetObjectName().c_str());
        return nullptr;
    }
    ProjectileInfo info;
    info.skillId = skill.GetObjectId();
    // Skill and owner are kept as ids, not pointers, because either may be gone when the
    // projectile lands; TargetInformation looks the owner up again.
    info.ownerId = character.GetObjectId();
    info.coords = coords;
    info.targetId = targetId;
    info.targetPoint = point;
    info.team = character.GetTeam();
    SkillProfile_Modifiers summed;
    skill.GetSkillModifierData(summed);
    info.piercingChance = summed.projectilePiercing;
    info.speedModifier = skill.GetTotalSkillAttribute(SkillAttributeType::ProjectileSpeedModifier);
    projectile->LoadInfo(info, seed);
    // Runs after LoadInfo has filled the projectile and before the caller launches it, so the
    // modifiers are in place for the whole flight.
    skill.AddProjectileModifier(projectile);
    return projectile;
}

void Skill_AttackProjectile::CreateProjectile(Character& character, const WorldCoords& coords,
                                              unsigned int targetId, const WorldVec3& point, unsigned int,
                                              unsigned int objectId, unsigned int seed) {
    // Played before the projectile is made, so it is heard even when the record makes none.
    PlayHitSound(coords.GetPosition());
    ProjectileBase* projectile =
        MakeProjectile(*this, character, GetProjectileName(), coords, targetId, point, objectId, seed);
    if (!projectile) return;
    projectile->PlaySwipeSound(character.GetCoords().GetPosition());
    projectile->ProjectileGo();
}

// ---- The debuff projectile ----

Skill_AttackProjectileDebuf::Skill_AttackProjectileDebuf() {
    typeText_ = "^bProjectile Debuf";
    repeatable_ = false;
}

void Skill_AttackProjectileDebuf::Load(const LoadTable& table) {
    // The names come from the skill's own table, while the other resources are read from the
    // buff's table when there is one.
    table.GetStringArray("projectileNames", projectileNames_);
    buffName_ = MakeFileNameKey(table.GetString("buffSkillName", ""));
    SetResourceName(Name(buffName_));
    if (const LoadTable* buff = buffName_.empty() ? nullptr : Objects().LoadTableFile(buffName_))
        LoadResources(*buff);
    LoadOriginalSkillResource(table);
}

const std::string& Skill_AttackProjectileDebuf::GetProjectileName() const {
    // The method returns a reference, so the empty name has to outlive the call.
    static const std::string kNone;
    const unsigned int level = GetCurrentLevel();
    if (level == 0 || projectileNames_.empty()) return kNone;
    // Level 1 uses index 0, and levels past the list stay on the last name: with 3 names, level 5
    // gives min(4, 2) = 2. Level 0 must be caught above, since its unsigned level - 1 would wrap
    // and pick the last name.
    return projectileNames_[std::min<size_t>(level - 1, projectileNames_.size() - 1)];
}

void Skill_AttackProjectileDebuf::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                               const WorldCoords&, unsigned int, unsigned int, bool) {
    // Without projectile names the skill has nothing to launch, and no buff, sound or effect comes
    // from here either.
    if (projectileNames_.empty()) return;
    PlayActivateSound(attacker.GetCoords().GetPosition());
    const int duration = ActiveDurationMs(*this);
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target || !target->IsAlive()) continue;
        CreateTargetFx(target->GetCoords());
        ApplyBuffOnTarget(attacker, *target, buffName_, duration);
    }
}

// ---- The projectile that lands pets ----

Skill_AttackProjectileSpawnPet::Skill_AttackProjectileSpawnPet() { typeText_ = "^bProjectile Attack Spawn Pet"; }

void Skill_AttackProjectileSpawnPet::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    // Drops a pet that is found dead. An id that finds no object stays in the list.
    std::erase_if(pets_, [](uint32_t id) {
        const Character* pet = Objects().GetObject<Character>(id);
        return pet && !pet->IsAlive();
    });
    // The typed lookup tests whether the caster is a Monster. For other casters skillEnabled is
    // left alone.
    if (Objects().GetObject<Monster>(character.GetObjectId())) State().skillEnabled = pets_.empty();
}

void Skill_AttackProjectileSpawnPet::TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                                                       const std::vector<uint32_t>&) {
    if (!Objects().GetObject<Character>(info.ownerId)) return;
    SkillServicesBase* services = Services();
    if (!services) return;
    WorldCoords landing(coords.GetPosition());
    const int burst = GetSkillProfile().GetPetBurstSpawn(GetCurrentLevel());
    // A burst of 0 means one pet, 3 means three, and a negative one none. The sign is tested
    // before the cast, which would turn -1 into a huge count.
    const size_t n = burst == 0 ? 1 : static_cast<size_t>(burst < 0 ? 0 : burst);

    // The target's own space is kept free first, so no pet lands inside it.
    std::vector<float> sizes;
    const Character* victim = Objects().GetObject<Character>(info.targetId);
    const bool reserve = victim && victim->IsAlive();
    if (reserve) sizes.push_back(victim->GetExtents());
    sizes.insert(sizes.end(), n, GetPetExtents());
    std::vector<WorldVec3> points;
    PathFinder::FillPointSet(landing.GetPosition(), sizes, points, true);

    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    // When the target's space is reserved, point 0 is its own and is skipped: a burst of 3 gives
    // four sizes, and points 1 to 3 become places. Without a live target the pets start at point
    // 0.
    for (size_t i = reserve ? 1 : 0; i < points.size(); ++i) {
        WorldVec3 at = points[i];
        at.TranslateToFloor();
        places.emplace_back(at);
        // The ids are made here and sent with the places, one for each, so that SkillSpawnObject
        // creates the pets under these same ids.
        ids.push_back(Objects().CreateObjectID());
    }
    if (!ids.empty()) services->SendSpawnObject(GetObjectId(), landing, 0, places, ids, NewSeed());
}

void Skill_AttackProjectileSpawnPet::SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int,
                                                      const std::vector<WorldCoords>& places,
                                                      const std::vector<uint32_t>& ids, unsigned int seed) {
    if (!ids.empty()) PlayHitSound(coords.GetPosition());
    // An id without a place of its own falls back to the landing point.
    for (size_t i = 0; i < ids.size(); ++i) SpawnPet(character, i < places.size() ? places[i] : coords, ids[i], seed);
    // The new pets, not the enemies hit, are the targets handed to the secondary skills.
    ActivateSecondarySkills(character, 0, ids, coords.GetPosition());
}

void Skill_AttackProjectileSpawnPet::SpawnPet(Character& character, const WorldCoords& coords, unsigned int objectId,
                                              unsigned int) {
    CreateTargetFx(coords);
    const unsigned int level = GetCurrentLevel();
    const std::string& record = GetSkillProfile().GetSpawnObject(level);
    auto* pet = Objects().CreateObjectFromFile<Monster>(record, objectId);
    if (!pet) {
        gEngine->Log(1, "Failed to spawn pet object (%s)", record.c_str());
        return;
    }
    // Allegiance, lifetime, anger and client ownership are all set before AddEntity, so the pet
    // enters the world complete.
    pet->JoinMe(character.GetObjectId(), -1, false);
    const int timeToLive = GetSkillProfile().GetSpawnObjectTimeToLive(level);
    // A time of 0 or less sets no lifetime.
    if (timeToLive > 0) pet->SetLifetime(timeToLive);
    if (auto* owner = Objects().GetObject<Monster>(character.GetObjectId())) owner->TransferAnger(*pet);
    pet->SetOwnedByClient(true);
    gEngine->GetWorld()->AddEntity(pet, coords, false);
    pets_.push_back(pet->GetObjectId());
    const int limit = GetSkillProfile().GetPetLimit(level);
    // The new pet is counted before the test: with a limit of 2, the third makes 3 > 2 and the
    // oldest, at the front, is released. A limit of 0 means no limit.
    if (limit != 0 && pets_.size() > static_cast<size_t>(limit)) ReleaseOnePet(character);
}

void Skill_AttackProjectileSpawnPet::ReleaseOnePet(Character&) {
    if (pets_.empty()) return;
    const Character* pet = Objects().GetObject<Character>(pets_.front());
    if (pet && pet->IsAlive())
        if (auto* controller = Objects().GetObject<ControllerCombat>(pet->GetControllerId())) controller->KillMe();
    // The id goes even if the pet was already dead or not found. The loop in ReleasePets relies on
    // this: each call shortens the list, so it ends.
    pets_.erase(pets_.begin());
}

void Skill_AttackProjectileSpawnPet::ReleasePets(Character& character) {
    while (!pets_.empty()) ReleaseOnePet(character);
}

void Skill_AttackProjectileSpawnPet::PreLoadResources() {
    SkillActivatedSpell::PreLoadResources();
    PreLoadPet();
}

}  // namespace GAME
