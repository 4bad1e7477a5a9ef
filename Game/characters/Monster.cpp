#include "Game/characters/Monster.h"

namespace GAME {

GAME_DEFINE_CLASS(Monster, Character)

}  // namespace GAME
