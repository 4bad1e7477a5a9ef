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

}  // namespace GAME
