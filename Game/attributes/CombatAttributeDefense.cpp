/*
 * Works out what each defence is worth to a defender and applies it to damage items. Modifiers
 * first gather in a separate field; Process folds them into the amount, scales it and applies the
 * reductions and cap that the class allows; Execute then hands the result to a damage item, which
 * judges by type whether it is affected. The order is therefore modifiers, Process, Execute, and a
 * modifier that comes after Process waits for the next one. Armour follows the same path with two
 * values and a check of the body region.
 */
#include "Game/attributes/CombatAttributeDefense.h"

#include "Game/characters/Character.h"

namespace GAME {

namespace {
// A cap of 0 or less means there is none. It limits only upwards: with a cap of 80, 95 becomes 80,
// while 60 and -10 pass unchanged.
float ApplyCap(const Character& defender, float amount) {
    float cap = defender.GetDefenseAttributeCap();
    return cap > 0.0f && cap < amount ? cap : amount;
}
}  // namespace

// --- Absolute defence ---

void CombatAttributeAbsDefense::Process(const Character& defender, float scale, float, float reducePercent,
                                        float reduceAbsolute) {
    amount_ = Processed(amount_, modifier_, defender, scale, reducePercent, reduceAbsolute);
    // Cleared so that a second Process does not apply the same modifiers again.
    modifier_ = 0.0f;
}

// The cap comes last on purpose. With nothing to modify or reduce, 120 at a scale of 50 gives 60,
// below a cap of 80; capping first would leave only 40.
float CombatAttributeAbsDefense::Processed(float amount, float modifier, const Character& defender, float scale,
                                           float reducePercent, float reduceAbsolute) {
    amount = Modify(amount, modifier);
    // The scale is a percentage, so 150 turns 40 into 60. A scale of 0 means unscaled, not a
    // defence of 0.
    if (scale > 0.0f) amount = scale / 100.0f * amount;
    amount = Reduce(amount, reducePercent, reduceAbsolute);
    return ApplyCap(defender, amount);
}

void CombatAttributeAbsDefense::Execute(CombatAttribute* item, CombatAttributeRegion) {
    if (item) item->ReduceAbsoluteDamage(type_, amount_);
}

void CombatAttributeAbsDefense::GetTotalDefense(float& absolute, float&) const { absolute += amount_; }

void CombatAttributeAbsDefense::ModifyAbsoluteDefense(CombatAttributeType type, float value) {
    // Modifiers add up before they are applied: 20 and 30 act once as 50 instead of compounding.
    if (type == type_) modifier_ += value;
}

// True tells the caller that this item now carries the other's amount. The other item is neither
// changed nor deleted, and modifiers still pending on it are not taken over.
bool CombatAttributeAbsDefense::MergeDefense(CombatAttribute* other) {
    if (!other || other->GetType() != GetType()) return false;
    amount_ += other->GetDefense();
    return true;
}

void CombatAttributeAbsDefenseRestricted::Process(const Character& defender, float scale, float, float, float) {
    // The zeros replace the caller's reductions; modifiers, scale and cap still act.
    CombatAttributeAbsDefense::Process(defender, scale, 0.0f, 0.0f, 0.0f);
}

// --- Duration defence ---

void CombatAttributeDurDefense::Process(const Character& defender, float scale, float, float, float) {
    amount_ = Modify(amount_, modifier_);
    if (scale > 0.0f) amount_ = scale / 100.0f * amount_;
    // Unlike an absolute defence this one stops at 0, so it can never lengthen damage over time.
    amount_ = Max(amount_, 0.0f);
    modifier_ = 0.0f;
    amount_ = ApplyCap(defender, amount_);
}

void CombatAttributeDurDefense::Execute(CombatAttribute* item, CombatAttributeRegion) {
    if (item) item->ReduceDurationDamage(type_, amount_);
}

void CombatAttributeDurDefense::GetTotalDefense(float&, float& duration) const { duration += amount_; }

void CombatAttributeDurDefense::ModifyDurationDefense(CombatAttributeType type, float value) {
    if (type == type_) modifier_ += value;
}

bool CombatAttributeDurDefense::MergeDefense(CombatAttribute* other) {
    if (!other || other->GetType() != GetType()) return false;
    amount_ += other->GetDefense();
    return true;
}

// --- Block modifier and reflect ---

void CombatAttributeDefenseMisc::Process(const Character&, float scale, float, float reducePercent,
                                         float reduceAbsolute) {
    amount_ = Modify(amount_, modifier_);
    if (scale > 0.0f) amount_ = scale / 100.0f * amount_;
    // The reductions apply here, but the defender's cap does not.
    amount_ = Reduce(amount_, reducePercent, reduceAbsolute);
    modifier_ = 0.0f;
}

void CombatAttributeDefenseMisc::GetTotalDefense(float& absolute, float&) const { absolute += amount_; }

void CombatAttributeDefenseMisc::ModifyAbsoluteDefense(CombatAttributeType type, float value) {
    if (type == type_) modifier_ += value;
}

// --- Defence modifiers ---

void CombatAttributeAbsDefenseMod::Execute(CombatAttribute* item, CombatAttributeRegion) {
    if (item) item->ModifyAbsoluteDefense(type_, value_);
}

// Fire, number 6, gives the mask 64. A number outside 0 to 63 has no bit, and shifting that far is
// undefined, so every bit is set and no type is wrongly ruled out.
uint64_t CombatAttributeAbsDefenseMod::AbsoluteDefenseTypesModified() const {
    const auto bit = static_cast<unsigned>(type_);
    return bit < 64 ? uint64_t{1} << bit : ~uint64_t{0};
}

// Lets a caller learn the modifier without having an item to run it on. On false, value is left as
// it was.
bool CombatAttributeAbsDefenseMod::AbsoluteDefenseModifierOf(CombatAttributeType type, float& value) const {
    // The absolute defence's ModifyAbsoluteDefense, which adds only to its own type.
    if (type != type_) return false;
    value = value_;
    return true;
}

void CombatAttributeDurDefenseMod::Execute(CombatAttribute* item, CombatAttributeRegion) {
    if (item) item->ModifyDurationDefense(type_, value_);
}

// --- Armour ---

void CombatAttributeDefense_AbsorptionProtection::Process(const Character&, float scale, float subtract,
                                                          float reducePercent, float reduceAbsolute) {
    absorption_ = Modify(absorption_, absorptionModifier_);
    protection_ = Modify(protection_, protectionModifier_);
    if (scale > 0.0f) protection_ = scale / 100.0f * protection_;
    // Subtraction, scale and reductions touch protection only; absorption changes through its
    // modifier alone.
    protection_ = Reduce(protection_ - subtract, reducePercent, reduceAbsolute);
    absorptionModifier_ = 0.0f;
    protectionModifier_ = 0.0f;
}

void CombatAttributeDefense_AbsorptionProtection::Execute(CombatAttribute* item, CombatAttributeRegion region) {
    if (!item) return;
    bool covers = region_ == region || region_ == CombatAttributeRegion::FullyProtected ||
                  region == CombatAttributeRegion::FullyProtected;
    if (!covers) return;
    // Sent as a product so that sums over several pieces can be averaged later: absorption 60 on
    // protection 100 sends 60.
    item->ReduceAbsoluteDamage(CombatAttributeType::AbsorptionProtection, absorption_ * 0.01f * protection_);
    item->ReduceAbsoluteDamage(CombatAttributeType::Protection, protection_);
}

void CombatAttributeDefense_AbsorptionProtection::GetTotalDefense(float& absolute, float&) const {
    absolute += protection_;
}

void CombatAttributeDefense_AbsorptionProtection::ModifyAbsoluteDefense(CombatAttributeType type, float value) {
    // Tests fixed types, because type_ is BasePhysical here and would match neither.
    if (type == CombatAttributeType::Absorption) absorptionModifier_ += value;
    if (type == CombatAttributeType::Protection) protectionModifier_ += value;
}

}  // namespace GAME
