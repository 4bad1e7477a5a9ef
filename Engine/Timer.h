#pragma once
// Timers on the engine's clocks: Timer measures real time since a reset,
// GameTimer measures game time between its updates.
#include <cstdint>

#include "Engine/Engine.h"

namespace GAME {

class Timer {
public:
    Timer() { Reset(); }
    void Reset() { start_ = gEngine->GetRealTime(); }
    uint32_t GetElapsedMs() const { return gEngine->GetRealTime() - start_; }

private:
    uint32_t start_ = 0;
};

// Game time (which stands still while paused) read at each Update: the time
// between the last two updates, and the time since the reset.
class GameTimer {
public:
    GameTimer() { Reset(); }
    void Reset() { start_ = previous_ = current_ = gEngine->GetGameTime(); }
    void Update() {
        previous_ = current_;
        current_ = gEngine->GetGameTime();
    }
    uint32_t GetElapsedTime() const { return current_ - previous_; }
    uint32_t GetTotalElapsedTime() const { return current_ - start_; }

private:
    uint32_t start_ = 0;
    uint32_t previous_ = 0;
    uint32_t current_ = 0;
};

}  // namespace GAME
