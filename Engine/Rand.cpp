#include "Engine/Rand.h"

#include <atomic>

#include "Engine/Engine.h"

namespace GAME {

// Each machine has its own state (the active engine's).
int rand() {
    std::atomic<uint32_t>& randState = gEngine->GetRandState();
    uint32_t state = randState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!randState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

void srand(unsigned int seed) { gEngine->GetRandState().store(seed, std::memory_order_relaxed); }

}  // namespace GAME
