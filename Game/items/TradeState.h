#pragma once
// One side of a trade: the items and gold offered and whether that side has confirmed.
#include <cstdint>

#include "Game/items/InventorySack.h"

namespace GAME {

class ControllerPlayer;
class Item;

class TradeState {
public:
    TradeState() = default;
    virtual ~TradeState() = default;
    TradeState(const TradeState&) = delete;
    TradeState& operator=(const TradeState&) = delete;

    InventorySack& GetInventorySack() { return items_; }
    const InventorySack& GetInventorySack() const { return items_; }
    void SetFinalized(bool finalized) { finalized_ = finalized; }
    bool GetFinalized() const { return finalized_; }
    void SetGoldAmount(unsigned int amount) { goldAmount_ = amount; }
    unsigned int GetGoldAmount() const { return goldAmount_; }

    // Takes the item out of the sack and destroys it: the sack's objects are
    // copies that belong to the trade alone. False when the sack holds no such id.
    bool RemoveItem(unsigned int itemId);
    // Gold 0, not confirmed, the sack emptied without destroying its items.
    void Clear();
    void DestroyObjects();
    // Each item leaves the player's inventory; the sack's copies are destroyed.
    void RemoveItems(ControllerPlayer* controller);
    // Each item is made again for the main player, at once and on this
    // machine, where the player lives; the sack's copies are then destroyed.
    void DeleteAndCreateItemsForPlayer(ControllerPlayer* controller);
    // A new object of the item's description for the main player; its id, 0 when none was made.
    static uint32_t GiveCopyToPlayer(const Item& item);
    void ReturnItems(ControllerPlayer* controller) { DeleteAndCreateItemsForPlayer(controller); }

    // Puts a peer's item at the cell, or wherever there is room when the cell
    // lies outside the sack or over another item. False, the sack unchanged,
    // when there is no room.
    bool PlaceItem(const Vec2& gridPosition, Item* item);

private:
    InventorySack items_;
    bool finalized_ = false;
    uint32_t goldAmount_ = 0;
};

}  // namespace GAME
