// Where a send goes between a server and three clients in one process, and
// that nothing arrives before the pump.
#include <gtest/gtest.h>

#include "Game/core/ActivityManager.h"
#include "Game/core/GameEngine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/WorldPackets.h"
#include "tests/network/ProbePackets.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

class PacketRouting : public PeerTest {
protected:
    ProbeRegistrations probes;
};

using Route = NetworkConnectionManager::Route;

TEST_F(PacketRouting, EachSendReachesTheHostsItsRouteNames) {
    struct Row {
        const char* why;
        int sender;
        Route route;
        int toHost;
        uint32_t addressee;
        bool everyHost;
        std::vector<Arrival> expected;  // {receiving host, source host, value} in pump order
    };
    const std::vector<Row> rows = {
        {"a client's send goes to the server only", 1, Route::Any, -1, 0, false, {{0, 1, 1}}},
        {"the server's send reaches every client and itself", 0, Route::Any, -1, 0, false,
         {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}},
        {"client-to-server on a client reaches the server", 2, Route::ClientToServer, -1, 0, false, {{0, 2, 3}}},
        {"client-to-server on the server loops back", 0, Route::ClientToServer, -1, 0, false, {{0, 0, 4}}},
        {"server-to-client reaches the clients, not the server", 0, Route::ServerToClient, -1, 0, false,
         {{1, 0, 5}, {2, 0, 5}, {3, 0, 5}}},
        {"to-host from the server reaches that host", 0, Route::ToHost, 2, 0, false, {{2, 0, 6}}},
        {"an addressed packet from the server reaches the addressee's host only", 0, Route::Any, -1, 0x20000004,
         false, {{2, 0, 7}}},
        {"an addressed packet from a client is relayed with its source kept", 1, Route::Any, -1, 0x20000004, false,
         {{2, 1, 8}}},
        {"an addressed packet for the server's player stays on the server", 3, Route::Any, -1, 0x00000001, false,
         {{0, 3, 9}}},
        {"a packet for every host from a client: the server, then the other clients", 1, Route::Any, -1, 0, true,
         {{0, 1, 10}, {2, 1, 10}, {3, 1, 10}}},
        {"a client cannot have the server hand on what is not addressed", 1, Route::ToHost, 3, 0, false, {}},
        {"a client cannot send to the clients itself", 2, Route::ServerToClient, -1, 0, false, {}},
        {"a client's word for the server alone is not relayed to the host it names", 1, Route::ServerAlone, -1,
         0x20000004, false, {{0, 1, 13}}},
    };
    uint32_t value = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Arrivals().clear();
        ProbePacket packet;
        packet.value = ++value;
        packet.addressee = row.addressee;
        packet.everyHost = row.everyHost;
        OnPeer(row.sender, [&] {
            NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
            switch (row.route) {
                case Route::Any: connections.Send(&packet); break;
                case Route::ClientToServer: connections.SendClientToServer(&packet); break;
                case Route::ServerToClient: connections.SendServerToClient(&packet); break;
                case Route::ToHost: connections.SendToHost(&packet, row.toHost); break;
                case Route::ServerAlone: connections.SendToServerAlone(&packet); break;
            }
        });
        EXPECT_TRUE(Arrivals().empty()) << "nothing is delivered inside a send";
        Pump();
        EXPECT_EQ(Arrivals(), row.expected);
    }
}

TEST_F(PacketRouting, AStartTeleportFromHostOneArrivesAsItsFrame) {
    OnPeer(1, [] {
        StartTeleportPacket packet;
        packet.playerId = 0x10000002;
        packet.x = 1.0f;
        packet.y = -2.0f;
        packet.z = 0.5f;
        gEngine->GetNetworkConnectionManager()->SendClientToServer(&packet);
    });
    const std::vector<uint8_t> expected = {46, 0, 1, 0, 16, 0, 0, 0,                         // code, source, destination, length
                                           0x02, 0, 0, 0x10, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0x3F};
    EXPECT_EQ(Network().GetInbox(0), expected);
    EXPECT_EQ(OnPeer(0, [] { return ActivityManager::Get()->GetNumPending(); }), 0u);
    Pump();
    EXPECT_EQ(OnPeer(0, [] { return ActivityManager::Get()->GetNumPending(); }), 1u)
        << "the server starts the teleport of host 1's player";
}

TEST_F(PacketRouting, APartyAnswerReachesTheRecipientsHostOnlyWithItsSender) {
    OnPeer(1, [] { gGameEngine->SendPartyRequestResponse(0x10000005, 0x20000003, true); });
    Pump();
    for (int host = 0; host < NumPeers(); ++host)
        EXPECT_EQ(Game(host).GetNumPartyRequestResponses(), host == 2 ? 1 : 0) << "host " << host;
    PartyRequestResponse answer = Game(2).GetTopPartyRequestResponse();
    EXPECT_EQ(answer.id, 0x10000005u);
    EXPECT_TRUE(answer.answer);

    // Host 3 answering for host 1's player is refused where it arrives.
    OnPeer(3, [] { gGameEngine->SendPartyRequestResponse(0x10000005, 0x20000003, false); });
    Pump();
    EXPECT_EQ(Game(2).GetNumPartyRequestResponses(), 0);
}

TEST_F(PacketRouting, AKickedHostIsCutOffBothWays) {
    OnPeer(0, [] { gEngine->GetNetworkConnectionManager()->KickHost(2, "ban"); });
    ProbePacket packet;
    OnPeer(2, [&] { gEngine->GetNetworkConnectionManager()->Send(&packet); });
    OnPeer(0, [&] { gEngine->GetNetworkConnectionManager()->SendServerToClient(&packet); });
    Pump();
    EXPECT_EQ(Arrivals(), (std::vector<Arrival>{{1, 0, 0}, {3, 0, 0}}));
}

// The server knows how far a client had heard: each frame to a host bears its
// number, and a client's frame carries the number of the server's frames whose
// effects it shows: one handled at once, one that queued a command once the
// world's update has run it (with every frame after it). A dropped frame
// leaves a gap that later frames pass; a host that joins again starts from
// nothing.
TEST_F(PacketRouting, AClientsFramesSayHowFarItHadHeard) {
    const auto server = [&](auto fn) { return OnPeer(0, [&] { return fn(*gEngine->GetNetworkConnectionManager()); }); };
    const auto fromServer = [&](int frames) {
        ProbePacket packet;
        for (int i = 0; i < frames; ++i) OnPeer(0, [&] { gEngine->GetNetworkConnectionManager()->SendToHost(&packet, 1); });
    };
    const uint32_t actor = OnPeer(1, [] {
        auto* made = Objects().CreateObject<Actor>("Actor");
        return made->GetObjectId();
    });
    const auto commandFromServer = [&] {
        ProbeCommand command(actor, 7);
        std::unique_ptr<NetPacket> packet(command.GetNetPacket());
        OnPeer(0, [&] { gEngine->GetNetworkConnectionManager()->SendToHost(packet.get(), 1); });
    };
    const auto update = [&] { OnPeer(1, [] { gEngine->GetWorld()->Update(1); }); };
    const auto speak = [&] {
        ProbePacket packet;
        OnPeer(1, [&] { gEngine->GetNetworkConnectionManager()->SendClientToServer(&packet); });
        Pump();
        return server([](NetworkConnectionManager& c) { return c.GetHeard(1); });
    };
    EXPECT_EQ(server([](NetworkConnectionManager& c) { return c.GetNextMark(1); }), 1u);
    fromServer(3);
    Pump();
    EXPECT_EQ(speak(), 3u) << "what a frame does is done as it is handled";
    commandFromServer();
    fromServer(1);
    Pump();
    EXPECT_EQ(speak(), 3u) << "a command waits for the world, and the frames after it with it";
    update();
    EXPECT_EQ(speak(), 5u);
    EXPECT_EQ(server([](NetworkConnectionManager& c) { return c.GetNextMark(1); }), 6u);
    fromServer(2);
    ASSERT_TRUE(Network().DropFirst(1));
    Pump();
    EXPECT_FALSE(Network().IsConnected(1)) << "a frame lost between two breaks the connection, as a cut";
    EXPECT_EQ(server([](NetworkConnectionManager& c) { return c.GetHeard(1); }), 5u) << "the lost one never heard";
    Pump();
    Network().Leave(1);
    Network().Join(Peer(1), 1);
    EXPECT_EQ(server([](NetworkConnectionManager& c) { return c.GetHeard(1); }), 0u) << "a new connection";
    EXPECT_EQ(server([](NetworkConnectionManager& c) { return c.GetNextMark(1); }), 1u);
}
// A client cut off while the server's frames waited comes back before the
// server heard what its old connection sent: those frames, still on their
// way, are heard in order as well. Past one of them lost, nothing of that
// connection is performed or counted taken, so its machine tells again what
// followed the gap instead of the server performing a word whose word before
// it never came.
TEST_F(PacketRouting, AnEarlierConnectionsFramesPastOneLostAreNeitherPerformedNorTaken) {
    struct Row {
        const char* why;
        bool lose;
        std::vector<uint32_t> performed;  // the probes' values the server handled, in order
        uint32_t taken;                   // of the old connection, as the server counts it
    } rows[] = {
        {"none lost: every frame of the old connection is performed and taken", false, {1, 2, 3}, 3},
        {"the second lost: the third is neither performed nor taken", true, {1}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (&row != &rows[0]) {  // a connection of its own
            Network().Leave(1);
            Network().Join(Peer(1), 1);
        }
        Arrivals().clear();
        const auto say = [&](uint32_t value) {
            ProbePacket packet;
            packet.value = value;
            OnPeer(1, [&] { gEngine->GetNetworkConnectionManager()->SendClientToServer(&packet); });
        };
        say(1);
        Pump();
        Network().Hold(0);
        say(2);
        say(3);
        Network().Disconnect(1);
        Network().Leave(1);
        Network().Join(Peer(1), 1);
        const uint32_t old = Network().GetJoinCount(1) - 1;
        if (row.lose) {
            ASSERT_TRUE(Network().DropFirst(0));
        }
        Network().Release(0);
        Pump();
        std::vector<uint32_t> performed;
        for (const Arrival& arrival : Arrivals())
            if (arrival.host == 0 && arrival.source == 1) performed.push_back(arrival.value);
        EXPECT_EQ(performed, row.performed);
        const NetFrame::Took earlier =
            OnPeer(0, [] { return gEngine->GetNetworkConnectionManager()->GetTakenEarlier(1)[0]; });
        EXPECT_EQ(earlier.joined, old);
        EXPECT_EQ(earlier.took, row.taken);
    }
}
}  // namespace
}  // namespace GAME::test
