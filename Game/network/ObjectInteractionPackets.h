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

// A fixed item's state change (code 102): the new state, the user (may be
// none) and whether the change sounds.
class FixedItemStateChangeConfigCmdPacket : public ObjectInteractionPacket {
public:
    static constexpr int32_t kType = 102;
    FixedItemStateChangeConfigCmdPacket() : ObjectInteractionPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    uint32_t state = 0;
    SmartObjectIdNullable targetId{this};
    bool doSound = false;
};

// A fixed item used on targets (code 103) or firing its skill at them (code
// 104): the user, then the targets.
class FixedItemTargetConfigCmdPacket : public ObjectInteractionPacket {
public:
    static constexpr int32_t kType = 103;
    FixedItemTargetConfigCmdPacket() : ObjectInteractionPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    SmartObjectId primaryTargetId{this};
    SmartObjectIdList targets{this};

protected:
    explicit FixedItemTargetConfigCmdPacket(int32_t type) : ObjectInteractionPacket(type) {}
    virtual const char* TargetsLabel() const { return "Secondary Target IDs:"; }
};

class FixedItemSkillTargetConfigCmdPacket : public FixedItemTargetConfigCmdPacket {
public:
    static constexpr int32_t kType = 104;
    FixedItemSkillTargetConfigCmdPacket() : FixedItemTargetConfigCmdPacket(kType) {}

protected:
    const char* TargetsLabel() const override { return "Skill Target IDs:"; }
};

}  // namespace GAME
