#pragma once
// The families of buffs: on the caster itself (with the costs of toggled
// buffs) and on a friend.
#include "Game/skills/SkillActivated.h"

namespace GAME {

class SkillActivatedBuffSelf : public SkillActivated {
public:
    SkillActivatedBuffSelf();

    bool StartAction(Character& character, uint32_t target, const WorldVec3& point, unsigned int seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    void HitAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override {
        ActivateNow(character, event, target, point);
    }
    // The caster itself.
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    // Stops the skill unless the record says it cannot be dispelled.
    void DispellSelfBuff(Character& character) override;

    bool GetCooldownAtDeactivation() const { return cooldownAtDeactivation_; }

protected:
    // Mana on activation; the cooldown at activation or at deactivation.
    void ApplyCost(bool activating);
    // The running costs of a toggled buff for ms of being active.
    void ApplyActiveCosts(Character& character, int milliseconds);

    bool cooldownAtDeactivation_ = true;
};

class SkillActivatedBuffOther : public SkillActivated {
public:
    SkillActivatedBuffOther();

    bool StartAction(Character& character, uint32_t target, const WorldVec3& point, unsigned int seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    void HitAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override {
        ActivateNow(character, event, target, point);
    }
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
};

}  // namespace GAME
