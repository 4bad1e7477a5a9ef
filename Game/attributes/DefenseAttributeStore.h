#pragma once
// The defence attributes of one item, skill, attribute bundle or creature:
// created from the owner's records in a fixed order, owned, and asked as a
// whole for their defence items, text, scaling and price weight.
#include <memory>
#include <vector>

#include "Game/attributes/DefenseAttribute.h"

namespace GAME {

class DefenseAttributeStore {
public:
    using List = std::vector<std::unique_ptr<DefenseAttribute>>;
    // The creators a loader runs, in order.
    using LoadOrder = std::vector<DefenseAttributeLeafInfo>;

    DefenseAttributeStore() = default;
    virtual ~DefenseAttributeStore() = default;
    // A copy owns copies of the attributes; the generator is shared, not owned.
    DefenseAttributeStore(const DefenseAttributeStore& other);
    DefenseAttributeStore& operator=(const DefenseAttributeStore& other);
    DefenseAttributeStore(DefenseAttributeStore&& other) noexcept;
    DefenseAttributeStore& operator=(DefenseAttributeStore&& other) noexcept;

    // Every attribute's lines in list order; the owner shows baseText, then bonusText.
    virtual void CreateText(TextList& baseText, TextList& bonusText, unsigned int level) const;
    virtual void CreateNextText(TextList& baseText, TextList& bonusText, unsigned int level,
                                unsigned int nextLevel) const;
    // Takes ownership; null is ignored.
    virtual void AddAttribute(DefenseAttribute* attribute);
    // Every attribute in list order, each on its own chance (drawn from the
    // accumulator's generator).
    virtual void AddToAccumulator(CombatAttributeAccumulator& acc, unsigned int level) const;
    virtual void ScaleAttributes(float percent);

    // Not owned; only the loaders draw from it, for jitter (none without one).
    RandomUniform* GetRandomGen() const { return randomGen_; }
    void SetRandomGen(RandomUniform* random) { randomGen_ = random; }
    // The caller zeroes the record first.
    void GetCostInfo(CostInfo_DefenseAttributes& info) const;
    void Clear() {
        attributes_.clear();
        handOversValid_ = false;
    }

    const List& GetAttributes() const { return attributes_; }

private:
    // The attributes as an attack takes them at the level last asked: runs of
    // plain absolute defences, each followed by one other attribute (none
    // after the last). A creature's resistances are asked on every blow:
    // their chances and values are looked up once, and again after any
    // change to the store.
    struct HandOverRun {
        AbsoluteDefenseRun plain;  // into plainHandOvers_
        const DefenseAttribute* other;
    };
    void MakeHandOvers(unsigned int level) const;

    List attributes_;
    RandomUniform* randomGen_ = nullptr;
    mutable std::vector<AbsoluteDefenseHandOver> plainHandOvers_;
    mutable std::vector<HandOverRun> handOverRuns_;
    mutable unsigned int handOverLevel_ = 0;
    mutable bool handOversValid_ = false;
};

// Makes an attribute of the leaf from the base record and one from each affix
// record that carries values for it. The base attribute is jittered by the
// given percent, an affix attribute by its record's "lootRandomizerJitter";
// the draws come from the store's generator.
void CreateDefenseAttribute(const DefenseAttributeLeafInfo& leaf, DefenseAttributeStore& store, const LoadTable& base,
                            const LoadTable* prefix, const LoadTable* suffix, float baseJitter);
// A creature's attribute: kept even without values (then at 0), never jittered.
void CreateCharacterDefenseAttribute(const DefenseAttributeLeafInfo& leaf, DefenseAttributeStore& store,
                                     const LoadTable& record);

// An item's defences from its base, prefix and suffix records, jittered.
class DefenseAttributeStore_Equipment : public DefenseAttributeStore {
public:
    // Armour (createBaseProtection) first gets its protection over the region.
    virtual void Load(const LoadTable& base, const LoadTable* prefix, const LoadTable* suffix,
                      bool createBaseProtection, CombatAttributeRegion region);

    static const LoadOrder& GetLoadOrder();
};

// A skill's or an attribute bundle's defences, without jitter; always holds
// the skill protection first.
class DefenseAttributeStore_Skill : public DefenseAttributeStore {
public:
    virtual void Load(const LoadTable& record);

    static const LoadOrder& GetLoadOrder();
};

// A creature's own twelve resistances, always present (at 0 when the record
// has none), one entry per game difficulty.
class DefenseAttributeStore_Character : public DefenseAttributeStore {
public:
    virtual void Load(const LoadTable& record);

    static const LoadOrder& GetLoadOrder();
};

}  // namespace GAME
