#pragma once
// Modifier skills: a skill with its own record and level, attached to a
// parent skill, that adds its numbers to the parent's whenever the parent
// sums them. The melee and projectile kinds also add an attack of their own.
#include "Game/skills/Skill.h"

namespace GAME {

class Skill_Modifier : public Skill {
    GAME_DECLARE_CLASS()
public:
    Skill_Modifier();

    // Each adds the modifier's share while it is enabled, then its own modifiers'.
    virtual void CollectModifierCharAttributes(CharAttributeAccumulator& acc) const;
    virtual void CollectModifierSkillAttributes(SkillAttributeAccumulator& acc) const;
    virtual void CollectModifierOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const;
    virtual void CollectModifierOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const;
    virtual void CollectModifierRetaliationAttributes(CombatAttributeAccumulator& acc) const;
    virtual void CollectModifierDefenseAttributes(CombatAttributeAccumulator& acc) const;
    virtual void CollectModifierRacialBonusDamage(const std::vector<std::string>& races,
                                                  RacialBonus_Damage& bonus) const;
    virtual void CollectModifierRacialBonusDefense(const std::vector<std::string>& races,
                                                   RacialBonus_Defense& bonus) const;
};

class Skill_MeleeModifier : public Skill_Modifier {
    GAME_DECLARE_CLASS()
public:
    // Each character hit takes a melee attack built from this modifier.
    void TargetResult(Character& owner, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    // Called when the parent's charged melee attack is activated.
    virtual void ActivateModifierAttack(Character& attacker, uint32_t targetId, const WorldVec3& targetPoint);
    virtual void CollectModifierDamageAttributes(CombatAttributeAccumulator&) const {}
};

class Skill_MeleeModifierRadius : public Skill_MeleeModifier {
    GAME_DECLARE_CLASS()
public:
    // A fixed reach, whatever the parent's range.
    static constexpr float kRadius = 3.0f;
    // On the controlling side, reports every foe within the reach of the attacker.
    void ActivateModifierAttack(Character& attacker, uint32_t targetId, const WorldVec3& targetPoint) override;
};

class Skill_ProjectileModifier : public Skill_Modifier {
    GAME_DECLARE_CLASS()
public:
    Skill_ProjectileModifier();

    // On the controlling side the hits are reported; the impact effect plays everywhere.
    void TargetInformation(const ProjectileInfo& info, const WorldCoords& impact,
                           const std::vector<uint32_t>& ids) override;
    // Each character hit takes a projectile attack built from this modifier.
    void TargetResult(Character& owner, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int value, bool flag) override;
    virtual void CollectModifierDamageAttributes(CombatAttributeAccumulator&) const {}
    // The level's impact effect at the place, rotation cleared.
    virtual void CreateImpactFx(const WorldCoords& coords) const;
};

}  // namespace GAME
