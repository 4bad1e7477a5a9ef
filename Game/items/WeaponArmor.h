#pragma once
// A weapon worn as armour; its kinds add their own lines before the base stats.
#include "Game/items/Weapon.h"

namespace GAME {

class WeaponArmor : public Weapon {
    GAME_DECLARE_CLASS()
public:
    Item_Type GetItemType() const override { return ItemType_WeaponArmor; }
};

}  // namespace GAME
