#pragma once
// An item moved with the cursor, with the hidden potions of its stack: out of
// the bag and off the body while carried, until it is put down, sold, offered,
// dropped or given back.
#include <cstdint>
#include <vector>

#include "Game/items/CursorHandler.h"

namespace GAME {

class CursorHandlerItemMove : public CursorHandler {
public:
    bool AcceptsHotSlots() const override { return false; }
    bool AcceptsInventory() const override { return true; }
    bool AcceptsTrade() const override { return true; }
    bool AcceptsEquipment() const override { return true; }
    bool AcceptsMarket() const override { return true; }

    void Render(GraphicsCanvas& canvas) const override;
    bool IsComplete() const override { return itemId_ == 0; }
    // The item and its stacked potions are dropped beside the player.
    void ActivateWorld() override;
    // Gives everything back, the item first; false, keeping the rest, at the
    // first that finds no place.
    bool Cancel() override;
    // A right-click handler sells at once.
    void SecondaryInitialize() override { QuickSale(); }
    // Holds the item, taken out of the bag (a potion brings its hidden potions).
    void SetId(uint32_t id) override;
    uint32_t GetId() const override { return itemId_; }
    void GetInventoryHighlights(std::vector<Rect>& placed, std::vector<Rect>& okConflicts,
                                std::vector<Rect>& badConflicts, uint32_t& itemUnder) override;
    // Puts the held item down at the relative position, taking up whatever one
    // item lay there; across two items nothing happens.
    bool PrimaryInventoryActivate() override;
    bool SecondaryInventoryActivate() override;
    // Holds the item, taken off the body.
    void SetEquipId(EquipmentCtrlLocation location, uint32_t id) override;
    bool IsEquipConflict(EquipmentCtrlLocation location, bool& flag) override;
    // Wears the held item; the cursor then holds what it displaced.
    bool PrimaryEquipActivate(EquipmentCtrlLocation location) override;
    bool SecondaryEquipActivate(EquipmentCtrlLocation location) override;
    // Offers the item, then its stacked potions from the last.
    bool PrimaryTradeActivate() override;
    bool PrimaryMarketActivate() override;
    bool SecondaryMarketActivate() override { return PrimaryMarketActivate(); }

    // With nothing held: takes the offered item out of the trade and holds the
    // object made again for the player. False when the trade refuses.
    bool TakeBackTradeOffer(uint32_t offeredId);
    const std::vector<uint32_t>& GetStackedPotions() const { return stacked_; }

private:
    // Sells the held item at once when a market is open and the engine's option 0 is on.
    bool QuickSale();
    // The held item was sold: it and each stacked potion leave the player.
    void SellHeld();
    void Empty();

    uint32_t itemId_ = 0;
    std::vector<uint32_t> stacked_;
};

}  // namespace GAME
