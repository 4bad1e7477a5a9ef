/*
 * Raises rings of wall characters around the caster or a chosen point and removes them when their
 * time is up. ActivateNow picks the places and object ids and sends them; SkillSpawnObject
 * receives them, pays the cost and creates the walls. Update runs the clock and sends the same
 * message with empty lists, which makes SkillSpawnObject release the walls without a new cost. The
 * member walls_ holds the ids of the walls now standing and ties these steps together.
 */
#include "Game/skills/Skill_DefensiveWall.h"

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_DefensiveWall, SkillActivated)
GAME_DEFINE_CLASS(Skill_DefensiveGround, Skill_DefensiveWall)

namespace {
constexpr float kWallSize = 1.0f;
}  // namespace

Skill_DefensiveWall::Skill_DefensiveWall() {
    typeText_ = "^bDefensive Wall";
    skillType_ = SkillType_NoTarget;
    secondary_ = true;
    repeatable_ = false;
}

void Skill_DefensiveWall::ActivateNow(Character& character, const Name&, uint32_t target, const WorldVec3& point) {
    SkillServicesBase* services = Services();
    if (!services) return;
    const SkillProfile& profile = GetSkillProfile();
    const unsigned int level = GetCurrentLevel();
    const int rings = profile.GetSpawnObjectsNumberOfRings(level);
    const float spacing = profile.GetSpawnObjectsSpacingAngle();
    float radius = profile.GetSpawnObjectsDistanceInnerCircle();
    const float increment = profile.GetSpawnObjectsDistanceIncrement();

    WorldCoords centre = character.GetCoords();
    if (GetSkillType() == SkillType_NeedsTarget) centre.SetPosition(point);
    // A spacing of 0 or less would divide by zero: one wall per ring instead.
    const int perRing = spacing > 0.0f ? static_cast<int>(360.0f / spacing) : 1;
    // Each ring starts half a spacing further round, so its walls face the gaps of the ring
    // inside. A spacing of 60 gives 6 walls per ring, starting at 0, 30 and 60 degrees.
    float ringStart = 0.0f;

    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    std::vector<WorldVec3> accepted;
    for (int ring = 0; ring < rings; ++ring) {
        WorldCoords cursor = centre;
        // The offset is applied on two axes, so the real distance from the centre is the radius
        // times the square root of 2: a radius of 5 puts walls about 7.07 away.
        cursor.Translate(Vec3(radius, 0.0f, radius));
        cursor.RotateAroundPoint(centre.GetPosition(), kUp, ringStart * kDegreesToRadians);
        for (int i = 0; i < perRing; ++i) {
            // A refused place is left out, but the cursor still moves on, so the other walls keep
            // their angles.
            if (PathFinder::FillPointSet(cursor.GetPosition(), {kWallSize}, accepted)) {
                const float yaw = gGameEngine ? gGameEngine->GetRandomGen().FGenerate(0.0f, 360.0f) : 0.0f;
                WorldVec3 at = cursor.GetPosition();
                at.TranslateToFloor();
                WorldCoords wall(at.GetRegion(), Coords::RotationAxis(kUp, yaw * kDegreesToRadians));
                wall.SetPosition(at);
                places.push_back(wall);
                // Pushed together with the place, so that both lists match index by index for
                // SkillSpawnObject.
                ids.push_back(Objects().CreateObjectID());
            }
            cursor.RotateAroundPoint(centre.GetPosition(), kUp, spacing * kDegreesToRadians);
        }
        ringStart += spacing * 0.5f;
        radius += increment;
    }
    // With no room for a single wall nothing is sent, so neither mana nor cooldown is spent.
    if (ids.empty()) return;
    const uint32_t seed = gGameEngine ? gGameEngine->GetRandomSeed() : 0;
    services->SendSpawnObject(GetObjectId(), centre, target, places, ids, seed);
    wallTimeMs_ = profile.GetSpawnObjectTimeToLive(level);
    // A time of 0 or less means no limit: the walls then stand until StopSkill or the next spawn
    // message.
    timed_ = wallTimeMs_ > 0;
    PrimaryActivateSecondarySkills(character, 0, {}, centre.GetPosition());
}

void Skill_DefensiveWall::SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int,
                                           const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                                           unsigned int seed) {
    if (!ids.empty()) {
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(coords.GetPosition());
        CreateTargetFx(coords);
    }
    // Has to come before the spawning, since it kills everything listed in walls_ and empties it;
    // afterwards it would take the new walls as well.
    ReleaseWalls(character);
    // A missing place falls back to the centre, so a short list is not read past its end.
    for (size_t i = 0; i < ids.size(); ++i) SpawnWall(character, i < places.size() ? places[i] : coords, ids[i], seed);
    ActivateSecondarySkills(character, 0, ids, coords.GetPosition());
}

void Skill_DefensiveWall::SpawnWall(Character& character, const WorldCoords& coords, unsigned int objectId,
                                    unsigned int) {
    const std::string& name = GetSkillProfile().GetSpawnObject(GetCurrentLevel());
    // Uses the id chosen by the sender, so the same wall has the same id wherever the message is
    // handled.
    auto* wall = Objects().CreateObjectFromFile<Character>(name, objectId);
    if (!wall) {
        gEngine->Log(1, "Failed to spawn wall object (%s)", name.c_str());
        return;
    }
    wall->SetTeam(character.GetTeam());
    wall->JoinMe(character.GetObjectId(), -1, false);
    gEngine->GetWorld()->AddEntity(wall, coords);
    // Ids are kept instead of pointers because a wall may be gone before its release.
    walls_.push_back(wall->GetObjectId());
}

void Skill_DefensiveWall::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    SkillServicesBase* services = Services();
    if (!services || walls_.empty()) return;
    wallTimeMs_ -= milliseconds;
    if (wallTimeMs_ >= 1 || releasing_ || !timed_) return;
    // Stops the release message from being sent again on each update until ReleaseWalls clears the
    // flag.
    releasing_ = true;
    services->SendSpawnObject(GetObjectId(), character.GetCoords(), 0, {}, {}, 0);
    PrimaryStopSecondarySkills(character);
}

void Skill_DefensiveWall::ReleaseWalls(Character&) {
    releasing_ = false;
    bool sounded = false;
    for (uint32_t id : walls_) {
        Character* wall = Objects().GetObject<Character>(id);
        if (!wall) continue;
        // The sound plays once, at the first wall that still exists, however many are released.
        if (!sounded) PlayDeactivateSound(wall->GetPosition());
        sounded = true;
        if (auto* controller = Objects().GetObject<ControllerCombat>(wall->GetControllerId())) controller->KillMe();
    }
    walls_.clear();
}

void Skill_DefensiveWall::StopSkill(Character& character) {
    ReleaseWalls(character);
    PrimaryStopSecondarySkills(character);
}

void Skill_DefensiveWall::PreLoadResources() {
    SkillActivatedSpell::PreLoadResources();
    PreLoadPet();
}

// This type makes the inherited ActivateNow centre the rings on the target point instead of the
// caster.
Skill_DefensiveGround::Skill_DefensiveGround() { skillType_ = SkillType_NeedsTarget; }

}  // namespace GAME
