#pragma once
// Puts the module and the engine back as a benchmark found them: no game
// engine, no objects, no records, an empty world, and the C runtime's
// generator at its first state.
#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Game/core/ModuleEntry.h"

namespace bench {

inline void ResetGame() {
    if (GAME::gGameEngine) GAME::ShutdownObjects();
    GAME::Singleton<GAME::ObjectManager>::Get()->Reset();
    GAME::Singleton<GAME::ObjectManager>::Get()->GetRecords().Clear();
    GAME::gEngine->Reset();
    // The monsters' controllers draw from it (GAME::rand); nothing but a
    // process's start sets it, so without this every game after the first
    // in one process would play another fight.
    GAME::srand(1);
}

}  // namespace bench
