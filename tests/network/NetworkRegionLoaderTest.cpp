/*
 * Tests how a region loader's own state and its peer's state decide that loading is done, and what
 * is sent meanwhile. Nothing is delivered for real: packets are read back from Sent(), and a test
 * passes a state across with SetRemoteState. Initialised loaders move on through repeated Update
 * calls, so the order of updates and exchanges is part of what is tested. RegionLoaders suits
 * loaders standing alone; Handshake adds a region, a pair of loaders for one player and a counting
 * listener.
 */
#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/RegionLoader.h"
#include "Engine/World.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/NetworkRegionLoader.h"
#include "Game/network/WorldPackets.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using Route = NetworkConnectionManager::Route;

class RegionLoaders : public ModuleTest {};

TEST_F(RegionLoaders, StatesAndDoneness) {
    NetworkRegionLoaderClient client;
    client.SetLocalState(NRLoaderState_Done);
    client.SetRemoteState(NRLoaderState_Loading);
    EXPECT_EQ(client.GetLocalState(), NRLoaderState_Done) << "the peer's state leaves ours alone";
    EXPECT_FALSE(client.IsDone());
    client.SetRemoteState(NRLoaderState_Done);
    EXPECT_TRUE(client.IsDone());

    NetworkRegionLoaderServerLocal local;
    local.SetLocalState(NRLoaderState_Done);
    EXPECT_TRUE(local.IsDone()) << "no peer to wait for";

    NetworkRegionLoaderBase base;
    EXPECT_FALSE(base.IsInitialized());
    base.SetRemoteState(NRLoaderState_Done);
    EXPECT_TRUE(base.IsDone()) << "the base takes the peer's state as its own";
}

TEST_F(RegionLoaders, InitialisedLoaderRegistersUntilDestroyed) {
    {
        // The inner scope destroys the loader before the second lookup, which must then find
        // nothing under the same player id.
        NetworkRegionLoaderClient loader;
        loader.Initialize(WorldVec3(), 0x10000003);
        EXPECT_TRUE(loader.IsInitialized());
        EXPECT_EQ(gGameEngine->FindNRLoader(0x10000003), &loader);
    }
    EXPECT_EQ(gGameEngine->FindNRLoader(0x10000003), nullptr);
}

TEST_F(RegionLoaders, StatesTravelToThePeer) {
    NetworkRegionLoaderClient client;
    NetworkRegionLoaderServer server;
    client.SendState(7, NRLoaderState_Loading);
    server.SendState(7, NRLoaderState_Done);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0].route, Route::ClientToServer);
    EXPECT_EQ(Sent()[1].route, Route::ServerToClient);
    EXPECT_EQ(Sent()[1].type, 47);
    // Two little-endian words of four bytes: player 7, then the state, where Done is 2.
    EXPECT_EQ(Sent()[1].bytes, (std::vector<uint8_t>{7, 0, 0, 0, 2, 0, 0, 0}));

    NRLoaderStatePacket received;
    received.CopyInbound(Sent()[1].bytes.data(), static_cast<int>(Sent()[1].bytes.size()));
    EXPECT_EQ(received.playerId, 7u);
    EXPECT_EQ(received.state, NRLoaderState_Done);
}

// A client loader and the server loader of the same player, and what each sent.
class Handshake : public RegionLoaders {
protected:
    struct Listener : NetworkRegionLoaderServer::CompletionListener {
        void OnLoadComplete() override { ++calls; }
        int calls = 0;
    };
    void SetUp() override {
        RegionLoaders::SetUp();
        region = gEngine->GetWorld()->AddRegion(3, IntVec3(0, 0, 0));
        client.Initialize(WorldVec3(region, Vec3(1, 0, 1)), kPlayer);
        server.Initialize(WorldVec3(region, Vec3(1, 0, 1)), kPlayer);
        server.AddCompletionListener(&listener);
    }
    // What the server heard from the client is what the client sent, and back.
    void Exchange() {
        // Copies the states as they stand now, so a later change on either side needs another
        // Exchange.
        server.SetRemoteState(client.GetLocalState());
        client.SetRemoteState(server.GetLocalState());
    }
    static constexpr uint32_t kPlayer = 0x10000004;
    Region* region = nullptr;
    NetworkRegionLoaderClient client;
    NetworkRegionLoaderServer server;
    Listener listener;
};

TEST_F(Handshake, ServerWaitsForTheClientThenFiresItsListenersOnce) {
    client.Update();
    server.Update();
    EXPECT_EQ(client.GetLocalState(), NRLoaderState_Loading) << "loading starts at the first update";
    ASSERT_NE(client.GetRegionLoader(), nullptr);
    EXPECT_EQ(client.GetRegionLoader()->GetRegions(), std::vector<Region*>{region});

    // More updates than its own loading needs, to show that the server is held back by a remote
    // state still short of Done.
    for (int i = 0; i < 3; ++i) server.Update();
    EXPECT_EQ(server.GetLocalState(), NRLoaderState_Loading) << "its regions are loaded, the client's are not";
    EXPECT_EQ(listener.calls, 0);

    client.Update();
    // The client hands over Done but gets Loading back, since the server has yet to act on it; the
    // client is finished locally but not as a pair.
    Exchange();
    EXPECT_EQ(client.GetLocalState(), NRLoaderState_Done);
    EXPECT_FALSE(client.IsDone()) << "the server has not finished";
    // This update lets the server act on the client's Done, finish and fire; the next Exchange
    // brings its Done to the client.
    server.Update();
    EXPECT_EQ(listener.calls, 1);
    Exchange();
    EXPECT_TRUE(server.IsDone());
    EXPECT_TRUE(client.IsDone());
    server.Update();
    EXPECT_EQ(listener.calls, 1);

    // Client: 1 then 2 to the server; server: 1 then 2 to the clients.
    std::vector<std::pair<Route, uint8_t>> states;
    // The player id fills bytes 0 to 3, so byte 4 is the low byte of the state. Four entries in
    // total also show that updates without a change of state send nothing.
    for (const auto& packet : Sent()) states.emplace_back(packet.route, packet.bytes[4]);
    EXPECT_EQ(states, (std::vector<std::pair<Route, uint8_t>>{{Route::ClientToServer, 1},
                                                              {Route::ServerToClient, 1},
                                                              {Route::ClientToServer, 2},
                                                              {Route::ServerToClient, 2}}));
}

TEST_F(Handshake, HeldServerCompletesAtTheFirstUpdateAfterRelease) {
    server.HoldCompletion();
    server.SetRemoteState(NRLoaderState_Done);
    // The first update starts loading and a later one finds it finished. The hold keeps the local
    // state at Loading but does not stop the listener, which must not fire again after release.
    for (int i = 0; i < 4; ++i) server.Update();
    EXPECT_EQ(listener.calls, 1) << "fired once although held";
    EXPECT_EQ(server.GetLocalState(), NRLoaderState_Loading);
    server.ReleaseCompletion();
    server.Update();
    EXPECT_EQ(server.GetLocalState(), NRLoaderState_Done);
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(Handshake, LoadingTakesAsLongAsTheEngineHoldsIt) {
    gEngine->SetRegionLoadingHeld(true);
    NetworkRegionLoaderServerLocal local;
    local.Initialize(WorldVec3(region, Vec3()), 1);
    // Five updates change nothing while the engine holds loading, and a single one after release
    // completes it.
    for (int i = 0; i < 5; ++i) local.Update();
    EXPECT_FALSE(local.IsDone());
    gEngine->SetRegionLoadingHeld(false);
    local.Update();
    EXPECT_TRUE(local.IsDone()) << "done with its own regions, whatever the peer";

    NetworkRegionLoaderServerLocal nowhere;
    nowhere.Initialize(WorldVec3(), 2);
    nowhere.Update();
    nowhere.Update();
    EXPECT_TRUE(nowhere.IsDone()) << "a position without region has nothing to load";
}

TEST_F(RegionLoaders, PartyAnswerGoesToTheServer) {
    gGameEngine->SendPartyRequestResponse(0x10000001, 0x20000002, true);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].route, Route::ClientToServer);
    EXPECT_EQ(Sent()[0].type, 29);
    // Recipient, accepted, sender.
    EXPECT_EQ(Sent()[0].bytes, (std::vector<uint8_t>{0x02, 0, 0, 0x20, 1, 0x01, 0, 0, 0x10}));
}

}  // namespace
}  // namespace GAME::test
