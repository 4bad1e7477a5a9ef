#include "Game/skills/SkillOnDeath.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillOnDeath, Skill)

}  // namespace GAME
