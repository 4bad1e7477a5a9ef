/*
 * Raises a skill on pets that a primary reaches, and spawns pets around the caster when a primary
 * fires. Spawning has two halves: PrimaryActivateNow chooses places and object ids where the
 * decision is made and sends them, then SkillSpawnObject creates the pets from that message
 * through SpawnPet. Both skills end by setting off their own secondary skills.
 */
#include "Game/skills/SkillSecondary_Pet.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/core/Utility.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillSecondary_PetModifier, SkillSecondary)
GAME_DEFINE_CLASS(SkillSecondary_PetSpawn, SkillSecondary)

// ---- Pet modifier ----

SkillSecondary_PetModifier::SkillSecondary_PetModifier() { typeText_ = "^bSecondary Skill - Pet Modifier"; }

// The resource name first points at the pet skill and is replaced when that skill's record names a
// buff. If the buff's record cannot be loaded, its name still stays set and no resources are read
// from either record.
void SkillSecondary_PetModifier::Load(const LoadTable& table) {
    petSkillName_ = MakeFileNameKey(table.GetString("petSkillName", ""));
    SetResourceName(Name(petSkillName_));
    const LoadTable* pet = petSkillName_.empty() ? nullptr : Objects().LoadTableFile(petSkillName_);
    if (pet) {
        const std::string buffName = MakeFileNameKey(pet->GetString("buffSkillName", ""));
        const LoadTable* buff = buffName.empty() ? nullptr : Objects().LoadTableFile(buffName);
        if (buffName.empty()) {
            LoadResources(*pet);
        } else {
            SetResourceName(Name(buffName));
            if (buff) LoadResources(*buff);
        }
    }
    LoadOriginalSkillResource(table);
}

void SkillSecondary_PetModifier::ActivateNow(Character& character, uint32_t target,
                                             const std::vector<uint32_t>& ids, const WorldVec3& point) {
    SkillSecondary::ActivateNow(character, target, ids, point);
    const unsigned int level = GetCurrentLevel();
    // The level guard covers only the raise; the secondary skills below run at level 0 too. Only
    // creatures in ids are raised, so the main target gains nothing unless it is listed there, and
    // ids that no longer resolve to a character are skipped.
    if (level > 0)
        for (uint32_t id : ids)
            if (Character* pet = Objects().GetObject<Character>(id)) pet->AddToSkillLevel(petSkillName_, level);
    ActivateSecondarySkills(character, target, ids, point);
}

// ---- Pet spawn ----

SkillSecondary_PetSpawn::SkillSecondary_PetSpawn() { typeText_ = "^bSecondary Skill - Pet Spawn"; }

void SkillSecondary_PetSpawn::PrimaryActivateNow(Character& character, uint32_t target,
                                                 const std::vector<uint32_t>& ids, const WorldVec3& point) {
    SkillSecondary::PrimaryActivateNow(character, target, ids, point);
    SkillServicesBase* services = DecidingServices();
    if (!services) return;
    const int limit = GetSkillProfile().GetPetLimit(GetCurrentLevel());
    // One more radius than pets is needed because slot 0 holds the caster. A limit of 3 gives four
    // radii: the caster's own and three of pet size.
    const size_t n = limit > 0 ? static_cast<size_t>(limit) : 1;
    // The first place is the caster's own room; the pets take the others.
    std::vector<float> radii(n + 1, GetPetExtents());
    radii[0] = character.GetExtents() + 1.5f;
    std::vector<WorldVec3> points;
    // Without a set of points nothing is sent, so no pet appears at all.
    if (!PathFinder::FillPointSet(character.GetCoords().GetPosition(), radii, points)) return;
    std::vector<WorldCoords> placements;
    std::vector<uint32_t> spawnIds;
    // Walks from the last point down to index 1 and leaves out index 0, the caster's room: four
    // points give 3, 2, 1. With one point or none the body never runs. Places and ids are added in
    // pairs, since the receiver matches them by index.
    for (size_t i = points.size(); i-- > 1;) {
        WorldVec3 place = points[i];
        place.TranslateToFloor();
        placements.emplace_back(place);
        spawnIds.push_back(Objects().CreateObjectID());
    }
    if (!spawnIds.empty())
        services->SendSpawnObject(GetObjectId(), character.GetCoords(), 0, placements, spawnIds, NewSeed());
}

void SkillSecondary_PetSpawn::SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned int,
                                               const std::vector<WorldCoords>& placements,
                                               const std::vector<uint32_t>& ids, unsigned int seed) {
    if (!ids.empty()) PlayHitSound(origin.GetPosition());
    // The ids decide how many pets are made; an id without a matching placement spawns at the
    // origin.
    for (size_t i = 0; i < ids.size(); ++i)
        SpawnPet(character, i < placements.size() ? placements[i] : origin, ids[i], seed);
    ActivateSecondarySkills(character, 0, ids, origin.GetPosition());
}

void SkillSecondary_PetSpawn::SpawnPet(Character& caster, const WorldCoords& placement, uint32_t id, unsigned int) {
    // The effect plays before the pet is created, so it shows even when the spawn fails below.
    CreateTargetFx(placement);
    const unsigned int level = GetCurrentLevel();
    const std::string& record = GetSkillProfile().GetSpawnObject(level);
    const int timeToLive = GetSkillProfile().GetSpawnObjectTimeToLive(level);
    Object* made = record.empty() ? nullptr : Objects().CreateObjectFromFile(record, id);
    // The record may yield an object of another class. It is destroyed here because the
    // static_cast below is only valid for a Monster, and the case then joins the common failure
    // path.
    if (made && !made->GetClassInfo().IsA(Monster::classInfo)) {
        Objects().DestroyObjectEx(made, "Project/Game/SkillSecondary_PetSpawn", __LINE__);
        made = nullptr;
    }
    if (!made) {
        gEngine->Log(1, "Failed to spawn pet object (%s)", record.c_str());
        return;
    }
    auto* pet = static_cast<Monster*>(made);
    // Leader, lifetime and ownership are set before the pet enters the world. A time to live of 0
    // or less sets no lifetime.
    pet->JoinMe(caster.GetObjectId(), -1, false);
    if (caster.GetClassInfo().IsA(Monster::classInfo)) static_cast<Monster&>(caster).TransferAnger(*pet);
    if (timeToLive > 0) pet->SetLifetime(timeToLive);
    pet->SetOwnedByClient(true);
    // A pet the world does not accept is destroyed, so it does not linger as an object outside the
    // world.
    if (!gEngine->GetWorld()->AddEntity(pet, placement)) {
        gEngine->Log(1, "Failed to spawn pet object (%s)", record.c_str());
        Objects().DestroyObjectEx(pet, "Project/Game/SkillSecondary_PetSpawn", __LINE__);
    }
}

void SkillSecondary_PetSpawn::PreLoadResources() {
    SkillSecondary::PreLoadResources();
    PreLoadPet();
}

}  // namespace GAME
