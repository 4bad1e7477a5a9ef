#pragma once
// The records of the game's named events, sent and heard through the engine's EventManager.
#include <cstdint>
#include <string>

#include "Engine/EventManager.h"
#include "Engine/Region.h"

namespace GAME {

// Sent under "GameEvent_PreRun" before a level runs; carries nothing of its own.
class GameEvent_PreRun : public GameEvent {};

// Sent under "GameEvent_FloatingText": a text (a critical hit) to float over a
// character, in a named text style; the host's interface shows it.
class GameEvent_FloatingText : public GameEvent {
public:
    uint32_t objectId = 0;
    WorldVec3 position;
    std::string style;
    std::u16string text;
};

}  // namespace GAME
