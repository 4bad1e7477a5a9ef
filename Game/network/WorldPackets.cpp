#include "Game/network/WorldPackets.h"

#include <cstdio>

#include "Engine/NetPacketBuffer.h"

namespace GAME {

namespace {
void Describe(std::string& out, const char* label, const std::string& value) {
    out += label;
    out += value;
    out += '\n';
}

std::string FloatText(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string PositionText(const WorldVec3& position) {
    const Vec3& p = position.GetRegionPosition();
    Region* region = position.GetRegion();
    return "region " + std::to_string(region ? region->GetId() : 0) + " (" + FloatText(p.x) + ", " + FloatText(p.y) +
           ", " + FloatText(p.z) + ")";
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

unsigned int StartTeleportPacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer;
    buffer.Add32Bit(playerId);
    buffer.AddFloat(x);
    buffer.AddFloat(y);
    buffer.AddFloat(z);
    SetOutBytes(buffer.GetBytes());
    return GetOutBufferSize();
}

void StartTeleportPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(data, length > 0 ? static_cast<size_t>(length) : 0);
    buffer.Remove32Bit(playerId);
    buffer.RemoveFloat(x);
    buffer.RemoveFloat(y);
    buffer.RemoveFloat(z);
}

std::string StartTeleportPacket::GetPacketDescription(bool) {
    std::string text;
    Describe(text, "Player Id: ", std::to_string(playerId));
    Describe(text, "x: ", FloatText(x));
    Describe(text, "y: ", FloatText(y));
    Describe(text, "z: ", FloatText(z));
    return text;
}

unsigned int StartServerRespawnPacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer;
    buffer.Add32Bit(playerId);
    buffer.Add(location);
    SetOutBytes(buffer.GetBytes());
    return GetOutBufferSize();
}

void StartServerRespawnPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(data, length > 0 ? static_cast<size_t>(length) : 0);
    buffer.Remove32Bit(playerId);
    buffer.Remove(location);
}

std::string StartServerRespawnPacket::GetPacketDescription(bool) {
    std::string text;
    Describe(text, "Player Id: ", std::to_string(playerId));
    Describe(text, "Location: ", PositionText(location));
    return text;
}

}  // namespace GAME
