/*
 * Steps the engine's needs-sleep counter once per hold; a Raise without an engine leaves held_
 * false, so a later one still counts.
 */
#include "Game/core/NeedsSleepHold.h"

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

void NeedsSleepHold::Raise() {
    if (held_ || !gGameEngine) return;
    gGameEngine->IncrementNeedsSleepCounter();
    held_ = true;
}

void NeedsSleepHold::Release() {
    if (!held_) return;
    held_ = false;
    if (gGameEngine) gGameEngine->DecrementNeedsSleepCounter();
}

}  // namespace GAME
