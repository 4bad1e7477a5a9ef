#pragma once
// One marker of the detail map (minimap), appended by the entities that show
// themselves there and by the game for the players.
#include <cstdint>
#include <string>

#include "Engine/Region.h"

namespace GAME {

struct MinimapGameNugget {
    int32_t type = 0;   // what the marker shows; each entity kind sets its own
    uint32_t flag = 0;  // for a player: in the main player's party
    std::u16string name;
    WorldVec3 position;
    Vec3 direction{0, 0, 1};
};

}  // namespace GAME
