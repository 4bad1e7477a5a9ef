/*
 * Builds the scene that the projectile tests share and the launch record they fire with. The
 * region must exist before the caster is placed in it, and the caster and skill before a launch
 * record can take their ids. Hits come back through the skill's reports, which can be flattened
 * into one list of ids.
 */
#include "tests/world/ProjectileFixture.h"

#include "Game/characters/Team.h"

namespace GAME::test {

GAME_DEFINE_CLASS(RecordingSkill, Skill)
GAME_DEFINE_CLASS(LaunchProbe, ProjectileBase)

std::vector<uint32_t> LaunchProbe::launched;

std::vector<uint32_t> RecordingSkill::AllHitIds() const {
    std::vector<uint32_t> ids;
    for (const Report& report : hits) ids.insert(ids.end(), report.ids.begin(), report.ids.end());
    return ids;
}

void ProjectileTest::SetUp() {
    ModuleTest::SetUp();
    // The list is static, so ids from an earlier test would otherwise carry over.
    LaunchProbe::launched.clear();
    region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
    region->SetSize(IntVec3(512, 512, 512));
    caster = Place(0, 0, TeamMinorMonster_Red);
    skill = Objects().CreateObject<RecordingSkill>("RecordingSkill");
}

Monster* ProjectileTest::Place(float x, float z, uint32_t minor) {
    auto* monster = Objects().CreateObject<Monster>("Monster");
    monster->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, minor));
    monster->SetBoundingRadius(1.0f);
    gEngine->GetWorld()->AddEntity(monster, WorldCoords(At(x, 0, z)));
    return monster;
}

ProjectileInfo ProjectileTest::Info(const WorldVec3& from, const WorldVec3& to) const {
    ProjectileInfo info;
    info.skillId = skill->GetObjectId();
    info.ownerId = caster->GetObjectId();
    info.coords = WorldCoords(from);
    const Vec3 way = to - from;
    // A way parallel to the up vector leaves the sideways axis undefined, as in a drop from (0, 6,
    // 0) to (0, 0, 0).
    if (way.x != 0.0f || way.z != 0.0f)  // straight up or down keeps the identity
        info.coords = WorldCoords(from.GetRegion(), Coords::LookDirection(from.GetRegionPosition(), way, Vec3(0, 1, 0)));
    info.targetPoint = to;
    info.team = caster->GetTeam();
    return info;
}

}  // namespace GAME::test
