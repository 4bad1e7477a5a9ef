#pragma once
// An equipment item held in the hands to attack with.
#include "Game/items/ItemEquipment.h"

namespace GAME {

class Weapon : public ItemEquipment {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
