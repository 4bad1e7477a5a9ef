// The character's items, loot and equipment that the character's item rules
// fill: until then each operation keeps the neutral answer.
#include "Game/characters/Character.h"

namespace GAME {

void Character::DropItem(Item*, float, float) {}

// Only players take items given to them.
void Character::GiveItemToCharacter(Item*) {}

void Character::NotifyControllerItemRemovedFromInventory(uint32_t) {}

void Character::AttachItemAction(uint32_t, EquipLocations) {}

void Character::DetachItemAction(uint32_t) {}

void Character::LoadLootFromSeed(uint32_t, uint32_t) {}

// The record of the set members worn arrives with the character's item rules.
void Character::AddItemToSet(const std::string&, const std::string&) {}
void Character::RemoveItemFromSet(const std::string&, const std::string&) {}
std::vector<std::string> Character::GetItemsInSet(const std::string&) const { return {}; }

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
