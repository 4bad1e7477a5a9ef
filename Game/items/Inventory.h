#pragma once
// The items a character carries, by object id, in order of addition; each new
// one is announced as "GameEvent_ItemAdd".
#include <cstdint>
#include <string>
#include <vector>

#include "Game/characters/CharacterEnums.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

class Inventory {
public:
    Inventory();
    // Destroys the items it still lists.
    virtual ~Inventory();
    // A copy lists the same ids under its own listener.
    Inventory(const Inventory& other);
    Inventory& operator=(const Inventory& other);

    // The character that carries the items.
    void SetOwner(uint32_t ownerId) { ownerId_ = ownerId; }
    uint32_t GetOwner() const { return ownerId_; }
    // Handed to every item added.
    void SetGender(Character_Gender gender) { gender_ = gender; }
    Character_Gender GetGender() const { return gender_; }

    // Feeds the tutorial when the owner is the local player; an item already
    // carried, or id 0, is not listed (nor announced) again. restore: the item
    // comes back from a save or replica rather than arriving in play.
    void AddItemToInventory(uint32_t itemId, bool restore);
    // Every occurrence; id 0 is ignored.
    void RemoveItemFromInventory(uint32_t itemId);
    // The first id, taken off the list; 0 when empty.
    uint32_t PopInventoryItem();
    bool IsItemInInventory(uint32_t itemId) const;
    // By record name (file-name comparison); ids of items that are gone are passed over.
    bool IsItemInInventory(const std::string& recordName) const;
    const std::vector<uint32_t>& GetInventoryItems() const { return items_; }
    // Destroys every item carried and empties the inventory.
    void DestroyAllObjects();

    // Additions are announced, not heard: the inventory's own listener forwards nothing.
    void OnItemAdd(const GameEvent_ItemAdd&) {}

private:
    GAME_EVENT_LISTENER(Inventory, ItemAdd)
    // Feeds the game engine's tutorial counters for a pick-up by the local player.
    static void CountTutorialPickup(uint32_t itemId);

    uint32_t ownerId_ = 0;
    Character_Gender gender_ = Gender_None;
    std::vector<uint32_t> items_;
    GameEventItemAddListener itemAddListener_;
};

}  // namespace GAME
