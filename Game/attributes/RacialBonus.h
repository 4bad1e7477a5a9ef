#pragma once
// The racial bonus records that items, relics and skills add into when an
// opponent's races match: a percent and an absolute amount, zeroed by the caller.

namespace GAME {

struct RacialBonus_Damage {
    float percent = 0.0f;
    float absolute = 0.0f;
};

struct RacialBonus_Defense {
    float percent = 0.0f;
    float absolute = 0.0f;
};

}  // namespace GAME
