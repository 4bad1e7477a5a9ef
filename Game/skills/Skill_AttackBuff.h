#pragma once
// Negative buffs put on one enemy in reach, or on the enemies around a point.
#include <string>

#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Skill_AttackBuff : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackBuff();

    // The profile is the buff record's; no camera shake is read.
    void Load(const LoadTable& table) override;
    // The buff on each live target for the level's active duration; no damage.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    // A live character within 20 is reported.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    const std::string& GetBuffName() const { return buffName_; }

private:
    std::string buffName_;
};

class Skill_AttackBuffRadius : public Skill_AttackBuff {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackBuffRadius();

    // The foes within the level's radius of the target (or the point).
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
};

}  // namespace GAME
