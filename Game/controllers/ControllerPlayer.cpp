#include "Game/controllers/ControllerPlayer.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerPlayer, ControllerAI)

}  // namespace GAME
