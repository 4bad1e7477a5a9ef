#pragma once
// A secondary skill that gives every target of its primary the level's life
// and mana bonus.
#include "Game/skills/SkillSecondary.h"

namespace GAME {

class SkillSecondary_Bonus : public SkillSecondary {
    GAME_DECLARE_CLASS()
public:
    SkillSecondary_Bonus();

    void ActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                     const WorldVec3& point) override;
};

}  // namespace GAME
