/*
 * Spawns copies around the caster and moves the caster itself to one of the points found for the
 * group. Skill_SpawnPet drives the cast: its ActivateNow calls GetNewCasterCoords, which takes one
 * point out of the list and leaves the rest to the copies, and its SkillSpawnObject calls
 * SetCasterCoords before the copies appear.
 */
#include "Game/skills/Skill_RadirovMirage.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_RadirovMirage, Skill_SpawnPet)

namespace {
constexpr float kForgetRadius = 50.0f;
}  // namespace

Skill_RadirovMirage::Skill_RadirovMirage() { typeText_ = "^bRadirov Mirage"; }

void Skill_RadirovMirage::Load(const LoadTable& table) {
    SkillActivated::Load(table);
    casterHintEffect_ = table.GetString("casterHintEffect", "");
}

bool Skill_RadirovMirage::SetAvailability(bool ignoreMana, bool ignoreCooldown) {
    const bool available = Skill::SetAvailability(ignoreMana, ignoreCooldown);
    // Dead copies leave the list in Skill_SpawnPet::Update, so the skill stays blocked until an
    // update has dropped the last one.
    return available && GetPets().empty();
}

WorldCoords Skill_RadirovMirage::GetNewCasterCoords(Character& character, std::vector<WorldVec3>& points) {
    if (points.size() <= 1 || !gGameEngine) return character.GetCoords();
    const int index = gGameEngine->GetRandomGen().IGenerate(0, static_cast<int>(points.size()));
    // The draw can equal the list size, one past the last index. With 4 points, a draw of 2 takes
    // the third and leaves 3 for copies, while 4 keeps the caster in place and leaves all 4.
    if (index < 0 || static_cast<size_t>(index) >= points.size()) return character.GetCoords();
    WorldVec3 at = points[static_cast<size_t>(index)];
    at.TranslateToFloor();
    points.erase(points.begin() + index);
    WorldCoords coords = character.GetCoords();
    coords.SetPosition(at);
    return coords;
}

void Skill_RadirovMirage::SetCasterCoords(Character& character, const WorldCoords& coords) {
    character.SetCoords(coords);
    character.PlayAnimation(AnimationSet_Spawn, 1.0f);
    if (!casterHintEffect_.empty()) CreateWorldFx(casterHintEffect_, coords);
}

void Skill_RadirovMirage::PostPetSpawned(Character& character, Monster& pet) {
    pet.SetUIActorDescriptionRedirectId(character.GetObjectId());
}

void Skill_RadirovMirage::SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int value,
                                           const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                                           unsigned int seed) {
    Skill_SpawnPet::SkillSpawnObject(character, coords, value, places, ids, seed);
    // Read after the base call has moved the caster, so the sphere lies around the new place.
    const WorldVec3 at = character.GetPosition();
    if (!at.GetRegion()) return;
    const Sphere sphere(at.GetRegionPosition(), kForgetRadius);
    std::vector<Monster*> monsters;
    GetObjectsInSphere(monsters, at.GetRegion(), sphere);
    for (Monster* monster : monsters) {
        // Whom a monster is angry at is not checked: a living foe in the sphere loses all its
        // anger.
        if (!monster->IsAlive() || !TeamManager::IsFoe(character, *monster)) continue;
        monster->ClearAnger();
        monster->GoIdle();
    }
    std::vector<Player*> players;
    GetObjectsInSphere(players, at.GetRegion(), sphere);
    for (Player* player : players)
        if (player->IsAlive()) player->ClearTarget();
}

}  // namespace GAME
