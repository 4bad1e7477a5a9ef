#include "Game/skills/SkillActivated.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillActivated, Skill)

// A disruption imposes its cooldown on every activated skill.
SkillActivated::SkillActivated() { disruptionRestartsCooldown_ = true; }

}  // namespace GAME
