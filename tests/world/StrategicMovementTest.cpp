// Map markers and the respawn and teleport shrines: discovery by the local
// player, the looks of each state, the light's fade, the saved state, and the
// respawn shrine's healing with its command and packet.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"
#include "tests/support/SavedActorState.h"
#include "Engine/EngineContext.h"
#include "Engine/EngineRoots.h"
#include "Engine/GameInfo.h"
#include "Engine/GraphicsMesh.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/Level.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/Sound.h"
#include "Game/core/BinaryWriter.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/world/StrategicMovement.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

// Drives map markers and shrines frame by frame and checks how their state follows the player's
// discoveries, distance and use. The fixture builds an object from a record, gives it a unique id,
// optionally lists that id in the level's instance data, and runs one frame, so a test sees the
// state already chosen. Discoveries must therefore be added to the player before the object is
// made. Later frames bring approach, recheck, light fade and healing, while animation ends are
// sent by hand. These keys supply the animations and sounds that the look tests count.
constexpr const char* kLooks =
    "dormantAnimation = Sleep\ndormantAnimationSpeed = 1\nactiveAnimation = Wake\nactiveAnimationSpeed = 1\n"
    "dormantSound = Records/Sounds/Dormant.dbr\ndormantToActiveSound = Records/Sounds/Rise.dbr\n"
    "activeSound = Records/Sounds/Active.dbr\nsound1 = Records/Sounds/Step.dbr\n";

// Adds the animations, sounds, light and instance group that the strategic objects need to the
// fixed item fixture. Objects come from Make, and the two ids stand for two different places on
// the map.
class StrategicMovementTest : public FixedItemWorldTest {
protected:
    void SetUp() override {
        FixedItemWorldTest::SetUp();
        InstallGraphics();
        // Long enough that even at the immediate speed no end comes by the
        // engine's clock in a test's few frames: the tests send them.
        for (const char* name : {"Sleep", "Wake"}) RegisterAnimation(name, 3000);
        for (const char* name : {"Dormant", "Rise", "Active", "Step"})
            AddRecord(std::string("Records/Sounds/") + name + ".dbr", "Class = SoundPak\n");
        AddRecord("Records/Lights/Glow.dbr", "Class = Light\n");
        // The group stands in for the level's instance data: a shrine whose id is missing from it
        // stays unqualified, however near or well known it is.
        group = InstanceGroupManager::Get()->AddGroup("Respawns", "Respawn Points");
    }

    // Made with the unique id (listed in the level's instance data when onMap)
    // at the region's (20, 0, 20), after its first frame.
    template <class T>
    T* Make(const char* className, const std::string& keys, const UniqueId& id, bool onMap = true) {
        // The counter gives each record its own path, so one test can make several objects with
        // different keys without one record replacing another.
        auto* object = MakeItem<T>(std::string("Class = ") + className + "\n" + keys,
                                   "Records/Strategic/" + std::to_string(++made_) + ".dbr");
        // The id and the map entry must be in place before the frame below, because the state the
        // tests read straight after Make is already based on them.
        object->SetUniqueID(id);
        if (onMap) group->AddID(id, 7, Vec3(20, 0, 20));
        Frame();
        return object;
    }
    // The last animation play's speed (0 without one).
    static float LastSpeed(const Actor& actor) {
        return actor.GetAnimationPlays().empty() ? 0.0f : actor.GetAnimationPlays().back().speed;
    }
    // A missing sound gives -1, so it can't pass for a sound that exists and was played 0 times.
    static int Plays(SoundPak* sound) { return sound ? sound->GetNumPlays() : -1; }

    InstanceGroup* group = nullptr;
    int made_ = 0;
    const UniqueId idA{1, 2, 3, 4};
    const UniqueId idB{5, 6, 7, 8};
};

TEST_F(StrategicMovementTest, ThePlayersDiscoveriesArePerDifficultyAndTheLastRespawnIsCurrent) {
    EXPECT_FALSE(player->IsSaveNeeded());
    player->AddMarkerUID(idA);
    player->AddTeleportUID(idA);
    player->AddRespawnUID(idA);
    // Added last, so idB becomes the current respawn point while idA stays known. Known ids pile
    // up, but there is one current point at a time.
    player->AddRespawnUID(idB);
    EXPECT_TRUE(player->IsSaveNeeded());
    EXPECT_TRUE(player->IsMarkerUIDKnown(idA) && player->IsTeleportUIDKnown(idA));
    EXPECT_TRUE(player->IsRespawnUIDKnown(idA) && player->IsRespawnUIDKnown(idB));
    EXPECT_TRUE(player->IsCurrentRespawnPoint(idB));
    EXPECT_FALSE(player->IsCurrentRespawnPoint(idA));
    EXPECT_FALSE(player->IsMarkerUIDKnown(idB));

    // The other difficulty starts with nothing known and no current respawn point. Going back to
    // Normal finds idA again, so switching selects another set and doesn't clear the first.
    gEngine->GetGameInfo()->SetDifficulty(GameDifficulty_Epic);
    EXPECT_FALSE(player->IsMarkerUIDKnown(idA));
    EXPECT_FALSE(player->IsRespawnUIDKnown(idB));
    EXPECT_FALSE(player->IsCurrentRespawnPoint(idB));
    gEngine->GetGameInfo()->SetDifficulty(GameDifficulty_Normal);
    EXPECT_TRUE(player->IsMarkerUIDKnown(idA));
}

TEST_F(StrategicMovementTest, AKnownTeleportShrineStartsActiveAtOnceWithoutTransitionSounds) {
    // The shrine must find its id already known on its first frame; otherwise it would have to be
    // approached and would wake with the transition sound.
    player->AddTeleportUID(idA);
    auto* shrine = Make<StrategicMovementTeleportShrine>("StrategicMovementTeleportShrine", kLooks, idA);
    EXPECT_EQ(shrine->GetState(), StrategicMovementBaseState_Active);
    EXPECT_EQ(LastSpeed(*shrine), StrategicMovementBase::kImmediateAnimationSpeed);
    EXPECT_EQ(Plays(shrine->GetDormantToActiveSound()), 0);
    EXPECT_EQ(Plays(shrine->GetActiveSound()), 1) << "the look's own sound, not a transition";
    EXPECT_TRUE(shrine->IsOfInterest());

    // Animation-event sounds stay silent until the immediate animation ends.
    SoundPak* step = Objects().GetObject<SoundPak>(shrine->GetAnimationSounds().Find(Name("sound1"))->first);
    ASSERT_NE(step, nullptr);
    // The same event is sent twice, before and after the End event. The first is swallowed because
    // the shrine is still in its immediate animation, and the End event is what lifts that
    // silence.
    shrine->AnimationCallback(0, Name("sound1"));
    EXPECT_EQ(step->GetNumPlays(), 0);
    shrine->AnimationCallback(0, Name("End"));
    EXPECT_FALSE(shrine->IsImmediate());
    shrine->AnimationCallback(0, Name("sound1"));
    EXPECT_EQ(step->GetNumPlays(), 1);
}

TEST_F(StrategicMovementTest, AnUnknownTeleportShrineWakesWhenApproachedAndOpensTheMenuWhenUsed) {
    // The player stands about 14 units away, inside the bind distance of 20, so being near is
    // enough to wake the shrine without using it.
    auto* shrine = Make<StrategicMovementTeleportShrine>("StrategicMovementTeleportShrine",
                                                         std::string(kLooks) + "bindDistance = 20\n", idA);
    Frame();
    EXPECT_EQ(shrine->GetState(), StrategicMovementBaseState_Active);
    EXPECT_TRUE(player->IsTeleportUIDKnown(idA));
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(9));
    // Normal speed and one transition sound set a live awakening apart from the known shrine's
    // start, which uses the immediate speed and plays no transition.
    EXPECT_EQ(LastSpeed(*shrine), StrategicMovementBase::kNormalAnimationSpeed);
    EXPECT_EQ(Plays(shrine->GetDormantToActiveSound()), 1);

    EventLog events({"GameEvent_ActivateTeleportMenu"});
    shrine->RequestToUse(player->GetObjectId());
    VoicePlayer* other = MakeVoicePlayer(Vec3(1, 0, 1));
    // The log below must hold one entry: a request from another player in the same world doesn't
    // open the menu here.
    shrine->RequestToUse(other->GetObjectId());  // not the local player
    EXPECT_EQ(events.events, (std::vector<std::string>{"menu: " + std::to_string(shrine->GetObjectId())}));

    std::vector<MinimapGameNugget> nuggets;
    shrine->AppendDetailMapData(nuggets);
    ASSERT_EQ(nuggets.size(), 1u);
    EXPECT_EQ(nuggets[0].type, 3);
}

TEST_F(StrategicMovementTest, AShrineOffTheMapStaysUnqualified) {
    // The id is known and the player is well within the distance of 50, so either would activate a
    // shrine that is on the map. The absent map entry outranks both.
    player->AddTeleportUID(idB);
    auto* shrine = Make<StrategicMovementTeleportShrine>("StrategicMovementTeleportShrine", "bindDistance = 50\n",
                                                         idB, /*onMap=*/false);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(shrine->GetState(), StrategicMovementBaseState_Unqualified);
    EXPECT_FALSE(shrine->IsOfInterest());
}

TEST_F(StrategicMovementTest, AMarkerIsNeverOfInterestButRecordsItselfOnAControllingPlayerNearby) {
    // Off the map too: a marker does not consult the instance data.
    auto* marker = Make<StrategicMovementMarker>("StrategicMovementMarker", "bindDistance = 5\n", idA, false);
    EXPECT_EQ(marker->GetState(), StrategicMovementBaseState_Dormant);
    EXPECT_FALSE(marker->IsOfInterest());
    // The passer is about 1.4 units from the marker, well inside the bind distance of 5, so
    // distance can't be what keeps the marker dormant.
    VoicePlayer* passer = MakeVoicePlayer(Vec3(21, 0, 21));  // near, but not the controlled character
    Frame();
    EXPECT_FALSE(passer->IsMarkerUIDKnown(idA));
    EXPECT_EQ(marker->GetState(), StrategicMovementBaseState_Dormant) << "the player stands 14 units away";

    // Now 2 units from the marker at (20, 0, 20), so the controlled character is inside the bind
    // distance of 5.
    player->SetCoords(WorldCoords(At(22, 0, 20)));
    Frame();
    EXPECT_TRUE(player->IsMarkerUIDKnown(idA));
    EXPECT_EQ(marker->GetState(), StrategicMovementBaseState_Active);
    EXPECT_FALSE(marker->IsOfInterest());
}

TEST_F(StrategicMovementTest, AKnownRespawnShrineThatIsNotCurrentStaysDormantUntilUsed) {
    player->AddRespawnUID(idA);
    player->AddRespawnUID(idB);  // now the current one
    // The distance of 50 covers the player, yet a respawn shrine that is already known doesn't
    // wake by approach: being near must not take the current respawn point away from idB.
    auto* shrine = Make<StrategicMovementRespawnShrine>("StrategicMovementRespawnShrine", "bindDistance = 50\n", idA);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(shrine->GetState(), StrategicMovementBaseState_Dormant);

    // Using the shrine makes its id the current respawn point as well as waking it. Without that,
    // the recheck in the following frames would put it back to sleep.
    shrine->RequestToUse(player->GetObjectId());
    EXPECT_EQ(shrine->GetState(), StrategicMovementBaseState_Active);
    EXPECT_TRUE(player->IsCurrentRespawnPoint(idA));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(shrine->GetState(), StrategicMovementBaseState_Active) << "the recheck agrees";

    // Another shrine becomes current: the recheck puts this one to sleep.
    player->AddRespawnUID(idB);
    // The recheck need not fall on the very next frame; three frames, 300 ms, are enough for it to
    // come round.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(shrine->GetState(), StrategicMovementBaseState_Dormant);

    std::vector<MinimapGameNugget> nuggets;
    shrine->AppendDetailMapData(nuggets);
    ASSERT_EQ(nuggets.size(), 1u);
    EXPECT_EQ(nuggets[0].type, 4);
}

TEST_F(StrategicMovementTest, TheLightFadesInOverItsTimeAndEndsAtFullIntensity) {
    const struct {
        // With 0.25 s, a 100 ms frame adds 100 / 250 = 0.4, giving 0.4, 0.8 and then 1.2 cut to 1.
        // With 0 the time counts as 1 ms, so the first step overshoots and is cut to 1 as well.
        const char* fade;
        std::vector<float> intensities;  // after each frame of 100 ms from activation on
        const char* why;
    } cases[] = {
        {"0", {0.0f, 1.0f, 1.0f}, "no time: at least a millisecond, full on the next frame"},
        {"0.25", {0.0f, 0.4f, 0.8f, 1.0f}, "the last step passes the end and stops at 1"},
    };
    for (const auto& c : cases) {
        // Each case builds its id from the counter, so the marker discovered in the first case
        // doesn't make the second one known in advance. The argument is read before Make raises
        // the counter.
        auto* marker = Make<StrategicMovementMarker>(
            "StrategicMovementMarker",
            std::string("bindDistance = 50\nlightName = Records/Lights/Glow.dbr\nlightFadeInTime = ") + c.fade + "\n",
            UniqueId(9, 9, 9, static_cast<uint32_t>(made_)), false);
        ASSERT_EQ(marker->GetState(), StrategicMovementBaseState_Active) << "approached on its first frame";
        Light* light = marker->GetLight();
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->GetAttachParent(), marker);
        // The first value is taken after the activating frame that Make ran. The light is still at
        // 0 there, so the fade begins to count on the following frame.
        std::vector<float> seen{light->GetIntensity()};
        while (seen.size() < c.intensities.size()) {
            Frame();
            seen.push_back(light->GetIntensity());
        }
        ASSERT_EQ(seen.size(), c.intensities.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.intensities[i], 1e-6) << c.why << " " << i;
        // The loop above allows for rounding, but the end must be exactly 1: the fade has to stop
        // at its limit and not merely come close.
        EXPECT_EQ(seen.back(), 1.0f) << "exactly full: " << c.why;
    }
}

TEST_F(StrategicMovementTest, TheSavedStateIsOneWordAndRestoresTheLookAtOnce) {
    player->AddTeleportUID(idA);
    auto* saved = Make<StrategicMovementTeleportShrine>("StrategicMovementTeleportShrine", kLooks, idA);
    BinaryWriter writer;
    saved->SaveState(writer);
    // Active is written as the 32-bit value 4, low byte first. The word's value is part of the
    // save format, so renumbering the states would change what existing saves mean.
    EXPECT_EQ(OwnPart(writer.GetBytes()), (std::vector<uint8_t>{4, 0, 0, 0})) << "after the engine's part";

    // idB is unknown to the player and the keys give no bind distance, so this shrine starts
    // dormant and the change made by the restore can be seen.
    auto* restored = Make<StrategicMovementTeleportShrine>("StrategicMovementTeleportShrine", kLooks, idB);
    ASSERT_EQ(restored->GetState(), StrategicMovementBaseState_Dormant);
    std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader reader(bytes);
    ASSERT_TRUE(restored->RestoreState(reader));
    EXPECT_EQ(restored->GetState(), StrategicMovementBaseState_Active);
    EXPECT_EQ(LastSpeed(*restored), StrategicMovementBase::kImmediateAnimationSpeed);
    // Restoring moves the state from dormant to active, but it is not an awakening: the look is
    // set at the immediate speed and the transition sound stays silent.
    EXPECT_EQ(Plays(restored->GetDormantToActiveSound()), 0);

    // The first state ends after two of its four bytes; the second is complete but holds 9, which
    // is not an accepted state. Both must be refused before the shrine is touched.
    const std::vector<uint8_t> damaged[] = {AfterDefaultActorState({4, 0}), AfterDefaultActorState({9, 0, 0, 0})};
    for (const auto& bad : damaged) {
        BinaryReader badReader(bad);
        EXPECT_FALSE(restored->RestoreState(badReader));
        EXPECT_EQ(restored->GetState(), StrategicMovementBaseState_Active) << "a damaged save changes nothing";
    }
}

TEST_F(StrategicMovementTest, PathObstaclesFollowTheHitBoxesOfMarkersAndRespawnShrinesOnly) {
    Level level;
    region->SetLevel(&level);
    GraphicsMesh twoBoxes;
    for (int i = 0; i < 2; ++i) twoBoxes.AddHitBox(OrientedBox{Vec3(1, 1, 1), Coords::Translation(Vec3(i, 0, 0))});
    const struct {
        const char* className;
        size_t obstacles;
    } cases[] = {
        {"StrategicMovementMarker", 2},
        {"StrategicMovementRespawnShrine", 2},
        {"StrategicMovementTeleportShrine", 0},  // the tile's own: none
    };
    for (const auto& c : cases) {
        AddRecord(std::string("Records/Obstacles/") + c.className + ".dbr", std::string("Class = ") + c.className + "\n");
        auto* object = Objects().CreateObjectFromFile<StrategicMovementBase>(std::string("Records/Obstacles/") +
                                                                             c.className + ".dbr");
        // The mesh goes in before the object enters the world, because the obstacles are made from
        // its hit boxes on entry: two boxes, two obstacles.
        object->GetMeshInstance().SetMesh(&twoBoxes);
        gEngine->GetWorld()->AddEntity(object, WorldCoords(At(30, 0, 30)));
        EXPECT_EQ(object->GetNumPathObstacles(), c.obstacles) << c.className;
        gEngine->GetWorld()->RemoveEntity(object);
        EXPECT_EQ(object->GetNumPathObstacles(), 0u) << "leaving the level: " << c.className;
        Objects().DestroyObjectEx(object, __FILE__, __LINE__);
    }
    EXPECT_EQ(gEngine->GetNumAttachedObstacles(), 0);
    // The level is a local variable, so the region must drop its pointer before the test ends and
    // the level is destroyed.
    region->SetLevel(nullptr);
}

// Puts a shrine between a monster 5 units away and one about 255 units away, with a bind distance
// of 20, so one of them can be healed. Heal commands are counted by looking at the shrine's queue
// after each frame.
class RespawnHealingTest : public StrategicMovementTest {
protected:
    // A shrine with the keys, a monster inside its bind distance and one outside.
    StrategicMovementRespawnShrine* MakeHealer(const std::string& keys) {
        near = MakeMonster(Vec3(25, 0, 20));
        far = MakeMonster(Vec3(200, 0, 200));
        return Make<StrategicMovementRespawnShrine>("StrategicMovementRespawnShrine",
                                                     "bindDistance = 20\n" + keys, idA);
    }
    // Frames of 100 ms after the first; how many left a heal command queued.
    static int FramesWithCommand(const Actor& shrine, int frames) {
        // Make has already run the first frame, and its command may be waiting, so that frame is
        // counted here and the loop starts at 1. For 25 frames the loop runs 24 more.
        int count = shrine.GetNumQueuedCommands() > 0 ? 1 : 0;
        for (int i = 1; i < frames; ++i) {
            Frame();
            if (shrine.GetNumQueuedCommands() > 0) ++count;
        }
        return count;
    }
    RecordingMonster* near = nullptr;
    RecordingMonster* far = nullptr;
};

TEST_F(RespawnHealingTest, OneCommandASecondForTheCharactersWithinBindDistance) {
    const struct {
        const char* keys;
        // A command comes on the first frame and then once a second, so 2.5 s holds those at 0, 1
        // and 2 s, which makes 3.
        int commands;  // in 2.5 s
        const char* why;
    } cases[] = {
        {"healthAbsolute = 50\n", 3, "absolute"},
        {"healthPercent = 10\n", 3, "percent"},
        {"", 0, "both 0"},
    };
    for (const auto& c : cases) {
        auto* shrine = MakeHealer(c.keys);
        EXPECT_EQ(FramesWithCommand(*shrine, 25), c.commands) << c.why;
        // One more frame lets a command still in the queue run before the bonuses are counted. The
        // near monster is new in each case, so its count starts at 0.
        Frame();
        EXPECT_EQ(near->bonuses.size(), static_cast<size_t>(c.commands)) << c.why;
        if (!near->bonuses.empty()) {
            EXPECT_EQ(near->bonuses[0], 0) << "life type 0";
        }
        EXPECT_TRUE(far->bonuses.empty()) << c.why;
        gEngine->GetWorld()->RemoveEntity(shrine);  // the next case's monsters are not its business
        Objects().DestroyObjectEx(shrine, __FILE__, __LINE__);
    }
}

TEST_F(RespawnHealingTest, NoHealingInTheEditorOrOnAClient) {
    gEngine->SetEditor(true);
    auto* inEditor = MakeHealer("healthAbsolute = 50\n");
    // 15 frames cover 1.5 s, long enough for two commands if healing were on, so the 0 isn't just
    // a matter of timing.
    EXPECT_EQ(FramesWithCommand(*inEditor, 15), 0);
    gEngine->SetEditor(false);

    LocalNetwork network;
    ASSERT_TRUE(network.Join(EngineContext::GetActive(), 1));
    // This call also replaces the near monster, so the check on its bonuses below concerns the
    // client case alone.
    auto* onClient = MakeHealer("healthAbsolute = 50\n");
    EXPECT_EQ(FramesWithCommand(*onClient, 15), 0);
    EXPECT_TRUE(near->bonuses.empty());
    network.Leave(1);
}

TEST_F(RespawnHealingTest, OnAServerTheCommandAlsoTravelsAsPacket105) {
    LocalNetwork network;
    ASSERT_TRUE(network.Join(EngineContext::GetActive(), 0));
    // Drops whatever was sent up to now, so the packets examined below come from the shrine's
    // first frame.
    gEngine->GetNetworkConnectionManager()->Clear();
    auto* shrine = MakeHealer("healthAbsolute = 50\n");
    ASSERT_EQ(shrine->GetNumQueuedCommands(), 1u) << "the server runs it too";
    std::vector<NetworkConnectionManager::SentPacket> heals;
    for (const auto& sent : Sent())
        if (sent.type == StrategicMovementTargetConfigCmdPacket::kType) heals.push_back(sent);
    ASSERT_EQ(heals.size(), 1u);
    EXPECT_EQ(heals[0].route, NetworkConnectionManager::Route::ServerToClient);
    uint32_t id = shrine->GetObjectId();
    ASSERT_GE(heals[0].bytes.size(), 4u);
    // The packet begins with the actor id, low byte first. The top byte is cast to unsigned before
    // the shift, since shifting it as an int could reach the sign bit.
    EXPECT_EQ(heals[0].bytes[0] | heals[0].bytes[1] << 8 | heals[0].bytes[2] << 16 | uint32_t(heals[0].bytes[3]) << 24,
              id);

    // What a client rebuilds from the packet heals the same characters.
    StrategicMovementTargetConfigCmd sentCommand(id, {player->GetObjectId(), near->GetObjectId()});
    std::unique_ptr<NetPacket> packet(sentCommand.GetNetPacket());
    std::unique_ptr<ActorConfigCommand> rebuilt(MakeStrategicMovementTargetConfigCmd(*packet));
    auto* command = dynamic_cast<StrategicMovementTargetConfigCmd*>(rebuilt.get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetActorId(), id);
    EXPECT_EQ(command->targets, sentCommand.targets);
    // No frame has passed since the shrine queued its own command, so the single bonus counted
    // below comes from the rebuilt command.
    command->Execute();
    EXPECT_EQ(near->bonuses.size(), 1u);
    network.Leave(0);
}

}  // namespace
}  // namespace GAME::test
