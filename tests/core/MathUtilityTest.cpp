/*
 * Checks the game's small math helpers with values that can be worked out by hand: random numbers,
 * vectors, quaternions, points in a box and the aim point for a moving target. The random tests
 * seed the generator, draw with rand() themselves, seed it again and expect the helper to use the
 * same draws, so the number of draws is part of what is tested. The last tests go from the plain
 * intercept formula to gathered inputs and then to real characters, where the speed comes from a
 * weapon's projectile.
 */
#include "Game/core/MathUtility.h"

#include "Engine/Rand.h"
#include "Game/characters/Monster.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/skills/SkillManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

using MathUtilityTest = EngineTest;

// Compares each component on its own with an absolute tolerance, so large coordinates need a wider
// one than the default.
void ExpectVecNear(const Vec3& a, const Vec3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(MathUtilityTest, RandomIntegersAndFloatsFromTheRuntimeGenerator) {
    srand(5);
    int first = rand();
    srand(5);
    EXPECT_EQ(RandomInt(10, 19), first % 10 + 10);  // one draw, mod (hi - lo + 1), plus lo

    // Every call draws once whatever its range, so later draws never shift.
    srand(7);
    EXPECT_EQ(RandomInt(4, 4), 4);
    // This is the second draw after seed 7. Getting the same number after both calls shows that
    // each used exactly one.
    EXPECT_EQ(rand(), 17422);
    srand(7);
    EXPECT_EQ(RandomInt(9, 2), 9);  // an inverted range gives lo instead of dividing by a negative
    EXPECT_EQ(rand(), 17422);
    // Both start outside the range, so the first draw replaces them.
    int low = 100, high = -1;
    for (int i = 0; i < 2000; ++i) {
        int v = RandomInt(0, 9);
        low = std::min(low, v), high = std::max(high, v);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 9);

    srand(5);
    // Replays the single draw: scaled by the constant, times the span 4 - 2, plus the lower end.
    EXPECT_FLOAT_EQ(RandomFloatRange(2, 4), first * 0.00003051851f * 2 + 2);
    for (auto [lo, hi] : {std::pair{0.f, 1.f}, {-5.f, 5.f}, {0.1f, 0.3f}, {1000.f, 1007.f}}) {
        for (int i = 0; i < 40000; ++i) {
            float v = RandomFloatRange(lo, hi);
            // Both ends are allowed. An assertion that stops the test keeps a bad range from
            // printing thousands of failures.
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST_F(MathUtilityTest, VectorHelpers) {
    ExpectVecNear(PerpendicularVector(Vec3(0, 1, 0)), Vec3(0, 0, -1));
    ExpectVecNear(PerpendicularVector(Vec3(1, 0, 0)), Vec3(0, 0, 1));
    EXPECT_EQ(Abs(Vec3(-1, 2, -3)), Vec3(1, 2, 3));
    EXPECT_EQ(Vec3Max(Vec3(1, 5, -2), Vec3(3, 0, -1)), Vec3(3, 5, -1));
    EXPECT_EQ(Vec3Min(Vec3(1, 5, -2), Vec3(3, 0, -1)), Vec3(1, 0, -2));
    // Unit does not guard against zero length, so a caller that may hold a zero vector has to test
    // the result.
    EXPECT_FALSE(IsFiniteVec3(Vec3().Unit()));  // the zero vector has no direction
    EXPECT_TRUE(IsFiniteVec3(Vec3(0, 3, 4).Unit()));
    EXPECT_FLOAT_EQ(Degrees(Radians(90)), 90);
    // Too large an index becomes the last valid one, 3 - 1 = 2.
    EXPECT_EQ(ClampIndex(7, 3), 2u);
    EXPECT_EQ(ClampIndex(1, 3), 1u);
    // An empty list therefore gets its index back unchanged, and the caller must check for
    // emptiness first.
    EXPECT_EQ(ClampIndex(5, 0), 5u);  // count - 1 wraps as an unsigned number
    EXPECT_EQ(Clamp(15, 0, 10), 10);
    EXPECT_EQ(Clamp(-3, 0, 10), 0);
}

TEST_F(MathUtilityTest, QuaternionsRoundTripInEveryBranch) {
    struct Case {
        Vec3 axis;
        float angle;
        const char* branch;
    };
    // The trace of a rotation is 1 + 2 cos(angle). At 0.7 it is about 2.5, the first branch; at
    // 3.0 and at a half-turn it is close to -1, so the largest axis component picks the branch.
    const Case cases[] = {
        {Vec3(0, 0, 1), 0.7f, "positive trace"},
        {Vec3(1, 0, 0), 3.1415927f, "x dominant"},
        {Vec3(0.1f, 0.99498744f, 0), 3.0f, "y dominant"},
        {Vec3(0, 0.6f, 0.8f), 3.1415927f, "z dominant"},
        {Vec3(0.6f, 0, 0.8f), 3.1415927f, "z dominant with x"},
    };
    for (const Case& c : cases) {
        Coords rotation = Coords::RotationAxis(c.axis, c.angle);
        Quaternion q = CoordsToQuaternion(rotation);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4f) << c.branch;
        // The axes are compared and not the quaternions, since q and -q stand for the same
        // rotation.
        Coords back = QuaternionToCoords(Vec3(1, 2, 3), q);
        ExpectVecNear(back.xAxis, rotation.xAxis, 1e-4f);
        ExpectVecNear(back.yAxis, rotation.yAxis, 1e-4f);
        ExpectVecNear(back.zAxis, rotation.zAxis, 1e-4f);
        EXPECT_EQ(back.origin, Vec3(1, 2, 3));
    }
    // The half-turn about x goes through the second branch exactly.
    Quaternion half = CoordsToQuaternion(Coords::RotationAxis(Vec3(1, 0, 0), 3.1415927f));
    // A half-turn about x has x = sin(90 degrees) = 1 and w = cos(90 degrees) = 0.
    EXPECT_NEAR(half.x, 1, 1e-6f);
    EXPECT_NEAR(half.w, 0, 1e-6f);
}

TEST_F(MathUtilityTest, RandomPointInBoxDrawsAThousandthResolution) {
    OrientedBox box;
    box.halfSize = Vec3(1, 0, 0.5f);  // the flat y axis takes no draw
    box.coords = Coords::Translation(Vec3(10, 20, 30));
    srand(3);
    // The x side is 2 long and gives 2000 steps, the z side is 1 long and gives 1000. The x draw
    // comes first, and swapping the two would change the point.
    int dx = rand() % 2000, dz = rand() % 1000;
    int third = rand();
    srand(3);
    Vec3 p = RandomPointInBox(box);
    // A draw of dx = 500 would give x = 10 - 1 + 0.5 = 9.5. The largest offset is 1.999, so the
    // far face itself is not reached.
    ExpectVecNear(p, Vec3(10 - 1 + dx * 0.001f, 20, 30 - 0.5f + dz * 0.001f));
    EXPECT_EQ(rand(), third);  // exactly two draws
}

// A default WorldVec3 means that no meeting point exists, so callers must test for it. In the last
// case target and shot close at 5 + 15 = 20 over a distance of 10, which takes 0.5 s and puts the
// meeting at 10 - 2.5 = 7.5.
TEST_F(MathUtilityTest, InterceptPoint) {
    Region region(1, IntVec3());
    const WorldVec3 shooter(&region, Vec3(0, 0, 0));
    const WorldVec3 target(&region, Vec3(10, 0, 0));

    EXPECT_EQ(CalculateInterceptPoint(target, Vec3(), shooter, 5, 0), target);  // standing still
    EXPECT_EQ(CalculateInterceptPoint(target, Vec3(0, 5, 0), shooter, 5, 0), WorldVec3());  // |v| = s
    EXPECT_EQ(CalculateInterceptPoint(target, Vec3(0, 1, 0), shooter, 0, 0), WorldVec3());  // no speed
    EXPECT_EQ(CalculateInterceptPoint(WorldVec3(nullptr, Vec3(10, 0, 0)), Vec3(0, 1, 0), shooter, 5, 0),
              WorldVec3());                                                                  // no region
    EXPECT_EQ(CalculateInterceptPoint(target, Vec3(20, 0, 0), shooter, 5, 0), WorldVec3());  // outrun

    // Walking across at 3 from 10 away, a speed-5 shot meets it after 2.5 s: 3-4-5.
    WorldVec3 meet = CalculateInterceptPoint(target, Vec3(0, 3, 0), shooter, 5, 0);
    EXPECT_EQ(meet.GetRegion(), &region);
    // In 2.5 s the target walks 3 * 2.5 = 7.5, and the shot covers 5 * 2.5 = 12.5, the length of
    // (10, 7.5).
    ExpectVecNear(meet.GetRegionPosition(), Vec3(10, 7.5f, 0), 1e-4f);
    // The extra second moves the aim point along the target's path: 3 * (2.5 + 1) = 10.5.
    ExpectVecNear(CalculateInterceptPoint(target, Vec3(0, 3, 0), shooter, 5, 1).GetRegionPosition(),
                  Vec3(10, 10.5f, 0), 1e-4f);  // time added to the solution

    // A target coming straight at the shooter: the earlier positive meeting.
    ExpectVecNear(CalculateInterceptPoint(target, Vec3(-5, 0, 0), shooter, 15, 0).GetRegionPosition(),
                  Vec3(7.5f, 0, 0), 1e-4f);
}

TEST_F(MathUtilityTest, ProjectileLeadFromGatheredInputs) {
    Region region(1, IntVec3());
    ProjectileLeadInputs inputs;
    inputs.attackerPosition = WorldVec3(&region, Vec3());
    inputs.targetPosition = WorldVec3(&region, Vec3(10, 0, 0));
    // Only the direction to the path target matters here; its distance of 50 does not enter the
    // result.
    inputs.targetPathTarget = WorldVec3(&region, Vec3(10, 50, 0));
    // The factor 0.7 passed below brings this back to 3, so the result matches the 3-4-5 case
    // above.
    inputs.targetSpeed = 3 / 0.7f;
    inputs.projectileSpeed = 5;
    ExpectVecNear(ComputeProjectileLead(inputs, 0.7f).GetRegionPosition(), Vec3(10, 7.5f, 0), 1e-3f);

    inputs.targetPathTarget = inputs.targetPosition;  // no direction: aim where it stands
    EXPECT_EQ(ComputeProjectileLead(inputs, 0.7f), inputs.targetPosition);
    inputs.targetPathTarget = WorldVec3();  // not walking
    EXPECT_EQ(ComputeProjectileLead(inputs, 0.7f), inputs.targetPosition);
    inputs.projectileSpeed = 0;  // no projectile: no lead point
    EXPECT_EQ(ComputeProjectileLead(inputs, 0.7f), WorldVec3());

    EXPECT_EQ(CalculateProjectileLeadTarget(1, 2, 0.7f), WorldVec3());  // no such characters
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

using ProjectileLead = PlayerWorldTest;

// The lead point of a ranged attack looks up the attacker's left-hand weapon
// and the speed of a probe of its projectile.
TEST_F(ProjectileLead, TheAttackersBowGivesTheShotItsSpeed) {
    // The bow's record names this one, and that link is how the shot gets its speed.
    AddRecord("Records/P/Arrow.dbr", "Class = ProjectileBase\nprojectileVelocity = 20\n");
    AddRecord("Records/Items/Bow.dbr", "Class = WeaponHunting_Bow\nbasicProjectileName = Records/P/Arrow.dbr\n");
    auto* archer = Objects().CreateObject<Monster>("Monster");
    ASSERT_TRUE(gEngine->GetWorld()->AddEntity(archer, WorldCoords(At(20, 0, 20))));
    const uint32_t target = player->GetObjectId();
    EXPECT_EQ(CalculateProjectileLeadTarget(archer->GetObjectId(), target, 0.7f), WorldVec3()) << "no bow, no lead";

    ItemReplicaInfo bow;
    bow.baseName = "Records/Items/Bow.dbr";
    archer->AttachItemAction(Item::CreateItem(bow)->GetObjectId(), EquipLocations::LeftHand);
    // Everything below depends on the weapon being found in the left hand, so the test stops here
    // if it is not.
    ASSERT_NE(archer->GetSkillManager().GetLeftHandWeapon(), 0u);
    ProjectileLeadInputs inputs;
    ASSERT_TRUE(GatherProjectileLeadInputs(archer->GetObjectId(), target, inputs));
    EXPECT_FLOAT_EQ(inputs.projectileSpeed, 20.0f) << "the arrow's speed";
    // Counted just before the call, so a probe projectile left behind by it would raise the
    // number.
    const size_t objects = Objects().GetNumObjects();
    EXPECT_EQ(CalculateProjectileLeadTarget(archer->GetObjectId(), target, 0.7f), player->GetPathPosition())
        << "a target standing still is met where it stands";
    EXPECT_EQ(Objects().GetNumObjects(), objects) << "each probe arrow is gone again";
}

}  // namespace
}  // namespace GAME::test
