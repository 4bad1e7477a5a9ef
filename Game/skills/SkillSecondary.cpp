#include "Game/skills/SkillSecondary.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillSecondary, Skill)

SkillSecondary::SkillSecondary() {
    typeText_ = "^bSecondary Skill";
}

}  // namespace GAME
