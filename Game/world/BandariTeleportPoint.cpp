#include "Game/world/BandariTeleportPoint.h"

namespace GAME {

GAME_DEFINE_CLASS(BandariTeleportPoint, Actor)

}  // namespace GAME
