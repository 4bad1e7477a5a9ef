#pragma once
// The weapon pools: the default and basic pools, and the two charging pools
// that count successful pooled hits as charges (the linear one lends its
// attributes at the charge level; the finale one strikes once full).
#include <vector>

#include "Game/skills/SkillActivatedWeaponPool.h"

namespace GAME {

class Skill_WeaponPool_Default : public SkillActivatedWeaponPool {
    GAME_DECLARE_CLASS()
public:
    Skill_WeaponPool_Default();

    // Always usable.
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
};

class Skill_WeaponPool_BasicAttack : public SkillActivatedWeaponPool {
    GAME_DECLARE_CLASS()
public:
    Skill_WeaponPool_BasicAttack();

    void WPAttackCallback(Character&, const std::vector<uint32_t>&) override {}
};

class Skill_WeaponPool_ChargedLinear : public SkillActivatedWeaponPool {
    GAME_DECLARE_CLASS()
public:
    Skill_WeaponPool_ChargedLinear();

    // The charge runs down with time; a disabled pool loses it.
    void Update(Character& character, int milliseconds) override;
    void StopSkill(Character& character) override;
    // A hit pays and charges (up to the maximum, renewing the time).
    void WPAttackCallback(Character& character, const std::vector<uint32_t>& targets) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replicated) override;
    bool IsTrackable(unsigned int) const override { return chargeLevel_ > 0; }
    int TrackableRemainingTime(unsigned int) const override { return static_cast<int>(chargeLevel_); }
    int TrackableTotalTime(unsigned int) const override;
    // At the received charge level instead of the skill level.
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

    // The texts at the maximum charge of the current (next) skill level.
    void CreateUIParameterText(std::vector<GameTextLine>& lines) const override;
    void CreateUINextParameterText(std::vector<GameTextLine>& lines) const override;

    void IncrementCharge();
    void DecrementCharge();
    void ResetCharge();
    // The particle effect of the level (made on first use), the previous one stopped.
    void SetChargeEffect(Character& character, unsigned int level);

    unsigned int GetChargeLevel() const { return chargeLevel_; }
    int GetChargeTimeLeft() const { return timeLeft_; }
    uint32_t GetCurrentChargeEffect() const { return currentEffect_; }

private:
    void SendCharge();
    unsigned int ChargeLevelForAttributes() const;
    // The title, then the texts at the maximum charge of the skill level; nothing without charges.
    void AppendChargedText(std::vector<GameTextLine>& lines, unsigned int skillLevel, const char* title) const;

    uint32_t currentEffect_ = 0;
    std::vector<uint32_t> chargeEffects_;  // by level - 1
    unsigned int chargeLevel_ = 0;
    int32_t timeLeft_ = 0;
};

class Skill_WeaponPool_ChargedFinale : public SkillActivatedWeaponPool {
    GAME_DECLARE_CLASS()
public:
    Skill_WeaponPool_ChargedFinale();

    void Update(Character& character, int milliseconds) override;
    // At full charge the action is the finale: no pooled attack, this skill's own.
    bool StartAction(Character& character, uint32_t target, const WorldVec3& point, unsigned int seed,
                     const TargetLeadingData& leading) override;
    void SwipeAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    void HitAction(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    bool EndAction(Character& character) override;
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool melee) override;
    void StopSkill(Character& character) override;
    void WPAttackCallback(Character& character, const std::vector<uint32_t>& targets) override;
    void ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool replicated) override;
    bool IsTrackable(unsigned int) const override { return chargeLevel_ > 0; }
    int TrackableRemainingTime(unsigned int) const override { return static_cast<int>(chargeLevel_); }
    int TrackableTotalTime(unsigned int) const override;
    // The permanent aura of the level, the previous one removed.
    void SetChargeEffect(Character& character, unsigned int level);

    bool IsAtFullCharge() const;
    unsigned int GetChargeLevel() const { return chargeLevel_; }
    int GetChargeTimeLeft() const { return timeLeft_; }
    uint32_t GetChargeAura() const { return chargeAura_; }

private:
    void SendCharge();

    uint32_t chargeAura_ = 0;
    unsigned int chargeLevel_ = 0;
    int32_t timeLeft_ = 0;
};

}  // namespace GAME
