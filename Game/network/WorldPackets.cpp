#include "Game/network/WorldPackets.h"

#include "Engine/NetPacketBuffer.h"

namespace GAME {

namespace {
void Describe(std::string& out, const char* label, const std::string& value) {
    out += label;
    out += value;
    out += '\n';
}
}  // namespace

unsigned int PartyRequestResponsePacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer;
    buffer.Add32Bit(recipientId);
    buffer.Add(accepted);
    buffer.Add32Bit(senderId);
    SetOutBytes(buffer.GetBytes());
    return GetOutBufferSize();
}

void PartyRequestResponsePacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(data, length > 0 ? static_cast<size_t>(length) : 0);
    buffer.Remove32Bit(recipientId);
    buffer.Remove(accepted);
    buffer.Remove32Bit(senderId);
}

std::string PartyRequestResponsePacket::GetPacketDescription(bool) {
    std::string text;
    Describe(text, "Recipient: ", std::to_string(recipientId));
    Describe(text, "Accepted:  ", accepted ? "true" : "false");
    Describe(text, "Sender:    ", std::to_string(senderId));
    return text;
}

unsigned int NRLoaderStatePacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer;
    buffer.Add32Bit(playerId);
    buffer.Add32Bit(static_cast<uint32_t>(state));
    SetOutBytes(buffer.GetBytes());
    return GetOutBufferSize();
}

void NRLoaderStatePacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(data, length > 0 ? static_cast<size_t>(length) : 0);
    uint32_t value = 0;
    buffer.Remove32Bit(playerId);
    if (buffer.Remove32Bit(value)) state = static_cast<NRLoaderState>(value);
}

std::string NRLoaderStatePacket::GetPacketDescription(bool) {
    std::string text;
    Describe(text, "Player Id: ", std::to_string(playerId));
    Describe(text, "State: ", std::to_string(static_cast<int32_t>(state)));
    return text;
}

}  // namespace GAME
