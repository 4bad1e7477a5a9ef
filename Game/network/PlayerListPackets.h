#pragma once
// Heartbeats and player lists: every player's record from the server in a
// compact form, and one player's record from its client in full width.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/network/PacketFields.h"
#include "Game/network/PlayerNetInfo.h"

namespace GAME {

// Class tags travel as one byte when they are "tagCClass" followed by one or
// two digits making 1 to 99; the code 255 means the tag travels whole.
inline constexpr uint8_t kClassTagSentWhole = 255;
uint8_t EncodeClassTag(const std::string& tag);
// "tagCClass" and the code in at least two digits ("tagCClass07").
void DecodeClassTag(uint8_t code, std::string& tag);

// Every player's heartbeat (code 21): at most 255 players of at most 255
// status skills each.
class AllPlayersHeartbeatPacket : public NetPacket {
public:
    static constexpr int32_t kType = 21;
    static constexpr PacketDirection kDirection = PacketDirection::ServerToClient;
    AllPlayersHeartbeatPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    std::vector<PlayerNetHeartbeatInfo> players;
};

// A client's heartbeat for its player (code 22).
class SinglePlayerHeartbeatPacket : public NetPacket {
public:
    static constexpr int32_t kType = 22;
    static constexpr PacketDirection kDirection = PacketDirection::ClientToServer;
    SinglePlayerHeartbeatPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    PlayerNetHeartbeatInfo player;
};

// Every player's basic information (code 23), with the limits of 21.
class AllPlayersBasicInfoPacket : public NetPacket {
public:
    static constexpr int32_t kType = 23;
    static constexpr PacketDirection kDirection = PacketDirection::ServerToClient;
    AllPlayersBasicInfoPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    std::vector<PlayerNetBasicInfo> players;
};

// A joining client's basic information for its player (code 24).
class SinglePlayerBasicInfoPacket : public NetPacket {
public:
    static constexpr int32_t kType = 24;
    static constexpr PacketDirection kDirection = PacketDirection::ClientToServer;
    SinglePlayerBasicInfoPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    PlayerNetBasicInfo player;
};

}  // namespace GAME
