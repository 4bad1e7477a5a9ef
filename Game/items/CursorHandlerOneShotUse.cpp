/*
 * Uses the held item through the player's bag, then clears the id, which completes the handler.
 */
#include "Game/items/CursorHandlerOneShotUse.h"

#include "Game/items/PlayerInventoryCtrl.h"

namespace GAME {

void CursorHandlerOneShotUse::SecondaryInitialize() {
    if (PlayerInventoryCtrl* bag = GetInventoryCtrl()) bag->UseOneShot(itemId_);
    itemId_ = 0;
}

}  // namespace GAME
