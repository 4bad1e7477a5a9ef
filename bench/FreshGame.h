#pragma once
// Puts the module and the engine back as a benchmark found them: no game
// engine, no objects, no records, an empty world.
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Game/core/ModuleEntry.h"

namespace bench {

inline void ResetGame() {
    if (GAME::gGameEngine) GAME::ShutdownObjects();
    GAME::Singleton<GAME::ObjectManager>::Get()->Reset();
    GAME::Singleton<GAME::ObjectManager>::Get()->GetRecords().Clear();
    GAME::gEngine->Reset();
}

}  // namespace bench
