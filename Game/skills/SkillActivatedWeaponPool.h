#pragma once
// A weapon attack that picks one pooled attack per action, by the action's
// seed so that every machine picks the same, and lets it do the work.
#include "Game/skills/SkillActivated.h"

namespace GAME {

class Skill_WPAttack;

class SkillActivatedWeaponPool : public SkillActivated {
    GAME_DECLARE_CLASS()
public:
    SkillActivatedWeaponPool();

    void Update(Character& character, int milliseconds) override;
    // Refused when the pick is no live pooled attack.
    bool StartAction(Character& character, uint32_t target, const WorldVec3& point, unsigned int seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    void HitAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    // True when the chosen attack is gone.
    bool EndAction(Character& character) override;
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           const std::vector<uint32_t>& ids) override {
        ReportProjectileHits(info, coords, ids);
    }
    void PlaySkillSound1(const WorldVec3& position) const override;
    void PlaySkillSound2(const WorldVec3& position) const override;
    // A pooled attack's hit reported targets.
    virtual void WPAttackCallback(Character&, const std::vector<uint32_t>&) {}

    uint32_t GetChosenSkill() const { return chosenSkill_; }
    bool IsRanged() const { return ranged_; }

protected:
    Skill_WPAttack* Chosen() const;

    uint32_t chosenSkill_ = 0;
    TargetLeadingData leading_;
};

}  // namespace GAME
