// The projectile kinds: arrows that stick or sink, straight flights that
// pierce or turn to their facing, grenades, area pulses and ground-hugging spells.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/CollisionData.h"
#include "Engine/Sound.h"
#include "Game/world/ProjectileKinds.h"
#include "tests/world/ProjectileFixture.h"

namespace GAME::test {
namespace {

class ProjectileKindsTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        // Times are written in seconds but counted down in milliseconds: the miss time of 0.3
        // reads back as 300 and the hit time of 0.5 as 500.
        AddRecord("Records/P/Arrow.dbr",
                  "Class = ProjectileArrowLike\nprojectileVelocity = 10\nprojectileDistance = 8\n"
                  "projectileMissTimeToLive = 0.3\nprojectileHitTimeToLive = 0.5\n");
        AddRecord("Records/P/Bounce.dbr", "Class = SoundPak\n");
        AddRecord("Records/P/Grenade.dbr",
                  "Class = ProjectileGrenade\nprojectileVelocity = 10\nprojectileDistance = 10\nlaunchAngle = 45\n"
                  "projectileBounceSound = Records/P/Bounce.dbr\n");
        AddRecord("Records/P/Area.dbr", "Class = ProjectileAreaEffect\n");
        AddRecord("Records/P/Ground.dbr",
                  "Class = ProjectileTerrainFollowing\nprojectileVelocity = 1\nprojectileDistance = 100\n");
    }
};

// The collision callback is called by hand, so each surface is tried without having to fly an
// arrow into it.
TEST_F(ProjectileKindsTest, AnArrowSinksInWaterAndSticksElsewhere) {
    auto* sunk = Launch<ProjectileArrowLike>("Records/P/Arrow.dbr", Info(At(0, 1, 0), At(0, 0, 20)));
    CollisionData water;
    water.surface = PhysicsSurface_Water;
    sunk->CollisionCallback(water);
    EXPECT_EQ(sunk->GetState(), ProjectileArrowLike::Stopping);
    // The id is taken while the arrow still exists, because the update destroys it and the pointer
    // must not be used afterwards.
    const uint32_t sunkId = sunk->GetObjectId();
    Frames(1, 16);
    EXPECT_FALSE(Exists(sunkId)) << "gone at its next update";

    auto* stuck = Launch<ProjectileArrowLike>("Records/P/Arrow.dbr", Info(At(0, 1, 0), At(0, 0, 20)));
    CollisionData stone;
    stone.surface = PhysicsSurface_Stone;
    stuck->CollisionCallback(stone);
    EXPECT_EQ(stuck->GetStopCountdown(), 300) << "its miss time";
    // No world update runs between this launch and the collision, so the arrow is still at its
    // start of z 0 and the 0.5 comes from the push alone.
    EXPECT_NEAR(stuck->GetPosition().GetRegionPosition().z, 0.5f, 1e-4f) << "pushed half its length in";
    EXPECT_EQ(stuck->GetLinearVelocity(), Vec3());
    // Updating the arrow directly splits its 300 ms exactly: 200 ms leave 100 on the countdown and
    // the state unchanged, and the next 100 ms use it up.
    stuck->UpdateSelf(200);
    EXPECT_EQ(stuck->GetState(), ProjectileArrowLike::Stopping) << "still visible where it stuck";
    stuck->UpdateSelf(100);
    EXPECT_EQ(stuck->GetState(), ProjectileArrowLike::Deleted);
    EXPECT_TRUE(stuck->IsDeleted());
}

TEST_F(ProjectileKindsTest, AProjectileTheWorldRefusesIsLoggedAndDestroyed) {
    Region* closed = gEngine->GetWorld()->AddRegion(2, IntVec3(1000, 0, 0));
    closed->SetLoaded(false);
    ProjectileInfo info = Info(At(0, 1, 0), At(0, 1, 5));
    // Just the start point moves into the region that is not loaded; the target point stays in the
    // open one.
    info.coords = WorldCoords(WorldVec3(closed, Vec3(1, 1, 1)));
    auto* arrow = Launch<ProjectileArrowLike>("Records/P/Arrow.dbr", info);
    // The refused arrow can still be read here, since its destruction waits for the next world
    // update. Even an update of 0 ms is enough to carry it out.
    const uint32_t id = arrow->GetObjectId();
    EXPECT_EQ(arrow->GetState(), ProjectileArrowLike::Unlaunched);
    EXPECT_TRUE(log.Contains("Projectile (Records/P/Arrow.dbr) could not enter the world"));
    Frames(1, 0);
    EXPECT_FALSE(Exists(id)) << "not left registered";
}

TEST_F(ProjectileKindsTest, AnAimPointTooCloseLeavesTheArrowOnItsFacing) {
    // Facing +x, the aim point 0.5 ahead on z (raised 1 to the arrow's height).
    ProjectileInfo info = Info(At(0, 1, 0), At(5, 1, 0));
    info.targetPoint = At(0, 0, 0.5f);
    auto* close = Launch<ProjectileArrowLike>("Records/P/Arrow.dbr", info);
    EXPECT_EQ(close->GetLinearVelocity(), Vec3(10, 0, 0)) << "closer than 2.0: along the launch facing";

    // Raised by 1 this aim point is (0, 1, 5), 5 away from the arrow and so beyond the limit of
    // 2.0. The direction (0, 0, 1) times the velocity of 10 gives z 10, although the record still
    // faces +x.
    info.targetPoint = At(0, 0, 5);
    auto* far = Launch<ProjectileArrowLike>("Records/P/Arrow.dbr", info);
    EXPECT_NEAR(far->GetLinearVelocity().z, 10.0f, 1e-4f) << "far enough: at the aim point";
}

TEST_F(ProjectileKindsTest, APiercingArrowFliesOnUntilItsDistance) {
    Monster* first = Foe(0, 3);
    // Half a unit off the flight line is still within the bounding radius of 1.0 that Place sets,
    // so an arrow that flies on meets this one too.
    Monster* second = Foe(0.5f, 6);
    // Gives the new monsters their initial update without letting any time pass.
    Frames(1, 0);
    struct Case {
        float piercing;
        std::vector<uint32_t> hit;
        const char* why;
    } cases[] = {
        {0.0f, {first->GetObjectId()}, "stops at the first"},
        {100.0f, {first->GetObjectId(), second->GetObjectId()}, "passes through both"},
    };
    for (const Case& c : cases) {
        // Both cases report to the same skill, so the first one's hits must not count for the
        // second.
        skill->hits.clear();
        // The aim point is raised by 1 before use, so its y of -0.5 becomes 0.5, the launch
        // height, and the flight is level.
        ProjectileInfo info = Info(At(0, 0.5f, 0), At(0, -0.5f, 20));
        info.piercingChance = c.piercing;
        auto* arrow = Launch<ProjectileArrowLike>("Records/P/Arrow.dbr", info);
        // At velocity 10 a frame of 50 ms covers 0.5, so the distance of 8 takes about 16 frames.
        // The cap of 100 ends the loop if the arrow should stay in flight.
        int frames = 0;
        while (arrow->GetState() == ProjectileArrowLike::Flying && frames++ < 100) Frames(1, 50);
        EXPECT_EQ(skill->AllHitIds(), c.hit) << c.why;
        if (c.piercing > 0) {
            EXPECT_GE(arrow->GetPosition().GetRegionPosition().z, 8.0f) << "its distance flown";
        }
        // The loop ends with the frame in which the arrow stops flying, so the countdown still
        // holds its full starting value.
        EXPECT_EQ(arrow->GetStopCountdown(), c.piercing > 0 ? 300 : 500) << "miss time out of range, hit time on a hit";
    }
}

TEST_F(ProjectileKindsTest, AHarmlessGrenadeHitsNobodyInFlightAndBurstsAtRest) {
    for (bool harmless : {false, true}) {
        skill->hits.clear();
        Monster* inTheWay = Foe(0, 1.5f);
        // With a radius of 3.0 around z 1.5 the monster encloses the launch point at z 0, so a
        // grenade that can hit in flight does so within the first two frames.
        inTheWay->SetBoundingRadius(3.0f);
        Frames(1, 0);
        // Each case has a record path of its own, so the second does not replace the record of the
        // first.
        const std::string path = harmless ? "Records/P/Harmless.dbr" : "Records/P/Harmful.dbr";
        AddRecord(path, std::string("Class = ProjectileGrenade\nprojectileVelocity = 10\n"
                                                        "launchAngle = 45\nprojectileBounceSound = Records/P/Bounce.dbr\n"
                                                        "harmlessInFlight = ") +
                                                (harmless ? "1" : "0") + "\n");
        auto* g = Launch<ProjectileGrenade>(path, Info(At(0, 0.5f, 0), At(0, 0, 10)), 3.0f);
        const uint32_t id = g->GetObjectId();
        Frames(2, 50);
        if (!harmless) {
            EXPECT_EQ(skill->AllHitIds(), std::vector<uint32_t>{inTheWay->GetObjectId()});
            EXPECT_FALSE(Exists(id)) << "a hit stops it";
            // The monster stays in the region after its case, so it is set dead to keep it out of
            // the hits that the harmless case expects.
            inTheWay->SetLifeState(LifeState_Dead);
            continue;
        }
        EXPECT_TRUE(skill->AllHitIds().empty()) << "harmless before its first bounce";
        // Otherwise the burst could report this one as well as the monster at the landing place.
        inTheWay->SetLifeState(LifeState_Dead);
        // Stands at the aim point; the blast radius of 3.0 given to Launch allows for a grenade
        // that comes to rest a little short or long.
        Monster* nearLanding = Foe(0, 10);
        Frames(60, 50);  // lands on the floor and lies still, but has not bounced
        ASSERT_TRUE(Exists(id));
        EXPECT_FALSE(g->IsSimulationEnabled());
        // The simulation is already off, so the first bounce has to be supplied by hand. The
        // second call shows that the sound is not repeated, and the burst itself waits for the
        // next update.
        g->CollisionCallback(CollisionData());
        g->CollisionCallback(CollisionData());
        EXPECT_EQ(g->GetBounceSound()->GetNumPlays(), 1) << "the bounce sounds once";
        Frames(1, 50);
        EXPECT_FALSE(Exists(id)) << "landed and at rest: it bursts";
        EXPECT_EQ(skill->AllHitIds(), std::vector<uint32_t>{nearLanding->GetObjectId()});
    }
}

TEST_F(ProjectileKindsTest, AnAreaOfNoDurationPulsesOnceAndTellsOfFriends) {
    Monster* foe = Foe(20, 20);
    // Shares the caster's minor team and stands 1 from the target point, inside the radius of 3.0,
    // so it must turn up among the friends and not among the hits.
    Monster* mate = Place(21, 20, TeamMinorMonster_Red);
    Frames(1, 0);
    ProjectileInfo info = Info(At(0, 0, 0), At(20, 0, 20));
    // With no duration the pulse comes during Launch itself: the reports are checked below before
    // another frame has run.
    info.activeDuration = 0;
    auto* area = Launch<ProjectileAreaEffect>("Records/P/Area.dbr", info, 3.0f);
    const uint32_t id = area->GetObjectId();
    EXPECT_EQ(area->GetPosition(), At(20, 0, 20)) << "stands at the target point";
    ASSERT_EQ(skill->hits.size(), 1u) << "pulsed at its first update";
    EXPECT_EQ(skill->hits[0].ids, std::vector<uint32_t>{foe->GetObjectId()});
    ASSERT_EQ(skill->friends.size(), 1u);
    EXPECT_EQ(skill->friends[0].ids, std::vector<uint32_t>{mate->GetObjectId()});
    Frames(1, 0);
    EXPECT_TRUE(Exists(id)) << "an update of 0 ms does not end it";
    Frames(1, 1);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(skill->hits.size(), 1u) << "one pulse only";

    // A longer life waits one period for its first pulse and hits the same targets again.
    info.activeDuration = 3;
    skill->hits.clear();
    area = Launch<ProjectileAreaEffect>("Records/P/Area.dbr", info, 3.0f);
    EXPECT_TRUE(skill->hits.empty());
    // Twenty frames of 100 ms make 2000 ms and must bring exactly two pulses, each reporting the
    // foe once.
    Frames(10, 100);
    Frames(10, 100);
    EXPECT_EQ(skill->AllHitIds(), (std::vector<uint32_t>{foe->GetObjectId(), foe->GetObjectId()}));
}

TEST_F(ProjectileKindsTest, TheTerrainFollowerKeepsItsHeightWithinTheBand) {
    auto* p = Launch<ProjectileTerrainFollowing>("Records/P/Ground.dbr", Info(At(0, 2, 0), At(0, 2, 10)));
    EXPECT_FLOAT_EQ(p->GetKeptHeight(), 2.0f) << "its launch height above the floor";
    EXPECT_NEAR(p->GetLinearVelocity().z, 1.0f, 1e-5f) << "along its launch facing";
    // The steps build on each other, so their order matters: the last starts from y 2.5 over a
    // floor at -3, which is 5.5 above it. Easing gives (5.5 - 2) x 0.75 + 2 = 4.625 above the
    // floor, and so y 1.625.
    struct Step {
        float floor, y;
        const char* why;
    } steps[] = {
        {0.0f, 2.0f, "at the kept height"},
        {0.5f, 2.5f, "1.5 above: within 1.25 x 2, snapped to 2"},
        {-3.0f, 1.625f, "5.5 above: eased to (5.5 - 2) x 0.75 + 2"},
    };
    for (const Step& s : steps) {
        region->SetFloorHeight(s.floor);
        // An update of 0 ms corrects the height without flying the projectile forward.
        p->UpdateSelf(0);
        EXPECT_NEAR(p->GetPosition().GetRegionPosition().y, s.y, 1e-4f) << s.why;
    }
}

TEST_F(ProjectileKindsTest, AFireballBurstsAndScattersShardsThatSpareItsVictim) {
    AddRecord("Records/P/Fireball.dbr", "Class = ProjectileFireballLike\nprojectileVelocity = 20\nprojectileDistance = 30\n");
    AddRecord("Records/P/Shard.dbr", "Class = ProjectileFireballLike\nprojectileVelocity = 10\nprojectileDistance = 6\n");
    Monster* victim = Foe(0, 10);
    Monster* beside = Foe(2, 10);
    Frames(1, 0);
    // The shards report to a skill of their own, which keeps their hits apart from those of the
    // ball and its blast.
    auto* shrapnel = Objects().CreateObject<RecordingSkill>("RecordingSkill");
    auto* ball = Make<ProjectileFireballLike>("Records/P/Fireball.dbr");
    ProjectileInfo info = Info(At(0, 1, 0), At(0, 0, 10));
    info.targetId = victim->GetObjectId();
    ball->LoadInfo(info, 11);
    // Two modifiers act on one ball: the caster's skill brings the blast of radius 3.0, which
    // reaches the foe 2 units beside the victim, and the shrapnel skill brings no blast but the
    // four shards.
    ball->AddProjectileModifier({skill->GetObjectId(), 3.0f, "", 0, 0, 0.0f});
    ball->AddProjectileModifier({shrapnel->GetObjectId(), 0.0f, "Records/P/Shard.dbr", 4, 4, 0.0f});
    ball->ProjectileGo();
    // Counts the shards now in the world by their record name; each comparison adds 0 or 1.
    auto shards = [&] {
        size_t n = 0;
        for (Entity* e : gEngine->GetWorld()->GetAllEntities()) n += e->GetObjectName() == "Records/P/Shard.dbr";
        return n;
    };
    // In 600 ms the ball could cover 12 units at velocity 20, enough to reach the victim at z 10.
    // The shards need 600 ms for their own distance of 6 and are therefore still in flight when
    // counted.
    Frames(12, 50);
    EXPECT_EQ(skill->AllHitIds(), (std::vector<uint32_t>{victim->GetObjectId(), beside->GetObjectId()}))
        << "the victim on its path, then the one beside in the blast (the victim was served)";
    EXPECT_EQ(shards(), 4u) << "fanned out round the victim";
    // Another 1000 ms is more than the shards need to fly 6 units at velocity 10.
    Frames(20, 50);
    EXPECT_EQ(shards(), 0u) << "gone after their distance";
    for (const RecordingSkill::Report& report : shrapnel->hits)
        EXPECT_EQ(std::count(report.ids.begin(), report.ids.end(), victim->GetObjectId()), 0) << "never the victim";
}

}  // namespace
}  // namespace GAME::test
