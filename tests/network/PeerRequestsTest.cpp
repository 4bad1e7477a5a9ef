// The network interface between real peers: requests travel as packets, the
// receive path checks who sent them, and the receiving machine performs them.
#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/world/FixedItem.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

// Drives the game's own request calls on one peer and checks their effect on the others.
// JoinEveryPeer brings three players into the game and leaves their ids in players by host; a test
// then calls the engine or its network interface inside OnPeer, runs Pump, and looks at each
// machine. The requests that must be dropped are judged by the server's unchanged state and its
// log line. One test leaves out the join on purpose, to have a host without a player.
class PeerRequests : public PeerTest {
protected:
    PeerRequests() : PeerTest(2) {}

    // Each peer makes its player in its world and sets it main; once the
    // players are copied to the others, each client announces its own.
    void JoinEveryPeer() {
        for (int host = 0; host < NumPeers(); ++host) {
            OnPeer(host, [&] {
                Region* region = AddField();
                auto* player = Objects().CreateObject<Player>("Player");
                player->SetPlayerName(u"P" + std::u16string(1, static_cast<char16_t>(u'0' + host)));
                gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10.0f + host, 0, 10))));
                // Hosts are visited in order, so the index is the host number, and list
                // comparisons below rely on that order.
                players.push_back(player->GetObjectId());
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
            });
        }
        // Runs after every player exists and before any client announces itself, because the
        // server admits a player only when it already holds the copy.
        Replicate();
        // Starts at 1: the server sends no announcement for its own player, yet that player is
        // counted among the three in the server's list.
        for (int host = 1; host < NumPeers(); ++host) {
            OnPeer(host, [&] {
                PlayerNetBasicInfo record;
                gGameEngine->GetMainPlayer()->GetPlayerNetBasicInfo(record);
                gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
            });
        }
        Pump();
    }
    std::vector<uint32_t> players;  // by host
};

TEST_F(PeerRequests, EveryPeerListsEveryPlayerByName) {
    JoinEveryPeer();
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        OnPeer(host, [&] {
            PlayerManagerClient& list = *gGameEngine->GetPlayerManagerClient();
            // Compares the order as well as the ids, so each machine must list hosts 0, 1 and 2 in
            // that sequence.
            EXPECT_EQ(list.GetAllPlayersInGame(), players);
            EXPECT_EQ(list.GetPlayerName(players[2]), u"P2");
        });
    }
    EXPECT_EQ(OnPeer(0, [] { return gGameEngine->GetPlayerManagerServer()->GetNumberOfPlayers(); }), 3u);
}


TEST_F(PeerRequests, QuestCommandsOnlyFromAHostWithAPlayer) {
    // JoinEveryPeer is not called here, so the server knows no player for host 1, and that is the
    // ground for dropping the command.
    uint32_t item = OnPeer(0, [] { return Objects().CreateObject<FixedItem>("FixedItem")->GetObjectId(); });
    OnPeer(1, [&] { gGameEngine->QuestCommandLockFixedItem(item, true); });
    Pump();
    OnPeer(0, [&] {
        EXPECT_FALSE(Objects().GetObject<FixedItem>(item)->IsLocked());
        EXPECT_TRUE(log.Contains("GameEngine: quest command 60 from host 1, which has no player in the game: dropped"));
    });
}

TEST_F(PeerRequests, RequestsNamingAnotherHostsPlayerAreDropped) {
    JoinEveryPeer();
    // Read before the requests, so the check does not depend on how much money a new player starts
    // with.
    uint32_t money = OnPeer(0, [&] { return Objects().GetObject<Player>(players[0])->GetCurrentMoney(); });
    OnPeer(1, [&] {
        // Two forbidden requests from host 1: gold for the server's player, and a heartbeat in the
        // name of host 2's player. The first is checked by the money, the second by the level and
        // the log.
        gGameEngine->GetNetworkInterface()->GiveGoldToPlayer(players[0], 500);
        PlayerNetHeartbeatInfo forged;
        forged.objectId = players[2];
        forged.level = 99;
        gGameEngine->GetNetworkInterface()->CtoS_SinglePlayerHeartbeat(forged);
    });
    Pump();
    OnPeer(0, [&] {
        EXPECT_EQ(Objects().GetObject<Player>(players[0])->GetCurrentMoney(), money);
        // Clients announced themselves in host order after the server's player, so entry 2 is host
        // 2's player, the one the forged level 99 was meant for.
        EXPECT_NE(gGameEngine->GetPlayerManagerServer()->GetPlayerInfoCache()[2].info.level, 99u);
        std::string line = "Packet 22 from host 1 refused (object 0x" + [&] {
            char hex[16];
            // Prints the id as the log does, lower-case and without padding; 0x20000001 would give
            // 20000001.
            std::snprintf(hex, sizeof hex, "%x", players[2]);
            return std::string(hex);
        }() + "): another host's player";
        EXPECT_TRUE(log.Contains(line));
    });
}

TEST_F(PeerRequests, AnEntityFromTheServerIsCreatedUnderTheSameIdOnTheClients) {
    AddRecord("Records/Test/Marker.dbr", "Class = Decoration\n");
    // The id is made first and handed to CreateEntity, so the test knows which object to look for
    // on every peer, the server included.
    uint32_t id = OnPeer(0, [] {
        uint32_t made = Objects().CreateObjectID();
        gGameEngine->CreateEntity(WorldCoords(), "Records/Test/Marker.dbr", made);
        return made;
    });
    Pump();
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        OnPeer(host, [&] { EXPECT_NE(Objects().GetObject<Entity>(id), nullptr); });
    }
}

TEST_F(PeerRequests, ItemsReachTheMachinesThatHoldThem) {
    AddRecord("Records/Items/Token.dbr", "Class = Item\n");
    JoinEveryPeer();
    ItemReplicaInfo bought;
    bought.baseName = "Records/Items/Token.dbr";
    // The id comes from client 1, the machine that makes the item, so it carries that host's
    // number.
    bought.objectId = OnPeer(1, [] { return Objects().CreateObjectID(); });
    OnPeer(1, [&] { gGameEngine->CreateItemForCharacter(players[1], WorldCoords(), bought, nullptr); });
    // Checked before any Pump, so the item cannot be the result of an answer from the server.
    EXPECT_NE(OnPeer(1, [&] { return Objects().GetObject<Item>(bought.objectId); }), nullptr)
        << "a client's own character is served on the client at once";
    // Its word goes to the server alone, which keeps its player's possessions.
    ASSERT_EQ(Network().CountWaiting(0), 1u);
    for (int host = 1; host < NumPeers(); ++host) EXPECT_EQ(Network().CountWaiting(host), 0u) << host;
    // Throws away the packet just counted, so that the Pump below carries the drop and nothing
    // left over from the purchase.
    Network().ClearInboxes();

    ItemReplicaInfo dropped = bought;
    // The copy keeps the base name but needs a new id, since the bought item already exists on
    // client 1 under the old one.
    dropped.objectId = OnPeer(0, [] { return Objects().CreateObjectID(); });
    dropped.seed = 77;
    const WorldCoords where(WorldVec3(OnPeer(0, [] { return gEngine->GetWorld()->GetRegion(1); }), Vec3(5, 0, 5)));
    OnPeer(0, [&] { gGameEngine->CreateItem(where, dropped); });
    Pump();
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        Item* item = OnPeer(host, [&] { return Objects().GetObject<Item>(dropped.objectId); });
        ASSERT_NE(item, nullptr) << "a drop lands on every machine";
        // Compares the position within the region and not the whole world position, because each
        // machine has its own Region object and the pointers would differ.
        const Vec3 here = OnPeer(host, [&] { return item->GetCoords().GetRegionCoords().origin; });
        const Vec3 there =
            OnPeer(0, [&] { return Objects().GetObject<Item>(dropped.objectId)->GetCoords().GetRegionCoords().origin; });
        EXPECT_EQ(here, there) << "and alike";
    }
}

TEST_F(PeerRequests, AChatLineReachesEveryMachineOnce) {
    JoinEveryPeer();
    OnPeer(1, [] { gGameEngine->SendChatMessage(u"P1", u"hello", 2, {}); });
    // One line from a client and one from the server, to cover both ways a line starts. Each
    // machine must end with exactly two: a speaker that kept its own line and also took the
    // returned one would have three.
    OnPeer(0, [] { gGameEngine->SendChatMessage(u"P0", u"welcome", 2, {}); });
    Pump();
    for (int host = 0; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        std::vector<ChatMessage> lines;
        OnPeer(host, [&] { gGameEngine->RemovePendingMessages(lines); });
        ASSERT_EQ(lines.size(), 2u) << "the speaker's own line comes back through the server";
    }
}

TEST_F(PeerRequests, AJoiningClientIsSentTheSpawnsOfTheServersPlayers) {
    JoinEveryPeer();
    for (int host = 1; host < NumPeers(); ++host) {
        SCOPED_TRACE("host " + std::to_string(host));
        OnPeer(host, [&] {
            Player* copy = Objects().GetObject<Player>(players[0]);
            ASSERT_NE(copy, nullptr) << "the server's player is made here under its id";
            EXPECT_EQ(copy->GetPlayerName(), u"P0");
            // Said once, as what it is: an honest join logs nothing that reads as a fault.
            size_t complete = 0;
            // Each comparison adds 1 when the whole line matches, so complete counts exact
            // matches, and both a missing and a repeated line fail the check.
            for (const std::string& line : log.Texts(0))
                complete += line == "Packet 34 from host 0: the spawns of the server's players are complete";
            EXPECT_EQ(complete, 1u);
        });
    }
}

TEST_F(PeerRequests, ARemoteMessageReachesItsRecipientOnly) {
    JoinEveryPeer();
    // The first id is the recipient and the second the sender. Peer 2 must end with one dialog
    // while the server, which opens none for itself, stays at 0.
    OnPeer(1, [&] { gGameEngine->DisplayMessageRemote(players[2], players[1], false, "tagTradeError02"); });
    Pump();
    EXPECT_EQ(OnPeer(2, [] { return gGameEngine->GetDialogManager().GetNumDialog(); }), 1);
    EXPECT_EQ(OnPeer(0, [] { return gGameEngine->GetDialogManager().GetNumDialog(); }), 0);
}

}  // namespace
}  // namespace GAME::test
