#pragma once
// The offensive attributes that one item, skill or attribute bundle gives an
// attack: plain attributes, each tested on its own chance, and two groups
// behind one group roll, the AND group (all apply) and the XOR group (one,
// picked by the members' chances as weights). The store owns its leaves.
#include <memory>
#include <vector>

#include "Game/attributes/DamageAttribute.h"

namespace GAME {

class DamageAttributeStore {
public:
    using List = std::vector<std::unique_ptr<DamageAttribute>>;
    // The creators a loader runs, in order.
    using LoadOrder = std::vector<DamageAttributeLeafInfo>;

    DamageAttributeStore() = default;
    virtual ~DamageAttributeStore() = default;
    // A copy owns copies of the leaves; the generator is shared, not owned.
    DamageAttributeStore(const DamageAttributeStore& other);
    DamageAttributeStore& operator=(const DamageAttributeStore& other);
    DamageAttributeStore(DamageAttributeStore&&) = default;
    DamageAttributeStore& operator=(DamageAttributeStore&&) = default;

    // The plain leaves' lines in the lists they choose, then the AND block and
    // the XOR block in the second list, each under its group heading.
    virtual void CreateText(TextList& first, TextList& second, TextList& third, unsigned int level) const;
    // The same with each leaf's next-level line and the group chance of the next level.
    virtual void CreateNextText(TextList& first, TextList& second, TextList& third, unsigned int level,
                                unsigned int nextLevel) const;
    // Each appends to its list and takes ownership; null is ignored.
    virtual void AddGlobalXorAttribute(DamageAttribute* attribute);
    virtual void AddGlobalAndAttribute(DamageAttribute* attribute);
    virtual void AddAttribute(DamageAttribute* attribute);
    // Draws from the accumulator's generator, in this order: whatever the plain
    // leaves draw, the group roll (whenever the group chance is above 0), the
    // AND leaves' draws, the XOR pick and the picked leaf's draws.
    virtual void AddDamageToAccumulator(CombatAttributeAccumulator& acc, unsigned int level) const;
    // The same walk over the modifiers, with a group roll of its own.
    virtual void AddModifierToAccumulator(CombatAttributeAccumulator& acc, unsigned int level) const;
    virtual void ScaleAttributes(float percent);
    virtual void GetCostInfo(CostInfo_DamageAttributes& info) const;

    // Deletes every leaf; the group chances and the generator stay.
    void Clear();
    // Not owned; only the loaders draw from it, for jitter (none without one).
    RandomUniform* GetRandomGen() const { return randomGen_; }
    void SetRandomGen(RandomUniform* random) { randomGen_ = random; }

    // The group chance of the level: the record's list, except that at level 1
    // an affix chance above 0 wins, the suffix's over the prefix's.
    float GetGlobalChance(unsigned int level) const;
    const std::vector<float>& GetGlobalChances() const { return globalChance_; }
    float GetPrefixGlobalChance() const { return prefixGlobalChance_; }
    float GetSuffixGlobalChance() const { return suffixGlobalChance_; }

    const List& GetGlobalXorAttributes() const { return globalXorAttributes_; }
    const List& GetGlobalAndAttributes() const { return globalAndAttributes_; }
    const List& GetPlainAttributes() const { return plainAttributes_; }
    bool IsEmpty() const;

protected:
    // "offensiveGlobalChance" from the records a loader was given.
    void SetGlobalChance(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix);
    // The list is read only while the store has none (a reload keeps the
    // first); an affix chance only from an affix record that is given.
    void ReadGlobalChance(const char* key, const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix);

private:
    using Contribution = void (DamageAttribute::*)(CombatAttributeAccumulator&, unsigned int, RandomUniform&,
                                                   bool) const;
    void Accumulate(Contribution contribution, CombatAttributeAccumulator& acc, unsigned int level) const;
    template <class WriteLeaf>
    static void AppendGroupText(const List& group, float chance, const char* percentTag, const char* fullTag,
                                TextList& second, WriteLeaf writeLeaf);

    List globalXorAttributes_;
    List globalAndAttributes_;
    List plainAttributes_;
    RandomUniform* randomGen_ = nullptr;
    std::vector<float> globalChance_;
    float prefixGlobalChance_ = 0.0f;
    float suffixGlobalChance_ = 0.0f;
};

// Makes a leaf of the class from the base record and one from each affix
// record that carries values for it, each filed by its own flags. The base
// leaf is jittered by the given percent, an affix leaf by its record's
// "lootRandomizerJitter"; the draws come from the store's generator.
void CreateDamageAttribute(const DamageAttributeLeafInfo& leaf, DamageAttributeStore& store, const LoadTable& base,
                           const LoadTable* prefix, const LoadTable* suffix, float baseJitter);

// An item's offensive attributes from its base, prefix and suffix records.
class DamageAttributeStore_Equipment : public DamageAttributeStore {
public:
    // Armour loads physical damage per level; a weapon its base physical
    // damage (from the base record alone) and its base element damages.
    virtual void Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix, bool armor);

    // The creators in order; a weapon's base physical damage is filed before them.
    static const LoadOrder& GetLoadOrder(bool armor);
};

// A skill's or an attribute bundle's offensive attributes, without jitter.
class DamageAttributeStore_Skill : public DamageAttributeStore {
public:
    virtual void Load(const LoadTable& record);

    static const LoadOrder& GetLoadOrder();
};

}  // namespace GAME
