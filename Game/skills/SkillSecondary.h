#pragma once
// A skill fired together with the primary skill it hangs under.
#include "Game/skills/Skill.h"

namespace GAME {

class SkillSecondary : public Skill {
    GAME_DECLARE_CLASS()
public:
    SkillSecondary();
};

}  // namespace GAME
