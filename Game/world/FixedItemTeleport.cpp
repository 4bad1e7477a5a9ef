#include "Game/world/FixedItemTeleport.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemTeleport, FixedItem)

}  // namespace GAME
