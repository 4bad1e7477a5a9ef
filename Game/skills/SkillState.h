#pragma once
// The two small records of a skill's changing state that saves, replicas and
// command packets carry: how far it is learned, and what it is doing now.
#include <cstdint>

namespace GAME {

struct SkillState {
    int32_t skillLevel = 0;
    bool skillEnabled = false;
};

struct SkillActiveState {
    SkillActiveState() = default;
    SkillActiveState(int32_t subLevel, bool active, bool transition)
        : skillSubLevel(subLevel), skillActive(active), skillTransition(transition) {}

    int32_t skillSubLevel = 0;
    bool skillActive = false;
    bool skillTransition = false;
};

}  // namespace GAME
