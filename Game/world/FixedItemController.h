#pragma once
// The deciding half of a fixed item where the game's authority lies: hears its
// item's use requests, animation events and state, and drops its loot.
#include <cstdint>

#include "Game/world/FixedItem.h"

namespace GAME {

class FixedItemController {
public:
    FixedItemController() = default;
    virtual ~FixedItemController() = default;

    void SetParent(FixedItem* parent) { parent_ = parent; }
    FixedItem* GetParent() const { return parent_; }

    // A character touched the item; may queue commands on it.
    virtual void HasBeenTouchedByActor(unsigned int userId) { userId_ = userId; }
    // Mirrors the item's state.
    virtual void SetFixedItemState(FixedItem_State state) { state_ = state; }
    virtual void Update(unsigned int frameTimeMs) { (void)frameTimeMs; }
    virtual void AnimationCallback(int layer, const Name& event) {
        (void)layer;
        (void)event;
    }
    virtual void DropAdditionalItems(ItemReplicaInfo& item, unsigned int count) {
        (void)item;
        (void)count;
    }

    unsigned int GetUserId() const { return userId_; }
    FixedItem_State GetState() const { return state_; }

private:
    uint32_t userId_ = 0;
    FixedItem* parent_ = nullptr;
    FixedItem_State state_ = FixedItemState_None;
};

}  // namespace GAME
