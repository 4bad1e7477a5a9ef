/*
 * Runs one character's combat rules: equations read from a record, slowing effects, hit regions,
 * block rolls and timers. LoadRecord parses the equations, whose variable names resolve either to
 * slots in variables_ or to live values of the owner. Each calculation writes its inputs into
 * those slots and then evaluates, so the slots are shared scratch space that the next calculation
 * may overwrite. AssignParent has to come first for owner values to count, as they read 0 without
 * an owner. Update drives the timers and the damage over time.
 */
#include "Game/attributes/CombatManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Engine/ObjectManager.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/CombatFilter.h"
#include "Game/characters/Character.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Bonus.h"

// The arguments are not even evaluated when nothing reads the log.
#define COMBAT_TRACE(...)                                                          \
    do {                                                                           \
        if (gEngine->IsLogRead()) gEngine->LogChannel(0, gLogCombat, __VA_ARGS__); \
    } while (0)

namespace GAME {

namespace {
using C = CombatAttributeType;

// Indexed by Equation, so the order must match that enum.
constexpr const char* kEquationKeys[CombatManager::kNumEquations] = {
    "physicalDamageEquation",
    "pierceDamageEquation",
    "elementalDamageEquation",
    "elementalDurationDamageEquation",
    "physicalDamageDefenseEquationDGP",
    // The stored records spell this key so.
    "physcialDamageDefenseEquationDLEP",
    "offensiveAbilityEquation",
    "defensiveAbilityEquation",
    "probabilityToHitEquation",
    "meleeBlockEquation",
    "projectileBlockEquation",
    "shieldDamageReductionEquationDGB",
    "shieldDamageReductionEquationDLEB",
    "normalPTHEquation",
};

// The twenty variable names in table order: a stored variable's index, or
// one of the four read from the owner at the time of the call.
enum Live { kStrength = -1, kDexterity = -2, kIntelligence = -3, kCharacterLevel = -4 };
// A variable of 0 or more is an index into variables_; a negative one is a Live value.
struct VariableName {
    const char* name;
    int variable;
};
// The position in this table is the slot handed to callers, and it is not the stored index. After
// the four live entries the two drift apart: probabilityToHitDV is slot 14 but variable 10.
constexpr VariableName kVariableNames[] = {
    {"physicalDamageDV", 0},
    {"pierceDamageDV", 1},
    {"elementalDamageDV", 2},
    {"sumProtectionDV", 3},
    {"sumAbsorptionDV", 4},
    {"bonusDV", 5},
    {"offensiveAbilityDV", 6},
    {"offensiveAbilityModifierDV", 7},
    {"defensiveAbilityDV", 8},
    {"defensiveAbilityModifierDV", 9},
    {"strengthDV", kStrength},
    {"dexterityDV", kDexterity},
    {"intelligenceDV", kIntelligence},
    {"characterLevelDV", kCharacterLevel},
    {"probabilityToHitDV", 10},
    {"blockChanceDV", 11},
    {"blockChanceModifierDV", 12},
    {"damageDV", 13},
    {"shieldDefenseDV", 14},
    {"shieldAbsorptionDV", 15},
};

// Built once, on first use, and shared by all managers. Names are added in table order because the
// position found is used directly as an index into kVariableNames.
const DesignerVariableIndex& VariableIndex() {
    static const DesignerVariableIndex index = [] {
        DesignerVariableIndex i;
        for (const VariableName& v : kVariableNames) i.Add(v.name);
        return i;
    }();
    return index;
}

// Follows the order of CombatAttributeRegion, since LoadRecord casts the loop index to a region.
constexpr const char* kRegionKeys[] = {
    "combatRegionFullyProtectedChance", "combatRegionUnprotectedChance", "combatRegionHeadChance",
    "combatRegionTorsoChance",          "combatRegionArmsChance",        "combatRegionLegsChance",
};
}  // namespace

// Gives an empty string rather than null for a number out of range, so the result can be printed
// or compared without a check.
const char* CombatManager::GetEquationKey(Equation equation) {
    return equation >= 0 && equation < kNumEquations ? kEquationKeys[equation] : "";
}

CombatManager::CombatManager() = default;
CombatManager::~CombatManager() = default;

void CombatManager::AssignParent(Character* owner) {
    owner_ = owner;
    equipManager_.AttachParent(owner);
    // Damage over time gets this manager as well as the owner.
    durationDamage_.AssignParents(owner, this);
}

void CombatManager::PreLoad(bool flag) { equipManager_.PreLoad(flag); }

void CombatManager::Load(const LoadTable& record) {
    equipManager_.Load(record);
    handHitDamageMin_ = record.GetFloat("handHitDamageMin", 0.0f);
    handHitDamageMax_ = record.GetFloat("handHitDamageMax", 0.0f);
    footHitDamageMin_ = record.GetFloat("footHitDamageMin", 0.0f);
    footHitDamageMax_ = record.GetFloat("footHitDamageMax", 0.0f);
}

void CombatManager::LoadRecord(const std::string& recordName) {
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    const LoadTable* loaded = objects->LoadTableFile(recordName);
    // When the file lookup returns null, the table is taken from GetLoadTable under the same name.
    const LoadTable& record = loaded ? *loaded : objects->GetLoadTable(recordName);

    // Total and list are both reset, so loading another record does not add its chances to the
    // earlier ones.
    regionChanceTotal_ = 0;
    regionChances_.clear();
    for (int region = 0; region < 6; ++region) {
        uint32_t chance = static_cast<uint32_t>(record.GetInt(kRegionKeys[region], 0));
        regionChanceTotal_ += chance;
        regionChances_.emplace_back(static_cast<CombatAttributeRegion>(region), chance);
    }

    for (int e = 0; e < kNumEquations; ++e) {
        // Dropped before the key is read. A record without this equation then falls back to the
        // default in Evaluate instead of keeping the formula of the record before it.
        equations_[e].reset();
        const char* text = record.GetString(kEquationKeys[e], "");
        if (!*text) continue;
        auto formula = std::make_unique<DesignerEquation_Algebra>();
        // The manager passes itself as the source of variables, and the parser's names are
        // answered by the designer variable methods below.
        if (formula->ParseEquation(text, this))
            equations_[e] = std::move(formula);
        else
            gEngine->Log(1, "-=- Combat Manager Equation load failure : %s", kEquationKeys[e]);
    }

    for (int i = 0; i < kNumPthThresholds; ++i) {
        // Record keys count from 1 and the arrays from 0, so pthThreshold1 lands in element 0.
        std::string n = std::to_string(i + 1);
        pthThresholds_[i] = record.GetFloat(("pthThreshold" + n).c_str(), 0.0f);
        pthDamageModifiers_[i] = record.GetFloat(("pthDamageModifier" + n).c_str(), 0.0f);
    }
}

// Looks the name up on each call. A bound variable skips that search.
bool CombatManager::GetDesignerVariable(const char* name, float& value) {
    int slot = VariableIndex().Find(name);
    return slot >= 0 && GetBoundDesignerVariable(slot, value);
}

// Stored variables are read where they are kept; the four owner values are
// asked of the owner at each evaluation.
DesignerVariableBinding<float> CombatManager::BindDesignerVariable(const char* name) {
    int slot = VariableIndex().Find(name);
    if (slot < 0) return {};
    int variable = kVariableNames[slot].variable;
    // Hands out the address of a member, so the binding is valid only while this manager exists
    // and stays where it is.
    if (variable >= 0) return {&variables_[variable], -1};
    // A null pointer with a slot tells the reader to ask GetBoundDesignerVariable each time, which
    // keeps strength or level up to date after the equation was parsed.
    return {nullptr, slot};
}

bool CombatManager::GetBoundDesignerVariable(int slot, float& value) {
    // Covers unknown names too, because a failed search gives a negative slot.
    if (slot < 0 || slot >= static_cast<int>(std::size(kVariableNames))) return false;
    switch (int variable = kVariableNames[slot].variable) {
    case kStrength: value = OwnerAttribute(CharAttributeType::Strength); break;
    case kDexterity: value = OwnerAttribute(CharAttributeType::Dexterity); break;
    case kIntelligence: value = OwnerAttribute(CharAttributeType::Intelligence); break;
    case kCharacterLevel: value = owner_ ? static_cast<float>(owner_->GetCharLevel()) : 0.0f; break;
    default: value = variables_[variable]; break;
    }
    return true;
}

float CombatManager::OwnerAttribute(CharAttributeType type) const {
    // Without an owner every attribute counts as 0, so equations can still be evaluated.
    return owner_ ? owner_->GetTotalCharAttribute(type) : 0.0f;
}

// The caller chooses what a missing equation means. The damage formulas pass the damage itself,
// which leaves it unchanged; abilities and chances pass 0.
float CombatManager::Evaluate(Equation equation, float absent) const {
    const DesignerEquation<float>* formula = Formula(equation);
    return formula ? (*formula)() : absent;
}

float CombatManager::DesignerCalculatePhysicalDamage(float damage) const {
    // Must be stored before Evaluate, as the equation takes its input from this slot and not from
    // an argument. The method is const but still changes shared state, so two calculations on one
    // manager must not overlap.
    variables_[PhysicalDamageDV] = damage;
    return Evaluate(PhysicalDamageEquation, damage);
}

float CombatManager::DesignerCalculatePierceDamage(float damage) const {
    variables_[PierceDamageDV] = damage;
    return Evaluate(PierceDamageEquation, damage);
}

float CombatManager::DesignerCalculateElementalDamage(float damage) const {
    variables_[ElementalDamageDV] = damage;
    return Evaluate(ElementalDamageEquation, damage);
}

float CombatManager::DesignerCalculateElementalDurationDamage(float damage) const {
    // Uses the same slot as direct elemental damage; only the equation differs.
    variables_[ElementalDamageDV] = damage;
    return Evaluate(ElementalDurationDamageEquation, damage);
}

float CombatManager::DesignerCalculateOffensiveAbility(float bonus) const {
    variables_[BonusDV] = bonus;
    variables_[OffensiveAbilityDV] = OwnerAttribute(CharAttributeType::OffensiveAbility);
    variables_[OffensiveAbilityModifierDV] = OwnerAttribute(CharAttributeType::OffensiveAbilityModifier);
    // Slowing effects act on the equation's result, not on its inputs. With no equation the
    // ability is 0.
    return ContributeOffensiveAbility(Evaluate(OffensiveAbilityEquation, 0.0f));
}

float CombatManager::DesignerCalculateDefensiveAbility(float bonus) const {
    variables_[BonusDV] = bonus;
    variables_[DefensiveAbilityDV] = OwnerAttribute(CharAttributeType::DefensiveAbility);
    variables_[DefensiveAbilityModifierDV] = OwnerAttribute(CharAttributeType::DefensiveAbilityModifier);
    return ContributeDefensiveAbility(Evaluate(DefensiveAbilityEquation, 0.0f));
}

// Overwrites the slots that the two ability calculations fill from the owner. Both abilities
// therefore have to be finished values when they are passed in.
float CombatManager::DesignerCalculateProbabilityToHit(float offensive, float defensive) const {
    variables_[OffensiveAbilityDV] = offensive;
    variables_[DefensiveAbilityDV] = defensive;
    float pth = Evaluate(ProbabilityToHitEquation, 0.0f);
    // A formula that divides 0 by 0 (both abilities 0) would let every attack
    // land: a probability that is no number counts as 0.
    if (!std::isfinite(pth)) {
        // Logged once per manager, though every such result is counted as 0.
        if (!pthWarned_)
            gEngine->Log(1, "-=- Combat Manager probability to hit is not a finite number (%f): counted as 0",
                         static_cast<double>(pth));
        pthWarned_ = true;
        pth = 0.0f;
    }
    COMBAT_TRACE("    PTH Offensive Ability %f\n", offensive);
    COMBAT_TRACE("    PTH Defensive Ability %f\n", defensive);
    COMBAT_TRACE("    PTH %f\n", pth);
    return pth;
}

float CombatManager::DesignerCalculatePhysicalDamageDefense(float damage, float protection,
                                                            float protectionAbsorption, float bonus) const {
    // Also keeps the division below from dividing by 0.
    if (protection <= 0.0f) return damage;
    float absorption = protectionAbsorption / protection;
    variables_[PhysicalDamageDV] = damage;
    // The bonus is a fraction added to both values. With 0.2, protection 100 becomes 120 and
    // absorption 0.5 becomes 0.6.
    variables_[SumProtectionDV] = protection * bonus + protection;
    variables_[SumAbsorptionDV] = absorption * bonus + absorption;
    COMBAT_TRACE("    protection = %f\n", protection);
    COMBAT_TRACE("    protectionAbsorption = %f\n", protectionAbsorption);
    COMBAT_TRACE("    absorption = %f\n", absorption);
    COMBAT_TRACE("    bonus = %f\n", bonus);
    COMBAT_TRACE("    modified protection = %f\n", variables_[SumProtectionDV]);
    COMBAT_TRACE("    modified absorption = %f\n", variables_[SumAbsorptionDV]);
    // Compares against the protection with its bonus. Damage of 110 against 100 with a bonus of
    // 0.2 uses the less-or-equal equation, because the limit is 120.
    Equation equation =
        damage <= variables_[SumProtectionDV] ? PhysicalDamageDefenseEquationDLEP : PhysicalDamageDefenseEquationDGP;
    // An equation may go below 0 for strong armour; the floor keeps a hit from turning into
    // healing.
    return std::max(Evaluate(equation, damage), 0.0f);
}

bool CombatManager::BlockChance(Equation equation, const char* words, float blockChance, float modifier, float pth,
                                RandomUniform& gen) const {
    variables_[ProbabilityToHitDV] = pth;
    variables_[BlockChanceDV] = blockChance;
    variables_[BlockChanceModifierDV] = modifier;
    // Records are expected to carry both block formulas; without one the
    // chance is 0, so the roll (still drawn) never blocks.
    float chance = Evaluate(equation, 0.0f);
    // The roll lies between 1 and 100, so a chance of 100 blocks every time and a chance below 1
    // never does.
    float roll = gen.FGenerate(1.0f, 100.0f);
    bool blocked = roll <= chance;
    COMBAT_TRACE("    %s Block Chance %f\n", words, blockChance);
    COMBAT_TRACE("    %s Block Chance Modifiers %f\n", words, modifier);
    COMBAT_TRACE("    %s Block PTH %f\n", words, pth);
    COMBAT_TRACE("    %s Block Chance %f, Random Chance (%f)\n", words, chance, roll);
    COMBAT_TRACE("    %s Block %s\n", words, blocked ? "True" : "False");
    return blocked;
}

bool CombatManager::DesignerCalculateMeleeBlockChance(float blockChance, float modifier, float pth,
                                                      RandomUniform& gen) const {
    return BlockChance(MeleeBlockEquation, "Melee", blockChance, modifier, pth, gen);
}

bool CombatManager::DesignerCalculateProjectileBlockChance(float blockChance, float modifier, float pth,
                                                           RandomUniform& gen) const {
    return BlockChance(ProjectileBlockEquation, "Projectile", blockChance, modifier, pth, gen);
}

float CombatManager::DesignerCalculateShieldBlockDamageReduction(float damage, float shieldDefense,
                                                                 float shieldAbsorption) const {
    variables_[DamageDV] = damage;
    variables_[ShieldDefenseDV] = shieldDefense;
    variables_[ShieldAbsorptionDV] = shieldAbsorption;
    // Damage equal to the shield's defence belongs to the less-or-equal equation.
    bool lessOrEqual = damage <= shieldDefense;
    const DesignerEquation<float>* formula =
        Formula(lessOrEqual ? ShieldDamageReductionEquationDLEB : ShieldDamageReductionEquationDGB);
    if (!formula) return damage;  // the damage as it is, and no trace
    COMBAT_TRACE(lessOrEqual ? "    Shield Block Reduction (Damage <= Block)\n"
                             : "    Shield Block Reduction (Damage > Block)\n");
    // Floored like the armour result, so a block cannot produce negative damage.
    float result = std::max((*formula)(), 0.0f);
    COMBAT_TRACE("           Damage (%f) Result (%f)\n", damage, result);
    return result;
}

// The slow is a percentage: a speed of 2 with a slow of 30 becomes 1.4.
float CombatManager::GetAttackSpeed(float speed) const { return speed * (1.0f - Fixed(C::AttackSpeed) * 0.01f); }

// The spell-cast slow is the attack-speed slow.
float CombatManager::ContributeSpellCastSpeed(float speed) const { return GetAttackSpeed(speed); }

float CombatManager::GetRunSpeed(float speed) const { return speed * (1.0f - Fixed(C::RunSpeed) * 0.01f); }

float CombatManager::ContributeOffensiveAbility(float ability) const {
    // An ability of 200 with a level of 25 becomes 150. The floor matters above 100, where the
    // factor turns negative.
    return std::max(0.0f, ability * (1.0f - Fixed(C::OffensiveAbility) * 0.01f));
}

float CombatManager::ContributeDefensiveAbility(float ability) const {
    return std::max(0.0f, ability * (1.0f - Fixed(C::DefensiveAbility) * 0.01f));
}

// These reductions are returned as they stand; the caller has to apply them.
float CombatManager::ContributeOffensiveReduction() const { return Fixed(C::OffensiveReduction); }
float CombatManager::ContributeDefensiveReduction() const { return Fixed(C::DefensiveReduction); }
float CombatManager::ContributeFumbleDamage() const { return Fixed(C::Fumble); }
float CombatManager::ContributeProjectileFumbleDamage() const { return Fixed(C::ProjectileFumble); }
float CombatManager::ContributeTotalDamageReductionPercent() const { return Fixed(C::TotalDamageReductionPercent); }
float CombatManager::ContributeTotalDamageReductionAbsolute() const { return Fixed(C::TotalDamageReductionAbsolute); }
float CombatManager::ContributeTotalResistanceReductionPercent() const {
    return Fixed(C::TotalResistanceReductionPercent);
}
float CombatManager::ContributeTotalResistanceReductionAbsolute() const {
    return Fixed(C::TotalResistanceReductionAbsolute);
}

// Returns the weight from the record, which is a percentage only if the weights add up to 100.
// Before LoadRecord it is 0 for every region.
float CombatManager::GetRegionChance(CombatAttributeRegion region) const {
    for (const auto& [r, chance] : regionChances_)
        if (r == region) return static_cast<float>(chance);
    return 0.0f;
}

CombatAttributeRegion CombatManager::PickRegion(RandomUniform& gen) const {
    // Each region owns as many rolls as its weight. With weights 10, 0 and 20 in front, rolls 1 to
    // 10 pick the first and 11 to 30 the third; a weight of 0 is never picked because rolls start
    // at 1.
    uint32_t roll = static_cast<uint32_t>(gen.IGenerate(1, static_cast<int>(regionChanceTotal_)));
    uint32_t sum = 0;
    for (const auto& [region, chance] : regionChances_) {
        sum += chance;
        if (sum >= roll) return region;
    }
    return CombatAttributeRegion::FullyProtected;
}

void CombatManager::GetHandHitDamage(CombatAttributeAccumulator& accumulator) const {
    // Draws from the accumulator's generator, so the roll is part of the same random sequence as
    // the rest of that attack.
    float damage = accumulator.GetRandomGen().FGenerate(handHitDamageMin_, handHitDamageMax_);
    // A roll of 0 adds no item at all. The pierce ratio of 0 keeps the whole hit physical, and
    // true turns the attacker's formulas on.
    if (damage > 0.0f)
        accumulator.AddDamage(new CombatAttributeDamage_BasePhysical(C::Physical, damage, 0.0f, true));
}

void CombatManager::GetHandHitDamage(float& min, float& max) const {
    min = handHitDamageMin_;
    max = handHitDamageMax_;
}

void CombatManager::Update(int milliseconds, CharacterBio&) {
    // A spent timer stays where it fell, so a long peace never wraps it.
    if (combatStateTimer_ > 0) combatStateTimer_ -= milliseconds;
    // Checked after the countdown, so the state ends in the same update: 30 left minus 50
    // milliseconds gives -20 and Idle.
    if (combatStateTimer_ < 1 && combatState_ != CombatManager_State::Idle) combatState_ = CombatManager_State::Idle;
    if (shieldRecoveryTimer_ > 0) shieldRecoveryTimer_ -= milliseconds;
    durationDamage_.Update(milliseconds);
}

// Null and repeated filters are ignored. Adding is not counted, so one removal undoes any number
// of additions.
void CombatManager::AddCombatFilter(CombatFilter* filter) {
    if (filter && std::find(combatFilters_.begin(), combatFilters_.end(), filter) == combatFilters_.end())
        combatFilters_.push_back(filter);
}

// Only forgets the pointer and deletes nothing. Whoever owns a filter must remove it here before
// destroying it. A filter that was never added is no error.
void CombatManager::RemoveCombatFilter(CombatFilter* filter) { std::erase(combatFilters_, filter); }

void CombatManager::ImDying() {
    durationDamage_.DelayedClearHack();
    // State and timer are reset together, so no leftover time outlives the fight. The shield
    // recovery timer is not touched.
    combatState_ = CombatManager_State::Idle;
    combatStateTimer_ = 0;
}

void CombatManager::ForceSpeedUpdate() {
    // Does nothing before an owner is assigned.
    if (owner_) owner_->ForceSpeedUpdate();
}

void CombatManager::GiveBonus(const Bonus& bonus, uint32_t characterId) {
    // The receiver is found by id at the time of the call and need not be the owner. If no such
    // character exists any more, the bonus is dropped without a message.
    if (Character* character = Singleton<ObjectManager>::Get()->GetObject<Character>(characterId))
        character->TakeBonus(bonus, false, PlayStatsLifeType::Unknown);
}

}  // namespace GAME
