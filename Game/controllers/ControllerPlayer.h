#pragma once
// The controller that turns the user's requests into the player character's actions.
#include <cstdint>

#include "Game/controllers/ControllerAI.h"
#include "Game/items/PlayerInventoryCtrl.h"

namespace GAME {

class ControllerPlayer : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    ControllerPlayer();
    ControllerPlayer(const ControllerPlayer&) = delete;
    ControllerPlayer& operator=(const ControllerPlayer&) = delete;

    PlayerInventoryCtrl& GetInventoryCtrl() { return inventory_; }
    const PlayerInventoryCtrl& GetInventoryCtrl() const { return inventory_; }
    // Hands the parent player to the equipment and inventory controls.
    void PostParentAttached() override;
    // False when the inventory has no room for the item.
    virtual bool GiveItemToPlayer(uint32_t /*itemId*/) { return false; }
    virtual void ClearTarget() {}

private:
    PlayerInventoryCtrl inventory_;
};

}  // namespace GAME
