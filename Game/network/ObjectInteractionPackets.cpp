/*
 * Turns each command packet into bytes, back into fields, and into readable text. For every packet
 * the three methods walk the same fields in the same order, starting with the inherited objectId.
 * The bytes carry no field names, so PrepareOutBuffer and CopyInbound must change together, and
 * both machines must agree on the order.
 */
#include "Game/network/ObjectInteractionPackets.h"

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"

namespace GAME {

unsigned int PlaySoundConfigCmdPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.Add(objectId);
    out.AddBytes<4>(&soundId);
    return out.Done();
}

void PlaySoundConfigCmdPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    in.Remove(objectId);
    in.RemoveBytes<4>(&soundId);
}

std::string PlaySoundConfigCmdPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Parent ID: ", objectId);
    describer.Describe("Sound Index: ", soundId);
    return describer.GetDescription();
}

unsigned int FixedItemStateChangeConfigCmdPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.Add(objectId);
    // Sent as four raw bytes, so the field must stay 32 bits wide; the reader takes the same four
    // bytes back.
    out.AddBytes<4>(&state);
    out.Add(targetId);
    out.Add(doSound);
    return out.Done();
}

void FixedItemStateChangeConfigCmdPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    in.Remove(objectId);
    in.RemoveBytes<4>(&state);
    // A state change may have no user, which is why this id is the nullable kind, unlike
    // primaryTargetId in the target packets.
    in.Remove(targetId);
    in.Remove(doSound);
}

std::string FixedItemStateChangeConfigCmdPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Parent ID: ", objectId);
    describer.Describe("State:     ", state);
    describer.Describe("Target ID: ", targetId);
    describer.Describe("Do Sound:  ", doSound);
    return describer.GetDescription();
}

unsigned int FixedItemTargetConfigCmdPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.Add(objectId);
    out.Add(primaryTargetId);
    out.Add(targets);
    return out.Done();
}

void FixedItemTargetConfigCmdPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    in.Remove(objectId);
    in.Remove(primaryTargetId);
    in.Remove(targets);
}

std::string FixedItemTargetConfigCmdPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Parent ID: ", objectId);
    describer.Describe("Primary Target ID: ", primaryTargetId);
    // The label comes from a virtual method, so the skill packet (code 104) shares this whole body
    // and differs only in its heading. With two targets the text gets the count 2, then two
    // "Target " entries one level deeper.
    describer.Describe(TargetsLabel(), targets.Size());
    for (unsigned int i = 0; i < targets.Size(); ++i) describer.Describe("Target ", targets[i], 1);
    return describer.GetDescription();
}

}  // namespace GAME
