#include "Game/items/Armor.h"

namespace GAME {

GAME_DEFINE_CLASS(Armor, ItemEquipment)

Armor::~Armor() { DestroySound(impactSoundId_, "Project/Game/Armor"); }

void Armor::Load(const LoadTable& record) {
    ItemEquipment::Load(record);
    impactSoundId_ = CreateSound(record, "armorImpactSound");
}

void Armor::PlayImpactSound(const WorldVec3& position) { PlaySound(impactSoundId_, position); }

}  // namespace GAME
