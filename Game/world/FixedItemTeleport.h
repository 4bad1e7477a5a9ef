#pragma once
// A teleport standing in the world; personal portals are described by their TeleportInfo.
#include <cstdint>
#include <string>

#include "Engine/Region.h"
#include "Game/world/FixedItem.h"

namespace GAME {

class FixedItemTeleport : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    // One personal portal.
    struct TeleportInfo {
        uint32_t portalId = 0;
        uint32_t ownerId = 0;
        WorldCoords coords;
        std::string name;
    };
};

}  // namespace GAME
