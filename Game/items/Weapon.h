#pragma once
// An equipment item held in the hands to attack with.
#include "Game/items/ItemEnums.h"
#include "Game/items/ItemEquipment.h"

namespace GAME {

class Weapon : public ItemEquipment {
    GAME_DECLARE_CLASS()
public:
    // Each kind of weapon answers its own type.
    virtual Weapon_Type GetWeaponType() const { return Weapon_Generic; }
};

}  // namespace GAME
