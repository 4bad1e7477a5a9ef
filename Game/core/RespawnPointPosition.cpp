#include "Game/core/RespawnPointPosition.h"

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/World.h"

namespace GAME {

namespace {
PlacedEntityLookup gPlacedEntityLookup = nullptr;
ContextSlot lookupSlot(&gPlacedEntityLookup);  // each machine's instance groups answer for it
}

void SetPlacedEntityLookup(PlacedEntityLookup lookup) { gPlacedEntityLookup = lookup; }

bool GetRespawnPointPosition(const UniqueId& id, WorldVec3& position) {
    PlacedEntityData data;
    if (!gPlacedEntityLookup || !gPlacedEntityLookup(id, data)) return false;
    World* world = gEngine->GetWorld();
    Region* region = world ? world->GetRegion(data.regionId) : nullptr;
    if (!region) return false;
    position = WorldVec3(region, data.position);
    return true;
}

}  // namespace GAME
