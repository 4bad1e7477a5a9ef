#pragma once
// The seeded generator of game randomness (multiplier 16807, modulus 2^31 - 1,
// with the product wrapped to 32 bits), and its locked variant.
#include <atomic>
#include <cstdint>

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
    // Moves the state as n draws of any kind would, for draws whose values
    // nobody reads (seeds of sums that are skipped).
    virtual void Skip(unsigned int n);

    uint32_t GetState() const { return state_; }

protected:
    static uint32_t Step(uint32_t state) { return (state * kMultiplier) % kModulus; }
    static double Unit(uint32_t state) { return state * 4.656612875245797e-10; }
    static int ToInt(int min, int max, double u);
    static uint32_t Seeded(unsigned long seed) { return (static_cast<uint32_t>(seed) * kMultiplier) % kModulus; }

    static constexpr uint32_t kMultiplier = 16807u;
    static constexpr uint32_t kModulus = 2147483647u;

    // Aligned for the locked variant's atomic steps.
    alignas(std::atomic_ref<uint32_t>::required_alignment) uint32_t state_ = 0;
};

// The same draws, each one atomic, for the shared generator: concurrent
// draws see distinct states in one order, as they did under a lock, without
// the cost of a lock on every draw.
class RandomUniformLocked : public RandomUniform {
public:
    void Seed(unsigned long seed) override;
    int IGenerate(int min, int max) override;
    float FGenerate(float min, float max) override;
    double FGenerateUnrounded(float min, float max) override;
    void Skip(unsigned int n) override;

private:
    // Advances the state by n steps in one atomic change; the new state.
    uint32_t Advance(unsigned int n);
};

}  // namespace GAME
