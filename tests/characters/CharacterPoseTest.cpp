// The character's pose tweaks, ambient highlight, rag-doll data and the
// points its body gives to others.
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

// Registered under its own name so that the record written in Make can create it by its Class key.
// The using line makes GetFootCoords callable from the tests.
class PoseTestCharacter : public Character {
    GAME_DECLARE_CLASS()
public:
    using Character::GetFootCoords;
};
GAME_DEFINE_CLASS(PoseTestCharacter, Character)

namespace {


class CharacterPoseTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        region = gEngine->GetWorld()->AddRegion(1, IntVec3());
    }
    // Extra record lines come in through keys. A second call in one test writes the same record
    // path again, and the rag-doll test relies on the new text being the one loaded. The bio is
    // updated before the character enters the world at (1, 0, 1), the position the last test
    // counts on. Returns null when no object of this class comes out, so callers assert first.
    PoseTestCharacter* Make(const std::string& keys = "") {
        AddRecord("Records/Creatures/Posed.dbr", "Class = PoseTestCharacter\ncharacterLife = 100\n" + keys);
        auto* c = Objects().CreateObjectFromFile<PoseTestCharacter>("Records/Creatures/Posed.dbr");
        if (!c) return nullptr;
        c->GetCharacterBio().InitialUpdate(*c);
        c->GetCharacterBio().Update(*c, 16);
        gEngine->GetWorld()->AddEntity(c, WorldCoords(region, Coords::Translation(Vec3(1, 0, 1))));
        return c;
    }
    // The bone tweaked by breast support (added at rest when missing).
    static BoneCoords& Breast(Character& c) {
        // Returns a reference into the live pose, so a test can write the bone as an animation
        // would and read the tweaked result from the same place.
        SkeletalPose& pose = c.GetMeshInstance().GetSkeletalPose();
        if (!pose.GetBone("Bone_Boob")) pose.SetBone("Bone_Boob", {});
        return *pose.GetBone("Bone_Boob");
    }

    Region* region = nullptr;
};

TEST_F(CharacterPoseTest, FullBreastSupportHoldsTheBoneAtRest) {
    PoseTestCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    c->SetBreastSupport(1.7f);
    EXPECT_EQ(c->GetBreastSupport(), 1.0f);
    // The bone is displaced again before each tweak, as a new animation frame would do it. Two
    // rounds show that the support acts on every call and not just on the first. The rotation has
    // unit length: 0.36 + 0.64 = 1.
    for (int frame = 0; frame < 2; ++frame) {
        Breast(*c) = {Quaternion(0, 0.6f, 0, 0.8f), Vec3(1, 2, 3)};
        c->TweakPose();
        EXPECT_EQ(Breast(*c).translation, Vec3());
        EXPECT_EQ(Breast(*c).rotation.w, 1.0f);
    }
    // The lower end of the clamp: -1 becomes 0, just as 1.7 became 1 above.
    c->SetBreastSupport(-1.0f);
    EXPECT_EQ(c->GetBreastSupport(), 0.0f);
    Breast(*c) = {Quaternion(0, 0.6f, 0, 0.8f), Vec3(1, 2, 3)};
    c->TweakPose();
    EXPECT_EQ(Breast(*c).translation, Vec3(1, 2, 3)) << "no support: the bone is left alone";
}

TEST_F(CharacterPoseTest, HalfSupportBlendsHalfWayTheShorterWayRound) {
    PoseTestCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    c->SetBreastSupport(0.5f);
    // A quarter turn about y, written with the negative sign: the rest pose is
    // met the shorter way only with its sign flipped too.
    const float h = std::sqrt(0.5f);
    // A quaternion and its negative are the same rotation, but this one has a negative dot product
    // (-0.707) with the identity. Blending without flipping a sign would go the long way round.
    // Half of the 90 degrees leaves 45, so y is -sin(22.5°) = -0.383 and w is -0.924, while the
    // translation halves from 2 to 1.
    Breast(*c) = {Quaternion(0, -h, 0, -h), Vec3(2, 0, 0)};
    c->TweakPose();
    const BoneCoords& bone = *c->GetMeshInstance().GetSkeletalPose().GetBone("Bone_Boob");
    // An eighth of a turn, the same sign.
    EXPECT_NEAR(bone.rotation.y, -std::sin(kPi / 8), 1e-5f);
    EXPECT_NEAR(bone.rotation.w, -std::cos(kPi / 8), 1e-5f);
    EXPECT_NEAR(bone.rotation.x, 0.0f, 1e-6f);
    EXPECT_EQ(bone.translation, Vec3(1, 0, 0));
}

TEST_F(CharacterPoseTest, TheSpineCurvesTowardsItsCappedTargetAtHalfATurnASecond) {
    PoseTestCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    // The request of -2 radians is cut to -40 degrees, about -0.698. Steps of 0.314 give -0.314
    // and -0.628; a third full step would reach -0.942, so it is shortened to end at the limit,
    // where the fourth frame stays.
    c->SetSpineCurve(-2.0f);
    const float limit = -40.0f * kPi / 180.0f;
    EXPECT_NEAR(c->GetTargetSpineCurve(), limit, 1e-6f);
    // Each frame of 100 ms moves it by a tenth of pi, and the last step stops at the target.
    for (float expected : {-kPi / 10, -kPi / 5, limit, limit}) {
        c->UpdateSelf(100);
        EXPECT_NEAR(c->GetSpineCurve(), expected, 1e-5f);
    }
    c->SetSpineCurve(0.1f);
    EXPECT_FLOAT_EQ(c->GetTargetSpineCurve(), 0.1f);
    // The new target of 0.1 is set while the character still lives, so only the life state can
    // keep the curve from moving towards it in the next update.
    c->SetLifeState(LifeState_Dead);
    c->UpdateSelf(100);
    EXPECT_NEAR(c->GetSpineCurve(), limit, 1e-5f) << "a dead spine stays";
}

TEST_F(CharacterPoseTest, OnlyUndergroundCharactersAreLitUp) {
    PoseTestCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    // A dark sky alone adds nothing, since the region is not underground yet. Once it is, the
    // three channels sum to 0.3, and 0.4 - 0.333 x 0.3 gives about 0.3. With a white sky the same
    // sum would be 0.4 - 0.999, below zero, so the result is held at 0.
    AmbianceManager::Get()->SetSkyAmbientColor(0, Color(0.1f, 0.1f, 0.1f, 1.0f));
    EXPECT_EQ(c->GetAmbientHighlight(), 0.0f);
    region->SetUnderground(true);
    EXPECT_NEAR(c->GetAmbientHighlight(), 0.4f - 0.333f * 0.3f, 1e-6f);
    AmbianceManager::Get()->SetSkyAmbientColor(0, Color(1, 1, 1, 1));
    EXPECT_EQ(c->GetAmbientHighlight(), 0.0f) << "a bright sky adds nothing, never less";
}

TEST_F(CharacterPoseTest, RagDollDataIsKeptWhileAliveUnlessForcedAndFollowsTheRecord) {
    PoseTestCharacter* plain = Make();
    ASSERT_NE(plain, nullptr);
    // The fields are effect, direction, speed and strength, in that order.
    CharacterRagDoll::EffectData hit{CharacterRagDoll::Crumple, Vec3(1, 0, 0), 2.0f, 5.0f};
    plain->SetRagdollData(hit, false);
    EXPECT_EQ(plain->GetRagdollData().effect, CharacterRagDoll::Crumple);
    EXPECT_EQ(plain->GetRagdollData().strength, 5.0f);

    PlayStatsDamageType kind(1, 0);
    // Takes 1000 from a life of 100, so the character is dead before the next data arrives.
    plain->SubtractLife(1000, kind);
    plain->SetRagdollData({CharacterRagDoll::TakeHit, Vec3(0, 0, 1), 3.0f, 1.0f}, false);
    EXPECT_EQ(plain->GetRagdollData().effect, CharacterRagDoll::Crumple) << "a dead body keeps its blow";
    plain->SetRagdollData({CharacterRagDoll::TakeHit, Vec3(0, 0, 1), 3.0f, 1.0f}, true);
    EXPECT_EQ(plain->GetRagdollData().effect, CharacterRagDoll::TakeHit) << "unless forced";

    // The record's overrides replace the effect and speed of the hit, even on a living character
    // and without force. The direction still comes from the hit itself.
    PoseTestCharacter* heavy = Make("overrideRagdollBehavior = TakeHit\noverrideRagdollSpeed = 7\n");
    ASSERT_NE(heavy, nullptr);
    heavy->SetRagdollData(hit, false);
    EXPECT_EQ(heavy->GetRagdollData().effect, CharacterRagDoll::TakeHit);
    EXPECT_EQ(heavy->GetRagdollData().speed, 7.0f);
    EXPECT_EQ(heavy->GetRagdollData().direction, Vec3(1, 0, 0));
}

TEST_F(CharacterPoseTest, RagDollsNeedTheFrustumAndRigidBodies) {
    PoseTestCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    struct Case {
        bool inFrustum, rigidBodies, expected;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    // Either flag alone is not enough. On a failure the two flags are printed side by side, so
    // "10" means in the frustum but without rigid bodies.
    for (const Case& k : cases) {
        c->SetInRenderPreLoadFrustum(k.inFrustum);
        c->SetRigidBodyData(k.rigidBodies);
        EXPECT_EQ(c->ShouldDoRagDoll(), k.expected) << k.inFrustum << k.rigidBodies;
    }
}

TEST_F(CharacterPoseTest, PartnersStandToEitherSideAndFeetWhereTheirBonesAre) {
    PoseTestCharacter* c = Make();
    ASSERT_NE(c, nullptr);
    // Facing along x: the side axis points along -z.
    Coords frame = Coords::LookDirection(Vec3(1, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0));
    gEngine->GetWorld()->SetCoords(c, WorldCoords(region, frame));
    std::vector<WorldVec3> points;
    c->GetConversationPartnerLocation(points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].GetRegion(), region);
    // The partners stand 0.9 to each side along the character's own side axis and not a world
    // axis. Here that gives (1, 0, 0.1) first and (1, 0, 1.9) second.
    Vec3 side = frame.xAxis * 0.9f;
    EXPECT_EQ(points[0].GetRegionPosition(), Vec3(1, 0, 1) + side);
    EXPECT_EQ(points[1].GetRegionPosition(), Vec3(1, 0, 1) - side);

    // The bone is placed in the character's space, so its 0.2 runs along the side axis and the
    // foot ends up at (1, 0, 0.8) in the region. The right foot has no bone and falls back to the
    // character's origin.
    c->GetMeshInstance().GetSkeletalPose().SetBone("Bone_L_Foot", {Quaternion(), Vec3(0.2f, 0, 0)});
    WorldCoords left = c->GetFootCoords(true);
    EXPECT_EQ(left.GetRegionCoords().origin, frame.TransformPoint(Vec3(0.2f, 0, 0)));
    EXPECT_EQ(left.GetRegionCoords().zAxis, frame.zAxis) << "the character's orientation";
    EXPECT_EQ(c->GetFootCoords(false).GetRegionCoords().origin, Vec3(1, 0, 1)) << "no right foot bone";
}

}  // namespace
}  // namespace GAME::test
