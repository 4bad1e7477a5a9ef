/*
 * Pins down the bytes that world packets put on the wire, how a receiver reads them back, and
 * whose position updates the server accepts. The packet tests run on one machine: a filled packet
 * is prepared for sending, its bytes are compared with a literal list, and the same bytes or an
 * altered copy go into a receiving packet. The position test runs several peers, and an update has
 * to travel from Send through Pump before the server's entity is read.
 */
#include <gtest/gtest.h>

#include "Engine/World.h"
#include "Game/network/WorldPackets.h"
#include "tests/network/PacketCatalogue.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PeerFixture.h"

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
    // Members go out low byte first without padding: 0x10000002 becomes 02 00 00 10, and 1.0f,
    // whose bits are 0x3F800000, becomes 00 00 80 3F, which makes 16 bytes for the id and three
    // floats.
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
    // The id 9 stands for the region and the position after it is relative to that region, so the
    // (10, 0, 10) given to AddRegion appears nowhere in the 20 bytes.
    EXPECT_EQ(packet.GetOutBytes(), (std::vector<uint8_t>{5, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0,
                                                          0, 0, 0x40}));
    StartServerRespawnPacket received;
    received.CopyInbound(packet.GetOutBytes().data(), static_cast<int>(packet.GetOutBytes().size()));
    EXPECT_EQ(received.location, packet.location);
    EXPECT_EQ(received.GetPacketDescription(false), "Player Id: 5\nLocation: region 9 (1, 0, 2)\n");

    // A region this machine does not know, and a packet cut short.
    std::vector<uint8_t> unknown = packet.GetOutBytes();
    // Byte 4 is the low byte of the region id, right after the four-byte player id, so this turns
    // region 9 into 8, which was never added.
    unknown[4] = 8;
    received.CopyInbound(unknown.data(), static_cast<int>(unknown.size()));
    EXPECT_EQ(received.location.GetRegion(), nullptr);
    EXPECT_TRUE(log.Contains("unknown region 8"));
    StartServerRespawnPacket shortOne;
    // Ten bytes cover the two ids and half of x, so the location cannot be read whole.
    shortOne.CopyInbound(unknown.data(), 10);
    EXPECT_EQ(shortOne.location, WorldVec3()) << "left as it was";
}

TEST_F(WorldPackets, SpawnPlayerMarksItsPlayerForReplicationWhenWritten) {
    SpawnPlayerPacket spawn;
    EXPECT_EQ(spawn.GetContainerMode(), 2);
    spawn.objectId = 0x10000002;
    // Checked before writing, because writing is what sets the mark; assigning the id alone leaves
    // it clear.
    EXPECT_FALSE(spawn.objectId.IsMarkedForReplication());
    EXPECT_EQ(Written(spawn), Words({0x10000002}));
    EXPECT_TRUE(spawn.objectId.IsMarkedForReplication());
    EXPECT_EQ(log.Texts(0), (std::vector<std::string>{"Replicating entity 268435458 (0x10000002) in SpawnPlayerPacket"}));
}

TEST_F(WorldPackets, ServerSpawnCompleteIsAtomic) {
    ServerSpawnCompletePacket complete;
    EXPECT_EQ(complete.PrepareOutBuffer(), 0u);
    EXPECT_FALSE(ReadAs<ServerSpawnCompletePacket>({})->InboundFailed());
    EXPECT_TRUE(ReadAs<ServerSpawnCompletePacket>({0})->InboundFailed()) << "a byte it does not take";
    EXPECT_EQ(complete.GetPacketDescription(true), "ServerSpawnCompletePacket is atomic, containing no member elements");
}

// A teleport's position update moves the entity on the other machines only
// when it comes from the host that owns the entity.
class UpdatePosition : public PeerTest {
protected:
    UpdatePosition() : PeerTest(2) {}
};

// The top four bits of an id name the owning host: 0x10000050 >> 28 is 1.
constexpr uint32_t kClientOnesEntity = 0x10000050;

TEST_F(UpdatePosition, OnlyTheOwningHostMovesItsEntity) {
    OnPeer(0, [] {
        Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(64, 8, 64));
        Entity* entity = Objects().CreateObject<Entity>("Entity", kClientOnesEntity);
        gEngine->GetWorld()->AddEntity(entity, WorldCoords(region, Coords()), false);
    });
    // Returns the x that the server holds once the update was delivered, so a refused update shows
    // as the earlier value.
    auto send = [&](int host, float x) {
        OnPeer(host, [&] {
            Region* region = gEngine->GetWorld()->GetRegion(1);
            if (!region) region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
            UpdatePositionPacket update;
            update.originatorId = host;
            update.entityId = kClientOnesEntity;
            Coords place;
            place.origin = Vec3(x, 0, 0);
            update.coords = WorldCoords(region, place);
            gEngine->GetNetworkConnectionManager()->Send(&update);
        });
        Pump();
        return OnPeer(0, [] {
            return Objects().GetObject<Entity>(kClientOnesEntity)->GetPosition().GetRegionPosition().x;
        });
    };
    EXPECT_EQ(send(1, 5.0f), 5.0f);
    EXPECT_EQ(send(2, 9.0f), 5.0f) << "another client's claim";
    OnPeer(0, [&] { EXPECT_TRUE(log.Contains("Packet 106 from host 2 refused (object 0x10000050): another host's entity")); });
}

}  // namespace
}  // namespace GAME::test
