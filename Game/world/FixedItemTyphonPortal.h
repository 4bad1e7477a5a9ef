#pragma once
// The portal that opens at the end of the game, once the final boss has fallen.
#include "Game/world/FixedItem.h"

namespace GAME {

class FixedItemTyphonPortal : public FixedItem {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
