#pragma once
// Self buffs: switched on and off by use, on for the active duration, a
// colossus that grows the caster, an immobilising, an invulnerable, and a
// shield that ends when its pool is spent. While on they add their record's
// attributes and shield the caster.
#include "Game/attributes/CombatFilter.h"
#include "Game/skills/SkillActivatedBuff.h"

namespace GAME {

class Skill_BuffSelfToggled : public SkillActivatedBuffSelf, public CombatFilter {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffSelfToggled();

    void Install(Character* character) override;
    void UnInstall(Character* character) override;
    void Update(Character& character, int milliseconds) override;
    bool IsTrackable(unsigned int) const override { return on_; }
    bool IsRepeatable() const override { return false; }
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
    void StopSkill(Character& character) override;
    // Costs, sounds, the one-time bonus and the secondary skills where the
    // update is local; effects and the shield's values everywhere.
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) override;
    // Flips the switch (controlling side).
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    float ModifyDamage(float damage, CombatAttributeType type) override;
    bool ProvidesInvulnerability(const std::vector<std::string>&) override { return false; }

    bool IsOn() const { return on_; }
    float GetDamageAbsorption() const { return damageAbsorption_; }

protected:
    virtual void InitializeBuff();
    bool Counts() const { return GetActiveState().skillActive && !suppressAttributes_; }
    // Turns the switch off and tells every machine.
    void SwitchOff();

    bool on_ = false;
    int32_t remainingTime_ = 0;
    bool suppressAttributes_ = false;
    float damageAbsorption_ = 0.0f;
    float absorptionTotal_ = 0.0f;
    float reductionPercent_ = 0.0f;
};

class Skill_BuffSelfDuration : public Skill_BuffSelfToggled {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffSelfDuration();

    // Off on the first update at or after the active duration.
    void Update(Character& character, int milliseconds) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    bool TrackableTimed(unsigned int) const override { return true; }
    int TrackableRemainingTime(unsigned int) const override { return remainingTime_; }
    int TrackableTotalTime(unsigned int) const override { return totalTime_; }

protected:
    int32_t totalTime_ = 0;
};

// Grows the caster to the record's scale over its scale time, and back to
// the base scale when it ends; its attributes count once it has grown.
class Skill_BuffSelfColossus : public Skill_BuffSelfDuration {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffSelfColossus();

    void Update(Character& character, int milliseconds) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) override;
    bool IsScaling() const { return scaling_; }

protected:
    virtual void Scale(Character& character, int milliseconds, bool immediate);

private:
    bool scaling_ = false;
    int32_t scaleTime_ = 0;
    float targetScale_ = 0.0f;
    float scaleStep_ = 0.0f;
};

class Skill_BuffSelfImmobilize : public Skill_BuffSelfDuration {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffSelfImmobilize();
    void Update(Character& character, int milliseconds) override;

private:
    int32_t effectCountdown_ = 0;
    int32_t effectPeriod_ = 100;
    float effectDuration_ = 0.25f;
};

// While active, attackers (of the record's races, or all) cannot hurt the caster.
class Skill_BuffSelfInvulnerable : public Skill_BuffSelfDuration {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffSelfInvulnerable();
    bool ProvidesInvulnerability(const std::vector<std::string>& attackerRaces) override;
};

// Absorbs qualifying damage from its pool and turns off once the pool is spent.
class Skill_BuffSelfShield : public Skill_BuffSelfToggled {
    GAME_DECLARE_CLASS()
public:
    Skill_BuffSelfShield();

    float ModifyDamage(float damage, CombatAttributeType type) override;
    void Update(Character& character, int milliseconds) override;
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    bool TrackableTimed(unsigned int) const override { return true; }
    int TrackableRemainingTime(unsigned int) const override { return static_cast<int>(damageAbsorption_); }
    int TrackableTotalTime(unsigned int) const override { return static_cast<int>(absorptionTotal_); }
    // Unavailable while on.
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
};

}  // namespace GAME
