/*
 * Keeps the ordered ids of the items a character carries, while the objects themselves stay with
 * the ObjectManager and are looked up by id when needed. Adding reads the owner and gender at that
 * moment, so both must be set before the first item goes in. Removing or popping an id leaves its
 * object alive, whereas DestroyAllObjects, which the destructor also calls, ends the objects too.
 */
#include "Game/items/Inventory.h"

#include <algorithm>

#include "Engine/ObjectManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/ItemRelic.h"
#include "Game/items/OneShot.h"

namespace GAME {

namespace {
// Tutorial pages a first pick-up of each kind unlocks.
constexpr unsigned int kPotionPage = 13;
constexpr unsigned int kSackPage = 24;
constexpr unsigned int kRelicPage = 18;
}  // namespace

Inventory::Inventory() = default;

Inventory::~Inventory() { DestroyAllObjects(); }

// The listener is not copied, so the new inventory starts with a default-constructed one.
Inventory::Inventory(const Inventory& other) : ownerId_(other.ownerId_), gender_(other.gender_), items_(other.items_) {}

Inventory& Inventory::operator=(const Inventory& other) {
    ownerId_ = other.ownerId_;
    gender_ = other.gender_;
    items_ = other.items_;
    return *this;
}

// Needs a non-null gGameEngine, which the caller tests. An id that matches none of the kinds still
// raises the counter but unlocks no page.
void Inventory::CountTutorialPickup(uint32_t itemId) {
    gGameEngine->IncrementTutorialItemsPickedUp();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    if (objects.GetObject<OneShot_PotionHealth>(itemId) || objects.GetObject<OneShot_PotionMana>(itemId)) {
        gGameEngine->SetTutorialPotionPickedUp();
        gGameEngine->UnlockTutorialPage(kPotionPage, true);
    } else if (objects.GetObject<OneShot_Sack>(itemId)) {
        gGameEngine->UnlockTutorialPage(kSackPage, true);
    } else if (objects.GetObject<ItemRelic>(itemId)) {
        gGameEngine->UnlockTutorialPage(kRelicPage, true);
    }
}

void Inventory::AddItemToInventory(uint32_t itemId, bool restore) {
    if (gGameEngine) {
        const uint32_t localPlayer = gGameEngine->GetPlayerId();
        // A player id of 0 counts as local too, whoever the owner is.
        if (localPlayer == 0 || localPlayer == ownerId_) CountTutorialPickup(itemId);
    }
    // Runs ahead of the duplicate test, so an item already listed still takes the current gender.
    if (Item* item = Singleton<ObjectManager>::Get()->GetObject<Item>(itemId)) item->SetGender(gender_);
    if (itemId == 0 || IsItemInInventory(itemId)) return;
    GameEvent_ItemAdd event;
    event.ownerId = ownerId_;
    event.itemId = itemId;
    event.restore = restore;
    // Sent before the push, so a lookup made during the send does not find the id here yet.
    itemAddListener_.Send(event);
    items_.push_back(itemId);
}

void Inventory::RemoveItemFromInventory(uint32_t itemId) {
    if (itemId == 0) return;
    items_.erase(std::remove(items_.begin(), items_.end(), itemId), items_.end());
}

uint32_t Inventory::PopInventoryItem() {
    if (items_.empty()) return 0;
    const uint32_t id = items_.front();
    items_.erase(items_.begin());
    return id;
}

bool Inventory::IsItemInInventory(uint32_t itemId) const {
    return std::find(items_.begin(), items_.end(), itemId) != items_.end();
}

bool Inventory::IsItemInInventory(const std::string& recordName) const {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // A stale id says nothing about the items after it.
    return std::any_of(items_.begin(), items_.end(), [&](uint32_t id) {
        const Item* item = objects.GetObject<Item>(id);
        return item && FileNamesEqual(item->GetObjectName(), recordName);
    });
}

void Inventory::DestroyAllObjects() {
    if (items_.empty()) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    std::vector<uint32_t> items;
    // The member list is empty before the first object goes, so a call back into this inventory
    // during destruction cannot disturb the loop.
    items.swap(items_);
    for (uint32_t id : items)
        if (Object* item = objects.GetObject(id)) objects.DestroyObjectEx(item, "Project/Game/Inventory", __LINE__);
}

}  // namespace GAME
