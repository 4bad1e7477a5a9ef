/*
 * Keeps two creature slots filled for a living owner. Update checks both slots and asks
 * SendSpawnPet for a replacement, which reserves an object id, picks a place and a creature index,
 * and sends them off. SkillSpawnObject then builds the creature under that id, which is how later
 * updates find it again. A pending flag holds back further updates between the request and the
 * spawn.
 */
#include "Game/skills/Skill_MonsterGenerator.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_MonsterGenerator, Skill)

namespace {
constexpr float kSlotOffset = 2.0f;

bool IsLiving(uint32_t id) {
    const Character* creature = Objects().GetObject<Character>(id);
    return creature && creature->IsAlive();
}
}  // namespace

Skill_MonsterGenerator::Skill_MonsterGenerator() { typeText_ = "^bMonster Skill - Generator"; }

void Skill_MonsterGenerator::Update(Character& character, int) {
    SkillServicesBase* services = GetManager() ? GetManager()->GetSkillServices() : nullptr;
    // The flag is tested once, before both slots, so one update can request a creature for each of
    // them.
    if (!character.IsAlive() || spawnPending_ || !services) return;
    if (!IsLiving(firstId_)) {
        firstId_ = 0;
        SendSpawnPet(character, *services, firstId_, false);
    }
    if (!IsLiving(secondId_)) {
        secondId_ = 0;
        SendSpawnPet(character, *services, secondId_, true);
    }
}

void Skill_MonsterGenerator::SendSpawnPet(Character& character, SkillServicesBase& services, uint32_t& slot,
                                          bool second) {
    // The id is stored before its creature exists. If creation fails, the id finds nothing living
    // and a later update takes a fresh one.
    slot = Objects().CreateObjectID();
    spawnPending_ = true;
    WorldCoords coords = character.GetCoords();
    const float side = second ? -kSlotOffset : kSlotOffset;
    // Offsets are along the owner's own axes: the first slot lies at +2 on X and +2 on Z, the
    // second at -2 and +2. The point is then dropped to the floor.
    coords.Translate(coords.GetXAxis() * side + coords.GetZAxis() * kSlotOffset);
    WorldVec3 at = coords.GetPosition();
    at.TranslateToFloor();
    coords.SetPosition(at);
    const int count = static_cast<int>(GetSkillProfile().GetNumberOfSpawnObjects());
    // Drawn here and sent along, so the receiver uses this index instead of drawing its own.
    const int levelIndex = gGameEngine ? gGameEngine->GetRandomGen().IGenerate(0, count) : 0;
    const uint32_t seed = gGameEngine ? gGameEngine->GetRandomSeed() : 0;
    services.SendSpawnObject(GetObjectId(), coords, static_cast<uint32_t>(levelIndex), {coords}, {slot}, seed);
}

void Skill_MonsterGenerator::SkillSpawnObject(Character& character, const WorldCoords& coords,
                                              unsigned int levelIndex, const std::vector<WorldCoords>& places,
                                              const std::vector<uint32_t>& ids, unsigned int) {
    // Cleared before anything is created, so a failed spawn cannot block the generator.
    spawnPending_ = false;
    for (size_t i = 0; i < ids.size(); ++i) {
        const WorldCoords& at = i < places.size() ? places[i] : coords;
        CreateTargetFx(at);
        // Index 0 names no creature: logged, and the slot is refilled later.
        const std::string& name = GetSkillProfile().GetSpawnObject(levelIndex);
        const int timeToLive = GetSkillProfile().GetSpawnObjectTimeToLive(GetCurrentLevel());
        auto* creature = Objects().CreateObjectFromFile<Monster>(name, ids[i]);
        if (!creature) {
            gEngine->Log(1, "Failed to spawn pet object (%s)", name.c_str());
            continue;
        }
        if (Objects().GetObject<Player>(character.GetObjectId())) creature->JoinMe(character.GetObjectId(), -1, false);
        if (auto* owner = Objects().GetObject<Monster>(character.GetObjectId())) owner->TransferAnger(*creature);
        // A time of zero or less sets no lifetime.
        if (timeToLive > 0) creature->SetLifetime(timeToLive);
        creature->SetOwnedByClient(true);
        gEngine->GetWorld()->AddEntity(creature, at, false);
    }
}

}  // namespace GAME
