#include "Game/network/WorldPackets.h"

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"

namespace GAME {

unsigned int PartyRequestResponsePacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer(this);
    buffer.AddBytes<4>(&recipientId);
    buffer.Add(accepted);
    buffer.AddBytes<4>(&senderId);
    return buffer.Done();
}

void PartyRequestResponsePacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(GetHeader(), data, length);
    buffer.RemoveBytes<4>(&recipientId);
    buffer.Remove(accepted);
    buffer.RemoveBytes<4>(&senderId);
}

std::string PartyRequestResponsePacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Recipient: ", recipientId);
    describer.Describe("Accepted:  ", accepted);
    describer.Describe("Sender:    ", senderId);
    return describer.GetDescription();
}

unsigned int NRLoaderStatePacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer(this);
    buffer.AddBytes<4>(&playerId);
    buffer.AddBytes<4>(&state);
    return buffer.Done();
}

void NRLoaderStatePacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(GetHeader(), data, length);
    buffer.RemoveBytes<4>(&playerId);
    buffer.RemoveBytes<4>(&state);
}

std::string NRLoaderStatePacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Player Id: ", playerId);
    describer.Describe("State: ", static_cast<int>(state));
    return describer.GetDescription();
}

unsigned int StartTeleportPacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer(this);
    buffer.AddBytes<4>(&playerId);
    buffer.AddBytes<4>(&x);
    buffer.AddBytes<4>(&y);
    buffer.AddBytes<4>(&z);
    return buffer.Done();
}

void StartTeleportPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(GetHeader(), data, length);
    buffer.RemoveBytes<4>(&playerId);
    buffer.RemoveBytes<4>(&x);
    buffer.RemoveBytes<4>(&y);
    buffer.RemoveBytes<4>(&z);
}

std::string StartTeleportPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Player Id: ", playerId);
    describer.Describe("x: ", x);
    describer.Describe("y: ", y);
    describer.Describe("z: ", z);
    return describer.GetDescription();
}

unsigned int StartServerRespawnPacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer(this);
    buffer.AddBytes<4>(&playerId);
    buffer.Add(location);
    return buffer.Done();
}

void StartServerRespawnPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(GetHeader(), data, length);
    buffer.RemoveBytes<4>(&playerId);
    buffer.Remove(location);
}

std::string StartServerRespawnPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Player Id: ", playerId);
    describer.Describe("Location: ", location);
    return describer.GetDescription();
}

}  // namespace GAME
