/*
 * Resolves a unique id to a world position in two steps: its instance group gives a region id and
 * local offset, and the world gives the region.
 */
#include "Game/core/RespawnPointPosition.h"

#include <vector>

#include "Engine/Engine.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/World.h"

namespace GAME {

bool GetRespawnPointPosition(const UniqueId& id, WorldVec3& position) {
    std::vector<InstanceGroup*> groups;
    InstanceGroupManager::Get()->GetGroupsThatContain(id, groups);
    uint32_t regionId = 0;
    Vec3 local;
    // The empty test must come first, since front() needs an element.
    if (groups.empty() || !groups.front()->GetEntityData(id, regionId, local)) return false;
    World* world = gEngine->GetWorld();
    Region* region = world ? world->GetRegion(regionId) : nullptr;
    if (!region) return false;
    position = WorldVec3(region, local);
    return true;
}

}  // namespace GAME
