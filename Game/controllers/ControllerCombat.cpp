#include "Game/controllers/ControllerCombat.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerCombat, ControllerCharacter)

}  // namespace GAME
