// The telekinesis object: thrown it hits each target once per flight, falling
// it comes to rest as an idle obstacle, and exploded it goes at its next update.
#include <gtest/gtest.h>

#include "Engine/CollisionData.h"
#include "Engine/DynamicObstacle.h"
#include "Engine/Sound.h"
#include "Game/world/ProjectileTelekinesis.h"
#include "tests/world/ProjectileFixture.h"

namespace GAME::test {
namespace {

class ProjectileTelekinesisTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        AddRecord("Records/P/Boom.dbr", "Class = SoundPak\n");
        AddRecord("Records/P/Thud.dbr", "Class = SoundPak\n");
        // The rock's record names no explosion effect, so this default must exist for the
        // explosion test to find it in the world.
        AddRecord("Records/Effects/Storm/LStrike_FxPak01.dbr", "Class = EffectEntity\n");
        AddRecord("Records/P/OwnFx.dbr", "Class = EffectEntity\n");
        AddRecord("Records/P/Rock.dbr",
                  "Class = ProjectileTelekinesis\nprojectileVelocity = 10\n"
                  "projectileExplodingHitSound = Records/P/Boom.dbr\ninitialImpactSound = Records/P/Thud.dbr\n");
        AddRecord("Records/P/Pot.dbr",
                  "Class = ProjectileTelekinesis\nexplodeOnFirstImpact = 1\nexplosionEffect = Records/P/OwnFx.dbr\n");
    }
    // Puts an object into the world without launching it, so it starts out idle. The tests then
    // pick it up, throw it, drop it or explode it from there.
    ProjectileTelekinesis* Lying(const char* record, const WorldVec3& at) {
        auto* rock = Make<ProjectileTelekinesis>(record);
        rock->SetBoundingRadius(1.0f);
        gEngine->GetWorld()->AddEntity(rock, WorldCoords(at));
        return rock;
    }
    size_t CountNamed(const std::string& name) {
        size_t n = 0;
        for (Entity* e : gEngine->GetWorld()->GetAllEntities()) n += e->GetObjectName() == name;
        return n;
    }
};

TEST_F(ProjectileTelekinesisTest, AThrownObjectHitsEachTargetOncePerFlight) {
    Monster* a = Foe(0, 3);
    Monster* b = Foe(0, 6);
    Frames(1, 0);
    ProjectileTelekinesis* rock = Lying("Records/P/Rock.dbr", At(0, 0.5f, 0));
    Frames(1, 0);
    EXPECT_EQ(rock->GetNumPathObstacles(), 1u) << "idle and at rest";

    rock->ProjectileCome(caster->GetObjectId());
    EXPECT_EQ(rock->GetHolderId(), caster->GetObjectId());
    rock->LoadInfo(Info(At(0, 0.5f, 0), At(0, 0.5f, 20)), 3);
    rock->ProjectileGo();
    // Info fills in the caster's team, but the launch replaces it; a fall sets yet another one, as
    // the next test checks.
    EXPECT_EQ(rock->GetInfo().team, Team(1, 0, true)) << "a thrown object hits anyone";
    // Sixteen frames of 50 ms at velocity 10 cover 8 units, past the foes at z 3 and 6. The rock
    // overlaps each of them for several frames, so a single report per foe shows that targets
    // already served are skipped.
    for (int i = 0; i < 16; ++i) {
        Frames(1, 50);
        EXPECT_EQ(rock->GetNumPathObstacles(), 0u) << "never while in use";
    }
    EXPECT_EQ(skill->AllHitIds(), (std::vector<uint32_t>{a->GetObjectId(), b->GetObjectId()}));
    // Stopping ends the flight, and with it the list of served targets is emptied.
    rock->ProjectileStop(false);
    EXPECT_TRUE(rock->IsIdle());
    EXPECT_TRUE(rock->GetServedTargets().empty()) << "the next flight may hit them again";
}

TEST_F(ProjectileTelekinesisTest, AFallingObjectComesToRestAsAnIdleObstacle) {
    ProjectileTelekinesis* rock = Lying("Records/P/Rock.dbr", At(0, 0, 0));
    // The record lifts the start to y 6, directly above the aim point, so the facing stays the
    // identity.
    rock->LoadInfo(Info(At(0, 6, 0), At(0, 0, 0)), 3);
    rock->ProjectileFall();
    EXPECT_EQ(rock->GetState(), ProjectileTelekinesis::Falling);
    EXPECT_EQ(rock->GetInfo().team, Team(3, 0, true));
    const Vec3 spin = rock->GetAngularVelocity();
    // The spin is checked by its range alone, since the test does not rely on particular values.
    for (float axis : {spin.x, spin.y, spin.z}) {
        EXPECT_GE(axis, -1.0f);
        EXPECT_LE(axis, 1.0f);
    }
    Frames(2, 50);
    // An impact makes the rock idle at once while its simulation runs on. An obstacle needs both,
    // an idle object and one at rest, which is why none exists in the frame after this.
    rock->CollisionCallback(CollisionData());  // something on the way down
    rock->CollisionCallback(CollisionData());
    EXPECT_EQ(rock->GetInitialImpactSound()->GetNumPlays(), 1) << "once per flight";
    EXPECT_TRUE(rock->IsIdle());
    EXPECT_TRUE(rock->IsSimulationEnabled()) << "still falling";
    Frames(1, 50);
    EXPECT_EQ(rock->GetNumPathObstacles(), 0u) << "none while it moves";
    // Two seconds leave time for the drop of 6 units and for the simulation to switch itself off.
    Frames(40, 50);
    EXPECT_FALSE(rock->IsSimulationEnabled());
    EXPECT_EQ(rock->GetNumPathObstacles(), 1u) << "at rest: one obstacle";
    EXPECT_EQ(gEngine->GetWorld()->GetAttachedObstacles().size(), 1u);
    // Further frames at rest must not attach a second obstacle, so the world's count is checked
    // again and not just the rock's own.
    Frames(3, 50);
    EXPECT_EQ(gEngine->GetWorld()->GetAttachedObstacles().size(), 1u) << "kept, not made again";

    rock->ProjectileCome(caster->GetObjectId());
    Frames(1, 50);
    EXPECT_TRUE(gEngine->GetWorld()->GetAttachedObstacles().empty()) << "in use it keeps none";
    // Letting go without a throw returns the held object to idle.
    rock->Release();
    EXPECT_TRUE(rock->IsIdle());
}

TEST_F(ProjectileTelekinesisTest, ExplodingShowsItsEffectAndGoesAtTheNextUpdate) {
    ProjectileTelekinesis* rock = Lying("Records/P/Rock.dbr", At(0, 0, 0));
    const uint32_t id = rock->GetObjectId();
    SoundPak* boom = rock->GetExplodingHitSound();
    // The explosion hides the rock but leaves the object alive until the next update, so it can
    // still be queried here.
    rock->Explode(false);
    EXPECT_EQ(boom->GetNumPlays(), 0) << "a silent explosion";
    EXPECT_FALSE(rock->IsVisible());
    EXPECT_EQ(CountNamed("Records/Effects/Storm/LStrike_FxPak01.dbr"), 1u) << "the default effect";
    Frames(1, 16);
    EXPECT_FALSE(Exists(id));
    Frames(1, 16);  // nothing touches it any more (sanitised builds)

    ProjectileTelekinesis* pot = Lying("Records/P/Pot.dbr", At(5, 0, 5));
    pot->LoadInfo(Info(At(5, 4, 5), At(5, 0, 5)), 3);
    pot->ProjectileFall();
    // This record sets explodeOnFirstImpact, so one impact during a fall is enough; the plain rock
    // of the test above just turned idle.
    pot->CollisionCallback(CollisionData());
    EXPECT_EQ(pot->GetState(), ProjectileTelekinesis::Exploded) << "explodes on its first impact";
    EXPECT_EQ(CountNamed("Records/P/OwnFx.dbr"), 1u) << "its own effect";

    ProjectileTelekinesis* thrown = Lying("Records/P/Rock.dbr", At(9, 0.5f, 0));
    thrown->LoadInfo(Info(At(9, 0.5f, 0), At(9, 0.5f, 9)), 3);
    thrown->ProjectileGo();
    // A thrown rock explodes on impact even without that setting, and this time with its sound.
    thrown->CollisionCallback(CollisionData());
    EXPECT_EQ(thrown->GetState(), ProjectileTelekinesis::Exploded);
    EXPECT_EQ(thrown->GetExplodingHitSound()->GetNumPlays(), 1);
}

}  // namespace
}  // namespace GAME::test
