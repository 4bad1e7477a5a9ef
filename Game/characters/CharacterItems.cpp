// The character's items, loot and equipment that the character's item rules
// fill: until then each operation keeps the neutral answer.
#include "Game/characters/Character.h"

#include <algorithm>

#include "Game/core/Utility.h"

namespace GAME {

void Character::DropItem(Item*, float, float) {}

// Only players take items given to them.
void Character::GiveItemToCharacter(Item*) {}

void Character::NotifyControllerItemRemovedFromInventory(uint32_t) {}

void Character::AttachItemAction(uint32_t, EquipLocations) {}

void Character::DetachItemAction(uint32_t) {}

void Character::LoadLootFromSeed(uint32_t, uint32_t) {}

namespace {
std::string Normalized(std::string name) {
    NormalizeFileName(name);
    return name;
}
}  // namespace

void Character::AddItemToSet(const std::string& setName, const std::string& itemName) {
    itemsInSets_[Normalized(setName)].push_back(Normalized(itemName));
}

void Character::RemoveItemFromSet(const std::string& setName, const std::string& itemName) {
    auto set = itemsInSets_.find(Normalized(setName));
    if (set == itemsInSets_.end()) return;
    auto& worn = set->second;
    auto it = std::find(worn.begin(), worn.end(), Normalized(itemName));
    if (it != worn.end()) worn.erase(it);
    if (worn.empty()) itemsInSets_.erase(set);
}

std::vector<std::string> Character::GetItemsInSet(const std::string& setName) const {
    auto set = itemsInSets_.find(Normalized(setName));
    return set == itemsInSets_.end() ? std::vector<std::string>() : set->second;
}

void Character::SetSkillLevelAugment(const std::string& skillName, unsigned int level) {
    skillManager_.SetSkillLevelAugment(skillName, level);
}
void Character::RemoveSkillLevelAugment(const std::string& skillName, unsigned int level) {
    skillManager_.RemoveSkillLevelAugment(skillName, level);
}
void Character::SetMasteryLevelAugment(const std::string& masteryName, unsigned int level) {
    skillManager_.SetMasteryAugment(masteryName, level);
}
void Character::RemoveMasteryLevelAugment(const std::string& masteryName, unsigned int level) {
    skillManager_.RemoveMasteryAugment(masteryName, level);
}
void Character::SetAllSkillLevelAugment(unsigned int level, const std::string& exceptName) {
    skillManager_.SetAllSkillAugment(level, exceptName);
}
void Character::RemoveAllSkillLevelAugment(unsigned int level, const std::string& exceptName) {
    skillManager_.RemoveAllSkillAugment(level, exceptName);
}
void Character::AddItemSkill(uint32_t skillId, unsigned int level) { skillManager_.AddItemSkill(skillId, level); }
void Character::RemoveItemSkill(uint32_t skillId) { skillManager_.RemoveItemSkill(skillId); }

}  // namespace GAME
