#include "Game/controllers/ControllerBaseCharacter.h"

#include "Engine/CharacterAction.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerBaseCharacter, Controller)

// The permission rules that let an action run, wait or be refused arrive with
// the controllers; until then the action is taken and let go.
void ControllerBaseCharacter::HandleAction(CharacterAction* action) { delete action; }

}  // namespace GAME
