/*
 * Models the damage side of an attack as items that share one interface. An item is processed
 * against the attacker, takes modifiers and cuts from other items, and at last executes on the
 * target. Modifiers and defences act on an item by passing their own type and a value to its
 * virtual methods, so the item itself decides what reaches it. The modifier classes at this end of
 * the hierarchy override the Execute that takes another item and a region, while damage items
 * override the one that takes a Character.
 */
#pragma once
// The damage items of an attack and the modifiers that act on them.
#include <cstdint>

#include "Game/attributes/CombatAttribute.h"

namespace GAME {

// Direct damage of one kind; the base of every one-off effect.
class CombatAttributeAbsDamage : public CombatAttribute {
public:
    // Every class here that can be created gives this macro its own name; the abstract
    // CombatAttributeInfluenceDamage has none. A new concrete class needs its own line too.
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDamage)
    CombatAttributeAbsDamage(CombatAttributeType type, float amount) : CombatAttribute(type), amount_(amount) {}

    // The only step that is given the attacker. Whatever depends on the attacker, such as
    // ApplyFormula, has to be settled here, because Execute receives nothing but the target.
    void Process(const Character& attacker, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
    void Execute(Character& target) override;
    void GetTotalDamage(float& absolute, float& duration) const override;
    void ModifyAbsoluteDamage(CombatAttributeType type, float value) override;
    // The percentage can be below 0, because CombatAttributeAbsDefense does not clamp its amount.
    // An override must not count on a range of 0 to 100.
    void ReduceAbsoluteDamage(CombatAttributeType type, float percent) override;
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption) override;
    void ScaleDamage(float percent) override;
    // A 64-bit mask has room for every type, as they are numbered below 47. Each class here that
    // overrides ReduceAbsoluteDamage overrides this as well, so change the two together.
    uint64_t TypesCut() const override;

    float GetAmount() const { return amount_; }
    float GetModifier() const { return modifier_; }

protected:
    // Lets a subclass set the reflect filter flag of CombatAttribute. Constructors inherited with
    // a using declaration keep their access, so this one stays out of reach for code that creates
    // items.
    CombatAttributeAbsDamage(CombatAttributeType type, float amount, bool reflectFilter)
        : CombatAttribute(type, reflectFilter), amount_(amount) {}
    // The attacker's designer formula for a positive scaled amount; none by default.
    virtual float ApplyFormula(const Character& attacker, float amount) const;

    // The unit depends on the subclass: points of damage here, seconds for reflex effects and
    // disruption, a percentage for life and mana burn. Code that adds up amounts must go through
    // GetTotalDamage instead.
    float amount_;
    // Kept apart from the amount, so that several modifiers can gather before they are applied.
    float modifier_ = 0.0f;
};

// Differs from its base only in the formula. Processing, cuts, shield and totals are the inherited
// ones, and the virtual ApplyFormula is what makes them elemental.
class CombatAttributeAbsDamageElemental : public CombatAttributeAbsDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDamageElemental)
    using CombatAttributeAbsDamage::CombatAttributeAbsDamage;

protected:
    float ApplyFormula(const Character& attacker, float amount) const override;
};

// Stun, trap, freeze, petrify: the amount is a duration in seconds.
class CombatAttributeReflexDamage : public CombatAttributeAbsDamage {
public:
    // The constructor below passes true for the reflect filter, which plain damage cannot ask for
    // through its public constructor.
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeReflexDamage)
    CombatAttributeReflexDamage(CombatAttributeType type, float amount) : CombatAttributeAbsDamage(type, amount, true) {}
    void Execute(Character& target) override;
    // Leaves both totals as they are. The amount is seconds, and a 3 second stun must not count as
    // 3 points of damage.
    void GetTotalDamage(float&, float&) const override {}
};

// Effects on the target's will: taunt, fear, confusion, conversion.
class CombatAttributeInfluenceDamage : public CombatAttributeAbsDamage {
public:
    CombatAttributeInfluenceDamage(CombatAttributeType type, float amount)
        : CombatAttributeAbsDamage(type, amount, true) {}
    // Declared pure again although the base class has a body. Without this a new effect that
    // forgot its own Execute would quietly deal its duration as plain damage.
    void Execute(Character& target) override = 0;
    void GetTotalDamage(float&, float&) const override {}
};

// The inherited constructor brings the reflect filter flag with it, as for the other influence
// effects, so only the action on the target is left to define.
class CombatAttributeInfluenceDamage_Taunt : public CombatAttributeInfluenceDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeInfluenceDamage_Taunt)
    using CombatAttributeInfluenceDamage::CombatAttributeInfluenceDamage;
    void Execute(Character& target) override;
};

class CombatAttributeInfluenceDamage_Fear : public CombatAttributeInfluenceDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeInfluenceDamage_Fear)
    using CombatAttributeInfluenceDamage::CombatAttributeInfluenceDamage;
    void Execute(Character& target) override;
};

class CombatAttributeInfluenceDamage_Confusion : public CombatAttributeInfluenceDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeInfluenceDamage_Confusion)
    using CombatAttributeInfluenceDamage::CombatAttributeInfluenceDamage;
    void Execute(Character& target) override;
};

// Turns the target to the attacker's side for a time.
class CombatAttributeInfluenceDamage_Convert : public CombatAttributeInfluenceDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeInfluenceDamage_Convert)
    using CombatAttributeInfluenceDamage::CombatAttributeInfluenceDamage;
    // Overridden because this effect needs to know the attacker later, and Execute is not told who
    // that was.
    void Process(const Character& attacker, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
    void Execute(Character& target) override;

    uint32_t GetConverterId() const { return converterId_; }

private:
    // Stays 0 until an attacker is known, and there is no setter. Process therefore has to come
    // before Execute.
    uint32_t converterId_ = 0;
};

// Damage of a percentage of the target's current life.
class CombatAttributeAbsDamage_PercentLife : public CombatAttributeAbsDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDamage_PercentLife)
    using CombatAttributeAbsDamage::CombatAttributeAbsDamage;
    void Execute(Character& target) override;
    // A percentage becomes points only when the target's life is known, so there is nothing to add
    // to a total beforehand.
    void GetTotalDamage(float&, float&) const override {}
    // Life defences cut it as well as its own kind.
    void ReduceAbsoluteDamage(CombatAttributeType type, float percent) override;
    // Has to name the life type besides its own, in step with ReduceAbsoluteDamage.
    uint64_t TypesCut() const override;
};

// Imposes its amount in seconds as cooldown on the target's skills.
class CombatAttributeAbsDamage_Disruption : public CombatAttributeAbsDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDamage_Disruption)
    using CombatAttributeAbsDamage::CombatAttributeAbsDamage;
    void Execute(Character& target) override;
    // Cooldown seconds are not damage, so the totals stay untouched.
    void GetTotalDamage(float&, float&) const override {}
};

// Replaces nothing but Execute. Unlike percentage life damage and mana burn, its amount is in
// points and so keeps the inherited GetTotalDamage.
class CombatAttributeAbsDamage_LifeLeech : public CombatAttributeAbsDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDamage_LifeLeech)
    using CombatAttributeAbsDamage::CombatAttributeAbsDamage;
    void Execute(Character& target) override;
};

// Burns a percentage of the target's mana and deals its ratio of the burned mana.
class CombatAttributeAbsDamage_ManaBurn : public CombatAttributeAbsDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDamage_ManaBurn)
    CombatAttributeAbsDamage_ManaBurn(CombatAttributeType type, float amount, float damageRatio)
        : CombatAttributeAbsDamage(type, amount), damageRatio_(damageRatio) {}
    void Execute(Character& target) override;
    // What it deals depends on the mana the target has at that moment, which an estimate made
    // without the target cannot include.
    void GetTotalDamage(float&, float&) const override {}
    // Its modifier raises the damage ratio, not the amount.
    void ModifyAbsoluteDamage(CombatAttributeType type, float value) override;
    void ReduceAbsoluteDamage(CombatAttributeType type, float percent) override;
    uint64_t TypesCut() const override;

    float GetDamageRatio() const { return damageRatio_; }

private:
    // Set by the constructor and separate from amount_: the amount decides how much mana burns,
    // the ratio how much of that turns into damage.
    float damageRatio_;
};

// Damage per second over a duration in seconds.
class CombatAttributeDurDamage : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDurDamage)
    CombatAttributeDurDamage(CombatAttributeType type, float amount, float duration)
        : CombatAttribute(type), amount_(amount), duration_(duration) {}

    void Process(const Character& attacker, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
    void Execute(Character& target) override;
    void GetTotalDamage(float& absolute, float& duration) const override;
    // Takes two modifiers, so that one call can raise the strength, the length or both. They
    // gather in separate fields.
    void ModifyDurationDamage(CombatAttributeType type, float amountModifier, float durationModifier) override;
    void ReduceAbsoluteDamage(CombatAttributeType type, float percent) override;
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption) override;
    // Called by CombatAttributeDurDefense with its processed amount. Absolute defences call
    // ReduceAbsoluteDamage instead, so strength and length are cut by different defences.
    void ReduceDurationDamage(CombatAttributeType type, float percent) override;
    void ScaleDamage(float percent) override;
    uint64_t TypesCut() const override;

    float GetAmount() const { return amount_; }
    float GetDuration() const { return duration_; }
    float GetAmountModifier() const { return amountModifier_; }
    float GetDurationModifier() const { return durationModifier_; }

protected:
    virtual float ApplyFormula(const Character& attacker, float amount) const;

    // Per second, not the whole: 10 over a duration_ of 3 comes to 30 points.
    float amount_;
    float duration_;
    float amountModifier_ = 0.0f;
    float durationModifier_ = 0.0f;
};

// As with direct damage, only the formula differs. CombatManager keeps one equation for direct
// elemental damage and another for elemental damage over time.
class CombatAttributeDurDamageElemental : public CombatAttributeDurDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDurDamageElemental)
    using CombatAttributeDurDamage::CombatAttributeDurDamage;

protected:
    float ApplyFormula(const Character& attacker, float amount) const override;
};

// A level held for the duration (slows, ability and resistance reductions, fumble).
class CombatAttributeDurFixedDamage : public CombatAttributeDurDamage {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDurFixedDamage)
    using CombatAttributeDurDamage::CombatAttributeDurDamage;
    void Execute(Character& target) override;
    // A level is not damage per second, so multiplying it by the duration would add a meaningless
    // number to the totals.
    void GetTotalDamage(float&, float&) const override {}
};

// Raises the modifier of the damage items of its type by a percentage.
class CombatAttributeAbsDamageMod : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDamageMod)
    CombatAttributeAbsDamageMod(CombatAttributeType type, float value) : CombatAttribute(type), value_(value) {}
    // Works on another item rather than on a Character. The modifier deals nothing itself; it has
    // to run before the item's modifier is applied.
    void Execute(CombatAttribute* item, CombatAttributeRegion region) override;
    float GetValue() const { return value_; }

private:
    float value_;
};

// Carries the two values that ModifyDurationDamage takes, one for the strength and one for the
// length.
class CombatAttributeDurDamageMod : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDurDamageMod)
    CombatAttributeDurDamageMod(CombatAttributeType type, float amountModifier, float durationModifier)
        : CombatAttribute(type), amountModifier_(amountModifier), durationModifier_(durationModifier) {}
    void Execute(CombatAttribute* item, CombatAttributeRegion region) override;
    float GetAmountModifier() const { return amountModifier_; }
    float GetDurationModifier() const { return durationModifier_; }

private:
    float amountModifier_;
    float durationModifier_;
};

// A weapon's physical damage, part of which the pierce ratio turns into pierce
// damage; armour protection and absorption gather on it until it executes.
// Whatever its type word, it reports itself as CombinedPhysical.
class CombatAttributeDamage_BasePhysical : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDamage_BasePhysical)
    CombatAttributeDamage_BasePhysical(CombatAttributeType type, float physical, float pierceRatio, bool applyFormulas)
        : CombatAttribute(type), physical_(physical), pierceRatio_(pierceRatio), applyFormulas_(applyFormulas) {}

    // type_ still holds the type given to the constructor. The hand hit of CombatManager is built
    // as Physical, yet GetType answers CombinedPhysical, so comparing type_ and comparing GetType
    // give different results.
    CombatAttributeType GetType() const override { return CombatAttributeType::CombinedPhysical; }
    void Process(const Character& attacker, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
    float ProcessBluntDamageModifier(float factor) override;
    void Execute(Character& target) override;
    void GetTotalDamage(float& absolute, float& duration) const override;
    void ModifyAbsoluteDamage(CombatAttributeType type, float value) override;
    // Armour calls this twice for each piece, once with AbsorptionProtection and once with
    // Protection. For those two types the value is an armour sum to gather, not a percentage to
    // cut by.
    void ReduceAbsoluteDamage(CombatAttributeType type, float percent) override;
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption) override;
    void ScaleDamage(float percent) override;
    uint64_t TypesCut() const override;

    float GetPhysical() const { return physical_; }
    float GetPierce() const { return pierce_; }
    float GetPierceRatio() const { return pierceRatio_; }
    float GetAbsorptionTotal() const { return absorptionTotal_; }
    float GetProtectionTotal() const { return protectionTotal_; }

private:
    float physical_;
    float pierceRatio_;
    float pierce_ = 0.0f;
    // Sums absorption times protection, so that dividing by protectionTotal_ gives an average
    // weighted by protection. Pieces of 100 at 60% and 50 at 30% add 60 and 15; 75 / 150 is an
    // absorption of 0.5.
    float absorptionTotal_ = 0.0f;
    float protectionTotal_ = 0.0f;
    float physicalModifier_ = 0.0f;
    float pierceRatioModifier_ = 0.0f;
    float pierceModifier_ = 0.0f;
    // The one field without a default, since each creator has to choose. Hand hits pass true.
    bool applyFormulas_;
};

// Extra physical damage, untouched by the attack's processing.
class CombatAttributeDamage_BonusPhysical : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDamage_BonusPhysical)
    CombatAttributeDamage_BonusPhysical(CombatAttributeType type, float amount) : CombatAttribute(type), amount_(amount) {}

    // There is no modifier field and no override of Process, but resistances, shields and
    // ScaleDamage still have their own overrides here.
    void Execute(Character& target) override;
    void GetTotalDamage(float& absolute, float& duration) const override;
    void ReduceAbsoluteDamage(CombatAttributeType type, float percent) override;
    void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption) override;
    void ScaleDamage(float percent) override;
    uint64_t TypesCut() const override;

    float GetAmount() const { return amount_; }

private:
    float amount_;
};

}  // namespace GAME
