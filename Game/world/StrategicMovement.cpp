#include "Game/world/StrategicMovement.h"

namespace GAME {

GAME_DEFINE_CLASS(StrategicMovementBase, Tile)
GAME_DEFINE_CLASS(StrategicMovementRespawnShrine, StrategicMovementBase)
GAME_DEFINE_CLASS(StrategicMovementTeleportShrine, StrategicMovementBase)

}  // namespace GAME
