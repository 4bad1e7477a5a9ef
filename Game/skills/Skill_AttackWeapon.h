#pragma once
// Attacks with the weapon in hand, melee or ranged, with an optional warm-up
// whose attributes count while it lasts; the charged form whose warmed-up hit
// also fires its melee modifiers; and the ranged spread of several shots.
#include "Game/skills/SkillActivatedWeapon.h"

namespace GAME {

class Skill_AttackWeapon : public SkillActivatedWeapon {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackWeapon();

    // While warming: the skill's attributes at its level, then its modifiers'.
    void CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const override;
    void CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                          RacialBonus_Defense& bonus) const override;
    // Melee damage when flagged, else ranged; then the secondary skills.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool melee) override;
    // A warm-up already shown is paid for: mana and cooldown.
    void Cancel(Character& character) override;
    bool GetWarmUpWasActive() const override { return warmUpWasActive_; }
    bool WarmUpStart() override;
    void WarmUpEnd() override;
    // Melee or ranged by the weapon in hand.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    bool IsWarming() const { return warming_; }

protected:
    bool warming_ = false;
    bool warmUpWasActive_ = false;
};

class Skill_AttackWeaponCharge : public Skill_AttackWeapon {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackWeaponCharge();

    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
};

class Skill_AttackWeaponRangedSpread : public Skill_AttackWeapon {
    GAME_DECLARE_CLASS()
public:
    Skill_AttackWeaponRangedSpread();

    void Load(const LoadTable& table) override;
    // Shot 0 at the target; the others drift to alternate sides of it.
    bool ExecuteRangedAttack(Character& character, const WorldCoords& coords, uint32_t target,
                             const WorldVec3& point, uint32_t weaponId) override;

    float GetDriftMin() const { return driftMin_; }
    float GetDriftMax() const { return driftMax_; }

private:
    float driftMin_ = 0.5f;
    float driftMax_ = 2.0f;
};

}  // namespace GAME
