#include "Game/characters/AmbientCharacter.h"

namespace GAME {

GAME_DEFINE_CLASS(AmbientCharacter, Character)

}  // namespace GAME
