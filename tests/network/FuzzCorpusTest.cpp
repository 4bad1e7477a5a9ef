// The packet fuzz targets start from every registered packet's golden bytes
// (those below, else its catalogue row's):
// tests/data/fuzz/packet_readers/<code>.bin holds the code (u16) then the
// payload, tests/data/fuzz/dispatcher/<code>.bin the packet's frame from a
// client to the server, then from the server to that client.
// GAME_WRITE_FIXTURES=1 rewrites the files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "Engine/PacketRegistry.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/network/WorldPackets.h"
#include "tests/network/PacketCatalogue.h"
#include "tests/network/ProbePackets.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Adds region 9 only when the world lacks it, because the spawn and update packets both ask for it
// within one run of the loop.
Region* RegionNine() {
    Region* region = gEngine->GetWorld()->GetRegion(9);
    return region ? region : gEngine->GetWorld()->AddRegion(9, IntVec3(0, 0, 0));
}

// Builds the packet whose bytes seed the fuzz targets, and the caller owns it. Codes with a case
// here get the values written out. Any other code is read from the wire bytes of its catalogue
// row, and a code with neither gives null. A case takes precedence over a catalogue row of the
// same code.
std::unique_ptr<NetPacket> Golden(int code) {
    switch (code) {
        case PartyRequestResponsePacket::kType: {
            auto packet = std::make_unique<PartyRequestResponsePacket>();
            packet->recipientId = 0x20000003;
            packet->accepted = true;
            packet->senderId = 0x10000005;
            return packet;
        }
        case StartTeleportPacket::kType: {
            auto packet = std::make_unique<StartTeleportPacket>();
            packet->playerId = 0x10000002;
            // 1, -2 and 0.5 are all exact as binary floats, so no rounding can change the golden
            // bytes.
            packet->x = 1.0f;
            packet->y = -2.0f;
            packet->z = 0.5f;
            return packet;
        }
        case NRLoaderStatePacket::kType: {
            auto packet = std::make_unique<NRLoaderStatePacket>();
            packet->playerId = 0x10000002;
            packet->state = NRLoaderState_Loading;
            return packet;
        }
        case StartServerRespawnPacket::kType: {
            auto packet = std::make_unique<StartServerRespawnPacket>();
            packet->playerId = 0x10000002;
            packet->location = WorldVec3(gEngine->GetWorld()->AddRegion(9, IntVec3(0, 0, 0)), Vec3(1, 0, 2));
            return packet;
        }
        // The engine's replication: a client's jackal, its place and bytes.
        case ReplicaSpawnPacket::kType: {
            auto packet = std::make_unique<ReplicaSpawnPacket>();
            packet->objectId = 0x10000007;
            packet->className = "Monster";
            packet->record = "Records/Level/Creatures/Jackal.dbr";
            packet->data = {0x18, 3, 0, 0, 0, 0, 0, 0x48, 0x42};
            packet->coords = WorldCoords(WorldVec3(RegionNine(), Vec3(1, 0, 2)));
            return packet;
        }
        case ReplicaUpdatePacket::kType: {
            auto packet = std::make_unique<ReplicaUpdatePacket>();
            packet->objectId = 0x10000007;
            packet->coords = WorldCoords(WorldVec3(RegionNine(), Vec3(1, 0, 2)));
            // The same id, place and nine data bytes as in the spawn packet, so that the spawn,
            // update and destroy seeds all speak of one object.
            packet->data = {0x18, 3, 0, 0, 0, 0, 0, 0x48, 0x42};
            return packet;
        }
        case ReplicaDestroyPacket::kType: {
            auto packet = std::make_unique<ReplicaDestroyPacket>();
            packet->objectId = 0x10000007;
            return packet;
        }
        default:
            for (const CatalogueRow& row : Catalogue())
                if (row.code == code) return ReadRow(row, WireBytes(row.wire));
            return nullptr;
    }
}

using FuzzCorpus = EngineTest;

TEST_F(FuzzCorpus, EveryRegisteredPacketHasItsGoldenBytes) {
    const char* root = std::getenv("GAME_TEST_DATA");
    // Stops here when the variable is missing, since a path cannot be built from a null pointer.
    ASSERT_TRUE(root) << "GAME_TEST_DATA is not set";
    const std::filesystem::path readers = std::filesystem::path(root) / "fuzz" / "packet_readers";
    const std::filesystem::path dispatcher = std::filesystem::path(root) / "fuzz" / "dispatcher";
    // Walking the registry rather than a fixed list means a newly registered packet fails this
    // test until it has seed files.
    for (int code : PacketRegistry::GetCodes()) {
        SCOPED_TRACE("packet " + std::to_string(code));
        const std::string name = std::to_string(code) + ".bin";
        std::unique_ptr<NetPacket> golden = Golden(code);
        if (golden) {
            // The out buffer has to be filled before GetOutBytes is used below for the payload and
            // both frames.
            golden->PrepareOutBuffer();
            // The code goes first, low byte first: 300, for example, would be 0x2C, 0x01.
            std::vector<uint8_t> reader = {uint8_t(code), uint8_t(code >> 8)};
            reader.insert(reader.end(), golden->GetOutBytes().begin(), golden->GetOutBytes().end());
            std::vector<uint8_t> frame = Frame(code, 1, 0, golden->GetOutBytes());
            // The same payload framed with the two hosts swapped, 0 to 1 instead of 1 to 0. It is
            // appended to the first frame, so one file drives the dispatcher in both directions.
            std::vector<uint8_t> back = Frame(code, 0, 1, golden->GetOutBytes());
            frame.insert(frame.end(), back.begin(), back.end());
            // Only the variable's presence counts, so even a value of 0 rewrites the files. The
            // comparisons below then read what was just written, so a run that checks the stored
            // files must leave it unset.
            if (std::getenv("GAME_WRITE_FIXTURES")) {
                std::filesystem::create_directories(readers);
                std::filesystem::create_directories(dispatcher);
                // The temporary stream is closed at the end of the statement, so the file is
                // complete before it is read back. Binary mode keeps bytes that look like line
                // ends unchanged.
                std::ofstream(readers / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(reader.data()), static_cast<std::streamsize>(reader.size()));
                std::ofstream(dispatcher / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
            }
            EXPECT_EQ(ReadFile(readers / name), reader);
            EXPECT_EQ(ReadFile(dispatcher / name), frame);
        } else {
            // Without golden bytes there is nothing to compare, so the files need only exist. The
            // rewrite above does not create them for such a code, and they have to be supplied by
            // hand.
            EXPECT_TRUE(std::filesystem::exists(readers / name)) << "a registered packet without a seed";
            EXPECT_TRUE(std::filesystem::exists(dispatcher / name)) << "a registered packet without a seed";
        }
    }
}

}  // namespace
}  // namespace GAME::test
