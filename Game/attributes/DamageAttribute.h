#pragma once
// Damage attributes: one offensive property that an item, a skill or an
// attribute bundle gives an attack (direct damage, damage over time, a damage
// modifier, a reflex or influence effect, physical damage). Each reads its
// per-level numbers from a record, may be jittered once and scaled, writes its
// text line, reports its price weight, and per attack draws its numbers and
// hands combat attributes to the attack's accumulator. Every leaf carries its
// type, record keys and display tag; the leaf tables list them all.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/attributes/CombatAttributeType.h"

namespace GAME {

class CombatAttributeAccumulator;
class DamageAttributeStore;
class LoadTable;
class RandomUniform;

using TextList = std::vector<std::u16string>;

// The price weight of an item's damage and retaliation attributes. The price
// code zeroes it; the attributes only add to the seven sums. It stays a plain
// record: each owner dumps it through its own type (the retaliation record
// has its own dump), so no dispatch is needed.
struct CostInfo_DamageAttributes {
    int32_t reserved = 0;  // the price code's own word
    float avgBase = 0.0f;
    float avgPierceRatio = 0.0f;
    float avgBonus = 0.0f;
    float avgOverTime = 0.0f;
    float mod = 0.0f;
    float modDur = 0.0f;
    int32_t count = 0;

    // Every field to 0, the price code's word included.
    void Zero() { *this = CostInfo_DamageAttributes(); }
    int32_t GetCount() const { return count; }
    // To the log for designers: the title, then each figure that is not 0.
    void Dump() const;
};

// The range of one level: from min to min + spread (spread never negative).
struct DamageRange {
    float min = 0.0f;
    float spread = 0.0f;
};

// Which of the caller's three text lists an attribute writes its line to.
enum class DamageTextList { First, Second, Third };

// The record keys every attribute reads besides its values, and its display tag.
struct DamageAttributeTags {
    const char* chance;
    const char* xorFlag;
    const char* globalFlag;
    const char* display;
};

class DamageAttribute {
public:
    virtual ~DamageAttribute() = default;

    // A copy of the same leaf: a store's copy owns copies of its leaves.
    virtual std::unique_ptr<DamageAttribute> Clone() const = 0;
    virtual const char* GetClassName() const = 0;

    // The chance in percent at the level; 0 applies every time.
    virtual float GetChance(unsigned int level) const;
    // Reads the attribute from the record and, when it loaded something, files
    // it in the store (which then owns it) and returns true.
    virtual bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) = 0;
    CombatAttributeType GetType() const { return type_; }

    // Appends the attribute's line (if any) to its list.
    virtual void CreateText(TextList& first, TextList& second, TextList& third, unsigned int level) const;
    // The line for the next level, or none when nothing changes between the levels.
    virtual void CreateNextText(TextList& first, TextList& second, TextList& third, unsigned int level,
                                unsigned int nextLevel) const;
    virtual void GetText(std::u16string&, unsigned int) const {}
    virtual void GetNextText(std::u16string&, unsigned int, unsigned int) const {}

    // Unless ignoreChance (a global-group member whose group roll passed), the
    // accumulator's chance test comes first; a failed test draws nothing.
    virtual void AddDamageToAccumulator(CombatAttributeAccumulator&, unsigned int, RandomUniform&, bool) const {}
    virtual void AddModifierToAccumulator(CombatAttributeAccumulator&, unsigned int, RandomUniform&, bool) const {}

    virtual void ScaleAttribute(float percent) = 0;
    // Nothing for a percent of 0 or less or without a generator; above 50 acts as 50.
    virtual void AddJitter(float percent, RandomUniform* random) = 0;
    virtual void GetCostInfo(CostInfo_DamageAttributes& info) const = 0;

    // Set by the store around the text of its global groups: the chance piece
    // becomes an indent, the group heading tells the chance.
    void SetHideChanceIndentLine(bool hide) { hideChanceIndentLine_ = hide; }

    const char* GetLoadChanceTag() const { return tags_.chance; }
    const char* GetLoadXorTag() const { return tags_.xorFlag; }
    const char* GetLoadGlobalTag() const { return tags_.globalFlag; }
    const char* GetDisplayTag() const { return tags_.display; }
    DamageTextList GetTextList() const { return textList_; }
    const std::vector<float>& GetChances() const { return chances_; }

protected:
    DamageAttribute(CombatAttributeType type, const DamageAttributeTags& tags, DamageTextList textList)
        : type_(type), tags_(tags), textList_(textList) {}
    DamageAttribute(const DamageAttribute&) = default;
    DamageAttribute& operator=(const DamageAttribute&) = default;

    void LoadChance(const LoadTable& table);
    // Into the AND group, the XOR group or the plain list, as the record's flags say.
    void FileInStore(DamageAttributeStore& store, const LoadTable& table);
    // The chance test of a contribution; gives the chance for the multiplier.
    bool PassesChance(CombatAttributeAccumulator& acc, unsigned int level, bool ignoreChance, float& chance) const;
    // "tagIndent" inside a group, "ChanceOfTag"(chance) for a chance above 0, else nothing.
    void AppendChance(std::u16string& s, float chance) const;
    TextList& SelectList(TextList& first, TextList& second, TextList& third) const;

private:
    std::vector<float> chances_;
    bool hideChanceIndentLine_ = false;
    CombatAttributeType type_;
    DamageAttributeTags tags_;
    DamageTextList textList_;
};

// In a leaf's body: its copy and its name.
#define GAME_DAMAGE_ATTRIBUTE_LEAF(Class)                                                          \
    std::unique_ptr<DamageAttribute> Clone() const override { return std::make_unique<Class>(*this); } \
    const char* GetClassName() const override { return #Class; }

// --- Direct damage ---

class DamageAttributeAbs : public DamageAttribute {
public:
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void GetText(std::u16string& s, unsigned int level) const override;
    void GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const override;
    void AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                                bool ignoreChance) const override;
    // The minimum of every level; a range keeps its width.
    void ScaleAttribute(float percent) override;
    // Per pair the minimum, then the spread.
    void AddJitter(float percent, RandomUniform* random) override;
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

    const char* GetLoadValueMinTag() const { return minKey_; }
    const char* GetLoadValueMaxTag() const { return maxKey_; }
    float GetValueMin(unsigned int level) const;
    float GetValueMax(unsigned int level) const;
    const std::vector<DamageRange>& GetValues() const { return values_; }

protected:
    DamageAttributeAbs(CombatAttributeType type, const DamageAttributeTags& tags, DamageTextList textList,
                       const char* minKey, const char* maxKey)
        : DamageAttribute(type, tags, textList), minKey_(minKey), maxKey_(maxKey) {}

    // Makes the combat attribute of the drawn amount: a plain damage of the type.
    virtual void HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const;
    // The sum of the price record that the range counts toward.
    virtual float& CostSum(CostInfo_DamageAttributes& info) const { return info.avgBonus; }
    // One draw split evenly over Cold, Fire and Lightning, as plain damage.
    static void HandOverElementalThirds(CombatAttributeAccumulator& acc, float amount);

    std::vector<DamageRange> values_;
    const char* singleFormatTag_ = "DamageSingleFormat";
    const char* rangeFormatTag_ = "DamageRangeFormat";

private:
    void AppendPieces(std::u16string& s, unsigned int level) const;

    const char* minKey_;
    const char* maxKey_;
};

// An item's own damage of a kind: first text list, never jittered.
class DamageAttributeAbsBase : public DamageAttributeAbs {
public:
    ~DamageAttributeAbsBase() override;  // the key function: its one virtual table
    void AddJitter(float, RandomUniform*) override {}

protected:
    DamageAttributeAbsBase(CombatAttributeType type, const DamageAttributeTags& tags, const char* minKey,
                           const char* maxKey)
        : DamageAttributeAbs(type, tags, DamageTextList::First, minKey, maxKey) {}
    float& CostSum(CostInfo_DamageAttributes& info) const override { return info.avgBase; }
};

class DamageAttributeAbsBaseElemental : public DamageAttributeAbsBase {
protected:
    using DamageAttributeAbsBase::DamageAttributeAbsBase;
    void HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const override;
};

class DamageAttributeAbsBonus : public DamageAttributeAbs {
public:
    ~DamageAttributeAbsBonus() override;  // the key function: its one virtual table

protected:
    DamageAttributeAbsBonus(CombatAttributeType type, const DamageAttributeTags& tags, const char* minKey,
                            const char* maxKey)
        : DamageAttributeAbs(type, tags, DamageTextList::Third, minKey, maxKey) {}
};

class DamageAttributeAbsBonusElemental : public DamageAttributeAbsBonus {
protected:
    using DamageAttributeAbsBonus::DamageAttributeAbsBonus;
    void HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const override;
};

// Stun, freeze, petrify, trap.
class DamageAttributeReflex : public DamageAttributeAbsBonus {
protected:
    DamageAttributeReflex(CombatAttributeType type, const DamageAttributeTags& tags, const char* minKey,
                          const char* maxKey)
        : DamageAttributeAbsBonus(type, tags, minKey, maxKey) {
        singleFormatTag_ = "DamageReflexSingleFormat";
        rangeFormatTag_ = "DamageReflexRangeFormat";
    }
    void HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const override;
};

// Convert, fear, confusion, disruption; each kind makes its own combat attribute.
class DamageAttributeInfluence : public DamageAttributeAbsBonus {
protected:
    DamageAttributeInfluence(CombatAttributeType type, const DamageAttributeTags& tags, const char* minKey,
                             const char* maxKey)
        : DamageAttributeAbsBonus(type, tags, minKey, maxKey) {
        singleFormatTag_ = "DamageInfluenceSingleFormat";
        rangeFormatTag_ = "DamageInfluenceRangeFormat";
    }
};

// An influence that is never shown (taunt).
class DamageAttributeInfluenceHidden : public DamageAttributeInfluence {
public:
    void CreateText(TextList&, TextList&, TextList&, unsigned int) const override {}
    void CreateNextText(TextList&, TextList&, TextList&, unsigned int, unsigned int) const override {}

protected:
    using DamageAttributeInfluence::DamageAttributeInfluence;
};

// --- Damage over time ---

class DamageAttributeDur : public DamageAttribute {
public:
    // Loaded only with both amounts and durations.
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void GetText(std::u16string& s, unsigned int level) const override;
    void GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const override;
    // The amount is drawn (and multiplied) first, then the duration.
    void AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                                bool ignoreChance) const override;
    // The amounts' minimums only; durations stay.
    void ScaleAttribute(float percent) override;
    // The amounts only, per pair the minimum then the spread.
    void AddJitter(float percent, RandomUniform* random) override;
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

    const char* GetLoadValueMinTag() const { return minKey_; }
    const char* GetLoadValueMaxTag() const { return maxKey_; }
    const char* GetLoadDurationMinTag() const { return durationMinKey_; }
    const char* GetLoadDurationMaxTag() const { return durationMaxKey_; }
    float GetValueMin(unsigned int level) const;
    float GetValueMax(unsigned int level) const;
    float GetDurationMin(unsigned int level) const;
    float GetDurationMax(unsigned int level) const;
    const std::vector<DamageRange>& GetValues() const { return values_; }
    const std::vector<DamageRange>& GetDurations() const { return durations_; }

protected:
    DamageAttributeDur(CombatAttributeType type, const DamageAttributeTags& tags, DamageTextList textList,
                       const char* minKey, const char* maxKey, const char* durationMinKey,
                       const char* durationMaxKey)
        : DamageAttribute(type, tags, textList),
          minKey_(minKey),
          maxKey_(maxKey),
          durationMinKey_(durationMinKey),
          durationMaxKey_(durationMaxKey) {}

    // A damage per second over the duration.
    virtual void HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const;
    // The amount (total over the duration) and time pieces of the text.
    virtual void AppendAmountAndTime(std::u16string& s, float vlo, float vhi, float dlo, float dhi) const;

    std::vector<DamageRange> values_;
    std::vector<DamageRange> durations_;

private:
    void AppendPieces(std::u16string& s, unsigned int level) const;

    const char* minKey_;
    const char* maxKey_;
    const char* durationMinKey_;
    const char* durationMaxKey_;
};

class DamageAttributeDurBase : public DamageAttributeDur {
public:
    ~DamageAttributeDurBase() override;  // the key function: its one virtual table

protected:
    DamageAttributeDurBase(CombatAttributeType type, const DamageAttributeTags& tags, const char* minKey,
                           const char* maxKey, const char* durationMinKey, const char* durationMaxKey)
        : DamageAttributeDur(type, tags, DamageTextList::Second, minKey, maxKey, durationMinKey, durationMaxKey) {}
};

class DamageAttributeDurBaseElemental : public DamageAttributeDurBase {
protected:
    using DamageAttributeDurBase::DamageAttributeDurBase;
    void HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const override;
};

class DamageAttributeDurBonus : public DamageAttributeDur {
public:
    ~DamageAttributeDurBonus() override;  // the key function: its one virtual table

protected:
    DamageAttributeDurBonus(CombatAttributeType type, const DamageAttributeTags& tags, const char* minKey,
                            const char* maxKey, const char* durationMinKey, const char* durationMaxKey)
        : DamageAttributeDur(type, tags, DamageTextList::Third, minKey, maxKey, durationMinKey, durationMaxKey) {}
};

class DamageAttributeDurBonusElemental : public DamageAttributeDurBonus {
protected:
    using DamageAttributeDurBonus::DamageAttributeDurBonus;
    void HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const override;
};

// A level held for the duration (slows, ability and resistance reductions,
// fumble): its amount is not multiplied by the duration.
class DamageAttributeDurFixed : public DamageAttributeDurBonus {
protected:
    using DamageAttributeDurBonus::DamageAttributeDurBonus;
    void HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const override;
    void AppendAmountAndTime(std::u16string& s, float vlo, float vhi, float dlo, float dhi) const override;
};

// --- Modifiers of direct damage ---

class DamageAttributeAbsMod : public DamageAttribute {
public:
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void GetText(std::u16string& s, unsigned int level) const override;
    void GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const override;
    // Nothing is drawn beyond the chance test.
    void AddModifierToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                                  bool ignoreChance) const override;
    void ScaleAttribute(float percent) override;
    void AddJitter(float percent, RandomUniform* random) override;
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

    const char* GetLoadModifierTag() const { return modifierKey_; }
    float GetModifierValue(unsigned int level) const;
    const std::vector<float>& GetModifiers() const { return modifiers_; }

protected:
    DamageAttributeAbsMod(CombatAttributeType type, const DamageAttributeTags& tags, const char* modifierKey)
        : DamageAttribute(type, tags, DamageTextList::Second), modifierKey_(modifierKey) {}

    virtual void HandOver(CombatAttributeAccumulator& acc, float modifier) const;

    std::vector<float> modifiers_;

private:
    void AppendPieces(std::u16string& s, unsigned int level) const;

    const char* modifierKey_;
};

class DamageAttributeAbsModBase : public DamageAttributeAbsMod {
public:
    ~DamageAttributeAbsModBase() override;  // the key function: its one virtual table

protected:
    using DamageAttributeAbsMod::DamageAttributeAbsMod;
};

class DamageAttributeAbsModBonus : public DamageAttributeAbsMod {
public:
    ~DamageAttributeAbsModBonus() override;  // the key function: its one virtual table

protected:
    using DamageAttributeAbsMod::DamageAttributeAbsMod;
};

// --- Modifiers of damage over time ---

class DamageAttributeDurMod : public DamageAttribute {
public:
    // Loaded with either list.
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void GetText(std::u16string& s, unsigned int level) const override;
    void GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const override;
    void AddModifierToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                                  bool ignoreChance) const override;
    void ScaleAttribute(float percent) override;
    // Every modifier, then every duration modifier.
    void AddJitter(float percent, RandomUniform* random) override;
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

    const char* GetLoadModifierTag() const { return modifierKey_; }
    const char* GetLoadDurationModifierTag() const { return durationModifierKey_; }
    float GetModifierValue(unsigned int level) const;
    float GetDurationModifierValue(unsigned int level) const;
    const std::vector<float>& GetModifiers() const { return modifiers_; }
    const std::vector<float>& GetDurationModifiers() const { return durationModifiers_; }

protected:
    DamageAttributeDurMod(CombatAttributeType type, const DamageAttributeTags& tags, DamageTextList textList,
                          const char* modifierKey, const char* durationModifierKey)
        : DamageAttribute(type, tags, textList),
          modifierKey_(modifierKey),
          durationModifierKey_(durationModifierKey) {}

    std::vector<float> modifiers_;
    std::vector<float> durationModifiers_;

private:
    void AppendPieces(std::u16string& s, unsigned int level) const;

    const char* modifierKey_;
    const char* durationModifierKey_;
};

class DamageAttributeDurModBase : public DamageAttributeDurMod {
public:
    ~DamageAttributeDurModBase() override;  // the key function: its one virtual table

protected:
    DamageAttributeDurModBase(CombatAttributeType type, const DamageAttributeTags& tags, const char* modifierKey,
                              const char* durationModifierKey)
        : DamageAttributeDurMod(type, tags, DamageTextList::Second, modifierKey, durationModifierKey) {}
};

class DamageAttributeDurModBonus : public DamageAttributeDurMod {
public:
    ~DamageAttributeDurModBonus() override;  // the key function: its one virtual table

protected:
    DamageAttributeDurModBonus(CombatAttributeType type, const DamageAttributeTags& tags, const char* modifierKey,
                               const char* durationModifierKey)
        : DamageAttributeDurMod(type, tags, DamageTextList::Third, modifierKey, durationModifierKey) {}
};

// --- Physical damage ---

// A weapon's own physical damage: one range and a pierce ratio, not per level,
// no chance and no jitter. Always filed, even without values.
class DamageAttribute_BasePhysical : public DamageAttribute {
public:
    GAME_DAMAGE_ATTRIBUTE_LEAF(DamageAttribute_BasePhysical)
    DamageAttribute_BasePhysical()
        : DamageAttribute(CombatAttributeType::BasePhysical, {"Not Used", "Not Used", "Not Used", "Not Used"},
                          DamageTextList::First) {}

    // Creates, loads and files one from the base record.
    static void Create_BasePhysical(DamageAttributeStore& store, const LoadTable& table);

    float GetChance(unsigned int) const override { return 0.0f; }
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    // Two lines: the damage, then the pierce ratio.
    void CreateText(TextList& first, TextList& second, TextList& third, unsigned int level) const override;
    void CreateNextText(TextList&, TextList&, TextList&, unsigned int, unsigned int) const override {}
    // No chance test, no multiplier; level and ignoreChance play no part.
    void AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                                bool ignoreChance) const override;
    void ScaleAttribute(float percent) override;
    void AddJitter(float, RandomUniform*) override {}
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

    float GetMin() const { return min_; }
    float GetSpread() const { return spread_; }
    float GetPierceRatio() const { return pierceRatio_; }

private:
    float min_ = 0.0f;
    float spread_ = 0.0f;
    float pierceRatio_ = 0.0f;
};

// Physical damage per level with a pierce ratio (armour and skills); its
// spread is a whole number.
class DamageAttribute_Physical : public DamageAttribute {
public:
    GAME_DAMAGE_ATTRIBUTE_LEAF(DamageAttribute_Physical)
    DamageAttribute_Physical()
        : DamageAttribute(CombatAttributeType::Physical,
                          {"offensivePhysicalChance", "offensivePhysicalXOR", "offensivePhysicalGlobal", ""},
                          DamageTextList::Second) {}

    struct Range {
        float min = 0.0f;
        uint32_t spread = 0;
    };

    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    // The damage line, then a pierce-ratio line.
    void CreateText(TextList& first, TextList& second, TextList& third, unsigned int level) const override;
    void CreateNextText(TextList& first, TextList& second, TextList& third, unsigned int level,
                        unsigned int nextLevel) const override;
    void AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                                bool ignoreChance) const override;
    void ScaleAttribute(float percent) override;
    // Per pair the minimum then the spread, then every pierce ratio.
    void AddJitter(float percent, RandomUniform* random) override;
    void GetCostInfo(CostInfo_DamageAttributes& info) const override;

    float GetValueMin(unsigned int level) const;
    float GetValueMax(unsigned int level) const;
    float GetPierceRatio(unsigned int level) const;
    const std::vector<Range>& GetValues() const { return values_; }

private:
    std::u16string DamageLine(unsigned int level) const;

    std::vector<Range> values_;
    std::vector<float> pierceRatios_;
};

// --- Leaves that differ only in their constants ---
//
// X(Class, Base, Type, stem, display tag). The record keys follow from the stem:
//   Abs:    stem + "Chance", "XOR", "Global", "Min", "Max"
//   Dur:    the same, then stem + "DurationMin", "DurationMax"
//   AbsMod: stem + "ModifierChance", "XOR", "Global", "Modifier"
//   DurMod: the same, then stem + "DurationModifier"
// The *_MADE tables add the combat attribute the leaf makes of (type, amount)
// in place of its base class's.

#define GAME_DAMAGE_ATTRIBUTE_ABS_LEAVES(X)                                                                      \
    X(DamageAttributeReflex_Stun, DamageAttributeReflex, Stun, "offensiveStun", "DamageStun")                    \
    X(DamageAttributeReflex_Freeze, DamageAttributeReflex, Freeze, "offensiveFreeze", "DamageFreeze")            \
    X(DamageAttributeReflex_Petrify, DamageAttributeReflex, Petrify, "offensivePetrify", "DamagePetrify")        \
    X(DamageAttributeReflex_Trap, DamageAttributeReflex, Trap, "offensiveTrap", "DamageTrap")                    \
    X(DamageAttributeAbsBase_Cold, DamageAttributeAbsBaseElemental, Cold, "offensiveBaseCold", "tagDamageBaseCold") \
    X(DamageAttributeAbsBase_Fire, DamageAttributeAbsBaseElemental, Fire, "offensiveBaseFire", "tagDamageBaseFire") \
    X(DamageAttributeAbsBase_Poison, DamageAttributeAbsBase, Poison, "offensiveBasePoison", "tagDamageBasePoison") \
    X(DamageAttributeAbsBase_Lightning, DamageAttributeAbsBaseElemental, Lightning, "offensiveBaseLightning",     \
      "tagDamageBaseLightning")                                                                                  \
    X(DamageAttributeAbsBase_Life, DamageAttributeAbsBase, Life, "offensiveBaseLife", "tagDamageBaseVitality")   \
    X(DamageAttributeAbs_Pierce, DamageAttributeAbsBonus, Pierce, "offensivePierce", "DamagePierce")             \
    X(DamageAttributeAbs_Cold, DamageAttributeAbsBonusElemental, Cold, "offensiveCold", "DamageCold")            \
    X(DamageAttributeAbs_Fire, DamageAttributeAbsBonusElemental, Fire, "offensiveFire", "DamageFire")            \
    X(DamageAttributeAbs_Poison, DamageAttributeAbsBonus, Poison, "offensivePoison", "DamagePoison")             \
    X(DamageAttributeAbs_Lightning, DamageAttributeAbsBonusElemental, Lightning, "offensiveLightning",           \
      "DamageLightning")                                                                                         \
    X(DamageAttributeAbs_Life, DamageAttributeAbsBonus, Life, "offensiveLife", "DamageLife")

#define GAME_DAMAGE_ATTRIBUTE_ABS_MADE_LEAVES(X)                                                                 \
    X(DamageAttributeAbs_Taunt, DamageAttributeInfluenceHidden, Taunt, "offensiveTaunt", "DamageTaunt",          \
      CombatAttributeInfluenceDamage_Taunt)                                                                      \
    X(DamageAttributeAbs_Convert, DamageAttributeInfluence, Convert, "offensiveConvert", "DamageConvert",        \
      CombatAttributeInfluenceDamage_Convert)                                                                    \
    X(DamageAttributeAbs_Fear, DamageAttributeInfluence, Fear, "offensiveFear", "DamageFear",                    \
      CombatAttributeInfluenceDamage_Fear)                                                                       \
    X(DamageAttributeAbs_Confusion, DamageAttributeInfluence, Confusion, "offensiveConfusion", "DamageConfusion", \
      CombatAttributeInfluenceDamage_Confusion)                                                                  \
    X(DamageAttributeAbs_PercentCurrentLife, DamageAttributeAbsBonus, PercentCurrentLife,                        \
      "offensivePercentCurrentLife", "DamagePercentCurrentLife", CombatAttributeAbsDamage_PercentLife)           \
    X(DamageAttributeAbs_Disruption, DamageAttributeInfluence, Disruption, "offensiveDisruption",                \
      "DamageDisruption", CombatAttributeAbsDamage_Disruption)                                                   \
    X(DamageAttributeAbs_LifeLeech, DamageAttributeAbsBonus, LifeLeech, "offensiveLifeLeech", "DamageLifeLeech", \
      CombatAttributeAbsDamage_LifeLeech)                                                                        \
    X(DamageAttributeAbs_BonusPhysical, DamageAttributeAbsBonus, Physical, "offensiveBonusPhysical",             \
      "DamageBonusPhysical", CombatAttributeDamage_BonusPhysical)

#define GAME_DAMAGE_ATTRIBUTE_DUR_LEAVES(X)                                                                      \
    X(DamageAttributeDur_Physical, DamageAttributeDurBase, Physical, "offensiveSlowPhysical",                    \
      "DamageDurationPhysical")                                                                                  \
    X(DamageAttributeDur_Bleeding, DamageAttributeDurBase, Bleeding, "offensiveSlowBleeding",                    \
      "DamageDurationBleeding")                                                                                  \
    X(DamageAttributeDur_Cold, DamageAttributeDurBaseElemental, Cold, "offensiveSlowCold", "DamageDurationCold") \
    X(DamageAttributeDur_Fire, DamageAttributeDurBaseElemental, Fire, "offensiveSlowFire", "DamageDurationFire") \
    X(DamageAttributeDur_Poison, DamageAttributeDurBase, Poison, "offensiveSlowPoison", "DamageDurationPoison")  \
    X(DamageAttributeDur_Lightning, DamageAttributeDurBaseElemental, Lightning, "offensiveSlowLightning",        \
      "DamageDurationLightning")                                                                                 \
    X(DamageAttributeDur_Life, DamageAttributeDurBase, Life, "offensiveSlowLife", "DamageDurationLife")          \
    X(DamageAttributeDur_LifeLeach, DamageAttributeDurBase, LifeLeech, "offensiveSlowLifeLeach",                 \
      "DamageDurationLifeLeach")                                                                                 \
    X(DamageAttributeDur_ManaLeach, DamageAttributeDurBase, ManaLeech, "offensiveSlowManaLeach",                 \
      "DamageDurationManaLeach")                                                                                 \
    X(DamageAttributeDur_OffensiveAbility, DamageAttributeDurFixed, OffensiveAbility,                            \
      "offensiveSlowOffensiveAbility", "DamageDurationOffensiveAbility")                                         \
    X(DamageAttributeDur_DefensiveAbility, DamageAttributeDurFixed, DefensiveAbility,                            \
      "offensiveSlowDefensiveAbility", "DamageDurationDefensiveAbility")                                         \
    X(DamageAttributeDur_OffensiveReduction, DamageAttributeDurFixed, OffensiveReduction,                        \
      "offensiveSlowOffensiveReduction", "DamageDurationOffensiveReduction")                                     \
    X(DamageAttributeDur_DefensiveReduction, DamageAttributeDurFixed, DefensiveReduction,                        \
      "offensiveSlowDefensiveReduction", "DamageDurationDefensiveReduction")                                     \
    X(DamageAttributeDur_TotalDamageReductionPercent, DamageAttributeDurFixed, TotalDamageReductionPercent,      \
      "offensiveTotalDamageReductionPercent", "DamageTotalDamageReductionPercent")                               \
    X(DamageAttributeDur_TotalDamageReductionAbsolute, DamageAttributeDurFixed, TotalDamageReductionAbsolute,    \
      "offensiveTotalDamageReductionAbsolute", "DamageTotalDamageReductionAbsolute")                             \
    X(DamageAttributeDur_TotalResistanceReductionPercent, DamageAttributeDurFixed,                               \
      TotalResistanceReductionPercent, "offensiveTotalResistanceReductionPercent",                               \
      "DamageTotalResistanceReductionPercent")                                                                   \
    X(DamageAttributeDur_TotalResistanceReductionAbsolute, DamageAttributeDurFixed,                              \
      TotalResistanceReductionAbsolute, "offensiveTotalResistanceReductionAbsolute",                             \
      "DamageTotalResistanceReductionAbsolute")                                                                  \
    X(DamageAttributeDur_Fumble, DamageAttributeDurFixed, Fumble, "offensiveFumble", "DamageDurationFumble")     \
    X(DamageAttributeDur_ProjectileFumble, DamageAttributeDurFixed, ProjectileFumble, "offensiveProjectileFumble", \
      "DamageDurationProjectileFumble")                                                                          \
    X(DamageAttributeDur_AttackSpeed, DamageAttributeDurFixed, AttackSpeed, "offensiveSlowAttackSpeed",          \
      "DamageDurationAttackSpeed")                                                                               \
    X(DamageAttributeDur_SpellCastSpeed, DamageAttributeDurFixed, SpellCastSpeed, "offensiveSlowSpellCastSpeed", \
      "DamageDurationSpellCastSpeed")                                                                            \
    X(DamageAttributeDur_RunSpeed, DamageAttributeDurFixed, RunSpeed, "offensiveSlowRunSpeed",                   \
      "DamageDurationRunSpeed")

#define GAME_DAMAGE_ATTRIBUTE_ABSMOD_LEAVES(X)                                                                   \
    X(DamageAttributeAbsMod_Physical, DamageAttributeAbsModBase, Physical, "offensivePhysical",                  \
      "DamageModifierPhysical")                                                                                  \
    X(DamageAttributeAbsMod_PierceRatio, DamageAttributeAbsModBase, PierceRatio, "offensivePierceRatio",         \
      "DamageModifierPierceRatio")                                                                               \
    X(DamageAttributeAbsMod_Pierce, DamageAttributeAbsModBase, Pierce, "offensivePierce", "DamageModifierPierce") \
    X(DamageAttributeAbsMod_Bleeding, DamageAttributeAbsModBase, Bleeding, "offensiveBleeding",                  \
      "DamageModifierBleeding")                                                                                  \
    X(DamageAttributeAbsMod_Cold, DamageAttributeAbsModBase, Cold, "offensiveCold", "DamageModifierCold")        \
    X(DamageAttributeAbsMod_Fire, DamageAttributeAbsModBase, Fire, "offensiveFire", "DamageModifierFire")        \
    X(DamageAttributeAbsMod_Poison, DamageAttributeAbsModBase, Poison, "offensivePoison", "DamageModifierPoison") \
    X(DamageAttributeAbsMod_Lightning, DamageAttributeAbsModBase, Lightning, "offensiveLightning",               \
      "DamageModifierLightning")                                                                                 \
    X(DamageAttributeAbsMod_Life, DamageAttributeAbsModBase, Life, "offensiveLife", "DamageModifierLife")        \
    X(DamageAttributeAbsMod_Stun, DamageAttributeAbsModBonus, Stun, "offensiveStun", "DamageModifierStun")

#define GAME_DAMAGE_ATTRIBUTE_DURMOD_LEAVES(X)                                                                   \
    X(DamageAttributeDurMod_Physical, DamageAttributeDurModBase, Physical, "offensiveSlowPhysical",              \
      "DamageDurationModifierPhysical")                                                                          \
    X(DamageAttributeDurMod_Bleeding, DamageAttributeDurModBase, Bleeding, "offensiveSlowBleeding",              \
      "DamageDurationModifierBleeding")                                                                          \
    X(DamageAttributeDurMod_Cold, DamageAttributeDurModBase, Cold, "offensiveSlowCold", "DamageDurationModifierCold") \
    X(DamageAttributeDurMod_Fire, DamageAttributeDurModBase, Fire, "offensiveSlowFire", "DamageDurationModifierFire") \
    X(DamageAttributeDurMod_Poison, DamageAttributeDurModBase, Poison, "offensiveSlowPoison",                    \
      "DamageDurationModifierPoison")                                                                            \
    X(DamageAttributeDurMod_Lightning, DamageAttributeDurModBase, Lightning, "offensiveSlowLightning",           \
      "DamageDurationModifierLightning")                                                                         \
    X(DamageAttributeDurMod_Life, DamageAttributeDurModBase, Life, "offensiveSlowLife", "DamageDurationModifierLife") \
    X(DamageAttributeDurMod_AttackSpeed, DamageAttributeDurModBonus, AttackSpeed, "offensiveSlowAttackSpeed",    \
      "DamageDurationModifierAttackSpeed")                                                                       \
    X(DamageAttributeDurMod_SpellCastSpeed, DamageAttributeDurModBonus, SpellCastSpeed,                          \
      "offensiveSlowSpellCastSpeed", "DamageDurationModifierSpellCastSpeed")                                     \
    X(DamageAttributeDurMod_RunSpeed, DamageAttributeDurModBonus, RunSpeed, "offensiveSlowRunSpeed",             \
      "DamageDurationModifierRunSpeed")                                                                          \
    X(DamageAttributeDurMod_LifeLeach, DamageAttributeDurModBase, LifeLeech, "offensiveSlowLifeLeach",           \
      "DamageDurationModifierLifeLeach")                                                                         \
    X(DamageAttributeDurMod_ManaLeach, DamageAttributeDurModBase, ManaLeech, "offensiveSlowManaLeach",           \
      "DamageDurationModifierManaLeach")                                                                         \
    X(DamageAttributeDurMod_OffensiveAbility, DamageAttributeDurModBonus, OffensiveAbility,                      \
      "offensiveSlowOffensiveAbility", "DamageDurationModifierOffensiveAbility")                                 \
    X(DamageAttributeDurMod_DefensiveAbility, DamageAttributeDurModBonus, DefensiveAbility,                      \
      "offensiveSlowDefensiveAbility", "DamageDurationModifierDefensiveAbility")                                 \
    X(DamageAttributeDurMod_OffensiveReduction, DamageAttributeDurModBonus, OffensiveReduction,                  \
      "offensiveSlowOffensiveReduction", "DamageDurationModifierOffensiveReduction")

// The class declarations of one table row per family (shared with the retaliation leaves).
#define GAME_DAMAGE_ATTRIBUTE_TAGS(Stem, ChanceSuffix, Tag) {Stem ChanceSuffix, Stem "XOR", Stem "Global", Tag}

#define GAME_DAMAGE_ATTRIBUTE_DECLARE_ABS(Class, Base, Type, Stem, Tag)                                      \
    class Class : public Base {                                                                             \
    public:                                                                                                 \
        GAME_DAMAGE_ATTRIBUTE_LEAF(Class)                                                                   \
        Class()                                                                                             \
            : Base(CombatAttributeType::Type, GAME_DAMAGE_ATTRIBUTE_TAGS(Stem, "Chance", Tag), Stem "Min",   \
                   Stem "Max") {}                                                                           \
    };

#define GAME_DAMAGE_ATTRIBUTE_DECLARE_ABS_MADE(Class, Base, Type, Stem, Tag, Made)                           \
    class Class : public Base {                                                                             \
    public:                                                                                                 \
        GAME_DAMAGE_ATTRIBUTE_LEAF(Class)                                                                   \
        Class()                                                                                             \
            : Base(CombatAttributeType::Type, GAME_DAMAGE_ATTRIBUTE_TAGS(Stem, "Chance", Tag), Stem "Min",   \
                   Stem "Max") {}                                                                           \
                                                                                                            \
    protected:                                                                                              \
        void HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const override;    \
    };

#define GAME_DAMAGE_ATTRIBUTE_DECLARE_DUR(Class, Base, Type, Stem, Tag)                                      \
    class Class : public Base {                                                                             \
    public:                                                                                                 \
        GAME_DAMAGE_ATTRIBUTE_LEAF(Class)                                                                   \
        Class()                                                                                             \
            : Base(CombatAttributeType::Type, GAME_DAMAGE_ATTRIBUTE_TAGS(Stem, "Chance", Tag), Stem "Min",   \
                   Stem "Max", Stem "DurationMin", Stem "DurationMax") {}                                   \
    };

#define GAME_DAMAGE_ATTRIBUTE_DECLARE_ABSMOD(Class, Base, Type, Stem, Tag)                                   \
    class Class : public Base {                                                                             \
    public:                                                                                                 \
        GAME_DAMAGE_ATTRIBUTE_LEAF(Class)                                                                   \
        Class()                                                                                             \
            : Base(CombatAttributeType::Type, GAME_DAMAGE_ATTRIBUTE_TAGS(Stem, "ModifierChance", Tag),       \
                   Stem "Modifier") {}                                                                      \
    };

#define GAME_DAMAGE_ATTRIBUTE_DECLARE_DURMOD(Class, Base, Type, Stem, Tag)                                   \
    class Class : public Base {                                                                             \
    public:                                                                                                 \
        GAME_DAMAGE_ATTRIBUTE_LEAF(Class)                                                                   \
        Class()                                                                                             \
            : Base(CombatAttributeType::Type, GAME_DAMAGE_ATTRIBUTE_TAGS(Stem, "ModifierChance", Tag),       \
                   Stem "Modifier", Stem "DurationModifier") {}                                             \
    };

GAME_DAMAGE_ATTRIBUTE_ABS_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_ABS)
GAME_DAMAGE_ATTRIBUTE_ABS_MADE_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_ABS_MADE)
GAME_DAMAGE_ATTRIBUTE_DUR_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_DUR)
GAME_DAMAGE_ATTRIBUTE_ABSMOD_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_ABSMOD)
GAME_DAMAGE_ATTRIBUTE_DURMOD_LEAVES(GAME_DAMAGE_ATTRIBUTE_DECLARE_DURMOD)

// --- Leaves with keys or contributions of their own ---

// One draw split in three equal parts: Cold, Fire, Lightning.
class DamageAttributeAbs_ElementalDamage : public DamageAttributeAbsBonus {
public:
    GAME_DAMAGE_ATTRIBUTE_LEAF(DamageAttributeAbs_ElementalDamage)
    DamageAttributeAbs_ElementalDamage()
        : DamageAttributeAbsBonus(CombatAttributeType::Elemental,
                                  GAME_DAMAGE_ATTRIBUTE_TAGS("offensiveElemental", "Chance", "DamageElemental"),
                                  "offensiveElementalMin", "offensiveElementalMax") {}

protected:
    void HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const override;
};

// Drains mana and deals a ratio of it as damage; reads its drain under keys of its own.
class DamageAttributeAbs_ManaBurn : public DamageAttributeAbsBonus {
public:
    GAME_DAMAGE_ATTRIBUTE_LEAF(DamageAttributeAbs_ManaBurn)
    DamageAttributeAbs_ManaBurn()
        : DamageAttributeAbsBonus(CombatAttributeType::ManaBurn,
                                  GAME_DAMAGE_ATTRIBUTE_TAGS("offensiveManaBurn", "Chance", "DamageManaDrain"),
                                  "offensiveManaBurnDrainMin", "offensiveManaBurnDrainMax") {}

    // The damage ratios (never pruned), then the drain range.
    bool LoadFromTable(DamageAttributeStore& store, const LoadTable& table) override;
    void GetText(std::u16string& s, unsigned int level) const override;
    void GetNextText(std::u16string& s, unsigned int level, unsigned int nextLevel) const override;

    const char* GetLoadDamageRatioTag() const { return "offensiveManaBurnDamageRatio"; }
    float GetDamageRatio(unsigned int level) const;

protected:
    void HandOver(CombatAttributeAccumulator& acc, float amount, unsigned int level) const override;

private:
    std::vector<float> damageRatios_;
};

// Slows attack, spell casting and running alike: three items of the whole amount.
class DamageAttributeDur_TotalSpeed : public DamageAttributeDurFixed {
public:
    GAME_DAMAGE_ATTRIBUTE_LEAF(DamageAttributeDur_TotalSpeed)
    DamageAttributeDur_TotalSpeed()
        : DamageAttributeDurFixed(
              CombatAttributeType::TotalSpeed,
              GAME_DAMAGE_ATTRIBUTE_TAGS("offensiveSlowTotalSpeed", "Chance", "DamageDurationTotalSpeed"),
              "offensiveSlowTotalSpeedMin", "offensiveSlowTotalSpeedMax", "offensiveSlowTotalSpeedDurationMin",
              "offensiveSlowTotalSpeedDurationMax") {}

protected:
    void HandOver(CombatAttributeAccumulator& acc, float amount, float duration) const override;
};

// Modifies Cold, Fire and Lightning each by the whole modifier.
class DamageAttributeAbsMod_Elemental : public DamageAttributeAbsModBase {
public:
    GAME_DAMAGE_ATTRIBUTE_LEAF(DamageAttributeAbsMod_Elemental)
    DamageAttributeAbsMod_Elemental()
        : DamageAttributeAbsModBase(
              CombatAttributeType::Elemental,
              GAME_DAMAGE_ATTRIBUTE_TAGS("offensiveElemental", "ModifierChance", "DamageModifierElemental"),
              "offensiveElementalModifier") {}

protected:
    void HandOver(CombatAttributeAccumulator& acc, float modifier) const override;
};

// Raises the mana burn's damage ratio; its chance and value keys are named
// after the ratio, its flags after the mana burn.
class DamageAttributeAbsMod_ManaBurn : public DamageAttributeAbsModBase {
public:
    GAME_DAMAGE_ATTRIBUTE_LEAF(DamageAttributeAbsMod_ManaBurn)
    DamageAttributeAbsMod_ManaBurn()
        : DamageAttributeAbsModBase(CombatAttributeType::ManaBurn,
                                    {"offensiveManaBurnRatioAdderChance", "offensiveManaBurnXOR",
                                     "offensiveManaBurnGlobal", "DamageModifierManaBurn"},
                                    "offensiveManaBurnRatioAdder") {}
};

// --- The leaf table ---

struct DamageAttributeLeafInfo {
    const char* className;
    std::unique_ptr<DamageAttribute> (*create)();
};

template <class T>
std::unique_ptr<DamageAttribute> NewDamageAttribute() {
    return std::make_unique<T>();
}

#define GAME_DAMAGE_ATTRIBUTE_LEAF_INFO(Class) DamageAttributeLeafInfo{#Class, &NewDamageAttribute<Class>}

// Every damage leaf, by family.
const std::vector<DamageAttributeLeafInfo>& GetDamageAttributeLeaves();

}  // namespace GAME
