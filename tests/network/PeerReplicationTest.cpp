// What crosses between real peers beyond requests: the players the server
// spawns on a joining client, items a client may not hand to another host's
// character, and a host that leaves the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/TradeManager.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/network/WorldPackets.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

// Runs a server, host 0, and two clients, hosts 1 and 2, each with its own world and main player,
// and checks what one peer's action leaves on another. SetUp fills players in host order, so
// players[h] is the id of host h's character. A test acts inside OnPeer, calls Pump to have the
// waiting packets delivered, then enters the receiving peer to look at its objects and log. Tests
// that need a client known to the server call Announce first, while the forged spawn packets go
// through SpawnBytes and SendSpawn.
constexpr const char* kHero = "Records/Test/Replication/Hero.dbr";

// Lower-case hex without leading zeros, the way the expected log lines write an id: 65520 gives
// 0xfff0. The longest result, 0x and eight digits with the closing null, takes 11 of the 16 chars.
std::string Hex(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

class PeerReplication : public PeerTest {
protected:
    PeerReplication() : PeerTest(2) {}

    // Every peer has the same region and its own player standing in it, main there.
    void SetUp() override {
        // The base class has to set up the peers before OnPeer can enter one.
        PeerTest::SetUp();
        // Added once, before the loop, because each peer's CreateObjectFromFile below makes its
        // player from this record.
        AddRecord(kHero, "Class = Player\n");
        for (int host = 0; host < NumPeers(); ++host) {
            OnPeer(host, [&] {
                Region* region = gEngine->GetWorld()->AddRegion(7, IntVec3(0, 0, 0));
                region->SetSize(IntVec3(512, 512, 512));
                auto* player = Objects().CreateObjectFromFile<Player>(kHero);
                ASSERT_NE(player, nullptr);
                // One character is added to u'0', so host 2 gives "Hero h2"; this works for hosts
                // 0 to 9.
                player->SetPlayerName(u"Hero h" + std::u16string(1, static_cast<char16_t>(u'0' + host)));
                // The x coordinate tells the players apart: hosts 0, 1 and 2 stand at 10, 11 and
                // 12. The copy test expects the server's player at 10 on the client.
                gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10.0f + host, 0, 10))));
                // Announce and the tests reach this player through GetMainPlayer, so it must be
                // set on every peer.
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                players.push_back(player->GetObjectId());
            });
        }
    }
    // The client's player reaches the server as its copy, then the client
    // announces it (the server admits only a player it holds).
    void Announce(int host) {
        OnPeer(host, [&] {
            // Goes out before the announcement, so that the server already holds the copy when it
            // reads the record.
            ReplicationManager::Get()->Update();
            PlayerNetBasicInfo record;
            gGameEngine->GetMainPlayer()->GetPlayerNetBasicInfo(record);
            gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
        });
        Pump();
    }
    // A spawn packet as a peer would write it: the id, then (with a class) the replica.
    static std::vector<uint8_t> SpawnBytes(uint32_t id, const std::string& className = "",
                                           const std::vector<uint8_t>& data = {}) {
        NetPacketOutBuffer out;
        out.Add32Bit(id);
        // Without a class the packet ends after the four bytes of the id, which is the "carries no
        // replica" case.
        if (!className.empty()) {
            out.AddString(className);
            out.AddFileName("");
            // The length counts the bytes given here, so a replica cut by three bytes still
            // travels under a length that matches it. The damage then lies inside the replica and
            // not in the packet around it.
            out.Add32Bit(static_cast<uint32_t>(data.size()));
            out.AddBytes(data.data(), data.size());
        }
        return out.GetBytes();
    }
    // Sends those bytes as a spawn packet from one host to another.
    void SendSpawn(int from, int to, const std::vector<uint8_t>& bytes) {
        OnPeer(from, [&] {
            SpawnPlayerPacket packet;
            // Fills the packet as if it had just been received, so the test chooses every byte,
            // including ids and replicas that the sender's own game does not hold. The total size
            // is given first, then the bytes.
            packet.BeginInbound(static_cast<int>(bytes.size()));
            packet.CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
            // A failure here leaves the lambda before SendToHost, so nothing is sent and the case
            // fails at its cause.
            ASSERT_FALSE(packet.InboundFailed());
            gEngine->GetNetworkConnectionManager()->SendToHost(&packet, to);
        });
        Pump();
    }
    // The lookup happens inside the peer because gGameEngine is set only there. The tests use the
    // result from outside for plain queries; calls that act, such as Update, are made within
    // OnPeer.
    TradeManager& Trade(int host) { return *OnPeer(host, [] { return gGameEngine->GetTradeManager(); }); }

    std::vector<uint32_t> players;  // by host
};

TEST_F(PeerReplication, TheServersPlayerIsCopiedToAJoiningClientAndKeptUpToDate) {
    // Given before client 1 joins, so the 1234 found on the copy has to arrive with the copy
    // itself.
    OnPeer(0, [] { gGameEngine->GetMainPlayer()->AddMoney(1234); });
    Announce(1);
    OnPeer(1, [&] {
        Player* copy = Objects().GetObject<Player>(players[0]);
        ASSERT_NE(copy, nullptr) << "made under the server's id";
        EXPECT_NE(copy, gGameEngine->GetMainPlayer());
        EXPECT_EQ(copy->GetObjectName(), kHero);
        EXPECT_EQ(copy->GetPlayerName(), u"Hero h0");
        EXPECT_EQ(copy->GetCurrentMoney(), 1234u) << "its replication data travelled";
        EXPECT_TRUE(copy->IsInWorld());
        // Region 7 is looked up on the client: each peer has its own Region object, and the copy
        // must stand in the client's one.
        EXPECT_EQ(copy->GetCoords().GetPosition(), WorldVec3(gEngine->GetWorld()->GetRegion(7), Vec3(10, 0, 10)));
        EXPECT_FALSE(copy->IsControllingCharacter());
        EXPECT_EQ(gGameEngine->GetPlayerId(), players[1]) << "this machine's own player stays main";
    });
    EXPECT_EQ(OnPeer(2, [&] { return Objects().GetObject(players[0]); }), nullptr) << "client 2 has not joined";

    // Spawned again after a change: the one copy takes it.
    const size_t objects = OnPeer(1, [] { return Objects().GetNumObjects(); });
    OnPeer(0, [&] {
        Player* hero = gGameEngine->GetMainPlayer();
        hero->SetPlayerName(u"Hero renamed");
        // The caller owns the packet through the unique_ptr and passes a plain pointer to
        // SendToHost.
        std::unique_ptr<NetPacket> spawn = hero->CreateSpawnNetPacket();
        gEngine->GetNetworkConnectionManager()->SendToHost(spawn.get(), 1);
    });
    Pump();
    OnPeer(1, [&] {
        // An unchanged count shows that the second spawn updated the existing copy and made no
        // further object.
        EXPECT_EQ(Objects().GetNumObjects(), objects);
        EXPECT_EQ(Objects().GetObject<Player>(players[0])->GetPlayerName(), u"Hero renamed");
    });
}

// Each row sends one forged spawn packet and expects two things of the receiver: a log line that
// gives the reason, and the same number of objects as before.
TEST_F(PeerReplication, SpawnsThatMayNotBeMadeAreLoggedAndNothingIsLeft) {
    // A whole replica of the server's player, and the same cut short.
    std::vector<uint8_t> whole = OnPeer(0, [] {
        NetPacketOutBuffer data;
        gGameEngine->GetMainPlayer()->WriteReplicationData(data);
        return data.GetBytes();
    });
    // Three bytes are missing at the end, so the reader gets through most of the replica before it
    // runs out.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    // The top four bits are 0, so the id belongs to host 0. Sent by host 0, it passes the check of
    // whose player it is, and the refusal has to come from the class or the replica.
    constexpr uint32_t kStranger = 0x0000FFF0;  // a server id no client holds
    const uint32_t clientOnesPlayer = players[1];

    // One packet sent from host from to host to. Afterwards the receiver's log must contain line,
    // and id is the object the packet names.
    struct Case {
        int from, to;
        std::vector<uint8_t> bytes;
        uint32_t id;
        std::string line;
        const char* why;
    } cases[] = {
        {2, 0, SpawnBytes(clientOnesPlayer, "Player", whole), clientOnesPlayer,
         "Packet 30 from host 2 refused (object " + Hex(clientOnesPlayer) + "): another host's player",
         "a client spawns only its own players"},
        {0, 1, SpawnBytes(kStranger, "Monster", whole), kStranger, "cannot be made here", "not a player's class"},
        {0, 1, SpawnBytes(kStranger, "Player", cut), kStranger, "the replica of player 0xfff0 from host 0 is damaged",
         "a replica cut short: the object made for it goes again"},
        {0, 1, SpawnBytes(kStranger), kStranger, "player 0xfff0 from host 0 carries no replica",
         "an id alone makes nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cleared and counted on the receiver just before sending, so that an earlier row can
        // supply neither the log line nor a changed count.
        const size_t before = OnPeer(c.to, [&] {
            log.Clear();
            return Objects().GetNumObjects();
        });
        SendSpawn(c.from, c.to, c.bytes);
        OnPeer(c.to, [&] {
            EXPECT_TRUE(log.Contains(c.line));
            EXPECT_EQ(Objects().GetNumObjects(), before);
            // Host 1 really holds clientOnesPlayer, so a row that sent this id to host 1 could not
            // expect null.
            if (c.to != 1 || c.id != clientOnesPlayer) {
                EXPECT_EQ(Objects().GetObject(c.id), nullptr);
            }
        });
    }
}

// A client may hand items to no other host's characters; the server to anyone's.
TEST_F(PeerReplication, AClientsItemForAnotherHostsCharacterIsDropped) {
    AddRecord("Records/Items/Token.dbr", "Class = Item\n");
    ItemReplicaInfo token;
    token.baseName = "Records/Items/Token.dbr";
    // Made on host 2, so the item's id matches its sender. What is wrong in the request is the
    // character, which belongs to host 1.
    token.objectId = OnPeer(2, [] { return Objects().CreateObjectID(); });
    OnPeer(2, [&] { gGameEngine->CreateItemForCharacter(players[1], WorldCoords(), token, nullptr); });
    Pump();
    EXPECT_EQ(OnPeer(1, [&] { return Objects().GetObject(token.objectId); }), nullptr);
    // The refusal is logged on the server, which shows that a client's request for another client
    // passes through host 0 and stops there.
    EXPECT_TRUE(OnPeer(0, [&] { return log.Contains("Packet 32 from host 2 refused (object " + Hex(players[1])); }));

    // The same request again, now from the server and with a new id from its own range. This half
    // must succeed, which shows that the sender made the difference above.
    token.objectId = OnPeer(0, [] { return Objects().CreateObjectID(); });
    OnPeer(0, [&] { gGameEngine->CreateItemForCharacter(players[1], WorldCoords(), token, nullptr); });
    Pump();
    OnPeer(1, [&] {
        EXPECT_NE(Objects().GetObject<Item>(token.objectId), nullptr) << "from the server";
        const std::vector<uint32_t> carried = gGameEngine->GetMainPlayer()->GetInventoryItems();
        // Finding the object is not enough; the item must also be in the inventory of the
        // character it was made for.
        EXPECT_NE(std::find(carried.begin(), carried.end(), token.objectId), carried.end());
    });
}

// B's host goes away mid-trade: the network tells the server and A, whose
// games take B's player out, and A's trade ends as B's cancel would.
TEST_F(PeerReplication, APartnerWhoseHostLeavesEndsTheTradeEverywhere) {
    // Both clients join first, so that B is on the lists from which its leaving must remove it.
    Announce(1);
    Announce(2);
    OnPeer(1, [&] { gGameEngine->GetTradeManager()->HandleInitiateTradeOutbound(players[2], true); });
    Pump();
    OnPeer(2, [] {
        // Queues B's answer to the trade dialog as if the player had given it. Update comes after,
        // because it is the step that acts on the answer, and the next Pump carries the result to
        // A.
        gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 1});
        gGameEngine->GetTradeManager()->Update();
    });
    Pump();
    // Without a running trade, the checks after the disconnect would pass for nothing, so the test
    // stops here if it did not start.
    ASSERT_TRUE(Trade(1).GetIsTradeActive());
    ASSERT_EQ(Trade(1).GetTradePartner(), players[2]);

    Network().Disconnect(2);
    Pump();
    EXPECT_FALSE(Trade(1).GetIsTradeActive());
    EXPECT_TRUE(Trade(1).AbleToTrade());
    // 0 means no partner, so A's manager is back in the state where a new trade can begin.
    EXPECT_EQ(Trade(1).GetTradePartner(), 0u);
    for (int host : {0, 1}) {
        SCOPED_TRACE("host " + std::to_string(host));
        OnPeer(host, [&] {
            EXPECT_TRUE(log.Contains("Host 2 left the game"));
            const std::vector<uint32_t>& listed = gGameEngine->GetPlayerManagerClient()->GetAllPlayersInGame();
            EXPECT_EQ(std::find(listed.begin(), listed.end(), players[2]), listed.end());
        });
    }
    const std::vector<uint32_t> held = OnPeer(0, [] { return gGameEngine->GetPlayerManagerServer()->GetPlayers(); });
    // The comparison covers order too: the server's own player first, then client 1.
    EXPECT_EQ(held, (std::vector<uint32_t>{players[0], players[1]})) << "the server's list goes on without B";
}

}  // namespace
}  // namespace GAME::test
