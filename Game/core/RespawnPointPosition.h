#pragma once
// Finds where a placed entity (respawn or teleport point, strategic-movement
// marker) stands, by the unique id it keeps from one load of a level to the next.
#include "Engine/Region.h"
#include "Engine/UniqueId.h"

namespace GAME {

// From the first instance group of the machine that holds the id. False,
// leaving position unchanged, when no group holds it or the world has no
// region of the entity's region id.
bool GetRespawnPointPosition(const UniqueId& id, WorldVec3& position);

}  // namespace GAME
