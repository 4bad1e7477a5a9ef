#pragma once
// A passive skill that names which of the eight masteries it is.
#include "Game/skills/Skill_Passive.h"

namespace GAME {

class Skill_Mastery : public Skill_Passive {
    GAME_DECLARE_CLASS()
public:
    Skill_Mastery();

    // Also "MasteryEnumeration", matched exactly; any other text leaves the value.
    void Load(const LoadTable& table) override;
    // A mastery never loses a level this way.
    bool DecrementSkillLevel() override { return false; }
    // Items cannot augment a mastery.
    void IncrementAugmentedSkillLevel(unsigned int) override {}
    void DecrementAugmentedSkillLevel(unsigned int) override {}

    uint32_t GetEnumeration() const { return enumeration_; }

private:
    uint32_t enumeration_ = 0;
};

}  // namespace GAME
