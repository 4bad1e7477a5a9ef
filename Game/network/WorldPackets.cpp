/*
 * Turns the world packets into bytes and back, and into readable text. Each PrepareOutBuffer
 * appends its fields to an out buffer and returns what Done gives; the matching CopyInbound must
 * take them out in the same order and with the same widths, since no field is named in the data.
 * Reading does not judge the values: ranges and ownership are checked later by the handlers in
 * WorldPacketHandlers.cpp. A change to one side of a pair therefore needs the same change on the
 * other.
 */
#include "Game/network/WorldPackets.h"

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"

namespace GAME {

// The recipient goes first and the answering player last. Swapping the two ids on one side only
// would still read without complaint, as both are four bytes wide.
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
    // Four raw bytes are copied from the enum's own storage, so NRLoaderState has to stay four
    // bytes wide.
    buffer.AddBytes<4>(&state);
    return buffer.Done();
}

void NRLoaderStatePacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(GetHeader(), data, length);
    buffer.RemoveBytes<4>(&playerId);
    // Any four-byte value can land here; OnRegionLoaderState refuses one outside NotStarted to
    // Done before it is used.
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
    // The coordinates travel as raw floats with their fractions. OnStartTeleport cuts them to
    // whole units on arrival: 12.75 becomes 12 and -12.75 becomes -12.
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

// Expands the header's packet list a second time, now with the defining macro. A row lists its
// fields in wire order, so reordering them there changes the format.
GAME_WORLD_PACKETS(GAME_DEFINE_NET_PACKET)

unsigned int QuestMessagePacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.AddBytes<4>(&senderId);
    out.AddBytes<4>(&receiverId);
    out.Add<IdVector>(words);
    // Written after a list of varying length, so its place in the data depends on how many words
    // precede it. With receiver 0, false makes IsForEveryHost true, while true makes it false.
    out.Add(isConditionSet);
    return out.Done();
}

void QuestMessagePacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    in.RemoveBytes<4>(&senderId);
    in.RemoveBytes<4>(&receiverId);
    in.Remove<IdVector>(words);
    in.Remove(isConditionSet);
}

std::string QuestMessagePacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Heading("QuestMessage Data", 1);
    describer.Describe("Sender:   ", senderId, 2);
    describer.Describe("Receiver: ", receiverId, 2);
    for (uint32_t word : words) describer.Describe("Data: ", word, 2);
    describer.Describe("Is Condition Set:", isConditionSet, 2);
    return describer.GetDescription();
}

unsigned int PlayerPositionUpdatePacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.Add<IdVector>(playerIds);
    out.Add<WorldVec3List>(positions);
    return out.Done();
}

void PlayerPositionUpdatePacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    in.Remove<IdVector>(playerIds);
    in.Remove<WorldVec3List>(positions);
}

std::string PlayerPositionUpdatePacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Heading("Player Positions: ");
    // The ids set the count: three ids with two positions give three id lines and two position
    // lines, and positions beyond the last id are not shown.
    for (size_t i = 0; i < playerIds.size(); ++i) {
        describer.Describe("Player ID: ", playerIds[i], 1);
        // The two lists travel apart; a position the sender left out is not made up.
        if (i < positions.size()) describer.Describe("Player Position: ", positions[i], 1);
    }
    return describer.GetDescription();
}

unsigned int SpawnPlayerPacket::PrepareOutBuffer() {
    const uint32_t id = objectId.GetId();
    gEngine->Log(0, "Replicating entity %u (0x%x) in SpawnPlayerPacket", id, id);
    // Marked before the id is added below, so the mark is already set when the id is written.
    objectId.MarkForReplication(true);
    NetPacketOutBuffer out(this);
    out.Add(objectId);
    AddReplica(out);
    return out.Done();
}

void SpawnPlayerPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    // The replica follows the id, so it is read only once the id came out. OnSpawnPlayer turns
    // away an id of 0 or an empty replica class.
    if (in.Remove(objectId)) RemoveReplica(in);
}

std::string SpawnPlayerPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Player Object Id: ", objectId.GetId());
    return describer.GetDescription();
}

// There are no fields to add; the packet's arrival is the whole message.
unsigned int ServerSpawnCompletePacket::PrepareOutBuffer() { return NetPacketOutBuffer(this).Done(); }

void ServerSpawnCompletePacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
}

std::string ServerSpawnCompletePacket::GetPacketDescription(bool) {
    return "ServerSpawnCompletePacket is atomic, containing no member elements";
}

}  // namespace GAME
