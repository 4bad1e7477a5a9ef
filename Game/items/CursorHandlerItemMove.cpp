#include "Game/items/CursorHandlerItemMove.h"

#include "Engine/Engine.h"
#include "Engine/GraphicsCanvas.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Options.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/items/PlayerInventoryCtrl.h"
#include "Game/items/TradeManager.h"

namespace GAME {

namespace {
// The engine option that lets a right click sell to an open market at once.
constexpr int kQuickSaleOption = 0;
constexpr int kFocusedSack = -1;
}  // namespace

void CursorHandlerItemMove::Empty() {
    itemId_ = 0;
    stacked_.clear();
}

// The cursor holds only what it took out of the bag or off the body: an item
// held anywhere else at the same time would be put down twice.
void CursorHandlerItemMove::SetId(uint32_t id) {
    itemId_ = 0;
    stacked_.clear();
    if (id == 0) return;
    if (PlayerInventoryCtrl* bag = GetInventoryCtrl(); bag && bag->RemoveItem(id, stacked_)) itemId_ = id;
}

void CursorHandlerItemMove::SetEquipId(EquipmentCtrlLocation, uint32_t id) {
    itemId_ = 0;
    stacked_.clear();
    if (EquipmentCtrl* equipment = GetEquipmentCtrl(); equipment && id != 0 && equipment->RemoveItem(id)) itemId_ = id;
}

bool CursorHandlerItemMove::IsEquipConflict(EquipmentCtrlLocation location, bool& flag) {
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    return !equipment || !equipment->CanItemBePlaced(location, itemId_, flag);
}

bool CursorHandlerItemMove::PrimaryEquipActivate(EquipmentCtrlLocation location) {
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    bool flag = false;
    if (!equipment || !equipment->CanItemBePlaced(location, itemId_, flag)) return false;
    uint32_t displaced = itemId_;
    equipment->PlaceItem(location, displaced);
    Empty();
    itemId_ = displaced;
    return true;
}

bool CursorHandlerItemMove::SecondaryEquipActivate(EquipmentCtrlLocation location) {
    if (GetMarketId() == 0) return PrimaryEquipActivate(location);
    return QuickSale();
}

bool CursorHandlerItemMove::PrimaryInventoryActivate() {
    PlayerInventoryCtrl* bag = GetInventoryCtrl();
    if (!bag) return false;
    const Vec2& point = GetRelativePosition();
    std::vector<Rect> conflicts;
    Rect placed;
    bag->GetConflicts(point, itemId_, conflicts, placed, kFocusedSack);
    if (conflicts.size() >= 2) return false;
    // An item larger than the sack is aligned past its top or left edge: it
    // cannot go there at all.
    if (itemId_ != 0 && (placed.x < 0.0f || placed.y < 0.0f)) return false;

    const uint32_t held = itemId_;
    std::vector<uint32_t> heldStack = std::move(stacked_);
    const uint32_t taken = conflicts.empty() ? bag->GetItemUnderPoint(point, kFocusedSack)
                                             : bag->GetItemUnderPoint(Vec2(conflicts[0].x, conflicts[0].y), kFocusedSack);
    SetId(taken);
    if (held != 0) {
        const Vec2 corner(placed.x, placed.y);
        if (!heldStack.empty())
            bag->AddStackedItem(corner, held, heldStack, kFocusedSack);
        else
            bag->AddItem(corner, held, kFocusedSack);
    }
    return true;
}

bool CursorHandlerItemMove::SecondaryInventoryActivate() {
    if (GetMarketId() != 0)
        QuickSale();
    else
        Cancel();
    return true;
}

void CursorHandlerItemMove::GetInventoryHighlights(std::vector<Rect>& placedRects, std::vector<Rect>& okConflicts,
                                                   std::vector<Rect>& badConflicts, uint32_t& itemUnder) {
    itemUnder = 0;
    PlayerInventoryCtrl* bag = GetInventoryCtrl();
    if (!bag) return;
    std::vector<Rect> conflicts;
    Rect placed;
    bag->GetConflicts(GetRelativePosition(), itemId_, conflicts, placed, kFocusedSack);
    itemUnder = bag->GetItemUnderPoint(GetRelativePosition(), kFocusedSack);
    std::vector<Rect>& into = conflicts.size() < 2 ? okConflicts : badConflicts;
    // An empty cursor has no placement to show.
    if (conflicts.size() < 2 && itemId_ != 0) placedRects.push_back(placed);
    into.insert(into.end(), conflicts.begin(), conflicts.end());
}

bool CursorHandlerItemMove::QuickSale() {
    const uint32_t market = GetMarketId();
    if (market == 0 || itemId_ == 0 || !gGameEngine || !gEngine->GetOptions().GetBool(kQuickSaleOption)) return false;
    if (!gGameEngine->PlayerSaleRequest(market, itemId_, false)) return false;
    SellHeld();
    return true;
}

void CursorHandlerItemMove::SellHeld() {
    ControllerPlayer* controller = GetPlayerCtrl();
    if (controller) controller->SendRemoveItemFromInventory(itemId_);
    for (uint32_t id : stacked_) {
        if (gGameEngine->PlayerSaleRequest(GetMarketId(), id, true)) {
            if (controller) controller->SendRemoveItemFromInventory(id);
        } else if (controller && !controller->GiveItemToPlayer(id)) {
            // A potion the merchant would not take is not paid for: it stays the player's.
            controller->SendDropItemRandom(id);
        }
    }
    Empty();
}

bool CursorHandlerItemMove::PrimaryMarketActivate() {
    const uint32_t market = GetMarketId();
    if (itemId_ == 0 || !gGameEngine || !gGameEngine->PlayerSaleRequest(market, itemId_, false)) {
        Cancel();
        return false;
    }
    SellHeld();
    return true;
}

bool CursorHandlerItemMove::PrimaryTradeActivate() {
    TradeManager* trade = gGameEngine ? gGameEngine->GetTradeManager() : nullptr;
    if (itemId_ == 0 || !trade || !trade->HandleAddItemOutbound(Vec2(0.0f, 0.0f), itemId_)) {
        Cancel();
        return false;
    }
    // The offered copy stands for the item now: the original leaves the player.
    itemId_ = 0;
    while (!stacked_.empty()) {
        if (!trade->HandleAddItemOutbound(Vec2(0.0f, 0.0f), stacked_.back())) {
            Cancel();
            return true;
        }
        stacked_.pop_back();
    }
    return true;
}

bool CursorHandlerItemMove::TakeBackTradeOffer(uint32_t offeredId) {
    TradeManager* trade = gGameEngine ? gGameEngine->GetTradeManager() : nullptr;
    if (itemId_ != 0 || !trade) return false;
    uint32_t returned = 0;
    if (!trade->HandleRemoveItemOutbound(offeredId, &returned)) return false;
    // Only an object already made here and placed on the player can be held;
    // one still on its way reaches the bag as any new item does.
    // A potion that joined a stack stays there.
    if (returned == 0) return true;
    if (EquipmentCtrl* equipment = GetEquipmentCtrl(); equipment && equipment->RemoveItem(returned)) {
        itemId_ = returned;
    } else if (PlayerInventoryCtrl* bag = GetInventoryCtrl(); bag && bag->RemoveItem(returned, stacked_)) {
        itemId_ = returned;
    }
    return true;
}

void CursorHandlerItemMove::ActivateWorld() {
    if (ControllerPlayer* controller = GetPlayerCtrl()) {
        controller->SendDropItemRandom(itemId_);
        for (uint32_t id : stacked_) controller->SendDropItemRandom(id);
    }
    Empty();
}

bool CursorHandlerItemMove::Cancel() {
    ControllerPlayer* controller = GetPlayerCtrl();
    if (!controller) return itemId_ == 0 && stacked_.empty();
    if (itemId_ != 0) {
        if (!controller->GiveItemToPlayer(itemId_)) return false;
        itemId_ = 0;
    }
    size_t given = 0;
    for (; given < stacked_.size(); ++given)
        if (!controller->GiveItemToPlayer(stacked_[given])) break;
    stacked_.erase(stacked_.begin(), stacked_.begin() + static_cast<std::ptrdiff_t>(given));
    // What found no place stays on the cursor, a potion in front of its stack.
    if (!stacked_.empty()) {
        itemId_ = stacked_.front();
        stacked_.erase(stacked_.begin());
        return false;
    }
    return true;
}

void CursorHandlerItemMove::Render(GraphicsCanvas& canvas) const {
    Item* item = Objects().GetObject<Item>(itemId_);
    const GraphicsTexture* bitmap = item ? item->GetBitmap() : nullptr;
    if (!bitmap) return;
    Rect size(0.0f, 0.0f, static_cast<float>(bitmap->GetWidth()), static_cast<float>(bitmap->GetHeight()));
    if (const GraphicsEngine* graphics = gEngine->GetGraphicsEngine(); graphics && graphics->IsDownsizing())
        size = graphics->GetResAdjRect(size);
    const Vec2& at = GetDisplayPosition();
    canvas.RenderBitmap(bitmap->name, Vec2(at.x - size.width * 0.5f, at.y - size.height * 0.5f), 1.0f);
}

}  // namespace GAME
