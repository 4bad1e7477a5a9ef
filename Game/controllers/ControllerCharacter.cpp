#include "Game/controllers/ControllerCharacter.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerCharacter, ControllerBaseCharacter)

}  // namespace GAME
