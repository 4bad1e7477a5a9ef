#include "Game/attributes/CombatAttribute.h"

#include <cmath>

#include "Game/characters/Character.h"

namespace GAME {

void CombatAttribute::Process(const Character&, float, float, float, float) {}

float CombatAttribute::ProcessBluntDamageModifier(float) { return 0.0f; }

void CombatAttribute::Execute(Character&) {}

void CombatAttribute::Execute(CombatAttribute*, CombatAttributeRegion) {}

void CombatAttribute::GetTotalDamage(float&, float&) const {}

void CombatAttribute::GetTotalDefense(float&, float&) const {}

void CombatAttribute::ModifyAbsoluteDamage(CombatAttributeType, float) {}

void CombatAttribute::ModifyDurationDamage(CombatAttributeType, float, float) {}

void CombatAttribute::ModifyAbsoluteDefense(CombatAttributeType, float) {}

void CombatAttribute::ModifyDurationDefense(CombatAttributeType, float) {}

void CombatAttribute::ReduceAbsoluteDamage(CombatAttributeType, float) {}

void CombatAttribute::DamageReductionByShield(const Character&, float, float) {}

void CombatAttribute::ReduceDurationDamage(CombatAttributeType, float) {}

void CombatAttribute::ScaleDamage(float) {}

bool CombatAttribute::MergeDefense(CombatAttribute*) { return false; }

float CombatAttribute::Modify(float x, float modifier) { return x + std::fabs(x) * modifier / 100.0f; }

float CombatAttribute::Reduce(float x, float percent, float absolute) {
    return x - (std::fabs(x) * percent / 100.0f + absolute);
}

float CombatAttribute::ShieldReduced(const Character& defender, float amount, float shieldDefense,
                                     float shieldAbsorption) {
    return Max(defender.DesignerCalculateShieldBlockDamageReduction(amount, shieldDefense, shieldAbsorption), 0.0f);
}

}  // namespace GAME
