#include "Game/core/RandomUniform.h"

#include <cmath>

namespace GAME {

namespace {
constexpr uint32_t kMultiplier = 16807u;
constexpr uint32_t kModulus = 2147483647u;
}  // namespace

void RandomUniform::Seed(unsigned long seed) {
    // The product wraps to 32 bits before the remainder, unlike the textbook generator.
    state_ = (static_cast<uint32_t>(seed) * kMultiplier) % kModulus;
}

double RandomUniform::Next() {
    state_ = (state_ * kMultiplier) % kModulus;
    return state_ * 4.656612875245797e-10;
}

int RandomUniform::IGenerate(int min, int max) {
    double u = Next();
    // Rounded down, not truncated toward zero: truncation would leave negative
    // results outside their range and skew every range that crosses zero upward.
    return static_cast<int>(std::floor(min + (static_cast<double>(max) - min) * u + 0.5));
}

float RandomUniform::FGenerate(float min, float max) {
    double u = Next();
    return static_cast<float>(min + (max - min) * u);
}

double RandomUniform::FGenerateUnrounded(float min, float max) {
    double u = Next();
    return min + (max - min) * u;
}

void RandomUniformLocked::Seed(unsigned long seed) {
    CriticalSection::Lock lock(lock_);
    RandomUniform::Seed(seed);
}

int RandomUniformLocked::IGenerate(int min, int max) {
    CriticalSection::Lock lock(lock_);
    return RandomUniform::IGenerate(min, max);
}

float RandomUniformLocked::FGenerate(float min, float max) {
    CriticalSection::Lock lock(lock_);
    return RandomUniform::FGenerate(min, max);
}

double RandomUniformLocked::FGenerateUnrounded(float min, float max) {
    CriticalSection::Lock lock(lock_);
    return RandomUniform::FGenerateUnrounded(min, max);
}

}  // namespace GAME
