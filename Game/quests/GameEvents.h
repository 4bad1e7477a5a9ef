#pragma once
// The records of the game's named events, sent and heard through the engine's EventManager.
#include "Engine/EventManager.h"

namespace GAME {

// Sent under "GameEvent_PreRun" before a level runs; carries nothing of its own.
class GameEvent_PreRun : public GameEvent {};

}  // namespace GAME
