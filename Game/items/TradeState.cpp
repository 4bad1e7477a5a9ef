/*
 * Holds what one side of a trade offers and settles it when the trade ends. Sack entries are
 * object ids, so a settled trade needs two things: the sack emptied and the objects destroyed.
 * PlaceItem fills the sack; RemoveItems and DeleteAndCreateItemsForPlayer note the ids before
 * emptying it, because the list is gone afterwards. New items reach the main player through
 * GiveCopyToPlayer, under fresh ids.
 */
#include "Game/items/TradeState.h"

#include <cmath>
#include <vector>

#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/network/ClientRequests.h"

namespace GAME {

namespace {


void DestroyItems(const std::vector<uint32_t>& ids) {
    ObjectManager& objects = Objects();
    for (uint32_t id : ids)
        if (Object* item = objects.GetObject(id)) objects.DestroyObjectEx(item, "Project/Game/TradeState", __LINE__);
}

std::vector<uint32_t> Ids(const InventorySack& sack) {
    std::vector<uint32_t> ids;
    ids.reserve(sack.GetInventory().size());
    for (const auto& [id, rect] : sack.GetInventory()) ids.push_back(id);
    return ids;
}

// Touching edges do not overlap: with a at x 0, width 32, and b at x 32, 0 + 32 <= 32 holds and
// the result is false.
bool RectsOverlap(const Rect& a, const Rect& b) {
    return !(b.x + b.width <= a.x || a.x + a.width <= b.x || b.y + b.height <= a.y || a.y + a.height <= b.y);
}

}  // namespace

bool TradeState::RemoveItem(unsigned int itemId) {
    if (!items_.RemoveItem(itemId)) return false;
    // Reached only for an id the sack held, so an id from elsewhere never destroys an object.
    DestroyItems({itemId});
    return true;
}

void TradeState::Clear() {
    goldAmount_ = 0;
    finalized_ = false;
    items_.RemoveAllItems();
}

void TradeState::DestroyObjects() { items_.DestroyAllItems(); }

void TradeState::RemoveItems(ControllerPlayer* controller) {
    std::vector<uint32_t> ids = Ids(items_);
    items_.TakeAllItems(controller);
    DestroyItems(ids);
}

void TradeState::DeleteAndCreateItemsForPlayer(ControllerPlayer*) {
    std::vector<uint32_t> ids = Ids(items_);
    // The copies are made while the sack's objects still exist, since each copy is described from
    // its original.
    for (uint32_t id : ids)
        if (const Item* item = Objects().GetObject<Item>(id)) GiveCopyToPlayer(*item);
    items_.RemoveAllItems();
    DestroyItems(ids);
}

uint32_t TradeState::GiveCopyToPlayer(const Item& item) {
    Player* player = gGameEngine ? gGameEngine->GetMainPlayer() : nullptr;
    if (!player) return 0;
    ItemReplicaInfo replica;
    item.GetItemReplicaInfo(replica);
    // The replica carries the original's id until this line; the copy needs its own, as the
    // original is still alive here.
    replica.objectId = Objects().CreateObjectID();
    Item* copy = Item::CreateItem(replica);
    if (!copy) return 0;
    player->GiveItemToCharacter(copy);
    // A client's player holds it once the server, which owes it, is told.
    NoteRemade(item.GetObjectId(), replica.objectId);
    TellItemMade(*player, replica, true);
    return replica.objectId;
}

bool TradeState::PlaceItem(const Vec2& gridPosition, Item* item) {
    if (!item) return false;
    const uint32_t id = item->GetObjectId();
    if (items_.GetInventory().count(id) != 0) return false;
    Vec2 point = items_.GridToPixels(gridPosition);
    if (std::isfinite(point.x) && std::isfinite(point.y) && point.x >= 0.0f && point.y >= 0.0f &&
        items_.AddItem(point, item, false)) {
        // Copied by value, because RemoveItem below drops the entry. With 8 columns of 32 pixels
        // the width is 256: a 64 wide item at x 224 ends at 288 and does not fit.
        const Rect placed = items_.GetInventory().at(id);
        const float width = static_cast<float>(items_.GetWidth()) * items_.GetCellWidth();
        const float height = static_cast<float>(items_.GetHeight()) * items_.GetCellHeight();
        bool fits = placed.Right() <= width && placed.Bottom() <= height;
        for (const auto& [other, rect] : items_.GetInventory())
            if (fits && other != id && RectsOverlap(rect, placed)) fits = false;
        if (fits) return true;
        // The first placing is undone before the search for room, so that the item does not block
        // its own space.
        items_.RemoveItem(id);
    }
    Vec2 found = items_.AddItemAndReturnPoint(item);
    // A negative x is the sign that no room was found.
    if (found.x < 0.0f) return false;
    item->PlayDropSound();
    return true;
}

}  // namespace GAME
