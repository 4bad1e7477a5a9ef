#include "Game/world/NpcWanderPoint.h"

namespace GAME {

GAME_DEFINE_CLASS(NpcWanderPoint, Actor)

}  // namespace GAME
