#pragma once
// The defence items of an attack, the modifiers that act on them, and armour.
#include "Game/attributes/CombatAttribute.h"

namespace GAME {

// Cuts the damage items of its type by a percentage.
class CombatAttributeAbsDefense : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDefense)
    CombatAttributeAbsDefense(CombatAttributeType type, float amount) : CombatAttribute(type), amount_(amount) {}

    // Not clamped: a defence driven below 0 adds damage. Capped by the defender's cap.
    void Process(const Character& defender, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
    // Process's result for an amount and modifier (an accumulator processes
    // the defences it only notes so).
    static float Processed(float amount, float modifier, const Character& defender, float scale, float reducePercent,
                           float reduceAbsolute);
    void Execute(CombatAttribute* item, CombatAttributeRegion region) override;
    void GetTotalDefense(float& absolute, float& duration) const override;
    void ModifyAbsoluteDefense(CombatAttributeType type, float value) override;
    float GetDefense() const override { return amount_; }
    // Absorbs any later defence of the same type, whatever its class.
    bool MergeDefense(CombatAttribute* other) override;
    bool OnlyCutsDamage() const override { return true; }

    float GetAmount() const { return amount_; }
    float GetModifier() const { return modifier_; }

protected:
    float amount_;
    float modifier_ = 0.0f;
};

// Resistance against a hostile effect: no subtraction or reduction applies.
class CombatAttributeAbsDefenseRestricted : public CombatAttributeAbsDefense {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDefenseRestricted)
    using CombatAttributeAbsDefense::CombatAttributeAbsDefense;
    void Process(const Character& defender, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
};

// Shortens the damage over time of its type by a percentage.
class CombatAttributeDurDefense : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDurDefense)
    CombatAttributeDurDefense(CombatAttributeType type, float amount) : CombatAttribute(type), amount_(amount) {}

    void Process(const Character& defender, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
    void Execute(CombatAttribute* item, CombatAttributeRegion region) override;
    void GetTotalDefense(float& absolute, float& duration) const override;
    void ModifyDurationDefense(CombatAttributeType type, float value) override;
    float GetDefense() const override { return amount_; }
    bool MergeDefense(CombatAttribute* other) override;
    bool OnlyCutsDamage() const override { return true; }

    float GetAmount() const { return amount_; }

private:
    float amount_;
    float modifier_ = 0.0f;
};

// Block modifier and reflect: read as totals, never executed on damage.
class CombatAttributeDefenseMisc : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDefenseMisc)
    CombatAttributeDefenseMisc(CombatAttributeType type, float amount) : CombatAttribute(type), amount_(amount) {}

    void Process(const Character& defender, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
    void GetTotalDefense(float& absolute, float& duration) const override;
    void ModifyAbsoluteDefense(CombatAttributeType type, float value) override;
    // Never executed on damage.
    bool OnlyCutsDamage() const override { return true; }

    float GetAmount() const { return amount_; }

private:
    float amount_;
    float modifier_ = 0.0f;
};

class CombatAttributeAbsDefenseMod : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeAbsDefenseMod)
    CombatAttributeAbsDefenseMod(CombatAttributeType type, float value) : CombatAttribute(type), value_(value) {}
    void Execute(CombatAttribute* item, CombatAttributeRegion region) override;
    uint64_t AbsoluteDefenseTypesModified() const override;
    bool AbsoluteDefenseModifierOf(CombatAttributeType type, float& value) const override;

private:
    float value_;
};

class CombatAttributeDurDefenseMod : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDurDefenseMod)
    CombatAttributeDurDefenseMod(CombatAttributeType type, float value) : CombatAttribute(type), value_(value) {}
    void Execute(CombatAttribute* item, CombatAttributeRegion region) override;
    // Absolute defences have no duration to modify.
    uint64_t AbsoluteDefenseTypesModified() const override { return 0; }

private:
    float value_;
};

// A piece of armour: protection over one body region, and the percentage of
// it that absorbs. Region 0 covers, and is covered by, every region.
class CombatAttributeDefense_AbsorptionProtection : public CombatAttribute {
public:
    GAME_COMBAT_ATTRIBUTE_CLONE(CombatAttributeDefense_AbsorptionProtection)
    CombatAttributeDefense_AbsorptionProtection(float absorption, float protection, CombatAttributeRegion region)
        : CombatAttribute(CombatAttributeType::BasePhysical),
          absorption_(absorption),
          protection_(protection),
          region_(region) {}

    CombatAttributeType GetType() const override { return CombatAttributeType::AbsorptionProtection; }
    void Process(const Character& defender, float scale, float subtract, float reducePercent,
                 float reduceAbsolute) override;
    void Execute(CombatAttribute* item, CombatAttributeRegion region) override;
    void GetTotalDefense(float& absolute, float& duration) const override;
    void ModifyAbsoluteDefense(CombatAttributeType type, float value) override;
    // Its types are the armour totals, which gather rather than cut.
    bool OnlyCutsDamage() const override { return true; }

    float GetAbsorption() const { return absorption_; }
    float GetProtection() const { return protection_; }
    CombatAttributeRegion GetRegion() const { return region_; }

private:
    float absorption_;
    float protection_;
    float absorptionModifier_ = 0.0f;
    float protectionModifier_ = 0.0f;
    CombatAttributeRegion region_;
};

}  // namespace GAME
