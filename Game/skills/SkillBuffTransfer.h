#pragma once
// The description of one buff a giver hands to a character, copied by the
// skill services that create or renew the buff.
#include <cstdint>
#include <string>

namespace GAME {

struct SkillBuffTransfer {
    std::string buffName;  // the buff skill's record
    uint32_t buffLevel = 0;
    std::string modifierName1;
    uint32_t modifierLevel1 = 0;
    std::string modifierName2;
    uint32_t modifierLevel2 = 0;
    int32_t timeToLive = 0;  // milliseconds; 0: no time limit
    uint32_t casterId = 0;
};

}  // namespace GAME
