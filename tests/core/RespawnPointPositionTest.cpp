#include "Game/core/RespawnPointPosition.h"

#include "Engine/InstanceGroupManager.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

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
}

}  // namespace
}  // namespace GAME::test
