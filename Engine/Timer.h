#pragma once
// Measures real time since it was last reset, on the engine's clock.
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

}  // namespace GAME
