#include "Game/controllers/ControllerNpcHerd.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerNpcHerdAnimal, ControllerAI)
GAME_DEFINE_CLASS(ControllerNpcHerder, ControllerAI)

}  // namespace GAME
