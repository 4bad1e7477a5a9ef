#pragma once
// The two player records that travel in heartbeats and player lists.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Region.h"

namespace GAME {

struct PlayerNetHeartbeatInfo {
    uint32_t objectId = 0;  // top four bits: the index of the owning host
    float life = 0, maxLife = 0, mana = 0, maxMana = 0;
    uint32_t level = 0;
    uint32_t partyId = 0;
    WorldVec3 position;
    std::string classTag;
    std::vector<std::string> statusSkills;  // record names
};

class PlayerNetBasicInfo {
public:
    virtual ~PlayerNetBasicInfo() = default;
    PlayerNetBasicInfo() = default;
    PlayerNetBasicInfo(const PlayerNetBasicInfo&) = default;
    PlayerNetBasicInfo(PlayerNetBasicInfo&&) = default;
    PlayerNetBasicInfo& operator=(const PlayerNetBasicInfo&) = default;
    PlayerNetBasicInfo& operator=(PlayerNetBasicInfo&&) = default;
    // Replaces the heartbeat part only; name and gender stay.
    PlayerNetBasicInfo& operator=(const PlayerNetHeartbeatInfo& heartbeat) {
        info = heartbeat;
        return *this;
    }

    PlayerNetHeartbeatInfo info;
    std::u16string name;
    bool isMale = false;
};

}  // namespace GAME
