#pragma once
// Helpers the loot tables share: numbered record keys built once, and whole
// numbers taken from record floats and formula results without overflow.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace GAME {

// The record keys stem1 … stemN ("lootName1" …), formatted once.
template <size_t N>
class NumberedKeys {
public:
    explicit NumberedKeys(const char* stem) {
        for (size_t i = 0; i < N; ++i) keys_[i] = stem + std::to_string(i + 1);
    }
    // Key number n, counted from 1.
    const char* operator[](size_t n) const { return keys_[n - 1].c_str(); }

private:
    std::array<std::string, N> keys_;
};

// The integer part of value, saturated to the int range; NaN gives 0.
inline int32_t TruncateToInt32(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A formula result as a whole number: value + 0.5, truncated toward zero.
inline int32_t RoundLootFormula(float value) { return TruncateToInt32(static_cast<double>(value) + 0.5); }

}  // namespace GAME
