/*
 * Exercises NPCs and their relatives against a test engine with in-memory records, a recording UI
 * and recording controllers. Most tests write a small record, create the character from it, place
 * it in the world or run its initial update, and then read back its state. Much of what quests
 * tell an NPC is kept by the main player under the NPC's record name, so those tests need a main
 * player before the NPC acts. The engine, the event manager and the quest repository are shared
 * state, which is why the fixture sets up and tears down in a fixed order. Saving and replication
 * are checked down to the byte, including states that are cut short.
 */
#include "Game/characters/Npc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/BinaryReader.h"
#include "Engine/EventManager.h"
#include "Engine/FileSystem.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/IOStream.h"
#include "Engine/Trigger.h"
#include "Engine/MinimapGameNugget.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/World.h"
#include "Game/characters/AmbientCharacter.h"
#include "Game/characters/NpcSkillReallocator.h"
#include "Game/characters/Pet.h"
#include "Game/characters/Player.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/quests/Dialog.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/NpcInterfaceActions.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SavedActorState.h"
#include "tests/support/RecordingControllers.h"
#include "tests/support/RecordingUI.h"

namespace GAME::test {
namespace {

// Counts the conversations begun.
class ConversationCounter : public EventHandlerInterface {
public:
    int count = 0;
    void HandleEvent(const GameEvent*) override { ++count; }
};

// Shared fixture. Setup goes from the engine to the records, the objects and then the UI, and
// teardown runs the other way. The game engine holds a pointer to the fixture's own ui member, so
// that pointer is cleared before anything else is taken down.
class NpcTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        gGameEngine->SetUI(&ui);
        AddRecord("Records/Test/Dialog.dbr", "defaultDialogTextTag = tagHello\ndialogTextTag1 = tagMore\n");
    }
    void TearDown() override {
        gGameEngine->SetUI(nullptr);
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // Creates a character from a record written on the spot and names it by its path. The herd and
    // the player's quest memory find an NPC by that name, so tests of them depend on it. A failed
    // creation comes back as null.
    template <class C = Npc>
    C* Make(const std::string& record, const std::string& path) {
        AddRecord(path, record);
        C* c = Objects().CreateObjectFromFile<C>(path);
        if (c) c->SetObjectName(path);
        return c;
    }
    // Creates the player, makes it the main one and places it at the origin. Distances in the fade
    // and reset tests are therefore simply the NPC's x coordinate. Tests of the case without a
    // player must do that part before calling this.
    Player& MainPlayer() {
        Player* player = Objects().CreateObject<Player>("Player");
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        gEngine->GetWorld()->AddEntity(player, WorldCoords());
        return *player;
    }
    // Places an entity on the x axis in no region. An entity that is already in the world has to
    // be removed first, as the callers do when they move one.
    static void PlaceAt(Entity* e, float x) {
        gEngine->GetWorld()->AddEntity(e, WorldCoords(WorldVec3(nullptr, Vec3(x, 0, 0))));
    }

    RecordingUI ui;
};

TEST_F(NpcTest, ConversingTwiceWithinASecondBeginsOneConversation) {
    Player& player = MainPlayer();
    Npc* npc = Make("Class = Npc\n", "Records/Test/Talker.dbr");
    ConversationCounter counter;
    Singleton<EventManager>::Get()->Register("GameEvent_ConversationBegin", &counter);
    npc->Converse(player.GetObjectId());
    // 999 ms leaves one millisecond of the cooldown, so the second Converse is ignored. The later
    // update of 1 ms completes the 1000 and the third call begins a conversation.
    npc->UpdateSelf(999);
    npc->Converse(player.GetObjectId());
    EXPECT_EQ(counter.count, 1) << "the cooldown of 1000 ms is still running";
    npc->UpdateSelf(1);
    npc->Converse(player.GetObjectId());
    EXPECT_EQ(counter.count, 2);
    // The counter is a local that does not unregister itself, so it has to leave the manager
    // before it goes out of scope.
    Singleton<EventManager>::Get()->UnRegister("GameEvent_ConversationBegin", &counter);
}

TEST_F(NpcTest, AHerdOfFourKeepsTheFirstAnimalsControllerAndTheHerderTendsIt) {
    // The herder's controller record is given the recording class, so that the calls made on the
    // controller can be read from its log at the end.
    AddRecord("Records/Controllers/Npc/NpcHerderController.dbr", "Class = RecordingControllerNpcHerder\n");
    std::vector<Npc*> herd;
    // The herd is named by the animals' object name; names compare without slashes.
    for (int i = 0; i < 4; ++i) {
        Npc* animal = Make("Class = Npc\nisInHerd = true\n", "Records/Test/Herd/Sheep.dbr");
        animal->SetObjectName(i % 2 ? "Records\\Test\\Herd\\Sheep.dbr" : "Records/Test/Herd/Sheep.dbr");
        herd.push_back(animal);
    }
    // Read before the initial updates, because those are what hand out the herd controllers. The
    // first animal must come through with this same id, while the other three get the herd animal
    // controller.
    const uint32_t firstController = herd[0]->GetControllerId();
    for (Npc* animal : herd) animal->InitialUpdate();
    EXPECT_EQ(herd[0]->GetControllerId(), firstController);
    for (int i = 1; i < 4; ++i) {
        Object* controller = Objects().GetObject(herd[i]->GetControllerId());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(std::string(controller->GetClassInfo().GetName()), "ControllerNpcHerdAnimal") << i;
    }
    // The herder is created after the animals and learns of them by name alone: its controller
    // receives the isHerderFor text as the record spells it.
    Npc* herder = Make("Class = Npc\nisHerderFor = Records/Test/Herd/Sheep.dbr\n", "Records/Test/Herder.dbr");
    herder->InitialUpdate();
    auto* controller = Objects().GetObject<RecordingControllerNpcHerder>(herder->GetControllerId());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->log.Named("SetHerdName"), std::vector<std::string>{"SetHerdName(Records/Test/Herd/Sheep.dbr)"});
}

TEST_F(NpcTest, DeluminatingAndIlluminating) {
    Npc* npc = Make("Class = Npc\n", "Records/Test/Lamp.dbr");
    AddRecord("Records/Effects/EnvironmentFX/NPCEffect.dbr", "Class = EffectEntity\n");
    Action_IlluminateNpc action(1, nullptr);
    action.SetType(3);
    npc->SetDialogType(3);
    npc->Dialog_Illuminate(&action);
    EXPECT_NE(npc->GetIlluminationId(), 0u);
    // Replaces the marker after the illumination, so the check below has a known value that can
    // only survive if deluminating leaves the marker alone.
    npc->AttachPunctuation("Records/Test/Marker.dbr");
    npc->Dialog_Deluminate();
    EXPECT_EQ(npc->GetIlluminationId(), 0u) << "type 3 removes the illumination";
    EXPECT_EQ(npc->GetMarkerEffect(), "Records/Test/Marker.dbr") << "and keeps the marker";
    // Deluminating works on both sides: the action itself is flagged as deluminate and the NPC
    // lets go of its pointer to it.
    EXPECT_TRUE(action.IsDeluminate());
    EXPECT_EQ(npc->GetIlluminateAction(), nullptr);

    // An action with its deluminate flag only deluminates.
    Action_IlluminateNpc off(2, nullptr);
    off.SetType(1);
    off.SetDeluminate();
    npc->SetDialogType(1);
    // The marker still set from the first half is Marker.dbr. Unlike the type 3 case above, this
    // route changes it, here to the type 1 marker, and the action is not kept.
    npc->Dialog_Illuminate(&off);
    EXPECT_EQ(npc->GetIlluminateAction(), nullptr);
    EXPECT_EQ(npc->GetMarkerEffect(), "Records/Effects/ObjectEffects/Exclaimation03.dbr");
}

TEST_F(NpcTest, AttractionTimesAndDialogFade) {
    Npc* attractor = Make("Class = Npc\nisNpcAttractor = true\n", "Records/Test/Attractor.dbr");
    // Only a range is promised, so the call is repeated; both ends, 3000 and 4000, are allowed.
    for (int i = 0; i < 50; ++i) {
        const int t = attractor->GetAttractionTime();
        EXPECT_GE(t, 3000);
        EXPECT_LE(t, 4000);
    }
    // Created and asked before MainPlayer is called, since the fade without a player is one of the
    // cases. An NPC that is no attractor has an attraction time of 0.
    Npc* plain = Make("Class = Npc\n", "Records/Test/Plain.dbr");
    EXPECT_EQ(plain->GetAttractionTime(), 0);
    EXPECT_EQ(plain->GetDialogFade(), 0.0f) << "no player";

    MainPlayer();
    // The fade is linear in the squared distance: full up to d² = 9 and silent from d² = 51.25.
    // Halfway is (9 + 51.25) / 2 = 30.125, which gives (51.25 - 30.125) / 42.25 = 0.5.
    const struct {
        float x, fade;
        const char* why;
    } cases[] = {
        {0.0f, 1.0f, "at the player"},
        {3.0f, 1.0f, "3 units: full"},
        {std::sqrt(30.125f), 0.5f, "halfway in d²"},
        {std::sqrt(51.25f), 0.0f, "d² = 51.25: silent"},
        {10.0f, 0.0f, "beyond"},
    };
    for (const auto& c : cases) {
        // Moves the NPC by taking it out and placing it again. On the first pass it has not been
        // placed yet.
        gEngine->GetWorld()->RemoveEntity(plain);
        PlaceAt(plain, c.x);
        // The square root and the squaring that follows do not round back exactly, hence the
        // tolerance.
        EXPECT_NEAR(plain->GetDialogFade(), c.fade, 1e-4f) << c.why;
    }
}

TEST_F(NpcTest, ASpokenPakIsResetOnceThePlayerWalksAway) {
    MainPlayer();
    Npc* npc = Make("Class = Npc\ndialogPak = Records/Test/Dialog.dbr\n", "Records/Test/Speaker.dbr");
    PlaceAt(npc, 0.0f);
    npc->Dialog_ReplaceStatic("Records/Test/Dialog.dbr", nullptr, false);
    // Fetched after the replacement, so that it is the pak now installed. The same pointer is used
    // to the end, as the reset clears the spoken mark and keeps the pak.
    NpcDialogPak* pak = npc->GetDialogPak();
    ASSERT_NE(pak, nullptr);
    pak->Speak(nullptr);
    ASSERT_TRUE(pak->HasBeenSpoken());
    npc->UpdateSelf(16);
    EXPECT_TRUE(pak->HasBeenSpoken()) << "the player is near";
    gEngine->GetWorld()->RemoveEntity(npc);
    // The player stands at the origin, so this is half a unit past the reset distance. Moving
    // alone resets nothing; the next UpdateSelf compares the distance and clears the mark.
    PlaceAt(npc, pak->GetResetDistance() + 0.5f);
    npc->UpdateSelf(16);
    EXPECT_FALSE(pak->HasBeenSpoken());
}

TEST_F(NpcTest, TheSavedStateIsWrittenOnlyWithTheInteractFlag) {
    Npc* npc = Make("Class = Npc\n", "Records/Test/Saved.dbr");
    EXPECT_FALSE(npc->ShouldSaveState());
    // Installing lines sets the interact flag, and that flag is what makes the NPC worth saving.
    npc->Dialog_ReplaceStatic("Records/Test/Dialog.dbr", nullptr, false);
    EXPECT_TRUE(npc->ShouldSaveState());
    npc->SetDialogType(2);
    BinaryWriter writer;
    // The NPC adds twelve bytes after the actor's part: three 32-bit values, lowest byte first.
    // Here they are 1 for the flag, 2 for the dialog type and -1, all bits set, for a timer that
    // is not running.
    npc->SaveState(writer);
    // The engine's part, the flag, the dialog type, the timer (not running).
    EXPECT_EQ(writer.GetBytes(), AfterDefaultActorState({1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    Npc* other = Make("Class = Npc\n", "Records/Test/Restored.dbr");
    const std::vector<uint8_t> readerBytes = writer.GetBytes();
    BinaryReader reader(readerBytes);
    EXPECT_TRUE(other->RestoreState(reader));
    EXPECT_TRUE(other->ShouldSaveState());
    EXPECT_EQ(other->GetDialogType(), 2);

    // A state that ends before its timer is read whole first: it changes nothing.
    Npc* untouched = Make("Class = Npc\n", "Records/Test/Untouched.dbr");
    const int type = untouched->GetDialogType();
    // Dropping one byte leaves three of the timer's four. The flag and the type before it are
    // complete, so they would show on the NPC if values were applied as they are read.
    const std::vector<uint8_t> cut(readerBytes.begin(), readerBytes.end() - 1);
    BinaryReader shortened(cut);
    EXPECT_FALSE(untouched->RestoreState(shortened));
    EXPECT_FALSE(untouched->ShouldSaveState());
    EXPECT_EQ(untouched->GetDialogType(), type);
}

// The actor's part comes first in the bytes but is applied only once the
// NPC's own part has read: a state cut in the NPC's part leaves it where it was.
TEST_F(NpcTest, AStateCutAnywhereLeavesTheNpcWhereItWas) {
    Npc* saved = Make("Class = Npc\n", "Records/Test/Saved.dbr");
    saved->Dialog_ReplaceStatic("Records/Test/Dialog.dbr", nullptr, false);
    saved->SetDialogType(2);
    // Position and visibility are moved away from their defaults, so that an actor part applied
    // too early would be visible on the restored NPC.
    saved->SetCoords(WorldCoords(WorldVec3(nullptr, Vec3(5, 0, 7))));
    saved->SetVisibility(false);
    const std::vector<uint8_t> bytes = SavedBytes(*saved);
    // Makes sure the NPC wrote a part of its own after the actor's. Without it no cut could fall
    // there and the test would prove nothing.
    ASSERT_GT(bytes.size(), DefaultActorState().size());

    Npc* npc = Make("Class = Npc\n", "Records/Test/Restored.dbr");
    // An empty list means that no shortened state changed the NPC. The checks after it confirm
    // that it still stands at the origin and is visible, not at (5, 0, 7) and hidden.
    EXPECT_EQ(CutsThatChangeIt(*npc, bytes), std::vector<size_t>{});
    EXPECT_EQ(npc->GetPosition().GetRegionPosition(), Vec3(0, 0, 0));
    EXPECT_TRUE(npc->IsVisible());
}

TEST_F(NpcTest, TheReplicaCarriesTheEnginePartThenTheLoot) {
    Region* region = gEngine->GetWorld()->AddRegion(5, {0, 0, 0});
    Npc* sender = Make("Class = Npc\n", "Records/Test/Sent.dbr");
    gEngine->GetWorld()->AddEntity(sender, WorldCoords(WorldVec3(region, Vec3(1, 0, 2))));
    // Hidden is not the default, so the receiver can only end up hidden if the visibility byte
    // really arrived.
    sender->SetVisibility(false);
    NetPacketOutBuffer out;
    // Expected size is 93 bytes: 4 for the region id, 48 for three axes and an origin of three
    // floats each, 1 for visibility, 4 for the two seeds and 36 for nine 32-bit item ids. A change
    // to the layout has to be made in the writer and the reader together.
    sender->WriteReplicationData(out);
    // Coordinates (region id, axes, origin), visibility, two 16-bit seeds, nine item ids.
    ASSERT_EQ(out.GetBytes().size(), 4u + 48u + 1u + 4u + 36u);

    Npc* receiver = Make("Class = Npc\n", "Records/Test/Received.dbr");
    NetPacketInBuffer in(out.GetBytes());
    ASSERT_TRUE(receiver->ReadReplicationData(in));
    // The reader must use up exactly what the writer produced; a remainder would mean that the two
    // disagree about the layout.
    EXPECT_EQ(in.Remaining(), 0u);
    // Reading and applying are separate steps, and the received values are checked on the NPC only
    // after this second one.
    receiver->ApplyReplicationData();
    EXPECT_EQ(receiver->GetCoords(), sender->GetCoords());
    EXPECT_FALSE(receiver->IsVisible());
    EXPECT_EQ(receiver->GetLootStruct().seed, sender->GetLootStruct().seed);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(receiver->GetLootStruct().itemIds[i], sender->GetLootStruct().itemIds[i]) << i;
}

TEST_F(NpcTest, AHostShownPakIsClosedAndDeleted) {
    Npc* npc = Make("Class = Npc\n", "Records/Test/Closer.dbr");
    npc->Dialog_ReplaceStatic("Records/Test/Dialog.dbr", nullptr, false);
    ui.result = true;  // the host shows the pak
    // The UI now answers that it shows the pak. Replacing it therefore has to close it there once,
    // and the NPC must not keep a pointer to the deleted pak.
    npc->Dialog_ReplaceStatic("", nullptr, false);
    EXPECT_EQ(ui.Count("CloseDialog"), 1);
    EXPECT_EQ(npc->GetDialogPak(), nullptr);  // and the sanitiser sees no leak
}

TEST_F(NpcTest, ThePlayerKeepsWhatQuestsToldItOfEachNpcByItsRecordName) {
    // Entries are matched without regard to case or the direction of slashes, so adding, finding
    // and removing may each spell the name differently and still mean one NPC.
    Player& player = MainPlayer();
    player.AddNpcDialog({"Records/Test/Hermit.dbr", 7});
    player.AddNpcDialog({"records\\test\\HERMIT.dbr", 9});  // the same NPC, another spelling
    ASSERT_NE(player.GetNpcDialog("Records/Test/Hermit.dbr"), nullptr);
    EXPECT_EQ(player.GetNpcDialog("Records/Test/Hermit.dbr")->actionId, 9u) << "the later entry replaces";
    EXPECT_FALSE(player.IsNpcDialog("Records/Test/Other.dbr"));
    player.RemoveNpcDialog("RECORDS/TEST/HERMIT.DBR");
    EXPECT_FALSE(player.IsNpcDialog("Records/Test/Hermit.dbr"));

    Npc* npc = Make("Class = Npc\n", "Records/Test/Ferryman.dbr");
    // The destination is stored with the main player under the NPC's name, not in the NPC. That is
    // why it can be read from the player here, and why a main player has to exist first.
    npc->SetBoatMaster(false, "tagToDelta", 1, 2, 3);  // the flag is not used
    const BoatMasterData* boat = player.GetBoatMaster("records\\test\\ferryman.dbr");
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->destinationTag, "tagToDelta");
    EXPECT_EQ(IntVec3(boat->x, boat->y, boat->z), IntVec3(1, 2, 3));
    EXPECT_TRUE(npc->IsBoatMaster()) << "the NPC asks the player";

    // All four bytes of the id differ, so a swapped or shortened id would be noticed.
    Action_IlluminateNpc action(0x01020304, nullptr);
    npc->Dialog_Illuminate(&action);
    ASSERT_TRUE(npc->IsPlayerNpcIllumination());
    EXPECT_EQ(npc->GetPlayerNpcIllumination()->actionId, 0x01020304u);
    Npc* plain = Make("Class = Npc\n", "Records/Test/Plain.dbr");
    plain->Dialog_ReplaceStatic("Records/Test/Dialog.dbr", nullptr, false);
    ASSERT_TRUE(plain->IsPlayerNpcDialog());
    EXPECT_EQ(plain->GetPlayerNpcDialog()->actionId, 0xFFFFFFFFu) << "all ones: no action";
}

TEST_F(NpcTest, AnNpcComingBackRunsTheQuestActionsThePlayerRemembers) {
    const std::string hermit = "Records/Test/Hermit.dbr";
    {
        // One trigger of one step whose two actions light the hermit and give him lines.
        Quest quest(0);
        quest.SetName("Hermit");
        Trigger* trigger = quest.AddNewQuestStep()->AddNewTrigger();
        // The first action takes the trigger's id and the second the one after it. Once the quest
        // is loaded they are looked up as 0 and 1.
        auto* light = new Action_IlluminateNpc(trigger->GetId(), nullptr);
        light->SetNpc(hermit.c_str());
        light->SetType(2);
        trigger->AddAction(light);
        auto* lines = new Action_UpdateNPCDialog(trigger->GetId() + 1, nullptr);
        lines->SetNPC(hermit.c_str());
        lines->SetDialogFile("Records/Test/Dialog.dbr");
        trigger->AddAction(lines);
        // Writes the quest out as a definition. The objects built here end with the block, so the
        // rest of the test works on what the repository loads from these bytes.
        IOStreamWrite stream(IOStream::kDefinition);
        quest.Serialize(&stream);
        gEngine->GetFileSystem().AddFile("Quests/Hermit.qst", stream.GetBytes());
    }
    // The world's list of quest files has to be in place before Load runs.
    gEngine->GetWorld()->SetQuestFiles({"Quests/Hermit.qst"});
    QuestRepository* quests = QuestRepository::Get();
    quests->Load();
    // The cast gives null both for an unknown id and for an action of another class, so the
    // assertion below catches either.
    auto* light = dynamic_cast<Action_IlluminateNpc*>(quests->FindActionById(0));
    auto* lines = dynamic_cast<Action_UpdateNPCDialog*>(quests->FindActionById(1));
    ASSERT_TRUE(light && lines);

    Player& player = MainPlayer();
    // The entries have to be there before the NPC's initial update, which looks them up by the
    // NPC's name and runs the actions they point to.
    player.AddNpcIllumination({hermit, light->GetId()});
    player.AddNpcDialog({hermit, lines->GetId()});
    Npc* npc = Make("Class = Npc\n", hermit);
    npc->InitialUpdate();
    EXPECT_EQ(npc->GetIlluminateAction(), light);
    // The type comes from the illuminate action, which was saved with 2, and the question mark
    // marker goes with it.
    EXPECT_EQ(npc->GetDialogType(), 2);
    EXPECT_EQ(npc->GetMarkerEffect(), "Records/Effects/ObjectEffects/Question01.dbr");
    EXPECT_EQ(npc->GetDialogAction(), lines);
    EXPECT_NE(npc->GetDialogPak(), nullptr) << "the lines are installed again";
    EXPECT_TRUE(npc->GetInteractState());

    // An entry of all ones or of an id that names nothing runs nothing.
    player.AddNpcIllumination({"Records/Test/Other.dbr", 0xFFFFFFFFu});
    // This id is well formed but no loaded action has it, so the lookup fails and the initial
    // update has to carry on without an action.
    player.AddNpcDialog({"Records/Test/Other.dbr", 0x05000000u});
    Npc* other = Make("Class = Npc\n", "Records/Test/Other.dbr");
    other->InitialUpdate();
    EXPECT_EQ(other->GetIlluminateAction(), nullptr);
    EXPECT_EQ(other->GetDialogAction(), nullptr);
}

TEST_F(NpcTest, TheMarkerTurnsToTheCameraAboutTheUpAxis) {
    Region* region = gEngine->GetWorld()->AddRegion(3, {0, 0, 0});
    AddRecord("Records/Test/Marker.dbr", "Class = Decoration\n");
    Npc* npc = Make("Class = Npc\n", "Records/Test/Marked.dbr");
    gEngine->GetWorld()->AddEntity(npc, WorldCoords(WorldVec3(region, Vec3(0, 0, 0))));  // facing +z
    npc->AttachPunctuation("Records/Test/Marker.dbr");
    Entity* marker = Objects().GetObject<Entity>(npc->GetMarkerId());
    ASSERT_NE(marker, nullptr);
    GameCamera& camera = gGameEngine->GetCamera();
    camera.SetTarget(WorldVec3(region, Vec3(0, 0, 0)));
    // At yaw pi/2 the camera looks along +x and so stands on the -x side, and the marker has to
    // face (-1, 0, 0) to meet it. At yaw pi it looks along -z and stands where the NPC is already
    // facing.
    const struct {
        float yaw;  // the camera looks along this yaw, so it stands on the other side
        Vec3 facing;
        const char* why;
    } cases[] = {
        {1.5707964f, Vec3(-1, 0, 0), "camera on the left: a quarter turn one way"},
        {-1.5707964f, Vec3(1, 0, 0), "camera on the right: the other way"},
        {3.1415927f, Vec3(0, 0, 1), "camera in front: no turn"},
    };
    for (const auto& c : cases) {
        camera.SetCameraYaw(c.yaw);
        // The order matters: the yaw takes effect on the camera's position here, and UpdateSelf
        // then turns the marker towards that position.
        camera.CalculateViewPosition();
        npc->UpdateSelf(10);
        // The offset is relative to the NPC. Since the NPC faces +z without any turn, its axes can
        // be compared directly with world directions.
        const Coords offset = npc->GetChildOffset(marker);
        EXPECT_NEAR(offset.zAxis.x, c.facing.x, 1e-4f) << c.why;
        // The facing stays level, because the marker turns about the up axis and does not tilt
        // towards the camera.
        EXPECT_NEAR(offset.zAxis.y, 0.0f, 1e-4f) << c.why;
        EXPECT_NEAR(offset.zAxis.z, c.facing.z, 1e-4f) << c.why;
        EXPECT_EQ(offset.origin, Vec3(0, 3, 0)) << "three units above the head, " << c.why;
    }
    // A camera in no region leaves the marker as it was turned.
    const Coords before = npc->GetChildOffset(marker);
    camera.SetTarget(WorldVec3());
    camera.CalculateViewPosition();
    npc->UpdateSelf(10);
    EXPECT_EQ(npc->GetChildOffset(marker), before);
}

TEST_F(NpcTest, TheInitialUpdateKeepsItsHomeAndAChatPointTwoUnitsBeforeIt) {
    Region* region = gEngine->GetWorld()->AddRegion(3, {0, 0, 0});
    Npc* npc = Make("Class = Npc\n", "Records/Test/Host.dbr");
    WorldCoords placed(WorldVec3(region, Vec3(5, 0, 5)));
    // Faces the NPC along +x, away from the default +z. The chat point is then (5, 0, 5) + 2 * (1,
    // 0, 0) = (7, 0, 5), whereas ignoring the facing would give (5, 0, 7).
    placed.LookAt(WorldVec3(region, Vec3(5, 0, 5)), WorldVec3(region, Vec3(9, 0, 5)), Vec3(0, 1, 0));  // facing +x
    // Placed before the initial update, since that call records where the NPC stands as its home.
    gEngine->GetWorld()->AddEntity(npc, placed);
    npc->InitialUpdate();
    EXPECT_EQ(npc->GetHomePlacement().GetPosition(), WorldVec3(region, Vec3(5, 0, 5)));
    EXPECT_EQ(npc->GetChatPlacement().GetPosition(), WorldVec3(region, Vec3(7, 0, 5)));
    EXPECT_EQ(npc->GetChatPlacement().GetZAxis(), npc->GetCoords().GetZAxis()) << "facing as the NPC does";
    EXPECT_FALSE(npc->IsAlerted()) << "the alerted value stays 0";
}

TEST_F(NpcTest, TheAlertAnimationIsHeldWhileTheNpcLives) {
    // The graphics engine has to exist before the animations are registered and the NPCs are
    // created. It also keeps the reference counts checked below.
    gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    RegisterAnimation(GraphicsAnim::GetDefaultName());
    RegisterAnimation("Test/Alert.anm");
    Npc* alerted = Make("Class = Npc\nalertAnim = Test/Alert.anm\nalertAnimSpeed = 1.5\n", "Records/Test/Alerted.dbr");
    ASSERT_NE(alerted->GetAlertAnim(), nullptr);
    EXPECT_EQ(alerted->GetAlertAnim()->GetName(), "Test/Alert.anm");
    // 1.5 is exact in binary, so comparing the floats for equality works; a speed such as 1.1
    // would need care with its type.
    EXPECT_EQ(alerted->GetAlertAnimSpeed(), 1.5f);
    Npc* plain = Make("Class = Npc\n", "Records/Test/Plain.dbr");
    ASSERT_NE(plain->GetAlertAnim(), nullptr);
    EXPECT_EQ(plain->GetAlertAnim()->GetName(), GraphicsAnim::GetDefaultName()) << "the engine's default";
    // The second NPC falls back to the default animation, so the one reference counted here is the
    // first NPC's.
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetAnimationReferences("Test/Alert.anm"), 1);
    Objects().DestroyObjectEx(alerted, __FILE__, __LINE__);
    // Destruction goes in two steps, and the count is read after the pending objects are gone,
    // when the animation must have been given back.
    Objects().DestroyPendingObjects();
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetAnimationReferences("Test/Alert.anm"), 0);
}

// --- Pet, ambient characters, reallocator ---

TEST_F(NpcTest, APetsContributionsComeFromThePetBundle) {
    AddRecord("Records/Test/Pet.dbr", "Class = Pet\n");
    Pet* pet = Objects().CreateObjectFromFile<Pet>("Records/Test/Pet.dbr");
    ASSERT_NE(pet, nullptr);
    CharAttributeAccumulator fromPet, fromPak, fromMonsterPak;
    pet->ContributeGameBalanceCharAttributes(fromPet);
    // The pak is asked at the pet's own balance level, so both accumulators start empty and are
    // filled for the same level before they are compared type by type.
    gGameEngine->GetPetAttributePak().GetCharAttributes(fromPak, pet->GetGameBalanceLevel());
    gGameEngine->GetMonsterAttributePak().GetCharAttributes(fromMonsterPak, pet->GetGameBalanceLevel());
    for (int t = 0; t < kNumCharAttributeTypes; ++t) {
        const auto type = static_cast<CharAttributeType>(t);
        EXPECT_EQ(fromPet.GetValue(type), fromPak.GetValue(type)) << t;
    }
}

TEST_F(NpcTest, AnAmbientCharactersStoogeIsNamedExactly) {
    const struct {
        const char* record;
        bool controller;
        const char* why;
    } cases[] = {
        {"controllerType = Stooge\n", true, "exactly Stooge"},
        {"controllerType = stooge\n", false, "differs in case"},
        {"", false, "no type"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case its own record, so one case's controller type cannot reach
        // the next.
        auto* ambient = Make<AmbientCharacter>(std::string("Class = AmbientCharacter\n") + c.record,
                                               "Records/Test/Ambient" + std::to_string(n++) + ".dbr");
        ASSERT_NE(ambient, nullptr);
        EXPECT_TRUE(ambient->GetSkillManager().GetSkillServices() != nullptr) << "controlling whatever the type";
        // The controller is looked up after the initial update. When the type word does not match
        // exactly, the id leads to no object.
        ambient->InitialUpdate();
        Object* controller = Objects().GetObject(ambient->GetControllerId());
        EXPECT_EQ(controller != nullptr, c.controller) << c.why;
        if (controller) {
            EXPECT_EQ(std::string(controller->GetClassInfo().GetName()), "ControllerStooge");
        }
        EXPECT_EQ(ambient->GetSkillId1(), 0u) << "no skill1: 0";
        EXPECT_EQ(ambient->GetTeam(), TeamManager::DefaultMonsterTeam());
    }
}

TEST_F(NpcTest, TheReallocatorGreetsOnlyWhenTheWindowOpened) {
    Player& player = MainPlayer();
    AddRecord("Records/Test/Merchant.dbr", "greetingDialogTag1 = tagHi\n");
    auto* npc = Make<NpcSkillReallocator>("Class = NpcSkillReallocator\n", "Records/Test/Reallocator.dbr");
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetDialogType(), 5);
    EXPECT_EQ(npc->GetMarkerEffect(), "Records/Effects/ObjectEffects/Reallocation01.dbr");
    npc->Dialog_ReplaceStatic("Records/Test/Merchant.dbr", nullptr, false);
    auto* pak = static_cast<const MerchantDialogPak*>(npc->GetMerchantPak());
    ASSERT_NE(pak, nullptr);
    // The UI's answer stands for whether the window opened. The greeting depends on it, so the
    // first interaction asks for the window but leaves the pak out of greeting mode.
    ui.result = false;
    npc->OnPlayerInteract(player.GetObjectId(), false, false);
    EXPECT_EQ(ui.Count("DisplaySkillReallocationWindow(" + std::to_string(npc->GetObjectId()) + ")"), 1);
    EXPECT_NE(pak->GetDialogMode(), 2) << "no greeting while the window stayed shut";
    ui.result = true;
    npc->OnPlayerInteract(player.GetObjectId(), false, false);
    EXPECT_EQ(pak->GetDialogMode(), 2) << "hello";
    // An id that is not the main player's. The two calls already recorded come from the
    // interactions above, so the count must stay at 2.
    npc->OnPlayerInteract(player.GetObjectId() + 1000, false, false);
    EXPECT_EQ(ui.calls.size(), 2u) << "another player opens nothing";

    std::vector<MinimapGameNugget> map;
    // Hidden on purpose: the NPC still has to add its one entry to the map.
    npc->SetVisibility(false);
    npc->AppendDetailMapData(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[0].type, 10) << "kind 10 even when not included";
}

}  // namespace
}  // namespace GAME::test
