// The fixed item base: record, replication byte, saved state, use road,
// obstacles, allies and the frame.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"
#include "Engine/DynamicObstacle.h"
#include "Engine/GraphicsMesh.h"
#include "Engine/Level.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/Sound.h"
#include "Game/core/BinaryWriter.h"
#include "Game/world/FixedItemSkill.h"
#include "tests/support/SavedActorState.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Each call writes into a new buffer, so the result holds this one message from its first byte.
Bytes Replicate(FixedItem& item) {
    NetPacketOutBuffer out;
    item.WriteReplicationData(out);
    return out.GetBytes();
}

// Reads and applies in the order the item needs. A failed ASSERT leaves only this helper, before
// anything is applied; the calling test goes on.
void Receive(FixedItem& item, const Bytes& bytes) {
    NetPacketInBuffer in(bytes);
    ASSERT_TRUE(item.ReadReplicationData(in));
    item.ApplyReplicationData();
}

// The item's own bytes, after the engine's part (tested with the actor).
Bytes Save(FixedItem& item) {
    BinaryWriter writer;
    item.SaveState(writer);
    // Cutting off the engine's part lets the result be compared directly with the constant below.
    // To restore from that constant, a test has to put the engine's part back in front.
    return OwnPart(writer.GetBytes());
}

// A door-like item in state 10, locked, whose party drop is a ring with a prefix.
const Bytes kSavedLockedOpenWithDrop = {
    0x0A, 0x00, 0x00, 0x00,              // state 10
    0x01, 0x00, 0x00, 0x00,              // locked
    0x34, 0x12, 0x00, 0x00,              // drop: object id
    0x01, 0x00, 0x00, 0x00, 'P',         // prefix "P"
    0x00, 0x00, 0x00, 0x00,              // suffix ""
    0x00, 0x00, 0x00, 0x00,              // relic ""
    0x00, 0x00, 0x00, 0x00,              // relic bonus ""
    0x07, 0x00, 0x00, 0x00,              // seed
    0x00, 0x00, 0x00, 0x00,              // var1
};

using FixedItemTest = FixedItemWorldTest;

TEST_F(FixedItemTest, ReadsItsRecord) {
    AddRecord("Records/Sounds/Locked.dbr", "Class = SoundPak\n");
    AddRecord("Records/Skills/Trap.dbr", "Class = FixedItemSkill\n");
    AddRecord("Records/Sounds/NotASkill.dbr", "Class = SoundPak\n");
    // Creak.dbr is not added in this test: the item keeps the sound's name from the record, and
    // the name is all that is checked here.
    FixedItem* item = MakeItem("Class = FixedItem\nskillName = Records/Skills/Trap.dbr\nskillDelay = 1.5\n"
                               "sound3 = Records/Sounds/Creak.dbr\nlocked = 1\nlockedSound = Records/Sounds/Locked.dbr\n"
                               "lockedTextTag = tagLocked\nperPartyMemberDropItemName = Records/Items/Ring.dbr\n"
                               "bonusLifePoints = 12\n");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetSkill(), nullptr);
    EXPECT_EQ(item->GetSkill()->GetParent(), item);
    // The record gives seconds and the item keeps milliseconds: 1.5 becomes 1500.
    EXPECT_EQ(item->GetSkillDelay(), 1500);
    // Record keys count from 1 and the index from 0, so sound3 is found at 2.
    EXPECT_EQ(item->GetSoundName(2), "Records/Sounds/Creak.dbr");
    EXPECT_TRUE(item->IsLocked());
    EXPECT_NE(item->GetLockedSound(), nullptr);
    EXPECT_EQ(item->GetLockedTextTag(), "tagLocked");
    EXPECT_EQ(item->GetDropPerPartyMemberItem().baseName, "Records/Items/Ring.dbr");
    EXPECT_EQ(item->GetBonus().lifePoints, 12.0f);
    // The record names no team, so the item falls to the default monster team. NotifyAllies relies
    // on this to reach monsters.
    EXPECT_EQ(item->GetTeam().GetTeamMajor(), TeamManager::DefaultMonsterTeam().GetTeamMajor());

    // A skill record of another class is not kept.
    FixedItem* other = MakeItem("Class = FixedItem\nskillName = Records/Sounds/NotASkill.dbr\n",
                                "Records/Items/Other.dbr");
    // The wrong class costs the item only its skill; the item itself is still made.
    EXPECT_EQ(other->GetSkill(), nullptr);
}

TEST_F(FixedItemTest, ASkillDelayOfZeroOrNoneIsOneMillisecond) {
    const struct {
        const char* record;
        int delay;
    } cases[] = {
        {"Class = FixedItem\n", 1},                     // absent
        {"Class = FixedItem\nskillDelay = 0\n", 1},     // zero would never arm
        {"Class = FixedItem\nskillDelay = 0.0004\n", 1},  // truncates to 0
        {"Class = FixedItem\nskillDelay = 0.25\n", 250},
    };
    // Numbers the record paths, so each case loads its own text and not the one before it.
    int n = 0;
    for (const auto& c : cases) {
        FixedItem* item = MakeItem(c.record, "Records/Items/Delay" + std::to_string(n++) + ".dbr");
        // Seconds are turned into whole milliseconds and then raised to at least 1: 0.0004 gives
        // 0.4, which is cut to 0 and becomes 1, while 0.25 gives 250.
        EXPECT_EQ(item->GetSkillDelay(), c.delay) << c.record;
    }
}

TEST_F(FixedItemTest, TheReplicationByteCarriesStateAndLock) {
    auto* item = MakeItem<StateRecordingItem>("Class = StateRecordingItem\n");
    item->SetLock(true);
    item->SetFixedItemState(FixedItemState_DoorOpen, 0, false, true);
    // The top bit is the lock and the rest is the state: 0x80 plus 10, or 0x0A, makes 0x8A.
    // Without the lock 0x0A is left.
    EXPECT_EQ(Replicate(*item), Bytes{0x8A});
    item->SetLock(false);
    EXPECT_EQ(Replicate(*item), Bytes{0x0A});

    // A pending state (not yet shown) is what travels.
    Receive(*item, {0x02});
    // No frame has run since the message, so the shown state is still 10. Sending that one would
    // pass on a state that is already out of date.
    EXPECT_EQ(Replicate(*item), Bytes{0x02});
}

TEST_F(FixedItemTest, AReceivedStateWaitsForTheInitialUpdateAndZeroIsNeverApplied) {
    AddRecord("Records/Items/Chest.dbr", "Class = StateRecordingItem\n");
    // Created but not yet put into the world, so the item has had no update when the message
    // arrives.
    auto* received = Objects().CreateObjectFromFile<StateRecordingItem>("Records/Items/Chest.dbr");
    Receive(*received, {0x82});
    // The lock takes effect at once, while state 2 is held back until the initial update.
    EXPECT_TRUE(received->IsLocked());
    EXPECT_TRUE(received->changes.empty());

    auto* unset = Objects().CreateObjectFromFile<StateRecordingItem>("Records/Items/Chest.dbr");
    // 0x80 is the lock bit with state 0, which means that no state was set.
    Receive(*unset, {0x80});
    auto* restoredZero = Objects().CreateObjectFromFile<StateRecordingItem>("Records/Items/Chest.dbr");
    Bytes zero = kSavedLockedOpenWithDrop;
    // The state is saved low byte first, so clearing this byte turns state 10 into 0 and leaves
    // the rest of the save valid.
    zero[0] = 0;
    // RestoreState reads the engine's part first, so a default one is put in front of the item's
    // own bytes.
    const Bytes zeroState = AfterDefaultActorState(zero);
    BinaryReader reader(zeroState);
    ASSERT_TRUE(restoredZero->RestoreState(reader));

    for (FixedItem* item : {static_cast<FixedItem*>(received), static_cast<FixedItem*>(unset),
                            static_cast<FixedItem*>(restoredZero)})
        gEngine->GetWorld()->AddEntity(item, WorldCoords(At(5, 0, 5)));
    // This first frame in the world is the initial update, where a waiting state is applied.
    Frame();
    // Instantly and silently, with no user.
    EXPECT_EQ(received->changes, std::vector<std::string>{"2 0 1 0"});
    EXPECT_TRUE(unset->changes.empty());
    EXPECT_TRUE(restoredZero->changes.empty());
    Frame();
    // The waiting state is used up by the first update, so a second frame must not apply it again.
    EXPECT_EQ(received->changes.size(), 1u);
}

TEST_F(FixedItemTest, TheSavedStateIsExactAndRestoresToTheSameBytes) {
    auto* item = MakeItem<StateRecordingItem>(
        "Class = StateRecordingItem\nperPartyMemberDropItemName = Records/Items/Ring.dbr\n");
    item->SetFixedItemState(FixedItemState_DoorOpen, 0, false, true);
    item->SetLock(true);
    // The drop is copied, changed and set again, which keeps the base name read from the record.
    // That name is not part of the saved bytes.
    ItemReplicaInfo drop = item->GetDropPerPartyMemberItem();
    drop.objectId = 0x1234;
    drop.prefixName = "P";
    drop.seed = 7;
    item->SetDropPerPartyMemberItem(drop);
    // Compared byte by byte, because a change in order or width would make existing saves
    // unreadable.
    EXPECT_EQ(Save(*item), kSavedLockedOpenWithDrop);

    // A second item with the same record text, so that everything it matches below comes either
    // from the save or from that record.
    auto* restored = MakeItem<StateRecordingItem>(
        "Class = StateRecordingItem\nperPartyMemberDropItemName = Records/Items/Ring.dbr\n", "Records/Items/R.dbr");
    const Bytes saved = AfterDefaultActorState(kSavedLockedOpenWithDrop);
    BinaryReader reader(saved);
    ASSERT_TRUE(restored->RestoreState(reader));
    // Bytes left over here would mean that reading and writing disagree on the layout, and
    // whatever is read next from the save would be shifted.
    EXPECT_TRUE(reader.AtEnd());
    // Saved again before any frame has run, so the waiting state has to be written, or the door
    // would lose its state 10.
    EXPECT_EQ(Save(*restored), kSavedLockedOpenWithDrop);
    // The save holds no base name, so this one comes from the item's own record. Restoring must
    // not wipe it.
    EXPECT_EQ(restored->GetDropPerPartyMemberItem().baseName, "Records/Items/Ring.dbr");
    EXPECT_EQ(restored->GetPendingState(), FixedItemState_DoorOpen);
}

TEST_F(FixedItemTest, ADamagedSaveChangesNothing) {
    auto* item = MakeItem<StateRecordingItem>("Class = StateRecordingItem\n");
    const Bytes saved = AfterDefaultActorState(kSavedLockedOpenWithDrop);
    // The length of the engine's part is also the position of the item's first own byte, its
    // state.
    const size_t engine = DefaultActorState().size();
    // The cuts fall inside the state, inside the lock and one byte before the end. The last one
    // leaves 36 of the item's 37 bytes, with state and lock complete.
    for (size_t cut : {engine + 2, engine + 6, saved.size() - 1}) {
        Bytes damaged(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
        BinaryReader reader(damaged);
        EXPECT_FALSE(item->RestoreState(reader)) << cut;
        // Even when state and lock could be read, they must not be set until the whole save has
        // proved good. The same item goes through all the cuts, so a value let in by one would
        // show.
        EXPECT_EQ(item->GetPendingState(), FixedItemState_None);
        EXPECT_FALSE(item->IsLocked());
    }
    // A state no kind has (a chest restored with 200 could never be used again).
    for (uint8_t state : {12, 200}) {
        Bytes unknown = saved;
        unknown[engine] = state;
        BinaryReader reader(unknown);
        // The save has its full length here, so the refusal can come only from the value of the
        // state.
        EXPECT_FALSE(item->RestoreState(reader)) << int(state);
        EXPECT_EQ(item->GetPendingState(), FixedItemState_None);
        EXPECT_FALSE(item->IsLocked());
    }
}

TEST_F(FixedItemTest, UseOnTargetAnnouncesOnlyAPlayersUseAndAlwaysGivesTheBonus) {
    auto* item = MakeItem<StateRecordingItem>("Class = StateRecordingItem\nbonusLifePoints = 5\n",
                                              "Records/Items/Fountain.dbr");
    RecordingMonster* near = MakeMonster(Vec3(21, 0, 20));
    RecordingMonster* other = MakeMonster(Vec3(22, 0, 20));
    EventLog log({"GameEvent_FixedItemUse"});
    // The middle id belongs to no object. It must be skipped without ending the loop, so that the
    // monster after it still gets its bonus.
    std::vector<unsigned int> targets = {near->GetObjectId(), 999999, other->GetObjectId()};

    item->UseOnTarget(player->GetObjectId(), targets);
    // One event for the whole use, however many targets there are, with the record's name, the
    // user and the item.
    EXPECT_EQ(log.events, std::vector<std::string>{"use: Records/Items/Fountain.dbr " +
                                                   std::to_string(player->GetObjectId()) + " " +
                                                   std::to_string(item->GetObjectId())});
    EXPECT_EQ(near->bonuses, std::vector<int>{0});
    // This monster comes after the unknown id in the list, so its bonus shows that the loop went
    // on.
    EXPECT_EQ(other->bonuses, std::vector<int>{0});

    // A monster's use is not announced; an active shrine's bonus counts as a shrine's.
    item->SetFixedItemState(FixedItemState_ShrineActive, 0, false, false);
    item->UseOnTarget(near->GetObjectId(), {near->GetObjectId()});
    // The count is still 1, from the player's use, because this time the user is a monster.
    EXPECT_EQ(log.events.size(), 1u);
    // The same record gives the bonus both times; the second value differs only because the item
    // is now an active shrine.
    EXPECT_EQ(near->bonuses, (std::vector<int>{0, 4}));
}

TEST_F(FixedItemTest, ALockedItemPlaysItsLockedSoundAtItsPlace) {
    AddRecord("Records/Sounds/Locked.dbr", "Class = SoundPak\n");
    FixedItem* item = MakeItem("Class = FixedItem\nlocked = 1\nlockedSound = Records/Sounds/Locked.dbr\n");
    item->RequestToUse(player->GetObjectId());
    // Bound as a reference, but used only up to the unlocking; the last check asks for the list
    // again.
    const auto& plays = item->GetLockedSound()->GetPositionedPlays();
    ASSERT_EQ(plays.size(), 1u);
    // The sound must come from where the item stands, and it plays once without looping.
    EXPECT_EQ(plays[0].position, item->GetPosition());
    EXPECT_FALSE(plays[0].loop);
    EXPECT_TRUE(plays[0].is3D);

    item->SetLock(false);
    item->RequestToUse(player->GetObjectId());
    // The list still holds the one play from before, so a count of 1 means that the unlocked use
    // added none.
    EXPECT_EQ(item->GetLockedSound()->GetPositionedPlays().size(), 1u);
}

TEST_F(FixedItemTest, ObstaclesFollowTheHitBoxesAndTheLevel) {
    // The level lives on this test's stack, so the region has to let go of it at the end, before
    // it goes out of scope.
    Level level;
    region->SetLevel(&level);
    GraphicsMesh threeBoxes;
    // Three boxes side by side at x 0, 1 and 2, so that one obstacle per box gives a count of 3.
    for (int i = 0; i < 3; ++i) threeBoxes.AddHitBox(OrientedBox{Vec3(1, 1, 1), Coords::Translation(Vec3(i, 0, 0))});
    GraphicsMesh noBoxes;

    AddRecord("Records/Items/Gate.dbr", "Class = FixedItem\n");
    auto* boxed = Objects().CreateObjectFromFile<FixedItem>("Records/Items/Gate.dbr");
    // The mesh is set before the item enters the world, because the obstacles are built from its
    // hit boxes on entry.
    boxed->GetMeshInstance().SetMesh(&threeBoxes);
    auto* bare = Objects().CreateObjectFromFile<FixedItem>("Records/Items/Gate.dbr");
    bare->GetMeshInstance().SetMesh(&noBoxes);
    gEngine->GetWorld()->AddEntity(boxed, WorldCoords(At(30, 0, 30)));
    gEngine->GetWorld()->AddEntity(bare, WorldCoords(At(40, 0, 30)));
    EXPECT_EQ(boxed->GetNumPathObstacles(), 3u);
    // A mesh without hit boxes gives no obstacle; the item's size is not used in their place.
    EXPECT_EQ(bare->GetNumPathObstacles(), 0u);
    // The engine's total over both items, 3 and 0, which shows that the obstacles are really
    // attached and not merely counted by the item.
    EXPECT_EQ(gEngine->GetNumAttachedObstacles(), 3);

    // A raised flag rebuilds on the first ordinary frame after it.
    Frame();
    boxed->GetMeshInstance().SetMesh(&noBoxes);
    // The flag only asks for a rebuild. The old obstacles stay through the next frame and are gone
    // after the one that follows.
    boxed->RequestObstacleRebuild();
    Frame();
    EXPECT_EQ(boxed->GetNumPathObstacles(), 3u);
    Frame();
    EXPECT_EQ(boxed->GetNumPathObstacles(), 0u);

    boxed->GetMeshInstance().SetMesh(&threeBoxes);
    boxed->SetCoords(WorldCoords(At(31, 0, 30)));  // moving rebuilds at once
    // No flag was raised and no frame has run since the move, so the three obstacles come from
    // SetCoords itself.
    EXPECT_EQ(boxed->GetNumPathObstacles(), 3u);
    // Leaving the world must detach the obstacles, or they would go on blocking paths where
    // nothing stands.
    gEngine->GetWorld()->RemoveEntity(boxed);
    EXPECT_EQ(boxed->GetNumPathObstacles(), 0u);
    EXPECT_EQ(gEngine->GetNumAttachedObstacles(), 0);
    // Undoes SetLevel from the top of the test, while the level still exists.
    region->SetLevel(nullptr);
}

TEST_F(FixedItemTest, NotifyAlliesReachesTheMonsterTeamWithinTwenty) {
    // Placed at x 100, so the two monsters stand 19 and 21 away, one on each side of the limit of
    // 20.
    FixedItem* item = MakeItem("Class = FixedItem\n", "Records/Items/Chest.dbr", Vec3(100, 0, 100));
    RecordingMonster* inside = MakeMonster(Vec3(119, 0, 100));
    RecordingMonster* outside = MakeMonster(Vec3(121, 0, 100));
    Frame();  // the characters' first update makes them targets
    item->NotifyAllies(player->GetObjectId());
    // The alert names the item first and then the one who used it, so the monster learns whom to
    // turn on.
    EXPECT_EQ(inside->alerts,
              std::vector<std::string>{std::to_string(item->GetObjectId()) + " " + std::to_string(player->GetObjectId())});
    EXPECT_TRUE(outside->alerts.empty());
}

TEST_F(FixedItemTest, InFrontMeansStrictlyAlongTheFacing) {
    FixedItem* item = MakeItem("Class = FixedItem\n", "Records/Items/Chest.dbr", Vec3(50, 0, 50));
    const struct {
        Vec3 at;
        // The item faces along z, so what decides is how far the point lies along z from 50: 51
        // gives 1 and is in front, 49 gives -1, and a point at the side gives 0, which is not
        // enough.
        bool inFront;
        const char* why;
    } cases[] = {
        {Vec3(50, 0, 51), true, "along the facing"},
        {Vec3(50, 0, 49), false, "behind"},
        {Vec3(51, 0, 50), false, "exactly beside counts as behind"},
    };
    for (const auto& c : cases) EXPECT_EQ(item->IsCharacterInFront(WorldCoords(At(c.at.x, c.at.y, c.at.z))), c.inFront) << c.why;
}

TEST_F(FixedItemTest, TheMoveToPointStandsOffTowardsTheCharacter) {
    FixedItem* item = MakeItem("Class = FixedItem\n", "Records/Items/Chest.dbr", Vec3(50, 0, 50));
    // Ten units ahead along z, so the direction from the item to the player is plain z and one
    // coordinate is enough to check the point.
    player->SetCoords(WorldCoords(At(50, 0, 60)));
    // Without a mesh: the item's own position.
    EXPECT_EQ(item->GetMoveToPoint(player->GetObjectId()), item->GetPosition());
    // Without a mesh a character of size 1 still gets a distance, 4, even though the move point
    // stays on the item.
    EXPECT_EQ(item->GetStandingDistance(1.0f), 4.0f);

    GraphicsMesh mesh;
    item->GetMeshInstance().SetMesh(&mesh);
    float distance = item->GetStandingDistance(player->GetExtents());
    // The two sizes and a gap of 2, so the character stops clear of the item and not at its edge.
    EXPECT_EQ(distance, player->GetExtents() + item->GetExtents() + 2.0f);
    WorldVec3 point = item->GetMoveToPoint(player->GetObjectId());
    // The height is the region's floor and not the item's own, so the point is one a walking
    // character can reach.
    EXPECT_EQ(point.GetRegionPosition().y, region->GetFloorHeight());
    // From the item at z 50 the point moves the whole distance towards the player at 60, so it is
    // the near side that is chosen.
    EXPECT_FLOAT_EQ(point.GetRegionPosition().z, 50 + distance);
    // The mesh is set by now, but the id belongs to no character, so there is no direction to step
    // in and the item's position is given.
    EXPECT_EQ(item->GetMoveToPoint(987654), item->GetPosition());
}

TEST_F(FixedItemTest, LootDropsAtTheSpawnPoint) {
    FixedItem* item = MakeItem("Class = FixedItem\n", "Records/Items/Chest.dbr", Vec3(50, 0, 50));
    // Without a mesh there is no attach point, so loot falls at the item's own coordinates.
    EXPECT_EQ(item->GetLootDropCoords(), item->GetCoords());
    GraphicsMesh mesh;
    mesh.AddAttachPoint("SpawnPoint", Coords::Translation(Vec3(0, 1, 2)));
    item->GetMeshInstance().SetMesh(&mesh);
    // The attach point is relative to the item: (50, 0, 50) plus (0, 1, 2) gives (50, 1, 52).
    EXPECT_EQ(item->GetLootDropCoords().GetPosition(), At(50, 1, 52));
}

TEST_F(FixedItemTest, TheDescriptionShowsTheLockedTagOnlyUnhighlighted) {
    FixedItem* item = MakeItem("Class = FixedItem\ndescription = tagChest\nlocked = 1\nlockedTextTag = tagLocked\n");
    // The highlighted text starts with a colour code and leaves out the locked tag, although the
    // item is locked.
    EXPECT_EQ(item->GetGameDescription(true), u"^ySimpleStringFormat(tagChest)");
    // The locked tag follows on a line of its own, after the ^n code.
    EXPECT_EQ(item->GetGameDescription(false), u"SimpleStringFormat(tagChest)^nSimpleStringFormat(tagLocked)");
    item->SetLock(false);
    // The tag depends on the lock at the time of the call, so unlocking removes it although the
    // record still names it.
    EXPECT_EQ(item->GetGameDescription(false), u"SimpleStringFormat(tagChest)");
}

TEST_F(FixedItemTest, TheInitialUpdateAnnouncesTheItemAndRegistersItsSounds) {
    AddRecord("Records/Sounds/Creak.dbr", "Class = SoundPak\n");
    // The log has to listen before the item is made and updated, or the spawn event would be
    // missed.
    EventLog log({"GameEvent_FixedItemSpawn"});
    FixedItem* item = MakeItem("Class = FixedItem\nsound2 = Records/Sounds/Creak.dbr\n", "Records/Items/Door.dbr");
    // The spawn event and the sounds belong to the initial update, which this frame runs.
    Frame();
    EXPECT_EQ(log.events, std::vector<std::string>{"spawn: Records/Items/Door.dbr " + std::to_string(item->GetObjectId())});
    // The sound is filed under its record key and not its path, because the animation calls for it
    // by that key.
    const auto* sound = item->GetAnimationSounds().Find(Name("sound2"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->second, 100.0f);
    // The record leaves out sound1, and a missing key must not leave an empty entry behind.
    EXPECT_EQ(item->GetAnimationSounds().Find(Name("sound1")), nullptr);
    item->AnimationCallback(0, Name("sound2"));
    // The entry holds the sound's object id, so the pak is looked up by it to see that the
    // callback played that very one.
    auto* pak = Objects().GetObject<SoundPak>(sound->first);
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetNumPlays(), 1);
}

}  // namespace
}  // namespace GAME::test
