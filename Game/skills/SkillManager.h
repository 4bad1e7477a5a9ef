#pragma once
// A character's skills, buffs and pets, and the sums of their attributes.
#include "Game/attributes/SkillAttributeAccumulator.h"

namespace GAME {

class Character;
class CombatAttributeAccumulator;
class CombatManager;
class ParametersCombat;

class SkillManager {
public:
    SkillManager() = default;
    virtual ~SkillManager() = default;

    void Initialize(CombatManager* combatManager, Character* parent);
    virtual Character* GetParent() const { return parent_; }

    // The value of that type in the manager's skill-attribute accumulator.
    virtual float GetTotalSkillAttribute(SkillAttributeType type) const;
    SkillAttributeAccumulator& GetSkillAttributeAccumulator() { return skillAttributes_; }

    // Disruption: imposes the time (milliseconds) as cooldown on every active
    // skill, buff and item skill.
    void ApplyCooldownDamage(float milliseconds);

    // What the skills and buffs add to or do about an attack on their character.
    virtual void GetDefenseAttributes(CombatAttributeAccumulator& accumulator);
    virtual void GetRetaliationAttributes(CombatAttributeAccumulator& accumulator);
    // The skills and buffs that react to being attacked react.
    virtual void UnderAttack(ParametersCombat& params);
    // True when a skill changed the character's speeds.
    virtual bool IsSpeedUpdateNeeded() const { return false; }

private:
    CombatManager* combatManager_ = nullptr;
    Character* parent_ = nullptr;
    SkillAttributeAccumulator skillAttributes_;
};

}  // namespace GAME
