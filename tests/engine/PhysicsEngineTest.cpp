// The plain physics step: simulated bodies fall, move and come to rest on
// their region's floor; others stay where they are.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/PhysicsEngine.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Gives each test one region with its floor at height 1, and a helper that places a body in it
// with the chosen motion.
class PhysicsEngineTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the region is added to the world of the engine
        // that gEngine points to.
        EngineTest::SetUp();
        region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetFloorHeight(1.0f);
    }
    Actor* Body(const Vec3& at, const Vec3& velocity, bool simulated, bool gravity) {
        auto* body = Objects().CreateObject<Actor>("Actor");
        gEngine->GetWorld()->AddEntity(body, WorldCoords(WorldVec3(region, at)));
        body->SetVelocity(velocity);
        body->SetSimulationEnabled(simulated);
        body->SetGravityEnabled(gravity);
        return body;
    }
    Region* region = nullptr;
};

TEST_F(PhysicsEngineTest, BodiesMoveFallAndComeToRest) {
    Actor* glider = Body(Vec3(0, 5, 0), Vec3(2, 0, 0), true, false);
    Actor* faller = Body(Vec3(0, 5, 0), Vec3(), true, true);
    Actor* capped = Body(Vec3(0, 50, 0), Vec3(), true, true);
    capped->SetMaxFallVelocity(-1.0f);
    Actor* still = Body(Vec3(0, 5, 0), Vec3(3, 0, 0), false, true);
    // Half a second in one step, with the velocity changed before the position: the faller reaches
    // -4.9 and then moves -4.9 x 0.5 = -2.45. Two steps of 250 ms would give about -1.84 instead.
    gEngine->GetWorld()->Update(500);
    EXPECT_EQ(glider->GetPosition().GetRegionPosition(), Vec3(1, 5, 0)) << "velocity x time, no gravity";
    EXPECT_FLOAT_EQ(faller->GetLinearVelocity().y, -4.9f) << "9.8 down per second";
    EXPECT_FLOAT_EQ(faller->GetPosition().GetRegionPosition().y, 5.0f - 2.45f);
    EXPECT_FLOAT_EQ(capped->GetLinearVelocity().y, -1.0f) << "no faster than its maximum fall";
    EXPECT_EQ(still->GetPosition().GetRegionPosition(), Vec3(0, 5, 0)) << "not simulated: not moved";

    // The faller starts at 2.55 and would drop 14.7 more, far below the floor. It is set on the
    // floor at 1, its velocity is cleared and its simulation is switched off.
    gEngine->GetWorld()->Update(1000);
    EXPECT_FALSE(faller->IsSimulationEnabled()) << "landed: at rest";
    EXPECT_EQ(faller->GetLinearVelocity(), Vec3());
    EXPECT_FLOAT_EQ(faller->GetPosition().GetRegionPosition().y, 1.0f) << "on the region's floor";
    EXPECT_FLOAT_EQ(gEngine->GetWorld()->GetNearestFloorHeight(faller->GetPosition()), 1.0f);
    EXPECT_FALSE(std::isfinite(gEngine->GetWorld()->GetNearestFloorHeight(WorldVec3()))) << "outside any region";

    // Taking a body out of the simulation stops it as well: the glider's velocity of 2 along x is
    // cleared.
    gEngine->GetPhysicsEngine()->RemoveEntityFromSimulation(glider);
    EXPECT_FALSE(glider->IsSimulationEnabled());
    EXPECT_EQ(glider->GetLinearVelocity(), Vec3());
}

TEST_F(PhysicsEngineTest, TheBodiesSimulatedAreKnownAcrossPlacementAndRemovals) {
    auto* early = Objects().CreateObject<Actor>("Actor");
    early->SetVelocity(Vec3(1, 0, 0));
    // Switching simulation on for an actor that is in no world must still count once it is placed.
    early->SetSimulationEnabled(true);  // before it is placed
    gEngine->GetWorld()->AddEntity(early, WorldCoords(WorldVec3(region, Vec3(0, 5, 0))));
    std::vector<Actor*> others;
    for (int i = 0; i < 40; ++i) others.push_back(Body(Vec3(0, 5, 0), Vec3(1, 0, 0), i % 2 == 0, false));
    Actor* late = Body(Vec3(0, 5, 0), Vec3(0, 0, 2), true, false);
    // These 40 stand between early and late, and half of them are simulated. Removing them all
    // must neither lose the two that remain nor leave an entry for one that is gone.
    for (Actor* other : others) gEngine->GetWorld()->RemoveEntity(other);  // enough to close the gaps
    gEngine->GetWorld()->Update(500);
    EXPECT_EQ(early->GetPosition().GetRegionPosition(), Vec3(0.5f, 5, 0));
    EXPECT_EQ(late->GetPosition().GetRegionPosition(), Vec3(0, 5, 1));
    // This one still has simulation on and a velocity of 1, so only its absence from the world
    // keeps it in place.
    EXPECT_EQ(others[0]->GetPosition().GetRegionPosition(), Vec3(0, 5, 0)) << "out of the world: not moved";
    late->SetSimulationEnabled(false);
    gEngine->GetWorld()->Update(500);
    EXPECT_EQ(late->GetPosition().GetRegionPosition(), Vec3(0, 5, 1)) << "no longer simulated";
    EXPECT_EQ(early->GetPosition().GetRegionPosition(), Vec3(1, 5, 0));
}

TEST_F(PhysicsEngineTest, CoordinatesTurnAboutTheirOwnAxes) {
    WorldCoords c(region, Coords::LookDirection(Vec3(1, 2, 3), Vec3(1, 0, 0), Vec3(0, 1, 0)));
    c.Rotate(Vec3(0, 1, 0), 1.5707964f);  // a quarter turn about its up axis
    EXPECT_NEAR(c.GetZAxis().z, -1.0f, 1e-6f) << "facing +x turned to -z";
    // The axis is the frame's own x, which now points along the world's -x. The same turn about
    // the world's x would pitch the facing down, to -0.707.
    c.Rotate(Vec3(1, 0, 0), -0.7853982f);  // pitched 45 degrees up
    EXPECT_NEAR(c.GetZAxis().y, 0.70710677f, 1e-6f);
    c.Orthonormalize();
    EXPECT_NEAR(c.GetXAxis().Length(), 1.0f, 1e-6f);
    EXPECT_NEAR(Dot(c.GetXAxis(), c.GetZAxis()), 0.0f, 1e-6f);
    c.ClearRotation();
    // Clearing the rotation keeps the position and gives exact axes, so no tolerance is needed
    // here or in the check after LookAt.
    EXPECT_EQ(c.GetRegionCoords(), Coords::Translation(Vec3(1, 2, 3)));
    // The target lies along the up vector, so up cross facing is zero and no x axis can be formed.
    // The unrotated axes from ClearRotation therefore stay.
    c.LookAt(WorldVec3(region, Vec3(0, 0, 0)), WorldVec3(region, Vec3(0, 5, 0)), Vec3(0, 1, 0));
    EXPECT_EQ(c.GetZAxis(), Vec3(0, 0, 1)) << "straight up: the rotation is kept";
}

}  // namespace
}  // namespace GAME::test
