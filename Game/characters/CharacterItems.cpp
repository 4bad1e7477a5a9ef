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

}  // namespace GAME
