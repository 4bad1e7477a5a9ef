#include "Game/controllers/ControllerRadirov.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerRadirov, ControllerMonster)

}  // namespace GAME
