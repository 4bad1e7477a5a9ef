#pragma once
// Skill attributes: cooldown reduction, mana cost reduction and projectile
// speed, each a value per level plus affix values, every one with a chance
// that is decided each time the attribute is added to an accumulator.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/attributes/SkillAttributeType.h"

namespace GAME {

class LoadTable;
class RandomUniform;
class SkillAttributeAccumulator;

// What an item's skill attributes are worth for its price.
struct CostInfo_SkillAttributes {
    float valueSum = 0.0f;
    float affixValueSum = 0.0f;
    float modifierSum = 0.0f;
    int32_t affixCount = 0;

    void Zero() { *this = CostInfo_SkillAttributes(); }
    int32_t GetCount() const { return affixCount; }
    // To the log for designers: the title, then each figure that is not 0.
    void Dump() const;
};

class SkillAttribute {
public:
    virtual ~SkillAttribute() = default;

    // A copy of the same leaf: a store's copy owns copies of its leaves.
    virtual std::unique_ptr<SkillAttribute> Clone() const = 0;

    // The value list (a single 0 counts as none) and the chance list.
    virtual void LoadBaseTable(const LoadTable& record);
    // The affix's value (jittered by its "lootRandomizerJitter" when a generator
    // is given) and chance.
    virtual void LoadPrefixTable(const LoadTable& prefix, RandomUniform* random);
    virtual void LoadSuffixTable(const LoadTable& suffix, RandomUniform* random);
    virtual void CreateText(unsigned int level, std::vector<std::u16string>& lines) const;
    virtual void CreateNextText(unsigned int level, unsigned int nextLevel, std::vector<std::u16string>& lines) const;
    // Draws the chances from the accumulator's own generator.
    virtual void AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned int level) const = 0;
    virtual void AddJitter(float percent, RandomUniform* random);
    virtual void ScaleAttribute(float percent);
    virtual void GetCostInfo(CostInfo_SkillAttributes& info) const = 0;

    SkillAttributeType GetType() const { return type_; }
    bool IsNotEmpty() const;

    const char* GetValueKey() const { return valueKey_; }
    const char* GetChanceKey() const { return chanceKey_; }
    const char* GetDisplayTag() const { return displayTag_; }
    const std::vector<float>& GetLevelValues() const { return values_; }

protected:
    SkillAttribute(SkillAttributeType type, const char* valueKey, const char* chanceKey, const char* displayTag)
        : type_(type), chanceKey_(chanceKey), valueKey_(valueKey), displayTag_(displayTag) {}

    // The per-level entries alone, without affixes.
    float GetValue(unsigned int level) const;
    float GetChance(unsigned int level) const;
    // Always three draws, level then prefix then suffix, whatever the chances.
    float GetTotalValue(RandomUniform& random, unsigned int level) const;
    float GetPrefixValue() const { return prefixValue_; }
    float GetPrefixChance() const { return prefixChance_; }
    float GetSuffixValue() const { return suffixValue_; }
    float GetSuffixChance() const { return suffixChance_; }
    float Jitter(float value, float percent, RandomUniform& random) const;
    float Scale(float value, float percent) const;

private:
    void LoadAffix(const LoadTable& affix, RandomUniform* random, float& value, float& chance) const;
    std::u16string MakeLine(float value, float chance) const;

    SkillAttributeType type_;
    std::vector<float> values_;
    std::vector<float> chances_;
    float prefixValue_ = 0.0f;
    float prefixChance_ = 0.0f;
    float suffixValue_ = 0.0f;
    float suffixChance_ = 0.0f;
    const char* chanceKey_;
    const char* valueKey_;
    const char* displayTag_;
};

class SkillAttributeVal : public SkillAttribute {
public:
    void AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned int level) const override;
    void GetCostInfo(CostInfo_SkillAttributes& info) const override;

protected:
    using SkillAttribute::SkillAttribute;
};

class SkillAttributeMod : public SkillAttribute {
public:
    void AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned int level) const override;
    void GetCostInfo(CostInfo_SkillAttributes& info) const override;

protected:
    using SkillAttribute::SkillAttribute;
};

// X(Kind, Name, value key, chance key, display tag), in load order.
#define GAME_SKILL_ATTRIBUTE_LEAVES(X)                                                                             \
    X(Val, CooldownReduction, "skillCooldownReduction", "skillCooldownReductionChance", "SkillCooldownReduction")  \
    X(Val, ManaCostReduction, "skillManaCostReduction", "skillManaCostReductionChance", "SkillManaCostReduction")  \
    X(Val, ProjectileSpeedModifier, "skillProjectileSpeedModifier", "skillProjectileSpeedModifierChance",          \
      "SkillProjectileSpeedModifier")                                                                              \
    X(Mod, CooldownReduction, "skillCooldownReductionModifier", "skillCooldownReductionModifierChance",            \
      "SkillCooldownReductionModifier")                                                                            \
    X(Mod, ManaCostReduction, "skillManaCostReductionModifier", "skillManaCostReductionModifierChance",            \
      "SkillManaCostReductionModifier")

#define GAME_SKILL_ATTRIBUTE_DECLARE_LEAF(Kind, Name, ValueKey, ChanceKey, Tag)                          \
    class SkillAttribute##Kind##_##Name : public SkillAttribute##Kind {                                   \
    public:                                                                                               \
        std::unique_ptr<SkillAttribute> Clone() const override {                                          \
            return std::make_unique<SkillAttribute##Kind##_##Name>(*this);                                \
        }                                                                                                 \
        SkillAttribute##Kind##_##Name()                                                                   \
            : SkillAttribute##Kind(SkillAttributeType::Name, ValueKey, ChanceKey, Tag) {}                 \
    };
GAME_SKILL_ATTRIBUTE_LEAVES(GAME_SKILL_ATTRIBUTE_DECLARE_LEAF)
#undef GAME_SKILL_ATTRIBUTE_DECLARE_LEAF

struct SkillAttributeLeafInfo {
    const char* className;
    const char* name;  // the type's name
    SkillAttributeType type;
    bool modifier;
    std::unique_ptr<SkillAttribute> (*create)();
};

// Every leaf, in the order the stores load them.
const std::vector<SkillAttributeLeafInfo>& GetSkillAttributeLeaves();

}  // namespace GAME
