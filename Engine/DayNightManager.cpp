/*
 * Follows gEngine at each call, so another active machine gives another manager.
 */
#include "Engine/DayNightManager.h"

#include "Engine/Engine.h"

namespace GAME {

DayNightManager* DayNightManager::Get() { return &gEngine->GetDayNightManager(); }

}  // namespace GAME
