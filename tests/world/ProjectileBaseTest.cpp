// The projectile base: the modifier lists, its numbers and movement, the path
// queries with their served lists, fragments and the warnings to the caster's foes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Engine/GraphicsMesh.h"
#include "Game/attributes/DurationDamageManager.h"
#include "Engine/WeaponTrail.h"
#include "Engine/Sound.h"
#include "Game/core/MathUtility.h"
#include "Game/world/ProjectileKinds.h"
#include "tests/support/RecordingControllers.h"
#include "tests/world/ProjectileFixture.h"

namespace GAME::test {
namespace {

// Drives the projectile base class through its stages: loading launch data, sorting skill
// modifiers into lists, moving, finding targets along the path and splitting into fragments. Most
// tests call these stages directly on a projectile made by Make or Standing, while the warning and
// fumble tests use a full launch. Launch data must be loaded before modifiers are added, since a
// modifier is sorted by whether its skill is the projectile's own. Fragments are observed through
// the shared list LaunchProbe::launched, which is emptied before each count.
class ProjectileBaseTest : public ProjectileTest {
protected:
    void SetUp() override {
        ProjectileTest::SetUp();
        AddRecord("Records/P/Base.dbr", "Class = ProjectileBase\nprojectileVelocity = 10\nprojectileDistance = 30\n");
        AddRecord("Records/P/Probe.dbr", "Class = LaunchProbe\n");
    }
    // A bare projectile at the point, facing +z, carrying the caster's skill as path modifier.
    ProjectileBase* Standing(const WorldVec3& at) {
        ProjectileBase* p = Make("Records/P/Base.dbr");
        // The target is 10 units further along z, which gives the +z facing. The fixed seed 7
        // makes later random choices repeatable.
        p->LoadInfo(Info(at, At(at.GetRegionPosition().x, at.GetRegionPosition().y, at.GetRegionPosition().z + 10)), 7);
        ProjectileModifierEntry own;
        own.skillId = skill->GetObjectId();
        p->AddProjectileModifier(own);
        gEngine->GetWorld()->AddEntity(p, p->GetInfo().coords);
        // The projectile is started only after its data, its modifier and its place in the world
        // are set.
        p->ProjectileGo();
        return p;
    }
    // Yaw measured from +z towards +x: (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90. The
    // height is ignored.
    static float Degrees(const Vec3& facing) { return std::atan2(facing.x, facing.z) * 57.29578f; }
};

TEST_F(ProjectileBaseTest, ModifiersEnterTheListsByFragmentAndRadius) {
    const uint32_t own = 50, other = 51;
    // The last three numbers are the expected sizes of the path, explosion and fragmentation
    // lists. One modifier can enter several of them, and which ones depends on its skill, its
    // radius and whether it names a fragment record.
    struct Case {
        uint32_t skill;
        float radius;
        const char* fragment;
        size_t path, explosion, fragmentation;
        const char* why;
    } cases[] = {
        {own, 0.0f, "", 1, 0, 0, "radius exactly 0: a path modifier only"},
        {own, 5.0f, "", 1, 1, 0, "a radius makes it explode too"},
        {other, 5.0f, "Records/P/Probe.dbr", 0, 0, 1, "another skill's fragments only split the projectile"},
        {own, 5.0f, "Records/P/Probe.dbr", 1, 1, 1, "its own skill's fragments also hit and explode"},
    };
    for (const Case& c : cases) {
        ProjectileBase* p = Make("Records/P/Base.dbr");
        ProjectileInfo info;
        // Sets the projectile's own skill, against which AddProjectileModifier compares each
        // entry.
        info.skillId = own;
        p->LoadInfo(info, 1);
        p->AddProjectileModifier({c.skill, c.radius, c.fragment, 1, 1, 0.0f});
        EXPECT_EQ(p->GetNumPathModifiers(), c.path) << c.why;
        EXPECT_EQ(p->GetNumExplosionModifiers(), c.explosion) << c.why;
        EXPECT_EQ(p->GetNumFragmentationModifiers(), c.fragmentation) << c.why;
        // The full list takes the modifier once, whichever of the three special lists it also
        // entered.
        EXPECT_EQ(p->GetProjectileModifiers().size(), 1u) << c.why;
    }

    ProjectileBase* p = Make("Records/P/Base.dbr");
    p->AddProjectileModifier({own, 0, "", 0, 0, 10.0f});
    p->AddProjectileModifier({other, 0, "", 0, 0, 40.0f});
    p->AddProjectileModifier({own, 0, "", 0, 0, 5.0f});
    // The two entries of skill 50 add up, 10 + 5 = 15, and the 40 of the other skill stays out.
    EXPECT_FLOAT_EQ(p->GetPiercingModifier(own), 15.0f) << "only its skill's structures";
}

TEST_F(ProjectileBaseTest, RecordNumbersAndSpeeds) {
    const struct {
        const char* angle;
        float expected;
    } angles[] = {{"0", 10.0f}, {"90", 80.0f}, {"45", 45.0f}};
    // The launch angle is held between 10 and 80 degrees: 0 is raised to 10, 90 is lowered to 80,
    // and 45 passes unchanged.
    for (const auto& a : angles) {
        const std::string path = std::string("Records/P/Angle") + a.angle + ".dbr";
        AddRecord(path, std::string("Class = ProjectileBase\nlaunchAngle = ") + a.angle + "\n");
        EXPECT_FLOAT_EQ(Make(path)->GetLaunchAngle(), a.expected) << a.angle;
    }
    AddRecord("Records/P/Times.dbr",
              "Class = ProjectileBase\nprojectileHitTimeToLive = 1.5\nprojectileMissTimeToLive = 0.0019\n"
              "notificationRadius = 7\n");
    ProjectileBase* times = Make("Records/P/Times.dbr");
    EXPECT_FLOAT_EQ(times->GetHitTime(), 1500.0f);
    // 0.0019 seconds is 1.9 ms, and the fraction is dropped, so a rounded value of 2 would fail
    // here.
    EXPECT_FLOAT_EQ(times->GetMissTime(), 1.0f) << "seconds x 1000, truncated";
    EXPECT_FLOAT_EQ(times->GetNotificationRadius(), 7.0f);
    // The two defaults differ: a record without the key gives 5, while an object that never loaded
    // a record still holds 10.
    EXPECT_FLOAT_EQ(Make("Records/P/Base.dbr")->GetNotificationRadius(), 5.0f) << "the record's default";
    EXPECT_FLOAT_EQ(Objects().CreateObject<ProjectileBase>("ProjectileBase")->GetNotificationRadius(), 10.0f)
        << "before any record";

    ProjectileBase* p = Standing(At(0, 1, 0));
    p->GetInfo().speedModifier = 50.0f;
    // The modifier is a percentage added to the record speed: 10 x (1 + 50 / 100) = 15.
    EXPECT_FLOAT_EQ(p->GetTotalSpeed(), 15.0f);
    p->MoveStraightLine();
    EXPECT_FLOAT_EQ(p->GetLinearVelocity().Length(), 10.0f) << "along its facing, the record speed alone";
    // The point lies straight along +x at the projectile's own height, so the x component alone
    // carries the full speed.
    p->MoveStraightLine(At(10, 1, 0));
    EXPECT_FLOAT_EQ(p->GetLinearVelocity().x, 15.0f) << "towards a point, with the bonus";
    EXPECT_FALSE(p->IsGravityEnabled());
}

TEST_F(ProjectileBaseTest, TheTrajectoryRuleAndItsFallbacks) {
    struct Case {
        float speed, d, h, angleDegrees;
        float expected;     // launch speed
        float pitchDegrees; // the angle flown
        const char* why;
    } cases[] = {
        {5, 10, 0, 45, std::sqrt(98.0f), 45, "v = sqrt(g d^2 / (2 cos^2 (d tan - h)))"},
        {20, 0.5f, 0, 45, 37.467f, 0.1f, "below min(speed, 5) the 0.1 degree angle is used"},
        {20, 1, 5, 45, 20, 45, "a target above the arc flies at the record speed"},
        {5, 1, 0.1f, 45, 5, 0.1f, "and at the fallback angle too"},
    };
    for (const Case& c : cases) {
        // The row's offset in the array serves as its number, so each case gets its own record
        // path.
        const std::string path = "Records/P/Arc" + std::to_string(&c - cases) + ".dbr";
        AddRecord(path, "Class = ProjectileBase\nprojectileVelocity = " + std::to_string(c.speed) + "\n");
        ProjectileBase* p = Make(path);
        // Standing at the origin makes the target's coordinates equal to the distance d and the
        // height h of the formula.
        gEngine->GetWorld()->AddEntity(p, WorldCoords(At(0, 0, 0)));
        p->MoveTrajectory(At(c.d, c.h, 0), Radians(c.angleDegrees), false);
        const Vec3 v = p->GetLinearVelocity();
        // An unsolvable arc would put a negative number under the root, so the velocity is checked
        // to be finite before it is compared.
        ASSERT_TRUE(std::isfinite(v.Length())) << c.why;
        EXPECT_NEAR(v.Length(), c.expected, 0.02f) << c.why;
        // The sine of the pitch is the vertical share of the speed, which gives the angle actually
        // flown and not the one asked for.
        EXPECT_NEAR(std::asin(v.y / v.Length()) * 57.29578f, c.pitchDegrees, 0.01f) << c.why;
        EXPECT_GT(v.x, 0.0f) << "turned towards the target: " << c.why;
        EXPECT_TRUE(p->IsGravityEnabled());
        EXPECT_EQ(p->GetPhysicsType(), 2);
    }
}

TEST_F(ProjectileBaseTest, PathQueriesCoverTheStretchFlownOnceAndAtLeastOneUnit) {
    Monster* foe = Foe(0, 1.9f);  // its sphere (radius 1) starts 0.9 ahead
    Frames(1, 0);
    ProjectileBase* p = Standing(At(0, 0, 0));
    // Only 0.4 has been flown and the foe's sphere begins at 0.9, so the foe is found only because
    // the query is stretched to 1 unit.
    p->SetCoords(WorldCoords(At(0, 0, 0.4f)));
    std::vector<uint32_t> found;
    p->GetTargetsAlongPath(found, false);
    EXPECT_EQ(found, std::vector<uint32_t>{foe->GetObjectId()}) << "0.4 flown, queried as 1";
    // The start moves to the projectile's real position and not to the end of the stretched query.
    // Otherwise the next query would skip the part from 0.4 to 1.
    EXPECT_EQ(p->GetLaunchPoint(), At(0, 0, 0.4f)) << "the next query starts here";

    // The modifier serves the foe once; a later pass still tells the skill, with nobody.
    std::vector<uint32_t> hits;
    p->SetCoords(WorldCoords(At(0, 0, 3)));
    p->ProcessPathTargets(false, hits);
    p->SetCoords(WorldCoords(At(0, 0, 0.2f)));  // back through the foe
    p->ProcessPathTargets(false, hits);
    // The list is shared by both passes, so a single entry shows that the second pass added
    // nothing.
    EXPECT_EQ(hits, std::vector<uint32_t>{foe->GetObjectId()});
    ASSERT_EQ(skill->hits.size(), 2u);
    EXPECT_EQ(skill->hits[0].ids, std::vector<uint32_t>{foe->GetObjectId()});
    EXPECT_TRUE(skill->hits[1].ids.empty()) << "only served targets: told with an empty list";
    // The served list belongs to the path modifier with index 0, the one that Standing added.
    EXPECT_EQ(p->GetPathServed(0), std::vector<uint32_t>{foe->GetObjectId()});
}

TEST_F(ProjectileBaseTest, FragmentsFanOutWithTheHitTargetServed) {
    AddRecord("Records/P/Frag.dbr", "Class = ProjectileBase\nprojectileVelocity = 10\n");
    // The same count is used as minimum and maximum below, so the number of fragments is exact and
    // not drawn. A count of 0 must launch nothing.
    struct Case {
        uint32_t count;
        size_t made;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}};
    for (const Case& c : cases) {
        // The list is static and still holds the ids of the case before, so it is emptied before
        // each split.
        LaunchProbe::launched.clear();
        ProjectileBase* p = Standing(At(5, 3, 5));
        p->AddProjectileModifier({77, 2.0f, "Records/P/Probe.dbr", c.count, c.count, 25.0f});
        // The id 1234 stands for the target just hit. It turns up again in each fragment's served
        // list.
        p->ProcessFragmentation(1234, p->GetCoords());
        ASSERT_EQ(LaunchProbe::launched.size(), c.made) << c.count;
        for (uint32_t id : LaunchProbe::launched) {
            auto* f = Objects().GetObject<LaunchProbe>(id);
            EXPECT_EQ(f->GetInfo().skillId, 77u);
            EXPECT_EQ(f->GetInfo().ownerId, caster->GetObjectId());
            EXPECT_FLOAT_EQ(f->GetInfo().piercingChance, 25.0f);
            // The parent is at height 3, but the fragment starts at 1: the floor at 0 plus the
            // raise of 1.
            EXPECT_EQ(f->GetInfo().coords.GetRegionCoords().origin, Vec3(5, 1, 5)) << "on the floor, raised 1";
            EXPECT_GE(f->GetSeed(), 1u);
            EXPECT_LE(f->GetSeed(), 32767u);
            // The modifier's radius of 2 is passed on, which is what puts the fragment into the
            // explosion list.
            EXPECT_EQ(f->GetNumExplosionModifiers(), 1u) << "it may explode";
            EXPECT_EQ(f->GetNumFragmentationModifiers(), 0u) << "but never split again";
            EXPECT_EQ(f->GetPathServed(0), std::vector<uint32_t>{1234}) << "never hits again what its parent hit";
        }
        if (c.count == 1) {
            // With one fragment the step is the full 360 degrees, which leads back to the parent's
            // +z facing, so only the jitter remains in the angle.
            const float angle = Degrees(Objects().GetObject<LaunchProbe>(LaunchProbe::launched[0])->GetInfo().coords.GetZAxis());
            EXPECT_LE(std::fabs(angle), 30.0f) << "360 degrees plus a jitter of at most 30";
        }
    }

    // One seed, one fan: the same angles and seeds.
    auto fan = [&] {
        LaunchProbe::launched.clear();
        ProjectileBase* p = Standing(At(5, 0, 5));
        // Loads the same launch data again with seed 99 in place of the 7 from Standing, so both
        // fans start from the same seed.
        p->LoadInfo(p->GetInfo(), 99);
        // The count is drawn between 2 and 5 here, so the seed also decides how many fragments
        // there are.
        p->AddProjectileModifier({77, 0, "Records/P/Probe.dbr", 2, 5, 0});
        p->ProcessFragmentation(0, p->GetCoords());
        std::vector<float> out;
        for (uint32_t id : LaunchProbe::launched) {
            auto* f = Objects().GetObject<LaunchProbe>(id);
            // Angle and seed are stored in turn for each fragment, so comparing the vectors checks
            // the number of fragments, their order and both values.
            out.push_back(Degrees(f->GetInfo().coords.GetZAxis()));
            out.push_back(static_cast<float>(f->GetSeed()));
        }
        return out;
    };
    const std::vector<float> first = fan();
    // Two empty fans would be equal as well, so this makes the comparison below mean something.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(fan(), first);

    log.Clear();
    ProjectileBase* p = Standing(At(5, 0, 5));
    // Minimum and maximum are both 2, so two attempts must fail and give two log lines. One line
    // would mean that the first failure ended the loop.
    p->AddProjectileModifier({77, 0, "Records/P/Missing.dbr", 2, 2, 0});
    p->ProcessFragmentation(0, p->GetCoords());
    const std::vector<std::string> lines = log.Texts(1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Failed to spawn projectile fragments (Records/P/Missing.dbr)"), 2)
        << "logged, and the next fragment tried";
}

TEST_F(ProjectileBaseTest, TheCastersFoesNearbyAreWarnedUntilTheCasterDies) {
    AddRecord("Records/P/Slow.dbr", "Class = ProjectileFireballLike\nprojectileVelocity = 1\nprojectileDistance = 100\n");
    // Gives the monster a controller that records its calls, so a test can count by name what the
    // monster was told.
    auto watch = [&](Monster* m) {
        // Without life a monster would die at its controller's first update.
        m->SetInvincible(true);
        auto* controller = Objects().CreateObject<RecordingControllerMonster>("RecordingControllerMonster");
        m->SetControllerId(controller->GetObjectId());
        return controller;
    };
    // The positions separate the conditions: a foe 3 units away, a friend equally near on the
    // other side, and a foe 20 units away.
    auto* foe = watch(Foe(3, 0));
    auto* mate = watch(Place(-3, 0, TeamMinorMonster_Red));
    auto* far = watch(Foe(20, 0));
    auto* casterLog = watch(caster);
    Frames(1, 0);
    auto* p = Launch<ProjectileFireballLike>("Records/P/Slow.dbr", Info(At(0, 1, 0), At(0, 1, 50)));
    // Ten frames of 100 ms make one second, in which a warning every 200 ms can come up to 5
    // times. At speed 1 the projectile moves only about one unit, so the near foe stays in range.
    Frames(10, 100);
    const size_t warned = foe->log.Named("ProjectileNotification").size();
    EXPECT_GE(warned, 3u) << "every 200 ms of flight, counted down by the frames";
    EXPECT_LE(warned, 5u);
    EXPECT_TRUE(mate->log.Named("ProjectileNotification").empty()) << "a friend is never warned";
    EXPECT_TRUE(far->log.Named("ProjectileNotification").empty()) << "beyond the radius";

    caster->SetLifeState(LifeState_Dead);
    Frames(10, 100);
    // The projectile is still flying after its caster's death, so an unchanged count shows that
    // the warnings themselves have stopped.
    EXPECT_EQ(foe->log.Named("ProjectileNotification").size(), warned) << "a dead caster warns nobody";
    // The callback is called directly, so the check does not depend on the projectile meeting
    // anything.
    p->CollisionCallback(CollisionData());
    EXPECT_TRUE(casterLog->log.Named("ProjectileCollisionCallback").empty()) << "nor hears of collisions";
}

TEST_F(ProjectileBaseTest, AFumblingCasterThrowsItsProjectileOffAim) {
    AddRecord("Records/P/Bolt.dbr", "Class = ProjectileFireballLike\nprojectileVelocity = 10\nprojectileDistance = 100\n");
    DurationDamageManager& dot = caster->GetDurationDamageMgr();
    dot.AddFixedDamage(CombatAttributeType::ProjectileFumble, 100, 10);
    dot.EndAttack();
    // Makes sure the fumble value has taken effect after EndAttack. Without it, a straight shot
    // below could not be told from a failed setup.
    ASSERT_EQ(caster->GetProjectileFumbleDamage(), 100.0f);
    auto offAim = [&] {
        auto* p = Launch<ProjectileFireballLike>("Records/P/Bolt.dbr", Info(At(0, 1, 0), At(0, 0, 20)));
        const Vec3 v = p->GetLinearVelocity();
        // The angle between the velocity and +z. Rounding can push the ratio slightly past 1,
        // where acos gives no number, so it is clamped first.
        return std::acos(std::clamp(v.z / v.Length(), -1.0f, 1.0f)) * 57.29578f;
    };
    const float off = offAim();
    // The two turns combine to about acos(cos 10 x cos 5) = 11.2 degrees at least and acos(cos 20
    // x cos 10) = 22.3 at most, which the bounds of 10 and 23 enclose.
    EXPECT_GT(off, 10.0f) << "turned 10 to 20 degrees across and 5 to 10 up or down";
    EXPECT_LT(off, 23.0f);
    EXPECT_FLOAT_EQ(offAim(), off) << "the projectile's own seed decides";
    caster->SetLifeState(LifeState_Dead);
    EXPECT_LT(offAim(), 0.01f) << "a dead caster fumbles nothing";
}

TEST_F(ProjectileBaseTest, TheClosestTargetAndTheHitPoint) {
    Monster* a = Foe(4, 0);
    Monster* b = Foe(0, 5);
    Monster* dead = Foe(1, 0);
    dead->SetLifeState(LifeState_Dead);
    ProjectileBase* p = Standing(At(0, 0, 0));
    // The dead monster is nearest at distance 1 and must be passed over, leaving 4 against 5. The
    // winner stands last in the list, so taking the first live entry would fail.
    EXPECT_EQ(p->FindClosestTarget({b->GetObjectId(), dead->GetObjectId(), a->GetObjectId()}, At(0, 0, 0)),
              a->GetObjectId());
    // An id without a live character is skipped, and 0 is the answer when nothing is left.
    EXPECT_EQ(p->FindClosestTarget({dead->GetObjectId(), 999}, At(0, 0, 0)), 0u) << "no live character";
    EXPECT_EQ(p->GetHitPoint(*a), At(4, 0, 0)) << "without a \"Target\" attach point: its position";
}

TEST_F(ProjectileBaseTest, WeaponTrailsFollowTheAnchorsTheMeshHas) {
    AddRecord("Records/P/Trail.dbr", "Class = WeaponTrail\n");
    AddRecord("Records/P/Trailed.dbr", "Class = ProjectileBase\nprojectileWeaponTrail = Records/P/Trail.dbr\n");
    // An empty anchor list means the mesh gets no attach points at all, which differs from anchors
    // that exist but sit at the origin. Anchor1 at the origin rules out both trails, while Anchor3
    // at the origin costs only the second.
    struct Case {
        std::vector<Vec3> anchors;  // Anchor1, Anchor3
        int trails;
        const char* why;
    } cases[] = {
        {{}, 0, "a mesh without anchors"},
        {{Vec3(0, 0, 0), Vec3(0, 1, 0)}, 0, "Anchor1 at the origin"},
        {{Vec3(0, 0, 1), Vec3(0, 0, 0)}, 1, "Anchor3 at the origin"},
        {{Vec3(0, 0, 1), Vec3(0, 0, -1)}, 2, "both anchors"},
    };
    for (const Case& c : cases) {
        GraphicsMesh mesh;
        if (!c.anchors.empty()) {
            mesh.AddAttachPoint("Anchor1", Coords::Translation(c.anchors[0]));
            mesh.AddAttachPoint("Anchor3", Coords::Translation(c.anchors[1]));
        }
        ProjectileBase* p = Make("Records/P/Trailed.dbr");
        // The mesh is set before the projectile enters the world and gets its first update, so its
        // anchors are there when the trails are switched on.
        p->GetMeshInstance().SetMesh(&mesh);
        gEngine->GetWorld()->AddEntity(p, WorldCoords(At(3, 1, 3)));
        Frames(1, 16);  // the first update switches the trails on
        ASSERT_EQ(p->GetNumWeaponTrails(), c.trails) << c.why;
        for (int i = 0; i < c.trails; ++i) {
            auto* trail = Objects().GetObject<WeaponTrail>(p->GetWeaponTrailId(i));
            ASSERT_NE(trail, nullptr) << c.why;
            EXPECT_TRUE(trail->IsRunning()) << c.why;
            // Each trail uses the point set with its own index, so two trails on one projectile do
            // not share a set.
            EXPECT_EQ(trail->GetPointSetIndex(), i) << c.why;
            EXPECT_EQ(trail->GetAttachParent(), p) << c.why;
        }
        // The mesh is a local of this loop pass, so the instance must let go of it before it is
        // destroyed. The cast gives the null pointer a type, which selects the SetMesh overload.
        p->GetMeshInstance().SetMesh(static_cast<const GraphicsMesh*>(nullptr));
        p->DeleteProjectile();
        Frames(1, 0);
    }
}

}  // namespace
}  // namespace GAME::test
