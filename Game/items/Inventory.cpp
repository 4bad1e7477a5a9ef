#include "Game/items/Inventory.h"

#include <algorithm>

#include "Engine/ObjectManager.h"

namespace GAME {

void Inventory::AddItemToInventory(uint32_t itemId, bool) {
    if (itemId == 0 || IsItemInInventory(itemId)) return;
    items_.push_back(itemId);
}

void Inventory::RemoveItemFromInventory(uint32_t itemId) {
    auto it = std::find(items_.begin(), items_.end(), itemId);
    if (it != items_.end()) items_.erase(it);
}

bool Inventory::IsItemInInventory(uint32_t itemId) const {
    return std::find(items_.begin(), items_.end(), itemId) != items_.end();
}

void Inventory::DestroyAllObjects() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    std::vector<uint32_t> items;
    items.swap(items_);
    for (uint32_t id : items)
        if (Object* item = objects.GetObject(id)) objects.DestroyObjectEx(item, "Project/Game/Inventory", __LINE__);
}

}  // namespace GAME
