#include "Game/skills/SkillBuff.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillBuff, Skill)

SkillBuff::SkillBuff() { typeText_ = "^bSkill Buff"; }

}  // namespace GAME
