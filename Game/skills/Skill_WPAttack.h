#pragma once
// One attack of a weapon pool, drawn by its chance weight for each action,
// and the pooled basic attack. Where its pool says so, a pooled attack adds
// the pool's sounds, numbers and effects to its own.
#include "Game/skills/SkillActivatedWeapon.h"

namespace GAME {

class SkillActivatedWeaponPool;

class Skill_WPAttack : public SkillActivatedWeapon {
    GAME_DECLARE_CLASS()
public:
    Skill_WPAttack();

    // Mana and cooldown are the pool's business.
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
    // 0 while disabled unless asked regardless (true); else the profile's
    // weight at the current level.
    int GetChanceWeight(bool regardless) const override;
    void PlaySwipeSound(const WorldVec3& position) const override;
    void PlayHitSound(const WorldVec3& position) const override;
    void GetSkillModifierData(SkillProfile_Modifiers& data) const override;
    void AddManaCost(float& cost) const override;
    float GetTotalSkillAttribute(SkillAttributeType type) const override;
    void DrawTotalSkillAttributeSeeds() const override;
    void AddProjectileModifier(ProjectileBase* projectile) const override;
    void CollectLocalOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const override;
    void CollectLocalOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const override;
    void CreateTargetFx(const WorldCoords& coords) const override;

    // The weapon pool that chose this attack for the current action.
    void SetParentSkillId(uint32_t id) { parentSkillId_ = id; }
    uint32_t GetParentSkillId() const { return parentSkillId_; }

protected:
    // The pool, when it lends its resources.
    const Skill* SharingParent() const;
    SkillActivatedWeaponPool* ParentPool() const;
};

class Skill_WPAttack_BasicAttack : public Skill_WPAttack {
    GAME_DECLARE_CLASS()
public:
    Skill_WPAttack_BasicAttack();

    // Melee or ranged by the weapon in hand.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;
    // The damage, then the pool hears of the targets.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool melee) override;
};

}  // namespace GAME
