#pragma once
// A hot-slot option dragged with the cursor; the hot-slot bar takes it from
// the handler and stores a copy.
#include <cstdint>

#include "Game/items/CursorHandler.h"

namespace GAME {

struct GraphicsTexture;

class CursorHandlerHotSlotOption : public CursorHandler {
public:
    CursorHandlerHotSlotOption() = default;
    // Unloads the bitmap and deletes the option.
    ~CursorHandlerHotSlotOption() override;

    bool AcceptsHotSlots() const override { return true; }
    bool AcceptsInventory() const override { return false; }
    bool AcceptsTrade() const override { return false; }
    bool AcceptsEquipment() const override { return false; }
    bool AcceptsMarket() const override { return false; }

    void Render(GraphicsCanvas& canvas) const override;
    bool IsComplete() const override { return option_ == nullptr; }
    void ActivateWorld() override { SetOption(nullptr); }
    bool Cancel() override {
        SetOption(nullptr);
        return true;
    }
    // A new skill option when the id names a live skill; nothing otherwise.
    void SetId(uint32_t skillId) override;
    // Owned from then on; the one held before is deleted.
    void SetOption(HotSlotOption* option) override;
    HotSlotOption* GetOption() const override { return option_; }

private:
    HotSlotOption* option_ = nullptr;
    const GraphicsTexture* bitmap_ = nullptr;
};

}  // namespace GAME
