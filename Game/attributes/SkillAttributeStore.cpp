/*
 * Owns a list of skill attributes and passes each operation on to them in list order.
 * LoadAttributes fills the list from the leaf table and keeps just the attributes that hold data.
 * The generator is borrowed, so it must outlive its use here, and it has to be set before loading
 * if affix values are to be jittered.
 */
#include "Game/attributes/SkillAttributeStore.h"

#include "Game/attributes/AttributeValues.h"

namespace GAME {

SkillAttributeStore::SkillAttributeStore(const SkillAttributeStore& other) { *this = other; }

SkillAttributeStore& SkillAttributeStore::operator=(const SkillAttributeStore& other) {
    // Keeps CloneList from getting the same list as both source and destination.
    if (this == &other) return *this;
    CloneList(other.attributes_, attributes_);
    random_ = other.random_;
    return *this;
}

void SkillAttributeStore::CreateText(std::vector<std::u16string>& lines, unsigned int level) const {
    for (const auto& attribute : attributes_) attribute->CreateText(level, lines);
}

void SkillAttributeStore::CreateNextText(std::vector<std::u16string>& lines, unsigned int level,
                                         unsigned int nextLevel) const {
    for (const auto& attribute : attributes_) attribute->CreateNextText(level, nextLevel, lines);
}

void SkillAttributeStore::AddToStore(SkillAttribute* attribute) {
    // The list deletes what it holds, so the attribute must come from new and must not be owned
    // elsewhere.
    if (attribute) attributes_.emplace_back(attribute);
}

void SkillAttributeStore::AddToAccumulator(SkillAttributeAccumulator& accumulator, unsigned int level) const {
    for (const auto& attribute : attributes_) attribute->AddToAccumulator(accumulator, level);
}

void SkillAttributeStore::AddJitter(float percent) {
    if (!(percent > 0.0f) || !random_) return;
    for (auto& attribute : attributes_) attribute->AddJitter(percent, random_);
}

void SkillAttributeStore::ScaleAttributes(float percent) {
    for (auto& attribute : attributes_) attribute->ScaleAttribute(percent);
}

void SkillAttributeStore::GetCostInfo(CostInfo_SkillAttributes& info) const {
    for (const auto& attribute : attributes_) attribute->GetCostInfo(info);
}

void SkillAttributeStore::LoadAttributes(const LoadTable& record, const LoadTable* prefix, const LoadTable* suffix) {
    Clear();
    for (const SkillAttributeLeafInfo& leaf : GetSkillAttributeLeaves()) {
        std::unique_ptr<SkillAttribute> attribute = leaf.create();
        attribute->LoadBaseTable(record);
        // Prefix before suffix fixes the order in which the two use the shared generator, so
        // swapping them could change the jittered values for a given seed.
        if (prefix) attribute->LoadPrefixTable(*prefix, random_);
        if (suffix) attribute->LoadSuffixTable(*suffix, random_);
        // Emptiness can be judged only after all tables are read, since an affix alone is enough
        // to keep an attribute. An attribute that is not released is destroyed at the end of the
        // pass.
        if (attribute->IsNotEmpty()) AddToStore(attribute.release());
    }
}

void SkillAttributeStore_Equipment::Load(const LoadTable& record, const LoadTable* prefix, const LoadTable* suffix,
                                         bool) {
    LoadAttributes(record, prefix, suffix);
}

void SkillAttributeStore_Skill::Load(const LoadTable& record) { LoadAttributes(record, nullptr, nullptr); }

}  // namespace GAME
