/*
 * Looks up a region's act in the map of the active engine's manager, without adding entries.
 */
#include "Engine/ZoneManager.h"

#include "Engine/Engine.h"

namespace GAME {

ZoneManager* ZoneManager::Get() { return &gEngine->GetZoneManager(); }

ZonePage ZoneManager::GetActFromRegion(const Region* region) const {
    auto it = acts_.find(region);
    return it == acts_.end() ? ZonePage_None : it->second;
}

}  // namespace GAME
