#include "Game/core/ModuleEntry.h"

#include "Engine/EngineContext.h"
#include "Game/core/GameEngine.h"

namespace GAME {

extern "C" {
GameEngine* gGameEngine = nullptr;

void InitializeObjects() {
    gGameEngine = new GameEngine();
    gGameEngine->Initialize();
}

void ShutdownObjects() {
    if (!gGameEngine) return;
    gGameEngine->Shutdown();
    delete gGameEngine;
    gGameEngine = nullptr;
}
}

LogCategory gLogCombat("Combat");

namespace {
// Each machine of an in-process network game has its own game engine.
ContextSlot gameEngineSlot(&gGameEngine);
}

}  // namespace GAME
