#pragma once
// The owning lists of character attributes that a creature, an item or a skill
// loads from its records, and the four ways they load.
#include <memory>
#include <vector>

#include "Game/attributes/CharAttribute.h"

namespace GAME {

class CharAttributeStore {
public:
    CharAttributeStore() = default;
    virtual ~CharAttributeStore() = default;
    // A copy owns copies of the attributes; the generator is shared, not owned.
    CharAttributeStore(const CharAttributeStore& other);
    CharAttributeStore& operator=(const CharAttributeStore& other);
    CharAttributeStore(CharAttributeStore&&) = default;
    CharAttributeStore& operator=(CharAttributeStore&&) = default;

    virtual void CreateText(TextList& first, TextList& second, unsigned int level) const;
    virtual void CreateNextText(TextList& first, TextList& second, unsigned int level, unsigned int nextLevel) const;
    // Takes ownership; a null attribute is ignored.
    virtual void AddToStore(CharAttribute* attribute);
    virtual void AddToAccumulator(CharAttributeAccumulator& accumulator, unsigned int level) const;
    virtual void ScaleAttributes(float percent);

    // Not owned; jitter is drawn from it while loading (none without one).
    RandomUniform* GetRandomGen() const { return random_; }
    void SetRandomGen(RandomUniform* random) { random_ = random; }
    void Clear() { attributes_.clear(); }
    void GetCostInfo(CostInfo_CharacterAttributes& info) const;

    const std::vector<std::unique_ptr<CharAttribute>>& GetAttributes() const { return attributes_; }

    // One line of a load order: which leaf, its jitter percent, and whether it
    // stays when empty.
    struct LoadEntry {
        CharAttributeType type;
        bool modifier;
        float jitter;
        bool keepIfEmpty;
    };

protected:
    void LoadAttribute(const LoadEntry& entry, const LoadTable& record, const LoadTable* prefix,
                       const LoadTable* suffix);
    void LoadAttributes(const std::vector<LoadEntry>& order, const LoadTable& record, const LoadTable* prefix,
                        const LoadTable* suffix);

    std::vector<std::unique_ptr<CharAttribute>> attributes_;
    RandomUniform* random_ = nullptr;
};

// A creature's own base attributes (strength, life, mana, speeds, abilities).
class CharAttributeStore_Bio : public CharAttributeStore {
public:
    virtual void Load(const LoadTable& record);
    // The first attribute of that type gets the value as its only level; a
    // type the store does not hold is logged and changes nothing.
    virtual void SetBaseValue(CharAttributeType type, float value);
    // Level 1 of the first attribute of that type, 0 when there is none.
    virtual float GetBaseValue(CharAttributeType type) const;

    static const std::vector<LoadEntry>& GetLoadOrder();
};

// An item's attributes from its base record and its prefix and suffix records.
class CharAttributeStore_Equipment : public CharAttributeStore {
public:
    // Unless skipBaseAttackSpeed is set, the weapon's base attack speed loads first.
    virtual void Load(const LoadTable& record, const LoadTable* prefix, const LoadTable* suffix,
                      bool skipBaseAttackSpeed);

    static const std::vector<LoadEntry>& GetLoadOrder();
};

class CharAttributeStore_Skill : public CharAttributeStore {
public:
    virtual void Load(const LoadTable& record);

    static const std::vector<LoadEntry>& GetLoadOrder();
};

// The mana a skill holds in reserve while it is active.
class CharAttributeStore_SkillPenalty : public CharAttributeStore {
public:
    virtual void Load(const LoadTable& record);

    static const std::vector<LoadEntry>& GetLoadOrder();
};

}  // namespace GAME
