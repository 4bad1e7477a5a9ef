/*
 * Polls the engine to complete region loads.
 */
#include "Engine/RegionLoader.h"

#include "Engine/Engine.h"

namespace GAME {

void RegionLoader::Update() {
    // A later hold leaves done_ set.
    if (!gEngine->IsRegionLoadingHeld()) done_ = true;
}

}  // namespace GAME
