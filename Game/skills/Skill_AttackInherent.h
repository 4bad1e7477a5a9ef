#pragma once
// A melee attack with the body rather than a weapon: its damage is shared
// among the targets it sweeps.
#include "Game/skills/SkillActivatedWeapon.h"

namespace GAME {

class Skill_AttackInherent : public SkillActivatedWeapon {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackInherent();

    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
};

}  // namespace GAME
