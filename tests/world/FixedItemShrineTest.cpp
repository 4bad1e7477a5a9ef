// The shrine: its road through the six states, the bonus while active, one
// use only, a restored active shrine, and transitions without an animation.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"
#include "Engine/EffectEntity.h"
#include "Engine/MinimapGameNugget.h"
#include "Game/core/BinaryWriter.h"
#include "Game/world/FixedItemShrine.h"
#include "Game/world/Fx.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

// With these keys a transition waits for the animation's End; a shrine whose record leaves them
// out passes straight on to the next resting state.
constexpr const char* kTransitions =
    "idleToActiveAnimation = Rise\nactiveToDormantAnimation = Fall\ndormantToIdleAnimation = Wake\n";

class FixedItemShrineTest : public FixedItemWorldTest {
protected:
    void SetUp() override {
        FixedItemWorldTest::SetUp();
        // The graphics come before the animations, and both before a shrine is made whose record
        // names them.
        InstallGraphics();
        for (const char* name : {"Rise", "Fall", "Wake"}) RegisterAnimation(name);
    }
    // A shrine at the region's (20, 0, 20), idle after its initial update.
    FixedItemShrine* MakeShrine(const std::string& extra) {
        FixedItemShrine* shrine = MakeItem<FixedItemShrine>("Class = FixedItemShrine\n" + extra,
                                                            "Records/Items/Shrine" + std::to_string(++made_) + ".dbr");
        Frame();
        return shrine;
    }
    static FixedItemShrineController* Controller(FixedItem* shrine) {
        return static_cast<FixedItemShrineController*>(shrine->GetController());
    }
    int made_ = 0;
};

// Walks one full cycle. The three transitions wait for an End that the test sends by hand, while
// the active and dormant states run out by time in 100 ms frames.
TEST_F(FixedItemShrineTest, GoesActiveDormantAndIdleAgain) {
    FixedItemShrine* shrine =
        MakeShrine(std::string(kTransitions) + "shrineActiveTime = 1\nshrineDormantTime = 2\nshrineSampleTime = 0.5\n");
    ASSERT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineIdle);
    EXPECT_TRUE(shrine->IsOfInterest());
    shrine->RequestToUse(player->GetObjectId());
    Frame();
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineIdleToActive);
    EXPECT_FALSE(shrine->IsOfInterest());
    EXPECT_FALSE(gGameEngine->IsTutorialPageUnlocked(5));
    // End changes the state within the call, so no Frame is needed before the check.
    shrine->AnimationCallback(0, Name("End"));
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineActive);
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(5)) << "the shrine page comes with activation";

    int frames = 0;
    // The limit of 50 frames, or 5 seconds, lets a shrine that stays active fail the check below
    // instead of looping for ever.
    while (shrine->GetCurrentState() == FixedItemState_ShrineActive && frames < 50) {
        Frame(100);
        ++frames;
    }
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineActiveToDormant);
    // 1 s in steps of 100 ms is 10 frames, and one frame either way is accepted.
    EXPECT_GE(frames, 9) << "active for a second of item time";
    EXPECT_LE(frames, 11);
    shrine->AnimationCallback(0, Name("End"));
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineDormant);
    EXPECT_EQ(Controller(shrine)->GetPhase(), FixedItemShrineController::Phase_Dormant);

    frames = 0;
    while (shrine->GetCurrentState() == FixedItemState_ShrineDormant && frames < 50) {
        Frame(100);
        ++frames;
    }
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineDormantToIdle);
    // 2 s make 20 frames, less one as tolerance. A shrine still dormant after 50 frames fails the
    // state check instead.
    EXPECT_GE(frames, 19) << "dormant for two seconds";
    shrine->AnimationCallback(0, Name("End"));
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineIdle);
    EXPECT_EQ(Controller(shrine)->GetPhase(), FixedItemShrineController::Phase_Idle);
}

// The record leaves the sample time out. The active time of 0.5 s spans 5 frames, so 4 to 6
// bonuses are accepted, and running 8 frames leaves a few dormant ones in which further bonuses
// would show.
TEST_F(FixedItemShrineTest, ASampleTimeOfZeroGivesTheBonusEveryActiveFrameAsAShrines) {
    FixedItemShrine* shrine = MakeShrine("shrineActiveTime = 0.5\nshrineRadius = 10\n");  // no transition animations
    // 2 away from the shrine, inside its radius of 10.
    RecordingMonster* user = MakeMonster(Vec3(20, 0, 22));
    shrine->RequestToUse(user->GetObjectId());
    for (int i = 0; i < 8; ++i) Frame(100);
    ASSERT_FALSE(user->bonuses.empty());
    EXPECT_GE(user->bonuses.size(), 4u) << "one bonus a frame while active";
    EXPECT_LE(user->bonuses.size(), 6u) << "none once dormant";
    for (int type : user->bonuses) EXPECT_EQ(type, static_cast<int>(PlayStatsLifeType::Shrine));
}

// Active and dormant time add up to 0.4 s, about 4 frames, so 20 frames leave ample time for a
// return to idle if oneTimeUse did not prevent it. The second use must then change nothing.
TEST_F(FixedItemShrineTest, AOneTimeShrineStaysDormant) {
    FixedItemShrine* shrine = MakeShrine("oneTimeUse = 1\nshrineActiveTime = 0.2\nshrineDormantTime = 0.2\n");
    shrine->RequestToUse(player->GetObjectId());
    for (int i = 0; i < 20; ++i) Frame(100);
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineDormant);
    EXPECT_EQ(Controller(shrine)->GetPhase(), FixedItemShrineController::Phase_Dormant);
    shrine->RequestToUse(player->GetObjectId());
    Frame();
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineDormant);
}

// Both times are 60 s while the three frames last 0.3 s, so the dormant state cannot come from a
// timer running out; it has to come from the restore.
TEST_F(FixedItemShrineTest, RestoredActiveItTurnsDormantAtOnce) {
    FixedItemShrine* saved = MakeShrine("shrineActiveTime = 60\nshrineDormantTime = 60\n");
    // Sets the active state directly, without a use or a sound, so that this is the state the save
    // holds.
    saved->SetFixedItemState(FixedItemState_ShrineActive, 0, true, false);
    BinaryWriter writer;
    saved->SaveState(writer);

    auto* restored = MakeItem<FixedItemShrine>("Class = FixedItemShrine\nshrineActiveTime = 60\nshrineDormantTime = 60\n",
                                               "Records/Items/Restored.dbr");
    std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader reader(bytes);
    ASSERT_TRUE(restored->RestoreState(reader));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(restored->GetCurrentState(), FixedItemState_ShrineDormant) << "no minute of activity after a load";
}

// No Frame runs between the calls, so each request reaches the resting state behind its transition
// within the call itself. The order matters, as each step starts where the last one ended.
TEST_F(FixedItemShrineTest, WithoutTransitionAnimationsItMovesOnAtOnce) {
    FixedItemShrine* shrine = MakeShrine("");
    shrine->SetFixedItemState(FixedItemState_ShrineIdleToActive, 0, false, true);
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineActive);
    shrine->SetFixedItemState(FixedItemState_ShrineActiveToDormant, 0, false, true);
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineDormant);
    shrine->SetFixedItemState(FixedItemState_ShrineDormantToIdle, 0, false, true);
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineIdle);
}

TEST_F(FixedItemShrineTest, EffectsHangOnTheirAttachPointsAndStayBehindWhenTheStateMovesOn) {
    AddRecord("Records/Fx/Glow.dbr", "Class = EffectEntity\n");
    AddRecord("Records/Fx/Burst.dbr", "Class = EffectEntity\n");
    AddRecord("Records/Fx/Halo.dbr", "Class = FxMesh\n");
    AddRecord("Records/Fx/NotAMesh.dbr", "Class = EffectEntity\n");
    FixedItemShrine* shrine = MakeShrine(
        "IdleLoopingEffect = Records/Fx/Glow.dbr\nIdleLoopingAttachment = Top\n"
        "ActiveOneShotEffect = Records/Fx/Burst.dbr\nActiveOneShotAttachment = Base\nActiveMeshFX = Records/Fx/Halo.dbr\n");
    // Kept before the state changes, because the shrine gives up its own pointer then and the test
    // still has to look at the effect left behind.
    EffectEntity* idle = shrine->GetIdleLoopingEffect();
    ASSERT_NE(idle, nullptr) << "started with the idle state";
    EXPECT_TRUE(idle->IsEmitting());
    EXPECT_TRUE(shrine->GetChildAttachPoint(idle) == Name("Top"));

    // This record names no transition animation, so the shrine is already active when the call
    // returns.
    shrine->SetFixedItemState(FixedItemState_ShrineIdleToActive, 0, false, true);
    EXPECT_EQ(shrine->GetIdleLoopingEffect(), nullptr);
    EXPECT_EQ(idle->GetAttachParent(), nullptr) << "left in the world";
    EXPECT_FALSE(idle->IsEmitting());
    EffectEntity* burst = shrine->GetActiveOneShotEffect();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(shrine->GetChildAttachPoint(burst) == Name("Base"));
    int meshes = 0;
    for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
        if (auto* mesh = dynamic_cast<FxMesh*>(entity)) meshes += mesh->IsStarted() ? 1 : 0;
    EXPECT_GE(meshes, 1) << "the active effect mesh is placed and started";

    FixedItemShrine* other = MakeShrine("ActiveMeshFX = Records/Fx/NotAMesh.dbr\n");
    // Counted once the shrine itself exists, so a difference could only come from the state
    // change; an EffectEntity record given where an FxMesh is wanted must add no entity.
    size_t before = gEngine->GetWorld()->GetAllEntities().size();
    other->SetFixedItemState(FixedItemState_ShrineIdleToActive, 0, false, true);
    EXPECT_EQ(gEngine->GetWorld()->GetAllEntities().size(), before) << "a record of another class places nothing";
}

// Locked, the shrine answers a use with the player's shrine voice and is still idle after the
// Frame in which a queued change would take place. It reports one entry for the map all the same.
TEST_F(FixedItemShrineTest, ALockedShrineSpeaksToThePlayerAndShowsOnTheMap) {
    FixedItemShrine* shrine = MakeShrine("locked = 1\n");
    EXPECT_FALSE(shrine->IsOfInterest()) << "locked without a text tag";
    VoicePlayer* user = MakeVoicePlayer(Vec3(20, 0, 22));
    shrine->RequestToUse(user->GetObjectId());
    Frame();
    EXPECT_EQ(user->voices, std::vector<std::string>{"shrine"});
    EXPECT_EQ(shrine->GetCurrentState(), FixedItemState_ShrineIdle);
    std::vector<MinimapGameNugget> map;
    shrine->AppendDetailMapData(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[0].type, 5);
}

}  // namespace
}  // namespace GAME::test
