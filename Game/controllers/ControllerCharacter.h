#pragma once
// The controller layer through which a controller asks its character to change
// its items.
#include <cstdint>

#include "Game/controllers/ControllerBaseCharacter.h"

namespace GAME {

class ControllerCharacter : public ControllerBaseCharacter {
    GAME_DECLARE_CLASS()
public:
    virtual void AllowDualWieldWeapons(bool /*allow*/) {}
    // Drops the item at a random place beside the character.
    virtual void SendDropItemRandom(uint32_t /*itemId*/) {}
};

}  // namespace GAME
