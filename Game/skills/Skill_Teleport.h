#pragma once
// The caster and a chosen character (foe or friend) within 20 swap places.
#include "Game/skills/SkillActivatedBuff.h"

namespace GAME {

class Skill_Teleport : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS()
public:
    Skill_Teleport();

    // A foe, else a friend.
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    // Both places are read before either moves.
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
};

}  // namespace GAME
