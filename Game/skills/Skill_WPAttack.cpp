#include "Game/skills/Skill_WPAttack.h"

#include "Game/skills/SkillProfile.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_WPAttack, SkillActivated)

Skill_WPAttack::Skill_WPAttack() {
    typeText_ = "^bBasic Weapon Attack";
    targetType_ = SkillTarget_Enemy;
}

int Skill_WPAttack::GetChanceWeight(bool regardless) const {
    if (!IsSkillEnabled() && !regardless) return 0;
    return GetSkillProfile().GetChanceWeight(GetCurrentLevel());
}

}  // namespace GAME
