#pragma once
// Strategic movement markers: the tiles that mark where players may respawn or teleport.
#include "Engine/EngineRoots.h"

namespace GAME {

class StrategicMovementBase : public Tile {
    GAME_DECLARE_CLASS()
};

// A shrine where a dead player comes back to life.
class StrategicMovementRespawnShrine : public StrategicMovementBase {
    GAME_DECLARE_CLASS()
};

// A shrine between which players teleport.
class StrategicMovementTeleportShrine : public StrategicMovementBase {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
