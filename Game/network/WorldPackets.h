#pragma once
// Packets of a networked game's state: party answers, teleport and respawn
// starts, and the region loader's handshake.
#include <cstdint>
#include <string>

#include "Engine/NetPacket.h"
#include "Engine/Region.h"
#include "Game/network/NetworkRegionLoader.h"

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

}  // namespace GAME
