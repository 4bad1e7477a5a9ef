#include "Game/controllers/ControllerStooge.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerStooge, ControllerCombat)

}  // namespace GAME
