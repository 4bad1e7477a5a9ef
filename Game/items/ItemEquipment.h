#pragma once
// An item that can be equipped and contributes attributes.
#include "Game/items/Item.h"

namespace GAME {

class ItemEquipment : public Item {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
