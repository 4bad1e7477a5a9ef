#include "Game/world/Decoration.h"

namespace GAME {

GAME_DEFINE_CLASS(Decoration, Actor)

}  // namespace GAME
