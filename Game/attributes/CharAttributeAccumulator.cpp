/*
 * Sums flat values and percent modifiers per attribute type and applies the summed percent only
 * when a value is read. Types outside 1 to 46 are ignored when added and read as 0.
 */
#include "Game/attributes/CharAttributeAccumulator.h"

#include <cmath>

namespace GAME {

bool CharAttributeAccumulator::Valid(CharAttributeType type) {
    int index = static_cast<int>(type);
    return index > 0 && index < kNumCharAttributeTypes;
}

void CharAttributeAccumulator::AddValue(CharAttributeType type, float value) {
    if (Valid(type)) values_[static_cast<int>(type)] += value;
}

void CharAttributeAccumulator::AddModifier(CharAttributeType type, float modifier) {
    if (Valid(type)) modifiers_[static_cast<int>(type)] += modifier;
}

float CharAttributeAccumulator::GetValue(CharAttributeType type) const {
    if (!Valid(type)) return 0.0f;
    float value = values_[static_cast<int>(type)];
    // The absolute value lets a positive percent raise a negative sum too: with 20 percent, 50
    // gives 60 and -50 gives -40.
    return value + std::fabs(value) * modifiers_[static_cast<int>(type)] / 100.0f;
}

float CharAttributeAccumulator::GetModifier(CharAttributeType type) const {
    return Valid(type) ? modifiers_[static_cast<int>(type)] : 0.0f;
}

void CharAttributeAccumulator::Clear() {
    values_.fill(0.0f);
    modifiers_.fill(0.0f);
}

}  // namespace GAME
