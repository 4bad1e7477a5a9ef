#include "Game/controllers/ControllerNpc2.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerNpc2, ControllerAI)

}  // namespace GAME
