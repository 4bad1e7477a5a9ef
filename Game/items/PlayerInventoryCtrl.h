#pragma once
// The player's bag as its controller sees it; streamed into the saved game.
#include <cstdint>

namespace GAME {

class ControllerPlayer;
class IOStream;
class Item;
class Player;

class PlayerInventoryCtrl {
public:
    virtual ~PlayerInventoryCtrl() = default;

    void SetParent(Player* parent) { parent_ = parent; }
    void SetController(ControllerPlayer* controller) { controller_ = controller; }
    Player* GetParent() const { return parent_; }

    // Whether the bag has room for the item; false for no item.
    bool IsSpaceAvailable(const Item* item) const;
    // False when the bag does not hold the item.
    bool RemoveItem(unsigned int id);
    // Places the item in a sack (any sack when anySack); false when none takes it.
    bool AddItem(unsigned int id, bool anySack);
    // Advances the potion cooldowns.
    void Update(int milliseconds);
    // The bag's section of the saved game.
    void StreamProperties(IOStream* stream);

private:
    Player* parent_ = nullptr;
    ControllerPlayer* controller_ = nullptr;
};

}  // namespace GAME
