#pragma once
// An equipment item held in the hands to attack with.
#include "Game/items/ItemEnums.h"
#include "Game/items/ItemEquipment.h"

namespace GAME {

class WorldVec3;

class Weapon : public ItemEquipment {
    GAME_DECLARE_CLASS()
public:
    // Each kind of weapon answers its own type.
    virtual Weapon_Type GetWeaponType() const { return Weapon_Generic; }
    // The swing's sound at the place; the weapon's sounds load with its record.
    virtual void PlaySwipeSound(const WorldVec3&) {}
    // Ends the trail a swing leaves.
    virtual void DisableWeaponTrail() {}
};

}  // namespace GAME
