#pragma once
// The family of spells: cast animation, aim led ahead of a moving target, a
// ranged result with the skill's secondary skills, and a preview of the
// projectile so that its resources are loaded before the first cast.
#include "Game/skills/SkillActivated.h"

namespace GAME {

class SkillActivatedSpell : public SkillActivated {
public:
    SkillActivatedSpell();

    // Destroys the projectile preview.
    void OnDestroy() override;
    void PreLoad(bool flag) override;
    void PreLoadResources() override;
    bool StartAction(Character& character, uint32_t target, const WorldVec3& point, unsigned int seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    // At the lead point (no target) when one exists in the world.
    void HitAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           const std::vector<uint32_t>& ids) override {
        ReportProjectileHits(info, coords, ids);
    }
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;

    uint32_t GetProjectilePreview() const { return projectilePreview_; }
    const TargetLeadingData& GetLeadingData() const { return leading_; }

protected:
    uint32_t projectilePreview_ = 0;
    TargetLeadingData leading_;
};

}  // namespace GAME
