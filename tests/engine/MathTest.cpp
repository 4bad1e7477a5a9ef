/*
 * Checks the engine's geometry by hand-worked numbers: ray against sphere, local and world frames,
 * rectangles, and the conversion of boxes for path finding. Each test builds its own values and
 * shares nothing but ExpectVecNear, which compares component by component within 1e-5. Results
 * that go through a rotation use that tolerance, while values that are just carried over are
 * compared exactly.
 */
#include <gtest/gtest.h>

#include "Engine/Math.h"
#include "Engine/PathShapes.h"
#include "Engine/Region.h"

namespace GAME::test {
namespace {

void ExpectVecNear(const Vec3& a, const Vec3& b, const char* why = "") {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << why;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << why;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << why;
}

TEST(Sphere, IntersectRay) {
    // The sphere spans z from 8 to 12 on its axis, so a hit from the origin is at 10 - 2 = 8.
    // Starting inside gives 0, but starting on the surface and heading inwards gives the exit, 12
    // - 8 = 4. A tangent ray counts as a hit, and a miss is kInfinity.
    const Sphere sphere(Vec3(0, 0, 10), 2);
    struct Case {
        Ray ray;
        float distance;
        const char* why;
    };
    const Case cases[] = {
        {Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)), 8, "straight at it from distance 10"},
        {Ray(Vec3(0, 0, 0), Vec3(0, 0, -1)), kInfinity, "pointing away from outside"},
        {Ray(Vec3(0, 0, 10), Vec3(1, 0, 0)), 0, "from the centre"},
        {Ray(Vec3(0, 1, 10), Vec3(0, 0, -1)), 0, "from inside"},
        {Ray(Vec3(0, 0, 8), Vec3(0, 0, 1)), 4, "on the surface: the far side"},
        {Ray(Vec3(0, 3, 0), Vec3(0, 0, 1)), kInfinity, "passing beside it"},
        {Ray(Vec3(0, 2, 0), Vec3(0, 0, 1)), 10, "grazing it"},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(sphere.IntersectRay(c.ray), c.distance) << c.why;
}

TEST(Coords, RotationsAndFacings) {
    // A quarter turn about z takes x to y.
    Coords quarter = Coords::RotationAxis(Vec3(0, 0, 1), 1.5707964f);
    ExpectVecNear(quarter.TransformPoint(Vec3(1, 0, 0)), Vec3(0, 1, 0));
    ExpectVecNear(quarter.origin, Vec3());

    Coords look = Coords::LookAt(Vec3(1, 1, 1), Vec3(1, 1, 5), Vec3(0, 1, 0));
    // The x axis is up cross facing: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). Swapping the operands
    // would mirror the frame.
    ExpectVecNear(look.zAxis, Vec3(0, 0, 1), "facing the target");
    ExpectVecNear(look.xAxis, Vec3(1, 0, 0), "up x facing");
    ExpectVecNear(look.yAxis, Vec3(0, 1, 0));
    ExpectVecNear(look.origin, Vec3(1, 1, 1));

    // The direction has length 3, yet the z axis must come out with length 1, so the local point
    // (0, 0, 1) lands one unit ahead, at x = 3.
    Coords along = Coords::LookDirection(Vec3(2, 0, 0), Vec3(3, 0, 0), Vec3(0, 1, 0));
    ExpectVecNear(along.zAxis, Vec3(1, 0, 0));
    ExpectVecNear(along.xAxis, Vec3(0, 0, -1));
    ExpectVecNear(along.yAxis, Vec3(0, 1, 0));
    ExpectVecNear(along.TransformPoint(Vec3(0, 0, 1)), Vec3(3, 0, 0));

    // The ray's direction is not normalised: 1.5 times (0, 2, 0) moves 3 units.
    ExpectVecNear(Ray(Vec3(1, 0, 0), Vec3(0, 2, 0)).GetPoint(1.5f), Vec3(1, 3, 0));
}

TEST(WorldCoords, TurnsAboutPointsAndBlendsBetweenFrames) {
    Region region(1, IntVec3(0, 0, 0));
    const Vec3 up(0, 1, 0);
    const float quarter = 1.5707964f;

    WorldCoords turned(&region, Coords::Translation(Vec3(3, 0, 2)));
    turned.RotateAroundPoint(WorldVec3(&region, Vec3(2, 0, 2)), up, quarter);
    ExpectVecNear(turned.GetRegionCoords().origin, Vec3(2, 0, 1), "one unit along x becomes one unit along -z");
    ExpectVecNear(turned.GetRegionCoords().zAxis, Vec3(1, 0, 0), "the frame turns with it");

    WorldCoords facingX(&region, Coords::LookDirection(Vec3(10, 0, 0), Vec3(1, 0, 0), up));
    WorldCoords facingZ(&region, Coords::LookDirection(Vec3(0, 0, 0), Vec3(0, 0, 1), up));
    WorldCoords half = WorldCoords::Lerp(facingZ, facingX, 0.5f);
    ExpectVecNear(half.GetRegionCoords().origin, Vec3(5, 0, 0));
    ExpectVecNear(half.GetRegionCoords().zAxis, Vec3(0.70710677f, 0, 0.70710677f), "half-way round");
    ExpectVecNear(half.GetRegionCoords().yAxis, up);
    // At the end of the blend the second frame is met exactly, hence no tolerance.
    EXPECT_EQ(WorldCoords::Lerp(facingZ, facingX, 1.0f).GetRegionCoords().zAxis, Vec3(1, 0, 0));

    WorldCoords facingBack(&region, Coords::LookDirection(Vec3(0, 0, 0), Vec3(0, 0, -1), up));
    // The two facings sum to zero at the half, which has no direction to normalise; at 0.5 the
    // second frame is the one taken.
    ExpectVecNear(WorldCoords::Lerp(facingZ, facingBack, 0.5f).GetRegionCoords().zAxis, Vec3(0, 0, -1),
                  "opposite facings blend through nothing: the nearer end's frame holds");

}

TEST(Rect, ContainsItsEdges) {
    // Position then size: x runs from 1 to 11 and y from 2 to 7, both ends included.
    const Rect rect(1, 2, 10, 5);
    for (const Vec2& p : {Vec2(1, 4), Vec2(11, 4), Vec2(5, 2), Vec2(5, 7), Vec2(11, 7)})
        EXPECT_TRUE(rect.Contains(p)) << p.x << "," << p.y;
    for (const Vec2& p : {Vec2(0.99f, 4), Vec2(11.01f, 4), Vec2(5, 7.01f)}) EXPECT_FALSE(rect.Contains(p));
}

TEST(PathShapes, BoxesBecomeObstaclesAndBounds) {
    PathObstacle obstacle = PathObstacle::FromBox({Vec3(4, 5, 6), Vec3(1, 2, 3)});
    EXPECT_EQ(obstacle.halfSize, Vec3(1, 2, 3));
    EXPECT_EQ(obstacle.coords, Coords::Translation(Vec3(4, 5, 6)));

    OrientedBox box;
    box.halfSize = Vec3(1, 2, 3);
    box.coords = Coords::RotationAxis(Vec3(0, 0, 1), 1.5707964f);  // x and y swap places
    // The origin is set after the rotation because assigning the whole frame replaces it.
    box.coords.origin = Vec3(7, 8, 9);
    LocalPathPoint point;
    point.Assign(box);
    EXPECT_EQ(point.center, Vec3(7, 8, 9));
    ExpectVecNear(point.halfSize, Vec3(2, 1, 3));
}

}  // namespace
}  // namespace GAME::test
