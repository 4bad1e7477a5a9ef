#include "Game/characters/Pet.h"

namespace GAME {

GAME_DEFINE_CLASS(Pet, Monster)

}  // namespace GAME
