#pragma once
// A boss skill that strikes its target and shows a beam that grows from the
// target to the boss and then drains away, with an effect at each end.
#include <string>

#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Skill_TyphonSkillTransfer : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_TyphonSkillTransfer();

    void Load(const LoadTable& table) override;
    // Frees a beam that never entered the world.
    void OnDestroy() override;
    void PreLoad(bool flag) override;
    // Grows the beam over 1/velocity seconds, then drains it as long again.
    void Update(Character& character, int milliseconds) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    void TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    bool ShouldMonsterSkillBeInterruptedWhilePursuing() const override { return false; }

    uint32_t GetBeamId() const { return beamId_; }
    float GetBeamProgress() const { return progress_; }
    uint32_t GetSourceEndEffect() const { return sourceEnd_; }
    uint32_t GetTargetEndEffect() const { return targetEnd_; }

private:
    uint32_t beamId_ = 0;
    float velocity_ = 1.0f;
    float progress_ = 0;
    bool inWorld_ = false;
    uint32_t beamTarget_ = 0;
    std::string sourceEndName_;
    uint32_t sourceEnd_ = 0;
    std::string targetEndName_;
    uint32_t targetEnd_ = 0;
};

}  // namespace GAME
