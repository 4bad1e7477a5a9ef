#pragma once
// Finds where a placed entity (respawn or teleport point, strategic-movement
// marker) stands, by the unique id it keeps from one load of a level to the next.
#include <cstdint>

#include "Engine/Math.h"
#include "Engine/Region.h"
#include "Engine/UniqueId.h"

namespace GAME {

// What the engine's instance groups record of a placed entity.
struct PlacedEntityData {
    uint32_t regionId = 0;
    Vec3 position;  // relative to the region
};

// The lookup of placed entities by unique id, answered by the engine's
// instance-group manager once it is wired in; without one nothing is found.
using PlacedEntityLookup = bool (*)(const UniqueId& id, PlacedEntityData& data);
void SetPlacedEntityLookup(PlacedEntityLookup lookup);

// False, leaving position unchanged, when no entity has that id or the world
// has no region of the entity's region id.
bool GetRespawnPointPosition(const UniqueId& id, WorldVec3& position);

}  // namespace GAME
