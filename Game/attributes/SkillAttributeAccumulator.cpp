/*
 * Sums values and percentage modifiers per attribute type and combines them only on reading, so a
 * modifier may arrive before the value it acts on.
 */
#include "Game/attributes/SkillAttributeAccumulator.h"

#include <cmath>

namespace GAME {

bool SkillAttributeAccumulator::Valid(SkillAttributeType type) {
    int index = static_cast<int>(type);
    return index > 0 && index < kNumSkillAttributeTypes;
}

void SkillAttributeAccumulator::AddValue(SkillAttributeType type, float value) {
    if (Valid(type)) values_[static_cast<int>(type)] += value;
}

void SkillAttributeAccumulator::AddModifier(SkillAttributeType type, float modifier) {
    if (Valid(type)) modifiers_[static_cast<int>(type)] += modifier;
}

float SkillAttributeAccumulator::GetValue(SkillAttributeType type) const {
    if (!Valid(type)) return 0.0f;
    float value = values_[static_cast<int>(type)];
    // The absolute value makes a positive modifier raise a negative sum too: -20 with a modifier
    // of 50 gives -10, not -30.
    return value + std::fabs(value) * modifiers_[static_cast<int>(type)] / 100.0f;
}

void SkillAttributeAccumulator::Clear() {
    values_.fill(0.0f);
    modifiers_.fill(0.0f);
}

}  // namespace GAME
