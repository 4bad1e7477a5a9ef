/*
 * Leaves an actor where a character died, in two steps. ActivateOnDeathNow hands one floor-level
 * place and one new object id to the skill services; SkillSpawnObject receives places and ids and
 * has SpawnActor create an actor for each id, from the name the profile gives for the skill's
 * current level.
 */
#include "Game/skills/SkillOnDeath.h"

#include "Engine/Actor.h"
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillOnDeath, Skill)
GAME_DEFINE_CLASS(Skill_OnDeathSpawnActor, SkillOnDeath)

Skill_OnDeathSpawnActor::Skill_OnDeathSpawnActor() { typeText_ = "^bSpawn Actor on Death"; }

void Skill_OnDeathSpawnActor::ActivateOnDeathNow(Character& character) {
    SkillServicesBase* services = GetManager() ? GetManager()->GetSkillServices() : nullptr;
    // At level 0 the profile gives no spawn name, and without services nothing can be sent.
    if (GetCurrentLevel() == 0 || !services) return;
    WorldVec3 at = character.GetPosition();
    at.TranslateToFloor();
    WorldCoords coords = character.GetCoords();
    coords.SetPosition(at);
    // Only the seed's low 16 bits go out: 0x12345 is sent as 0x2345.
    const uint32_t seed = gGameEngine ? gGameEngine->GetRandomSeed() & 0xFFFFu : 0;
    services->SendSpawnObject(GetObjectId(), coords, 0, {coords}, {Objects().CreateObjectID()}, seed);
}

void Skill_OnDeathSpawnActor::SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int,
                                               const std::vector<WorldCoords>& places,
                                               const std::vector<uint32_t>& ids, unsigned int seed) {
    if (!ids.empty()) PlayHitSound(coords.GetPosition());
    // The ids decide how many actors appear; an id without a place of its own takes coords.
    for (size_t i = 0; i < ids.size(); ++i)
        SpawnActor(character, i < places.size() ? places[i] : coords, ids[i], seed);
}

void Skill_OnDeathSpawnActor::SpawnActor(Character&, const WorldCoords& coords, unsigned int objectId, unsigned int) {
    const std::string& name = GetSkillProfile().GetSpawnObject(GetCurrentLevel());
    auto* actor = Objects().CreateObjectFromFile<Actor>(name, objectId);
    if (!actor) {
        gEngine->Log(1, "Failed to spawn object (%s)", name.c_str());
        return;
    }
    gEngine->GetWorld()->AddEntity(actor, coords, false);
}

}  // namespace GAME
