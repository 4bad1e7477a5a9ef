#pragma once
// What the interface's mouse cursor carries: the host forwards each mouse event
// on a panel to the handler, which carries out the game action it stands for.
#include <cstdint>
#include <vector>

#include "Engine/Math.h"
#include "Game/items/EquipmentCtrl.h"

namespace GAME {

class ControllerPlayer;
class GraphicsCanvas;
class HotSlotOption;
class Player;
class PlayerInventoryCtrl;
class SoundPak;

// The cursor picture the interface shows while a handler is active.
enum WidgetCursorType : int32_t {
    WidgetCursorType_Default = 1,
    WidgetCursorType_RelicCombine = 7,
};

class CursorHandler {
public:
    CursorHandler() = default;
    // Destroys the activation sound.
    virtual ~CursorHandler();
    CursorHandler(const CursorHandler&) = delete;
    CursorHandler& operator=(const CursorHandler&) = delete;

    virtual void DeleteThis() { delete this; }
    // Inventory sack coordinates of the panel under the cursor.
    virtual void SetRelativePosition(const Vec2& position) { relativePosition_ = position; }
    // Screen position where the cursor image is drawn.
    virtual void SetDisplayPosition(const Vec2& position) { displayPosition_ = position; }
    virtual void PlayActivationSound();

    // Which panels the handler can act on; what the interface makes of them is its own.
    virtual bool AcceptsHotSlots() const = 0;
    virtual bool AcceptsInventory() const = 0;
    virtual bool AcceptsTrade() const = 0;
    virtual bool AcceptsEquipment() const = 0;
    virtual bool AcceptsMarket() const = 0;

    virtual void Render(GraphicsCanvas& canvas) const = 0;
    virtual void Update() {}
    // The cursor carries nothing any more: the interface may delete the handler.
    virtual bool IsComplete() const = 0;
    virtual void ActivateWorld() = 0;
    virtual bool Cancel() = 0;
    virtual bool Escape();
    virtual WidgetCursorType GetGameCursorType() const { return WidgetCursorType_Default; }
    virtual void PrimaryInitialize() {}
    virtual void SecondaryInitialize() {}
    virtual void SetId(uint32_t) {}
    virtual void SetOption(HotSlotOption*) {}
    virtual uint32_t GetId() const { return 0; }
    virtual HotSlotOption* GetOption() const { return nullptr; }
    virtual void GetInventoryHighlights(std::vector<Rect>&, std::vector<Rect>&, std::vector<Rect>&, uint32_t&) {}
    virtual bool PrimaryInventoryActivate() { return false; }
    virtual bool SecondaryInventoryActivate() { return false; }
    virtual void SetEquipId(EquipmentCtrlLocation, uint32_t) {}
    virtual bool IsEquipConflict(EquipmentCtrlLocation, bool&) { return false; }
    virtual bool PrimaryEquipActivate(EquipmentCtrlLocation) { return false; }
    virtual bool SecondaryEquipActivate(EquipmentCtrlLocation) { return false; }
    virtual bool PrimaryTradeActivate() { return false; }
    virtual bool PrimaryMarketActivate() { return false; }
    virtual bool SecondaryMarketActivate() { return false; }

    // The player is kept by id and looked up at each use.
    void SetPlayer(Player* player);
    Player* GetPlayer() const;
    void SetMarketId(uint32_t marketId) { marketId_ = marketId; }
    uint32_t GetMarketId() const { return marketId_; }
    const Vec2& GetRelativePosition() const { return relativePosition_; }
    const Vec2& GetDisplayPosition() const { return displayPosition_; }
    SoundPak* GetActivationSound() const { return activationSound_; }

protected:
    ControllerPlayer* GetPlayerCtrl() const;
    PlayerInventoryCtrl* GetInventoryCtrl() const;
    EquipmentCtrl* GetEquipmentCtrl() const;
    // Owned from then on.
    void SetActivationSound(SoundPak* sound) { activationSound_ = sound; }

private:
    Vec2 displayPosition_;
    Vec2 relativePosition_;
    uint32_t playerId_ = 0;
    SoundPak* activationSound_ = nullptr;
    uint32_t marketId_ = 0;
};

}  // namespace GAME
