/*
 * Takes the damage items of an attack from raw amounts to their effect on the target. Damage
 * modifiers call into an item, which collects the values whose type concerns it; Process then
 * folds the collected values into the amounts, applies the attacker's formulas, the scale and the
 * reductions, and clears them. After that, defences and shields cut the same stored amounts in
 * place, and Execute hands what remains to the target. The order matters because every stage
 * overwrites the amounts the next one reads. Items that work over time hold an amount and a
 * duration, and the base physical item holds a physical and a pierce part.
 */
#include "Game/attributes/CombatAttributeDamage.h"

#include <cmath>

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"

namespace GAME {

namespace {
// The statistics key of an attribute's own damage.
PlayStatsDamageType AttackDamage(CombatAttributeType type) {
    return {PlayStatsDamageType::CombatAttribute, static_cast<int>(type)};
}

// Seconds to whole milliseconds, truncated; saturates on absurd amounts.
int ToMilliseconds(float seconds) {
    float ms = seconds * 1000.0f;
    // The negated test also catches NaN, which compares false with everything, so it returns the
    // ceiling instead of reaching the cast. As a float the limit rounds up to 2147483648, so any
    // value that passes it from below fits an int. Only the upper end is bounded; callers here
    // pass amounts above 0. For example 1.5 seconds gives 1500.
    if (!(ms < 2147483647.0f)) return 2147483647;
    return static_cast<int>(ms);
}
}  // namespace

// --- Absolute damage ---

void CombatAttributeAbsDamage::Process(const Character& attacker, float scale, float, float reducePercent,
                                       float reduceAbsolute) {
    amount_ = Modify(amount_, modifier_);
    // A scale of 0 means "no scaling", not "no damage". Otherwise it is a percentage: 50 turns 40
    // into 20, and 150 turns it into 60.
    if (scale != 0.0f) amount_ = scale / 100.0f * amount_;
    // Runs after the modifiers and the scale, so the attacker's formula sees the adjusted amount.
    // An amount of 0 or less skips it, so the formula cannot make damage out of nothing.
    if (amount_ > 0.0f) amount_ = ApplyFormula(attacker, amount_);
    amount_ = Max(Reduce(amount_, reducePercent, reduceAbsolute), 0.0f);
    // The modifiers are now part of the amount; leaving them here would count them again if the
    // item were processed once more.
    modifier_ = 0.0f;
}

// The plain item leaves its amount unchanged; elemental items override this step alone and keep
// the rest of Process.
float CombatAttributeAbsDamage::ApplyFormula(const Character&, float amount) const { return amount; }

void CombatAttributeAbsDamage::Execute(Character& target) {
    target.ApplyDamage(amount_, AttackDamage(type_), type_);
}

void CombatAttributeAbsDamage::GetTotalDamage(float& absolute, float&) const { absolute += amount_; }

// Values of the item's own type add up here and change the amount only in Process: modifiers of 10
// and 15 reach it as a single 25.
void CombatAttributeAbsDamage::ModifyAbsoluteDamage(CombatAttributeType type, float value) {
    if (type == type_) modifier_ += value;
}

void CombatAttributeAbsDamage::ReduceAbsoluteDamage(CombatAttributeType type, float percent) {
    amount_ = Cut(amount_, percent, type == type_);
}

void CombatAttributeAbsDamage::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                       float shieldAbsorption) {
    amount_ = ShieldReduced(defender, amount_, shieldDefense, shieldAbsorption);
}

void CombatAttributeAbsDamage::ScaleDamage(float percent) {
    ScaleByPercent(amount_, percent);
}

// Names the type that ReduceAbsoluteDamage reacts to. The two must stay in step, here and in each
// class that overrides them.
uint64_t CombatAttributeAbsDamage::TypesCut() const { return CutBy(AtOrAboveZero(amount_), {type_}); }

float CombatAttributeAbsDamageElemental::ApplyFormula(const Character& attacker, float amount) const {
    return attacker.DesignerCalculateElementalDamage(amount);
}

void CombatAttributeReflexDamage::Execute(Character& target) {
    // The amount is the effect's duration; the level held is 1.
    if (amount_ > 0.0f) target.GetDurationDamageMgr().AddFixedDamage(type_, 1.0f, amount_);
}

void CombatAttributeInfluenceDamage_Taunt::Execute(Character& target) {
    if (amount_ > 0.0f) target.CombatExertInfluenceTaunt(amount_);
}

void CombatAttributeInfluenceDamage_Fear::Execute(Character& target) {
    if (amount_ > 0.0f) target.CombatExertInfluenceFear(ToMilliseconds(amount_));
}

void CombatAttributeInfluenceDamage_Confusion::Execute(Character& target) {
    if (amount_ > 0.0f) target.CombatExertInfluenceConfusion(ToMilliseconds(amount_));
}

// The usual processing comes first, then the attacker's id is kept, because Execute is given only
// the target.
void CombatAttributeInfluenceDamage_Convert::Process(const Character& attacker, float scale, float subtract,
                                                     float reducePercent, float reduceAbsolute) {
    CombatAttributeInfluenceDamage::Process(attacker, scale, subtract, reducePercent, reduceAbsolute);
    converterId_ = attacker.GetObjectId();
}

void CombatAttributeInfluenceDamage_Convert::Execute(Character& target) {
    if (!(amount_ > 0.0f)) return;
    // The converter is looked up by id at the time of execution, and the conversion is dropped if
    // no such character is found. With the level test below, a converter of level 20 can take a
    // target of level 25 but not one of level 26.
    Character* converter = Singleton<ObjectManager>::Get()->GetObject<Character>(converterId_);
    if (!converter) return;
    // Only a converter at most five levels below its target converts it.
    if (converter->GetCharLevel() + 5u >= target.GetCharLevel())
        target.JoinMe(converterId_, ToMilliseconds(amount_), true);
}

void CombatAttributeAbsDamage_PercentLife::Execute(Character& target) {
    // The amount is a percentage of the life the target has at this moment: 25 against 400 life
    // deals 100.
    if (amount_ > 0.0f) target.ApplyDamage(target.GetCurrentLife() * amount_ / 100.0f, AttackDamage(type_), type_);
}

void CombatAttributeAbsDamage_PercentLife::ReduceAbsoluteDamage(CombatAttributeType type, float percent) {
    // A defence against Life cuts this item as well as one against its own type.
    amount_ = Cut(amount_, percent, type == type_ || type == CombatAttributeType::Life);
}

uint64_t CombatAttributeAbsDamage_PercentLife::TypesCut() const {
    return CutBy(AtOrAboveZero(amount_), {type_, CombatAttributeType::Life});
}

void CombatAttributeAbsDamage_Disruption::Execute(Character& target) {
    if (amount_ > 0.0f) target.CombatAddCooldownDamage(ToMilliseconds(amount_));
}

void CombatAttributeAbsDamage_LifeLeech::Execute(Character& target) {
    if (amount_ > 0.0f) target.CombatAddLifeLeechDamage(amount_);
}

void CombatAttributeAbsDamage_ManaBurn::Execute(Character& target) {
    if (!(amount_ > 0.0f)) return;
    // The amount is a percentage of the target's total mana, capped by the mana it has now. With
    // an amount of 20, a total of 500 and 60 left, 100 is asked for and 60 is burned.
    float burned = Min(target.GetCurrentMana(),
                       amount_ / 100.0f * target.GetTotalCharAttribute(CharAttributeType::Mana));
    target.SubtractMana(burned);
    // Damage follows the mana really burned, not the amount asked for: 60 burned at a ratio of 50
    // deals 30. With a ratio of 0 the mana is still lost but no damage is applied.
    float damage = damageRatio_ / 100.0f * burned;
    if (damage > 0.0f) target.ApplyDamage(damage, AttackDamage(type_), type_);
}

void CombatAttributeAbsDamage_ManaBurn::ModifyAbsoluteDamage(CombatAttributeType type, float value) {
    // Unlike in the base class, the modifier goes straight into the damage ratio and not into the
    // pending modifier. It therefore takes effect without Process and leaves the burned percentage
    // alone.
    if (type == type_) damageRatio_ += value;
}

void CombatAttributeAbsDamage_ManaBurn::ReduceAbsoluteDamage(CombatAttributeType type, float percent) {
    amount_ = Cut(amount_, percent, type == type_ || type == CombatAttributeType::ManaLeech);
    // The ratio has a defence type of its own, so mana loss and the damage it causes can be cut
    // independently.
    damageRatio_ = Cut(damageRatio_, percent, type == CombatAttributeType::ManaBurnRatio);
}

uint64_t CombatAttributeAbsDamage_ManaBurn::TypesCut() const {
    return CutBy(AtOrAboveZero(amount_) && AtOrAboveZero(damageRatio_),
                 {type_, CombatAttributeType::ManaLeech, CombatAttributeType::ManaBurnRatio});
}

// --- Damage over time ---

void CombatAttributeDurDamage::Process(const Character& attacker, float scale, float, float reducePercent,
                                       float reduceAbsolute) {
    // Same order as for absolute damage: modifier, scale, formula, reductions, then a floor of 0.
    // The duration has its own modifier and is handled apart.
    amount_ = Modify(amount_, amountModifier_);
    if (scale != 0.0f) amount_ = scale / 100.0f * amount_;
    if (amount_ > 0.0f) amount_ = ApplyFormula(attacker, amount_);
    amount_ = Max(Reduce(amount_, reducePercent, reduceAbsolute), 0.0f);
    // The duration is never scaled or reduced here.
    duration_ = Max(Modify(duration_, durationModifier_), 0.0f);
    amountModifier_ = 0.0f;
    durationModifier_ = 0.0f;
}

float CombatAttributeDurDamage::ApplyFormula(const Character&, float amount) const { return amount; }

void CombatAttributeDurDamage::Execute(Character& target) {
    target.GetDurationDamageMgr().AddDamage(type_, amount_, duration_);
}

// The amount goes into the duration total as it stands, not multiplied by the duration: 5 held for
// 3 adds 5.
void CombatAttributeDurDamage::GetTotalDamage(float&, float& duration) const { duration += amount_; }

void CombatAttributeDurDamage::ModifyDurationDamage(CombatAttributeType type, float amountModifier,
                                                    float durationModifier) {
    // One modifier carries a change for the amount and one for the duration, and both are taken or
    // ignored together.
    if (type != type_) return;
    amountModifier_ += amountModifier;
    durationModifier_ += durationModifier;
}

void CombatAttributeDurDamage::ReduceAbsoluteDamage(CombatAttributeType type, float percent) {
    amount_ = Cut(amount_, percent, type == type_);
}

void CombatAttributeDurDamage::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                       float shieldAbsorption) {
    amount_ = ShieldReduced(defender, amount_, shieldDefense, shieldAbsorption);
}

void CombatAttributeDurDamage::ReduceDurationDamage(CombatAttributeType type, float percent) {
    // Only a percentage above 0 counts as a match, whereas for the amount the type alone decides.
    duration_ = Cut(duration_, percent, percent > 0.0f && type == type_);
}

void CombatAttributeDurDamage::ScaleDamage(float percent) {
    ScaleByPercent(amount_, percent);
}

// An absolute defence cuts the amount only (never the duration).
uint64_t CombatAttributeDurDamage::TypesCut() const { return CutBy(AtOrAboveZero(amount_), {type_}); }

float CombatAttributeDurDamageElemental::ApplyFormula(const Character& attacker, float amount) const {
    return attacker.DesignerCalculateElementalDurationDamage(amount);
}

void CombatAttributeDurFixedDamage::Execute(Character& target) {
    target.GetDurationDamageMgr().AddFixedDamage(type_, amount_, duration_);
}

// --- Damage modifiers ---

void CombatAttributeAbsDamageMod::Execute(CombatAttribute* item, CombatAttributeRegion) {
    // The modifier offers its value to whatever item it is given; the item decides by type whether
    // to take it. The region plays no part.
    if (item) item->ModifyAbsoluteDamage(type_, value_);
}

void CombatAttributeDurDamageMod::Execute(CombatAttribute* item, CombatAttributeRegion) {
    if (item) item->ModifyDurationDamage(type_, amountModifier_, durationModifier_);
}

// --- Base physical damage ---

void CombatAttributeDamage_BasePhysical::Process(const Character& attacker, float scale, float subtract,
                                                 float reducePercent, float reduceAbsolute) {
    physical_ = Max(Modify(physical_, physicalModifier_), 0.0f);
    // The formula works on the whole physical amount before the split, so the pierce share is
    // taken from the attacker's improved value.
    if (physical_ > 0.0f && applyFormulas_) physical_ = attacker.DesignerCalculatePhysicalDamage(physical_);
    float ratio = Modify(pierceRatio_, pierceRatioModifier_);
    // Keeps the share between nothing and everything, so the split below cannot make either part
    // negative.
    ratio = ratio < 0.0f ? 0.0f : (ratio > 100.0f ? 100.0f : ratio);
    // Replaces whatever pierce_ held. The share is moved, not added: 100 physical at a ratio of 30
    // becomes 30 pierce and 70 physical.
    pierce_ = ratio / 100.0f * physical_;
    physical_ = Max(physical_ - pierce_, 0.0f);
    // Applied after the split, so a pierce modifier changes the pierce part without taking
    // anything from the physical part.
    pierce_ = Max(Modify(pierce_, pierceModifier_), 0.0f);
    if (pierce_ > 0.0f && applyFormulas_) pierce_ = Max(attacker.DesignerCalculatePierceDamage(pierce_), 0.0f);
    if (scale != 0.0f) {
        physical_ *= scale / 100.0f;
        pierce_ *= scale / 100.0f;
    }
    // The flat subtraction is taken in full from each part, after scaling. Parts of 70 and 30 at a
    // scale of 50 become 35 and 15, and a subtract of 5 leaves 30 and 10 for the reductions.
    physical_ = Max(Reduce(physical_ - subtract, reducePercent, reduceAbsolute), 0.0f);
    pierce_ = Max(Reduce(pierce_ - subtract, reducePercent, reduceAbsolute), 0.0f);
    // The ratio has done its work in the split and is cleared with the modifiers. Another run
    // would rebuild pierce_ from a ratio starting at 0.
    pierceRatio_ = 0.0f;
    physicalModifier_ = 0.0f;
    pierceRatioModifier_ = 0.0f;
    pierceModifier_ = 0.0f;
}

// Both parts take the factor, but only the physical one is returned: 80 and 20 with a factor of
// 0.5 become 40 and 10, and the result is 40. A negative factor ends at 0.
float CombatAttributeDamage_BasePhysical::ProcessBluntDamageModifier(float factor) {
    physical_ = Max(factor * physical_, 0.0f);
    pierce_ = Max(factor * pierce_, 0.0f);
    return physical_;
}

void CombatAttributeDamage_BasePhysical::Execute(Character& target) {
    // The armour totals gathered by ReduceAbsoluteDamage are spent here, on the physical part
    // only. The result is stored back, so totals read after Execute show the damage after armour.
    if (physical_ > 0.0f)
        physical_ = target.DesignerCalculatePhysicalDamageDefense(physical_, protectionTotal_, absorptionTotal_, 0.0f);
    // Tested again because the armour may have left nothing.
    if (physical_ > 0.0f) target.ApplyDamage(physical_, AttackDamage(CombatAttributeType::Physical),
                                             CombatAttributeType::Physical);
    if (pierce_ > 0.0f) target.ApplyDamage(pierce_, AttackDamage(CombatAttributeType::Pierce),
                                           CombatAttributeType::Pierce);
}

void CombatAttributeDamage_BasePhysical::GetTotalDamage(float& absolute, float&) const {
    absolute += physical_ + pierce_;
}

// Three types feed three separate pending values, each used at its own point in Process: before
// the split, for the split itself, and on the pierce part after it.
void CombatAttributeDamage_BasePhysical::ModifyAbsoluteDamage(CombatAttributeType type, float value) {
    switch (type) {
        case CombatAttributeType::Physical: physicalModifier_ += value; break;
        case CombatAttributeType::PierceRatio: pierceRatioModifier_ += value; break;
        case CombatAttributeType::Pierce: pierceModifier_ += value; break;
        default: break;
    }
}

void CombatAttributeDamage_BasePhysical::ReduceAbsoluteDamage(CombatAttributeType type, float percent) {
    switch (type) {
        case CombatAttributeType::Physical: physical_ = Cut(physical_, percent, true); break;
        case CombatAttributeType::Pierce: pierce_ = Cut(pierce_, percent, true); break;
        // Cuts both parts by the same percentage, while the two cases above reach one part each.
        case CombatAttributeType::CombinedPhysical:
            physical_ = Cut(physical_, percent, true);
            pierce_ = Cut(pierce_, percent, true);
            break;
        // Armour gathers here until the hit executes.
        case CombatAttributeType::AbsorptionProtection: absorptionTotal_ += percent; break;
        case CombatAttributeType::Protection: protectionTotal_ += percent; break;
        default: break;
    }
}

void CombatAttributeDamage_BasePhysical::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                                 float shieldAbsorption) {
    // Each part passes the shield on its own, with the full defence and absorption values.
    physical_ = ShieldReduced(defender, physical_, shieldDefense, shieldAbsorption);
    pierce_ = ShieldReduced(defender, pierce_, shieldDefense, shieldAbsorption);
}

void CombatAttributeDamage_BasePhysical::ScaleDamage(float percent) {
    ScaleByPercent(physical_, percent);
    ScaleByPercent(pierce_, percent);
}

// The armour totals only gather (their defences are never left out).
uint64_t CombatAttributeDamage_BasePhysical::TypesCut() const {
    using T = CombatAttributeType;
    // Lists every type the switch in ReduceAbsoluteDamage handles; a case added there belongs here
    // too.
    return CutBy(AtOrAboveZero(physical_) && AtOrAboveZero(pierce_),
                 {T::Physical, T::Pierce, T::CombinedPhysical, T::AbsorptionProtection, T::Protection});
}

// --- Bonus physical damage ---

void CombatAttributeDamage_BonusPhysical::Execute(Character& target) {
    // There is no armour step as in the base physical item: the amount goes to the target as it
    // stands, under the item's own type.
    target.ApplyDamage(amount_, AttackDamage(type_), type_);
}

void CombatAttributeDamage_BonusPhysical::GetTotalDamage(float& absolute, float&) const { absolute += amount_; }

void CombatAttributeDamage_BonusPhysical::ReduceAbsoluteDamage(CombatAttributeType type, float percent) {
    // Compares with the item's own type alone, without the special handling of CombinedPhysical
    // that the base physical item has.
    amount_ = Cut(amount_, percent, type == type_);
}

void CombatAttributeDamage_BonusPhysical::DamageReductionByShield(const Character& defender, float shieldDefense,
                                                                  float shieldAbsorption) {
    amount_ = ShieldReduced(defender, amount_, shieldDefense, shieldAbsorption);
}

void CombatAttributeDamage_BonusPhysical::ScaleDamage(float percent) {
    ScaleByPercent(amount_, percent);
}

uint64_t CombatAttributeDamage_BonusPhysical::TypesCut() const { return CutBy(AtOrAboveZero(amount_), {type_}); }

}  // namespace GAME
