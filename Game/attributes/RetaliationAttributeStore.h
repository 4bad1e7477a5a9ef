#pragma once
// The retaliation attributes of one item, skill or attribute bundle: a damage
// store with its own group-chance key and its own, shorter load orders.
#include "Game/attributes/DamageAttributeStore.h"

namespace GAME {

class RetaliationAttributeStore : public DamageAttributeStore {
protected:
    // "retaliationGlobalChance", independent of the damage store's chance.
    void SetGlobalChance(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix);
};

class RetaliationAttributeStore_Equipment : public RetaliationAttributeStore {
public:
    // Armour and weapons load alike; the flag is kept for the item's call.
    virtual void Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix, bool armor);

    static const LoadOrder& GetLoadOrder();
};

class RetaliationAttributeStore_Skill : public RetaliationAttributeStore {
public:
    virtual void Load(const LoadTable& record);

    // The item order, with the element blocks fire, cold, lightning, poison.
    static const LoadOrder& GetLoadOrder();
};

}  // namespace GAME
