#pragma once
// Packets of a networked game's state: the world's start-up and spawn
// handshake, entity acknowledgements, warps and positions, remote and quest
// messages, party answers, teleport and respawn starts, and the region
// loader's handshake.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/NetPacket.h"
#include "Engine/Region.h"
#include "Game/network/NetworkRegionLoader.h"
#include "Game/network/PacketFields.h"

namespace GAME {

// A player's answer to a party invitation (code 29).
class PartyRequestResponsePacket : public NetPacket {
public:
    static constexpr int32_t kType = 29;
    PartyRequestResponsePacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    // Only the recipient's host receives it.
    uint32_t GetAddressee() const override { return recipientId; }

    uint32_t recipientId = 0;
    bool accepted = false;
    uint32_t senderId = 0;
};

// A network region loader's state, for the peer's loader of that player (code 47).
class NRLoaderStatePacket : public NetPacket {
public:
    static constexpr int32_t kType = 47;
    NRLoaderStatePacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    uint32_t playerId = 0;
    NRLoaderState state = NRLoaderState_NotStarted;
};

// A player's teleport to a world point, announced to the other side (code 46).
class StartTeleportPacket : public NetPacket {
public:
    static constexpr int32_t kType = 46;
    StartTeleportPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    uint32_t playerId = 0;
    float x = 0, y = 0, z = 0;
};

// A client asks the server to load the regions of its player's respawn point (code 48).
class StartServerRespawnPacket : public NetPacket {
public:
    static constexpr int32_t kType = 48;
    StartServerRespawnPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    uint32_t playerId = 0;
    WorldVec3 location;
};

// (Class, code, direction, route, fields in wire order). Frustum updates,
// world start-up, entity acknowledgements and warps are the engine's: the
// module reads and describes them.
#define GAME_WORLD_PACKETS(X)                                                                               \
    X(FrustumUpdatePacket, 20, Both, None, (I32, originatorHostId, "Originator Host ID: "),                 \
      (Vec3, originatorPosition, "Originator position: "))                                                  \
    X(WorldInitPacket, 25, ServerToClient, None, (F32, timeOfDay, "Time (24hr): "))                         \
    X(RemoteMessagePacket, 26, Both, To(receiverId), (U32, receiverId, "Receiver: "),                       \
      (U32, optionalInsert, "optionalInsert: "), (Bool, asBubble, "AsBubble: "), (Raw, textTag, "TextTag: ")) \
    X(RemoteWMessagePacket, 27, Both, To(receiverId), (U32, receiverId, "Receiver: "),                      \
      (Bool, asBubble, "AsBubble: "), (WText, text, "text: "))                                              \
    X(AckEntityPacket, 35, Both, None, (IdVec, entityIds, "Acked Entities: ", "Entity IDs: "))              \
    X(NackEntityPacket, 36, Both, None, (IdVec, entityIds, "Nacked Entities: ", "Entity IDs: "))            \
    X(WarpEntityPacket, 37, Both, None, (Vec3, warpPoint, "Warp Point: "))                                  \
    X(UpdatePositionPacket, 106, Both, None, (I32, originatorId, "Originator ID: "),                        \
      (U32, entityId, "Entity ID: "), (Coords, coords))

GAME_WORLD_PACKETS(GAME_DECLARE_NET_PACKET)

// A quest message between machines (code 17): its words are the quest
// system's; a receiver of 0 is every machine, so a client's such message is
// performed by the server and handed on to the other clients (party members
// there must hear it too). Condition sets come only from the server.
class QuestMessagePacket : public NetPacket {
public:
    static constexpr int32_t kType = 17;
    static constexpr PacketDirection kDirection = PacketDirection::Both;
    QuestMessagePacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
    uint32_t GetAddressee() const override { return receiverId; }
    bool IsForEveryHost() const override { return receiverId == 0 && !isConditionSet; }

    uint32_t senderId = 0;
    uint32_t receiverId = 0;
    std::vector<uint32_t> words;
    bool isConditionSet = false;
};

// Where the players are (code 28): ids, and their positions by the same index.
class PlayerPositionUpdatePacket : public NetPacket {
public:
    static constexpr int32_t kType = 28;
    static constexpr PacketDirection kDirection = PacketDirection::Both;
    PlayerPositionUpdatePacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    std::vector<uint32_t> playerIds;
    std::vector<WorldVec3> positions;
};

// A player to make on the other machines (code 30); its id (the packet's
// object) is marked for replication when written.
class SpawnPlayerPacket : public ObjectContainerPacket {
public:
    static constexpr int32_t kType = 30;
    static constexpr PacketDirection kDirection = PacketDirection::Both;
    SpawnPlayerPacket() : ObjectContainerPacket(kType) { SetContainerMode(2); }

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
    // The player it spawns does not exist on the receiver yet: that is its point.
    bool CheckObjects(int) override { return true; }
};

// The server has sent every spawn (code 34); it carries nothing.
class ServerSpawnCompletePacket : public NetPacket {
public:
    static constexpr int32_t kType = 34;
    static constexpr PacketDirection kDirection = PacketDirection::Both;
    ServerSpawnCompletePacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
};

}  // namespace GAME
