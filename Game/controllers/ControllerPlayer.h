#pragma once
// The controller that turns the user's requests into the player character's actions.
#include <cstdint>

#include "Game/controllers/ControllerAI.h"

namespace GAME {

class ControllerPlayer : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    // False when the inventory has no room for the item.
    virtual bool GiveItemToPlayer(uint32_t /*itemId*/) { return false; }
    virtual void ClearTarget() {}
};

}  // namespace GAME
