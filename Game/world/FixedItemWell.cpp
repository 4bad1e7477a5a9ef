/*
 * Registers the well's class and gives state changes an empty body.
 */
#include "Game/world/FixedItemWell.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemWell, FixedItem)

void FixedItemWell::SetFixedItemState(FixedItem_State, unsigned int, bool, bool) {}

}  // namespace GAME
