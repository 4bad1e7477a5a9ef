#include "Game/characters/Player.h"

namespace GAME {

GAME_DEFINE_CLASS(Player, Character)

}  // namespace GAME
