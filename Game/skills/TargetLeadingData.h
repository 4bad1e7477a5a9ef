#pragma once
// What a controller tells a skill about leading a moving target: the first
// word is 1 when a shot is to lead it.
#include <cstdint>

namespace GAME {

struct TargetLeadingData {
    uint32_t lead = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

}  // namespace GAME
