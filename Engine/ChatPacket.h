#pragma once
// The engine's chat line between players: sender and text, the channel, and
// the players it is for.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/NetPacket.h"

namespace GAME {

class ChatPacket : public NetPacket {
public:
    static constexpr int32_t kType = 16;
    ChatPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    std::u16string sender;
    std::u16string message;
    uint8_t channel = 0;
    std::vector<uint32_t> recipients;
};

}  // namespace GAME
