#pragma once
// One trigger condition named by its place in the quest world: quest, step,
// trigger and condition index. Sets order ids by those bytes in that order,
// which is the order of the packed word.
#include <compare>
#include <cstdint>

namespace GAME {

struct ConditionId {
    uint8_t quest = 0;
    uint8_t step = 0;
    uint8_t trigger = 0;
    uint8_t condition = 0;

    // The all-ones word names no condition.
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    static constexpr ConditionId FromWord(uint32_t word) {
        return {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    }
    constexpr uint32_t ToWord() const {
        return uint32_t(quest) << 24 | uint32_t(step) << 16 | uint32_t(trigger) << 8 | uint32_t(condition);
    }
    auto operator<=>(const ConditionId&) const = default;
};

}  // namespace GAME
