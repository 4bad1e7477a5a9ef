/*
 * Checks the velocities a rag doll starts with and what happens when its simulation ends. The
 * fixture builds a character with a four-frame stun animation and a rag doll of three bodies. A
 * test stores an effect on the character, and SetInitialState then reads it and sets the bodies
 * moving, so the effect has to be stored first. Hits and random tumbles draw from the shared
 * random generator, while a crumple uses the animation's poses and the character's motion. The
 * crumple tests also choose the current frame before that call when they need an animation.
 */
#include "Game/characters/CharacterRagDoll.h"

#include <gtest/gtest.h>

#include "Engine/GraphicsMesh.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/characters/Character.h"
#include "Game/characters/AnimationSet.h"
#include "Game/core/MathUtility.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class CharacterRagDollTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The graphics engine has to be in place before the animation can be registered with it
        // below.
        InstallGraphics();
        GraphicsAnim::Info info;
        info.length = 4;
        info.frameRate = 30;
        // The pelvis moves 0.01 along x each frame, the hand 1.0 (far too fast).
        for (int frame = 0; frame < info.length; ++frame) {
            SkeletalPose pose;
            pose.SetBone("Bone_Pelvis", {Quaternion(), Vec3(0.01f * frame, 1, 0)});
            pose.SetBone("Bone_L_Hand", {Quaternion(), Vec3(1.0f * frame, 1, 0)});
            info.framePoses.push_back(pose);
        }
        gEngine->GetGraphicsEngine()->RegisterAnimation("stagger", info);
        AddRecord("Records/Creatures/Body.dbr", "Class = Character\ncharacterLife = 100\nunarmedStunAnim = stagger\n");
        character = Objects().CreateObjectFromFile<Character>("Records/Creatures/Body.dbr");
        ASSERT_NE(character, nullptr);
        character->GetCharacterBio().InitialUpdate(*character);
        character->GetCharacterBio().Update(*character, 16);
        // The record names only an unarmed stun animation, so the character is put in the
        // empty-handed state before a test plays it.
        character->SetAnimation(EquipManager_HandState::NoWeapon);
        ragDoll = std::make_unique<CharacterRagDoll>(character);
        // The order fixes the indices used below: 0 is the pelvis, 1 the head and 2 the left hand.
        // The poses above have no head bone, which gives the crumple tests a body without
        // animation data.
        for (const char* bone : {"Bone_Pelvis", "Bone_Head", "Bone_L_Hand"}) ragDoll->AddRigidBody(bone);
    }
    // Stores the data with force, so a later call in the same test replaces the earlier effect
    // whatever state the character is in.
    void Effect(CharacterRagDoll::Effect effect, Vec3 direction = {0, 1, 0}, float speed = 1.0f,
                float strength = 0.0f) {
        character->SetRagdollData({effect, direction, speed, strength}, true);
    }

    Character* character = nullptr;
    std::unique_ptr<CharacterRagDoll> ragDoll;
};

TEST_F(CharacterRagDollTest, DesignerWordsBecomeEffectsAndVectors) {
    EXPECT_EQ(CharacterRagDoll::GetEffectEnum("Crumple"), CharacterRagDoll::Crumple);
    EXPECT_EQ(CharacterRagDoll::GetEffectEnum("TakeHit"), CharacterRagDoll::TakeHit);
    EXPECT_EQ(CharacterRagDoll::GetEffectEnum("crumple"), CharacterRagDoll::Random) << "compared exactly";

    Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3());
    WorldVec3 from(region, Vec3(0, 0, 0)), to(region, Vec3(0, 0, 2));
    // The vector from the first point to the second has length 2 and comes back with length 1;
    // Pull reverses it. An unknown word gives a zero vector, and so do two equal points, where
    // dividing by the length would give no finite result.
    EXPECT_EQ(CharacterRagDoll::GetDirectionVec("Push", from, to), Vec3(0, 0, 1));
    EXPECT_EQ(CharacterRagDoll::GetDirectionVec("Pull", from, to), Vec3(0, 0, -1));
    EXPECT_EQ(CharacterRagDoll::GetDirectionVec("Shove", from, to), Vec3());
    EXPECT_EQ(CharacterRagDoll::GetDirectionVec("Push", from, from), Vec3()) << "no direction, not a non-finite one";

    WorldCoords coords(region, Coords());
    EXPECT_EQ(CharacterRagDoll::GetPushVec("Right", coords), Vec3(-1, 0, 0));
    EXPECT_EQ(CharacterRagDoll::GetPushVec("Left", coords), Vec3(1, 0, 0));
    EXPECT_EQ(CharacterRagDoll::GetPushVec("Up", coords), Vec3());
    EXPECT_EQ(CharacterRagDoll::GetElevationVec("Upward"), Vec3(0, 3, 0));
    EXPECT_EQ(CharacterRagDoll::GetElevationVec("Downward"), Vec3(0, -3, 0));
    EXPECT_EQ(CharacterRagDoll::GetElevationVec("upward"), Vec3());
}

TEST_F(CharacterRagDollTest, AHitThrowsEveryBodyAlongItsDirection) {
    Effect(CharacterRagDoll::TakeHit, Vec3(0, 0, 0));
    ragDoll->SetInitialState();
    EXPECT_EQ(ragDoll->GetNumVelocitySets(), 0) << "a hit without a direction moves nothing";

    // The direction gives x a base of 3 and the spread adds -3 to 3, hence 0 to 6. The z axis has
    // the spread alone. As the spread is random, the bounds are checked over 50 runs.
    Effect(CharacterRagDoll::TakeHit, Vec3(1, 0, 0), 1.0f, 0.0f);
    for (int run = 0; run < 50; ++run) {
        ragDoll->SetInitialState();
        for (int body = 0; body < ragDoll->GetNumRigidBodies(); ++body) {
            const Vec3& v = ragDoll->GetLinearVelocity(body);
            // Speed clamped up to 3: spread 3, lift 3 x 0.333.
            EXPECT_GE(v.x, 0.0f);
            EXPECT_LE(v.x, 6.0f);
            EXPECT_FLOAT_EQ(v.y, 0.999f);
            EXPECT_GE(v.z, -3.0f);
            EXPECT_LE(v.z, 3.0f);
        }
    }
    // Three bodies in each of 50 runs make 150. The directionless hit before them added none.
    EXPECT_EQ(ragDoll->GetNumVelocitySets(), 150);
}

TEST_F(CharacterRagDollTest, ARandomTumbleDrawsZBeforeX) {
    Effect(CharacterRagDoll::Random);
    GAME::srand(11);
    ragDoll->SetInitialState();
    // The same seed replays the same sequence, so the draws below must follow the code's order
    // exactly: z, then x, body after body. Drawing x first would swap the two values.
    GAME::srand(11);
    for (int body = 0; body < ragDoll->GetNumRigidBodies(); ++body) {
        float z = RandomFloatRange(-5.0f, 5.0f);
        float x = RandomFloatRange(-5.0f, 5.0f);
        EXPECT_EQ(ragDoll->GetLinearVelocity(body), Vec3(x, 3.0f, z)) << body;
    }
}

// A crumple carries the current animation's motion on: the bones' travel from
// the frame before to the current frame, at the animation's frame rate.
class CrumpleTest : public CharacterRagDollTest {
protected:
    // The base set-up comes first because it creates the character that receives the mesh and the
    // effect.
    void SetUp() override {
        CharacterRagDollTest::SetUp();
        character->GetMeshInstance().SetMesh(&mesh);
        Effect(CharacterRagDoll::Crumple);
    }
    // Plays the animation through the character's set and stands it at the frame.
    void PlayAt(int frame) {
        ASSERT_TRUE(character->PlayAnimation(AnimationSet_Stun, 1.0f));
        character->GetMeshInstance().SetAnimationFrame(0, frame);
    }

    GraphicsMesh mesh;
};

TEST_F(CrumpleTest, BodiesMoveAsTheirBonesDidSinceTheFrameBefore) {
    PlayAt(2);
    ragDoll->SetInitialState();
    // Frame 2 minus frame 1 is 0.01, times 30 frames a second.
    EXPECT_NEAR(ragDoll->GetLinearVelocity(0).x, 0.3f, 1e-5f) << "0.01 a frame at 30 frames a second";
    EXPECT_EQ(ragDoll->GetLinearVelocity(1), Vec3()) << "a body whose bone the pose lacks stays";

    PlayAt(0);
    ragDoll->SetInitialState();
    // The step wraps round: 0 at frame 0 minus 0.03 at frame 3 is -0.03, and times 30 that is
    // -0.9.
    EXPECT_NEAR(ragDoll->GetLinearVelocity(0).x, -0.9f, 1e-5f) << "frame 0 follows the last frame, 3";
}

TEST_F(CrumpleTest, NoCrumpleIsFasterThanFourAndAHalf) {
    // The hand's bone alone travels 1.0 a frame, or 30 a second, so body 2 is sure to reach the
    // cap. The cap shortens the length of the whole velocity and not each axis by itself.
    character->SetMotion(Vec3(10, 0, 0));
    PlayAt(2);
    ragDoll->SetInitialState();
    for (int body = 0; body < ragDoll->GetNumRigidBodies(); ++body)
        EXPECT_LE(ragDoll->GetLinearVelocity(body).Length(), 4.5f + 1e-5f) << body;
    EXPECT_NEAR(ragDoll->GetLinearVelocity(2).Length(), 4.5f, 1e-5f);
}

TEST_F(CrumpleTest, WithoutAnAnimationEveryBodyKeepsTheCharactersMotion) {
    // No frame has been chosen, so there is no bone travel to use. The motion is scaled by 0.8: 2
    // becomes 1.6 and 1 becomes 0.8, well under the cap.
    character->SetMotion(Vec3(2, 0, 1));
    ragDoll->SetInitialState();
    for (int body = 0; body < ragDoll->GetNumRigidBodies(); ++body)
        EXPECT_EQ(ragDoll->GetLinearVelocity(body), Vec3(1.6f, 0, 0.8f)) << body;
    EXPECT_EQ(ragDoll->GetNumVelocitySets(), 1) << "one velocity for the whole body";
}

TEST_F(CharacterRagDollTest, TheEndOfTheSimulationFinishesAWaitingDeath) {
    ragDoll->OnDisabled();  // no death handlers yet: nothing to tell
    // From here on the character has a list of death handlers; the call above shows that
    // OnDisabled copes without one.
    character->InitialUpdate();
    character->SetRigidBodyData(true);
    ASSERT_TRUE(character->ShouldDoRagDoll());
    DeathHandlerList* list = character->GetDeathHandlerList();
    // Running the handlers turns the body into a rag doll but leaves the list unfinished. It is
    // the second OnDisabled that completes it.
    list->ExecuteAll();
    EXPECT_EQ(character->GetPhysicsType(), 3) << "the body became a rag doll";
    EXPECT_FALSE(list->IsFinished());
    ragDoll->OnDisabled();
    EXPECT_TRUE(list->IsFinished());
}

}  // namespace
}  // namespace GAME::test
