#include "Game/skills/SkillManager.h"

namespace GAME {

void SkillManager::Initialize(CombatManager* combatManager, Character* parent) {
    combatManager_ = combatManager;
    parent_ = parent;
}

float SkillManager::GetTotalSkillAttribute(SkillAttributeType type) const { return skillAttributes_.GetValue(type); }

void SkillManager::ApplyCooldownDamage(float) {
    // The manager holds no skills until skills are built; then every active
    // skill, buff and item skill gets ApplyDisruptionCooldownTime here.
}

// The manager holds no skills or buffs yet: they add nothing and do not react.
void SkillManager::GetDefenseAttributes(CombatAttributeAccumulator&) {}
void SkillManager::GetRetaliationAttributes(CombatAttributeAccumulator&) {}
void SkillManager::UnderAttack(ParametersCombat&) {}

}  // namespace GAME
