#pragma once
// The network interface's party, gold and bonus packets: plain numbers that
// name players by object id.
#include <cstdint>
#include <string>

#include "Game/items/Bonus.h"
#include "Game/network/PacketFields.h"

namespace GAME {

// (Class, code, direction, route, fields in wire order).
#define GAME_PARTY_AND_GOLD_PACKETS(X)                                                                     \
    X(JoinPartyConfigCmdPacket, 107, Both, EveryHost, (U32, playerId, "Joining Player: "),                 \
      (I32, partyId, "Party: "))                                                                           \
    X(InvitePartyConfigCmdPacket, 108, Both, To(playerId), (U32, playerId, "Inviting Player: "),           \
      (I32, partyId, "Party: "))                                                                           \
    X(GiveGoldPacket, 112, Both, To(playerId), (U32, playerId, "PlayerID: "), (I32, goldAmount, "GoldAmount: "))

GAME_PARTY_AND_GOLD_PACKETS(GAME_DECLARE_NET_PACKET)

// A bonus for one player, from the server (code 113): the bonus's fields but
// its effect name, the source last, then the receiving player (the bonus's
// first word), whose host alone receives it.
class BonusToClientPacket : public NetPacket {
public:
    static constexpr int32_t kType = 113;
    static constexpr PacketDirection kDirection = PacketDirection::ServerToClient;
    BonusToClientPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
    uint32_t GetAddressee() const override { return bonus.leadingWord; }

    Bonus bonus;
};

// A bonus a client found, for the server to share (code 114): the bonus's
// fields but its effect name and receiving player, the position where it was
// found and the player who found it.
class BonusToServerPacket : public NetPacket {
public:
    static constexpr int32_t kType = 114;
    static constexpr PacketDirection kDirection = PacketDirection::ClientToServer;
    BonusToServerPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    Bonus bonus;
    WorldVec3 position;
    uint32_t activePlayerId = 0;
};

}  // namespace GAME
