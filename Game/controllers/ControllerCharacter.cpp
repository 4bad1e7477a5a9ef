#include "Game/controllers/ControllerCharacter.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerCharacter, ControllerBaseCharacter)

ControllerCharacter::ControllerCharacter() { equipment_.SetController(this); }

}  // namespace GAME
