#pragma once
// Per-type sums of attribute values and percent modifiers, for an attribute
// type enumeration of count entries whose entry 0 is no type.
#include <array>
#include <cmath>

namespace GAME {

template <class Type, int kCount>
class AttributeSums {
public:
    // A type outside 1 .. count - 1 is ignored.
    void AddValue(Type type, float value) {
        if (Valid(type)) values_[Index(type)] += value;
    }
    void AddModifier(Type type, float modifier) {
        if (Valid(type)) modifiers_[Index(type)] += modifier;
    }
    // value + |value| * modifier / 100.
    float GetValue(Type type) const {
        if (!Valid(type)) return 0.0f;
        float value = values_[Index(type)];
        return value + std::fabs(value) * modifiers_[Index(type)] / 100.0f;
    }
    float GetModifier(Type type) const { return Valid(type) ? modifiers_[Index(type)] : 0.0f; }
    void Clear() {
        values_.fill(0.0f);
        modifiers_.fill(0.0f);
    }

private:
    static int Index(Type type) { return static_cast<int>(type); }
    static bool Valid(Type type) { return Index(type) > 0 && Index(type) < kCount; }

    std::array<float, kCount> values_{};
    std::array<float, kCount> modifiers_{};
};

}  // namespace GAME
