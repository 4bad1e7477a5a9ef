#pragma once
// Strategic movement markers: the tiles that mark where players may respawn or teleport.
#include "Engine/EngineRoots.h"

namespace GAME {

class StrategicMovementBase : public Tile {
    GAME_DECLARE_CLASS()
public:
    // Where an approaching character walks to use the marker: its own place
    // until the shrines say otherwise.
    virtual WorldVec3 GetMoveToPoint(unsigned int characterId) const {
        (void)characterId;
        return GetPosition();
    }
    // A character asks to use the marker; the shrines act on it.
    virtual void RequestToUse(unsigned int userId) { (void)userId; }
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
