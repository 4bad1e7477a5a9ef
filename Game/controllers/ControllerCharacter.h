#pragma once
// The controller layer through which a controller asks its character to change
// its items.
#include <cstdint>

#include "Game/controllers/ControllerBaseCharacter.h"
#include "Game/items/EquipmentCtrl.h"

namespace GAME {

class ControllerCharacter : public ControllerBaseCharacter {
    GAME_DECLARE_CLASS()
public:
    ControllerCharacter();
    ControllerCharacter(const ControllerCharacter&) = delete;
    ControllerCharacter& operator=(const ControllerCharacter&) = delete;

    EquipmentCtrl& GetEquipmentCtrl() { return equipment_; }
    const EquipmentCtrl& GetEquipmentCtrl() const { return equipment_; }
    virtual void AllowDualWieldWeapons(bool /*allow*/) {}
    // Drops the item at a random place beside the character.
    virtual void SendDropItemRandom(uint32_t /*itemId*/) {}

private:
    EquipmentCtrl equipment_;
};

}  // namespace GAME
