#pragma once
// A relic or charm on the cursor, to be combined with an item in the bag or
// on the body; a combination that needs the user's word waits for the answer.
#include <cstdint>

#include "Game/items/CursorHandler.h"

namespace GAME {

class Entity;
class ItemRelic;
struct GraphicsTexture;

class CursorHandlerRelicCombine : public CursorHandler {
public:
    // Creates the activation sound from the game engine's "relicCursorActivationSound".
    CursorHandlerRelicCombine();
    ~CursorHandlerRelicCombine() override;

    bool AcceptsHotSlots() const override { return false; }
    bool AcceptsInventory() const override { return true; }
    bool AcceptsTrade() const override { return false; }
    bool AcceptsEquipment() const override { return true; }
    bool AcceptsMarket() const override { return false; }

    void Render(GraphicsCanvas& canvas) const override;
    // Acts on the user's answer to a pending confirmation.
    void Update() override;
    bool IsComplete() const override { return relicId_ == 0; }
    void ActivateWorld() override { relicId_ = 0; }
    bool Cancel() override;
    // Refused while a confirmation is pending.
    bool Escape() override;
    WidgetCursorType GetGameCursorType() const override { return WidgetCursorType_RelicCombine; }
    // Holds the relic (it stays in the bag) and unlocks its tutorial page.
    void SetId(uint32_t id) override;
    uint32_t GetId() const override { return relicId_; }
    // Accepting, held and refusing rectangles of the focused sack.
    void GetInventoryHighlights(std::vector<Rect>& accepting, std::vector<Rect>& held, std::vector<Rect>& refusing,
                                uint32_t& itemUnder) override;
    // Combines with the item under the relative position.
    bool PrimaryInventoryActivate() override;
    bool SecondaryInventoryActivate() override { return PrimaryInventoryActivate(); }
    void SetEquipId(EquipmentCtrlLocation location, uint32_t id) override;
    bool IsEquipConflict(EquipmentCtrlLocation location, bool& flag) override;
    // Combines with the item worn there.
    bool PrimaryEquipActivate(EquipmentCtrlLocation location) override;
    bool SecondaryEquipActivate(EquipmentCtrlLocation location) override { return PrimaryEquipActivate(location); }

    uint32_t GetPendingTarget() const { return targetId_; }

protected:
    void CreateBitmap();

private:
    // The held relic, or null with the cursor emptied.
    ItemRelic* LiveRelic();
    bool CombineWith(ItemRelic& relic, uint32_t targetId);

    uint32_t relicId_ = 0;
    const GraphicsTexture* bitmap_ = nullptr;
    uint32_t targetId_ = 0;
};

}  // namespace GAME
