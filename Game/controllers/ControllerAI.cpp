#include "Game/controllers/ControllerAI.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerAI, ControllerCombat)

}  // namespace GAME
