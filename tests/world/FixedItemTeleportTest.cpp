// Teleports: the player portal's upkeep and use, the static portal's question,
// and the unique id that travels with the replication.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Engine/InstanceGroupManager.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/Sound.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameActivityConfirmTeleport.h"
#include "Game/core/PartyManager.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/world/FixedItemTeleport.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

class FixedItemTeleportTest : public FixedItemWorldTest {
protected:
    // The two kinds use different record paths, so one test can make both without their records
    // sharing a name.
    FixedItemTeleport* MakePortal(bool isStatic) {
        return MakeItem<FixedItemTeleport>(std::string("Class = FixedItemTeleport\nstaticPortal = ") +
                                               (isStatic ? "1" : "0") + "\n",
                                           isStatic ? "Records/Items/Boat.dbr" : "Records/Items/Portal.dbr");
    }
    // The client's player list, for names and parties.
    static void ListPlayers(std::initializer_list<std::pair<uint32_t, uint32_t>> idAndParty) {
        std::vector<PlayerNetBasicInfo> list;
        for (const auto& [id, party] : idAndParty) {
            PlayerNetBasicInfo entry;
            entry.info.objectId = id;
            entry.info.partyId = party;
            // The name is P and the last decimal digit of the id: 0x0FFFFFF0 is 268435440 and
            // becomes P0. Ids with the same last digit share a name, so tests that depend on names
            // write their own.
            entry.name = u"P" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10));
            list.push_back(entry);
        }
        // The list is handed over whole. A player left out of a later call is no longer known,
        // which the owner name test relies on.
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(list);
    }
    // Adds the entry that ties a portal to its owner. A player portal found in this list keeps its
    // removal counter at 0; one without an entry locks and counts up.
    static void Register(const FixedItemTeleport& portal, uint32_t owner) {
        gGameEngine->GetTeleportInfoList().push_back({portal.GetObjectId(), owner, WorldCoords(), ""});
    }
};

TEST_F(FixedItemTeleportTest, AForgottenPlayerPortalLocksThenGoesAfterTwoSeconds) {
    FixedItemTeleport* portal = MakePortal(false);
    // The id is taken now because the portal is gone by the last check, where the pointer may no
    // longer be used and only a lookup by id can tell.
    uint32_t id = portal->GetObjectId();
    Frame(250);
    // No entry was registered for this portal, so its very first frame locks it.
    EXPECT_TRUE(portal->IsLocked());
    // Each frame counts at most 100 ms: 21 frames of 250 ms still leave it.
    for (int i = 1; i < 21; ++i) Frame(250);
    ASSERT_EQ(Objects().GetObject(id), portal);
    // 21 frames at 100 ms each give 2100, already past two seconds. The portal still exists here
    // and goes in the next frame, the 22nd.
    EXPECT_EQ(portal->GetRemovalCounter(), 2100);
    Frame(250);
    EXPECT_EQ(Objects().GetObject(id), nullptr);
}

TEST_F(FixedItemTeleportTest, AFrameOfZeroCountsOneMillisecond) {
    FixedItemTeleport* portal = MakePortal(false);
    Frame(0);
    Frame(0);
    // Two frames of 0 ms add 1 each. With this minimum a forgotten portal still moves towards its
    // removal when frames take no time.
    EXPECT_EQ(portal->GetRemovalCounter(), 2);
}

TEST_F(FixedItemTeleportTest, AValidatedAgainPortalResetsButStaysLocked) {
    // The owner must be in the player list, since the portal's name and description below come
    // from there.
    ListPlayers({{player->GetObjectId(), 0}});
    FixedItemTeleport* portal = MakePortal(false);
    Frame(250);
    Frame(250);
    ASSERT_TRUE(portal->IsLocked());
    // By now two frames have locked the portal and brought the counter to 200. The entry arrives
    // late, and the next frame finds it.
    Register(*portal, player->GetObjectId());
    Frame(250);
    // The counter falls from 200 to 0 in one frame, so a later lapse has the full two seconds
    // again. The lock is left as it was.
    EXPECT_EQ(portal->GetRemovalCounter(), 0);
    EXPECT_TRUE(portal->IsLocked());
    EXPECT_EQ(portal->GetOwnerName(), gGameEngine->GetPlayerName(player->GetObjectId()));
    EXPECT_EQ(portal->GetGameDescription(false),
              u"tagPlayerPortal(" + gGameEngine->GetPlayerName(player->GetObjectId()) + u")");
}

// Each frame the portal's owner's name is what the player list holds for the
// owner then: a new name shows, and an owner the list no longer holds has none.
TEST_F(FixedItemTeleportTest, APlayerPortalNamesItsOwnerAsThePlayerListDoesEachFrame) {
    // This owner exists only as an id in the teleport list and the player list; the test makes no
    // object for it.
    const uint32_t owner = 0x0FFFFFF0;
    FixedItemTeleport* portal = MakePortal(false);
    // Registered once for the whole test, so a change of name in the loop can come only from the
    // player list.
    Register(*portal, owner);
    using Players = std::vector<std::pair<uint32_t, const char16_t*>>;
    // Builds the list with freely chosen names, which ListPlayers cannot do. It also allows the
    // same id twice, for the case where the first entry wins.
    auto list = [](const Players& players) {
        std::vector<PlayerNetBasicInfo> entries;
        for (const auto& [id, name] : players) {
            entries.emplace_back();
            entries.back().info.objectId = id;
            entries.back().name = name;
        }
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(entries);
    };
    const struct {
        Players players;
        std::u16string shown;
        const char* why;
    } frames[] = {
        {{{owner, u"Ann"}}, u"Ann", "listed"},
        {{{player->GetObjectId(), u"Bob"}, {owner, u"Ann"}}, u"Ann", "another player listed before it"},
        {{{owner, u"Annabel the Bold"}}, u"Annabel the Bold", "its name changed"},
        {{{owner, u"Al"}, {owner, u"Bo"}}, u"Al", "the first entry of the id"},
        {{{player->GetObjectId(), u"Bob"}}, u"", "no longer listed"},
        {{{owner, u"Ann"}}, u"Ann", "listed again"},
    };
    for (const auto& frame : frames) {
        list(frame.players);
        // The portal takes the owner's name during its frame, so the new list has to be in place
        // before this call.
        Frame();
        EXPECT_EQ(portal->GetOwnerName(), frame.shown) << frame.why;
        // The literal above fixes the expected text; this line also ties the portal to the
        // engine's own lookup, including the empty name of an owner who is not listed.
        EXPECT_EQ(portal->GetOwnerName(), gGameEngine->GetPlayerName(owner)) << frame.why;
    }
}

TEST_F(FixedItemTeleportTest, APartyMemberOpensTheMenuAndAnyoneElseLocalGetsAnError) {
    const uint32_t owner = 0x0FFFFFF0;
    // Both are in party 3, so the player may use a portal that belongs to someone else.
    ListPlayers({{owner, 3}, {player->GetObjectId(), 3}});
    FixedItemTeleport* portal = MakePortal(false);
    Register(*portal, owner);
    // Gives the portal a frame to find its entry in the teleport list before anyone uses it.
    Frame();
    EventLog log({"GameEvent_FixedItemUse", "GameEvent_ActivateTeleportMenu"});
    DialogManager& dialogs = gGameEngine->GetDialogManager();

    portal->RequestToUse(player->GetObjectId());
    std::string use = "use: Records/Items/Portal.dbr " + std::to_string(player->GetObjectId()) + " " +
                      std::to_string(portal->GetObjectId());
    // The order counts: the use is announced first, then the menu event carries the portal's id.
    EXPECT_EQ(log.events, (std::vector<std::string>{use, "menu: " + std::to_string(portal->GetObjectId())}));
    EXPECT_EQ(dialogs.GetNumDialog(), 0);

    // Only the player's party changes, from 3 to 4. No frame follows, so the parties must be
    // compared at the moment of use.
    ListPlayers({{owner, 3}, {player->GetObjectId(), 4}});
    log.events.clear();
    portal->RequestToUse(player->GetObjectId());
    // The use is announced even though it is refused; what is left out is the menu event.
    EXPECT_EQ(log.events, std::vector<std::string>{use});
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    EXPECT_EQ(dialogs.PeekTopDialog().party, DialogManager::PartyMessage);
    EXPECT_EQ(dialogs.PeekTopDialog().type, DialogManager::DialogMessage);
    // Searches for the tag inside the text, so other text around it does not matter.
    EXPECT_NE(std::u16string(dialogs.PeekTopDialog().text).find(u"tagPortalError"), std::u16string::npos);

    // Another machine's player: nothing shown here.
    portal->RequestToUse(owner + 1);
    // The dialog of the refused use is still there, so a count of 1 means that nothing was added.
    EXPECT_EQ(dialogs.GetNumDialog(), 1);
}

TEST_F(FixedItemTeleportTest, ALockedPortalOnlyPlaysItsLockedSound) {
    AddRecord("Records/Sounds/Locked.dbr", "Class = SoundPak\n");
    // The lock comes from the record, so no frame is needed before the use.
    auto* portal = MakeItem<FixedItemTeleport>(
        "Class = FixedItemTeleport\nlocked = 1\nlockedSound = Records/Sounds/Locked.dbr\n");
    EventLog log({"GameEvent_FixedItemUse"});
    portal->RequestToUse(player->GetObjectId());
    // The lock is checked before the use is announced, unlike the party check, which comes after
    // it.
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(portal->GetLockedSound()->GetNumPlays(), 1);
}

TEST_F(FixedItemTeleportTest, AStaticPortalWithoutAGroupLogsAnError) {
    FixedItemTeleport* boat = MakePortal(true);
    // The record sets no text tag, so this is the default question.
    EXPECT_EQ(boat->GetTextTag(), "tagSBoatQuestion");
    // The portal gets an id, but no group contains it, so the search for a destination finds
    // nothing.
    boat->SetUniqueID(UniqueId(1, 2, 3, 4));
    // Drops what loading logged, so the comparison below sees only the messages of the request.
    log.Clear();
    boat->RequestToUse(player->GetObjectId());
    EXPECT_EQ(log.Texts(2),
              std::vector<std::string>{"Requested to use a boat that was not in a group with a destination."});
    EXPECT_EQ(ActivityManager::Get()->GetNumPending(), 0u);
}

TEST_F(FixedItemTeleportTest, AStaticPortalInAGroupAsksToGoToTheOtherMember) {
    FixedItemTeleport* boat = MakePortal(true);
    UniqueId own(1, 2, 3, 4), other(5, 6, 7, 8);
    boat->SetUniqueID(own);
    // Added before the pair, so this is the group found first for the portal's id, and it offers
    // no other member to travel to.
    InstanceGroup* alone = InstanceGroupManager::Get()->AddGroup("Alone", "Teleport");
    alone->AddID(own, 7, Vec3(0, 0, 0));
    // Only the first group counts; a group of the portal alone does nothing.
    InstanceGroup* pair = InstanceGroupManager::Get()->AddGroup("Boats", "Teleport");
    pair->AddID(own, 7, Vec3(0, 0, 0));
    pair->AddID(other, 7, Vec3(30, 1, 40));
    boat->RequestToUse(player->GetObjectId());
    EXPECT_EQ(ActivityManager::Get()->GetNumPending(), 0u);

    // Throws away both groups. The next Get starts with none, which is why the new group can be
    // fetched as number 0 below.
    InstanceGroupManager::Destroy();
    InstanceGroupManager::Get()->AddGroup("Boats", "Teleport")->AddID(own, 7, Vec3());
    InstanceGroupManager::Get()->GetGroup(0)->AddID(other, 7, Vec3(30, 1, 40));
    // Tried first on the working group, so the pending count of 0 is due to the user and not to a
    // missing destination.
    boat->RequestToUse(player->GetObjectId() + 1);  // not the local player
    EXPECT_EQ(ActivityManager::Get()->GetNumPending(), 0u);
    boat->RequestToUse(player->GetObjectId());
    ASSERT_EQ(ActivityManager::Get()->GetNumPending(), 1u);
    // The request only queues the question. After this update the activity can be fetched by its
    // id.
    ActivityManager::Get()->Update(0);
    GameActivityConfirmTeleport* confirm = nullptr;
    // The activity's id is not known here, so the low ids are tried in turn. The cast gives null
    // for an empty slot or another kind of activity, and the loop goes on.
    for (uint32_t id = 1; id < 100 && !confirm; ++id)
        confirm = dynamic_cast<GameActivityConfirmTeleport*>(ActivityManager::Get()->GetActivity(id));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetTextTag(), "tagSBoatQuestion");
    // The destination is the position stored in the group for the other member; no portal object
    // with that id is made.
    EXPECT_EQ(confirm->GetDestination(), At(30, 1, 40));
}

TEST_F(FixedItemTeleportTest, TheUniqueIdTravelsAfterTheStateByte) {
    FixedItemTeleport* server = MakePortal(true);
    server->SetUniqueID(UniqueId(0x11, 0x22, 0x33, 0x44));
    NetPacketOutBuffer out;
    server->WriteReplicationData(out);
    // The first 0x00 is state 0 and unlocked, and 0x01 says that an id follows. Then come its four
    // parts as 32-bit numbers, low byte first, so 0x11 is sent as 11 00 00 00: 18 bytes in all.
    const std::vector<uint8_t> expected = {0x00, 0x01, 0x11, 0, 0, 0, 0x22, 0, 0, 0, 0x33, 0, 0, 0, 0x44, 0, 0, 0};
    EXPECT_EQ(out.GetBytes(), expected);

    FixedItemTeleport* client = MakePortal(true);
    NetPacketInBuffer in(expected);
    ASSERT_TRUE(client->ReadReplicationData(in));
    // Reading only takes the data in; the values are checked after this second step.
    client->ApplyReplicationData();
    EXPECT_EQ(client->GetUniqueID(), UniqueId(0x11, 0x22, 0x33, 0x44));

    // No id sent: the client keeps its own.
    const std::vector<uint8_t> noId = {0x81, 0x00};
    // 0x81 is the lock bit 0x80 plus state 1, and 0x00 says that no id follows, so the message
    // ends after two bytes.
    NetPacketInBuffer none(noId);
    ASSERT_TRUE(client->ReadReplicationData(none));
    client->ApplyReplicationData();
    EXPECT_EQ(client->GetUniqueID(), UniqueId(0x11, 0x22, 0x33, 0x44));
    // The lock still arrives, so leaving out the id does not make the client drop the rest of the
    // message.
    EXPECT_TRUE(client->IsLocked());

    // A truncated id is refused.
    const std::vector<uint8_t> shortId = {0x00, 0x01, 0x11, 0};
    NetPacketInBuffer cut(shortId);
    // The flag promises 16 bytes of id and only two follow. The read must report this by returning
    // false, so that the caller does not apply it.
    EXPECT_FALSE(client->ReadReplicationData(cut));
}

}  // namespace
}  // namespace GAME::test
