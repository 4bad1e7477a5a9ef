#pragma once
// A right click on a one-shot item in the bag: the item is used at once.
#include <cstdint>

#include "Game/items/CursorHandler.h"

namespace GAME {

class CursorHandlerOneShotUse : public CursorHandler {
public:
    bool AcceptsHotSlots() const override { return false; }
    bool AcceptsInventory() const override { return true; }
    bool AcceptsTrade() const override { return false; }
    bool AcceptsEquipment() const override { return false; }
    bool AcceptsMarket() const override { return false; }

    // Draws nothing.
    void Render(GraphicsCanvas&) const override {}
    bool IsComplete() const override { return itemId_ == 0; }
    void ActivateWorld() override { itemId_ = 0; }
    bool Cancel() override { return false; }
    // Uses the item and empties the cursor.
    void SecondaryInitialize() override;
    void SetId(uint32_t id) override { itemId_ = id; }
    uint32_t GetId() const override { return itemId_; }

private:
    uint32_t itemId_ = 0;
};

}  // namespace GAME
