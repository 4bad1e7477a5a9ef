#pragma once
// One item of damage, damage modifier, defence or defence modifier taking part
// in a single attack; owned by the attack's CombatAttributeAccumulator.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "Game/attributes/CombatAttributeType.h"

namespace GAME {

class Character;

// Storage for the items of an attack and their lists: free lists per size and
// thread, so that attacks allocate nothing once warmed up (sanitised builds
// use the heap directly, to keep its checks). size must be the size given
// when the block was taken.
void* AllocateCombatBlock(std::size_t size);
void FreeCombatBlock(void* block, std::size_t size) noexcept;

class CombatAttribute {
public:
    explicit CombatAttribute(CombatAttributeType type, bool reflectFilter = false)
        : type_(type), reflectFilter_(reflectFilter) {}
    virtual ~CombatAttribute() = default;

    // Items live for one attack and are made by the dozen per attack.
    static void* operator new(std::size_t size) { return AllocateCombatBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { FreeCombatBlock(block, size); }

    // A copy of the same class, modifiers included.
    virtual std::unique_ptr<CombatAttribute> Clone() const = 0;
    virtual CombatAttributeType GetType() const { return type_; }

    // Folds the item's own modifiers in and applies the scale percent (0: none),
    // the absolute subtraction and the percent and absolute reductions. Damage
    // items are processed against the attacker, defences against the defender.
    virtual void Process(const Character& character, float scale, float subtract, float reducePercent,
                         float reduceAbsolute);
    virtual float ProcessBluntDamageModifier(float factor);
    // Acts on the target character (damage items).
    virtual void Execute(Character& target);
    // Acts on another item of the same attack (modifiers and defences); a null item is ignored.
    virtual void Execute(CombatAttribute* item, CombatAttributeRegion region);

    virtual void GetTotalDamage(float& absolute, float& duration) const;
    virtual void GetTotalDefense(float& absolute, float& duration) const;

    // What a modifier or defence asks of the item it executes on.
    virtual void ModifyAbsoluteDamage(CombatAttributeType type, float value);
    virtual void ModifyDurationDamage(CombatAttributeType type, float amountModifier, float durationModifier);
    virtual void ModifyAbsoluteDefense(CombatAttributeType type, float value);
    virtual void ModifyDurationDefense(CombatAttributeType type, float value);
    virtual void ReduceAbsoluteDamage(CombatAttributeType type, float percent);
    virtual void DamageReductionByShield(const Character& defender, float shieldDefense, float shieldAbsorption);
    virtual void ReduceDurationDamage(CombatAttributeType type, float percent);
    virtual void ScaleDamage(float percent);

    // True for the reflex and influence items that reflected damage leaves out.
    virtual bool GetFilterForReflectDamage() const { return reflectFilter_; }
    virtual float GetDefense() const { return 0.0f; }
    // True when this item absorbed the other (which the caller then deletes);
    // only items of one type merge, so the accumulator asks no other.
    virtual bool MergeDefense(CombatAttribute* other);

    // What lets the accumulator leave out absolute defences that cannot act
    // (most of a creature's own resistances: those of 0, which can only clamp
    // damage at 0, and those of types the attack does not carry). Each answer
    // must be safe: the defaults assume the worst.
    // A damage item: the types (bit per type) whose ReduceAbsoluteDamage may
    // change it, when every amount it cuts is +0 or above (a cut of another
    // type, or of 0, then changes nothing); every bit otherwise, or for a type
    // beyond the mask. A class that cuts more amounts answers for them.
    virtual uint64_t TypesCut() const { return ~uint64_t{0}; }
    // A defence: true when executing on a damage item only cuts its amounts
    // (so an amount at +0 or above stays so).
    virtual bool OnlyCutsDamage() const { return false; }
    // A defence modifier: the absolute defence types (bit per type) whose
    // defences its execution may change.
    virtual uint64_t AbsoluteDefenseTypesModified() const { return ~uint64_t{0}; }
    // A defence modifier of one of those types: true when all its execution
    // does to an absolute defence of the type is to add value to the
    // defence's modifier (false: it must act on the defence itself).
    virtual bool AbsoluteDefenseModifierOf(CombatAttributeType, float&) const { return false; }

protected:
    CombatAttribute(const CombatAttribute&) = default;
    CombatAttribute& operator=(const CombatAttribute&) = default;

    // x + |x| * m / 100. (The small helpers are inline: every item of every
    // attack runs them.)
    static float Modify(float x, float modifier) { return x + std::fabs(x) * modifier / 100.0f; }
    // 1 - p / 100.
    static float Factor(float percent) { return 1.0f - percent / 100.0f; }
    // Both give their second argument on a tie (and for NaN).
    static float Max(float a, float b) { return a > b ? a : b; }
    static float Min(float a, float b) { return a < b ? a : b; }
    // x - (|x| * p / 100 + absolute).
    static float Reduce(float x, float percent, float absolute) {
        return x - (std::fabs(x) * percent / 100.0f + absolute);
    }
    // The amount less percent of it where the cut applies; never below 0 either way.
    static float Cut(float amount, float percent, bool applies) {
        return Max(applies ? amount * Factor(percent) : amount, 0.0f);
    }
    // A positive percent scales the amount; 0 or less leaves it.
    static void ScaleByPercent(float& amount, float percent) {
        if (percent > 0.0f) amount *= percent / 100.0f;
    }
    // +0 or above and not NaN: what Cut leaves, and what a cut of 0 keeps.
    static bool AtOrAboveZero(float x) { return x > 0.0f || (x == 0.0f && !std::signbit(x)); }
    // A TypesCut answer: the types when the amounts are at or above +0.
    static uint64_t CutBy(bool atOrAboveZero, std::initializer_list<CombatAttributeType> types) {
        if (!atOrAboveZero) return ~uint64_t{0};
        uint64_t bits = 0;
        for (CombatAttributeType type : types) {
            const auto index = static_cast<unsigned>(type);
            if (index >= 64) return ~uint64_t{0};
            bits |= uint64_t{1} << index;
        }
        return bits;
    }
    // The defender's shield-block reduction of one amount, never below 0.
    static float ShieldReduced(const Character& defender, float amount, float shieldDefense, float shieldAbsorption);

    CombatAttributeType type_;
    bool reflectFilter_;
};

// In a concrete class body: its Clone.
#define GAME_COMBAT_ATTRIBUTE_CLONE(Class)                          \
    std::unique_ptr<CombatAttribute> Clone() const override {       \
        return std::unique_ptr<CombatAttribute>(new Class(*this));  \
    }

}  // namespace GAME
