#include "Game/world/PatrolPoint.h"

namespace GAME {

GAME_DEFINE_CLASS(PatrolPoint, Actor)

}  // namespace GAME
