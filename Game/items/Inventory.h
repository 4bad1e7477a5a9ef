#pragma once
// The items a character carries, by object id.
#include <cstdint>
#include <vector>

#include "Game/characters/CharacterEnums.h"

namespace GAME {

class Inventory {
public:
    Inventory() = default;
    virtual ~Inventory() = default;

    // The character that carries the items.
    void SetOwner(uint32_t ownerId) { ownerId_ = ownerId; }
    uint32_t GetOwner() const { return ownerId_; }
    void SetGender(Character_Gender gender) { gender_ = gender; }
    Character_Gender GetGender() const { return gender_; }

    // An item already carried, or id 0, is not added again.
    void AddItemToInventory(uint32_t itemId, bool flag);
    void RemoveItemFromInventory(uint32_t itemId);
    bool IsItemInInventory(uint32_t itemId) const;
    const std::vector<uint32_t>& GetInventoryItems() const { return items_; }
    // Destroys every item carried and empties the inventory.
    void DestroyAllObjects();

private:
    uint32_t ownerId_ = 0;
    Character_Gender gender_ = Gender_None;
    std::vector<uint32_t> items_;
};

}  // namespace GAME
