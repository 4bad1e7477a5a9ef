#pragma once
// Defence attributes: one defensive property that an item, a skill or a
// creature's own record gives a creature (a resistance, a shorter damage over
// time, a modifier of either, a resistance against a hostile effect, block and
// reflect, an armour's protection). Each reads its per-level numbers from a
// record, may be jittered once and scaled, writes its text line, reports its
// price weight, and per attack hands defence items to the accumulator. Every
// leaf carries its type, record keys and display tag; the leaf tables list them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/attributes/CombatAttributeType.h"

namespace GAME {

class CombatAttributeAccumulator;
class DefenseAttributeStore;
class LoadTable;
class RandomUniform;

using TextList = std::vector<std::u16string>;

// The price weight of an item's defence attributes. The price code zeroes it;
// the attributes only add to it.
struct CostInfo_DefenseAttributes {
    float armor = 0.0f;         // base protection
    float base = 0.0f;          // absolute defences
    float baseDuration = 0.0f;  // duration defences
    float mod = 0.0f;           // absolute-defence modifiers
    float modDuration = 0.0f;   // duration-defence modifiers
    int32_t count = 0;          // contributions

    void Zero() { *this = CostInfo_DefenseAttributes(); }
    int32_t GetCount() const { return count; }
    // To the log for designers: the title, then each figure that is not 0.
    void Dump() const;
};

// A plain absolute defence at one level as a store hands it over: the
// accumulator draws its chance and takes it (AddAbsoluteDefenses).
struct AbsoluteDefenseHandOver {
    float chance;
    float amount;
    CombatAttributeType type;
    bool restricted;
};

// Plain absolute defences handed over in a row, with what lets an
// accumulator note them all at once (CombatAttributeAccumulator::MakeRun):
// the bits of their types when none has a chance to draw and each is of its
// own type that can be noted (0 otherwise), and the bits of those of value.
struct AbsoluteDefenseRun {
    const AbsoluteDefenseHandOver* first = nullptr;
    size_t count = 0;
    uint64_t types = 0;
    uint64_t valuedTypes = 0;
};

class DefenseAttribute {
public:
    virtual ~DefenseAttribute() = default;

    // A copy of the same leaf: a store's copy owns copies of its leaves.
    virtual std::unique_ptr<DefenseAttribute> Clone() const = 0;
    virtual const char* GetClassName() const = 0;

    // Reads the attribute from the record; when it keeps itself it files itself
    // in the store (which then owns it) and returns true. The root reads only
    // the chances and keeps nothing.
    virtual bool LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, bool keepIfEmpty);
    virtual void CreateText(unsigned int level, TextList& baseText, TextList& bonusText) const = 0;
    // The line of nextLevel, or none when nothing changes between the levels.
    virtual void CreateNextText(unsigned int level, unsigned int nextLevel, TextList& baseText,
                                TextList& bonusText) const = 0;
    // Unless ignoreChance, the accumulator's chance test comes first. The
    // generator is not drawn from.
    virtual void AddToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                                  bool ignoreChance) const = 0;
    virtual void ScaleAttribute(float percent) = 0;
    // Nothing for a percent of 0 or less or without a generator; above 50 acts as 50.
    virtual void AddJitter(float percent, RandomUniform* random) = 0;
    // Adds the level-1 worth.
    virtual void GetCostInfo(CostInfo_DefenseAttributes& info) const = 0;

    // How the attribute's defence reaches the accumulator: Absolute and
    // Restricted are the plain absolute defence of the value (restricted:
    // against a hostile effect) made by DefenseAttribute_Typical's own
    // AddToAccumulator, which a store may then take inline; Other goes
    // through the virtual calls.
    enum class HandOverKind : uint8_t { Other, Absolute, Restricted };
    HandOverKind GetHandOverKind() const { return handOverKind_; }

    CombatAttributeType GetType() const { return type_; }
    const char* GetChanceKey() const { return chanceKey_; }
    const std::vector<float>& GetChances() const { return chances_; }
    float GetChance(unsigned int level) const;

protected:
    DefenseAttribute(CombatAttributeType type, const char* chanceKey) : type_(type), chanceKey_(chanceKey) {}
    DefenseAttribute(const DefenseAttribute&) = default;
    DefenseAttribute& operator=(const DefenseAttribute&) = default;

    static float Jitter(float value, float percent, RandomUniform& random);
    static float Scale(float value, float percent);

    // Only a family whose hand-over is the plain absolute defence says so.
    void SetHandOverKind(HandOverKind kind) { handOverKind_ = kind; }

private:
    CombatAttributeType type_;
    HandOverKind handOverKind_ = HandOverKind::Other;
    const char* chanceKey_;
    std::vector<float> chances_;
};

// In a leaf's body: its copy and its name.
#define GAME_DEFENSE_ATTRIBUTE_LEAF(Class)                                                              \
    std::unique_ptr<DefenseAttribute> Clone() const override { return std::make_unique<Class>(*this); } \
    const char* GetClassName() const override { return #Class; }

// A value per level shown under a display tag.
class DefenseAttribute_Typical : public DefenseAttribute {
public:
    // A single 0 counts as no values. Without values the attribute is kept
    // only when keepIfEmpty, then with the single value 0; chances alone never keep it.
    bool LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, bool keepIfEmpty) override;
    // "ChanceOfTag" (for a chance above 0) and the tag with the value, in bonusText.
    void CreateText(unsigned int level, TextList& baseText, TextList& bonusText) const override;
    void CreateNextText(unsigned int level, unsigned int nextLevel, TextList& baseText,
                        TextList& bonusText) const override;
    // The value times the accumulator's chance multiplier; a value of 0 is still handed over.
    void AddToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                          bool ignoreChance) const override;
    void ScaleAttribute(float percent) override;
    // The values only, one draw per non-zero value; chances stay.
    void AddJitter(float percent, RandomUniform* random) override;
    // The level-1 value, weighted by a level-1 chance above 0.
    void GetCostInfo(CostInfo_DefenseAttributes& info) const override;

    const char* GetValueKey() const { return valueKey_; }
    const char* GetDisplayTag() const { return tag_; }
    const std::vector<float>& GetValues() const { return values_; }
    float GetValue(unsigned int level) const;

protected:
    DefenseAttribute_Typical(CombatAttributeType type, const char* valueKey, const char* chanceKey, const char* tag)
        : DefenseAttribute(type, chanceKey), valueKey_(valueKey), tag_(tag) {}

    // Makes the family's defence item(s) of the value.
    virtual void HandOver(CombatAttributeAccumulator& acc, float value) const = 0;
    // The sum of the price record the family counts toward.
    virtual float& CostSum(CostInfo_DefenseAttributes& info) const = 0;

private:
    std::u16string MakeLine(unsigned int level) const;

    const char* valueKey_;
    const char* tag_;
    std::vector<float> values_;
};

// --- The five families ---

class DefenseAttributeAbs : public DefenseAttribute_Typical {
protected:
    DefenseAttributeAbs(CombatAttributeType type, const char* valueKey, const char* chanceKey, const char* tag)
        : DefenseAttribute_Typical(type, valueKey, chanceKey, tag) {
        SetHandOverKind(HandOverKind::Absolute);
    }
    void HandOver(CombatAttributeAccumulator& acc, float value) const override;
    float& CostSum(CostInfo_DefenseAttributes& info) const override { return info.base; }
};

// Resistance against a hostile effect (stun, trap, freeze ...).
class DefenseAttributeAbsRestricted : public DefenseAttributeAbs {
protected:
    DefenseAttributeAbsRestricted(CombatAttributeType type, const char* valueKey, const char* chanceKey,
                                  const char* tag)
        : DefenseAttributeAbs(type, valueKey, chanceKey, tag) {
        SetHandOverKind(HandOverKind::Restricted);
    }
    void HandOver(CombatAttributeAccumulator& acc, float value) const override;
};

class DefenseAttributeDur : public DefenseAttribute_Typical {
protected:
    using DefenseAttribute_Typical::DefenseAttribute_Typical;
    void HandOver(CombatAttributeAccumulator& acc, float value) const override;
    float& CostSum(CostInfo_DefenseAttributes& info) const override { return info.baseDuration; }
};

class DefenseAttributeAbsMod : public DefenseAttribute_Typical {
protected:
    using DefenseAttribute_Typical::DefenseAttribute_Typical;
    void HandOver(CombatAttributeAccumulator& acc, float value) const override;
    float& CostSum(CostInfo_DefenseAttributes& info) const override { return info.mod; }
};

class DefenseAttributeDurMod : public DefenseAttribute_Typical {
protected:
    using DefenseAttribute_Typical::DefenseAttribute_Typical;
    void HandOver(CombatAttributeAccumulator& acc, float value) const override;
    float& CostSum(CostInfo_DefenseAttributes& info) const override { return info.modDuration; }
};

// Block modifier and reflect: totals the combat rules read back, priced as absolute defences.
class DefenseAttributeMisc : public DefenseAttributeAbs {
protected:
    DefenseAttributeMisc(CombatAttributeType type, const char* valueKey, const char* chanceKey, const char* tag)
        : DefenseAttributeAbs(type, valueKey, chanceKey, tag) {
        SetHandOverKind(HandOverKind::Other);
    }
    void HandOver(CombatAttributeAccumulator& acc, float value) const override;
};

// --- The leaf tables ---
// X(Class, Base, Type, key stem, tag stem, family suffix): the value key is
// "defensive" + key stem + suffix, the chance key that + "Chance", the display
// tag "Defense" + tag stem + suffix.

#define GAME_DEFENSE_ATTRIBUTE_ABS_LEAVES(X)                                                                      \
    X(DefenseAttributeAbs_Physical, DefenseAttributeAbs, Physical, "Physical", "Physical", "")                    \
    X(DefenseAttributeAbs_Pierce, DefenseAttributeAbs, Pierce, "Pierce", "Pierce", "")                            \
    X(DefenseAttributeAbs_Cold, DefenseAttributeAbs, Cold, "Cold", "Cold", "")                                    \
    X(DefenseAttributeAbs_Fire, DefenseAttributeAbs, Fire, "Fire", "Fire", "")                                    \
    X(DefenseAttributeAbs_Poison, DefenseAttributeAbs, Poison, "Poison", "Poison", "")                            \
    X(DefenseAttributeAbs_Lightning, DefenseAttributeAbs, Lightning, "Lightning", "Lightning", "")                \
    X(DefenseAttributeAbs_Life, DefenseAttributeAbs, Life, "Life", "Life", "")                                    \
    X(DefenseAttributeAbs_Disruption, DefenseAttributeAbs, Disruption, "Disruption", "Disruption", "")            \
    X(DefenseAttributeAbs_Bleeding, DefenseAttributeAbs, Bleeding, "Bleeding", "Bleeding", "")                    \
    X(DefenseAttributeAbs_LifeLeach, DefenseAttributeAbs, LifeLeech, "SlowLifeLeach", "LifeLeach", "")            \
    X(DefenseAttributeAbs_ManaLeach, DefenseAttributeAbs, ManaLeech, "SlowManaLeach", "ManaLeach", "")            \
    X(DefenseAttributeAbs_Stun, DefenseAttributeAbsRestricted, Stun, "Stun", "Stun", "")                          \
    X(DefenseAttributeAbs_Trap, DefenseAttributeAbsRestricted, Trap, "Trap", "Trap", "")                          \
    X(DefenseAttributeAbs_Freeze, DefenseAttributeAbsRestricted, Freeze, "Freeze", "Freeze", "")                  \
    X(DefenseAttributeAbs_Petrify, DefenseAttributeAbsRestricted, Petrify, "Petrify", "Petrify", "")              \
    X(DefenseAttributeAbs_Taunt, DefenseAttributeAbsRestricted, Taunt, "Taunt", "Taunt", "")                      \
    X(DefenseAttributeAbs_Convert, DefenseAttributeAbsRestricted, Convert, "Convert", "Convert", "")              \
    X(DefenseAttributeAbs_Fear, DefenseAttributeAbsRestricted, Fear, "Fear", "Fear", "")                          \
    X(DefenseAttributeAbs_Confusion, DefenseAttributeAbsRestricted, Confusion, "Confusion", "Confusion", "")      \
    X(DefenseAttributeMisc_BlockModifier, DefenseAttributeMisc, BlockModifier, "BlockModifier", "BlockModifier", \
      "")                                                                                                         \
    X(DefenseAttributeMisc_Reflect, DefenseAttributeMisc, Reflect, "Reflect", "Reflect", "")

#define GAME_DEFENSE_ATTRIBUTE_DUR_LEAVES(X)                                                                      \
    X(DefenseAttributeDur_Physical, DefenseAttributeDur, Physical, "Physical", "Physical", "Duration")            \
    X(DefenseAttributeDur_Cold, DefenseAttributeDur, Cold, "Cold", "Cold", "Duration")                            \
    X(DefenseAttributeDur_Fire, DefenseAttributeDur, Fire, "Fire", "Fire", "Duration")                            \
    X(DefenseAttributeDur_Poison, DefenseAttributeDur, Poison, "Poison", "Poison", "Duration")                    \
    X(DefenseAttributeDur_Lightning, DefenseAttributeDur, Lightning, "Lightning", "Lightning", "Duration")        \
    X(DefenseAttributeDur_Life, DefenseAttributeDur, Life, "Life", "Life", "Duration")                            \
    X(DefenseAttributeDur_Bleeding, DefenseAttributeDur, Bleeding, "Bleeding", "Bleeding", "Duration")            \
    X(DefenseAttributeDur_LifeLeach, DefenseAttributeDur, LifeLeech, "SlowLifeLeach", "LifeLeach", "Duration")    \
    X(DefenseAttributeDur_ManaLeach, DefenseAttributeDur, ManaLeech, "SlowManaLeach", "ManaLeach", "Duration")

#define GAME_DEFENSE_ATTRIBUTE_ABSMOD_LEAVES(X)                                                                   \
    X(DefenseAttributeAbsMod_Physical, DefenseAttributeAbsMod, Physical, "Physical", "Physical", "Modifier")      \
    X(DefenseAttributeAbsMod_Pierce, DefenseAttributeAbsMod, Pierce, "Pierce", "Pierce", "Modifier")              \
    X(DefenseAttributeAbsMod_Cold, DefenseAttributeAbsMod, Cold, "Cold", "Cold", "Modifier")                      \
    X(DefenseAttributeAbsMod_Fire, DefenseAttributeAbsMod, Fire, "Fire", "Fire", "Modifier")                      \
    X(DefenseAttributeAbsMod_Poison, DefenseAttributeAbsMod, Poison, "Poison", "Poison", "Modifier")              \
    X(DefenseAttributeAbsMod_Lightning, DefenseAttributeAbsMod, Lightning, "Lightning", "Lightning", "Modifier")  \
    X(DefenseAttributeAbsMod_Life, DefenseAttributeAbsMod, Life, "Life", "Life", "Modifier")                      \
    X(DefenseAttributeAbsMod_Bleeding, DefenseAttributeAbsMod, Bleeding, "Bleeding", "Bleeding", "Modifier")      \
    X(DefenseAttributeAbsMod_LifeLeach, DefenseAttributeAbsMod, LifeLeech, "SlowLifeLeach", "LifeLeach",          \
      "Modifier")                                                                                                 \
    X(DefenseAttributeAbsMod_ManaLeach, DefenseAttributeAbsMod, ManaLeech, "SlowManaLeach", "ManaLeach",          \
      "Modifier")                                                                                                 \
    X(DefenseAttributeAbsMod_Absorption, DefenseAttributeAbsMod, Absorption, "Absorption", "Absorption",          \
      "Modifier")                                                                                                 \
    X(DefenseAttributeAbsMod_Protection, DefenseAttributeAbsMod, Protection, "Protection", "Protection",          \
      "Modifier")                                                                                                 \
    X(DefenseAttributeAbsMod_Stun, DefenseAttributeAbsMod, Stun, "Stun", "Stun", "Modifier")

#define GAME_DEFENSE_ATTRIBUTE_DURMOD_LEAVES(X)                                                                   \
    X(DefenseAttributeDurMod_Physical, DefenseAttributeDurMod, Physical, "Physical", "Physical",                  \
      "DurationModifier")                                                                                         \
    X(DefenseAttributeDurMod_Cold, DefenseAttributeDurMod, Cold, "Cold", "Cold", "DurationModifier")              \
    X(DefenseAttributeDurMod_Fire, DefenseAttributeDurMod, Fire, "Fire", "Fire", "DurationModifier")              \
    X(DefenseAttributeDurMod_Poison, DefenseAttributeDurMod, Poison, "Poison", "Poison", "DurationModifier")      \
    X(DefenseAttributeDurMod_Lightning, DefenseAttributeDurMod, Lightning, "Lightning", "Lightning",              \
      "DurationModifier")                                                                                         \
    X(DefenseAttributeDurMod_Life, DefenseAttributeDurMod, Life, "Life", "Life", "DurationModifier")              \
    X(DefenseAttributeDurMod_Bleeding, DefenseAttributeDurMod, Bleeding, "Bleeding", "Bleeding",                  \
      "DurationModifier")                                                                                         \
    X(DefenseAttributeDurMod_LifeLeach, DefenseAttributeDurMod, LifeLeech, "SlowLifeLeach", "LifeLeach",          \
      "DurationModifier")                                                                                         \
    X(DefenseAttributeDurMod_ManaLeach, DefenseAttributeDurMod, ManaLeech, "SlowManaLeach", "ManaLeach",          \
      "DurationModifier")

#define GAME_DEFENSE_ATTRIBUTE_DECLARE(Class, Base, Type, KeyStem, TagStem, Suffix)                      \
    class Class : public Base {                                                                          \
    public:                                                                                              \
        GAME_DEFENSE_ATTRIBUTE_LEAF(Class)                                                               \
        Class()                                                                                          \
            : Base(CombatAttributeType::Type, "defensive" KeyStem Suffix, "defensive" KeyStem Suffix "Chance", \
                   "Defense" TagStem Suffix) {}                                                          \
    };

GAME_DEFENSE_ATTRIBUTE_ABS_LEAVES(GAME_DEFENSE_ATTRIBUTE_DECLARE)
GAME_DEFENSE_ATTRIBUTE_DUR_LEAVES(GAME_DEFENSE_ATTRIBUTE_DECLARE)
GAME_DEFENSE_ATTRIBUTE_ABSMOD_LEAVES(GAME_DEFENSE_ATTRIBUTE_DECLARE)
GAME_DEFENSE_ATTRIBUTE_DURMOD_LEAVES(GAME_DEFENSE_ATTRIBUTE_DECLARE)

// --- Leaves with contributions of their own ---

// One resistance of the whole value against Cold, Fire and Lightning each.
class DefenseAttributeAbs_ElementalResistance : public DefenseAttributeAbs {
public:
    GAME_DEFENSE_ATTRIBUTE_LEAF(DefenseAttributeAbs_ElementalResistance)
    DefenseAttributeAbs_ElementalResistance()
        : DefenseAttributeAbs(CombatAttributeType::Elemental, "defensiveElementalResistance",
                              "defensiveElementalResistanceChance", "DefenseElementalResistance") {
        SetHandOverKind(HandOverKind::Other);
    }

protected:
    void HandOver(CombatAttributeAccumulator& acc, float value) const override;
};

// Monster-only defences: never shown.
class DefenseAttributeAbsHidden : public DefenseAttributeAbs {
public:
    void CreateText(unsigned int, TextList&, TextList&) const override {}
    void CreateNextText(unsigned int, unsigned int, TextList&, TextList&) const override {}

protected:
    using DefenseAttributeAbs::DefenseAttributeAbs;
};

class DefenseAttributeAbs_ManaBurnRatio : public DefenseAttributeAbsHidden {
public:
    GAME_DEFENSE_ATTRIBUTE_LEAF(DefenseAttributeAbs_ManaBurnRatio)
    DefenseAttributeAbs_ManaBurnRatio()
        : DefenseAttributeAbsHidden(CombatAttributeType::ManaBurnRatio, "defensiveManaBurnRatio",
                                    "defensiveManaBurnRatioChance", "MONSTER ONLY") {}
};

class DefenseAttributeAbs_PercentCurrentLife : public DefenseAttributeAbsHidden {
public:
    GAME_DEFENSE_ATTRIBUTE_LEAF(DefenseAttributeAbs_PercentCurrentLife)
    DefenseAttributeAbs_PercentCurrentLife()
        : DefenseAttributeAbsHidden(CombatAttributeType::PercentCurrentLife, "defensivePercentCurrentLife",
                                    "defensivePercentCurrentLifeChance", "MONSTER ONLY") {}
};

// --- Armour ---

// An armour's protection over its body region: the base record's per-level
// protection plus single prefix and suffix protections, absorbing at the
// game-wide armour absorption. No chance, no type of its own.
class DefenseAttribute_BaseProtectionAbsorption : public DefenseAttribute {
public:
    GAME_DEFENSE_ATTRIBUTE_LEAF(DefenseAttribute_BaseProtectionAbsorption)
    DefenseAttribute_BaseProtectionAbsorption() : DefenseAttribute(CombatAttributeType::BasePhysical, nullptr) {}

    // Reads "defensiveProtection" and the game engine's absorption; always kept.
    bool LoadFromTable(DefenseAttributeStore& store, const LoadTable& table, bool keepIfEmpty) override;
    // Each affix record given adds its single "defensiveProtection"; always kept.
    virtual bool LoadFromTable(DefenseAttributeStore& store, const LoadTable& base, const LoadTable* prefix,
                               const LoadTable* suffix, bool keepIfEmpty);
    virtual void SetRegion(CombatAttributeRegion region) { region_ = region; }

    // The protection in baseText, the affixes' sum in bonusText.
    void CreateText(unsigned int level, TextList& baseText, TextList& bonusText) const override;
    void CreateNextText(unsigned int, unsigned int, TextList&, TextList&) const override {}
    // A total above 0 at an absorption above 0 gives one armour item; no chance test.
    void AddToAccumulator(CombatAttributeAccumulator& acc, unsigned int level, RandomUniform& random,
                          bool ignoreChance) const override;
    // The per-level protection only.
    void ScaleAttribute(float percent) override;
    // The affix protections only (each when above 0), prefix first.
    void AddJitter(float percent, RandomUniform* random) override;
    void GetCostInfo(CostInfo_DefenseAttributes& info) const override;

    float GetProtection(unsigned int level) const;
    float GetAbsorption() const { return absorption_; }
    CombatAttributeRegion GetRegion() const { return region_; }
    float GetPrefixProtection() const { return prefixProtection_; }
    float GetSuffixProtection() const { return suffixProtection_; }

    // Files an armour's protection, with its region and a jitter of the affixes, in the store.
    static void Create_BaseAbsorptionProtection(DefenseAttributeStore& store, const LoadTable& base,
                                                const LoadTable* prefix, const LoadTable* suffix, float jitter,
                                                CombatAttributeRegion region);

protected:
    float absorption_ = 0.0f;
    std::vector<float> protection_;
    CombatAttributeRegion region_ = CombatAttributeRegion::FullyProtected;
    float prefixProtection_ = 0.0f;
    float suffixProtection_ = 0.0f;
};

// The same read from a skill's record: shown in bonusText, with a next-level line.
class DefenseAttribute_SkillProtectionAbsorption : public DefenseAttribute_BaseProtectionAbsorption {
public:
    GAME_DEFENSE_ATTRIBUTE_LEAF(DefenseAttribute_SkillProtectionAbsorption)

    void CreateText(unsigned int level, TextList& baseText, TextList& bonusText) const override;
    void CreateNextText(unsigned int level, unsigned int nextLevel, TextList& baseText,
                        TextList& bonusText) const override;
};

// --- The leaf table ---

struct DefenseAttributeLeafInfo {
    const char* className;
    std::unique_ptr<DefenseAttribute> (*create)();
};

template <class T>
std::unique_ptr<DefenseAttribute> NewDefenseAttribute() {
    return std::make_unique<T>();
}

#define GAME_DEFENSE_ATTRIBUTE_LEAF_INFO(Class) DefenseAttributeLeafInfo{#Class, &NewDefenseAttribute<Class>}

// The 55 typical leaves by family (absolute, duration, absolute modifier,
// duration modifier), then the two protection classes.
const std::vector<DefenseAttributeLeafInfo>& GetDefenseAttributeLeaves();

}  // namespace GAME
