// Doors: the stay-open request and its save, sounds of instantaneous changes,
// automatic closing, state changes from outside the controller, one-way doors
// and swapped meshes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/Sound.h"
#include "Game/core/BinaryWriter.h"
#include "Game/world/FixedItemDoor.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {

// A monster whose every path is open or blocked, as the test says.
class PathCheckedMonster : public Monster {
    GAME_DECLARE_CLASS()
public:
    // Gives the same answer for any point, so canMove alone decides whether a path is open. The
    // ratio is kept before answering, so a blocked request is counted too.
    bool CanMoveTo(const WorldVec3&, float maxRatio) const override {
        ratios.push_back(maxRatio);
        return canMove;
    }
    bool canMove = true;
    // Mutable because CanMoveTo is const and still has to add to the list.
    mutable std::vector<float> ratios;
};
GAME_DEFINE_CLASS(PathCheckedMonster, Monster)

namespace {

class FixedItemDoorTest : public FixedItemWorldTest {
protected:
    void SetUp() override {
        FixedItemWorldTest::SetUp();
        AddRecord("Records/Sounds/OpenLoop.dbr", "Class = SoundPak\n");
        AddRecord("Records/Sounds/ClosedLoop.dbr", "Class = SoundPak\n");
        AddRecord("Records/Sounds/Open.dbr", "Class = SoundPak\n");
    }
    // A door at the region's (20, 0, 20) facing +z, after its initial update.
    template <class T = FixedItemDoor>
    T* MakeDoor(const std::string& extra = "", const std::string& cls = "FixedItemDoor") {
        // The counter gives the doors record paths of their own, Door1.dbr, Door2.dbr and so on,
        // so that a loop's cases with differing keys do not register their records under one path.
        T* door = MakeItem<T>("Class = " + cls + "\n" + extra, "Records/Items/Door" + std::to_string(++made_) + ".dbr");
        // In this update the controller closes the door for the first time; a test that must avoid
        // that calls MakeItem itself.
        Frame();
        return door;
    }
    static FixedItemDoorController* Controller(FixedItem* door) {
        return static_cast<FixedItemDoorController*>(door->GetController());
    }
    int made_ = 0;
};

constexpr const char* kSounds =
    "openSound = Records/Sounds/Open.dbr\nopenSoundLoop = Records/Sounds/OpenLoop.dbr\n"
    "closedSoundLoop = Records/Sounds/ClosedLoop.dbr\n";

// Takes both start states through the request, a save, and a restore into a second door.
// DoorOpenStayOpen is a command and not a state to rest in: afterwards the door reports plain
// DoorOpen with auto close off.
TEST_F(FixedItemDoorTest, StayOpenTurnsAutoCloseOffForGoodAlsoAcrossASave) {
    struct Case {
        bool startOpen;
        const char* why;
    } cases[] = {
        {false, "a closed door opens and stops closing by itself"},
        {true, "an open door stays open and stops closing by itself"},
    };
    for (const Case& c : cases) {
        FixedItemDoor* door = MakeDoor("autoClose = 1\n");
        ASSERT_TRUE(door->IsAutoCloseEnabled());
        // Here the door is already open when the request arrives, so auto close has to go off
        // although the reported state stays the same.
        if (c.startOpen) door->SetFixedItemState(FixedItemState_DoorOpen, 0, true, true);
        door->SetFixedItemState(FixedItemState_DoorOpenStayOpen, 0, false, true);
        EXPECT_EQ(door->GetCurrentState(), FixedItemState_DoorOpen) << c.why;
        EXPECT_FALSE(door->IsAutoCloseEnabled()) << c.why;

        BinaryWriter base;
        // The qualified call skips the door's override and writes the FixedItem part alone; its
        // length is the measure for what the door appends.
        door->FixedItem::SaveState(base);
        BinaryWriter writer;
        door->SaveState(writer);
        std::vector<uint8_t> bytes = writer.GetBytes();
        ASSERT_EQ(bytes.size(), base.GetBytes().size() + 4) << "one u32 after the base's state";
        // The last four bytes are the auto close flag, and zero means off.
        EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0, 0, 0, 0}));

        // This record turns auto close on, so finding it off after the restore shows that the
        // saved flag wins over the record.
        FixedItemDoor* restored = MakeItem<FixedItemDoor>("Class = FixedItemDoor\nautoClose = 1\n",
                                                          "Records/Items/Restored.dbr");
        BinaryReader reader(bytes);
        // Restored before the first Frame, so the initial update that follows must leave the open
        // state alone, although it closes a fresh door.
        ASSERT_TRUE(restored->RestoreState(reader));
        Frame();
        EXPECT_EQ(restored->GetCurrentState(), FixedItemState_DoorOpen) << c.why;
        EXPECT_FALSE(restored->IsAutoCloseEnabled()) << c.why;
        Objects().DestroyObjectEx(door, __FILE__, __LINE__);
        Objects().DestroyObjectEx(restored, __FILE__, __LINE__);
    }
}

// Feeds the door a stream that stops where its own u32 should begin. The restore fails and logs
// it, and the value 1 from the record stays in force.
TEST_F(FixedItemDoorTest, ASaveWithoutTheFlagIsRefusedAndKeepsTheRecordsAutoClose) {
    FixedItemDoor* door = MakeDoor("autoClose = 1\n");
    BinaryWriter base;
    door->FixedItem::SaveState(base);
    std::vector<uint8_t> bytes = base.GetBytes();
    BinaryReader reader(bytes);
    EXPECT_FALSE(door->RestoreState(reader));
    EXPECT_TRUE(door->IsAutoCloseEnabled());
    EXPECT_TRUE(log.Contains("saved state without its auto close flag"));
}

TEST_F(FixedItemDoorTest, InstantaneousChangesPlayOnlyTheClosedLoopWhenAsked) {
    struct Case {
        FixedItem_State to;
        bool playSound;
        int open, openLoop, closedLoop;
        const char* why;
    } cases[] = {
        {FixedItemState_DoorOpen, true, 0, 0, 0, "an instantaneous open is silent"},
        {FixedItemState_DoorClosed, true, 0, 0, 1, "an instantaneous close plays the closed loop"},
        {FixedItemState_DoorClosed, false, 0, 0, 0, "... only with playSound"},
    };
    for (const Case& c : cases) {
        // Starts open without the controller's initial close, so each change is a real one.
        FixedItemDoor* door = MakeItem<FixedItemDoor>(std::string("Class = FixedItemDoor\n") + kSounds,
                                                      "Records/Items/Quiet" + std::to_string(++made_) + ".dbr");
        // Puts the door into the opposite state first, closed for the open case and open for the
        // two close cases, with playSound false so that this step is silent.
        door->SetFixedItemState(c.to == FixedItemState_DoorOpen ? FixedItemState_DoorClosed : FixedItemState_DoorOpen,
                                0, true, false);
        SoundPak* open = door->GetOpenSound();
        SoundPak* openLoop = door->GetOpenLoopSound();
        SoundPak* closedLoop = door->GetClosedLoopSound();
        ASSERT_TRUE(open && openLoop && closedLoop);
        // Plays are compared as differences, so whatever was counted before the change under test
        // drops out.
        int before[3] = {open->GetNumPlays(), openLoop->GetNumPlays(), closedLoop->GetNumPlays()};
        door->SetFixedItemState(c.to, 0, true, c.playSound);
        EXPECT_EQ(open->GetNumPlays() - before[0], c.open) << c.why;
        EXPECT_EQ(openLoop->GetNumPlays() - before[1], c.openLoop) << c.why;
        EXPECT_EQ(closedLoop->GetNumPlays() - before[2], c.closedLoop) << c.why;
        Objects().DestroyObjectEx(door, __FILE__, __LINE__);
    }
}

// The phase runs ahead of the state: the first frame without anyone near moves the controller to
// Phase_Closing, and the next one brings both state and phase to closed.
TEST_F(FixedItemDoorTest, AnOpenAutoClosingDoorClosesWhenNobodyIsNear) {
    FixedItemDoor* door = MakeDoor("autoClose = 1\n");  // reach 2 x (1 + 3) + 1 = 9; the player stands 14 away
    door->SetFixedItemState(FixedItemState_DoorOpen, 0, false, true);
    // At z 28 the monster is 8 from the door at z 20, inside the reach of 9, so it alone keeps the
    // door open.
    RecordingMonster* near = MakeMonster(Vec3(20, 0, 28));
    Frame();
    EXPECT_EQ(Controller(door)->GetPhase(), FixedItemDoorController::Phase_Open) << "someone within 9";
    Objects().DestroyObjectEx(near, __FILE__, __LINE__);
    Frame();
    EXPECT_EQ(Controller(door)->GetPhase(), FixedItemDoorController::Phase_Closing);
    Frame();
    EXPECT_EQ(door->GetCurrentState(), FixedItemState_DoorClosed);
    EXPECT_EQ(Controller(door)->GetPhase(), FixedItemDoorController::Phase_Closed);
}

// The controller's close is still queued when the outside close arrives. The phase must end at
// Phase_Closed all the same, because the next touch is expected to open the door and not to close
// it.
TEST_F(FixedItemDoorTest, ADoorMovedByOthersStillOpensAtTheNextTouch) {
    FixedItemDoor* door = MakeDoor("autoClose = 1\n");
    // A trigger opens it; the controller's auto close and the trigger's close race.
    door->SetFixedItemState(FixedItemState_DoorOpen, 0, false, true);
    Frame();  // nobody near: the controller queues a close
    door->SetFixedItemState(FixedItemState_DoorClosed, 0, false, true);  // the trigger closes first
    Frame();  // the queued close changes nothing
    EXPECT_EQ(Controller(door)->GetPhase(), FixedItemDoorController::Phase_Closed);
    door->RequestToUse(player->GetObjectId());
    Frame();
    EXPECT_EQ(door->GetCurrentState(), FixedItemState_DoorOpen);
}

// The side is judged along the door's facing: z 25 is 5 in front and z 15 is 5 behind. A normal
// door opens from the front, a reversed one from behind, and an id without a character counts as
// locked.
TEST_F(FixedItemDoorTest, AOneWayDoorOpensFromOneSideOnly) {
    struct Case {
        bool character;
        float z;  // the door stands at z 20 facing +z
        bool reverse;
        bool locked;
        const char* why;
    } cases[] = {
        {false, 0, false, true, "no character: locked"},
        {true, 25, false, false, "in front of a normal door"},
        {true, 15, false, true, "behind a normal door"},
        {true, 25, true, true, "in front of a reversed door"},
        {true, 15, true, false, "behind a reversed door"},
    };
    for (const Case& c : cases) {
        FixedItemDoor* door =
            MakeDoor(std::string("oneWayDoor = 1\nreverseOneWayDirection = ") + (c.reverse ? "1" : "0") + "\n");
        VoicePlayer* user = c.character ? MakeVoicePlayer(Vec3(20, 0, c.z)) : nullptr;
        unsigned int id = user ? user->GetObjectId() : 999999;
        EXPECT_EQ(door->IsAlternateLock(id), c.locked) << c.why;
        door->RequestToUse(id);
        Frame();
        EXPECT_EQ(door->GetCurrentState(), c.locked ? FixedItemState_DoorClosed : FixedItemState_DoorOpen) << c.why;
        if (user) {
            // A refused player speaks one locked voice for the use, an admitted one none.
            EXPECT_EQ(user->voices.size(), c.locked ? 1u : 0u) << c.why;
        }
        Objects().DestroyObjectEx(door, __FILE__, __LINE__);
        if (user) Objects().DestroyObjectEx(user, __FILE__, __LINE__);
    }
}

// The point lies on the side where the character already is, at the standing distance from the
// door. For extents of 1 that would be 1 + 0.5 + 1 = 2.5, so z 22.5 from the front and z 17.5 from
// behind.
TEST_F(FixedItemDoorTest, ACharacterStandsOnItsOwnSideOrNowhere) {
    FixedItemDoor* door = MakeDoor();
    GraphicsMesh mesh;
    door->GetMeshInstance().SetMesh(&mesh);
    struct Case {
        float z;
        bool canMove;
        float side;  // +1 in front, -1 behind; unused when blocked
        const char* why;
    } cases[] = {
        {25, true, 1, "in front: in front"},
        {15, true, -1, "behind: behind"},
        {25, false, 0, "blocked: the empty point"},
    };
    for (const Case& c : cases) {
        auto* who = Objects().CreateObject<PathCheckedMonster>("PathCheckedMonster");
        gEngine->GetWorld()->AddEntity(who, WorldCoords(WorldVec3(region, Vec3(20, 0, c.z))));
        who->canMove = c.canMove;
        float d = door->GetStandingDistance(who->GetExtents());
        EXPECT_FLOAT_EQ(d, who->GetExtents() + 0.5f + 1.0f) << "the box's third half-extent and a step";
        WorldVec3 point = door->GetMoveToPoint(who->GetObjectId());
        // The monster is new in each case, so its list holds this one request: a single path check
        // with ratio 0.5, and no second try on the other side when blocked.
        EXPECT_EQ(who->ratios, std::vector<float>{0.5f}) << c.why;
        if (c.canMove) {
            EXPECT_EQ(point.GetRegion(), region) << c.why;
            EXPECT_FLOAT_EQ(point.GetRegionPosition().z, 20 + c.side * d) << c.why;
        } else {
            // A blocked character gets a point without a region, so a caller must look at the
            // region before using the position.
            EXPECT_EQ(point.GetRegion(), nullptr) << c.why;
        }
        Objects().DestroyObjectEx(who, __FILE__, __LINE__);
    }
}

TEST_F(FixedItemDoorTest, InterestAndTheControllersAnimationEnds) {
    struct Case {
        const char* keys;
        bool open;
        bool interest;
        const char* why;
    } cases[] = {
        {"", false, true, "an unlocked door"},
        {"", true, true, "also when open"},
        {"openOnly = 1", true, false, "an open open-only door is done"},
        {"locked = 1", false, false, "locked without a text tag"},
        {"locked = 1\nlockedTextTag = tagLocked", false, true, "locked with one"},
    };
    for (const Case& c : cases) {
        FixedItemDoor* door = MakeDoor(std::string(c.keys) + "\n");
        if (c.open) door->SetFixedItemState(FixedItemState_DoorOpen, 0, true, true);
        EXPECT_EQ(door->IsOfInterest(), c.interest) << c.why;
        Objects().DestroyObjectEx(door, __FILE__, __LINE__);
    }

    FixedItemDoor* door = MakeDoor();
    // The phase changes within the request, while the state change waits in the queue for the next
    // Frame.
    door->RequestToUse(player->GetObjectId());
    EXPECT_EQ(Controller(door)->GetPhase(), FixedItemDoorController::Phase_Opening);
    // Called by hand in place of a finished animation. What End leads to depends on the phase:
    // Opening becomes Open here, and Closing becomes Closed below.
    door->AnimationCallback(0, Name("End"));
    EXPECT_EQ(Controller(door)->GetPhase(), FixedItemDoorController::Phase_Open);
    Frame();  // the queued open: the door is open, and so the phase
    EXPECT_EQ(door->GetCurrentState(), FixedItemState_DoorOpen);
    door->RequestToUse(player->GetObjectId());
    EXPECT_EQ(Controller(door)->GetPhase(), FixedItemDoorController::Phase_Closing);
    door->AnimationCallback(0, Name("End"));
    EXPECT_EQ(Controller(door)->GetPhase(), FixedItemDoorController::Phase_Closed);
}

// The meshes differ in their number of hit boxes, one for open and two for closed, so the obstacle
// count alone tells which mesh is in use.
TEST_F(FixedItemDoorTest, ASwappingDoorsObstaclesFollowItsMeshBothWays) {
    // The door's record names its meshes, so the graphics engine and both registered meshes have
    // to be there before the door is made.
    gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    GraphicsMesh open;
    open.AddHitBox({Vec3(1, 1, 1), Coords()});
    GraphicsMesh closed;
    closed.AddHitBox({Vec3(1, 1, 1), Coords()});
    closed.AddHitBox({Vec3(1, 1, 1), Coords::Translation(Vec3(2, 0, 0))});
    gEngine->GetGraphicsEngine()->RegisterMesh("Meshes/Open.msh", open);
    gEngine->GetGraphicsEngine()->RegisterMesh("Meshes/Closed.msh", closed);
    auto* door = MakeDoor<FixedItemDoorSwapping>("openMesh = Meshes/Open.msh\nclosedMesh = Meshes/Closed.msh\n",
                                                 "FixedItemDoorSwapping");
    EXPECT_EQ(door->GetNumPathObstacles(), 2u) << "closed at its initial update";
    // The count changes within the call, with no Frame in between, for this ordinary open as well
    // as for the instantaneous close below.
    door->SetFixedItemState(FixedItemState_DoorOpen, 0, false, true);
    EXPECT_EQ(door->GetNumPathObstacles(), 1u) << "opening drops the closed mesh's obstacles";
    door->SetFixedItemState(FixedItemState_DoorClosed, 0, true, true);
    EXPECT_EQ(door->GetNumPathObstacles(), 2u);
}

TEST_F(FixedItemDoorTest, TheSphereDoorHasOneObstacleOfItsSize) {
    auto* door = MakeDoor<FixedItemDoorApolloHack>("", "FixedItemDoorApolloHack");
    EXPECT_EQ(door->GetSphereSize(), 2.0f) << "the default";
    // Called after the initial update, and the total must be exactly 1 whatever that update did.
    door->CreatePathObstacle();
    EXPECT_EQ(door->GetNumPathObstacles(), 1u);
}

}  // namespace
}  // namespace GAME::test
