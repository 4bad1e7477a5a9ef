#include "Game/core/RespawnPointPosition.h"

#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class RespawnPointPositionTest : public EngineTest {
protected:
    void TearDown() override {
        SetPlacedEntityLookup(nullptr);
        EngineTest::TearDown();
    }
    // Two placed entities: one in region 7, one in a region the world lacks.
    static bool Lookup(const UniqueId& id, PlacedEntityData& data) {
        if (id == UniqueId(1, 2, 3, 4)) return data = {7, Vec3(1, 2, 3)}, true;
        if (id == UniqueId(5, 6, 7, 8)) return data = {99, Vec3()}, true;
        return false;
    }
};

TEST_F(RespawnPointPositionTest, FindsThePlacedEntitysRegionAndPosition) {
    Region* region = gEngine->GetWorld()->AddRegion(7, IntVec3(100, 0, 0));
    WorldVec3 position;
    EXPECT_FALSE(GetRespawnPointPosition(UniqueId(1, 2, 3, 4), position));  // nothing wired in yet

    SetPlacedEntityLookup(&Lookup);
    ASSERT_TRUE(GetRespawnPointPosition(UniqueId(1, 2, 3, 4), position));
    EXPECT_EQ(position, WorldVec3(region, Vec3(1, 2, 3)));

    WorldVec3 untouched(region, Vec3(9, 9, 9));
    EXPECT_FALSE(GetRespawnPointPosition(UniqueId(5, 6, 7, 8), untouched));  // no such region
    EXPECT_FALSE(GetRespawnPointPosition(UniqueId(), untouched));            // no such entity
    EXPECT_EQ(untouched, WorldVec3(region, Vec3(9, 9, 9)));
}

}  // namespace
}  // namespace GAME::test
