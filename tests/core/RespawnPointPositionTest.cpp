#include "Game/core/RespawnPointPosition.h"

#include "Engine/InstanceGroupManager.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

using RespawnPointPositionTest = EngineTest;

TEST_F(RespawnPointPositionTest, FindsThePlacedEntitysRegionAndPositionInItsGroup) {
    Region* region = gEngine->GetWorld()->AddRegion(7, IntVec3(100, 0, 0));
    WorldVec3 position;
    EXPECT_FALSE(GetRespawnPointPosition(UniqueId(1, 2, 3, 4), position));  // in no group yet

    InstanceGroup& group = *InstanceGroupManager::Get()->AddGroup("Respawns", "Respawn Points");
    group.AddID(UniqueId(1, 2, 3, 4), 7, Vec3(1, 2, 3));
    group.AddID(UniqueId(5, 6, 7, 8), 99, Vec3());
    ASSERT_TRUE(GetRespawnPointPosition(UniqueId(1, 2, 3, 4), position));
    EXPECT_EQ(position, WorldVec3(region, Vec3(1, 2, 3)));

    WorldVec3 untouched(region, Vec3(9, 9, 9));
    EXPECT_FALSE(GetRespawnPointPosition(UniqueId(5, 6, 7, 8), untouched));  // no such region
    EXPECT_FALSE(GetRespawnPointPosition(UniqueId(9, 9, 9, 9), untouched));  // no such entity
    EXPECT_EQ(untouched, WorldVec3(region, Vec3(9, 9, 9)));
    InstanceGroupManager::Destroy();  // the groups are this test's alone
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

using PlayerRespawnPoint = PlayerWorldTest;

// The player's respawn point, asked when he dies, is his current shrine where
// the level's instance groups place it; without one, his spawn point.
TEST_F(PlayerRespawnPoint, IsTheCurrentShrineThatTheInstanceGroupsPlace) {
    const UniqueId shrine(21, 22, 23, 24);
    player->SetSpawnPoint(WorldCoords(At(5, 0, 5)));
    EXPECT_EQ(player->GetClosestRespawnPoint().GetPosition(), At(5, 0, 5)) << "no shrine yet";
    player->AddRespawnUID(shrine);
    EXPECT_EQ(player->GetClosestRespawnPoint().GetPosition(), At(5, 0, 5)) << "a shrine no group holds";
    InstanceGroupManager::Get()->AddGroup("Shrines", "RespawnShrine")->AddID(shrine, 7, Vec3(40, 0, 60));
    EXPECT_EQ(player->GetClosestRespawnPoint().GetPosition(), At(40, 0, 60));
}

}  // namespace
}  // namespace GAME::test
