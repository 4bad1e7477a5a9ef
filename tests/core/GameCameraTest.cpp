/*
 * Tests the camera from its smallest part outwards. A CameraAxis holds a value and a goal, both
 * normalised between two extents, and steps the value towards the goal. GameCamera has one such
 * axis each for distance, yaw and pitch: Zoom moves the goals, and UpdateFromInput eases the
 * values by the elapsed game time, clamps them and advances the shake. Update takes the target
 * from the player, and UpdateTransparencyFrustum then works out from target and camera which walls
 * to fade. Tests set extents and position first and run frames afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Actor.h"
#include "Engine/Level.h"
#include "Engine/LoadTable.h"
#include "Engine/Rand.h"
#include "Game/core/GameCamera.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Radians per degree. Pitch and yaw are set and read in radians, while movement extents, record
// values and the pitch default are in degrees.
constexpr float kDeg = 0.017453292f;

// A real value maps to (real - low) / (high - low): 500.5 between 1 and 1000 is 499.5 / 999 = 0.5.
// With equal extents that would divide by zero, so real / low is used instead, 25 / 50 = 0.5, and
// 0 when low is 0 too.
TEST(CameraAxis, NormalisesBetweenItsExtents) {
    struct Case {
        float low, high, real, normalised;
        const char* why;
    } cases[] = {
        {1, 1000, 500.5f, 0.5f, "the middle of (1, 1000)"},
        {1000, 1, 1000, 0.0f, "extents may run backwards"},
        {50, 50, 25, 0.5f, "equal extents divide by low"},
        {0, 0, 7, 0.0f, "equal extents of 0 stay finite"},
    };
    for (const Case& c : cases) {
        CameraAxis axis(c.real, c.low, c.high);
        EXPECT_FLOAT_EQ(axis.value, c.normalised) << c.why;
        // A new axis has its goal at its value, so it does not move until a goal is set.
        EXPECT_EQ(axis.goal, axis.value) << c.why;
    }
    CameraAxis axis(0, 1, 1000);
    axis.value = 0.5f;
    // The way back is low + value * (high - low), here 1 + 0.5 * 999.
    EXPECT_EQ(axis.GetRealValue(), 500.5f);
    CameraAxis pinned(0, 0, 0);
    pinned.value = pinned.Normalise(3);
    EXPECT_EQ(pinned.GetRealValue(), 0.0f) << "equal extents pin the real value to low";
}

// A step closes half the gap times dt, with dt capped at 1, and returns whether the value moved.
// From 0 towards 0.5, a full step gives 0.25; a step of 0.5 then adds 0.25 * 0.5 * 0.5 = 0.0625.
TEST(CameraAxis, StepsHalfTheGapAndSnapsWithinEpsilon) {
    CameraAxis axis(1, 1, 1000);
    axis.goal = 0.5f;
    EXPECT_FALSE(axis.Step(0.0f)) << "no time, no move";
    EXPECT_TRUE(axis.Step(5.0f));  // dt is capped at a full step
    EXPECT_FLOAT_EQ(axis.value, 0.25f);
    EXPECT_TRUE(axis.Step(0.5f));
    EXPECT_FLOAT_EQ(axis.value, 0.3125f);
    // The gap is now 0.0005. Without the snap, halving would creep up on the goal and Step would
    // go on reporting movement.
    axis.value = 0.4995f;
    EXPECT_TRUE(axis.Step(0.1f));
    EXPECT_EQ(axis.value, 0.5f) << "a gap within epsilon closes at once";
    EXPECT_FALSE(axis.Step(1.0f));
}

class GameCameraTest : public EngineTest {
protected:
    // Advances the clock and lets the camera read a frame of input.
    void Frame(uint32_t ms) {
        // The clock has to move first, because the camera takes its time step from it.
        gEngine->AdvanceTime(ms);
        camera.UpdateFromInput();
    }

    // Distance 1 and pitch 0: every goal except the pinned yaw starts at 0.
    void UseExtents() {
        camera.SetCameraDistance(1.0f);
        camera.SetCameraPitch(0.0f);
        // The current distance and pitch are normalised against the new extents: 1 in 1 to 1000
        // and 0 in 0 to 89 both give 0.
        camera.SetMovementExtents(1, 1000, 0, 89);
    }

    GameCamera camera;
};

TEST_F(GameCameraTest, ZoomMovesEveryGoalByATenthOfTheAmountAndSaturates) {
    UseExtents();
    auto goals = [&] {
        return std::vector<float>{camera.GetDistanceAxis().goal, camera.GetYawAxis().goal,
                                  camera.GetPitchAxis().goal};
    };
    // An amount of 10 is the whole normalised range. It brings the yaw goal down to 0 with the
    // others, whose goals are there already and stay.
    camera.Zoom(-10);
    EXPECT_EQ(goals(), (std::vector<float>{0, 0, 0}));
    camera.Zoom(10);
    EXPECT_EQ(goals(), (std::vector<float>{1, 1, 1}));
    camera.Zoom(10);
    EXPECT_EQ(goals(), (std::vector<float>{1, 1, 1})) << "saturates at 1";
    camera.Zoom(-5);
    EXPECT_EQ(goals(), (std::vector<float>{0.5f, 0.5f, 0.5f}));
}

TEST_F(GameCameraTest, DistanceEasesToTheRealValueOfItsGoal) {
    UseExtents();
    camera.Zoom(5);
    // 250 ms make a full step, so this one has dt 0.5 and moves the value by 0.5 * 0.5 * 0.5 =
    // 0.125.
    Frame(125);  // half a full step: a quarter of the gap
    EXPECT_FLOAT_EQ(camera.GetCameraDistance(), 999 * 0.125f + 1);
    // Each 250 ms frame halves the remaining 0.375. After ten the gap is under 0.0004 and snaps,
    // which is why the checks below can ask for exact equality.
    for (int i = 0; i < 40; ++i) Frame(250);
    EXPECT_EQ(camera.GetDistanceAxis().value, 0.5f);
    EXPECT_EQ(camera.GetCameraDistance(), 500.5f);
    EXPECT_NEAR(camera.GetCameraPitch(), 44.5f * kDeg, 1e-5);
    EXPECT_NEAR(camera.GetCameraYaw(), 50 * kDeg, 1e-6) << "yaw extents are equal: always 50 degrees";
}

TEST_F(GameCameraTest, PausedGameTimeStopsTheCamera) {
    UseExtents();
    camera.Zoom(5);
    camera.Shake(1000, 1.0f);
    gEngine->SetGameTimePaused(true);
    Frame(250);
    EXPECT_EQ(camera.GetCameraDistance(), 1.0f);
    EXPECT_EQ(camera.GetShakeAmplitude(), 1.0f);
    gEngine->SetGameTimePaused(false);
    // If the 250 ms of the paused frame were still owed, the distance would jump here to 999 *
    // 0.25 + 1 = 250.75.
    Frame(0);  // the timer restarted at the paused frame
    EXPECT_EQ(camera.GetCameraDistance(), 1.0f);
}

TEST_F(GameCameraTest, ShakeAmplitudeFallsLinearlyToZero) {
    camera.Shake(1000, 2.0f);
    std::vector<float> amplitudes;
    for (int i = 0; i < 5; ++i) {
        // Read before the frame, so the list starts with the full amplitude; each 250 of the 1000
        // ms then takes off a quarter of 2.
        amplitudes.push_back(camera.GetShakeAmplitude());
        Frame(250);
    }
    EXPECT_EQ(amplitudes, (std::vector<float>{2.0f, 1.5f, 1.0f, 0.5f, 0.0f}));
}

// Three C-runtime draws per frame, in x, y, z order, each through the noise.
TEST_F(GameCameraTest, ShakeOffsetDrawsInAxisOrder) {
    // The reference noise. The draw shifts the time s before it is scaled down, scaled so that
    // 32767 becomes 100. The three sines add up to between -1.7 and 1.7, so the result lies
    // between 1.3 / 4.7, about 0.28, and 1.
    auto noise = [](float s, int draw) {
        const float pi = 3.14159265f;
        float x = (static_cast<float>(draw) * 0.00003051851f * 100.0f + s) * 0.001f;
        float a = std::sin(2 * pi * x + 15) * 0.3f;
        float b = std::sin(3.78f * pi * x + 27) * 0.5f + a;
        return (std::sin(5.25f * pi * x + 92) * 0.9f + b + 3) * 0.21276596f;
    };
    srand(77);
    // Separate declarators are evaluated from left to right. Calls to rand() written as arguments
    // of one constructor would have no fixed order.
    int d0 = rand(), d1 = rand(), d2 = rand();
    // Seeding again gives the camera the same three draws, provided nothing else calls rand()
    // before its frame.
    srand(77);
    camera.Shake(400, 1.0f);
    Frame(100);  // game time 100, amplitude 1 at the draw
    float t = 100.0f;
    // y and z shift and stretch the time, to 1600 * 37 and 3900 * 17 here, so the axes do not
    // swing together.
    Vec3 expected((noise(t, d0) - 0.5f), (noise((t + 1500) * 37, d1) - 0.5f), (noise((t + 3800) * 17, d2) - 0.5f));
    const Vec3& offset = camera.GetCameraOffset();
    EXPECT_NEAR(offset.x, expected.x, 1e-5);
    EXPECT_NEAR(offset.y, expected.y, 1e-5);
    EXPECT_NEAR(offset.z, expected.z, 1e-5);
}

TEST_F(GameCameraTest, OnlyBothResetKeysTogetherReset) {
    struct Case {
        std::vector<int> keys;
        bool resets;
    } cases[] = {{{15}, false}, {{47}, false}, {{14, 48}, false}, {{15, 47}, true}};
    for (const Case& c : cases) {
        // Keys stay down until released. Without this, 15 from the first case and 47 from the
        // second would together make up the resetting pair.
        gEngine->GetInputDevice().ReleaseAllKeys();
        for (int key : c.keys) gEngine->GetInputDevice().SetKeyDown(key, true);
        // A non-zero offset serves as the marker: a reset sets it back to zero.
        camera.SetTargetOffset(Vec3(3, 2, 1));
        Frame(16);
        EXPECT_EQ(camera.GetTargetOffset() == Vec3(), c.resets) << c.keys.size();
    }
}

TEST_F(GameCameraTest, ResetToDefaults) {
    camera.SetCameraDistanceDefault(30);
    camera.SetCameraPitchDefault(40);
    camera.SetMovementExtents(1, 1000, 0, 89);
    camera.SetCameraDistance(100);
    camera.SetCameraFOV(1.0f);

    // Without the jump, only the goals move to the defaults, here to (30 - 1) / 999 for the
    // distance. The field of view has no axis to ease along and changes at once.
    camera.ResetToDefaults(false);  // eases from where it is
    EXPECT_FLOAT_EQ(camera.GetCameraDistance(), 100);
    EXPECT_FLOAT_EQ(camera.GetDistanceAxis().goal, camera.GetDistanceAxis().Normalise(30));
    EXPECT_EQ(camera.GetCameraFOV(), 30 * kDeg);

    camera.ResetToDefaults(true);  // jumps
    EXPECT_FLOAT_EQ(camera.GetCameraDistance(), 30);
    EXPECT_NEAR(camera.GetCameraPitch(), 40 * kDeg, 1e-5);
    EXPECT_NEAR(camera.GetCameraYaw(), 50 * kDeg, 1e-6);
}

TEST_F(GameCameraTest, RecordSetsDefaultsAndExtents) {
    LoadTable record;
    record.Parse(
        "CameraDistanceMin = 5\nCameraDistanceMax = 45\nCameraPitchMin = 10\nCameraPitchMax = 80\n"
        "CameraDistanceDefault = 25\nCameraPitchDefault = 60\n");
    camera.LoadFromDatabase(record);
    EXPECT_EQ(camera.GetCameraDistanceDefault(), 25);
    EXPECT_EQ(camera.GetCameraPitchDefault(), 60);
    // Loading also places the camera at the defaults: 25 between 5 and 45 is 20 / 40 = 0.5, and 60
    // between 10 and 80 is 50 / 70.
    EXPECT_EQ(camera.GetCameraDistance(), 25);
    EXPECT_FLOAT_EQ(camera.GetDistanceAxis().value, 0.5f);
    EXPECT_FLOAT_EQ(camera.GetPitchAxis().value, 50.0f / 70.0f);
    // Takes the goal to 1, which is now the record's maximum of 45.
    camera.Zoom(10);
    for (int i = 0; i < 40; ++i) Frame(250);
    EXPECT_EQ(camera.GetCameraDistance(), 45);
}

// A record without camera keys sets every extent to 0: the equal extents must
// not turn the camera's numbers infinite.
TEST_F(GameCameraTest, RecordWithoutCameraKeysGivesFiniteValues) {
    camera.LoadFromDatabase(LoadTable());
    auto finite = [&] {
        for (const CameraAxis* axis : {&camera.GetDistanceAxis(), &camera.GetYawAxis(), &camera.GetPitchAxis()})
            if (!std::isfinite(axis->value) || !std::isfinite(axis->goal)) return false;
        return std::isfinite(camera.GetCameraDistance()) && std::isfinite(camera.GetCameraPitch()) &&
               std::isfinite(camera.GetCameraYaw());
    };
    EXPECT_TRUE(finite());
    EXPECT_EQ(camera.GetCameraDistance(), 0.0f);
    Frame(16);  // the first input frame clamps to the fixed limits
    EXPECT_EQ(camera.GetCameraDistance(), 1.0f);
    camera.Zoom(3);
    Frame(250);
    EXPECT_TRUE(finite());
    // Between extents of 0 and 0 the axis reads back as 0 whatever its value, and the clamp lifts
    // that to 1 in each frame.
    EXPECT_EQ(camera.GetCameraDistance(), 1.0f);
    camera.ResetToDefaults(false);
    EXPECT_TRUE(finite());
}

// Input clamps the distance to [1, 1000] and the pitch to [0, 89] degrees,
// whatever extents the record gave.
TEST_F(GameCameraTest, InputClampsToTheFixedLimitsNotTheRecordExtents) {
    LoadTable record;
    record.Parse("CameraDistanceMin = 5\nCameraDistanceMax = 45\nCameraPitchMin = 10\nCameraPitchMax = 80\n");
    camera.LoadFromDatabase(record);
    struct Case {
        float distance, pitchDegrees;
        float expectedDistance, expectedPitchDegrees;
        const char* why;
    } cases[] = {
        {60, 85, 60, 85, "outside the record's extents but inside the limits: kept"},
        {2, 5, 2, 5, "below the record's minimum: kept"},
        {0.25f, -10, 1, 0, "below the limits"},
        {5000, 120, 1000, 89, "above the limits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The setters accept values beyond the extents and leave nothing to ease: 60 between 5 and
        // 45 is a normalised 55 / 40 = 1.375 and stays so. What the frame changes is therefore the
        // clamp alone.
        camera.SetCameraDistance(c.distance);
        camera.SetCameraPitch(c.pitchDegrees * kDeg);
        Frame(16);
        EXPECT_EQ(camera.GetCameraDistance(), c.expectedDistance);
        EXPECT_NEAR(camera.GetCameraPitch(), c.expectedPitchDegrees * kDeg, 1e-5);
    }
}

TEST_F(GameCameraTest, TargetFollowsThePlayerAndMovesByOffsetAndShake) {
    Region region(1, IntVec3());
    Actor player;
    player.SetCoords(WorldCoords(&region, Coords::Translation(Vec3(4, 0, 6))));
    camera.SetPlayer(&player);
    camera.Update();
    EXPECT_EQ(camera.GetTarget(), WorldVec3(&region, Vec3(4, 0, 6)));

    // The offset is limited to 40 on x and -15 on y, while 1 on z is within bounds. Added to the
    // player's (4, 0, 6) it gives (44, -15, 7).
    camera.SetTargetOffset(Vec3(50, -20, 1));
    camera.ClampTargetOffset();
    EXPECT_EQ(camera.GetTargetOffset(), Vec3(40, -15, 1));
    EXPECT_EQ(camera.GetTarget(), WorldVec3(&region, Vec3(44, -15, 7)));

    camera.Shake(1000, 1.0f);
    Frame(100);
    Vec3 shake = camera.GetCameraOffset();
    EXPECT_NE(shake, Vec3());
    EXPECT_EQ(camera.GetTarget(), WorldVec3(&region, Vec3(44, -15, 7) + shake));

    camera.SetPlayer(nullptr);
    // Offset and shake are both still non-zero here; without a region they are left out of the
    // target.
    camera.SetTarget(WorldVec3());
    EXPECT_EQ(camera.GetTarget(), WorldVec3()) << "no region: neither offset nor shake";
}

// Builds an underground level with two crossing walls and a camera that looks at (15, 0, 12)
// across both. Lattice points are 5 apart, half a cell.
class GameCameraTransparencyTest : public GameCameraTest {
protected:
    void SetUp() override {
        GameCameraTest::SetUp();
        // Four cells of 10 a side; lattice points 0..8, even ones on cell boundaries.
        auto grid = std::make_unique<GridRegion>(4, 10.0f);
        for (int z = 0; z <= 3; ++z) grid->SetLatticeValue(2, z, true);  // wall on x = 10, z 0..15
        for (int x = 1; x <= 6; ++x) grid->SetLatticeValue(x, 2, true);  // wall on z = 10, x 5..30
        level.SetGridRegion(std::move(grid));
        region.SetLevel(&level);
        // Walls fade only underground, so the region has to be marked as such.
        region.SetUnderground(true);

        camera.SetMovementExtents(1, 1000, 0, 89);
        camera.SetCameraDistance(20);
        camera.SetCameraYaw(45 * kDeg);  // looking towards +x and +z
        camera.SetCameraPitch(45 * kDeg);
        camera.SetTarget(WorldVec3(&region, Vec3(15, 0, 12)));
        // Brings the camera's coordinates up to date with the new distance, angles and target.
        camera.Update();
    }

    // The bounds of an axis-aligned box given as six planes.
    static std::vector<float> Bounds(const WorldFrustum& box) {
        std::vector<float> b;
        for (const Plane& plane : box.GetPlanes()) {
            // For an axis-aligned plane the components add up to 1 or -1, the sign of its normal,
            // so -d times that is the plane's position on its axis. A normal of (-1, 0, 0) with d
            // = 11.5 gives x = 11.5.
            float n = plane.normal.x + plane.normal.y + plane.normal.z;
            b.push_back(-plane.d * n);
        }
        return b;
    }

    Level level;
    // Points to level; declared after it, it is destroyed first.
    Region region{1, IntVec3()};
};

TEST_F(GameCameraTransparencyTest, FadesTheWallsBetweenTargetAndCamera) {
    camera.UpdateTransparencyFrustum(Viewport());
    const auto& boxes = level.GetGridRegion()->GetTransparencyBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The line back from (15, 12) crosses x = 10 at z = 7 (lattice 1.4) and
    // z = 10 at x = 13 (lattice 2.6); each wall runs as far as it is set.
    std::vector<float> box1 = Bounds(boxes[0]), box2 = Bounds(boxes[1]);
    // Low and high bounds for x, y and z in turn. A box reaches 1.5 to either side of its wall, 10
    // - 1.5 to 10 + 1.5, stands 5 high and covers the wall's full length, lattice 0 to 3 being z 0
    // to 15.
    std::vector<float> want1{8.5f, 11.5f, 0, 5, 0, 15}, want2{5, 30, 0, 5, 8.5f, 11.5f};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(box1[i], want1[i], 1e-4) << i;
        EXPECT_NEAR(box2[i], want2[i], 1e-4) << i;
    }
    EXPECT_EQ(boxes[0].GetRegion(), &region);
}

TEST_F(GameCameraTransparencyTest, NoWallAtTheCrossingOrAboveGroundFadesNothing) {
    GridRegion& grid = *level.GetGridRegion();
    region.SetUnderground(false);
    camera.UpdateTransparencyFrustum(Viewport());
    EXPECT_TRUE(grid.GetTransparencyBoxes().empty()) << "above ground";

    region.SetUnderground(true);
    // The view line meets the wall on x = 10 at lattice 1.4, between these two points; with both
    // cleared it fades nothing, though points 0 and 3 remain. Point (2, 2) belongs to the other
    // wall as well, but that crossing, at 2.6, still has point 3 beside it.
    grid.SetLatticeValue(2, 1, false);
    grid.SetLatticeValue(2, 2, false);
    camera.UpdateTransparencyFrustum(Viewport());
    ASSERT_EQ(grid.GetTransparencyBoxes().size(), 1u) << "only the wall across z is left at its crossing";
    // Index 4 is the low z bound, which identifies the wall on z = 10.
    EXPECT_NEAR(Bounds(grid.GetTransparencyBoxes()[0])[4], 8.5f, 1e-4);
}

TEST_F(GameCameraTransparencyTest, FrustumCoversTheViewLineShortOfTheTarget) {
    Vec3 p(15, 0, 12);
    Vec3 forward = camera.GetCoords().GetRegionCoords().zAxis;
    // Positive distances lie between the target and the camera, negative ones behind the target.
    auto onViewLine = [&](float before) { return p - forward * before; };

    camera.UpdateTransparencyFrustum(Viewport());
    const WorldFrustum& frustum = camera.GetTransparencyFrustum();
    EXPECT_EQ(frustum.GetRegion(), &region);
    EXPECT_EQ(frustum.GetPlanes().size(), 7u) << "six of the sub-frustum and the one short of the target";
    EXPECT_EQ(camera.GetTransparencyHeight(), 0.0f);
    EXPECT_TRUE(frustum.Contains(onViewLine(10)));
    // At a pitch of 45 degrees, 2 along the line is about 1.4 horizontally and so too close, while
    // 10 is about 7.1.
    EXPECT_FALSE(frustum.Contains(onViewLine(2))) << "within 3 of the target, horizontally";
    EXPECT_FALSE(frustum.Contains(onViewLine(-5))) << "beyond the target";
    // The shift is at right angles to the horizontal view direction, so it moves the point
    // sideways and not nearer to the target.
    EXPECT_FALSE(frustum.Contains(onViewLine(10) + Vec3(8, 0, -8))) << "off the screen's centre";

    Actor player;
    player.SetCoords(WorldCoords(&region, Coords::Translation(p)));
    camera.SetPlayer(&player);
    camera.UpdateTransparencyFrustum(Viewport());
    // A player adds an eighth plane and raises the transparency height from 0 to 2.
    EXPECT_EQ(camera.GetTransparencyFrustum().GetPlanes().size(), 8u);
    EXPECT_EQ(camera.GetTransparencyHeight(), 2.0f);
    EXPECT_TRUE(camera.GetTransparencyFrustum().Contains(onViewLine(10)));
}

TEST_F(GameCameraTransparencyTest, NothingWithoutATargetRegion) {
    // Builds a valid frustum first, so that there is one to be kept when the next call finds no
    // region.
    camera.UpdateTransparencyFrustum(Viewport());
    camera.SetTarget(WorldVec3());
    // Empties the boxes of the first call; any found at the end would come from the second.
    level.GetGridRegion()->ClearTransparency();
    Actor player;
    camera.SetPlayer(&player);
    camera.UpdateTransparencyFrustum(Viewport());
    EXPECT_EQ(camera.GetTransparencyFrustum().GetPlanes().size(), 7u) << "the last frustum stays";
    EXPECT_TRUE(level.GetGridRegion()->GetTransparencyBoxes().empty());
}

}  // namespace
}  // namespace GAME::test
