#pragma once
// Per-level lists, jitter, scaling and deep copies shared by every attribute family.
#include <cstddef>
#include <vector>

namespace GAME {

class RandomUniform;

// Level L reads entry min(L - 1, n - 1); level 0 or an empty list gives 0.
// Inline: every attribute of an attack reads its chance and value so.
inline float GetLevelValue(const std::vector<float>& values, unsigned int level) {
    if (level == 0 || values.empty()) return 0.0f;
    const std::size_t last = values.size() - 1;
    const std::size_t index = level - 1;
    return values[index < last ? index : last];
}

// A record list holding the single value 0 counts as no list at all.
void PruneSingleZero(std::vector<float>& values);

// Moves a non-zero value by a whole number from -n to n, n = trunc(percent % of
// value) and at least 1; a result whose magnitude is below 1 keeps the value.
// One draw for every non-zero value: the draws are part of an item's seed.
float JitterValue(float value, float percent, RandomUniform& random);

// value + trunc(percent % of value).
float ScaleValue(float value, float percent);

// The jitter percent an item's own records load with.
constexpr float kItemJitter = 20.0f;

// Jitter percents above 50 act as 50.
float ClampJitterPercent(float percent);

// Makes target a list of copies of source's items (each item's Clone()).
template <class List>
void CloneList(const List& source, List& target) {
    target.clear();
    target.reserve(source.size());
    for (const auto& item : source) target.push_back(item->Clone());
}

}  // namespace GAME
