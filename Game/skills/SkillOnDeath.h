#pragma once
// A skill that acts when its owner dies.
#include "Game/skills/Skill.h"

namespace GAME {

class SkillOnDeath : public Skill {
    GAME_DECLARE_CLASS()
public:
    virtual void ActivateOnDeathNow(Character&) {}
};

}  // namespace GAME
