#include "Game/world/FixedItem.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItem, Actor)

}  // namespace GAME
