#pragma once
// Passive kinds: one that counts only while two melee weapons are held, a
// passive with a shield filter, and timed self buffs that start by chance
// when the owner is attacked or when its life falls to a threshold.
#include "Game/attributes/CombatFilter.h"
#include "Game/skills/Skill_Passive.h"

namespace GAME {

// Available (and so counted) only while dual wielding.
class Skill_PassiveDualWieldWeapon : public Skill_Passive {
    GAME_DECLARE_CLASS()
public:
    Skill_PassiveDualWieldWeapon();
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
};

// Carries a shield filter that nothing sets or registers yet: its values stay 0.
class Skill_PassiveShield : public Skill_Passive, public CombatFilter {
    GAME_DECLARE_CLASS()
public:
    Skill_PassiveShield();
    float ModifyDamage(float damage, CombatAttributeType type) override;
    bool ProvidesInvulnerability(const std::vector<std::string>&) override { return false; }

private:
    float maximumAbsorption_ = 0.0f;
    float absorptionPercent_ = 0.0f;
};

// What both passive self buffs share: attributes and a shield while the buff runs.
class SkillPassiveBuffBase : public Skill, public CombatFilter {
public:
    void CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const override;
    void CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const override;
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                         RacialBonus_Damage& bonus) const override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                          RacialBonus_Defense& bonus) const override;
    float ModifyDamage(float damage, CombatAttributeType type) override;
    bool ProvidesInvulnerability(const std::vector<std::string>&) override { return false; }

    int32_t GetRemainingTime() const { return remainingTime_; }

protected:
    SkillPassiveBuffBase();
    // Local updates: the bonus, the shield and its filter on; the cooldown and the filter off.
    void ApplyBuffState(Character& character, bool active, bool fromOtherSide, bool targetFx);
    void SendState(bool active);
    void StartBuffTime();
    SkillServicesBase* Services() const;

    int32_t totalTime_ = 0;
    int32_t remainingTime_ = 0;
    float damageAbsorption_ = 0.0f;
    float absorptionPercent_ = 0.0f;
};

class Skill_PassiveOnHitBuffSelf : public SkillPassiveBuffBase {
    GAME_DECLARE_CLASS()
public:
    Skill_PassiveOnHitBuffSelf();

    void Update(Character& character, int milliseconds) override;
    // By chance (an integer draw 0 to 100 of the shared generator), when no buff runs.
    void OnHitActivation(Character& character, const ParametersCombat& params) override;
    bool IsSkillOnHitActive() const override { return GetCurrentLevel() != 0; }
    bool IsTrackable(unsigned int) const override { return remainingTime_ > 0; }
    bool TrackableTimed(unsigned int) const override { return remainingTime_ > 0; }
    int TrackableRemainingTime(unsigned int) const override { return remainingTime_ > 0 ? remainingTime_ : 1; }
    int TrackableTotalTime(unsigned int) const override { return remainingTime_ > 0 ? totalTime_ : 1; }
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool fromOtherSide) override;
};

// Runs while the owner's life stays at or under its threshold, then its full duration more.
class Skill_PassiveOnLifeBuffSelf : public SkillPassiveBuffBase {
    GAME_DECLARE_CLASS()
public:
    Skill_PassiveOnLifeBuffSelf();

    void Update(Character& character, int milliseconds) override;
    bool IsTrackable(unsigned int) const override { return triggered_; }
    bool TrackableTimed(unsigned int) const override { return true; }
    int TrackableRemainingTime(unsigned int) const override { return risen_ ? remainingTime_ : 1; }
    int TrackableTotalTime(unsigned int) const override { return risen_ ? totalTime_ : 1; }
    void StopSkill(Character& character) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool fromOtherSide) override;

    bool IsTriggered() const { return triggered_; }
    bool HasRisen() const { return risen_; }

private:
    bool triggered_ = false;
    bool risen_ = false;
};

}  // namespace GAME
