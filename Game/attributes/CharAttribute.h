/*
 * Declares the attribute base class, the families that fix how a leaf accumulates and is priced,
 * and the concrete leaves. A leaf is usually made through CreateCharAttribute or a table entry's
 * create, filled by the load methods, optionally jittered and scaled, and then read by level. Its
 * type, record key and display tag are fixed by its constructor, while the list and affix values
 * change. Macros generate the leaves that differ only in constants; those with rules of their own
 * are written out below them. GetCostInfo adds a leaf's worth to a shared
 * CostInfo_CharacterAttributes, which collects many leaves.
 */
#pragma once
// Character attributes: a value per level plus an item prefix and suffix value
// that a record, an item or a skill adds to a character (strength, life,
// speeds, abilities, requirement reductions ...). Each leaf carries its type,
// record key and display tag; the leaf table lists them all.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/attributes/CharAttributeType.h"

namespace GAME {

// These types appear here only as references and pointers, so declaring them is enough and their
// headers stay out of the files that include this one.
class CharAttributeAccumulator;
class LoadTable;
class RandomUniform;

// What an item's character attributes are worth, by group, for its price.
struct CostInfo_CharacterAttributes {
    // The enumerators index the groups array, so they must stay consecutive and start at 0.
    enum Group {
        ValPri,
        ValSec,
        Val,
        PriMod,
        SecMod,
        Mod,
        AttackSpeed,
        OtherSpeed,
        AttackSpeedMod,
        OtherSpeedMod,
        // Sizes the array and is no group itself; a new group goes before it.
        NumGroups
    };
    // The count is kept beside the sum because the sum alone can hide entries: reports of 5 and -5
    // leave a sum of 0 but a count of 2.
    struct Sum {
        float sum = 0.0f;
        int32_t count = 0;
    };
    // The default initialisers of Sum start each group at zero, so a new object needs no call to
    // Zero.
    Sum groups[NumGroups];

    // The count is a parameter because one leaf can stand for several modifiers, as total speed
    // does with a count of 2. The group is not range-checked, so NumGroups must not be passed.
    void Add(Group group, float value, int32_t count) {
        groups[group].sum += value;
        groups[group].count += count;
    }

    // Assigns a fresh object, so a field added later is reset too as long as it has a default
    // initialiser.
    void Zero() { *this = CostInfo_CharacterAttributes(); }
    // The ten counts together.
    int32_t GetCount() const;
    // To the log for designers: the title, then each group with a figure or a count.
    void Dump() const;
};

using TextList = std::vector<std::u16string>;

// Base of all leaves, handled through owning base pointers. A concrete leaf must supply Clone,
// AddToAccumulator and GetCostInfo; the families below supply the last two, and the clone macro
// supplies the first. Loading, jitter, scaling and texts have a general form here that a leaf can
// override.
class CharAttribute {
public:
    // Has to be virtual: leaves are destroyed through unique_ptr to this base, and a leaf may own
    // more than the base does, such as a string.
    virtual ~CharAttribute() = default;

    // A copy of the same leaf: a store's copy owns copies of its leaves.
    virtual std::unique_ptr<CharAttribute> Clone() const = 0;

    // The per-level list under the record key; a single 0 counts as none.
    virtual void LoadBaseTable(const LoadTable& record);
    // The affix record's single value, jittered by its "lootRandomizerJitter"
    // when a generator is given.
    virtual void LoadPrefixTable(const LoadTable& prefix, RandomUniform* random);
    // Works like the prefix load but fills a slot of its own, so an item can carry both and
    // GetValue adds both.
    virtual void LoadSuffixTable(const LoadTable& suffix, RandomUniform* random);
    // Appends to the lists and clears neither, so several attributes can write into the same pair.
    // The general form uses only the second list; the base attack speed leaf uses the first.
    virtual void CreateText(unsigned int level, TextList& first, TextList& second) const;
    // Appends the text for nextLevel only when its value differs from the one at level, so a list
    // that has reached its last entry adds no further lines.
    virtual void CreateNextText(unsigned int level, unsigned int nextLevel, TextList& first, TextList& second) const;
    // Hands over the value at the given level. A leaf may report under other types than its own,
    // or under several, so the accumulator's entries need not match GetType.
    virtual void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const = 0;
    // Drops the whole per-level list and both affix values, so GetValue gives exactly this value
    // at any level from 1 up.
    virtual void SetBaseValue(float value);
    // Jitters the per-level values (percent clamped to 0..50); affix values were
    // jittered when they loaded.
    virtual void AddJitter(float percent, RandomUniform* random);
    // The percent is a change, not a factor: 10 turns 50 into 55, -10 turns it into 45, and 0
    // leaves it as it is. Repeated calls build on one another, since the stored values are
    // overwritten.
    virtual void ScaleAttribute(float percent);
    // Adds to what info already holds and never resets it, so the caller starts with a zeroed
    // object and passes it to one leaf after another.
    virtual void GetCostInfo(CostInfo_CharacterAttributes& info) const = 0;

    // A value leaf and a modifier leaf can share one type, so the type alone does not tell which
    // of the two this is.
    CharAttributeType GetType() const { return type_; }
    // Level 0 gives 0; otherwise the level's value plus prefix and suffix.
    float GetValue(unsigned int level) const;
    // Tells whether any part is present, which is not the same as a non-zero GetValue: parts can
    // cancel out, and a later level can be non-zero where the first is 0.
    bool IsNotEmpty() const;

    // Points to the text given to the constructor; the caller must not free it.
    const char* GetRecordKey() const { return recordKey_; }
    const char* GetDisplayTag() const { return displayTag_; }
    // The base list alone, without affix values. The reference lives no longer than the attribute,
    // and loading, jitter, scaling or SetBaseValue change what it shows.
    const std::vector<float>& GetLevelValues() const { return values_; }
    // The stored value, so any jitter from loading and any later scaling are already in it.
    float GetPrefixValue() const { return prefixValue_; }
    float GetSuffixValue() const { return suffixValue_; }

protected:
    // Stores the two pointers without copying the text, so key and tag must outlive the attribute
    // and its copies. The leaves below pass string literals, which last for the whole program.
    CharAttribute(CharAttributeType type, const char* recordKey, const char* displayTag)
        : type_(type), recordKey_(recordKey), displayTag_(displayTag) {}
    // Protected, so that outside code cannot copy through the base and slice a leaf down to it.
    // The leaves' own copy constructors still reach it, and Clone depends on that.
    CharAttribute(const CharAttribute&) = default;
    CharAttribute& operator=(const CharAttribute&) = default;

    // Not virtual: a leaf that must not be jittered overrides AddJitter instead, which leaves the
    // affix loads as they are.
    float Jitter(float value, float percent, RandomUniform& random) const;
    float Scale(float value, float percent) const;
    // Common body of the families' GetCostInfo; they differ only in the group passed in.
    void ReportCost(CostInfo_CharacterAttributes& info, CostInfo_CharacterAttributes::Group group) const;
    // Reads the same record key as the base list, but as a single number, which is why affix
    // values do not vary by level.
    float LoadAffixValue(const LoadTable& affix, RandomUniform* random) const;

    // Set once by the leaf's constructor; loading does not touch it.
    CharAttributeType type_;
    // Entry 0 belongs to level 1, and levels past the end read the last entry. An empty list means
    // there is no base value, though affixes can still give one.
    std::vector<float> values_;
    // Added in full at any level from 1 up; 0 stands for no prefix.
    float prefixValue_ = 0.0f;
    float suffixValue_ = 0.0f;
    // Not owned, so a copied attribute points to the same text.
    const char* recordKey_;
    const char* displayTag_;
};

// In a leaf's body: its copy.
#define GAME_CHAR_ATTRIBUTE_CLONE(Class) \
    std::unique_ptr<CharAttribute> Clone() const override { return std::make_unique<Class>(*this); }

// --- Families: how a leaf accumulates and which cost group it reports to. ---

class CharAttributeVal : public CharAttribute {
public:
    // Reports under the leaf's own type through AddValue; the modifier families use AddModifier
    // instead.
    void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const override;
    // The general group, used by leaves whose family names no narrower one, such as the
    // requirement reductions.
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttribute::CharAttribute;
};

// Changes the cost group only. Strength, dexterity, intelligence and the two regeneration values
// use it.
class CharAttributeValPri : public CharAttributeVal {
public:
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttributeVal::CharAttributeVal;
};

// Changes the cost group only. Life, mana, offensive ability and defensive ability use it.
class CharAttributeValSec : public CharAttributeVal {
public:
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttributeVal::CharAttributeVal;
};

// Speed values are never jittered or scaled.
class CharAttributeValSpeed : public CharAttributeVal {
public:
    // Also takes no draws, so these leaves do not shift the random sequence for attributes
    // jittered after them. It covers AddJitter alone; an affix value is handled by LoadAffixValue,
    // which does not pass through here.
    void AddJitter(float, RandomUniform*) override {}
    // Leaves the list and both affix values untouched, whatever the percent.
    void ScaleAttribute(float) override {}

protected:
    using CharAttributeVal::CharAttributeVal;
};

// Used for attack speed and for spell cast speed, so both are priced in one group.
class CharAttributeAttackSpeed : public CharAttributeValSpeed {
public:
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttributeValSpeed::CharAttributeValSpeed;
};

// Takes run speed, which is priced apart from attack and spell cast speed.
class CharAttributeOtherSpeed : public CharAttributeValSpeed {
public:
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttributeValSpeed::CharAttributeValSpeed;
};

// Counterpart of CharAttributeVal that reports through AddModifier. It keeps the general jitter
// and scaling, so speed modifiers do change under AddJitter and ScaleAttribute, while speed values
// do not.
class CharAttributeMod : public CharAttribute {
public:
    void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const override;
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttribute::CharAttribute;
};

// Prices the modifiers of the attributes whose values are in CharAttributeValPri, and changes
// nothing else.
class CharAttributePriMod : public CharAttributeMod {
public:
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttributeMod::CharAttributeMod;
};

// Used by the life and mana modifiers; offensive and defensive ability have no modifier leaf.
class CharAttributeSecMod : public CharAttributeMod {
public:
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttributeMod::CharAttributeMod;
};

// Used by the attack speed and spell cast speed modifiers as they are. Total speed derives from it
// too but replaces both accumulation and cost.
class CharAttributeAttackSpeedMod : public CharAttributeMod {
public:
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttributeMod::CharAttributeMod;
};

// Used by the run speed modifier, the counterpart of CharAttributeOtherSpeed.
class CharAttributeOtherSpeedMod : public CharAttributeMod {
public:
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

protected:
    using CharAttributeMod::CharAttributeMod;
};

// --- Leaves that differ only in their constants: X(Kind, Name, Family, key, tag). ---

#define GAME_CHAR_ATTRIBUTE_PLAIN_LEAVES(X)                                                                            \
    X(Val, Strength, CharAttributeValPri, "characterStrength", "CharacterStrength")                                   \
    X(Val, Dexterity, CharAttributeValPri, "characterDexterity", "CharacterDexterity")                                \
    X(Val, Intelligence, CharAttributeValPri, "characterIntelligence", "CharacterIntelligence")                       \
    X(Val, Life, CharAttributeValSec, "characterLife", "CharacterLife")                                               \
    X(Val, Mana, CharAttributeValSec, "characterMana", "CharacterMana")                                               \
    X(Val, LifeRegen, CharAttributeValPri, "characterLifeRegen", "CharacterLifeRegen")                                \
    X(Val, ManaRegen, CharAttributeValPri, "characterManaRegen", "CharacterManaRegen")                                \
    X(Val, ManaLimitReserveReduction, CharAttributeVal, "characterManaLimitReserveReduction",                         \
      "CharacterManaLimitReserveReduction")                                                                           \
    X(Val, RunSpeed, CharAttributeOtherSpeed, "characterRunSpeed", "CharacterRunSpeed")                               \
    X(Val, AttackSpeed, CharAttributeAttackSpeed, "characterAttackSpeed", "CharacterAttackSpeed")                     \
    X(Val, SpellCastSpeed, CharAttributeAttackSpeed, "characterSpellCastSpeed", "CharacterSpellCastSpeed")            \
    X(Val, OffensiveAbility, CharAttributeValSec, "characterOffensiveAbility", "CharacterOffensiveAbility")           \
    X(Val, OffensiveAbilityModifier, CharAttributeVal, "characterOffensiveAbilityModifier",                           \
      "CharacterOffensiveAbilityModifier")                                                                            \
    X(Val, DefensiveAbility, CharAttributeValSec, "characterDefensiveAbility", "CharacterDefensiveAbility")           \
    X(Val, DefensiveAbilityModifier, CharAttributeVal, "characterDefensiveAbilityModifier",                           \
      "CharacterDefensiveAbilityModifier")                                                                            \
    X(Val, DefensiveBlockRecoveryReduction, CharAttributeVal, "characterDefensiveBlockRecoveryReduction",             \
      "CharacterDefensiveBlockRecoveryReduction")                                                                     \
    X(Val, EnergyAbsorptionPercent, CharAttributeVal, "characterEnergyAbsorptionPercent",                             \
      "CharacterEnergyAbsorptionPercent")                                                                             \
    X(Val, DodgePercent, CharAttributeVal, "characterDodgePercent", "CharacterDodgePercent")                          \
    X(Val, DeflectProjectile, CharAttributeVal, "characterDeflectProjectile", "CharacterDeflectProjectiles")          \
    X(Val, WeaponStrengthReqReduction, CharAttributeVal, "characterWeaponStrengthReqReduction",                       \
      "CharacterWeaponStrengthReqReduction")                                                                          \
    X(Val, WeaponDexterityReqReduction, CharAttributeVal, "characterWeaponDexterityReqReduction",                     \
      "CharacterWeaponDexterityReqReduction")                                                                         \
    X(Val, WeaponIntelligenceReqReduction, CharAttributeVal, "characterWeaponIntelligenceReqReduction",               \
      "CharacterWeaponIntelligenceReqReduction")                                                                      \
    X(Val, MeleeStrengthReqReduction, CharAttributeVal, "characterMeleeStrengthReqReduction",                         \
      "CharacterMeleeStrengthReqReduction")                                                                           \
    X(Val, MeleeDexterityReqReduction, CharAttributeVal, "characterMeleeDexterityReqReduction",                       \
      "CharacterMeleeDexterityReqReduction")                                                                          \
    X(Val, MeleeIntelligenceReqReduction, CharAttributeVal, "characterMeleeIntelligenceReqReduction",                 \
      "CharacterMeleeIntelligenceReqReduction")                                                                       \
    X(Val, HuntingStrengthReqReduction, CharAttributeVal, "characterHuntingStrengthReqReduction",                     \
      "CharacterHuntingStrengthReqReduction")                                                                         \
    X(Val, HuntingDexterityReqReduction, CharAttributeVal, "characterHuntingDexterityReqReduction",                   \
      "CharacterHuntingDexterityReqReduction")                                                                        \
    X(Val, HuntingIntelligenceReqReduction, CharAttributeVal, "characterHuntingIntelligenceReqReduction",             \
      "CharacterHuntingIntelligenceReqReduction")                                                                     \
    X(Val, StaffStrengthReqReduction, CharAttributeVal, "characterStaffStrengthReqReduction",                         \
      "CharacterStaffStrengthReqReduction")                                                                           \
    X(Val, StaffDexterityReqReduction, CharAttributeVal, "characterStaffDexterityReqReduction",                       \
      "CharacterStaffDexterityReqReduction")                                                                          \
    X(Val, StaffIntelligenceReqReduction, CharAttributeVal, "characterStaffIntelligenceReqReduction",                 \
      "CharacterStaffIntelligenceReqReduction")                                                                       \
    X(Val, ShieldStrengthReqReduction, CharAttributeVal, "characterShieldStrengthReqReduction",                       \
      "CharacterShieldStrengthReqReduction")                                                                          \
    X(Val, ShieldDexterityReqReduction, CharAttributeVal, "characterShieldDexterityReqReduction",                     \
      "CharacterShieldDexterityReqReduction")                                                                         \
    X(Val, ShieldIntelligenceReqReduction, CharAttributeVal, "characterShieldIntelligenceReqReduction",               \
      "CharacterShieldIntelligenceReqReduction")                                                                      \
    X(Val, ArmorStrengthReqReduction, CharAttributeVal, "characterArmorStrengthReqReduction",                         \
      "CharacterArmorStrengthReqReduction")                                                                           \
    X(Val, ArmorDexterityReqReduction, CharAttributeVal, "characterArmorDexterityReqReduction",                       \
      "CharacterArmorDexterityReqReduction")                                                                          \
    X(Val, ArmorIntelligenceReqReduction, CharAttributeVal, "characterArmorIntelligenceReqReduction",                 \
      "CharacterArmorIntelligenceReqReduction")                                                                       \
    X(Val, JewelryStrengthReqReduction, CharAttributeVal, "characterJewelryStrengthReqReduction",                     \
      "CharacterJewelryStrengthReqReduction")                                                                         \
    X(Val, JewelryDexterityReqReduction, CharAttributeVal, "characterJewelryDexterityReqReduction",                   \
      "CharacterJewelryDexterityReqReduction")                                                                        \
    X(Val, JewelryIntelligenceReqReduction, CharAttributeVal, "characterJewelryIntelligenceReqReduction",             \
      "CharacterJewelryIntelligenceReqReduction")                                                                     \
    X(Val, GlobalReqReduction, CharAttributeVal, "characterGlobalReqReduction", "CharcterItemGlobalReduction")        \
    X(Val, IncreasedExperience, CharAttributeVal, "characterIncreasedExperience", "CharacterIncreasedExperience")     \
    X(Mod, Strength, CharAttributePriMod, "characterStrengthModifier", "CharacterStrengthModifier")                   \
    X(Mod, Dexterity, CharAttributePriMod, "characterDexterityModifier", "CharacterDexterityModifier")                \
    X(Mod, Intelligence, CharAttributePriMod, "characterIntelligenceModifier", "CharacterIntelligenceModifier")       \
    X(Mod, Life, CharAttributeSecMod, "characterLifeModifier", "CharacterLifeModifier")                               \
    X(Mod, Mana, CharAttributeSecMod, "characterManaModifier", "CharacterManaModifier")                               \
    X(Mod, LifeRegen, CharAttributePriMod, "characterLifeRegenModifier", "CharacterLifeRegenModifier")                \
    X(Mod, ManaRegen, CharAttributePriMod, "characterManaRegenModifier", "CharacterManaRegenModifier")                \
    X(Mod, ManaLimitReserve, CharAttributeMod, "characterManaLimitReserveModifier",                                   \
      "CharacterManaLimitReserveModifier")                                                                            \
    X(Mod, ManaLimitReserveReduction, CharAttributeMod, "characterManaLimitReserveReductionModifier",                 \
      "CharacterManaLimitReserveReductionModifier")                                                                   \
    X(Mod, RunSpeed, CharAttributeOtherSpeedMod, "characterRunSpeedModifier", "CharacterRunSpeedModifier")            \
    X(Mod, SpellCastSpeed, CharAttributeAttackSpeedMod, "characterSpellCastSpeedModifier",                            \
      "CharacterSpellCastSpeedModifier")

// Turns one row into one class. The row for Val and Life gives CharAttributeVal_Life, derived from
// CharAttributeValSec, with type Life, key "characterLife" and tag "CharacterLife". The family
// column therefore decides accumulation, cost group and whether jitter and scaling apply.
#define GAME_CHAR_ATTRIBUTE_DECLARE_LEAF(Kind, Name, Family, Key, Tag)                     \
    class CharAttribute##Kind##_##Name : public Family {                                    \
    public:                                                                                 \
        GAME_CHAR_ATTRIBUTE_CLONE(CharAttribute##Kind##_##Name)                             \
        CharAttribute##Kind##_##Name() : Family(CharAttributeType::Name, Key, Tag) {}       \
    };
// A row here only declares a class. CreateCharAttribute finds it only once the same kind and name
// are also in the leaf list in CharAttribute.cpp, and the name must be a CharAttributeType
// enumerator.
GAME_CHAR_ATTRIBUTE_PLAIN_LEAVES(GAME_CHAR_ATTRIBUTE_DECLARE_LEAF)
#undef GAME_CHAR_ATTRIBUTE_DECLARE_LEAF

// --- Leaves with behaviour of their own. ---

// Counts toward the mana held in reserve; reports no cost.
class CharAttributeVal_ManaLimitReserve : public CharAttributeVal {
public:
    // The macro must be given the class it stands in, because the copy is made as that class and
    // the behaviour of the copy depends on it.
    GAME_CHAR_ATTRIBUTE_CLONE(CharAttributeVal_ManaLimitReserve)
    CharAttributeVal_ManaLimitReserve()
        : CharAttributeVal(CharAttributeType::ManaLimitReserve, "characterManaLimitReserve",
                           "CharacterManaLimitReserve") {}
    // Replaces the inherited report to the Val group. The modifier leaf of the same type is a
    // plain CharAttributeMod and does report a cost.
    void GetCostInfo(CostInfo_CharacterAttributes&) const override {}
};

// A weapon's own attack speed: no affixes, no jitter or scaling, and its text
// is the text of its attack speed tag.
class CharAttributeVal_BaseAttackSpeed : public CharAttributeVal {
public:
    // The copy takes the attack speed tag along with the numeric list, so its text matches without
    // another load.
    GAME_CHAR_ATTRIBUTE_CLONE(CharAttributeVal_BaseAttackSpeed)
    CharAttributeVal_BaseAttackSpeed()
        : CharAttributeVal(CharAttributeType::BaseAttackSpeed, "characterBaseAttackSpeed",
                           "CharacterBaseAttackSpeed") {}
    // Reads two things from the record: the numeric speed for accumulation and the tag for the
    // text.
    void LoadBaseTable(const LoadTable& record) override;
    // With both affix loads empty, the prefix and suffix values stay 0 and GetValue returns the
    // list entry alone. No random draw is taken either.
    void LoadPrefixTable(const LoadTable&, RandomUniform*) override {}
    void LoadSuffixTable(const LoadTable&, RandomUniform*) override {}
    // Ignores the level, since the text comes from the tag and not from the number.
    void CreateText(unsigned int level, TextList& first, TextList& second) const override;
    // The text is the same at any level, so there is no change to announce.
    void CreateNextText(unsigned int, unsigned int, TextList&, TextList&) const override {}
    // Needed here because this leaf derives from CharAttributeVal and not from
    // CharAttributeValSpeed, which would bring the empty overrides with it.
    void AddJitter(float, RandomUniform*) override {}
    void ScaleAttribute(float) override {}
    // Reports to the same group as attack speed and spell cast speed instead of the general Val
    // group.
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;

    const std::string& GetAttackSpeedTag() const { return attackSpeedTag_; }

private:
    // Filled by LoadBaseTable only; SetBaseValue changes the number but leaves this tag as it was.
    std::string attackSpeedTag_;
};

// Never jittered or scaled.
class CharAttributeVal_LevelReqReduction : public CharAttributeVal {
public:
    GAME_CHAR_ATTRIBUTE_CLONE(CharAttributeVal_LevelReqReduction)
    CharAttributeVal_LevelReqReduction()
        : CharAttributeVal(CharAttributeType::LevelReqReduction, "characterLevelReqReduction",
                           "CharacterLevelReqReduction") {}
    // Takes no draw, so the presence of this leaf does not alter the jitter of others. Cost and
    // accumulation stay those of CharAttributeVal.
    void AddJitter(float, RandomUniform*) override {}
    void ScaleAttribute(float) override {}
};

// Modifies the weapon's base attack speed together with the attack speed.
class CharAttributeMod_AttackSpeed : public CharAttributeAttackSpeedMod {
public:
    GAME_CHAR_ATTRIBUTE_CLONE(CharAttributeMod_AttackSpeed)
    CharAttributeMod_AttackSpeed()
        : CharAttributeAttackSpeedMod(CharAttributeType::AttackSpeed, "characterAttackSpeedModifier",
                                      "CharacterAttackSpeedModifier") {}
    // Replaces the family's version, which would report under the leaf's own type only. Its cost
    // is still that of a single attack speed modifier.
    void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const override;
};

// Modifies run, attack, base attack and spell cast speed (never TotalSpeed itself).
class CharAttributeMod_TotalSpeed : public CharAttributeAttackSpeedMod {
public:
    GAME_CHAR_ATTRIBUTE_CLONE(CharAttributeMod_TotalSpeed)
    CharAttributeMod_TotalSpeed()
        : CharAttributeAttackSpeedMod(CharAttributeType::TotalSpeed, "characterTotalSpeedModifier",
                                      "CharacterTotalSpeedModifier") {}
    // Does not call the inherited version, as that would report under TotalSpeed. The one value
    // goes out unchanged under four types.
    void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const override;
    // Counts twice as an attack-speed modifier and once as an other-speed modifier.
    void GetCostInfo(CostInfo_CharacterAttributes& info) const override;
};

// --- The leaf table. ---

struct CharAttributeLeafInfo {
    // Kind and name joined, as in "CharAttributeMod_Life", and so different for each leaf.
    const char* className;
    const char* name;  // the type's name
    // Not unique in the table: Strength appears once as a value and once as a modifier. Type and
    // modifier flag together identify a leaf.
    CharAttributeType type;
    // True for the Mod kind; CreateCharAttribute uses it to choose between its two index rows.
    bool modifier;
    // A plain function pointer that makes a new leaf owned by the caller. The leaf has its
    // constants but no values, so it reads 0 until something is loaded or set.
    std::unique_ptr<CharAttribute> (*create)();
};

// Every leaf, values first, in type order.
const std::vector<CharAttributeLeafInfo>& GetCharAttributeLeaves();
// A new leaf of that type and kind, or null when there is none.
std::unique_ptr<CharAttribute> CreateCharAttribute(CharAttributeType type, bool modifier);

}  // namespace GAME
