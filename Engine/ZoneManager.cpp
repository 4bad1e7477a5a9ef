#include "Engine/ZoneManager.h"

namespace GAME {

ZoneManager* ZoneManager::Get() {
    static ZoneManager zones;
    return &zones;
}

ZonePage ZoneManager::GetActFromRegion(const Region* region) const {
    auto it = acts_.find(region);
    return it == acts_.end() ? ZonePage_None : it->second;
}

}  // namespace GAME
