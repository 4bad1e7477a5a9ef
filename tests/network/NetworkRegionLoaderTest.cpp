#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/NetworkRegionLoader.h"
#include "Game/network/WorldPackets.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using Route = NetworkConnectionManager::Route;

class RegionLoaders : public ModuleTest {
protected:
    const std::vector<NetworkConnectionManager::SentPacket>& Sent() {
        return gEngine->GetNetworkConnectionManager()->GetSentPackets();
    }
};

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
    EXPECT_EQ(Sent()[1].bytes, (std::vector<uint8_t>{7, 0, 0, 0, 2, 0, 0, 0}));

    NRLoaderStatePacket received;
    received.CopyInbound(Sent()[1].bytes.data(), static_cast<int>(Sent()[1].bytes.size()));
    EXPECT_EQ(received.playerId, 7u);
    EXPECT_EQ(received.state, NRLoaderState_Done);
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
