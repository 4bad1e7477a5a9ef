#pragma once
// The owning lists of skill attributes of an item or a skill.
#include <memory>
#include <vector>

#include "Game/attributes/SkillAttribute.h"

namespace GAME {

class SkillAttributeStore {
public:
    SkillAttributeStore() = default;
    virtual ~SkillAttributeStore() = default;
    // A copy owns copies of the attributes; the generator is shared, not owned.
    SkillAttributeStore(const SkillAttributeStore& other);
    SkillAttributeStore& operator=(const SkillAttributeStore& other);
    SkillAttributeStore(SkillAttributeStore&&) = default;
    SkillAttributeStore& operator=(SkillAttributeStore&&) = default;

    virtual void CreateText(std::vector<std::u16string>& lines, unsigned int level) const;
    virtual void CreateNextText(std::vector<std::u16string>& lines, unsigned int level, unsigned int nextLevel) const;
    // Takes ownership; a null attribute is ignored.
    virtual void AddToStore(SkillAttribute* attribute);
    virtual void AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned int level) const;
    // Only with a percent above 0 and a generator set.
    virtual void AddJitter(float percent);
    virtual void ScaleAttributes(float percent);

    RandomUniform* GetRandomGen() const { return random_; }
    void SetRandomGen(RandomUniform* random) { random_ = random; }
    void Clear() { attributes_.clear(); }
    void GetCostInfo(CostInfo_SkillAttributes& info) const;

    const std::vector<std::unique_ptr<SkillAttribute>>& GetAttributes() const { return attributes_; }

protected:
    // Every leaf in table order; empty ones are dropped. No jitter here.
    void LoadAttributes(const LoadTable& record, const LoadTable* prefix, const LoadTable* suffix);

    std::vector<std::unique_ptr<SkillAttribute>> attributes_;
    RandomUniform* random_ = nullptr;
};

class SkillAttributeStore_Equipment : public SkillAttributeStore {
public:
    // The last argument is not used.
    virtual void Load(const LoadTable& record, const LoadTable* prefix, const LoadTable* suffix, bool unused);
};

class SkillAttributeStore_Skill : public SkillAttributeStore {
public:
    virtual void Load(const LoadTable& record);
};

}  // namespace GAME
