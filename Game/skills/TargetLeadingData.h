#pragma once
// What a controller tells a skill about leading a moving target: the first
// word is 1 when a shot is to lead it; the other two name the shooter and
// the target, which the lead computation looks up.
#include <cstdint>

namespace GAME {

struct TargetLeadingData {
    uint32_t lead = 0;
    uint32_t attackerId = 0;
    uint32_t targetId = 0;
};

}  // namespace GAME
