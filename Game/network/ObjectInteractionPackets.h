#pragma once
// Packets in which commands addressed to one character travel to the other
// machines; the first field names the character.
#include <cstdint>
#include <string>

#include "Engine/ObjectInteractionPacket.h"

namespace GAME {

// The play-sound command: a sound of the character's net-sound list (code 115).
class PlaySoundConfigCmdPacket : public ObjectInteractionPacket {
public:
    static constexpr int32_t kType = 115;
    PlaySoundConfigCmdPacket() : ObjectInteractionPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    // The sound's index in the character's net-sound list.
    uint32_t soundId = 0;
};

}  // namespace GAME
