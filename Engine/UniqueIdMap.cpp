/*
 * Looks an entity up by walking the active world's list, so the cost grows with the number of
 * entities.
 */
#include "Engine/UniqueIdMap.h"

#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/World.h"

namespace GAME {

UniqueIdMap* UniqueIdMap::Get() {
    // Stateless: it answers from the active machine's world.
    static UniqueIdMap map;
    return &map;
}

Entity* UniqueIdMap::GetEntity(const UniqueId& id) const {
    // Without the null test, an entity whose own id is null would match.
    if (id.IsNull() || !gEngine || !gEngine->GetWorld()) return nullptr;
    for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
        if (entity && entity->GetUniqueID() == id) return entity;
    return nullptr;
}

}  // namespace GAME
