/*
 * Tests how the game engine turns teleport and respawn requests into activities and packets.
 * Requests come from the local player or through the CtoS handlers; the engine picks an activity
 * by role and by whose player it is, and hands it to ActivityManager, where it is either pending
 * until the next Update or started at once. What goes over the network is compared byte by byte
 * with sequences built by the fixture's helpers. The last tests cover which requests a server
 * refuses.
 */
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "Engine/NetworkConnectionManager.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/RespawnActivity.h"
#include "Game/core/TeleportActivity.h"
#include "Game/network/WorldPackets.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

using Route = NetworkConnectionManager::Route;

class GameEngineActivities : public PlayerWorldTest {
protected:
    // Lowest byte first, built by shifting, so the expected bytes do not depend on the byte order
    // of the machine running the test.
    static std::vector<uint8_t> Le32(uint32_t v) {
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
    static std::vector<uint8_t> LeFloat(float f) {
        uint32_t bits;
        // Copies the bit pattern of the float; a conversion would change the number, and reading
        // it through a cast pointer is undefined.
        std::memcpy(&bits, &f, 4);
        return Le32(bits);
    }
    static std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    }
    // The players the client knows, by object id.
    static void KnownPlayers(std::initializer_list<uint32_t> ids) {
        std::vector<PlayerNetBasicInfo> players;
        for (uint32_t id : ids) {
            PlayerNetBasicInfo info;
            info.info.objectId = id;
            players.push_back(info);
        }
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(players);
    }
    // The statistics line of the activity that the next frame starts.
    static std::string NextActivityName() {
        ActivityManager* activities = ActivityManager::Get();
        // Starts what is pending without passing time. The lookup of id 1 relies on a fresh
        // manager, hence the Destroy calls between cases.
        activities->Update(0);
        GameActivity* activity = activities->GetActivity(1);
        if (!activity) return "none";
        activity->AddStatistics();
        // The engine's list keeps earlier names, so the one just added is the last.
        return gEngine->GetStatisticTexts().back();
    }
};

// Two choices make four activities: Local or NonLocal by whether the id is the main player's,
// Server or Client by the engine's network role.
TEST_F(GameEngineActivities, TeleportActivityByWhoAndRole) {
    struct Case {
        bool mainPlayer;
        bool client;
        const char* expected;
    } cases[] = {
        {true, false, "TeleportLocalServerActivity"},
        {true, true, "TeleportLocalClientActivity"},
        {false, false, "TeleportNonLocalServerActivity"},
        {false, true, "TeleportNonLocalClientActivity"},
    };
    // A second player in the world, whose id is not the main player's.
    MakePlayer(0x10000001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.client)
            gGameEngine->SetAsNetworkClient();
        else
            gGameEngine->SetAsNetworkStub();
        uint32_t who = c.mainPlayer ? player->GetObjectId() : 0x10000001;
        gGameEngine->InstallTeleportActivity(who, kOffsetX + 5, 0, kOffsetZ + 5);
        EXPECT_EQ(ActivityManager::Get()->GetNumPending(), 1u) << "installed for the next frame";
        EXPECT_EQ(NextActivityName(), c.expected);
        ActivityManager::Destroy();
    }
}

TEST_F(GameEngineActivities, InitiatePlayerTeleportMovesTheMainPlayer) {
    gGameEngine->InitiatePlayerTeleport(kOffsetX + 5, 3, kOffsetZ + 6);
    ActivityManager::Get()->Update(0);
    auto* activity = dynamic_cast<TeleportActivity*>(ActivityManager::Get()->GetActivity(1));
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->GetPlayerId(), player->GetObjectId());
    // The request is in world coordinates, while the activity's destination is a point within its
    // region: kOffsetX + 5 becomes 5.
    EXPECT_EQ(activity->GetDestination(), At(5, 3, 6));
    // Announced to the clients (before the loader's first state): player id and the point as floats.
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0].type, StartTeleportPacket::kType);
    EXPECT_EQ(Sent()[0].route, Route::ServerToClient);
    EXPECT_EQ(Sent()[0].bytes, Concat({Le32(player->GetObjectId()), LeFloat(kOffsetX + 5), LeFloat(3),
                                       LeFloat(kOffsetZ + 6)}));
}

TEST_F(GameEngineActivities, ClientRespawnAsksTheServerFirstAndIsFoundAtOnce) {
    gGameEngine->SetAsNetworkClient();
    // Unlike an installed teleport, this activity can be found by the returned id without an
    // Update in between.
    uint32_t id = gGameEngine->StartRespawnForLocalPlayer(At(1.5f, 0, -2));
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent()[0].type, StartServerRespawnPacket::kType);
    EXPECT_EQ(Sent()[0].route, Route::ClientToServer);
    // The position travels relative to region 7, not as a world point, so both sides must know the
    // region by the same id.
    EXPECT_EQ(Sent()[0].bytes, Concat({Le32(player->GetObjectId()), Le32(7), LeFloat(1.5f), LeFloat(0), LeFloat(-2)}))
        << "player id, then the region's id and the position in it";
    auto* activity = dynamic_cast<RespawnLocalClientActivity*>(ActivityManager::Get()->GetActivity(id));
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(gGameEngine->IsDeathLoaderActive(id));

    StartServerRespawnPacket received;
    // Reading the bytes back resolves the region id to the region again, giving the location that
    // was sent.
    received.CopyInbound(Sent()[0].bytes.data(), static_cast<int>(Sent()[0].bytes.size()));
    EXPECT_EQ(received.location, At(1.5f, 0, -2));
}

TEST_F(GameEngineActivities, ServerRespawnsItsOwnPlayerWithoutAsking) {
    uint32_t id = gGameEngine->StartRespawnForLocalPlayer(At(1, 0, 1));
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(dynamic_cast<RespawnLocalServerActivity*>(ActivityManager::Get()->GetActivity(id)), nullptr);

    // The same request for a client's player takes the other path: it waits as pending, where the
    // server's own respawn could be looked up at once.
    gGameEngine->CtoS_StartServerRespawnInbound(0x10000004, At(1, 0, 1), 1);
    EXPECT_EQ(ActivityManager::Get()->GetNumPending(), 1u) << "a client's player, from the next frame";
}

TEST_F(GameEngineActivities, ServerTellsEveryOtherHostOfATeleport) {
    uint32_t main = player->GetObjectId();
    // The top four bits of an object id give the host: 0x20000001 belongs to host 2 and 0x30000005
    // to host 3. Host 1 owns the teleporting player and the main player is the server's own, so
    // neither is told.
    KnownPlayers({main, 0x10000001, 0x20000001, 0x30000005});
    gGameEngine->ServerPropegateTeleport(0x10000001, 1, 2, 3);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].route, Route::ToHost);
    EXPECT_EQ(Sent()[0].host, 2);
    EXPECT_EQ(Sent()[1].host, 3);
    EXPECT_EQ(Sent()[1].bytes, Concat({Le32(0x10000001), LeFloat(1), LeFloat(2), LeFloat(3)}));

    gEngine->GetNetworkConnectionManager()->Clear();
    // The new list replaces the old one. What remains is the server's player and the teleporting
    // one, so there is nobody left to tell.
    KnownPlayers({main, 0x10000001});
    gGameEngine->ServerPropegateTeleport(0x10000001, 1, 2, 3);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GameEngineActivities, ServerHandlersAcceptOnlyTheSendersOwnPlayer) {
    const uint32_t hostTwoPlayer = 0x20000001;
    NetworkRegionLoaderServer loader;
    // Ties the loader to this player's id, by which the state change handler below finds it.
    loader.Initialize(At(0, 0, 0), hostTwoPlayer);
    struct Case {
        int sender;
        bool accepted;
        const char* why;
    } cases[] = {
        {1, false, "another host's player"},
        {2, true, "its own player"},
        {GameEngine::kUnknownHost, true, "the receive path does not name the sender yet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActivityManager::Destroy();
        log.Clear();
        // Players of their own: one player's regions load once at a time.
        gGameEngine->CtoS_StartTeleportInbound(hostTwoPlayer + 1, kOffsetX, 0, kOffsetZ, c.sender);
        gGameEngine->CtoS_StartServerRespawnInbound(hostTwoPlayer + 2, At(0, 0, 0), c.sender);
        // An accepted case leaves the loader at Loading, which would hide a refusal in a later
        // one.
        loader.SetRemoteState(NRLoaderState_NotStarted);
        gGameEngine->CtoS_HandleNRLoaderStateChangeInbound(hostTwoPlayer, NRLoaderState_Loading, c.sender);
        // An accepted sender gets two activities, the teleport and the respawn; the state change
        // reaches the loader and adds none.
        EXPECT_EQ(ActivityManager::Get()->GetNumPending(), c.accepted ? 2u : 0u);
        EXPECT_EQ(loader.GetRemoteState(), c.accepted ? NRLoaderState_Loading : NRLoaderState_NotStarted);
        // The log is cleared for each case, and the id in the message is that of the state change
        // request.
        EXPECT_EQ(log.Contains("may not speak for player 0x20000001"), !c.accepted);
    }
}

// While a player's regions load for one request, the next for that player is
// refused: a client cannot pile up teleports or respawns on the server.
TEST_F(GameEngineActivities, OnePlayersRegionsLoadOnceAtATime) {
    const uint32_t remote = 0x20000001;
    gGameEngine->CtoS_StartTeleportInbound(remote, kOffsetX, 0, kOffsetZ, 2);
    // Of these 50 and the respawn after them none is taken, so one activity stays pending out of
    // 52 requests. Teleport and respawn share the limit, since both load the player's regions.
    for (int i = 0; i < 50; ++i) gGameEngine->CtoS_StartTeleportInbound(remote, kOffsetX, 0, kOffsetZ, 2);
    gGameEngine->CtoS_StartServerRespawnInbound(remote, At(0, 0, 0), 2);
    EXPECT_EQ(ActivityManager::Get()->GetNumPending(), 1u);
    EXPECT_TRUE(log.Contains("teleport of player 0x20000001 from host 2 refused: its regions are loading already"));
    EXPECT_TRUE(log.Contains("respawn of player 0x20000001 from host 2 refused"));
    // Destroying the manager removes the pending teleport and with it the claim on the player's
    // regions.
    ActivityManager::Destroy();
    gGameEngine->CtoS_StartServerRespawnInbound(remote, At(0, 0, 0), 2);
    EXPECT_EQ(ActivityManager::Get()->GetNumPending(), 1u) << "taken once the first has gone";
}

}  // namespace
}  // namespace GAME::test
