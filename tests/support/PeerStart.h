#pragma once
// Starts the module on the active engine context in its network role: host 0
// serves, every other host is a client. Free of any test framework, so the
// peer fixture and the trade sequence (which a fuzz target runs) share it.
#include "Engine/Rand.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME::test {

inline void StartPeerModule(int host) {
    srand(1);
    InitializeObjects();
    if (host == 0)
        gGameEngine->SetAsNetworkServer();
    else
        gGameEngine->SetAsNetworkClient();
}

}  // namespace GAME::test
