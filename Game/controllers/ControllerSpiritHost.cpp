#include "Game/controllers/ControllerSpiritHost.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerSpiritHost, ControllerMonster)

}  // namespace GAME
