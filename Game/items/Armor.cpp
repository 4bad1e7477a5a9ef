#include "Game/items/Armor.h"

#include "Game/core/GameEngineLink.h"

namespace GAME {

GAME_DEFINE_CLASS(Armor, ItemEquipment)

void Armor::PlayImpactSound(const WorldVec3& position) {
    if (impactSound_) GameEngineLink::PlaySoundAt(impactSound_, position);
}

}  // namespace GAME
