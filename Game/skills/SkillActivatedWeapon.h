#pragma once
// The family of attacks with the weapon in hand: its reach follows the
// equipped weapon; a player attacking sideways plays a turning attack.
#include "Game/skills/SkillActivated.h"

namespace GAME {

class SkillActivatedWeapon : public SkillActivated {
public:
    SkillActivatedWeapon();

    // The range class becomes the weapon's.
    void Update(Character& character, int milliseconds) override;
    float GetRunSpeedAcceleration() const override;
    bool StartAction(Character& character, uint32_t target, const WorldVec3& point, unsigned int seed,
                     const TargetLeadingData& leading) override;
    // Swipe sounds and the trails of the swiping hands.
    void SwipeAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    void HitAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override {
        ActivateNow(character, event, target, point);
    }
    // Both trails off.
    bool EndAction(Character& character) override;
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& coords,
                           const std::vector<uint32_t>& ids) override {
        ReportProjectileHits(info, coords, ids);
    }

    bool IsRanged() const { return ranged_; }
    const TargetLeadingData& GetLeadingData() const { return leading_; }

protected:
    // The weapon of the hand an event names ("RightHandHit", "LeftHandHit"), else 0.
    uint32_t WeaponForEvent(const Name& event) const;
    // The event's hand attacks: ranged or melee by the weapon wielded.
    void ExecuteHandAttack(Character& character, const Name& event, uint32_t target, const WorldVec3& point);

    TargetLeadingData leading_;
};

}  // namespace GAME
