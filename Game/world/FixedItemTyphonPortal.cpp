#include "Game/world/FixedItemTyphonPortal.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemTyphonPortal, FixedItem)

}  // namespace GAME
