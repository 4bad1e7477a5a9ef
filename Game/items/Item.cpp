#include "Game/items/Item.h"

namespace GAME {

GAME_DEFINE_CLASS(Item, Actor)

}  // namespace GAME
