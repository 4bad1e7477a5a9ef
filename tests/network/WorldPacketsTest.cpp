#include <gtest/gtest.h>

#include "Engine/World.h"
#include "Game/network/WorldPackets.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class WorldPackets : public EngineTest {};

TEST_F(WorldPackets, StartTeleportFieldsInOrder) {
    StartTeleportPacket packet;
    packet.playerId = 0x10000002;
    packet.x = 1.0f;
    packet.y = -2.0f;
    packet.z = 0.5f;
    packet.PrepareOutBuffer();
    EXPECT_EQ(packet.GetOutBytes(), (std::vector<uint8_t>{0x02, 0, 0, 0x10, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0,
                                                          0, 0x3F}));
    StartTeleportPacket received;
    received.CopyInbound(packet.GetOutBytes().data(), static_cast<int>(packet.GetOutBytes().size()));
    EXPECT_EQ(received.playerId, 0x10000002u);
    EXPECT_EQ(received.y, -2.0f);
    EXPECT_EQ(received.GetPacketDescription(false), "Player Id: 268435458\nx: 1\ny: -2\nz: 0.5\n");
}

TEST_F(WorldPackets, StartServerRespawnCarriesItsRegionById) {
    Region* region = gEngine->GetWorld()->AddRegion(9, IntVec3(10, 0, 10));
    StartServerRespawnPacket packet;
    packet.playerId = 5;
    packet.location = WorldVec3(region, Vec3(1.0f, 0, 2.0f));
    packet.PrepareOutBuffer();
    EXPECT_EQ(packet.GetOutBytes(), (std::vector<uint8_t>{5, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0,
                                                          0, 0, 0x40}));
    StartServerRespawnPacket received;
    received.CopyInbound(packet.GetOutBytes().data(), static_cast<int>(packet.GetOutBytes().size()));
    EXPECT_EQ(received.location, packet.location);
    EXPECT_EQ(received.GetPacketDescription(false), "Player Id: 5\nLocation: region 9 (1, 0, 2)\n");

    // A region this machine does not know, and a packet cut short.
    std::vector<uint8_t> unknown = packet.GetOutBytes();
    unknown[4] = 8;
    received.CopyInbound(unknown.data(), static_cast<int>(unknown.size()));
    EXPECT_EQ(received.location.GetRegion(), nullptr);
    EXPECT_TRUE(log.Contains("unknown region 8"));
    StartServerRespawnPacket shortOne;
    shortOne.CopyInbound(unknown.data(), 10);
    EXPECT_EQ(shortOne.location, WorldVec3()) << "left as it was";
}

}  // namespace
}  // namespace GAME::test
