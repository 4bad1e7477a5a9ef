#include "Game/core/ModuleEntry.h"

#include "Engine/EngineContext.h"
#include "Game/core/GameEngine.h"
#include "Game/quests/QuestRepository.h"

namespace GAME {

extern "C" {
GameEngine* gGameEngine = nullptr;

void InitializeObjects() {
    gGameEngine = new GameEngine();
    gGameEngine->Initialize();
}

void ShutdownObjects() {
    // The repository's save thread runs module code: it ends before the module may unload.
    QuestRepository::Destroy();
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
