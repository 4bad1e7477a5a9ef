#include "Game/attributes/CombatAttributeAccumulator.h"

#include <algorithm>

namespace GAME {

namespace {
void AppendClones(CombatAttributeAccumulator::List& target, const CombatAttributeAccumulator::List& source) {
    target.reserve(target.size() + source.size());
    for (const auto& item : source) target.push_back(item->Clone());
}

void Append(CombatAttributeAccumulator::List& list, CombatAttribute* item) {
    if (item) list.emplace_back(item);
}
}  // namespace

CombatAttributeAccumulator::CombatAttributeAccumulator(const CombatAttributeAccumulator& other) { *this = other; }

CombatAttributeAccumulator& CombatAttributeAccumulator::operator=(const CombatAttributeAccumulator& other) {
    // Appending to itself would clone items while walking the same list.
    if (this == &other) return *this;
    AppendClones(damage_, other.damage_);
    AppendClones(damageModifiers_, other.damageModifiers_);
    AppendClones(defenses_, other.defenses_);
    AppendClones(defenseModifiers_, other.defenseModifiers_);
    SetSeed(other.seed_);
    region_ = other.region_;
    return *this;
}

bool CombatAttributeAccumulator::EvaluateChance(float chance) {
    if (chance == 0.0f) return true;
    return static_cast<float>(random_.IGenerate(0, 100)) <= chance;
}

void CombatAttributeAccumulator::SetSeed(unsigned int seed) {
    seed_ = seed;
    random_.Seed(seed);
}

void CombatAttributeAccumulator::AddDamage(CombatAttribute* item) { Append(damage_, item); }

void CombatAttributeAccumulator::AddDamageModifier(CombatAttribute* item) { Append(damageModifiers_, item); }

void CombatAttributeAccumulator::AddDefense(CombatAttribute* item) {
    if (!item) return;
    // A defender hands over a dozen or more: room for them at once.
    if (defenses_.capacity() == 0) defenses_.reserve(16);
    std::unique_ptr<CombatAttribute> owned(item);
    // Only a defence of the same type may absorb it: the others are not asked.
    const CombatAttributeType type = owned->GetType();
    for (auto& defense : defenses_)
        if (defense->GetType() == type && defense->MergeDefense(owned.get())) return;
    defenses_.push_back(std::move(owned));
}

void CombatAttributeAccumulator::AddDefenseModifier(CombatAttribute* item) { Append(defenseModifiers_, item); }

void CombatAttributeAccumulator::ProcessDamage(const Character& attacker, float scale, float subtract,
                                               float reducePercent, float reduceAbsolute) {
    for (auto& modifier : damageModifiers_)
        for (auto& item : damage_) modifier->Execute(item.get(), region_);
    damageModifiers_.clear();
    for (auto& item : damage_) item->Process(attacker, scale, subtract, reducePercent, reduceAbsolute);
}

void CombatAttributeAccumulator::ProcessDefense(Character& defender, float scale, float subtract,
                                                float reducePercent, float reduceAbsolute) {
    for (auto& modifier : defenseModifiers_)
        for (auto& defense : defenses_) modifier->Execute(defense.get(), region_);
    defenseModifiers_.clear();
    for (auto& defense : defenses_) defense->Process(defender, scale, subtract, reducePercent, reduceAbsolute);
}

void CombatAttributeAccumulator::ExecuteDefense() {
    for (auto& defense : defenses_)
        for (auto& item : damage_) defense->Execute(item.get(), region_);
    defenses_.clear();
}

void CombatAttributeAccumulator::ReduceDamage(float percent) {
    for (auto& item : damage_) item->ReduceAbsoluteDamage(item->GetType(), percent);
}

void CombatAttributeAccumulator::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                         float shieldAbsorption) {
    for (auto& item : damage_) item->DamageReductionByShield(defender, shieldDefense, shieldAbsorption);
}

void CombatAttributeAccumulator::ScaleDamage(float percent) {
    if (!(percent > 0.0f)) return;
    for (auto& item : damage_) item->ScaleDamage(percent);
}

void CombatAttributeAccumulator::FilterReflectDamage() {
    std::erase_if(damage_, [](const std::unique_ptr<CombatAttribute>& item) { return item->GetFilterForReflectDamage(); });
}

float CombatAttributeAccumulator::ProcessBluntDamageModifier(float factor) {
    float sum = 0.0f;
    for (auto& item : damage_) sum += item->ProcessBluntDamageModifier(factor);
    return sum;
}

void CombatAttributeAccumulator::ExecuteDamage(Character& target) {
    for (auto& item : damage_) item->Execute(target);
}

void CombatAttributeAccumulator::GetTotalDamage(float& absolute, float& duration) const {
    for (const auto& item : damage_) item->GetTotalDamage(absolute, duration);
}

void CombatAttributeAccumulator::GetTotalDamageType(float& absolute, float& duration, CombatAttributeType type) const {
    for (const auto& item : damage_)
        if (item->GetType() == type) item->GetTotalDamage(absolute, duration);
}

uint64_t CombatAttributeAccumulator::GetTotalDamageTypes(float (&absolute)[kNumCombatAttributeTypes],
                                                         float (&duration)[kNumCombatAttributeTypes]) const {
    static_assert(kNumCombatAttributeTypes <= 64);
    // Each type's totals gather in item order, as GetTotalDamageType adds them.
    uint64_t present = 0;
    for (const auto& item : damage_) {
        int type = static_cast<int>(item->GetType());
        if (type < 0 || type >= kNumCombatAttributeTypes) continue;
        const uint64_t bit = uint64_t{1} << type;
        if (!(present & bit)) {
            absolute[type] = duration[type] = 0.0f;
            present |= bit;
        }
        item->GetTotalDamage(absolute[type], duration[type]);
    }
    return present;
}

float CombatAttributeAccumulator::GetTotalDefenseType(CombatAttributeType type) const {
    float absolute = 0.0f;
    float duration = 0.0f;
    for (const auto& defense : defenses_)
        if (defense->GetType() == type) defense->GetTotalDefense(absolute, duration);
    return absolute;
}

void CombatAttributeAccumulator::ClearDefenses() {
    defenses_.clear();
    defenseModifiers_.clear();
}

void CombatAttributeAccumulator::Clear() {
    damage_.clear();
    damageModifiers_.clear();
    defenses_.clear();
    defenseModifiers_.clear();
}

}  // namespace GAME
