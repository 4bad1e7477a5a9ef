#pragma once
// The base of every item: made from its record, carried, dropped and traded.
#include "Engine/Actor.h"
#include "Game/items/ItemReplicaInfo.h"

namespace GAME {

class CombatAttributeAccumulator;

class Item : public Actor {
    GAME_DECLARE_CLASS()
public:
    // Copies the description; its object id and base record stay the item's own.
    void SetItemReplicaInfo(const ItemReplicaInfo& info);
    const ItemReplicaInfo& GetItemReplicaInfo() const { return replicaInfo_; }
    // Marks the item initialized; the kinds build themselves from the description here.
    virtual void InitializeItem() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }

    // The defences the item gives its wearer: none for a plain item.
    virtual void GetDefenseAttributes(CombatAttributeAccumulator&) const {}

private:
    ItemReplicaInfo replicaInfo_;
    bool initialized_ = false;
};

}  // namespace GAME
