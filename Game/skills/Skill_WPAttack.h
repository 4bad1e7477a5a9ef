#pragma once
// One attack of a weapon pool: drawn by its chance weight for each action.
#include "Game/skills/SkillActivated.h"

namespace GAME {

class Skill_WPAttack : public SkillActivated {
    GAME_DECLARE_CLASS()
public:
    Skill_WPAttack();

    // 0 while disabled unless asked regardless (true); else the profile's
    // weight at the current level.
    int GetChanceWeight(bool regardless) const override;
    // The weapon pool that chose this attack for the current action.
    void SetParentSkillId(uint32_t id) { parentSkillId_ = id; }
    uint32_t GetParentSkillId() const { return parentSkillId_; }

private:
    uint32_t parentSkillId_ = 0;
};

}  // namespace GAME
