#include "Game/core/RandomUniform.h"

#include <cmath>

namespace GAME {

// The product wraps to 32 bits before the remainder, unlike the textbook generator.
void RandomUniform::Seed(unsigned long seed) { state_ = Seeded(seed); }

// Rounded down, not truncated toward zero: truncation would leave negative
// results outside their range and skew every range that crosses zero upward.
int RandomUniform::ToInt(int min, int max, double u) {
    return static_cast<int>(std::floor(min + (static_cast<double>(max) - min) * u + 0.5));
}

int RandomUniform::IGenerate(int min, int max) {
    state_ = Step(state_);
    return ToInt(min, max, Unit(state_));
}

float RandomUniform::FGenerate(float min, float max) {
    state_ = Step(state_);
    return static_cast<float>(min + (max - min) * Unit(state_));
}

double RandomUniform::FGenerateUnrounded(float min, float max) {
    state_ = Step(state_);
    return min + (max - min) * Unit(state_);
}

void RandomUniform::Skip(unsigned int n) {
    for (unsigned int i = 0; i < n; ++i) state_ = Step(state_);
}

void RandomUniformLocked::Seed(unsigned long seed) { std::atomic_ref<uint32_t>(state_).store(Seeded(seed)); }

uint32_t RandomUniformLocked::Advance(unsigned int n) {
    std::atomic_ref<uint32_t> shared(state_);
    uint32_t old = shared.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = old;
        for (unsigned int i = 0; i < n; ++i) next = Step(next);
    } while (!shared.compare_exchange_weak(old, next));
    return next;
}

int RandomUniformLocked::IGenerate(int min, int max) { return ToInt(min, max, Unit(Advance(1))); }

float RandomUniformLocked::FGenerate(float min, float max) {
    return static_cast<float>(min + (max - min) * Unit(Advance(1)));
}

double RandomUniformLocked::FGenerateUnrounded(float min, float max) { return min + (max - min) * Unit(Advance(1)); }

void RandomUniformLocked::Skip(unsigned int n) { Advance(n); }

}  // namespace GAME
