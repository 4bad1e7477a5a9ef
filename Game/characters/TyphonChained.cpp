#include "Game/characters/TyphonChained.h"

namespace GAME {

GAME_DEFINE_CLASS(TyphonChained, Monster)

}  // namespace GAME
