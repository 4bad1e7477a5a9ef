#pragma once
// The records of the named game events, sent through the engine's event manager.
#include <cstdint>
#include <string>

#include "Engine/EventManager.h"

namespace GAME {

// "GameEvent_CreatureDeath": a creature died, killed by the attacker.
struct GameEvent_CreatureDeath : GameEvent {
    std::string objectName;
    uint32_t objectId = 0;
    uint32_t attackerId = 0;
};

// "GameEvent_GameBalanceLevel": the game's balance level changed.
struct GameEvent_GameBalanceLevel : GameEvent {
    int level = 0;
};

}  // namespace GAME
