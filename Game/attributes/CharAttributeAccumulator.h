#pragma once
// The per-type sums of character attributes: values and percent modifiers.
#include <array>

#include "Game/attributes/CharAttributeType.h"

namespace GAME {

class CharAttributeAccumulator {
public:
    void AddValue(CharAttributeType type, float value);
    void AddModifier(CharAttributeType type, float modifier);
    // value + |value| * modifier / 100.
    float GetValue(CharAttributeType type) const;
    float GetModifier(CharAttributeType type) const;
    void Clear();

private:
    static bool Valid(CharAttributeType type);

    std::array<float, kNumCharAttributeTypes> values_{};
    std::array<float, kNumCharAttributeTypes> modifiers_{};
};

}  // namespace GAME
