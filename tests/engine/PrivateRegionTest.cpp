// A private region: what stands in it leaves the world, is met by no world
// query, and updates only when the region is updated, without moving the clocks.
#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/PrivateRegion.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Counts its first updates and adds up the milliseconds it is given, so a test can tell both how
// often and for how long it was updated.
class Figure : public Actor {
    GAME_DECLARE_CLASS()
public:
    void InitialUpdate() override { ++initial; }
    void UpdateSelf(int ms) override { updated += ms; }
    int initial = 0;
    int updated = 0;
};
GAME_DEFINE_CLASS(Figure, Actor)

class PrivateRegionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        region = gEngine->GetWorld()->AddRegion(1, {0, 0, 0});
    }
    Region* region = nullptr;
};

TEST_F(PrivateRegionTest, WhatStandsInItUpdatesOnlyWithTheRegion) {
    Figure* figure = Objects().CreateObject<Figure>("Figure");
    gEngine->GetWorld()->AddEntity(figure, WorldCoords(WorldVec3(region, Vec3(1, 0, 1))));
    // Held by pointer so that the region can be destroyed while the figure still lives.
    auto room = std::make_unique<PrivateRegion>();
    ASSERT_TRUE(room->AddEntity(figure, Coords::Translation(Vec3(0, 0, 2))));
    EXPECT_EQ(gEngine->GetWorld()->GetNumEntities(), 0u) << "it left the world";
    EXPECT_TRUE(room->Contains(figure));
    EXPECT_EQ(figure->GetRegion(), room->GetRegion());
    std::vector<Entity*> found;
    // The radius of 10 covers the figure's old place, (1, 0, 1), and its coordinates in the
    // private region, so a hit by either would show.
    gEngine->GetWorld()->GetEntitiesInSphere(region, Sphere{Vec3(0, 0, 2), 10.0f}, found);
    EXPECT_TRUE(found.empty());

    gEngine->GetWorld()->Update(30);
    EXPECT_EQ(figure->updated, 0) << "the world's frame passes it by";
    // Read after the world's update so that only the private updates lie between here and the
    // comparison.
    const uint32_t time = gEngine->GetGameTime();
    room->Update(20);
    room->Update(20);
    // Two updates of 20 ms give one initial update and 40 ms in total.
    EXPECT_EQ(figure->initial, 1);
    EXPECT_EQ(figure->updated, 40);
    EXPECT_EQ(room->GetNumUpdates(), 2u);
    EXPECT_EQ(gEngine->GetGameTime(), time);

    room.reset();
    EXPECT_FALSE(figure->IsInWorld()) << "a region that goes leaves its entities in none";
    // The region does not own what stands in it: the figure outlives it and has to be destroyed
    // through the object manager.
    Objects().DestroyObjectEx(figure, __FILE__, __LINE__);
    Objects().DestroyPendingObjects();
}

TEST_F(PrivateRegionTest, AnEntityDestroyedLeavesTheRegion) {
    PrivateRegion room;
    Figure* figure = Objects().CreateObject<Figure>("Figure");
    room.AddEntity(figure, Coords());
    Objects().DestroyObjectEx(figure, __FILE__, __LINE__);
    Objects().DestroyPendingObjects();
    EXPECT_EQ(room.GetNumEntities(), 0u);
    // Updating once more would touch the deleted figure if the region had kept a pointer to it.
    room.Update(10);
}

}  // namespace
}  // namespace GAME::test
