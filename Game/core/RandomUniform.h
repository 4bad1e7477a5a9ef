#pragma once
// The seeded generator of game randomness (multiplier 16807, modulus 2^31 - 1,
// with the product wrapped to 32 bits), and its locked variant.
#include <cstdint>

#include "Engine/CriticalSection.h"

namespace GAME {

class RandomUniform {
public:
    RandomUniform() = default;
    virtual ~RandomUniform() = default;

    // state = (seed * 16807, kept to 32 bits) mod 2147483647.
    virtual void Seed(unsigned long seed);
    // min + (max - min) * u + 0.5, rounded down (both ends drawn half as often).
    virtual int IGenerate(int min, int max);
    // min + (max - min) * u; max itself is never drawn.
    virtual float FGenerate(float min, float max);
    // The same draw before it is rounded to float: percent chances compare this
    // whole value, so a draw just below 100 never rounds up to 100 and fails.
    virtual double FGenerateUnrounded(float min, float max);

    uint32_t GetState() const { return state_; }

protected:
    // Advances the state and returns u in [0, 1).
    double Next();

private:
    uint32_t state_ = 0;
};

// The same draws under a lock of its own, for the shared generator.
class RandomUniformLocked : public RandomUniform {
public:
    void Seed(unsigned long seed) override;
    int IGenerate(int min, int max) override;
    float FGenerate(float min, float max) override;
    double FGenerateUnrounded(float min, float max) override;

private:
    CriticalSection lock_;
};

}  // namespace GAME
