#pragma once
// Finds the placed entity that a unique id names.
#include "Engine/UniqueId.h"

namespace GAME {

class Entity;

class UniqueIdMap {
public:
    // The active machine's map.
    static UniqueIdMap* Get();
    // The entity in the world with that id; null for none or the null id.
    Entity* GetEntity(const UniqueId& id) const;
};

}  // namespace GAME
